// What clan relations and lands, missions and federations ask of the running game, its chapter
// and the player clan's own rules: the calendar, the script variables, running and queueing
// scripts, the chapter's tables and hooks, and the player clan's food, treasures, complaints,
// concerns and ventures. Each service has a neutral answer here (no game: time 0, no variables,
// nothing runs). Unless something else is installed, the services answer from the running game
// and its player clan (AffairsServices.cpp). Tests install fakes.
#pragma once

#include "script/OSLValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Chapter;
class Clan;
class QueueMission;
class SceneQueue;
class Treasure;
class TradeMission;
using TreasurePtr = std::shared_ptr<Treasure>;

class AffairsServices {
public:
    virtual ~AffairsServices() = default;

    // The installed services, or the neutral ones.
    static AffairsServices& current();
    // Replaces the installed services; nullptr goes back to the neutral ones.
    static void install(std::unique_ptr<AffairsServices> services);

    // --- The game -------------------------------------------------------------------------
    // Turns since the start; the season of the year (1 ... 5, 6 Sacred Time).
    virtual int time() const { return 0; }
    virtual int season() const { return 1; }
    // The chapter's rules: 1 this chapter, 2 the later one.
    virtual int chapterCode() const { return 1; }
    bool isMorvain() const { return chapterCode() == 2; }
    // The running chapter's definition; null without a game.
    virtual const Chapter* chapter() const { return nullptr; }
    // The game's scene queue; null without a game.
    virtual SceneQueue* sceneQueue() const { return nullptr; }
    // The mission whose scene runs or is about to (the game keeps it with its record); without
    // a game, one slot for the whole program.
    virtual std::shared_ptr<QueueMission> currentMission() const;
    virtual void setCurrentMission(std::shared_ptr<QueueMission> mission);
    // The chapter's fortification works ("fort", "cost", "value" ...) and blessing names in the
    // chapter's order; empty without a chapter.
    virtual QVariantList fortData() const;
    virtual QStringList allBlessingNames() const;

    // --- Script variables ------------------------------------------------------------------
    // A copy of the variable's value, zero when it does not exist.
    virtual OSLValue variable(const QString& name) const { return OSLValue(); }
    virtual void setVariable(const QString& name, const OSLValue& value) {}
    virtual void removeVariable(const QString& name) {}
    // Shorthands over the two above.
    int integerVariable(const QString& name) const { return variable(name).integerValue(); }
    bool booleanVariable(const QString& name) const { return variable(name).booleanValue(); }
    void setIntegerVariable(const QString& name, int value) { setVariable(name, OSLValue::valueWithInteger(value)); }
    // A clan value of the clan (zero for null).
    void setClanVariable(const QString& name, const Clan* clan);
    // The clan the variable holds, null when it holds none.
    Clan* clanVariable(const QString& name) const;
    // Game text with its markup expanded.
    virtual QString replacePlaceholdersIn(const QString& text) const { return text; }

    // --- Scripts ---------------------------------------------------------------------------
    virtual bool scriptExists(const QString& name) const { return false; }
    // Runs the script at once, synchronously.
    virtual void runScript(const QString& name) {}

    // --- Achievements ------------------------------------------------------------------------
    virtual void reportChapterAchievement(const QString& name, int percent) {}
    // The explored share of the map, after a party revealed more of it.
    virtual void updateExploredAchievement() {}

    // --- Hooks of the chapter's game class --------------------------------------------------
    // A clan had a visit of a caravan (-6) or an emissary (-5); the chapter reacts.
    virtual void visit(Clan& clan, int why) {}
    // The text of a successful caravan's results.
    virtual QString resultsFromCaravan(TradeMission& mission) const
    {
        return QStringLiteral("subclass should override");
    }
    // The chapter's count of cultures visited in that way (-5 emissaries).
    virtual int culturesVisitedBy(int why) const { return 0; }
    // A new treasure of that key from the game's table (its count the uses, or 1).
    virtual TreasurePtr treasureForKey(int key) const { return nullptr; }

    // --- The player clan's own rules --------------------------------------------------------
    virtual int food() const { return 0; }
    virtual void setFood(int food) {}
    // The food the clan can spare: the limit of a caravan's food load.
    virtual int foodStockpile() const { return 0; }
    virtual void gainTreasure(const TreasurePtr& treasure) {}
    virtual void loseTreasure(const TreasurePtr& treasure) {}
    virtual bool hasTreasure(int key) const { return false; }
    // The player clan's blessing of that name is active.
    virtual bool blessingActive(const QString& blessing) const { return false; }
    // The sum of the zone bonuses of the clan's treasures and quasi-treasures for the area.
    virtual int treasureBonusInZone(const QString& area) const { return 0; }
    // Complaints and timings that departing missions set to the game time.
    virtual void setEmissaryComplaint(int time) {}
    virtual void setLastEmissary(int time) {}
    virtual void setTradeComplaint(int time) {}
    virtual void setLastCaravan(int time) {}
    virtual void setExploringComplaint(int time) {}
    virtual void setLastDistantExploration(int time) {}
    virtual void setLastExploring(int time) {}
    virtual void stopComplainingAboutFood() {}
    virtual int spiritUseComplaint() const { return 0; }
    virtual void setSpiritUseComplaint(int n) {}
    // Clears the first held concern of that id whose reason contains the text; false when none.
    virtual bool clearConcernWithReasonContaining(int concernID, const QString& text) { return false; }
    virtual bool haveConcern(int concernID) const { return false; }
    virtual bool omenIsOfConcern(int omen) const { return false; }
    virtual void enableVentureWithID(const QString& venture) {}
    // Trace lines of the clan's herds and horses.
    virtual void debugHerds(const QString& label) {}
    virtual void debugHorses(const QString& label) {}
    // The clan's magic for exploring.
    virtual int exploringMagic() const { return 0; }
    // The count of the clans feuding with the player clan.
    virtual int feudCount() const;

};

// The services over the running game and its player clan (installed by default): every answer
// is the neutral one while no game runs. Tests derive from it to stand in for those.
class GameAffairs : public AffairsServices {
public:
    int time() const override;
    int season() const override;
    int chapterCode() const override;
    const Chapter* chapter() const override;
    SceneQueue* sceneQueue() const override;
    std::shared_ptr<QueueMission> currentMission() const override;
    void setCurrentMission(std::shared_ptr<QueueMission> mission) override;
    OSLValue variable(const QString& name) const override;
    void setVariable(const QString& name, const OSLValue& value) override;
    void removeVariable(const QString& name) override;
    QString replacePlaceholdersIn(const QString& text) const override;
    bool scriptExists(const QString& name) const override;
    void runScript(const QString& name) override;
    void reportChapterAchievement(const QString& name, int percent) override;
    void updateExploredAchievement() override;
    void visit(Clan& clan, int why) override;
    QString resultsFromCaravan(TradeMission& mission) const override;
    int culturesVisitedBy(int why) const override;
    TreasurePtr treasureForKey(int key) const override;
    int treasureBonusInZone(const QString& area) const override;
    bool hasTreasure(int key) const override;
    bool blessingActive(const QString& blessing) const override;
    void gainTreasure(const TreasurePtr& treasure) override;
    void loseTreasure(const TreasurePtr& treasure) override;
    bool haveConcern(int concernID) const override;
    bool omenIsOfConcern(int omen) const override;
    int food() const override;
    void setFood(int food) override;
    int foodStockpile() const override;
    void setEmissaryComplaint(int time) override;
    void setLastEmissary(int time) override;
    void setTradeComplaint(int time) override;
    void setLastCaravan(int time) override;
    void setExploringComplaint(int time) override;
    void setLastDistantExploration(int time) override;
    void setLastExploring(int time) override;
    void stopComplainingAboutFood() override;
    int spiritUseComplaint() const override;
    void setSpiritUseComplaint(int n) override;
    bool clearConcernWithReasonContaining(int concernID, const QString& text) override;
    void enableVentureWithID(const QString& venture) override;
    void debugHerds(const QString& label) override;
    void debugHorses(const QString& label) override;
    int feudCount() const override;
    int exploringMagic() const override;
};

// Installs services for a scope (tests) and puts the neutral ones back at its end.
class ScopedAffairsServices {
public:
    explicit ScopedAffairsServices(std::unique_ptr<AffairsServices> services);
    ~ScopedAffairsServices();
    ScopedAffairsServices(const ScopedAffairsServices&) = delete;
    ScopedAffairsServices& operator=(const ScopedAffairsServices&) = delete;
};
