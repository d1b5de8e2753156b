// The helpers every built-in shares: the world it works on, its arguments and its answers.
#include "builtins/OSLFunctions.h"

#include "game/Game.h"
#include "game/TreasureTable.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "utilities/Dice.h"

namespace OSLFunctions {

// Gives the built-ins their access to the game, turns script values into model objects and builds
// treasure answers. The lookups ending in Of mostly give null for a value that does not fit, while
// playerClan and treasureValueOf assert instead. Treasures are looked up by key in the game's
// treasure table, and persons in the player clan.
Game& game() { return Game::sharedGame(); }

PlayerClan& playerClan()
{
    PlayerClan* player = PlayerClan::playerClan();
    VH_ASSERT(player != nullptr, QStringLiteral("the game has no player clan"));
    return *player;
}

Script* scene(OSL& osl) { return dynamic_cast<Script*>(osl.script()); }

Clan* clanOf(const OSLValue& value)
{
    if (value.type() != OSLValue::kClan) return nullptr;
    return Clan::clanWithIndexIfAny(value.integer());
}

TreasurePtr treasureOf(const OSLValue& value)
{
    if (value.isList() || !(value.isNumber() || value.type() == OSLValue::kTreasure)) return nullptr;
    return game().treasureTable().treasureForKey(value.integerValue());
}

TreasurePtr treasureValueOf(const OSLValue& value, const QString& function)
{
    VH_ASSERT(value.type() == OSLValue::kTreasure,
              QStringLiteral("%1 of a value that is not a treasure: %2").arg(function, value.description()));
    TreasurePtr treasure = game().treasureTable().treasureForKey(value.integer());
    VH_ASSERT(treasure != nullptr, QStringLiteral("%1: treasure %2 is valid").arg(function).arg(value.integer()));
    return treasure;
}

Person* personOf(const OSLValue& value)
{
    if (value.type() != OSLValue::kPerson) return nullptr;
    // Asks PlayerClan directly instead of through playerClan(), so a game without a player clan
    // gives null here and not an assertion.
    PlayerClan* player = PlayerClan::playerClan();
    return player ? player->findPerson(value.integer()) : nullptr;
}

OSLValue treasureValue(const Treasure& treasure) { return OSLValue::valueWithTreasure(&treasure); }

QStringList namesOf(const OSLValue& value)
{
    const QString text = value.stringValue();
    // Qt splits an empty string into one empty name, so this return is what makes empty text mean
    // no names. Empty parts inside a text stay: "a,,b" gives three names.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(','));
}

void returnTreasures(OSL& osl, const QList<TreasurePtr>& treasures)
{
    osl.value().erase();
    for (const TreasurePtr& treasure : treasures) osl.value().addValue(treasureValue(*treasure));
}

QList<TreasurePtr> drawDistinct(QList<TreasurePtr> candidates, int count)
{
    QList<TreasurePtr> drawn;
    while (!candidates.isEmpty() && drawn.size() < count) {
        // The roll counts from 1 and the list from 0: with 5 candidates, a roll of 5 takes index
        // 4. takeAt shrinks the by-value copy, so no entry is drawn twice and the caller's list
        // stays whole.
        const int pick = Dice::rollSides(int(candidates.size())) - 1;
        drawn.append(candidates.takeAt(pick));
    }
    return drawn;
}

}  // namespace OSLFunctions
