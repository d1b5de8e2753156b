// A clan's turn: the people's health, births and deaths, the blessings' countdown, the year's
// end at Sacred Time, the drift of a computer clan's values and, at Sacred Time, the
// explanation of a few kinds of clan in the log. The player clan's turn runs it
// early on; the steps that differ for the player clan ask it through isPlayerClan and the
// operations it overrides. The dice are rolled in the order written.
#include "model/Clan.h"

#include "utilities/Dice.h"
#include "game/GameTypes.h"
#include "utilities/Log.h"
#include "model/ModelWorld.h"

namespace {

// Concerns and treasures the turn asks about.
constexpr int kDiseaseSpiritOmen = 153;
constexpr int kGoodHealthOmen = 154;
constexpr int kHealerTreasure = 1504;
constexpr int kCuringTreasure = 1713;

}  // namespace

void Clan::advanceTurn()
{
    if (!m_active) return;
    ModelWorld& world = ModelWorld::shared();
    const bool player = isPlayerClan();
    const bool templeOfHealing = templeSizeFor(5) > 0;

    // Curing the sick.
    int cure = templeOfHealing ? 4 : 2;
    if (healerIsOnRing()) cure += 2;
    if (blessingActive(QStringLiteral("Curing"))) cure += 3;
    cure += healthMagic();
    int treasureBonus = 0;
    if (player) {
        if (hasTreasure(kHealerTreasure))
            treasureBonus = world.booleanVariable(QStringLiteral("verissaDestanDead")) ? 2 : 1;
        cure += treasureBonus;
        if (hasTreasure(kCuringTreasure)) cure += 3;
        const int notCurable = world.integerVariable(QStringLiteral("notCurable"));
        VH_ASSERT(notCurable >= 0, QStringLiteral("No negative cancer victims"));
        changeHealth(qMax(0, qMin(cure, sickAmong(kAnonymousPopulation) - notCurable)), health_Sick, health_Healthy);
    } else {
        changeHealth(qMin(cure, sickAmong(kAnonymousPopulation)), health_Sick, health_Healthy);
    }

    // Healing the wounded.
    const int allWounded = wounded();
    int heal = templeOfHealing ? 4 : 2;
    heal += Dice::rollSides(2);
    heal -= Dice::rollSides(2);
    if (allWounded > 16) ++heal;
    if (allWounded > 32) ++heal;
    if (blessingActive(QStringLiteral("Healing"))) heal += 3;
    if (healerIsOnRing()) heal += 2;
    heal = qMax(0, heal + healthMagic() + treasureBonus);
    changeHealth(qMin(heal, allWounded - leadersWithHealth(health_Wounded)), health_Wounded, health_Healthy);

    // New sickness.
    int sickness = int(population() * 0.006 - healthMagic() + Dice::rollSides(4) - Dice::rollSides(4));
    if (omenIsOfConcern(kDiseaseSpiritOmen)) sickness += 2;
    else if (omenIsOfConcern(kGoodHealthOmen)) sickness -= 2;
    sickness = qMax(0, sickness);
    if (player && world.booleanVariable(QStringLiteral("noSickness"))) sickness = 0;
    changeHealth(sickness, health_Healthy, health_Sick);

    // Children's deaths.
    if (!isGroup()) {
        int deaths = qMax(0, int(children() * 0.006) - healthMagic());
        if (blessingActive(QStringLiteral("Bless Children"))) deaths -= 1;
        if (blessingActive(QStringLiteral("Bless Youths"))) deaths -= 2;
        if (deaths >= 1) setChildren(children() - deaths);
    }

    // Temporary blessings count down.
    for (int& level : m_blessings)
        if (level >= 1 && level <= 99) --level;

    // The year's end: the oldest children come of age.
    if (world.season() == kSacredTime) {
        for (int area = 1; area < kSacredTimeMagicSlots; ++area) m_sacredTimeMagic[area] = 0;
        addAdults(m_cohorts[kCohortCount - 1]);
        for (int year = kCohortCount - 1; year > 0; --year) m_cohorts[year] = m_cohorts[year - 1];
        m_cohorts[0] = 0;
        if (Dice::rollSides(4) == 1) {
            m_recentCombat = 0;
            m_recentLeadership = 0;
        }
        if (Dice::rollSides(4) == 1) m_recentMagic = 0;
    }

    // Births.
    const int expected = int(babiesExpected());
    if (!player && population() >= kMaxComputerClanPopulation) {
        // A computer clan at its ceiling: no children this turn.
    } else if (expected >= 11) {
        addBabies(ratePerTurn(babiesExpected()));
    } else if (expected >= 1 && world.turnInYear() <= expected) {
        addBabies(1);
    }

    // Deaths.
    const int dying = ratePerTurn(adults() * 0.03);
    if (world.booleanVariable(QStringLiteral("dravethDead"))) {
        changeHealth(dying, health_Healthy, health_Sick);
        if (player)
            world.setVariableToInteger(QStringLiteral("notCurable"),
                                       world.integerVariable(QStringLiteral("notCurable")) + dying);
    } else {
        killIncludingWarriors(dying, true);
    }

    adjustValues();

    // At Sacred Time the clans of three stereotypes write their detailed explanation to the log.
    if (world.season() == kSacredTime) {
        for (const char* word : {"explore", "furrow", "merrovi"}) {
            if (!isStereotype(QLatin1String(word))) continue;
            Log::message(explanationWithDetail(4));
            break;
        }
    }
}
