// The usage-events facade: the reporting calls do nothing.
#include "utilities/MetricsVh.h"

#include "platform/RunningUnitTests.h"

namespace {
// Keeps two process-wide values, the tracking flag and the last reported player ID, which together
// decide whether a sign-in is new. The event calls have empty bodies, so these two values are all
// that changes.
bool g_tracking = false;
QString g_lastPlayerID;
}  // namespace

void MetricsVh::startTracking()
{
    if (!RunningUnitTests()) g_tracking = true;
}

bool MetricsVh::isTracking() { return g_tracking; }

void MetricsVh::logAuthenticatedPlayer(const GamePlayer& player)
{
    // A null and an empty QString compare equal, so a player with an empty ID is skipped while no
    // player is remembered.
    if (!g_tracking || player.playerID == g_lastPlayerID) return;
    g_lastPlayerID = player.playerID;
    logEvent(QStringLiteral("Authenticated"), {{QStringLiteral("underage"), player.underage}});
}

void MetricsVh::logEvent(const QString&, const QVariantMap&) {}
void MetricsVh::logTimedEvent(const QString&, const QVariantMap&) {}
void MetricsVh::endTimedEvent(const QString&, const QVariantMap&) {}
void MetricsVh::logException(const std::exception&) {}
void MetricsVh::didEnterBackground() {}

void MetricsVh::resetForTesting()
{
    g_tracking = false;
    g_lastPlayerID.clear();
}

QString MetricsVh::lastAuthenticatedPlayerID() { return g_lastPlayerID; }
