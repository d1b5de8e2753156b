// The silent backend's record of calls.
#include "utilities/SoundBackend.h"

#include "utilities/FoundationLimits.h"

void SilentSoundBackend::record(const QString& line)
{
    // Makes room before adding, so the list does not outgrow the limit: with a limit of 3, the
    // fourth call drops the first line.
    if (m_calls.size() >= kSilentSoundTraceLength) m_calls.removeFirst();
    m_calls << line;
}

void SilentSoundBackend::play(int gameObject, const SoundEvent& event)
{
    // Only the object and event name are kept; file, loop and gain leave no trace in the line.
    record(QStringLiteral("play %1 %2").arg(gameObject).arg(event.name));
}

void SilentSoundBackend::stopAll(int gameObject) { record(QStringLiteral("stop %1").arg(gameObject)); }

void SilentSoundBackend::setVolume(int gameObject, double volume)
{
    record(QStringLiteral("volume %1 %2").arg(gameObject).arg(volume));
}

void SilentSoundBackend::setSuspended(bool suspended)
{
    record(suspended ? QStringLiteral("suspend") : QStringLiteral("resume"));
}
