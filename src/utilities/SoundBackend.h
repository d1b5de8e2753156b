// What plays the sound: a small interface the sound layer (WwiseHelper) drives with resolved
// events, and the silent backend that only records what it was asked (tests, machines without
// audio, and the engine's default). The audio-device backend lives with the user interface.
#pragma once

#include "utilities/SoundBank.h"

#include <QString>
#include <QStringList>

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    virtual QString name() const = 0;
    // Called when the backend is installed: false (and why) when it cannot play, e.g. there is
    // no audio output device; the sound layer then stays silent.
    virtual bool start(QString* why) { return true; }

    // Plays the event's file on the game object at the object's current volume times the
    // event's gain.
    virtual void play(int gameObject, const SoundEvent& event) = 0;
    // Stops everything that plays on the game object.
    virtual void stopAll(int gameObject) = 0;
    // The volume (0 to 1) of the game object, also for what already plays on it.
    virtual void setVolume(int gameObject, double volume) = 0;
    // One tick of the render timer.
    virtual void render() {}
    // The application went inactive (true) or came back (false).
    virtual void setSuspended(bool suspended) {}
};

// Plays nothing; keeps the most recent calls as lines ("play 100 SeaSeason", "stop 100",
// "volume 200 0.5", "suspend", "resume") and counts render ticks.
class SilentSoundBackend : public SoundBackend {
public:
    QString name() const override { return QStringLiteral("silent"); }
    void play(int gameObject, const SoundEvent& event) override;
    void stopAll(int gameObject) override;
    void setVolume(int gameObject, double volume) override;
    void render() override { ++m_renders; }
    void setSuspended(bool suspended) override;

    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    int renderCount() const { return m_renders; }

private:
    void record(const QString& line);

    QStringList m_calls;
    int m_renders = 0;
};
