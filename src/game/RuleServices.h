// What the rules of concerns, treasures and their pools, year names, skill tests, clan religion
// and council advice ask of the running game, its chapter, its script variables and the player
// clan. Each service has a neutral answer here (no game: time 0, no variables, no people, no
// treasures); the game installs its own answers when it starts, and tests install fakes.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class Combat;
class Person;
class Treasure;
class TreasureTable;
using TreasurePtr = std::shared_ptr<Treasure>;

class RuleServices {
public:
    virtual ~RuleServices() = default;

    // The installed services, or the neutral ones.
    static RuleServices& current();
    // Replaces the installed services; nullptr goes back to the neutral ones.
    static void install(std::unique_ptr<RuleServices> services);

    // --- The game -------------------------------------------------------------------------
    // The game time (turns since the start) and the current year.
    virtual int time() const { return 0; }
    virtual int year() const { return 0; }
    virtual QString seasonName() const { return QString(); }
    // The scene has been played in this game.
    virtual bool sceneUsed(const QString& scene) const { return false; }
    // The tag text of a scene of the catalogue; null when it has none.
    virtual QString tagsForScene(const QString& scene) const { return QString(); }
    // Game text with its markup expanded.
    virtual QString replacePlaceholdersIn(const QString& text) const { return text; }
    // Queues a script (delay in turns, clan index or -1, a value for the script).
    virtual void queueScript(const QString& name, int delay, int clan, const QVariant& value) {}
    // The game's table of treasure definitions and its pools; null without a game.
    virtual TreasureTable* treasureTable() const { return nullptr; }
    // The battle being fought; null when none.
    virtual const Combat* currentCombat() const { return nullptr; }
    // The forced result of the tutorial's trainer topic, when the trainer runs.
    virtual std::optional<int> trainerForce() const { return std::nullopt; }
    // Posts the skill-test trace ("∆text").
    virtual void postTestTrace(const QString& text) {}
    // The chapter's garbled remark for an adviser; null for none.
    virtual QString garbledAdviceFor(int which) const { return QString(); }
    virtual QString nameOfDeity(int deity) const { return QString::number(deity); }

    // --- The chapter ----------------------------------------------------------------------
    virtual int firstYear() const { return 0; }
    virtual int seasonYearStyle() const { return 0; }
    virtual int constant(const QString& name) const { return 0; }
    // Keys of treasures that the chapter no longer knows; saved ones are dropped on loading.
    virtual QVariantList treasuresToDrop() const { return {}; }
    // The chapter's people belong to families.
    virtual bool families() const { return false; }

    // --- Script variables ------------------------------------------------------------------
    virtual bool variableExists(const QString& name) const { return false; }
    // A number variable's value with its fraction; 0 when it does not exist.
    virtual double numberVariable(const QString& name) const { return 0; }
    // The same truncated toward zero.
    int integerVariable(const QString& name) const;
    virtual QString stringVariable(const QString& name) const { return QString(); }
    // The index of the person the variable holds; 0 when it holds none.
    virtual int personIndexInVariable(const QString& name) const { return 0; }
    virtual void setVariableToInteger(const QString& name, int value) {}
    virtual void removeVariable(const QString& name) {}
    // The variable takes the player clan's person of that index.
    virtual void setVariableToPlayerPerson(const QString& name, int index) {}
    // The variable takes a copy of another's value.
    virtual void copyVariable(const QString& from, const QString& to) {}

    // --- The player clan -------------------------------------------------------------------
    // The person of that index (1 and up); null when there is none.
    virtual Person* playerClanPerson(int index) const { return nullptr; }
    // The member of a ring seat (1 ... 7); null when the seat is vacant.
    virtual Person* ringMember(int seat) const { return nullptr; }
    // The person index in the chief's seat, 0 when vacant.
    virtual int realChief() const { return 0; }
    // The person index of the clan's king, -1 for none.
    virtual int king() const { return -1; }
    virtual bool isRoyal() const { return false; }
    // The clan's treasures followed by its quasi-treasures.
    virtual QList<TreasurePtr> combinedTreasures() const { return {}; }
    virtual bool hasTreasure(int key) const { return false; }
    virtual void loseTreasure(const TreasurePtr& treasure) {}
    virtual int levelOfConcern(int concernID) const { return 0; }
    virtual bool blessingActive(const QString& blessing) const { return false; }
};

// Installs services for a scope (tests) and puts the neutral ones back at its end.
class ScopedRuleServices {
public:
    explicit ScopedRuleServices(std::unique_ptr<RuleServices> services);
    ~ScopedRuleServices();
    ScopedRuleServices(const ScopedRuleServices&) = delete;
    ScopedRuleServices& operator=(const ScopedRuleServices&) = delete;
};
