// The chapter's game class (chapter code 1). For now it supplies what a game of the sample
// chapter needs to start and play turn by turn: its two cultures' nurseries and the hooks that
// choose them, and the placement of its clans (GaldricClans.cpp). The chapter's own rules
// (raids, missions, warnings, end texts) come with the chapter's rules.
#pragma once

#include "game/Game.h"

#include <memory>

class Nursery;

class GaldricGame : public Game {
public:
    GaldricGame();
    ~GaldricGame() override;

    // Game's set-up, then the nurseries of the two cultures.
    void initWithChapter(std::shared_ptr<Chapter> chapter) override;
    int chapterCode() const override { return 1; }
    // The game's record, then the nurseries: the second culture's first.
    void saveTo(SaveFile& file) const override;
    void loadFrom(SaveFile& file) override;
    // Places the clans on the map from their templates' "startingZones" (and "zoneCount",
    // default 2): the player clan first, then every other active clan, again until the player
    // clan has two neighbours; then the neighbours and what the clan knows of them.
    void initializeClans() override;
    void initializePeople() override {}
    // The questionnaire's end: the clan's people, then one turn.
    void questionnaireCompleted() override;
    // The second culture's nursery for a clan of the Golden City, else the first culture's.
    Nursery* nurseryForClan(const Clan& clan) override;
    Nursery* nurseryForOutsider() override;
    Nursery* saskaronNursery() const { return m_saskaronNursery.get(); }
    Nursery* melkarinorNursery() const { return m_melkarinorNursery.get(); }

private:
    std::unique_ptr<Nursery> m_saskaronNursery;
    std::unique_ptr<Nursery> m_melkarinorNursery;

    // === Neighbours' raids (GaldricRaids.cpp) and turn hooks (GaldricTurnHooks.cpp) ===========
public:
    // Neighbours' raids queued since the season's first turn and in this turn; not saved.
    int raidsThisSeason() const { return m_raidsThisSeason; }
    void setRaidsThisSeason(int count) { m_raidsThisSeason = count; }
    int raidsThisTurn() const { return m_raidsThisTurn; }
    void setRaidsThisTurn(int count) { m_raidsThisTurn = count; }
    // Once a turn before it advances: which clans and groups raid the player clan now.
    void checkForRaids() override;
    // Whether the clan raids the player clan in that season: the kind queued (-4 or -9), or -1.
    int checkClan(Clan& clan, int season);
    // How strongly the clan is bound to the player clan by the year's heresy pact; 0 for none.
    int strengthOfPactWithClan(const Clan& clan) const;

    // Game's turn, then the glacier's drift at the start of the Dark season.
    void advanceTurn() override;
    // A feud out of slights; help or a bad-luck scene for a struggling clan.
    void checkForWhenTriggers() override;
    // Game's warnings, then horses, bandits, chaos and the economy.
    void generateWarnings() override;
    // Game's food warnings, then the year's expected food.
    void generateFoodWarnings() override;
    // True (and the end scene queued, once) while the clan is below what it needs to go on.
    bool checkForUntenableGame() override;
    // The Sacred Time rumour: the goal hint early on, else a rumour of the years' tag.
    QString randomRumor() override;
    // The year's omen in the saga: the first year's own text and one special omen.
    void outputOmenToSaga() override;
    QString scriptFor(int purpose) override;
    // A scene about the clan's wise man is dropped once he is dead.
    bool scriptIsStillValid(const QueueItem& item) override;
    // Horses no more than warriors and that muster: not every fighter can ride.
    bool horsesAreNotEnoughFor(int purpose) override;

private:
    int m_raidsThisSeason = 0;
    int m_raidsThisTurn = 0;
};
