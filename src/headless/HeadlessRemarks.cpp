// Composing every screen's council remarks for a reading of which rows a game reaches.
#include "headless/HeadlessRemarks.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"

void ComposeEveryScreensRemarks(Game& game)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    if (game.season() == kSacredTime) {
        us->determineAdviceForScreen(screen_SacredTime, 0);
        return;
    }
    for (const int screen : {screen_Clan, screen_Relations, screen_War, screen_Fortify, screen_Wealth, screen_Venture, screen_Emissary,
                             screen_Ritual, screen_CattleRaid, screen_HonorRaid, screen_Raid, screen_Warriors, screen_Caravan})
        us->determineAdviceForScreen(screen, 0);
    for (auto it = game.allDeities().cbegin(); it != game.allDeities().cend(); ++it) {
        if (!game.validDeity(it.key()) || !us->deityKnown(it.key())) continue;
        for (const int screen : {screen_Magic, screen_Sacrifice, screen_Temple}) us->determineAdviceForScreen(screen, it.key());
    }
    // The Spirit dialog speaks of the spirit it was opened for.
    const QString opened = game.currentSpirit();
    for (const QString& spirit : us->spiritsKnown()) {
        game.setCurrentSpirit(spirit);
        us->determineAdviceForScreen(screen_Spirit, 0);
    }
    game.setCurrentSpirit(opened);
}
