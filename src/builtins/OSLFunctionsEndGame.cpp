// End-of-game and achievement built-ins. `EndGame` records the final state on the game (the turn
// loop leaves for the victory or loss screen once the scene is done) and books the end: the
// chapter's achievements, its cloud counters, the usage facade and a line in the log. A game
// books its win once and its loss once, whether it ends twice or was restored from an ended game.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "platform/UserDefaults.h"
#include "playerclan/PlayerClan.h"
#include "script/ScriptTypes.h"
#include "utilities/AchievementsVh.h"
#include "utilities/CVCloud.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace OSLFunctions {
namespace {

// The end of a game must never stop on an achievement the chapter does not list: it is logged.
bool chapterLists(const QString& name)
{
    if (game().chapterAchievements().contains(name)) return true;
    Log::error(QStringLiteral("%1 is not an achievement of chapter %2").arg(name, game().chapterID()));
    return false;
}

void report(const QString& name, int percent)
{
    if (chapterLists(name)) AchievementsVh::sharedManager().reportChapterAchievement(name, std::min(percent, 100));
}

void reveal(const QString& name)
{
    if (chapterLists(name)) AchievementsVh::sharedManager().revealChapterAchievement(name);
}

QString byDifficulty(int difficulty, const char* prefix)
{
    static const char* const kSuffixes[] = {"Easier", "", "Hard", "Harsh"};
    const char* suffix = difficulty >= 0 && difficulty <= 3 ? kSuffixes[difficulty] : "";
    return QLatin1String(prefix) + QLatin1String(suffix);
}

// Progress towards five and ten wins, `booked` wins having counted before this one.
void reportWinCounts(int booked)
{
    report(QStringLiteral("Won5"), (booked + 1) * 20);
    if (booked >= 4) report(QStringLiteral("Won10"), (booked + 1) * 10);
}

// "GMT", or "GMT+hh:mm" away from it, as the long localized offset reads.
QString offsetText(const QDateTime& when)
{
    const int seconds = when.offsetFromUtc();
    if (seconds == 0) return QStringLiteral("GMT");
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("GMT%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QVariantMap endParameters(OSL& osl, bool won)
{
    Game& g = game();
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    CVCloud& cloud = CVCloud::sharedCloudManager();
    QVariantMap parameters{
        {QStringLiteral("Difficulty"), g.difficulty()},
        {QStringLiteral("Plays"), cloud.integerForChapterKey(kCloudKeyPlays)},
        {QStringLiteral("Scene"), osl.sceneName()},
        {QStringLiteral("AdventureMusic"), settings.boolForKey(QStringLiteral("adventureMusic"))},
        {QStringLiteral("SeasonMusic"), settings.boolForKey(QStringLiteral("seasonMusic"))},
        {QStringLiteral("SoundEffects"), settings.boolForKey(QStringLiteral("soundEffects"))},
        {QStringLiteral("Tips"), settings.boolForKey(QStringLiteral("enableTutorial"))},
        {QStringLiteral("VoiceOver"), VoiceOverRunning()},
    };
    if (won) {
        if (g.chapterCode() == 2) {
            const Clan* ally = clanOf(*Game::variable(QStringLiteral("ch2Ally")));
            parameters.insert(QStringLiteral("Ally"), ally ? ally->name() : QString());
            parameters.insert(QStringLiteral("Victory"), Game::variable(QStringLiteral("victory"))->stringValue());
        } else {
            parameters.insert(QStringLiteral("Ch1Summary"), Game::variable(QStringLiteral("ch1Summary"))->stringValue());
        }
    }
    return parameters;
}

void AchievementEarned(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    AchievementsVh::sharedManager().reportChapterAchievement(call.stringArgument(0), 100);
}

void AchievementProgress(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    VH_ASSERT(call.argument(0).isString(), QStringLiteral("AchievementProgress achievement not string"));
    VH_ASSERT(call.argument(1).isNumber(), QStringLiteral("AchievementProgress percent not number"));
    const int percent = call.integerArgument(1);
    VH_ASSERT(percent >= 0 && percent <= 100, QStringLiteral("AchievementProgress percent %1 not valid").arg(percent));
    AchievementsVh::sharedManager().reportChapterAchievement(call.stringArgument(0), percent);
}

void AchievementRevealed(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    AchievementsVh::sharedManager().revealChapterAchievement(call.stringArgument(0));
}

void EndGame(OSL& osl, ScriptCall& call)
{
    Game& g = game();
    int state = call.integerArgument(0);
    // The game records only states it knows, so that its save reads back: a negative state of no
    // known kind ends the game as a plain loss; a positive one is refused, and nothing is booked.
    if (!FinalStateNamesByValue().contains(state)) {
        Log::error(QStringLiteral("EndGame with %1, which is no final state").arg(state));
        if (state > 0) return;
        state = kGameLost;
    }
    g.setWinLose(state);
    const bool wonBefore = g.playedToWin();
    const bool lostBefore = g.playedToLoss();
    CVCloud& cloud = CVCloud::sharedCloudManager();
    const int booked = cloud.integerForChapterKey(kCloudKeyAchievementVictories);

    QString event = QStringLiteral("EndGame");
    if (state == kGameWon) {
        const int difficulty = g.difficulty();
        if (!wonBefore) report(byDifficulty(difficulty, "Won"), 100);
        if (PlayerClan* player = PlayerClan::playerClan(); player && player->starvationCount() == 0)
            report(QStringLiteral("FullBelly"), 100);
        if (g.restores() > 0) {
            // A restored game can no longer earn the iron-man achievements; they show as missed.
            for (int level = 0; level <= 3; ++level) reveal(byDifficulty(level, "IronMan"));
            if (!wonBefore) reportWinCounts(booked);
        } else if (!wonBefore) {
            for (int level = 0; level <= 3; ++level) reveal(byDifficulty(level, "IronMan"));
            report(byDifficulty(difficulty, "IronMan"), 100);
            reportWinCounts(booked);
        }
        g.setPlayedToWin(true);
        event = QStringLiteral("WonGame");
    } else if (state < 0) {
        const QString name = FinalStateDescription(state);
        event = name.mid(1);
        if (!lostBefore) report(QString(name).remove(QStringLiteral("kGame")), 100);
        g.setPlayedToLoss(true);
    }

    if (osl.sceneName().isEmpty()) osl.setSceneName(QStringLiteral("function_EndGame:"));
    MetricsVh::logEvent(event, endParameters(osl, state == kGameWon));
    MetricsVh::logEvent(event + QLatin1Char('2'), g.parametersForMetrics());

    // A game that ends without a win counts as a loss, an end of 0 too (unless the game was
    // already played to a loss, which books nothing again).
    if (state == kGameWon) {
        if (!wonBefore) {
            cloud.incrementIntegerForChapterKey(kCloudKeyAchievementVictories);
            cloud.incrementIntegerForChapterKey(kCloudKeyVictories);
        }
    } else if (!lostBefore) {
        cloud.incrementIntegerForChapterKey(kCloudKeyLosses);
    }

    const QDateTime now = QDateTime::currentDateTime();
    Log::message(QStringLiteral("\n◀︎ %1 %2 %3")
                     .arg(MainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
                          ShortVersionString(),
                          QLocale::c().toString(now, QStringLiteral("ddMMMyy HH:mm ")) + offsetText(now)));
}

}  // namespace

void registerEndOfGame(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AchievementEarned:"), &AchievementEarned);
    registry.add(QStringLiteral("function_AchievementProgress:arg2:"), &AchievementProgress);
    registry.add(QStringLiteral("function_AchievementRevealed:"), &AchievementRevealed);
    registry.add(QStringLiteral("function_EndGame:"), &EndGame);
}

}  // namespace OSLFunctions
