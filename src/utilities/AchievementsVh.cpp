// Signing in, batching reports and resetting achievements over the local achievements store.
#include "utilities/AchievementsVh.h"

#include "platform/Assert.h"
#include "utilities/CVCloud.h"
#include "utilities/FoundationLimits.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "platform/RunningUnitTests.h"

#include <QTimer>
#include <atomic>
#include <cmath>

namespace {
// Consulted under the test runner alone; elsewhere achievementsAreEnabled() is true whatever this
// holds.
std::atomic<bool> g_achievementsEnabledUnderTests{false};
}  // namespace

namespace {
// A function-local static, so the slot exists by the time any caller reaches it, whatever the
// order of static initialisation.
std::unique_ptr<AchievementsVh>& sharedManagerSlot()
{
    static std::unique_ptr<AchievementsVh> slot;
    return slot;
}
}  // namespace

AchievementsVh& AchievementsVh::sharedManager()
{
    std::unique_ptr<AchievementsVh>& slot = sharedManagerSlot();
    if (!slot) slot = std::make_unique<AchievementsVh>();
    return *slot;
}

// Destroys the manager together with its timer, so a batch still waiting is dropped unsent, and
// references from earlier sharedManager() calls dangle.
void AchievementsVh::resetSharedManager() { sharedManagerSlot().reset(); }

AchievementsVh::AchievementsVh(std::unique_ptr<AchievementStore> store)
    : m_store(store ? std::move(store) : std::make_unique<AchievementStore>(AchievementStore::defaultPath())),
      m_batchTimer(std::make_unique<QTimer>())
{
    m_batchTimer->setSingleShot(true);
    // The delay is in seconds and QTimer wants whole milliseconds: 0.01 s becomes 10. Rounding
    // keeps a product such as 9.999 from being cut to 9.
    m_batchTimer->setInterval(int(std::lround(kAchievementBatchDelay * 1000)));
    QObject::connect(m_batchTimer.get(), &QTimer::timeout, m_batchTimer.get(), [this] { deferredReportAchievements(); });
}

AchievementsVh::~AchievementsVh() = default;

void AchievementsVh::setEnabledUnderTests(bool enabled) { g_achievementsEnabledUnderTests = enabled; }

bool AchievementsVh::achievementsAreEnabled() const { return !RunningUnitTests() || g_achievementsEnabledUnderTests; }

void AchievementsVh::authenticateWithCompletion(const std::function<void()>& completion)
{
    // The flag is set only when achievements are enabled, so a call made while they are off does
    // not use up the run's one sign-in.
    if (!m_triedToAuthenticate && achievementsAreEnabled()) {
        m_triedToAuthenticate = true;
        // The local service always has its player signed in.
        m_authenticationState = 1;
        authenticatedPlayer(m_store->localPlayer());
    }
    // Runs before this method returns, and also when no sign-in took place, so a completion that
    // needs a player must check isAuthenticated().
    if (completion) completion();
}

void AchievementsVh::authenticatedPlayer(const GamePlayer& player)
{
    MetricsVh::logAuthenticatedPlayer(player);
    m_achievementsEarned = m_store->completedIdentifiers();
}

QString AchievementsVh::identifierForChapterAchievement(const QString& name) const
{
    // Callers have to check the list first: a missing source or an unlisted name trips the
    // assertion. "Explored" in a chapter with id "c1" gives "Explored.c1".
    VH_ASSERT(m_source && m_source->chapterAchievements().contains(name),
              QStringLiteral("%1 not a chapter achievement").arg(name));
    return QStringLiteral("%1.%2").arg(name, m_source->chapterID());
}

void AchievementsVh::reportAchievement(const QString& identifier, int percent)
{
    if (!achievementsAreEnabled() || !isAuthenticated()) return;
    // The first report opens the batch and starts the timer. Later ones leave the timer alone, so
    // the delay counts from the first report and a steady stream cannot postpone the send.
    if (!m_toReport) {
        m_toReport.emplace();
        m_batchTimer->start();
    }
    // The latest value wins, not the highest: 40 and then 30 in one batch sends 30.
    m_toReport->insert(identifier, percent);
    // An achievement counts as earned here, before the batch is sent, and stays so if the send
    // fails. The contains() check keeps repeated reports at 100 from logging the event again.
    if (percent > 99 && !m_achievementsEarned.contains(identifier)) {
        m_achievementsEarned << identifier;
        MetricsVh::logEvent(QStringLiteral("AchievementAttained"), {{QStringLiteral("ID"), identifier}});
    }
}

void AchievementsVh::reportChapterAchievement(const QString& name, int percent)
{
    reportAchievement(identifierForChapterAchievement(name), percent);
}

bool AchievementsVh::batchSendIsPending() const { return m_batchTimer->isActive(); }

void AchievementsVh::deferredReportAchievements()
{
    // When the batch is sent by hand the timer is still running; stopping it keeps
    // batchSendIsPending() in step with the batch.
    m_batchTimer->stop();
    if (!m_toReport) return;
    QList<AchievementReport> reports;
    for (auto it = m_toReport->begin(); it != m_toReport->end(); ++it) reports.append({it.key(), it.value()});
    // The batch is closed before the store is called, so a failed request is logged and not queued
    // again.
    m_toReport.reset();
    QString error;
    if (!m_store->report(reports, &error)) {
        QStringList ids;
        for (const AchievementReport& r : reports) ids << QStringLiteral("%1 %2%").arg(r.identifier).arg(r.percent);
        Log::message(QStringLiteral("reportAchievement: %1 failed %2").arg(ids.join(QStringLiteral(", ")), error));
    }
}

void AchievementsVh::revealAchievement(const QString& identifier)
{
    if (!achievementsAreEnabled() || !isAuthenticated()) return;
    QString error;
    if (!m_store->report({{identifier, 0}}, &error))
        Log::message(QStringLiteral("revealAchievement: %1 failed %2").arg(identifier, error));
}

void AchievementsVh::revealChapterAchievement(const QString& name)
{
    revealAchievement(identifierForChapterAchievement(name));
}

void AchievementsVh::setAllAchievementsToPercent(int percent)
{
    if (!m_source) return;
    // The names go through the queue, so the whole chapter leaves as one request.
    for (const QString& name : m_source->chapterAchievements()) reportChapterAchievement(name, percent);
}

void AchievementsVh::updateExploredForChapter()
{
    if (!m_source) return;
    // A chapter without the achievement (the tutorial's) has nothing to report.
    const QString explored = QStringLiteral("Explored");
    // Without this check the assertion in identifierForChapterAchievement() would fire.
    if (!m_source->chapterAchievements().contains(explored)) return;
    const int percent = m_source->percentExploredForAchievement();
    // A report at 0 is what revealAchievement() sends, so an unexplored chapter stays silent.
    if (percent > 0) reportChapterAchievement(explored, percent);
}

void AchievementsVh::resetAllAchievements()
{
    // This text is logged when the && below stops before the store is asked.
    QString error = QStringLiteral("not signed in");
    const bool reset = achievementsAreEnabled() && isAuthenticated() && m_store->reset(&error);
    if (reset) {
        m_achievementsEarned.clear();
        MetricsVh::logEvent(QStringLiteral("ResetAchievements"));
    } else {
        Log::message(QStringLiteral("resetAllAchievements failed %1").arg(error));
    }
    CVCloud::sharedCloudManager().setIntegerForChapterKey(0, kCloudKeyAchievementVictories);
}
