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
    // The neighbours' raids: none yet.
    void checkForRaids() override {}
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
};
