// The sound backend that plays through the audio device with QtMultimedia: one QSoundEffect per
// sound file and game object, looping for music, at the object's volume times the event's gain.
// Made and driven on the main thread; install it with WwiseHelper::setBackend.
#pragma once

#include "utilities/SoundBackend.h"

#include <QAudioDevice>
#include <QHash>
#include <QList>
#include <QUrl>
#include <memory>

class QSoundEffect;

class QtSoundBackend : public SoundBackend {
public:
    // Plays on `device`, the system's default output when none is given.
    explicit QtSoundBackend(const QAudioDevice& device = {});
    ~QtSoundBackend() override;

    QString name() const override { return QStringLiteral("QtMultimedia"); }
    // False when the machine has no audio output device.
    bool start(QString* why) override;
    void play(int gameObject, const SoundEvent& event) override;
    void stopAll(int gameObject) override;
    void setVolume(int gameObject, double volume) override;
    void setSuspended(bool suspended) override;

    // What each game object holds, for tests and diagnostics.
    struct VoiceState {
        QString event;   // the event that last played it
        QUrl source;
        int loopCount;   // QSoundEffect::Infinite for music
        double volume;
        bool playing;    // asked to play and not stopped since
        bool loading;    // the file is still being read
        bool failed;     // the file could not be decoded
    };
    QList<VoiceState> voices(int gameObject) const;

private:
    struct Voice {
        QString event;
        double gain = 1.0;
        bool playing = false;
        bool resumeAfterSuspend = false;
        std::unique_ptr<QSoundEffect> effect;
    };
    Voice& voiceFor(int gameObject, const QString& file);

    QAudioDevice m_device;
    QHash<int, QHash<QString, std::shared_ptr<Voice>>> m_voices;  // game object -> file -> voice
    QHash<int, double> m_volumes;
    bool m_suspended = false;
};
