// A saved game in a slot: the whole load, record by record, and when the load accepts the file,
// two turns of play and a save of the loaded game, as a player would go on from it.
#include "FuzzSupport.h"

#include "game/Game.h"
#include "headless/HeadlessSession.h"

VARNHOL_FUZZ_TARGET
{
    const QString name = QStringLiteral("Snapshot.vh");
    fuzz::WriteInput(name, fuzz::Bytes(data, size));
    GameLoadError error;
    if (Game* game = Game::loadFromSlot(fuzz::ScratchFolder(), name, &error, false)) {
        HeadlessSession session(*game, 7, nullptr);
        session.playTurns(2);
        game->saveStreamBytes();
    }
    Game::reset();
    return 0;
}
