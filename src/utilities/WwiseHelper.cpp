// The sound engine layer over a SoundBackend.
#include "utilities/WwiseHelper.h"

#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "utilities/FoundationLimits.h"
#include "utilities/Log.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
void assertWwiseOnMainThread()
{
    VH_ASSERT(IsMainThread(), QStringLiteral("the sound engine is driven from the main thread"));
}

// Before the application object goes away, so no timer or audio object outlives it.
void shutDownSound() { WwiseHelper::sharedHelper().reset(); }
}  // namespace

WwiseHelper& WwiseHelper::sharedHelper()
{
    static WwiseHelper helper;
    // A static's initialiser runs once, so the shutdown routine is registered a single time
    // however often the helper is asked for; the comma expression only supplies a value for the
    // flag.
    [[maybe_unused]] static const bool hooked = (qAddPostRoutine(shutDownSound), true);
    return helper;
}

// Starting with the silent backend means m_backend is never null, which backend() and the calls
// below rely on; setBackend and reset keep it so.
WwiseHelper::WwiseHelper() : m_backend(std::make_unique<SilentSoundBackend>()) {}

WwiseHelper::~WwiseHelper() = default;

void WwiseHelper::setBackend(std::unique_ptr<SoundBackend> backend)
{
    assertWwiseOnMainThread();
    VH_PARAMETER_ASSERT(backend);
    QString why;
    // Started before it replaces the present backend, so a failure can be answered with a silent
    // one.
    if (!backend->start(&why)) {
        Log::message(QStringLiteral("sound: the %1 backend cannot play (%2); sound is silent")
                         .arg(backend->name(), why));
        backend = std::make_unique<SilentSoundBackend>();
    }
    m_backend = std::move(backend);
    // The new backend knows nothing of what was set earlier, so the stored volumes, and below them
    // the suspension, are passed on to it.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) m_backend->setVolume(it.key(), it->volume);
    if (m_suspended) m_backend->setSuspended(true);
}

void WwiseHelper::installBank(SoundBank bank)
{
    assertWwiseOnMainThread();
    m_bank = std::move(bank);
    // What was unknown in the old bank may be present in the new one, so reporting starts over.
    m_reportedUnknown.clear();
}

void WwiseHelper::registerGameObject(int gameObject, const QString& name)
{
    assertWwiseOnMainThread();
    // Registering the same number again replaces its entry and puts the stored volume back to 1.0.
    m_objects.insert(gameObject, GameObject{name, 1.0});
}

bool WwiseHelper::postEvent(const QString& event, int gameObject)
{
    assertWwiseOnMainThread();
    if (!m_objects.contains(gameObject)) {
        Log::error(QStringLiteral("sound event %1 posted on unregistered game object %2").arg(event).arg(gameObject));
        return false;
    }
    const SoundEvent* entry = m_bank ? m_bank->find(event) : nullptr;
    if (!entry) {
        // A sound the game can do without: said once in the log, never put before the player.
        if (!m_reportedUnknown.contains(event)) {
            m_reportedUnknown.insert(event);
            Log::missingResource(QStringLiteral("sound event"), event);
        }
        return false;
    }
    // A stop event acts on the game object it was posted on, so the same event can serve several
    // objects.
    if (entry->action == SoundEvent::Action::Stop) m_backend->stopAll(gameObject);
    else m_backend->play(gameObject, *entry);
    return true;
}

void WwiseHelper::setVolume(int gameObject, double volume)
{
    assertWwiseOnMainThread();
    auto it = m_objects.find(gameObject);
    if (it == m_objects.end()) return;
    // NaN is caught first because its comparisons are all false and clamp would let it through;
    // 1.4 becomes 1.0 and -0.2 becomes 0.
    it->volume = std::isnan(volume) ? 1.0 : std::clamp(volume, 0.0, 1.0);
    m_backend->setVolume(gameObject, it->volume);
}

double WwiseHelper::volume(int gameObject) const
{
    auto it = m_objects.constFind(gameObject);
    // An unregistered object reads as 0, the same as a muted one; isRegistered tells them apart.
    return it == m_objects.constEnd() ? 0.0 : it->volume;
}

void WwiseHelper::renderAudio()
{
    assertWwiseOnMainThread();
    m_backend->render();
}

void WwiseHelper::suspend()
{
    assertWwiseOnMainThread();
    // The backend hears only of real changes, so repeated calls need no matching number of
    // wake-ups.
    if (m_suspended) return;
    m_suspended = true;
    m_backend->setSuspended(true);
}

void WwiseHelper::wakeFromSuspend()
{
    assertWwiseOnMainThread();
    if (!m_suspended) return;
    m_suspended = false;
    m_backend->setSuspended(false);
}

void WwiseHelper::startRenderTimer()
{
    assertWwiseOnMainThread();
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kSoundRenderIntervalMs);
        m_timer->setTimerType(Qt::PreciseTimer);
        // The connection ends with the timer, which this object owns, so the captured pointer is
        // not used after the helper is gone.
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
    }
    // On a timer already running this begins the interval again and does not add a second tick.
    m_timer->start();
}

void WwiseHelper::stopRenderTimer()
{
    // Stopping and forgetting the timer: it is made again at the next start.
    m_timer.reset();
}

bool WwiseHelper::renderTimerRunning() const { return m_timer && m_timer->isActive(); }

void WwiseHelper::reset()
{
    m_timer.reset();
    m_backend = std::make_unique<SilentSoundBackend>();
    m_bank.reset();
    m_objects.clear();
    m_reportedUnknown.clear();
    // Cleared along with the backend, since the fresh one has not been suspended; a flag left set
    // would make the next suspend do nothing.
    m_suspended = false;
}
