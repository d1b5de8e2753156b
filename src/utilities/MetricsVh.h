// The usage-events facade. Callers report their events here by name; nothing is recorded or
// sent anywhere, so no usage data leaves the machine. Only the sign-in bookkeeping is kept.
#pragma once

#include <QString>
#include <QVariantMap>
#include <exception>

// The player signed in to the achievements service.
struct GamePlayer {
    QString playerID;
    bool underage = false;
};

class MetricsVh {
public:
    // Once at launch; not under the test runner.
    static void startTracking();
    static bool isTracking();
    // When tracking and the player differs from the last one reported: remembers the player and
    // logs "Authenticated" with {"underage": ...}.
    static void logAuthenticatedPlayer(const GamePlayer& player);

    static void logEvent(const QString& name, const QVariantMap& parameters = {});
    static void logTimedEvent(const QString& name, const QVariantMap& parameters = {});
    static void endTimedEvent(const QString& name, const QVariantMap& parameters = {});
    static void logException(const std::exception& exception);
    static void didEnterBackground();

    // Tests: tracking off, no player remembered.
    static void resetForTesting();
    static QString lastAuthenticatedPlayerID();
};
