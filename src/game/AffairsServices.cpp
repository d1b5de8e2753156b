// The installed affairs services, and the answers they give by default: those of the running
// game (its calendar, variables, scripts, queue, chapter and hooks) and of its player clan,
// neutral ones without a game.
#include "game/AffairsServices.h"

#include "game/Concern.h"
#include "playerclan/PlayerClan.h"

#include "utilities/AchievementsVh.h"
#include "script/Chapter.h"
#include "model/Clan.h"
#include "game/Game.h"
#include "game/Mission.h"
#include "script/OSL.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"

namespace {

// Holds the services that the rest of the program reaches through AffairsServices::current().
// While the slot here is empty, a GameAffairs answers; it looks up the running game or the player
// clan on each call and falls back to a neutral value, or does nothing, when the one it needs is
// absent. The base class builds its shared answers on its own virtual methods, so an installed
// subclass changes them by overriding only those. Installing replaces the whole set at once and
// destroys the previous one.
std::unique_ptr<AffairsServices>& installedAffairs()
{
    static std::unique_ptr<AffairsServices> services;
    return services;
}

// A single slot outside any services object, so a mission kept here survives a change of the
// installed services.
std::shared_ptr<QueueMission>& missionSlot()
{
    static std::shared_ptr<QueueMission> mission;
    return mission;
}

}  // namespace

// The fallback is built on the first call and is never replaced. A reference to installed services
// ends with the next install, so callers should ask again rather than keep it.
AffairsServices& AffairsServices::current()
{
    static GameAffairs fromGame;
    return installedAffairs() ? *installedAffairs() : fromGame;
}

// Takes ownership and destroys what was installed before. Null empties the slot, after which
// current() returns the GameAffairs fallback.
void AffairsServices::install(std::unique_ptr<AffairsServices> services) { installedAffairs() = std::move(services); }

std::shared_ptr<QueueMission> AffairsServices::currentMission() const { return missionSlot(); }
void AffairsServices::setCurrentMission(std::shared_ptr<QueueMission> mission) { missionSlot() = std::move(mission); }

QVariantList AffairsServices::fortData() const
{
    // chapter() is virtual, so a subclass that supplies only a chapter gets its fort data and
    // blessing names as well.
    const Chapter* source = chapter();
    return source ? source->fortData() : QVariantList();
}

QStringList AffairsServices::allBlessingNames() const
{
    const Chapter* source = chapter();
    return source ? source->allBlessingNames() : QStringList();
}

void AffairsServices::setClanVariable(const QString& name, const Clan* clan)
{
    // A null clan overwrites the variable with an empty value, so a clan stored earlier does not
    // linger.
    setVariable(name, clan ? OSLValue::valueWithClan(clan) : OSLValue());
}

Clan* AffairsServices::clanVariable(const QString& name) const
{
    const OSLValue value = variable(name);
    // A list of clans is not taken for a single clan; it gives null, as does a value of another
    // kind.
    if (!value.isClan() || value.isList()) return nullptr;
    return Clan::clanWithIndexIfAny(value.clanIndex());
}

// Counts by asking every other clan whether it has a feud. GameAffairs falls back on this when
// there is no player clan to ask.
int AffairsServices::feudCount() const
{
    int count = 0;
    for (const Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && clan->haveFeud()) ++count;
    return count;
}

ScopedAffairsServices::ScopedAffairsServices(std::unique_ptr<AffairsServices> services)
{
    AffairsServices::install(std::move(services));
}

// Empties the slot rather than putting back what was installed before, so scopes are not to be
// nested: the end of an inner one also ends the outer one's services.
ScopedAffairsServices::~ScopedAffairsServices() { AffairsServices::install(nullptr); }

// --- The services over the running game ---------------------------------------------------------

namespace {
// Looked up on each use and not stored, so the answers follow a game that starts or ends while the
// services stay in place.
Game* game() { return Game::sharedGamePointer(); }
}  // namespace

int GameAffairs::time() const { return game() ? game()->time() : 0; }
// The neutral season is 1, not 0, because seasons count from 1.
int GameAffairs::season() const { return game() ? game()->season() : 1; }
// Without a game the code is 1, which makes isMorvain() false.
int GameAffairs::chapterCode() const { return game() ? game()->chapterCode() : 1; }
// Points into the running game, so the pointer is good only as long as that game is.
const Chapter* GameAffairs::chapter() const { return game() ? &game()->chapter() : nullptr; }
SceneQueue* GameAffairs::sceneQueue() const { return game() ? &game()->queue() : nullptr; }

std::shared_ptr<QueueMission> GameAffairs::currentMission() const
{
    // Reading and setting choose the store by the same test. A mission set before a game runs
    // stays in the program-wide slot and is not seen while the game is running.
    return game() ? game()->currentMission() : AffairsServices::currentMission();
}

void GameAffairs::setCurrentMission(std::shared_ptr<QueueMission> mission)
{
    if (game())
        game()->setCurrentMission(std::move(mission));
    else
        AffairsServices::setCurrentMission(std::move(mission));
}

OSLValue GameAffairs::variable(const QString& name) const
{
    // The game is tested first because the pointer from Game::variable is dereferenced.
    return game() ? OSLValue::valueWithValue(*Game::variable(name)) : OSLValue();
}

void GameAffairs::setVariable(const QString& name, const OSLValue& value) { Game::setVariableToValue(name, value); }

void GameAffairs::removeVariable(const QString& name)
{
    if (game()) game()->osl().removeVariable(name);
}

QString GameAffairs::replacePlaceholdersIn(const QString& text) const { return Game::replacePlaceholdersIn(text); }
bool GameAffairs::scriptExists(const QString& name) const { return game() && game()->scriptExists(name); }

void GameAffairs::runScript(const QString& name)
{
    if (game()) game()->runScript(name);
}

void GameAffairs::reportChapterAchievement(const QString& name, int percent)
{
    AchievementsVh::sharedManager().reportChapterAchievement(name, percent);
}

void GameAffairs::updateExploredAchievement() { AchievementsVh::sharedManager().updateExploredForChapter(); }

void GameAffairs::visit(Clan& clan, int why)
{
    if (game()) game()->visit(&clan, why);
}

QString GameAffairs::resultsFromCaravan(TradeMission& mission) const
{
    // Without a game the base class's placeholder text comes back, not an empty string.
    return game() ? game()->resultsFromCaravan(mission) : AffairsServices::resultsFromCaravan(mission);
}

int GameAffairs::culturesVisitedBy(int why) const { return game() ? game()->culturesVisitedBy(why) : 0; }

TreasurePtr GameAffairs::treasureForKey(int key) const
{
    return game() ? game()->treasureTable().treasureForKey(key) : nullptr;
}

int GameAffairs::treasureBonusInZone(const QString& area) const
{
    int bonus = 0;
    const Clan* us = Clan::playerClanIfAny();
    // Without a player clan the loop runs over an empty list and the sum stays 0. Null entries are
    // skipped, so bonuses of 2 and 3 with a null between them give 5.
    for (const TreasurePtr& treasure : us ? us->combinedTreasures() : QList<TreasurePtr>())
        if (treasure) bonus += treasure->bonusInZone(area);
    return bonus;
}

bool GameAffairs::hasTreasure(int key) const
{
    const Clan* us = Clan::playerClanIfAny();
    return us && us->hasTreasure(key);
}

bool GameAffairs::blessingActive(const QString& blessing) const
{
    const Clan* player = Clan::playerClanIfAny();
    return player && player->blessingActive(blessing);
}

void GameAffairs::gainTreasure(const TreasurePtr& treasure)
{
    // Without a player clan the treasure is dropped silently; the caller gets no sign that nothing
    // was gained.
    if (PlayerClan* player = PlayerClan::playerClan()) player->gainTreasure(treasure);
}

void GameAffairs::loseTreasure(const TreasurePtr& treasure)
{
    if (PlayerClan* player = PlayerClan::playerClan()) player->loseTreasure(treasure);
}

bool GameAffairs::haveConcern(int concernID) const
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player && player->haveConcern(concernID);
}

int GameAffairs::food() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->food() : 0;
}

void GameAffairs::setFood(int food)
{
    // Does nothing without a player clan, so a value set then is not kept and food() still answers
    // 0.
    if (PlayerClan* player = PlayerClan::playerClan()) player->setFood(food);
}

int GameAffairs::foodStockpile() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->foodStockpile() : 0;
}

// The stamps and timings a departing mission sets on the player clan.
#define VH_PLAYER_CLAN_STAMP(Setter)                                                    \
    void GameAffairs::Setter(int time)                                                 \
    {                                                                                  \
        if (PlayerClan* player = PlayerClan::playerClan()) player->Setter(time);      \
    }
// Each use defines a whole method that passes its argument to the PlayerClan setter of the same
// name, or does nothing without a player clan. A new line here therefore needs that name declared
// in both classes.
VH_PLAYER_CLAN_STAMP(setEmissaryComplaint)
VH_PLAYER_CLAN_STAMP(setLastEmissary)
VH_PLAYER_CLAN_STAMP(setTradeComplaint)
VH_PLAYER_CLAN_STAMP(setLastCaravan)
VH_PLAYER_CLAN_STAMP(setExploringComplaint)
VH_PLAYER_CLAN_STAMP(setLastDistantExploration)
VH_PLAYER_CLAN_STAMP(setLastExploring)
VH_PLAYER_CLAN_STAMP(setSpiritUseComplaint)
#undef VH_PLAYER_CLAN_STAMP

void GameAffairs::stopComplainingAboutFood()
{
    if (PlayerClan* player = PlayerClan::playerClan()) player->stopComplainingAboutFood();
}

int GameAffairs::spiritUseComplaint() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->spiritUseComplaint() : 0;
}

bool GameAffairs::clearConcernWithReasonContaining(int concernID, const QString& text)
{
    PlayerClan* player = PlayerClan::playerClan();
    if (!player) return false;
    for (const Concern* concern : player->concernsWithID(concernID)) {
        // Only the text of the concern's last change is searched, so wording from an earlier
        // change does not match.
        if (!concern->lastChangeText().contains(text)) continue;
        player->clearConcern(concern);
        // Returns at once, so the loop does not go on after a clear. One call clears at most one
        // concern; if two match, the second needs another call.
        return true;
    }
    return false;
}

void GameAffairs::enableVentureWithID(const QString& venture)
{
    if (PlayerClan* player = PlayerClan::playerClan()) player->enableVenture(venture);
}

void GameAffairs::debugHerds(const QString& label)
{
    if (const PlayerClan* player = PlayerClan::playerClan()) player->debugHerds(label);
}

void GameAffairs::debugHorses(const QString& label)
{
    if (const PlayerClan* player = PlayerClan::playerClan()) player->debugHorses(label);
}

int GameAffairs::feudCount() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    // The player clan's own count comes first; the walk over all clans serves only when there is
    // none.
    return player ? player->feudCount() : AffairsServices::feudCount();
}

int GameAffairs::exploringMagic() const
{
    const PlayerClan* player = PlayerClan::playerClan();
    return player ? player->exploringMagic() : 0;
}

bool GameAffairs::omenIsOfConcern(int omen) const
{
    const Clan* player = Clan::playerClanIfAny();
    return player && player->omenIsOfConcern(omen);
}
