// An expedition of the player clan: its leader, escort, mounts and what it carries, its way out
// and home, the script variables it hands to the scenes that report it, its texts and its saved
// record; and the one current mission. The class tree (kind codes in brackets):
//   Mission (-1)
//     ClanMission (-1): to another clan        DiplomaticMission (-5), TradeMission (-6)
//     ScriptMission (-15): runs a named scene  ExplorationMission (-8), StoryMission (-16)
// Mission.cpp holds the base, the current mission and the record; ClanMissions.cpp and
// ScriptMissions.cpp the subclasses.
#pragma once

#include "script/MissionTypes.h"
#include "utilities/PersistentObject.h"
#include "script/QueueKinds.h"
#include "script/QueueMission.h"

#include <QPointF>
#include <QString>
#include <memory>

class Clan;
class Mission;
class Person;
class SaveFile;
class ExplorationMission;
class ScriptMission;
class Treasure;
using MissionPtr = std::shared_ptr<Mission>;
using TreasurePtr = std::shared_ptr<Treasure>;

// Where a leader is while a mission runs (the person's location codes).
enum MissionLocation : int {
    kMissionLocationHome = 0,
    kMissionLocationAway = 1,
    kMissionLocationDiplomacy = 2,
    kMissionLocationExploring = 14,
    kMissionLocationSpiritSearch = 16,
    kMissionLocationTrading = 17,
    kMissionLocationDead = 18,
    kMissionLocationGoneForGood = 19,
    kMissionLocationAboutToRun = 22,
    kMissionLocationHorseSearch = 23,
    kMissionLocationForaging = 24,
    kMissionLocationDeparted = 28,
};

// Missions live in shared pointers: the queue's entries and the current mission share them.
class Mission : public PersistentObject, public QueueMission, public std::enable_shared_from_this<Mission> {
    VH_PROPERTIES(Mission)
public:
    // The kind code of the base and of ClanMission.
    static constexpr int kPlainMission = -1;
    Mission() = default;
    // initWithGoal:leader:elite:regular:mounts: mounts are capped by the player clan's horses;
    // asking for fewer mounts than elite warriors fails "aHorses >= anElite".
    Mission(int goal, int leader, int elite, int regular, int mounts);
    ~Mission() override;

    // --- The current mission (kept by the running game, saved with its record) ------------------
    static MissionPtr currentMission();
    static void setCurrentMission(MissionPtr mission);
    static void noCurrentMission();
    // The current mission's record, or the int -1 for none.
    static void saveCurrentMissionTo(SaveFile& file);
    static void loadCurrentMissionFrom(SaveFile& file);
    // Reads a record: the kind code, then the mission. -1 gives none and reads nothing more; a
    // code of no mission kind, or a record that does not hold together, raises
    // MissionRecordException naming the record.
    static MissionPtr missionFrom(SaveFile& file);
    // Makes the scene queue read its missions with missionFrom (done when the program starts).
    static void installQueueReader();
    // An empty mission of that kind, or none for a code of no saved kind.
    static MissionPtr missionOfType(int kind);

    // The player clan's centre to the point, in miles: map units / 6 rounded half to even.
    static int milesFromPlayerClan(const QPointF& point);

    // --- Fields -------------------------------------------------------------------------------
    int tag() const override { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The target clan's index, -1 for none.
    virtual int clan() const { return m_clan; }
    void setClan(int clan) { m_clan = clan; }
    int goal() const { return m_goal; }
    void setGoal(int goal) { m_goal = goal; }
    int leader() const { return m_leader; }
    void setLeader(int leader) { m_leader = leader; }
    int eliteEscort() const override { return m_eliteEscort; }
    void setEliteEscort(int n) { m_eliteEscort = n; }
    int regularEscort() const override { return m_regularEscort; }
    void setRegularEscort(int n) { m_regularEscort = n; }
    int mounts() const { return m_mounts; }
    void setMounts(int n) { m_mounts = n; }
    int exploration() const { return m_exploration; }
    void setExploration(int n) { m_exploration = n; }
    int outcome() const override { return m_outcome; }
    void setOutcome(int outcome) override { m_outcome = outcome; }
    int food() const { return m_food; }
    void setFood(int n) { m_food = n; }
    int goods() const { return m_goods; }
    void setGoods(int n) { m_goods = n; }
    int herds() const { return m_herds; }
    void setHerds(int n) { m_herds = n; }
    int horses() const { return m_horses; }
    void setHorses(int n) { m_horses = n; }
    const TreasurePtr& treasure() const { return m_treasure; }
    void setTreasure(TreasurePtr treasure) { m_treasure = std::move(treasure); }

    // The player clan's person who leads, or null when the clan has none of that index.
    Person* leaderPerson() const;

    // --- The way out and home -----------------------------------------------------------------
    virtual void departFromPlayerClan();
    // Makes the mission current and its leader about to run its scene.
    virtual void prepareToRun();
    virtual void missionArrives() {}
    void returnToPlayerClan() override;
    // The food, goods, herds and horses carried go to the player clan.
    void returnLoot();
    // Takes back the escort and mounts that a scene chose.
    void continueAfterInteractive();
    // A script mission of the same leader, escort, mounts (capped anew) and tag for the scene.
    std::shared_ptr<ScriptMission> relatedMissionWithScript(const QString& scene) const;
    // The first other exploring party of the mission's tag in the game's queue; none when none.
    static std::shared_ptr<ExplorationMission> explorationRelatedTo(const Mission& mission);

    // --- What the scenes see ------------------------------------------------------------------
    virtual void setVariables();
    virtual void revealExploration();
    void revealToCenter();

    // --- Travel -------------------------------------------------------------------------------
    virtual QPointF center() const { return QPointF(); }
    int milesFromPlayerClan() const { return milesFromPlayerClan(center()); }
    virtual int milesPerTurn() const;
    virtual int baseDelay() const { return 1; }
    virtual int riversCrossed() const;
    virtual int awayLocation() const { return kMissionLocationAway; }
    virtual bool isExploringAtHome() const { return false; }

    // --- Texts --------------------------------------------------------------------------------
    // "<leader> is <verb>."; "<leader>’s mission is <verb>." when the leader is dead.
    QString explanation() const;
    virtual QString explanationVerb() const { return QString(); }
    // The news scene queued when winter turns the mission back; empty for none.
    virtual QString winterFailure() const { return QString(); }
    QString description() const override;

    int type() const override { return kPlainMission; }

    // --- The record ---------------------------------------------------------------------------
    QStringList int32PropertiesForVersion(qint32 version) const override;
    // The kind code, the properties, then the treasure's record or -1.
    void saveTo(SaveFile& file) const override;
    void initFrom(SaveFile& file) override;
    void loadFrom(SaveFile& file) override { initFrom(file); }

protected:
    // The leader's location, unless the leader is dead or gone (18, 19 or 28).
    void moveLeaderTo(int location) const;
    // The goal's text of the trace form.
    virtual QString goalText() const;
    // Refuses values no mission can hold; `record` names it.
    virtual void checkLoadedRecord(const QString& record) const;

    int m_tag = 0;
    int m_clan = -1;
    int m_goal = 0;
    int m_leader = 0;
    int m_eliteEscort = 0;
    int m_regularEscort = 0;
    int m_mounts = 0;
    int m_exploration = 0;
    int m_outcome = 0;
    int m_food = 0;
    int m_goods = 0;
    int m_herds = 0;
    int m_horses = 0;
    TreasurePtr m_treasure;
};

// A mission to another clan.
class ClanMission : public Mission {
public:
    using Mission::Mission;
    void departFromPlayerClan() override;
    void setVariables() override;
    void revealExploration() override;
    // The target clan's centre; a clan below 1 fails "ClanMission clan invalid %d".
    QPointF center() const override;
    int baseDelay() const override;
    QString description() const override;
    QStringList int32PropertiesForVersion(qint32 version) const override;

protected:
    // The target clan; asserts the index.
    Clan& targetClan() const;
    void checkLoadedRecord(const QString& record) const override;
};

// An emissary.
class DiplomaticMission : public ClanMission {
public:
    using ClanMission::ClanMission;
    // initWithClan:leader:elite:regular:mounts: resolving a feud when the player clan has one
    // with the clan, else giving gifts.
    DiplomaticMission(const Clan& clan, int leader, int elite, int regular, int mounts);
    void departFromPlayerClan() override;
    void missionArrives() override;
    void returnToPlayerClan() override;
    void setVariables() override;
    QString explanationVerb() const override;
    QString winterFailure() const override { return QStringLiteral("news_EmissaryInWinter"); }
    int type() const override { return type_DiplomaticMission; }
};

// A caravan.
class TradeMission : public ClanMission {
    VH_PROPERTIES(TradeMission)
public:
    using ClanMission::ClanMission;
    // 1 to 3.
    int caravanSize() const { return m_caravanSize; }
    void setCaravanSize(int size) { m_caravanSize = size; }
    // The load cap of a good (the goal bit that sells it) for a caravan size.
    static int loadCap(int sellGoal, int caravanSize);

    void departFromPlayerClan() override;
    void returnToPlayerClan() override;
    void setVariables() override;
    QString explanationVerb() const override;
    QString winterFailure() const override { return QStringLiteral("news_CaravanInWinter"); }
    int type() const override { return type_TradeMission; }
    QStringList int32PropertiesForVersion(qint32 version) const override;

protected:
    QString goalText() const override;
    void checkLoadedRecord(const QString& record) const override;

private:
    // Fills the loads from the goal bits, each capped by size and by what the clan has.
    void fillLoads();

    int m_caravanSize = 1;
};

// A mission that runs a named scene when it returns.
class ScriptMission : public Mission {
    VH_PROPERTIES(ScriptMission)
public:
    using Mission::Mission;
    QString scriptName() const { return m_scriptName; }
    void setScriptName(const QString& name) { m_scriptName = name; }

    void setVariables() override;
    void revealExploration() override {}
    // The player clan's centre.
    QPointF center() const override;
    QString description() const override;
    int type() const override { return type_ScriptMission; }
    QStringList stringProperties() const override { return {QStringLiteral("scriptName")}; }

private:
    QString m_scriptName;
};

// A foray to a point of the map.
class ExplorationMission : public ScriptMission {
    VH_PROPERTIES(ExplorationMission)
public:
    using ScriptMission::ScriptMission;
    int x() const { return m_x; }
    void setX(int x) { m_x = x; }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }

    // The clan at the target point, -1 for none.
    int clan() const override;
    void departFromPlayerClan() override;
    void setVariables() override;
    void revealExploration() override;
    QPointF center() const override { return QPointF(m_x, m_y); }
    int milesPerTurn() const override;
    int baseDelay() const override;
    int awayLocation() const override;
    bool isExploringAtHome() const override;
    QString explanationVerb() const override;
    // What a party looking for horses is doing, by the chapter's rules (1 this chapter, 2 the later one).
    static QString horseSearchVerb(int chapterCode);
    QString winterFailure() const override { return QStringLiteral("news_ForayInWinter"); }
    QString description() const override;
    int type() const override { return type_ExplorationMission; }
    QStringList int32PropertiesForVersion(qint32 version) const override;

private:
    // The zone at the target point; null for none.
    class MapZone* targetZone() const;

    int m_x = 0;
    int m_y = 0;
    int m_value = 0;
};

// A story party: it returns home as soon as its scene is about to run.
class StoryMission : public ScriptMission {
public:
    using ScriptMission::ScriptMission;
    void prepareToRun() override;
    int riversCrossed() const override { return 0; }
    int type() const override { return type_StoryMission; }
};
