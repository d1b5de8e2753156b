// The testers' commands, their script actions and forced results.
#include "app/DebugCommands.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/SceneMetadata.h"
#include "script/SceneQueue.h"
#include "script/ScriptManager.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "utilities/AchievementsVh.h"
#include "utilities/CVCloud.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <QDateTime>
#include <QLocale>

namespace debugcommands {

// Plain switches that doCommand sets and DebugSwitches hands out. The zone names and the temple
// values can be turned on by command but not off; DebugSwitches::reset clears all three.
bool gShowZoneNames = false;
bool gDebugZones = false;
bool gShowTempleHP = false;

// Each name here and in the list for the other chapters must match a command in kForcedRaids
// letter for letter, as doCommand compares whole strings. The two lists share four raids, so 9 + 8
// names make 13 entries there.
const char* const kChapter1Raids[] = {"Random Raid", "Herd Raid", "Merrovi Stead Burning", "Northern Wheel Raid", "Dwarf Raid",
                                      "Elf Raid", "Ram Raid", "Ram Herd Raid", "Troll Raid"};
const char* const kOtherChapterRaids[] = {"Random Raid", "Herd Raid", "Kirivanthamel Raid", "Kirivanthamel Herd Raid",
                                          "Dwarf Raid", "Tarnavelli Raid", "Troll Raid", "Korimand Raid"};
// The order is the order in the console, after the raids. A name added here needs its own branch
// in doCommand, or choosing it ends in the "No command" answer.
const char* const kGeneralCommands[] = {
    "Lose Fortifications if Raid Loss", "Two Random Raids", "Raid Immunity", "Heroize", "+5 Years", "Dump Clans",
    "Explore Glacier", "Explore Skelm", "Explore Astavenni", "Explore Travelling Stone", "Explore Korimand",
    "Allow Exploration", "Allow Some Exploration", "Reveal Cultures", "Show Zone Names", "Toggle Debug Zones",
    "Learn Blessings", "Learn Spirits", "Exhaust Food", "Victory Sequence", "Show q", "q=1", "q=2", "q=max", "q random",
    "Mass Adoption", "Advance Scripts", "Defer Scripts", "Reset First Ever", "Reset Chapter Info", "Reset Persistent Info",
    "Reset Tutorial Done", "Achievement 100%", "Show Temple HP", "Test Ransom", "Both About To Win", "Increment endGameMinus"};
// Stops the build when a name is added or lost without the count being changed, for instance when
// a missing comma joins two names into one.
static_assert(std::size(kGeneralCommands) == 37, "the console lists 37 general commands");

const char* const kMusicCues[] = {
    "BigDisaster", "CallToArms", "ChaosHorror", "ChaosMenace", "Danger", "DeadGod", "DeadWorld", "Decay", "Disaster",
    "Exciting", "ExternalPolitics", "HelpUsPlease", "Helpful", "Heroic", "Hopeful", "HowUnusual", "InternalPolitics",
    "Intro", "Kingship", "LetsTrade", "Menace", "Mystery", "Opportunity", "OrElse", "Request", "SadLost", "SmallDisaster",
    "Strife", "Supernatural", "ThatsImpossible", "ThisIsAnnoying", "TradeOpportunity", "Tragedy", "Triumphant",
    "UndeadMenace", "WeGoRaiding", "Wonder", "YouOweUs", "SeaSeason", "FireSeason", "EarthSeason", "DarkSeason",
    "StormSeason"};
static_assert(std::size(kMusicCues) == 43, "the console plays 43 music cues");

// A forced raid: who raids, how, and whether the raider leaves the peace bond afterwards.
struct ForcedRaid {
    const char* command;
    const char* stereotype;  // null: a known clan; "tovikTribeClans": a clan of that variable
    int kind;
    int objective;
    bool outOfPeaceBond;
};
// The two kinds are told apart by these values when the raid is queued. "Two Random Raids" uses
// kRaid directly, without an entry in the table.
constexpr int kRaid = -4;
constexpr int kHerdRaid = -9;
constexpr ForcedRaid kForcedRaids[] = {
    {"Random Raid", nullptr, kRaid, 0, true},
    {"Herd Raid", nullptr, kHerdRaid, 0, true},
    {"Merrovi Stead Burning", "merrovi", kRaid, 5, false},
    {"Northern Wheel Raid", "northernWheel", kRaid, 3, false},
    {"Dwarf Raid", "kragmar", kRaid, 1, false},
    {"Elf Raid", "verdani", kRaid, 1, true},
    {"Ram Raid", "korimand", kRaid, 3, true},
    {"Ram Herd Raid", "korimand", kHerdRaid, 0, true},
    {"Troll Raid", "uz", kRaid, 3, true},
    {"Kirivanthamel Raid", "tovikTribeClans", kRaid, 3, true},
    {"Kirivanthamel Herd Raid", "tovikTribeClans", kHerdRaid, 0, true},
    {"Tarnavelli Raid", "tarnavelli", kRaid, 3, true},
    {"Korimand Raid", "korimand", kRaid, 3, true},
};

// An exploring command: the zone, the state its line is explored with, the variables it sets.
struct ForcedExploration {
    const char* command;
    const char* zone;
    quint8 state;
    const char* found;
    const char* shown;
};
constexpr ForcedExploration kExplorations[] = {
    {"Explore Glacier", "Glacier", 1, nullptr, nullptr},
    {"Explore Skelm", "Skelm", 3, nullptr, nullptr},
    {"Explore Astavenni", "Astavenni", 3, "foundAstavenni", "showAstavenni"},
    {"Explore Travelling Stone", "TravellingStone", 1, nullptr, nullptr},
    {"Explore Korimand", "Korimand", 1, "foundKorimand", "showKorimand"},
};

// Zones the current map does not have are passed over, so one list serves all maps.
const char* const kSomeExploration[] = {"Tuvel", "DogHills", "Tarnavelli", "Glacier", "HillOfGold", "Skelm", "LittleTuvel",
                                        "Lookhill", "Gelvast", "Harrowlin", "Astavenni", "Korimand", "Grelkites"};

// Answers null when the clan knows no other, so callers have to test the result before they queue
// anything.
Clan* randomKnownClan()
{
    const QList<Clan*> known = PlayerClan::playerClan()->clansKnown();
    if (known.isEmpty()) return nullptr;
    // The roll counts from 1 and the list from 0: with five known clans, a roll of 5 takes the one
    // at index 4.
    return known.at(Dice::rollSides(int(known.size())) - 1);
}

// Finds the clan in one of three ways: a known clan at random, a random one of those held by a
// game variable, or the clan of a stereotype. Null means there is nobody to raid, and doCommand
// then refuses the command.
Clan* raiderFor(const ForcedRaid& raid)
{
    if (!raid.stereotype) return randomKnownClan();
    // This entry is the name of a variable and not a stereotype, so it has to be caught before the
    // stereotype lookup at the end.
    if (QLatin1String(raid.stereotype) == QLatin1String("tovikTribeClans")) {
        // When the variable is not set the list stays empty, and the answer is null as for a
        // variable that holds no clans.
        const OSLValuePtr clans = Game::variable(QStringLiteral("tovikTribeClans"));
        QList<Clan*> found;
        if (clans)
            for (Clan* clan : Clan::allClans())
                if (Game::variableHoldsClan(QStringLiteral("tovikTribeClans"), *clan)) found.append(clan);
        return found.isEmpty() ? nullptr : found.at(Dice::rollSides(int(found.size())) - 1);
    }
    return Clan::clanWithStereotype(QString::fromLatin1(raid.stereotype));
}

// Takes the clan out of the value of "peaceBond" and stores the rest; when the variable is not set
// there is nothing to leave.
void leavePeaceBond(const Clan& clan)
{
    const OSLValuePtr bond = Game::variable(QStringLiteral("peaceBond"));
    if (!bond) return;
    // Works on a copy, so that the value others may share through the pointer is not changed under
    // them; the variable gets the new value as a whole.
    OSLValue value = *bond;
    value.subtractValue(OSLValue::valueWithClan(&clan));
    Game::setVariableToValue(QStringLiteral("peaceBond"), value);
}

// Without dispatch the raid just waits in the queue, which lets a caller line up several before
// the first scene is shown.
void queueForcedRaid(const Clan& raider, int kind, int objective, bool dispatch)
{
    Game::sharedGame().queue().queueRaid(kind, 0, raider.index(), objective);
    if (dispatch) GameController::sharedController().dispatchSceneIfAny();
    // Takes back what the "Raid Immunity" command sets, so a forced raid also ends an immunity
    // that was given before.
    Game::setVariableToInteger(QStringLiteral("raidImmunity"), 0);
}

QPointF playerClanCenter() { return PlayerClan::playerClan()->center(); }

// Explores the hexes from the clan's centre to the zone's; false when the map has no such zone.
bool exploreLineToZone(const QString& name, quint8 state)
{
    // Without a map the zone is null as well, so one test covers both cases.
    WorldMap* map = WorldMap::sharedMap();
    MapZone* zone = map ? map->zoneWithName(name) : nullptr;
    if (!zone) return false;
    const HexPosition from = MapHex::hexAtPoint(playerClanCenter());
    if (name == QLatin1String("Glacier")) {
        // The glacier's centre lies under the ice: the line runs to a point below and right of it.
        const QPointF center = zone->center();
        // The zone is moved for the two exploring calls and put back before returning, since its
        // centre is shared by everything that reads the map. A centre at 100, 200 becomes 163, 353
        // in between. Any new way out of this block has to restore it too.
        zone->setCenter(center + QPointF(63, 153));
        MapHex::exploreZone(*zone, false);
        MapHex::exploreBetween(from, MapHex::hexAtPoint(zone->center()), state);
        zone->setCenter(center);
        return true;
    }
    MapHex::exploreBetween(from, MapHex::hexAtPoint(zone->center()), state);
    return true;
}

QString missingZone(const QString& name) { return QStringLiteral("The map has no zone \"%1\"").arg(name); }

}  // namespace debugcommands

bool DebugSwitches::showZoneNames() { return debugcommands::gShowZoneNames; }
bool DebugSwitches::debugZones() { return debugcommands::gDebugZones; }
bool DebugSwitches::showTempleHP() { return debugcommands::gShowTempleHP; }
// The switches are globals and outlive a single game, so this is what brings them back to their
// starting state.
void DebugSwitches::reset()
{
    debugcommands::gShowZoneNames = false;
    debugcommands::gDebugZones = false;
    debugcommands::gShowTempleHP = false;
}

// Chapter 1 has its own raids and all other codes share the second list. doCommand does not check
// the chapter, so a raid left out here would still run if its name were given.
QStringList DebugCommands::allCommands(int chapterCode)
{
    QStringList commands;
    if (chapterCode == 1)
        for (const char* name : debugcommands::kChapter1Raids) commands << QString::fromLatin1(name);
    else
        for (const char* name : debugcommands::kOtherChapterRaids) commands << QString::fromLatin1(name);
    for (const char* name : debugcommands::kGeneralCommands) commands << QString::fromUtf8(name);
    return commands;
}

QStringList DebugCommands::allMusic()
{
    QStringList cues;
    for (const char* name : debugcommands::kMusicCues) cues << QString::fromLatin1(name);
    return cues;
}

// Tries the commands one after another by their exact text, and the first match returns. Most end
// through done or refused; those that show a text and keep the console open build their result
// themselves. Tables serve the raids, the explorations and the test degrees, and single branches
// serve the rest.
DebugCommands::Result DebugCommands::doCommand(const QString& command)
{
    using namespace debugcommands;
    Result result;
    // Both must be there before the references below are taken, because nearly every command
    // changes the game or the clan.
    if (!Game::sharedGameExists() || !PlayerClan::playerClan()) {
        result.closesConsole = false;
        result.info = QStringLiteral("No game is being played");
        return result;
    }
    Game& game = Game::sharedGame();
    PlayerClan& us = *PlayerClan::playerClan();
    // Marks the command as known and asks the screens to refresh. It leaves closesConsole as
    // Result starts out, and an info text set before the call is kept.
    const auto done = [&result] {
        result.known = true;
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
        return result;
    };
    const auto refused = [&result](const QString& why) {
        // A command the chapter's data cannot serve: the console stays open and says why.
        result.known = true;
        result.closesConsole = false;
        result.info = why;
        Log::message(QStringLiteral("Debug command refused: %1").arg(why));
        return result;
    };

    for (const ForcedRaid& raid : kForcedRaids) {
        if (command != QLatin1String(raid.command)) continue;
        // The raider is looked up before anything is changed, so a refused raid leaves the game as
        // it was.
        Clan* raider = raiderFor(raid);
        if (!raider) return refused(QStringLiteral("No clan to raid for \"%1\"").arg(command));
        queueForcedRaid(*raider, raid.kind, raid.objective, true);
        // The raid is queued first and the clan leaves the bond after it, for the entries that ask
        // for this.
        if (raid.outOfPeaceBond) leavePeaceBond(*raider);
        return done();
    }
    if (command == QLatin1String("Two Random Raids")) {
        // The two clans are drawn independently, so both raids can come from the same one.
        Clan* first = randomKnownClan();
        Clan* second = randomKnownClan();
        if (!first || !second) return refused(QStringLiteral("The clan knows no clan to raid it"));
        // The first raid is queued without dispatch, so both are in the queue when the second call
        // shows a scene.
        queueForcedRaid(*first, kRaid, 0, false);
        queueForcedRaid(*second, kRaid, 0, true);
        leavePeaceBond(*second);
        return done();
    }
    if (command == QLatin1String("Lose Fortifications if Raid Loss")) {
        // Stays on for later battles as well; no command here turns it off.
        Combat::setDebugLoseFortifications(true);
        return done();
    }
    if (command == QLatin1String("Raid Immunity")) {
        // Lasts at least until a forced raid, which sets the variable back to 0.
        Game::setVariableToInteger(QStringLiteral("raidImmunity"), 1);
        return done();
    }
    if (command == QLatin1String("Heroize")) {
        constexpr int kSkills[] = {skill_Bargaining, skill_Combat, skill_Diplomacy, skill_Food, skill_Leadership, skill_Lore, skill_Magic};
        for (Person* leader : us.leaders()) {
            if (!leader->isAlive()) continue;
            // Seven skills rise by one for each living leader, and the hero test comes after the
            // rise: a leader whose best skill was 5 reaches 6 and becomes a known hero at once.
            // Repeating the command raises them again.
            for (int skill : kSkills) leader->setSkill(skill, leader->skill(skill) + 1);
            if (leader->skill(leader->whatHighestSkill()) >= 6) leader->setKnownHero(true);
        }
        return done();
    }
    if (command == QLatin1String("+5 Years")) {
        game.skipTime(55, QStringLiteral("Skipping +5…"));
        return done();
    }
    if (command == QLatin1String("Dump Clans")) {
        QStringList lines;
        // Groups and the player's own clan are left out. The text is returned for the console to
        // show, so the console stays open and no refresh is posted.
        for (const Clan* clan : Clan::allClans())
            if (!clan->isGroup() && !clan->isPlayerClan()) lines << clan->explanationWithDetail(4);
        result.known = true;
        result.closesConsole = false;
        result.info = lines.join(QLatin1Char('\n'));
        return result;
    }
    for (const ForcedExploration& exploration : kExplorations) {
        if (command != QLatin1String(exploration.command)) continue;
        // A map without the zone refuses the command before its variables are set, so a culture is
        // not marked as found when nothing was explored.
        if (!exploreLineToZone(QString::fromLatin1(exploration.zone), exploration.state))
            return refused(missingZone(QString::fromLatin1(exploration.zone)));
        if (exploration.found) Game::setVariableToInteger(QString::fromLatin1(exploration.found), 1);
        if (exploration.shown) Game::setVariableToInteger(QString::fromLatin1(exploration.shown), 1);
        return done();
    }
    if (command == QLatin1String("Allow Exploration")) {
        for (qint32 row = 1; row < MapHex::rows(); ++row)
            for (qint32 column = 1; column < MapHex::columns(); ++column) MapHex::allowAccessToRow(row, column);
        return done();
    }
    if (command == QLatin1String("Allow Some Exploration")) {
        WorldMap* map = WorldMap::sharedMap();
        for (const char* name : kSomeExploration) {
            MapZone* zone = map ? map->zoneWithName(QString::fromLatin1(name)) : nullptr;
            // A missing zone is skipped here and not refused, unlike in the exploring commands,
            // because the other zones can still be opened.
            if (!zone) continue;
            const HexPosition hex = MapHex::hexAtPoint(zone->center());
            MapHex::allowAccessToRow(hex.row, hex.column);
            // This one zone is also explored, while the others are just made open to exploration.
            if (QLatin1String(name) == QLatin1String("DogHills")) MapHex::exploreRow(hex.row, hex.column, 3);
        }
        return done();
    }
    if (command == QLatin1String("Reveal Cultures")) {
        QStringList names = {QStringLiteral("showTarnavelli"), QStringLiteral("showOstravelli"), QStringLiteral("showAstavenni"),
                             QStringLiteral("showHobrenning"), QStringLiteral("showKorimand"), QStringLiteral("foundAsphira"),
                             QStringLiteral("showGrelkites")};
        // These two are added in chapter 2 alone; the names above are set in any chapter.
        if (game.chapterCode() == 2) names << QStringLiteral("showIdressa") << QStringLiteral("showPomvarsi");
        for (const QString& name : names) Game::setVariableToInteger(name, 1);
        return done();
    }
    if (command == QLatin1String("Show Zone Names")) {
        gShowZoneNames = true;
        return done();
    }
    if (command == QLatin1String("Toggle Debug Zones")) {
        gDebugZones = !gDebugZones;
        return done();
    }
    if (command == QLatin1String("Learn Blessings")) {
        // A level below 0 means the blessing is not known; it is raised to 0, and blessings the
        // clan already has keep their level.
        for (const QString& blessing : game.chapter().allBlessingNames())
            if (us.levelOfMagic(blessing) < 0) us.setMagic(blessing, 0);
        return done();
    }
    if (command == QLatin1String("Learn Spirits")) {
        // Sets 3 for every spirit without looking at what the clan knew of it before.
        for (const QString& spirit : game.allSpirits().keys()) us.setSpiritKnown(spirit, 3);
        return done();
    }
    if (command == QLatin1String("Exhaust Food")) {
        // The amount eaten is the whole stockpile as it stands at this moment.
        us.eatFoodInTurn(us.foodStockpile(), 1);
        return done();
    }
    if (command == QLatin1String("Victory Sequence")) {
        // Without a game screen nothing is shown, yet the command still counts as done.
        if (GameScreenController* shell = GameScreenController::sharedScreenController())
            shell->showManagementScreen(screen_Victory);
        return done();
    }
    if (command == QLatin1String("Show q")) {
        SkillTests::setDebugQ(true);
        return done();
    }
    // Turns the command's text into the degree that is forced. "q=max" gives 10, and "q random"
    // gives 0 through the same call, so a new degree needs just a new entry.
    const struct {
        const char* command;
        int degree;
    } degrees[] = {{"q=1", 1}, {"q=2", 2}, {"q=max", 10}, {"q random", 0}};
    for (const auto& degree : degrees) {
        if (command != QLatin1String(degree.command)) continue;
        SkillTests::forceTestDegree(degree.degree);
        return done();
    }
    if (command == QLatin1String("Mass Adoption")) {
        // The chief gives the family name to pass on, so the command is refused without one.
        const Person* chief = us.personWithIndex(us.chief());
        if (!chief) return refused(QStringLiteral("The clan has no chief"));
        // Seats 2 to 7 take the chief's family and empty seats are skipped; seat 1 is left as it
        // is.
        for (int seat = 2; seat <= 7; ++seat)
            if (Person* member = us.ringMember(seat)) member->assignFamily(chief->family());
        return done();
    }
    if (command == QLatin1String("Advance Scripts")) {
        // Two turns for each command, and "Defer Scripts" unwinds two, so the pair move the queue
        // by the same number of turns in opposite directions.
        game.queue().advanceTurn();
        game.queue().advanceTurn();
        return done();
    }
    if (command == QLatin1String("Defer Scripts")) {
        game.queue().unwindTurn();
        game.queue().unwindTurn();
        return done();
    }
    UserDefaults& settings = UserDefaults::standardUserDefaults();
    if (command == QLatin1String("Reset First Ever")) {
        // Of the three cloud resets this is the narrowest: one key here, the current chapter's
        // data next, and then all keys. Each of them also forgets the last announcement.
        CVCloud::sharedCloudManager().removeChapterKey(QStringLiteral("year"));
        settings.removeObjectForKey(QStringLiteral("lastAnnouncementID"));
        result.info = QStringLiteral("Removed key_year cloud data for %1").arg(game.chapterID());
        return done();
    }
    if (command == QLatin1String("Reset Chapter Info")) {
        CVCloud::sharedCloudManager().removeChapter(game.chapterID());
        settings.removeObjectForKey(QStringLiteral("lastAnnouncementID"));
        result.info = QStringLiteral("Removed all cloud data for %1").arg(game.chapterID());
        return done();
    }
    if (command == QLatin1String("Reset Persistent Info")) {
        CVCloud::sharedCloudManager().removeAllKeys();
        settings.removeObjectForKey(QStringLiteral("lastAnnouncementID"));
        // Builds its result by hand where the two resets above use done: the console stays open
        // with the text, and no refresh is posted.
        result.known = true;
        result.closesConsole = false;
        result.info = QStringLiteral("Removed all cloud data");
        return result;
    }
    if (command == QLatin1String("Reset Tutorial Done")) {
        settings.removeObjectForKey(QStringLiteral("trainerCompleted"));
        return done();
    }
    if (command == QLatin1String("Achievement 100%")) {
        AchievementsVh::sharedManager().setAllAchievementsToPercent(100);
        return done();
    }
    if (command == QLatin1String("Show Temple HP")) {
        gShowTempleHP = true;
        return done();
    }
    if (command == QLatin1String("Test Ransom")) {
        Clan* clan = randomKnownClan();
        if (!clan) return refused(QStringLiteral("The clan knows no clan to ransom from"));
        // The clan, its captives and the count have to be set before the script runs, because the
        // script gets no arguments and finds its input in the game's state.
        Game::setVariableToClan(QStringLiteral("otherClan"), clan);
        // The same 11 goes into the clan's total and into "commonersCaptured", so the two agree: a
        // clan that held 3 now holds 14, of which 11 are new.
        clan->setOurClanCaptives(clan->ourClanCaptives() + 11);
        Game::setVariableToInteger(QStringLiteral("commonersCaptured"), 11);
        game.runScript(QStringLiteral("fragment_HandleCaptives"));
        GameController::sharedController().dispatchSceneIfAny();
        leavePeaceBond(*clan);
        return done();
    }
    if (command == QLatin1String("Both About To Win")) {
        Combat* battle = game.battle();
        if (!battle) return refused(QStringLiteral("No battle is being fought"));
        // Both sides get the same points, so neither is ahead, and the notification after it tells
        // the debug view of the change.
        battle->us().setVictoryPoints(4);
        battle->them().setVictoryPoints(4);
        NotificationCenter::defaultCenter().post(QStringLiteral("kUpdateDebugNotification"));
        return done();
    }
    if (command == QLatin1String("Increment endGameMinus")) {
        // Adds to the present value, so each use moves it one further.
        Game::setVariableToInteger(QStringLiteral("endGameMinus"), Game::integerVariable(QStringLiteral("endGameMinus")) + 1);
        return done();
    }
    // Reached when no name matched. known is not set here, which lets the caller tell an unknown
    // command from a refused one.
    result.closesConsole = false;
    result.info = QStringLiteral("No command \"%1\"").arg(command);
    return result;
}

// --- Script actions ---------------------------------------------------------------------------------

void DebugCommands::runScript(const QString& name)
{
    Game& game = Game::sharedGame();
    // Any waiting entry for the script is taken out first, so that it does not run now and then
    // once more from its old place in the queue.
    game.queue().dequeueScript(name);
    Log::message(QStringLiteral("ƒR %1").arg(name));
    // Clears what an earlier trigger left, including a person stored by setTrigger; "triggerClan"
    // is not touched.
    Game::setVariableToInteger(QStringLiteral("triggerValue"), 0);
    game.queueScript(name, -3);
    // This call and the -3 above are what set running apart from queueScript, which passes -2 and
    // leaves the script waiting for its turn.
    GameController::sharedController().dispatchSceneIfAny();
}

void DebugCommands::queueScript(const QString& name)
{
    Game& game = Game::sharedGame();
    game.queue().dequeueScript(name);
    Log::message(QStringLiteral("ƒQ %1").arg(name));
    Game::setVariableToInteger(QStringLiteral("triggerValue"), 0);
    game.queueScript(name, -2);
}

// Chooses by the script's tags which forcing variable gets its name. The order matters, as the
// first match wins: foraging, then spirit, then horse, and a mission for all the rest. Nothing
// runs here; the name is just stored. The three early ways out give an empty warning.
DebugCommands::Warning DebugCommands::exploreScript(const QString& name)
{
    ScriptManager& scripts = Game::sharedGame().scripts();
    const QString tags = scripts.tagsForName(name);
    if (tags.contains(QLatin1String("foraging"))) {
        Game::setVariableToString(QStringLiteral("forceForagingScript"), name);
        return {};
    }
    // A spirit script that is also tagged for exploration falls through and is forced as a
    // mission; a horse script tagged as wandering does the same below.
    if (tags.contains(QLatin1String("spirit")) && !tags.contains(QLatin1String("exploration"))) {
        Game::setVariableToString(QStringLiteral("forceShamanScript"), name);
        return {};
    }
    if (tags.contains(QLatin1String("horse")) && !tags.contains(QLatin1String("wandering"))) {
        Game::setVariableToString(QStringLiteral("forceHorseScript"), name);
        return {};
    }
    Warning warning;
    const SceneMetadata* metadata = scripts.metadataForNameReportError(name, false);
    // A script without metadata counts as type 0 and so gets the second warning, unless its name
    // ends in "Midpoint".
    const int type = metadata ? metadata->type : 0;
    // A script of another type passes without a warning by its tag or by "Explor" in its name, so
    // one called "ExploreLake" is accepted untagged.
    if (type != 0 && !tags.contains(QLatin1String("exploration")) && !name.contains(QLatin1String("Explor")))
        warning = {QStringLiteral("Not an exploration script?"), QStringLiteral("Script doesn’t have @exploration tag and may fail")};
    else if (type == 0 && !name.endsWith(QLatin1String("Midpoint")))
        warning = {QStringLiteral("Not an exploration script"), QStringLiteral("Script is of type code")};
    // Set even when there is a warning: the tester is told of the doubt but not stopped.
    Game::setVariableToInteger(QStringLiteral("forceMission"), 1);
    Game::setVariableToString(QStringLiteral("forceMissionScript"), name);
    return warning;
}

void DebugCommands::setTrigger(const Clan* clan, const Person* person)
{
    // A person goes before a clan when both are given, and just one variable is written; with
    // neither, nothing changes. The person is stored together with its index.
    if (person) Game::setVariableToPerson(QStringLiteral("triggerValue"), person, person->index());
    else if (clan) Game::setVariableToClan(QStringLiteral("triggerClan"), clan);
}

void DebugCommands::annotate(const QString& note)
{
    // A fixed locale keeps the month names the same whatever language the system uses.
    const QString time = QLocale(QStringLiteral("en_US_POSIX")).toString(QDateTime::currentDateTime(), QStringLiteral("ddMMMyy HH:mm"));
    Log::message(QStringLiteral("\n‣ NOTE %1\n%2\n\n").arg(time, note));
    // Flushed at once, so that the note is in the log even if the program fails soon after.
    Log::flush();
    Game& game = Game::sharedGame();
    // Breaks before and after set the note apart from the saga's own text.
    game.appendSagaBreak();
    game.appendSaga(QStringLiteral("‣ NOTE %1\n%2").arg(time, note), game.year());
    game.appendSagaBreak();
}

// --- Forced results -----------------------------------------------------------------------------------

void DebugCommands::pushWin() { SkillTests::forceTestResult(1); }
void DebugCommands::pushLose() { SkillTests::forceTestResult(-1); }
void DebugCommands::resetWinLose() { SkillTests::forceTestResult(999); }
void DebugCommands::pushMax() { SkillTests::forceDieRoll(99); }
void DebugCommands::pushOne() { SkillTests::forceDieRoll(1); }
QString DebugCommands::forceInfo() { return SkillTests::forceInfo(); }

// --- Information ----------------------------------------------------------------------------------------

QString DebugCommands::commandInfo()
{
    // Without a game there is nothing to report, and the answer is an empty text.
    if (!Game::sharedGameExists()) return QString();
    Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    // File logging is off while the script makes its text, so that opening the console does not
    // fill the log. The former state is kept and put back afterwards, so logging that was already
    // off stays off.
    const bool logging = Log::logToFile(false);
    const QString text = game.scriptExists(QStringLiteral("DEBUG_DialogInfo")) ? game.textFromRunningScript(QStringLiteral("DEBUG_DialogInfo")) : QString();
    Log::logToFile(logging);
    return QStringLiteral("pass/fail: %1 wins: %2/%3\nWP used %4 avail %5\n%6\n\n%7")
        .arg(game.passFail())
        .arg(game.totalWins())
        .arg(game.totalTests())
        .arg(us ? us->worshipPointsUsed() : 0)
        .arg(us ? us->worshipPoints() : 0)
        .arg(game.scripts().disabledTagString(), text);
}

QString DebugCommands::stateInfo()
{
    if (!Game::sharedGameExists()) return QString();
    const PlayerClan* us = PlayerClan::playerClan();
    // All three texts go in with one call, so a percent sign and digit inside the first are not
    // taken for a place to fill, as they could be with calls in a chain.
    return QStringLiteral("%1\n⎴\n%2\n⎵\n%3").arg(us ? us->debugInfo() : QString(), Log::recentScripts(), Game::sharedGame().queue().description());
}

QString DebugCommands::scriptInfo(const QString& name)
{
    ScriptManager& scripts = Game::sharedGame().scripts();
    const SceneMetadata* metadata = scripts.metadataForNameReportError(name, false);
    // An unknown name gives a message and not an empty text, and the lines below can rely on the
    // metadata.
    if (!metadata) return QStringLiteral("No script \"%1\"").arg(name);
    QString info = metadata->description();
    const QString tags = scripts.tagsForName(name);
    if (tags.contains(QLatin1String(" + "))) {
        // Shows the part between the first plus sign and the next: tags of "war + winter" add " +
        // winter", and a third part would be left out.
        const QStringList parts = tags.split(QLatin1Char('+'));
        if (parts.size() > 1) info += QStringLiteral(" +%1").arg(parts.at(1));
    }
    if (metadata->type == 1 && scripts.triggerConditionForScene(name) == 0xFFFE) info += QStringLiteral("\rNEVER");
    return info;
}

QStringList DebugCommands::scriptNames()
{
    if (!Game::sharedGameExists()) return {};
    // The names arrive sorted by index, and removing the unit tests keeps that order. The test
    // ignores case, so "unittest" is dropped as well.
    QStringList names = Game::sharedGame().scripts().allScriptNamesSortedByIndex();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) { return name.contains(QLatin1String("UnitTest"), Qt::CaseInsensitive); }),
                names.end());
    return names;
}
