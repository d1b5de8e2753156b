// Built-ins on the player clan's council ring and its people: who sits on the ring, who worships
// a deity or shows a trait, whether the ring is full, of one family or of one sex; and the few
// scenes that fill a vacant seat or seat a whole new ring.
#include "builtins/OSLPlayerClanFunctions.h"

#include "model/ModelLimits.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "utilities/Log.h"

namespace OSLFunctions {
namespace {

// A ring member's reputation must be above this to speak for a trait.
constexpr int kReputationToSpeak = 5;
// The years a newly seated ring has served.
constexpr int kNewRingYears = 4;

// For built-ins where 0 names no deity or trait: it trips the assertion, and the text passed in
// tells which call was wrong. ReligionIsOnRing reads its argument directly, because there 0 is a
// proper question.
int nonZeroArgument(const ScriptCall& call, const char* what)
{
    const int n = call.integerArgument(0);
    VH_ASSERT(n != 0, QStringLiteral("%1 not valid").arg(QLatin1String(what)));
    return n;
}

// Compares two counts, not the families themselves: the answer is 1 when as many families sit on
// the ring as are alive in the clan.
void AllFamiliesOnRing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    osl.value() = OSLValue::valueWithInteger(clan.familiesOnRing() == clan.familiesAlive() ? 1 : 0);
}

// Looks through all leaders still in the clan and prefers one on the ring. The search stops at the
// first worshipper with a seat; failing that, the last worshipper met remains. Of A, B on the
// ring, and C the answer is B, and were B not seated it would be C.
void AnyWorshipper(OSL& osl, ScriptCall& call)
{
    const int deity = nonZeroArgument(call, "AnyWorshipper deity");
    const Person* found = nullptr;
    for (const Person* person : playerClan().leaders()) {
        if (!person->isInClan() || person->deity() != deity) continue;
        found = person;
        // The person is stored before this test, so leaving the loop here keeps the seated
        // worshipper from being replaced by a later one.
        if (person->isOnRing()) break;
    }
    returnPlayerPerson(osl, found);
}

// Asks the ring first and turns to the leaders at large only when no member has the trait. The
// clan reports a ring member by index, with 0 for nobody, so the index is looked up to give both
// branches a person.
void AvailableTrait(OSL& osl, ScriptCall& call)
{
    const int trait = nonZeroArgument(call, "AvailableTrait trait");
    const PlayerClan& clan = playerClan();
    const int member = clan.ringWhoIsTrait(trait);
    returnPlayerPerson(osl, member != 0 ? clan.findPerson(member) : clan.leaderWithTrait(trait));
}

// The same order as AvailableTrait, ring first and then the clan, with a reputation to be met in
// both places.
void AvailableTraitRep(OSL& osl, ScriptCall& call)
{
    const int trait = nonZeroArgument(call, "AvailableTraitRep trait");
    const PlayerClan& clan = playerClan();
    if (const int member = clan.ringWhoIsTraitRepOver(trait, kReputationToSpeak)) {
        returnPlayerPerson(osl, member);
        return;
    }
    // Outside the ring the clan picks one leader with the trait, and the reputation test applies
    // to that one. A reputation of exactly 5 is not enough, and then the answer is nobody.
    const Person* person = clan.leaderWithTrait(trait);
    returnPlayerPerson(osl, person && person->rep() > kReputationToSpeak ? person : nullptr);
}

// AvailableTrait's way of choosing, applied to a deity: a worshipper on the ring goes before one
// elsewhere in the clan.
void AvailableWorshipper(OSL& osl, ScriptCall& call)
{
    const int deity = nonZeroArgument(call, "AvailableWorshipper deity");
    const PlayerClan& clan = playerClan();
    const int member = clan.ringWhoIsReligion(deity);
    returnPlayerPerson(osl, member != 0 ? clan.findPerson(member) : clan.leaderWithReligion(deity));
}

// The first argument is the religion and the second what the person should be highest in. When
// nobody fits, the chief is returned instead, so a scene does not have to handle a missing
// worshipper.
void ClanMemberWith(OSL& osl, ScriptCall& call)
{
    const PlayerClan& clan = playerClan();
    const Person* person = clan.leaderWithReligionAndHighest(call.integerArgument(0), call.integerArgument(1));
    returnPlayerPerson(osl, person ? person->index() : clan.chief());
}

// Asks for kAllLeaders, where EntireClan below asks for kLivingLeaders; the two lists differ by
// that selector alone.
void ClanMembers(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = playerClan().leadersOfType(kAllLeaders);
}

void EntireClan(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = playerClan().leadersOfType(kLivingLeaders);
}

// Builds the list member by member. The old value is erased first because addValue appends to it.
// An empty ring gives an empty result here, whereas RingMembers falls back on the leaders.
void EntireRing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value().erase();
    for (const Person* member : playerClan().ringMembers()) osl.value().addValue(OSLValue::valueWithPerson(member, member->index()));
}

// The argument must be a person, since the clan takes a reference and not a pointer. Which seat is
// filled is left to the clan.
void FillRingVacancy(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    Person* person = personOf(call.argument(0));
    VH_ASSERT(person != nullptr, QStringLiteral("FillRingVacancy of non-person %1").arg(call.argument(0).description()));
    playerClan().fillRingVacancy(*person);
}

// Replaces the whole ring. The argument is a person to be chief, or 0, which passes a null chief
// on to the clan. It is checked before anyone on the old ring dies.
void MakeNewRing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(osl);
    const OSLValue& chosen = call.argument(0);
    Person* chief = nullptr;
    if (!chosen.isZero()) {
        chief = personOf(chosen);
        VH_ASSERT(chief != nullptr, QStringLiteral("MakeNewRing of non-person %1").arg(chosen.description()));
    }
    PlayerClan& clan = playerClan();
    for (Person* member : playerClan().ringMembers()) {
        // Two steps for each old member: the person is marked dead first, and then the clan is
        // told of the death by index.
        member->dieResurrectably(false);
        clan.killedLeaderRunPersonDied(member->index(), false);
    }
    // Comes after the loop, so the deaths of the old members are dealt with before the new ring is
    // set up.
    clan.initializeRingWithChief(chief, kNewRingYears);
}

// Asks the ring for the religion. Deity 0 has a second way to be true: with fewer members than
// kMaxRing there is a vacant seat, and that alone is enough.
void ReligionIsOnRing(OSL& osl, ScriptCall& call)
{
    const int deity = call.integerArgument(0);
    const PlayerClan& clan = playerClan();
    // A vacant seat answers for deity 0.
    osl.returnBoolean(clan.ringHasReligion(deity, true) || (deity == 0 && clan.ringMembers().size() < kMaxRing));
}

// Counts only members who are available at the moment, so the result can be lower than RingCount
// but not higher.
void RingAvailableCount(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    int count = 0;
    for (const Person* member : playerClan().ringMembers()) count += member->isAvailable() ? 1 : 0;
    osl.returnInteger(count);
}

// Counts the occupied seats, whether or not their holders are available. The cast is there because
// QList's size type can be wider than int.
void RingCount(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.returnInteger(int(playerClan().ringMembers().size()));
}

// Answers for one gender code at a time. Any code but the two known ones is logged and leaves the
// value erased, which is why erasing comes first.
void RingEntirely(OSL& osl, ScriptCall& call)
{
    const int gender = call.integerArgument(0);
    osl.value().erase();
    if (gender != kFemale && gender != kMale) {
        Log::error(QStringLiteral("RingEntirely not m/f"));
        return;
    }
    const QList<Person*> members = playerClan().ringMembers();
    int men = 0;
    for (const Person* member : members) men += member->gender() == kMale ? 1 : 0;
    // One count serves both questions: all are men when it equals the size, and all are women when
    // it is 0. Of five members with two men, neither is true.
    const bool entirely = gender == kMale ? men == members.size() : men == 0;
    // An empty ring has no men and would otherwise pass as all women, so it is ruled out here.
    returnTrueOrZero(osl, !members.isEmpty() && entirely);
}

// Only the vacant case sets a value. With anyone on the ring the result stays erased instead of
// being set to false.
void RingEntirelyVacant(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value().erase();
    if (playerClan().ringMembers().isEmpty()) osl.returnBoolean(true);
}

// Looks at the ring alone; AvailableWorshipper is the one that goes on to the rest of the clan.
void RingMemberWithReligion(OSL& osl, ScriptCall& call)
{
    returnPlayerPerson(osl, playerClan().ringWhoIsReligion(call.integerArgument(0)));
}

// The ring-only counterpart of AvailableTrait, with no search among the other leaders.
void RingMemberWithTrait(OSL& osl, ScriptCall& call)
{
    returnPlayerPerson(osl, playerClan().ringWhoIsTrait(call.integerArgument(0)));
}

void RingMembers(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const PlayerClan& clan = playerClan();
    OSLValue members = clan.leadersOfType(kRingMembers);
    // With nobody on the ring the scene gets all leaders instead, so it still has people to work
    // with. Use EntireRing where an empty ring must show as empty.
    osl.value() = members.count() != 0 ? members : clan.leadersOfType(kAllLeaders);
}

// A member counts when available, not the king, and Royalist either by faction or by trait; the
// same code serves for both tests. The king is recognised by index.
void RoyalistOnRingBesidesKing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    const int king = playerClan().king();
    bool found = false;
    for (const Person* member : playerClan().ringMembers()) {
        found = member->isAvailable() && member->index() != king &&
                (member->faction() == faction_Royalist || member->hasTrait(faction_Royalist));
        // Needed for the result and not just for speed: found is assigned anew for each member, so
        // going on would let a later member overwrite a yes.
        if (found) break;
    }
    returnTrueOrZero(osl, found);
}

// Exactly one family must be counted: 0 fails just as 2 does.
void SingleFamilyRing(OSL& osl, ScriptCall& call)
{
    Q_UNUSED(call);
    osl.value() = OSLValue::valueWithInteger(playerClan().familiesOnRing() == 1 ? 1 : 0);
}

// Prefers an available holder of the trait but accepts one who is not. The answer is a person, or
// the number 0 when no member has the trait.
void TraitOnRing(OSL& osl, ScriptCall& call)
{
    const int trait = call.integerArgument(0);
    const Person* kept = nullptr;
    for (const Person* member : playerClan().ringMembers()) {
        if (!member->hasTrait(trait)) continue;
        // The first holder is kept and gives way only if unavailable while the newcomer is
        // available. With A away and B and C present, B replaces A and C changes nothing.
        if (!kept || (member->isAvailable() && !kept->isAvailable())) kept = member;
    }
    osl.value() = kept ? OSLValue::valueWithPerson(kept, kept->index()) : OSLValue::valueWithInteger(0);
}

}  // namespace

// Names follow the pattern of one colon for one argument and "arg2:" for a second; ClanMemberWith
// is the only one here that reads two. A name and the arguments its function reads must be changed
// together.
void registerCouncil(ScriptFunctionRegistry& registry)
{
    registry.add(QStringLiteral("function_AllFamiliesOnRing"), &AllFamiliesOnRing);
    registry.add(QStringLiteral("function_AnyWorshipper:"), &AnyWorshipper);
    registry.add(QStringLiteral("function_AvailableTrait:"), &AvailableTrait);
    registry.add(QStringLiteral("function_AvailableTraitRep:"), &AvailableTraitRep);
    registry.add(QStringLiteral("function_AvailableWorshipper:"), &AvailableWorshipper);
    registry.add(QStringLiteral("function_ClanMemberWith:arg2:"), &ClanMemberWith);
    registry.add(QStringLiteral("function_ClanMembers"), &ClanMembers);
    registry.add(QStringLiteral("function_EntireClan"), &EntireClan);
    registry.add(QStringLiteral("function_EntireRing"), &EntireRing);
    registry.add(QStringLiteral("function_FillRingVacancy:"), &FillRingVacancy);
    registry.add(QStringLiteral("function_MakeNewRing:"), &MakeNewRing);
    registry.add(QStringLiteral("function_ReligionIsOnRing:"), &ReligionIsOnRing);
    registry.add(QStringLiteral("function_RingAvailableCount"), &RingAvailableCount);
    registry.add(QStringLiteral("function_RingCount"), &RingCount);
    registry.add(QStringLiteral("function_RingEntirely:"), &RingEntirely);
    registry.add(QStringLiteral("function_RingEntirelyVacant"), &RingEntirelyVacant);
    registry.add(QStringLiteral("function_RingMemberWithReligion:"), &RingMemberWithReligion);
    registry.add(QStringLiteral("function_RingMemberWithTrait:"), &RingMemberWithTrait);
    registry.add(QStringLiteral("function_RingMembers"), &RingMembers);
    registry.add(QStringLiteral("function_RoyalistOnRingBesidesKing"), &RoyalistOnRingBesidesKing);
    registry.add(QStringLiteral("function_SingleFamilyRing"), &SingleFamilyRing);
    registry.add(QStringLiteral("function_TraitOnRing:"), &TraitOnRing);
}

}  // namespace OSLFunctions
