// The running game's answers to what concerns, treasures, skill tests, year names and council
// advice ask: its calendar, chapter, script variables and scene catalogue, and the player
// clan. Each new game installs one for as long as it lives.
#pragma once

#include "game/RuleServices.h"

class Clan;
class Game;

// Adapts the running game to the RuleServices interface, so that rule code can ask its questions
// without including Game. Most answers are forwarded to m_game or the player clan; several
// variable calls go through Game's static facade and so reach the shared game instead. The two are
// expected to be the same game.
class GameRuleServices : public RuleServices {
public:
    // Keeps a reference only, so the game must outlive this object.
    explicit GameRuleServices(Game& game) : m_game(game) {}

    int time() const override;
    int year() const override;
    QString seasonName() const override;
    bool sceneUsed(const QString& scene) const override;
    QString tagsForScene(const QString& scene) const override;
    QString replacePlaceholdersIn(const QString& text) const override;
    void queueScript(const QString& name, int delay, int clan, const QVariant& value) override;
    // Points at the game's own table: the caller must not delete it, and it lasts no longer than
    // the game.
    TreasureTable* treasureTable() const override;
    const Combat* currentCombat() const override;
    std::optional<int> trainerForce() const override;
    void postTestTrace(const QString& text) override;
    QString garbledAdviceFor(int which) const override;
    QString nameOfDeity(int deity) const override;

    int firstYear() const override;
    int seasonYearStyle() const override;
    int constant(const QString& name) const override;
    QVariantList treasuresToDrop() const override;
    bool families() const override;

    bool variableExists(const QString& name) const override;
    double numberVariable(const QString& name) const override;
    QString stringVariable(const QString& name) const override;
    // Gives 0 for an unset variable, a value of another kind or a list.
    int personIndexInVariable(const QString& name) const override;
    void setVariableToInteger(const QString& name, int value) override;
    void removeVariable(const QString& name) override;
    void setVariableToPlayerPerson(const QString& name, int index) override;
    void copyVariable(const QString& from, const QString& to) override;

    Person* playerClanPerson(int index) const override;
    Person* ringMember(int seat) const override;
    int realChief() const override;
    // Gives -1 when there is no player clan.
    int king() const override;
    bool isRoyal() const override;
    QList<TreasurePtr> combinedTreasures() const override;
    bool hasTreasure(int key) const override;
    void loseTreasure(const TreasurePtr& treasure) override;
    int levelOfConcern(int concernID) const override;
    bool blessingActive(const QString& blessing) const override;

private:
    // May be null, so test it before use.
    static Clan* playerClan();

    Game& m_game;
};
