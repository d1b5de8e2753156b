// The player clan's statistics file: its columns, header and rows.
#include "playerclan/PlayerClanTracker.h"

#include "game/Game.h"
#include "script/ScriptVariableNames.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/OSLValue.h"

#include <utility>

namespace {

// The shortenings, applied in this order to the whole name (case-sensitive, every occurrence);
// the order matters: "ritualsSucceeded" loses "rituals" before "Succeeded".
const std::pair<const char*, const char*> kShortenings[] = {
    {"total", ""},
    {"Count", ""},
    {"worshipPoints", "wp"},
    {"Raids", "r"},
    {"rituals", "r"},
    {"Succeeded", "Suc"},
    {"Debut", ""},
    {"percentExploredForAchievement", "%expl"},
    {"ForBackstop", ""},
    {"Gestalt", ""},
    {"Horses", "h"},
    {"Attitude", "Att"},
    {"Expansiveness", "Exp"},
    {"Emissary", "Em"},
    {"Caravan", "Car"},
    {"starvation", "starv"},
    {"population", "pop"},
    {"wounded", "wound"},
    {"Threat", ""},
};

// The later chapter's columns differ from every other chapter's.
constexpr int kLaterChapter = 2;

// A script variable read without creating it (the statistics never add to the game's variables).
OSLValuePtr existing(const Game& game, const QString& name)
{
    // Returns null for a variable that does not exist, so callers must test the pointer and supply
    // their own default.
    return game.osl().variableExists(name) ? game.osl().objectForKeyedSubscript(name) : nullptr;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list) out.append(QString::fromLatin1(name));
    return out;
}

}  // namespace

PlayerClanTracker::PlayerClanTracker(const QString& slotFolder) : Tracker(slotFolder, QStringLiteral("PlayerClanTracker")) {}

// The names serve both as keys for valueForKey and as the source of the header, so a change here
// moves the header and the rows together.
QStringList PlayerClanTracker::gameIntegers()
{
    return names({"passFail", "totalTests", "totalWins", "percentExploredForAchievement"});
}

QStringList PlayerClanTracker::clanIntegers()
{
    // Each name must be a key that the clan's valueForKey understands.
    return names({"population",     "warriors",          "sick",           "wounded",        "children",
                  "goods",          "herds",             "horses",         "magic",          "mood",
                  "allyCount",      "feudCount",         "fearCount",      "hateCount",      "likeCount",
                  "mockCount",      "food",              "treasureCount",  "totalExotics",   "totalGrazing",
                  "worshipPoints",  "worshipPointsUsed", "direness",       "troublesForBackstop",
                  "totalRaidsByUs", "totalRaidsOnUs",    "totalRaidsWon",  "totalHorsesLost", "totalHorsesWon",
                  "ritualsBegan",   "ritualsSucceeded",  "noCaravanCount", "noEmissaryCount", "starvationCount"});
}

QStringList PlayerClanTracker::oslFloats(int chapterCode)
{
    // The threats are fractional only in this chapter; in the others two of them are listed among
    // the integers instead.
    if (chapterCode == kLaterChapter) return names({"banditThreat", "chaosThreat", "undeadThreat"});
    return {};
}

QStringList PlayerClanTracker::oslIntegers(int chapterCode)
{
    if (chapterCode == kLaterChapter)
        return names({"charioteerGestalt", "saskaronGestalt", "melkarinorGestalt", "royalistBloc", "insight", "detachment",
                      "open", "hope"});
    return names({"banditThreat", "chaosThreat", "ramDebut", "Expansiveness", "charioteerGestalt", "sorvanGestalt",
                  "saskaronGestalt", "melkarinorGestalt", "believerGestalt", "rejecterGestalt", "antlerAttitude"});
}

// Each replacement works on the result of the one before. "totalRaidsByUs" becomes "RaidsByUs" and
// then "rByUs"; "noCaravanCount" becomes "noCaravan" and then "noCar". The lower-case "horses" is
// left alone because the match is case-sensitive.
QString PlayerClanTracker::shortenedByRemovingCommonWords(const QString& name)
{
    QString shortened = name;
    for (const auto& [word, replacement] : kShortenings)
        shortened.replace(QLatin1String(word), QLatin1String(replacement), Qt::CaseSensitive);
    return shortened;
}

void PlayerClanTracker::writeHeader(int chapterCode)
{
    QString line = QStringLiteral("Time\tYear");
    // The groups must stand in the same order as the loops in trackStatistics, or the numbers land
    // under the wrong headings.
    const QStringList columns = gameIntegers() + clanIntegers() + oslFloats(chapterCode) + oslIntegers(chapterCode);
    for (const QString& column : columns) line += QLatin1Char('\t') + shortenedByRemovingCommonWords(column);
    line += QStringLiteral("\tLast\tKnownFor\n");
    write(line);
}

// Builds the whole row in one string and writes it once. Every column gets a value, even when its
// source is absent, so the fields stay aligned with the header.
void PlayerClanTracker::trackStatistics(const Game& game)
{
    if (!isOpen()) return;
    const int chapterCode = game.chapterCode();
    // The header is fixed by the chapter of the first row, since later rows find the file no
    // longer empty.
    if (isEmpty()) writeHeader(chapterCode);
    QString row = QStringLiteral("%1\t%2").arg(game.time()).arg(game.yearName());
    for (const QString& name : gameIntegers()) row += QStringLiteral("\t%1").arg(qint32(game.valueForKey(name).toInt()));
    const PlayerClan* clan = PlayerClan::playerClan();
    for (const QString& name : clanIntegers())
        row += QStringLiteral("\t%1").arg(clan ? qint32(clan->valueForKey(name).toInt()) : 0);
    for (const QString& name : oslFloats(chapterCode))
        {
        const OSLValuePtr value = existing(game, name);
        // Written with one decimal, so 2.25 keeps only its first decimal place; a variable that
        // does not exist counts as 0.0.
        row += QStringLiteral("\t%1").arg(value ? value->doubleValue() : 0.0, 0, 'f', 1);
    }
    for (const QString& name : oslIntegers(chapterCode)) row += QStringLiteral("\t%1").arg(game.osl().integerVariable(name));
    const OSLValuePtr scene = existing(game, var_currentScene);
    // Both texts go into a single arg call, so a percent sign and digit within the scene's name is
    // not taken for the second placeholder. A scene that is missing or not a string leaves an
    // empty field between the tabs.
    row += QStringLiteral("\t%1\t%2\n").arg(scene && scene->isString() ? scene->string() : QString(),
                                             clan ? clan->knownForEvent() : QString());
    write(row);
}

// Rows end with a line break of their own, so the leading one leaves a blank line before the
// marker, matching the one after it.
void PlayerClanTracker::restored() { write(QStringLiteral("\nRESTORE\n\n")); }
