// Playing sound events through QtMultimedia.
#include "ui/sound/QtSoundBackend.h"

#include "utilities/Log.h"

#include <QMediaDevices>
#include <QSoundEffect>

// Keeps one reusable voice for each pair of game object and file, and play, stopAll, setVolume and
// setSuspended all work on those voices. voiceFor makes a voice on first use, and later events for
// the same pair reuse it with their own name, gain and loop count. Volumes are remembered per game
// object, so they also reach voices made later. The playing and resumeAfterSuspend flags carry
// loops across a suspension.
QtSoundBackend::QtSoundBackend(const QAudioDevice& device)
    : m_device(device.isNull() ? QMediaDevices::defaultAudioOutput() : device)
{
}

QtSoundBackend::~QtSoundBackend() = default;

bool QtSoundBackend::start(QString* why)
{
    if (m_device.isNull() || QMediaDevices::audioOutputs().isEmpty()) {
        if (why) *why = QStringLiteral("no audio output device");
        return false;
    }
    Log::message(QStringLiteral("sound plays on %1").arg(m_device.description()));
    return true;
}

QtSoundBackend::Voice& QtSoundBackend::voiceFor(int gameObject, const QString& file)
{
    std::shared_ptr<Voice>& slot = m_voices[gameObject][file];
    if (!slot) {
        slot = std::make_shared<Voice>();
        slot->effect = std::make_unique<QSoundEffect>(m_device);
        QSoundEffect* effect = slot->effect.get();
        // Connected before setSource, so an error raised while the file loads is logged too. The
        // effect is also the context object, so the connection ends with it.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                Log::missingResource(QStringLiteral("sound file"), effect->source().toLocalFile());
        });
        effect->setSource(QUrl::fromLocalFile(file));
    }
    return *slot;
}

void QtSoundBackend::play(int gameObject, const SoundEvent& event)
{
    Voice& voice = voiceFor(gameObject, event.file);
    voice.event = event.name;
    voice.gain = event.gain;
    voice.effect->setLoopCount(event.loop ? QSoundEffect::Infinite : 1);
    // An object volume of 0.5 and a gain of 0.8 play at 0.4; an object whose volume was never set
    // counts as 1.0.
    voice.effect->setVolume(float(m_volumes.value(gameObject, 1.0) * event.gain));
    if (m_suspended) {
        // Inactive: a loop starts when the application comes back; a one-shot is dropped.
        voice.resumeAfterSuspend = event.loop;
        return;
    }
    voice.playing = true;
    voice.effect->play();
}

void QtSoundBackend::stopAll(int gameObject)
{
    for (const std::shared_ptr<Voice>& voice : std::as_const(m_voices[gameObject])) {
        voice->playing = false;
        // Without this, a loop stopped during a suspension would start again on return.
        voice->resumeAfterSuspend = false;
        voice->effect->stop();
    }
}

void QtSoundBackend::setVolume(int gameObject, double volume)
{
    m_volumes[gameObject] = volume;
    for (const std::shared_ptr<Voice>& voice : std::as_const(m_voices[gameObject]))
        voice->effect->setVolume(float(volume * voice->gain));
}

void QtSoundBackend::setSuspended(bool suspended)
{
    // A repeated suspend would find playing already false and so forget which loops to resume.
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    for (auto& byFile : m_voices) {
        for (const std::shared_ptr<Voice>& voice : std::as_const(byFile)) {
            if (suspended) {
                // QSoundEffect cannot pause: loops (music) start again on return, one-shots end.
                voice->resumeAfterSuspend = voice->playing && voice->effect->loopCount() == QSoundEffect::Infinite;
                // Cleared only after the line above has read it. The flag stays true after a
                // one-shot ends by itself, which is why the loop count is tested as well.
                voice->playing = false;
                voice->effect->stop();
            } else if (voice->resumeAfterSuspend) {
                voice->resumeAfterSuspend = false;
                voice->playing = true;
                voice->effect->play();
            }
        }
    }
}

QList<QtSoundBackend::VoiceState> QtSoundBackend::voices(int gameObject) const
{
    // An unknown game object gives an empty list and is not added to the table.
    QList<VoiceState> states;
    for (const std::shared_ptr<Voice>& voice : m_voices.value(gameObject))
        states.append({voice->event, voice->effect->source(), voice->effect->loopCount(),
                       double(voice->effect->volume()), voice->playing,
                       voice->effect->status() == QSoundEffect::Loading, voice->effect->status() == QSoundEffect::Error});
    return states;
}
