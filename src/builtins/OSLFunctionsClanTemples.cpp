// Built-ins that ask what a clan holds: temples and their sizes, blessings, myths it can still
// learn, treasures and herds, and whether the split over the new faith can still come or already
// has believers or rejecters facing each other.
#include "builtins/OSLClanLists.h"

#include "game/Game.h"
#include "game/TreasureTable.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// The clan of a clan argument; a value that is not one single clan is an assertion.
Clan& clanArgument(const OSLValue& value, const char* name)
{
    // Hands back a reference, so the handlers below use the clan without a null test. The name
    // goes into the assertion text.
    return oneClan(value, [&] { return QStringLiteral("%1(%2) not clan").arg(QLatin1String(name), value.description()); });
}

void HasTemple(OSL& osl, ScriptCall& call)
{
    Clan& clan = clanArgument(call.argument(0), "HasTemple");
    const int deity = call.integerArgument(1);
    if (!validDeityArgument(osl, deity, "HasTemple")) return;
    // Any size above 0 counts as a temple, and the answer is 1 or 0.
    osl.value() = OSLValue::valueWithInteger(clan.templeSize(deity) > 0 ? 1 : 0);
}

void Temples(OSL& osl, ScriptCall& call)
{
    const OSLValue& value = call.argument(0);
    // Lists are turned away before clanOf is asked, so a list ends in the same log message as a
    // value that is no clan.
    Clan* clan = value.isList() ? nullptr : clanOf(value);
    if (!clan) {
        Log::message(QStringLiteral("Temples with non-clan"));
        return;
    }
    // Erased after the argument has been accepted; a rejected argument leaves the result as it
    // was. A clan without temples therefore gives an erased value with nothing added.
    osl.value().erase();
    // A deity can be listed with size 0, so the size is tested again before the deity is added.
    for (int deity : clan->templeDeities())
        if (clan->templeSizeFor(deity) > 0) osl.value().addValue(OSLValue::valueWithDeity(deity));
}

// Asks about the player clan; the one argument is the deity, not a clan.
void TempleSize(OSL& osl, ScriptCall& call)
{
    const int deity = call.integerArgument(0);
    if (!validDeityArgument(osl, deity, "TempleSize")) return;
    osl.value() = OSLValue::valueWithInteger(playerClan().templeSize(deity));
}

void TempleSizeName(OSL& osl, ScriptCall& call)
{
    const OSLValue& value = call.argument(0);
    // A plain number is accepted as a deity too, and its range is checked afterwards by
    // validDeityArgument.
    if (!(value.type() == OSLValue::kDeity || value.isNumber())) {
        Log::message(QStringLiteral("TempleSizeName with invalid argument"));
        return;
    }
    const int deity = value.integerValue();
    if (!validDeityArgument(osl, deity, "TempleSizeName")) return;
    const int size = playerClan().templeSize(deity);
    QString name;
    // Size 4 shares the answer of size 0, so it must keep its own case: without it the default
    // would call it a great temple, as it does size 3.
    switch (size) {
    case 0: case 4: name = QStringLiteral("NO TEMPLE"); break;
    case 1: name = QStringLiteral("shrine"); break;
    case 2: name = QStringLiteral("temple"); break;
    default: name = QStringLiteral("great temple"); break;
    }
    osl.value() = OSLValue::valueWithString(name);
}

// Asks for a level of at least 100, while KnowsBlessing below is content with 0. A clan at level
// 40 knows the blessing but does not have it, one at 100 does both, and one at a negative level
// neither.
void HasBlessing(OSL& osl, ScriptCall& call)
{
    Clan& clan = clanArgument(call.argument(0), "HasBlessing");
    osl.value() = OSLValue::valueWithInteger(clan.levelOfMagic(call.stringArgument(1)) > 99 ? 1 : 0);
}

void KnowsBlessing(OSL& osl, ScriptCall& call)
{
    Clan& clan = clanArgument(call.argument(0), "KnowsBlessing");
    osl.value() = OSLValue::valueWithInteger(clan.levelOfMagic(call.stringArgument(1)) >= 0 ? 1 : 0);
}

void CanLearnMyth(OSL& osl, ScriptCall& call)
{
    const OSLValue& value = call.argument(0);
    Clan* clan = value.isList() ? nullptr : clanOf(value);
    if (!clan) {
        Log::error(QStringLiteral("not a clan"));
        osl.value() = OSLValue();
        return;
    }
    const OSLValue& myth = call.argument(1);
    // Unlike the clan check above, this one does not end the call: it logs, and the integer value
    // of the argument is used all the same.
    if (!(myth.isMyth() || myth.isNumber())) Log::error(QStringLiteral("not myth or number"));
    osl.value() = OSLValue::valueWithInteger(clan->canLearnMyth(myth.integerValue()) ? 1 : 0);
}

// Answers for one clan, or, when the first argument is zero, whether anyone holds the treasure.
void ClanHasTreasure(OSL& osl, ScriptCall& call)
{
    // Looked up just to assert that the argument names a treasure. The searches below use the
    // integer key.
    const TreasurePtr treasure = treasureOf(call.argument(1));
    VH_ASSERT(treasure != nullptr, QStringLiteral("ClanHasTreasure(%1) invalid").arg(call.argument(1).description()));
    const int key = call.integerArgument(1);
    // Has to come before clanArgument, which would treat zero as a failed assertion. The player
    // clan is asked first, then the active clans until one holds the treasure.
    if (call.argument(0).isZero()) {
        bool held = playerClan().hasTreasure(key);
        for (Clan* clan : Clan::allClans()) {
            if (held) break;
            if (clan->isActive() && clan->hasTreasure(key)) held = true;
        }
        osl.returnInteger(held ? 1 : 0);
        return;
    }
    Clan& clan = clanArgument(call.argument(0), "ClanHasTreasure");
    osl.value() = OSLValue::valueWithInteger(clan.hasTreasure(key) ? 1 : 0);
}

void ClanWithTreasure(OSL& osl, ScriptCall& call)
{
    const int key = call.integerArgument(0);
    // Takes the first holder in the order of allClans(), whether active or not, while the zero
    // case of ClanHasTreasure counts active clans. An empty value means no clan in that list has
    // the key.
    for (Clan* clan : Clan::allClans())
        if (clan->treasures().containsKey(key)) {
            osl.value() = OSLValue::valueWithClan(clan);
            return;
        }
    osl.value() = OSLValue();
}

void HasFewHerds(OSL& osl, ScriptCall& call)
{
    osl.returnBoolean(clanArgument(call.argument(0), "HasFewHerds").herdsAreScant());
}

void HasManyHerds(OSL& osl, ScriptCall& call)
{
    osl.returnBoolean(clanArgument(call.argument(0), "HasManyHerds").herdsAreSurplus());
}

// The number of clans a schism variable holds: 0 for zero, a number, a string or no variable.
int sizeOf(const char* name)
{
    // Both schism built-ins read their clan variables through here, so an unset variable compares
    // like an empty list and needs no test in the callers.
    const OSLValuePtr value = Game::variable(QLatin1String(name));
    if (!value || !value->isObjectOrList()) return 0;
    return value->count();
}

void SchismIsStillPossible(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // Clans that already reject settle the question: one of them in either variable is enough for
    // true, and the believers are not counted.
    if (sizeOf("quelmirRejecterClans") > 0 || sizeOf("rejecterUnion") > 0) {
        osl.returnBoolean(true);
        return;
    }
    const QList<Clan*> known = saskaronClans();
    returnClans(osl, known);
    const int h = int(known.size());
    // Both believer counts must be below the number of known clans. With 8 known, 7 believers and
    // a union of 3 give true, and 8 believers give false. With no known clans h is 0 and the
    // answer is false.
    osl.returnBoolean(sizeOf("quelmirBelieverClans") < h && sizeOf("believerUnion") < h);
}

// The quelmir state decides which side is counted as the opposition: believers in state 3,
// rejecters in states 2 and 6. State 2 with one rejecter clan gives true.
void SchismOpposition(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    // Doubles as the negative answer: other states, or an opposing side with no clans, write
    // nothing further, so the result is an erased value and not an explicit false.
    osl.value().erase();
    const int state = Game::integerVariable(QStringLiteral("quelmir"));
    if (state == 3 && sizeOf("quelmirBelieverClans") > 0)
        osl.returnBoolean(true);
    else if ((state == 2 || state == 6) && sizeOf("quelmirRejecterClans") > 0)
        osl.returnBoolean(true);
}

}  // namespace

// Handlers that read argument 1 are registered with arg2:, and the two schism built-ins, which
// work from game variables, take no argument and so have no colon.
void registerClanTemples(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_HasTemple:arg2:"), &HasTemple);
    registry.add(QStringLiteral("function_Temples:"), &Temples);
    registry.add(QStringLiteral("function_TempleSize:"), &TempleSize);
    registry.add(QStringLiteral("function_TempleSizeName:"), &TempleSizeName);
    registry.add(QStringLiteral("function_HasBlessing:arg2:"), &HasBlessing);
    registry.add(QStringLiteral("function_KnowsBlessing:arg2:"), &KnowsBlessing);
    registry.add(QStringLiteral("function_CanLearnMyth:arg2:"), &CanLearnMyth);
    registry.add(QStringLiteral("function_ClanHasTreasure:arg2:"), &ClanHasTreasure);
    registry.add(QStringLiteral("function_ClanWithTreasure:"), &ClanWithTreasure);
    registry.add(QStringLiteral("function_HasFewHerds:"), &HasFewHerds);
    registry.add(QStringLiteral("function_HasManyHerds:"), &HasManyHerds);
    registry.add(QStringLiteral("function_SchismIsStillPossible"), &SchismIsStillPossible);
    registry.add(QStringLiteral("function_SchismOpposition"), &SchismOpposition);
}

}  // namespace OSLFunctions
