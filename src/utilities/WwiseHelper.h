// The sound engine layer: events by name (looked up in the bundle's sound bank) posted on
// registered game objects, a volume per object, suspension while the application is inactive,
// and the render tick, a repeating main-thread timer that makes the engine render. What
// actually plays is a SoundBackend: silent by default, the audio-device one when the user
// interface installs it. Main thread only.
#pragma once

#include "utilities/SoundBackend.h"
#include "utilities/SoundBank.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QTimer;

class WwiseHelper {
public:
    static WwiseHelper& sharedHelper();

    WwiseHelper();
    ~WwiseHelper();
    WwiseHelper(const WwiseHelper&) = delete;
    WwiseHelper& operator=(const WwiseHelper&) = delete;

    // The render timer's target: renders once.
    void tick() { renderAudio(); }

    // Installs what plays the sound. A backend that cannot start (no audio device) is dropped
    // with a log line and the silent backend plays instead.
    void setBackend(std::unique_ptr<SoundBackend> backend);
    SoundBackend& backend() { return *m_backend; }

    void installBank(SoundBank bank);
    const SoundBank* bank() const { return m_bank ? &*m_bank : nullptr; }

    void registerGameObject(int gameObject, const QString& name);
    bool isRegistered(int gameObject) const { return m_objects.contains(gameObject); }

    // Posts the event on the game object: false (with a log line) when the object is not
    // registered or the bank has no such event.
    bool postEvent(const QString& event, int gameObject);
    // The object's volume, clamped to 0..1 (a value that is not a number counts as 1).
    void setVolume(int gameObject, double volume);
    double volume(int gameObject) const;
    void renderAudio();

    void suspend();
    void wakeFromSuspend();
    bool isSuspended() const { return m_suspended; }

    void startRenderTimer();
    void stopRenderTimer();
    bool renderTimerRunning() const;

    // Back to unstarted: no bank, no game objects, timer stopped, the silent backend.
    void reset();

private:
    struct GameObject {
        QString name;
        double volume = 1.0;
    };

    std::unique_ptr<SoundBackend> m_backend;
    std::optional<SoundBank> m_bank;
    QHash<int, GameObject> m_objects;
    QSet<QString> m_reportedUnknown;  // unknown events are logged once each
    std::unique_ptr<QTimer> m_timer;
    bool m_suspended = false;
};
