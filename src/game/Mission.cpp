// The base of every mission: its fields, the party leaving and coming home, the variables and
// texts common to all, the one current mission and the saved record.
#include "game/Mission.h"

#include "game/Game.h"
#include "utilities/AchievementsVh.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "platform/NotificationCenter.h"
#include "model/Person.h"
#include "utilities/SaveFile.h"
#include "script/SceneQueue.h"
#include "game/Treasure.h"
#include "map/WorldMap.h"

#include <cmath>

namespace {


// The queue reads its missions' records through the mission classes.
const bool kQueueReaderInstalled = [] {
    // Runs while the program's static objects are set up, before any save can be read. The
    // constant exists to carry this call; its value means nothing.
    Mission::installQueueReader();
    return true;
}();

}  // namespace

// Built once, at the first call, and shared by all missions. The type has a getter alone because
// the class of the mission decides it. The names in int32PropertiesForVersion are keys of this
// table, so a renamed key must change in both places.
const PropertyTable& Mission::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("tag", &Mission::tag, &Mission::setTag),
        kv::accessor("clan", &Mission::clan, &Mission::setClan),
        kv::accessor("goal", &Mission::goal, &Mission::setGoal),
        kv::accessor("leader", &Mission::leader, &Mission::setLeader),
        kv::accessor("eliteEscort", &Mission::eliteEscort, &Mission::setEliteEscort),
        kv::accessor("regularEscort", &Mission::regularEscort, &Mission::setRegularEscort),
        kv::accessor("mounts", &Mission::mounts, &Mission::setMounts),
        kv::accessor("exploration", &Mission::exploration, &Mission::setExploration),
        kv::accessor("outcome", &Mission::outcome, &Mission::setOutcome),
        kv::accessor("food", &Mission::food, &Mission::setFood),
        kv::accessor("goods", &Mission::goods, &Mission::setGoods),
        kv::accessor("herds", &Mission::herds, &Mission::setHerds),
        kv::accessor("horses", &Mission::horses, &Mission::setHorses),
        kv::getter("type", &Mission::type),
    }};
    return table;
}

// The check is made on the mounts asked for, the cap comes after it. With 10 elite, 12 mounts
// asked and 7 horses in the clan, the check passes and the party gets 7 mounts, fewer than its
// warriors. Needs a player clan.
Mission::Mission(int goal, int leader, int elite, int regular, int mounts)
    : m_goal(goal), m_leader(leader), m_eliteEscort(elite), m_regularEscort(regular)
{
    VH_ASSERT(mounts >= elite, QStringLiteral("Invalid parameter not satisfying: aHorses >= anElite"));
    m_mounts = qMin(mounts, Clan::playerClan()->horses());
}

Mission::~Mission() = default;

// --- The current mission ------------------------------------------------------------------------

MissionPtr Mission::currentMission() { return std::dynamic_pointer_cast<Mission>(Game::sharedGame().currentMission()); }
void Mission::setCurrentMission(MissionPtr mission) { Game::sharedGame().setCurrentMission(std::move(mission)); }

void Mission::noCurrentMission()
{
    // Without a game there is no mission to forget.
    if (Game* game = Game::sharedGamePointer()) game->setCurrentMission(nullptr);
}

// The -1 stands where a mission's kind would, and missionFrom reads it as no mission.
void Mission::saveCurrentMissionTo(SaveFile& file)
{
    if (const MissionPtr mission = currentMission())
        mission->saveTo(file);
    else
        file.outputInt32(-1);
}

// A record of no mission clears the current one. If the record is refused, the exception comes
// before the change and the current mission stays.
void Mission::loadCurrentMissionFrom(SaveFile& file) { setCurrentMission(missionFrom(file)); }

void Mission::installQueueReader()
{
    QueueMission::setReader([](SaveFile& file) -> std::shared_ptr<QueueMission> { return missionFrom(file); });
}

// Gives a blank mission of the right class for initFrom to fill. An unknown kind gives null, which
// missionFrom turns into an exception.
MissionPtr Mission::missionOfType(int kind)
{
    switch (kind) {
    case type_StoryMission: return std::make_shared<StoryMission>();
    case type_ScriptMission: return std::make_shared<ScriptMission>();
    case type_ExplorationMission: return std::make_shared<ExplorationMission>();
    case type_TradeMission: return std::make_shared<TradeMission>();
    case type_DiplomaticMission: return std::make_shared<DiplomaticMission>();
    default: return nullptr;
    }
}

MissionPtr Mission::missionFrom(SaveFile& file)
{
    // Kept for the messages, since reading moves the position on.
    const qint64 start = file.position();
    const qint32 kind = file.readInt32();
    // Null is a valid answer here, meaning that no mission was saved; a bad record throws instead.
    if (kind == -1) return nullptr;
    MissionPtr mission = missionOfType(kind);
    if (!mission)
        throw MissionRecordException(
            QStringLiteral("Saved mission at byte %1: %2 is not the kind of a mission").arg(start).arg(kind));
    mission->initFrom(file);
    // Checked after the whole record is read, when the tag is known and can go into the message.
    mission->checkLoadedRecord(QStringLiteral("Saved mission at byte %1 (%2 %3)")
                                   .arg(start)
                                   .arg(QueueKindDescription(kind))
                                   .arg(mission->tag()));
    return mission;
}

// Six map units count as one mile. An offset of 30 by 40 is 50 units, or 8.33, and gives 8; a
// distance of 39 units is 6.5 and gives 6, while 45 units is 7.5 and gives 8.
int Mission::milesFromPlayerClan(const QPointF& point)
{
    const QPointF d = point - Clan::playerClan()->center();
    // nearbyint rounds halves to even in the default rounding mode.
    return int(std::nearbyint(std::hypot(d.x(), d.y()) / 6.0));
}

// --- Fields -----------------------------------------------------------------------------------

Person* Mission::leaderPerson() const
{
    Clan* player = Clan::playerClanIfAny();
    // A leader of 0 means that the party has none. Callers must expect null for that, as well as
    // for a missing player clan.
    return player && m_leader > 0 ? player->findPerson(m_leader) : nullptr;
}

void Mission::moveLeaderTo(int location) const
{
    Person* person = leaderPerson();
    if (!person) return;
    const int now = person->location();
    // A leader who is dead, gone for good or departed keeps that place; otherwise the party's
    // return would bring such a person home again.
    if (now == kMissionLocationDead || now == kMissionLocationGoneForGood || now == kMissionLocationDeparted) return;
    person->setLocation(location);
}

// --- The way out and home -----------------------------------------------------------------------

void Mission::departFromPlayerClan()
{
    if (Person* person = leaderPerson()) person->setLocation(awayLocation());
    Clan& player = *Clan::playerClan();
    // The party leaves the clan's own counts here and returnToPlayerClan adds back what the fields
    // hold then. Losses on the way are thus the difference: 10 warriors out and 8 in the field at
    // the return leave the clan 2 short.
    player.setWarriors(player.warriors() - m_eliteEscort);
    player.setCommoners(player.commoners() - m_regularEscort);
    player.setHorses(player.horses() - m_mounts);
    Game& game = Game::sharedGame();
    if (Game::isMorvain()) {
        Game::setVariableToInteger(QStringLiteral("horsesGrantOffset"),
                                   Game::integerVariable(QStringLiteral("horsesGrantOffset")) + m_mounts);
        Log::message(QStringLiteral("mission departed, horsesGrantLosses=%1 horsesGrantOffset=%2")
                         .arg(Game::integerVariable(QStringLiteral("horsesGrantLosses")))
                         .arg(Game::integerVariable(QStringLiteral("horsesGrantOffset"))));
    }
    if (m_treasure) {
        // A party takes one of several copies along, not all of them.
        if (m_treasure->count() > 1) {
            // The swap comes before loseTreasure, so that the clan loses the same object that the
            // party carries. If the table has no treasure for the key, the party keeps the object
            // it had.
            if (TreasurePtr single = game.treasureTable().treasureForKey(m_treasure->key())) m_treasure = single;
        }
        player.loseTreasure(m_treasure);
    }
}

// The mission must already be held by a shared pointer, as those from missionOfType are, or
// shared_from_this throws.
void Mission::prepareToRun()
{
    setCurrentMission(shared_from_this());
    moveLeaderTo(kMissionLocationAboutToRun);
}

void Mission::returnToPlayerClan()
{
    // Goes through moveLeaderTo, so a leader lost on the mission is not set back home.
    moveLeaderTo(kMissionLocationHome);
    Clan& player = *Clan::playerClan();
    player.setWarriors(player.warriors() + m_eliteEscort);
    player.setCommoners(player.commoners() + m_regularEscort);
    player.setHorses(player.horses() + m_mounts);
    if (Game::isMorvain() && m_mounts > 0)
        Log::message(QStringLiteral("mission returns, horsesGrantLosses=%1 horsesGrantOffset=%2")
                         .arg(Game::integerVariable(QStringLiteral("horsesGrantLosses")))
                         .arg(Game::integerVariable(QStringLiteral("horsesGrantOffset"))));
    if (m_treasure) {
        Game::setVariableToValue(QStringLiteral("chosenTreasure"), OSLValue::valueWithTreasure(m_treasure.get()));
        player.gainTreasure(m_treasure);
    } else {
        // Cleared so that scenes don't see the treasure of an earlier mission.
        Game::setVariableToInteger(QStringLiteral("chosenTreasure"), 0);
    }
}

void Mission::returnLoot()
{
    PlayerClan& player = *PlayerClan::playerClan();
    player.setFood(player.food() + m_food);
    player.setGoods(player.goods() + m_goods);
    player.setHerds(player.herds() + m_herds);
    player.setHorses(player.horses() + m_horses);
    // Emptied once handed over, so a second call adds nothing. These horses are loot, apart from
    // the mounts that returnToPlayerClan brings back.
    m_food = m_goods = m_herds = m_horses = 0;
}

// Takes back the party as the scenes left it, from the same variables that setVariables filled.
// They must have been set for this mission before, or the party would take over another's numbers.
void Mission::continueAfterInteractive()
{
    if (Person* person = leaderPerson()) {
        // The scene may have killed the leader or sent them away for good; such a leader doesn't
        // travel on.
        if (!person->isDead() && person->location() != kMissionLocationGoneForGood) person->setLocation(awayLocation());
    }
    m_eliteEscort = Game::integerVariable(QStringLiteral("chosenElite"));
    m_regularEscort = Game::integerVariable(QStringLiteral("chosenRegular"));
    const int mounts = Game::integerVariable(QStringLiteral("mounts"));
    // Told only of a loss, and before the field changes, because the difference needs the old
    // count: from 12 mounts to 9 posts -3.
    if (mounts < m_mounts)
        NotificationCenter::defaultCenter().post(QStringLiteral("∆text"), this,
                                                 QVariantMap{{QStringLiteral("mounts"), mounts - m_mounts}});
    m_mounts = mounts;
}

// The new mission shares the tag of this one, by which explorationRelatedTo can find a queued
// exploration party again. Treasure and loot are not handed on.
std::shared_ptr<ScriptMission> Mission::relatedMissionWithScript(const QString& scene) const
{
    // Built field by field: the party may already ride fewer mounts than it has warriors (the
    // clan lacked horses), which the checking constructor would refuse.
    auto related = std::make_shared<ScriptMission>();
    related->setGoal(goal_Story);
    related->setLeader(m_leader);
    related->setEliteEscort(m_eliteEscort);
    related->setRegularEscort(m_regularEscort);
    related->setMounts(qMin(m_mounts, Clan::playerClan()->horses()));
    related->setTag(m_tag);
    related->setScriptName(scene);
    return related;
}

// --- What the scenes see ------------------------------------------------------------------------

void Mission::setVariables()
{
    // The escort and mounts variables are an exchange with the scenes: continueAfterInteractive
    // reads them back, so their names must agree there.
    Game::setVariableToInteger(QStringLiteral("goal"), m_goal);
    Person* person = leaderPerson();
    // Without a leader an empty value is written, so the last mission's leader doesn't linger in
    // the variable.
    Game::setVariableToValue(QStringLiteral("expeditionLeader"),
                             person ? OSLValue::valueWithPerson(person, m_leader) : OSLValue());
    Game::setVariableToInteger(QStringLiteral("chosenElite"), m_eliteEscort);
    Game::setVariableToInteger(QStringLiteral("chosenRegular"), m_regularEscort);
    Game::setVariableToInteger(QStringLiteral("mounts"), m_mounts);
    Game::setVariableToValue(QStringLiteral("chosenTreasure"),
                             m_treasure ? OSLValue::valueWithTreasure(m_treasure.get()) : OSLValue());
}

void Mission::revealToCenter()
{
    MapHex::exploreBetweenAndPointAs(Clan::playerClan()->center(), center(), kHexExplored);
    // Follows the exploring, so that it works on the newly explored hexes too.
    MapHex::updateAccessibility();
}

void Mission::revealExploration()
{
    revealToCenter();
    AchievementsVh::sharedManager().updateExploredForChapter();
}

// --- Travel ---------------------------------------------------------------------------------------

int Mission::milesPerTurn() const
{
    // The full pace needs both the treasure and the blessing: 35 miles with both, 30 with one of
    // them, 25 with neither.
    int miles = 35;
    const Clan& player = *Clan::playerClan();
    if (!player.hasTreasure(1501)) miles -= 5;
    if (!player.blessingActive(QStringLiteral("Fleethoof"))) miles -= 5;
    return miles;
}

int Mission::riversCrossed() const
{
    const MapZone* zone = WorldMap::sharedMap()->zoneAtPoint(center());
    return zone ? zone->flags() & kZoneGrowableMatch : 0;
}

// --- Texts ------------------------------------------------------------------------------------------

QString Mission::explanation() const
{
    const Person* person = leaderPerson();
    const QString name = person ? person->name() : QString();
    if (person && person->isDead()) return QStringLiteral("%1’s mission is %2.").arg(name, explanationVerb());
    return QStringLiteral("%1 is %2.").arg(name, explanationVerb());
}

QString Mission::goalText() const
{
    // The enum's name serves as text once its prefix is off: goal_Story becomes Story.
    QString text = GoalDescription(m_goal);
    if (text.startsWith(QLatin1String("goal_"))) text.remove(0, 5);
    return text;
}

QString Mission::description() const
{
    // A story mission with tag 7, leader 12, 10 elite and 20 regulars reads "Story 7 P12+10+20",
    // with the treasure's text after it if there is one.
    const QString head = QStringLiteral("%1 %2 P%3+%4+%5")
                             .arg(goalText())
                             .arg(m_tag)
                             .arg(m_leader)
                             .arg(m_eliteEscort)
                             .arg(m_regularEscort);
    return m_treasure ? QStringLiteral("%1 %2").arg(head, m_treasure->description()) : head;
}

// --- The record -------------------------------------------------------------------------------------

QStringList Mission::int32PropertiesForVersion(qint32 version) const
{
    // The four loads marked 10 belong to records from save version 10 on. An older record has no
    // such values, and reading them anyway would eat into the bytes that follow.
    return PropertiesForVersion({{"tag"}, {"goal"}, {"leader"}, {"eliteEscort"}, {"regularEscort"},
                                 {"mounts"}, {"exploration"}, {"outcome"}, {"food", 10}, {"goods", 10},
                                 {"herds", 10}, {"horses", 10}},
                                version);
}

void Mission::saveTo(SaveFile& file) const
{
    // The kind goes first because missionFrom must choose the class before it can call initFrom,
    // which therefore starts after it.
    file.outputInt32(type());
    savePropertiesTo(file);
    // A treasure whose key the chapter dropped reads back as -1, which would stand for "no
    // treasure" and leave its record unread; such a treasure is not written at all.
    if (m_treasure && m_treasure->key() != -1)
        m_treasure->saveTo(file);
    else
        file.outputInt32(-1);
}

void Mission::initFrom(SaveFile& file)
{
    loadPropertiesFrom(file);
    // Looks at the next number: -1 stands alone for no treasure, while anything else is the start
    // of the treasure's own record.
    if (file.readInt32() == -1) {
        m_treasure.reset();
        return;
    }
    // Put back, since the treasure reads its record from the first number.
    file.unreadInt32();
    auto treasure = std::make_shared<Treasure>();
    treasure->initFrom(file);
    // Set only once the record is fully read, so a failure in it leaves the mission's treasure as
    // it was.
    m_treasure = std::move(treasure);
}

// Throws at the first value that can't be, naming the record. Zero passes for every number checked
// for sign, a leader of 0 being a party without one.
void Mission::checkLoadedRecord(const QString& record) const
{
    const auto refuse = [&record](const QString& why) { throw MissionRecordException(QStringLiteral("%1: %2").arg(record, why)); };
    if (m_tag < 0) refuse(QStringLiteral("tag %1").arg(m_tag));
    if (m_leader < 0) refuse(QStringLiteral("leader %1").arg(m_leader));
    // Fewer mounts than elite is no ground for refusal, because the constructor's cap can lead to
    // just that.
    if (m_eliteEscort < 0 || m_regularEscort < 0 || m_mounts < 0)
        refuse(QStringLiteral("escort %1+%2 with %3 mounts").arg(m_eliteEscort).arg(m_regularEscort).arg(m_mounts));
    if (m_food < 0 || m_goods < 0 || m_herds < 0 || m_horses < 0)
        refuse(QStringLiteral("load %1 food, %2 goods, %3 herds, %4 horses").arg(m_food).arg(m_goods).arg(m_herds).arg(m_horses));
    // The outcome must be one of the named values, not merely in a range.
    if (!MissionOutcomeNamesByValue().contains(m_outcome)) refuse(QStringLiteral("outcome %1").arg(m_outcome));
}

std::shared_ptr<ExplorationMission> Mission::explorationRelatedTo(const Mission& mission)
{
    for (const std::shared_ptr<QueueMission>& queued : Game::sharedGame().queue().missionsWithTag(mission.tag())) {
        auto party = std::dynamic_pointer_cast<ExplorationMission>(queued);
        // The mission asked about may itself be in the queue under this tag, so it is passed over.
        // The first other exploration party wins; null means there is none.
        if (party && party.get() != &mission && party->tag() == mission.tag()) return party;
    }
    return nullptr;
}
