// Food and harvest: the turn's eating and production, the sources of food, starvation, the food
// levels, the yearly estimates that the complaints and advisors read, and the food text.
#include "playerclan/PlayerClan.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "script/SceneQueue.h"
#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"

namespace {

// One turn's eating; a season is two turns, a year eleven.
constexpr int kFoodPerTurn = 20;


}  // namespace

// Sums one skill's bonus over the combined treasures, so several treasures with the same key stack
// and a clan with none gets 0. Callers choose the sign: the stress keys are added to penalties and
// losses, so a positive value there costs food, while FoodProduction is taken off the losses.
int PlayerClan::treasureBonus(const QString& key) const
{
    int bonus = 0;
    for (const TreasurePtr& treasure : combinedTreasures())
        bonus += treasure->bonusForSkill(key, nullptr, false, QString(), false);
    return bonus;
}

// Starts from 20 and lets treasures lower or raise it. The clamp at 0 matters to doFood: with a
// need of 0 its shortfall test cannot pass, so the clan cannot starve that turn.
int PlayerClan::foodNeed() const
{
    int need = kFoodPerTurn;
    for (const TreasurePtr& treasure : combinedTreasures()) need -= treasure->definition()->foodPerTurn();
    if (hasTreasure(1546)) need -= 1;
    if (hasTreasure(1577)) need += 1;
    return qMax(0, need);
}

// Order matters here. The clan eats from storage first, then this turn's slot is emptied, refilled
// by production, and drawn on again for whatever is still needed. Storage holds one slot per turn
// of the year, with turn t in slot t - 1, so clearing the slot after production would throw the
// new food away.
void PlayerClan::doFood()
{
    Game& game = Game::sharedGame();
    const int t = game.turnInYear();
    // Vermin take their unit before the clan eats. The result is ignored, so the loss hurts only
    // by leaving less for the clan.
    if (omenIsOfConcern(concern_VerminBadOmen)) eatFoodInTurn(1, t);
    const int need = foodNeed();
    const int eaten = eatFoodInTurn(need, t);
    // Whatever is left of last year's food of this turn has spoiled.
    m_foodStorage[t - 1] = 0;

    // Adds the concern's level as plain food units, not tens as the other bonuses do.
    auto bounty = [this, t] {
        const int level = levelOfConcern(concern_FoodBounty);
        if (level == 0) return;
        VH_ASSERT(level > 0, QStringLiteral("food bounty must be positive"));
        m_foodStorage[t - 1] += level;
    };
    // A bad omen wins when both are of concern. It is applied last in its turns because
    // foodFromBonusInTurn stops at 0: taken off before production, the loss would vanish against
    // the empty slot.
    auto omenBonus = [this, t](int bad, int good) {
        if (omenIsOfConcern(bad)) foodFromBonusInTurn(-1, t);
        else if (omenIsOfConcern(good)) foodFromBonusInTurn(1, t);
    };
    auto magicIf = [this, t](bool condition) {
        if (condition) foodFromMagicInTurn(t);
    };
    const int milk = Game::integerVariable(Key("milkBonus"));
    // Herds produce on odd turns from 3 to 11, wilds on even turns from 4 to 10, and crops on
    // turns 6 and 7. The yearly estimates count on this calendar, so a change here needs a
    // matching change there.
    switch (t) {
    case 1: bounty(); break;
    case 2:
        magicIf(blessingActive(Key("GoatMilk")));
        foodFromBonusInTurn(milk, t);
        break;
    case 3:
        foodFromHerdsInTurn(t);
        magicIf(blessingActive(Key("CowMilk")));
        foodFromBonusInTurn(milk, t);
        magicIf(wildsMagic() >= 2);
        bounty();
        break;
    case 4:
        foodFromWildsInTurn(t);
        omenBonus(concern_HuntingBadOmen, concern_HuntingGoodOmen);
        break;
    case 5:
        foodFromHerdsInTurn(t);
        bounty();
        break;
    case 6:
        foodFromWildsInTurn(t);
        foodFromCropsInTurn(game.cropsInTurn(6), t);
        magicIf(blessingActive(Key("Bless Barley")));
        magicIf(fieldsMagic() >= 1);
        omenBonus(concern_ForagingBadOmen, concern_ForagingGoodOmen);
        break;
    case 7:
        foodFromHerdsInTurn(t);
        foodFromCropsInTurn(game.cropsInTurn(7), t);
        magicIf(fieldsMagic() >= 2);
        bounty();
        break;
    case 8:
        foodFromWildsInTurn(t);
        magicIf(blessingActive(Key("Sureshot")));
        magicIf(wildsMagic() >= 1);
        omenBonus(concern_HuntingBadOmen, concern_HuntingGoodOmen);
        break;
    case 9:
        foodFromHerdsInTurn(t);
        bounty();
        break;
    case 10:
        foodFromWildsInTurn(t);
        magicIf(blessingActive(Key("Rootle")));
        magicIf(wildsMagic() >= 3);
        omenBonus(concern_ForagingBadOmen, concern_ForagingGoodOmen);
        break;
    case 11:
        foodFromHerdsInTurn(t);
        magicIf(fieldsMagic() >= 3);
        bounty();
        break;
    default: break;
    }

    // Top up to the turn's need from the fresh production; only a shortfall against that need
    // starves the clan (a treasure that feeds the clan lowers the need and so saves food).
    if (eaten < need) {
        const int extra = eatFoodInTurn(need - eaten, t);
        // With a need of 20, 12 eaten from storage and 3 from fresh production, the shortfall is 5
        // and the severity (19 + 5) / 10 = 2. Shortfalls of 1 to 10 give severity 2, and 11 to 20
        // give 3.
        const int shortfall = need - eaten - extra;
        if (shortfall > 0) doLackOfFood((kFoodPerTurn - 1 + shortfall) / 10);
    }
}

// Each point of n is worth 10 food. A negative n can empty the slot but not push it below 0: a
// slot of 4 with n = -1 ends at 0.
void PlayerClan::foodFromBonusInTurn(int n, int turn)
{
    if (n == 0) return;
    int& slot = m_foodStorage[turn - 1];
    slot = qMax(0, slot + 10 * n);
}

void PlayerClan::foodFromMagicInTurn(int turn) { m_foodStorage[turn - 1] += 10; }

// One herd turn yields 10 less the penalty. Surplus herds count as -1, so an untroubled clan with
// surplus herds gets 11. A penalty of 10 or more yields nothing and leaves food already in the
// slot alone.
void PlayerClan::foodFromHerdsInTurn(int turn)
{
    const int penalty = 5 * (levelOfConcern(concern_Sky) + levelOfConcern(concern_Thessam)) +
                        levelOfConcern(concern_ClimateChange) +
                        2 * (levelOfConcern(concern_HerdStress) + workerShortage()) +
                        (herdsAreScant() ? 1 : herdsAreSurplus() ? -1 : 0);
    if (penalty <= 9) m_foodStorage[turn - 1] += 10 - penalty;
}

// Same scheme as the herds: 10 less the penalty, and nothing from a penalty of 10 up. Hunting and
// foraging stress both count on every wilds turn, whichever of the two the turn's omen concerns.
void PlayerClan::foodFromWildsInTurn(int turn)
{
    const int penalty = 2 * (levelOfConcern(concern_HuntingStress) + levelOfConcern(concern_ForagingStress) +
                             levelOfConcern(concern_SizeStress)) +
                        treasureBonus(Key("HuntStress")) + 2 * workerShortage() +
                        levelOfConcern(concern_ClimateChange);
    if (penalty <= 9) m_foodStorage[turn - 1] += 10 - penalty;
}

// The penalty is charged per unit of crops, so it weighs more on a large harvest. With 7 crops, a
// penalty of 2 and a skill of 3, the yield is 7 * 8 + 3 - 2 = 57.
void PlayerClan::foodFromCropsInTurn(int crops, int turn)
{
    const int penalty = 2 * (levelOfConcern(concern_CropStress) + levelOfConcern(concern_FieldsStress)) +
                        levelOfConcern(concern_SizeStress) + levelOfConcern(concern_Sky) +
                        levelOfConcern(concern_Thessam) + 2 * workerShortage() + treasureBonus(Key("CropStress")) +
                        levelOfConcern(concern_ClimateChange) + levelOfConcern(concern_SmallFields) +
                        (levelOfConcern(concern_CropFailure) > 0 ? 5 : 0);
    const int farming = bestSkill(15, kRingMembers);
    const int percent = Game::integerVariable(Key("harvestPercent"));
    int effective = crops;
    // Below 100 percent one crop is added before scaling, which softens the rounding down: 50
    // percent of 7 gives 50 * 8 / 100 = 4, not 3. A percent of 0 or less leaves the crops
    // unscaled.
    if (percent >= 1 && percent <= 99) effective = percent * (crops + 1) / 100;
    else if (percent >= 100) effective = crops * percent / 100;
    const int amount = effective * (10 - penalty) + farming - 2;
    if (amount >= 1) m_foodStorage[turn - 1] += amount;
}

// Crop units for the whole year as the estimates count them, each worth 10 food before penalties.
// The turn's real harvest takes its units from game.cropsInTurn instead.
int PlayerClan::foodFromCropsValue() const { return Game::sharedGame().chapterCode() == 2 ? 7 : 9; }

// Deaths come out of those already sick, at most n of them, before healthy people fall sick, so
// nobody sickened by this call dies in it.
void PlayerClan::doLackOfFood(int n)
{
    Game& game = Game::sharedGame();
    const int dead = qMin(sick(), n);
    changeHealth(dead, health_Sick, -1);
    Game::setVariableToInteger(Key("starvationDead"), dead);
    m_starvationCount += dead;
    // A positive mood loses a share of itself but at least the given minimum; a mood of 0 or below
    // loses just the minimum. With deaths and earlier starvation, a mood of 50 falls by 5, 2 and 2
    // to 41.
    auto lower = [this](int divisor, int least) {
        m_mood -= m_mood >= 1 ? qMax(least, m_mood / divisor) : least;
    };
    if (dead >= 1) lower(10, 2);
    // Must be tested before the flag is set below, or a first hunger would be punished as a
    // repeated one.
    if (m_starvationThisSeason || m_starvationLastSeason) lower(20, 1);
    lower(20, 1);
    m_starvationThisSeason = true;
    changeHealth(5 * n, health_Healthy, health_Sick);
    Game::setVariableToInteger(Key("starvationSick"), 5 * n);
    const int lostChildren = Dice::roll(2 * n, 4);
    setChildren(children() - lostChildren);
    Game::setVariableToInteger(Key("starvationChildren"), lostChildren);
    const QString text = dead > 0 ? Key("<~~starvationDead> <person#people> died of hunger and another "
                                         "<~starvationSick> are so weak they cannot work")
                                  : Key("<~~starvationSick> are so weak from lack of food that they cannot work");
    // The text names starvationDead and starvationSick, which were set above for this turn.
    addConcern(Concern::concernWithID(concern_Starvation, text, 1, 4));
    Log::message(QStringLiteral("doLackOfFood: severity %1, %2 dead").arg(n).arg(dead));
    // Avoids queuing the news twice, or alongside the waiting cannibalism scene. The milder
    // FoodIsDire news is dropped in either case.
    if (!game.queue().isInQueue(Key("news_Starvation")) && !game.queue().isInQueue(Key("scene_C505LossCannibalism")))
        game.queueScript(Key("news_Starvation"), -1);
    game.queue().dequeueScript(Key("news_FoodIsDire"));
}

// Counts the same five blessings that doFood rewards with 10 food, once a year each. A new food
// blessing has to be added in both places.
int PlayerClan::foodBlessingsActive() const
{
    int count = 0;
    for (const char* blessing : {"GoatMilk", "CowMilk", "Bless Barley", "Sureshot", "Rootle"})
        if (blessingActive(Key(blessing))) ++count;
    return count;
}

// Estimates the year's food without touching storage. The 9 in the base stands for the five herd
// and four wilds turns at 10 each, so with 9 crop units and nothing else the result is 10 * 18 =
// 180, against 220 eaten in a year. The result is not clamped and can be negative.
int PlayerClan::expectedFood() const
{
    const int c = foodFromCropsValue();
    auto level = [this](int id) { return levelOfConcern(id); };
    const int base = (10 - level(concern_ClimateChange)) *
                     (c + foodBlessingsActive() + fieldsMagic() + wildsMagic() + 9);
    int bonus = 11 * level(concern_FoodBounty) + 40 * Game::integerVariable(Key("milkBonus"));
    // A good omen of either kind hides a bad one of the other, giving +40 rather than a balance of
    // 0.
    if (omenIsOfConcern(concern_ForagingGoodOmen) || omenIsOfConcern(concern_HuntingGoodOmen)) bonus += 40;
    else if (omenIsOfConcern(concern_ForagingBadOmen) || omenIsOfConcern(concern_HuntingBadOmen)) bonus -= 40;
    // The factors follow the calendar: herd stress costs 2 on five turns, hence 10, and the wilds
    // stresses 2 on four turns, hence 8. Size stress appears twice because it hurts both crops and
    // wilds.
    int losses = c * (level(concern_SizeStress) + level(concern_SmallFields) + 2 * level(concern_CropStress) +
                      2 * level(concern_FieldsStress) + level(concern_Sky) + level(concern_Thessam)) +
                 10 * level(concern_HerdStress) + 11 * level(concern_FoodStress) +
                 8 * (level(concern_HuntingStress) + level(concern_ForagingStress) + level(concern_SizeStress)) +
                 5 * (level(concern_Sky) + level(concern_Thessam));
    if (herdsAreSurplus()) losses -= 5;
    else if (herdsAreScant()) losses += 5;
    losses += treasureBonus(Key("HuntStress")) + treasureBonus(Key("CropStress")) -
              treasureBonus(Key("FoodProduction"));
    int adjustments = 0;
    // One unit a turn over eleven turns.
    if (omenIsOfConcern(concern_VerminBadOmen)) adjustments -= 11;
    if (hasTreasure(1546)) adjustments += 11;
    if (hasTreasure(1577)) adjustments -= 11;
    return base + bonus - losses + adjustments;
}

// Covers the crops alone, with fields magic counted as extra crop units. With 9 units and fields
// magic 2 it gives 110; a crop failure halves that to 55, whatever its level.
int PlayerClan::expectedHarvest() const
{
    const int c = foodFromCropsValue();
    auto level = [this](int id) { return levelOfConcern(id); };
    int harvest = (10 - level(concern_ClimateChange) - (level(concern_CropFailure) > 0 ? 5 : 0)) * (c + fieldsMagic()) +
                  2 * level(concern_FoodBounty) - 2 * level(concern_FoodStress) -
                  c * (level(concern_SizeStress) + level(concern_SmallFields) + level(concern_Sky) +
                       level(concern_Thessam) + 2 * level(concern_CropStress) + 2 * level(concern_FieldsStress));
    if (omenIsOfConcern(concern_VerminBadOmen)) harvest -= 2;
    if (hasTreasure(1546)) harvest += 2;
    if (hasTreasure(1577)) harvest -= 11;
    return qMax(0, harvest);
}

// Compares a simplified yearly yield with the 220 eaten in a year. Without climate change 22 units
// are needed: four blessings, or none from year 24, when (24 - 16) / 2 adds 4. Once the concern
// has a level, even five blessings fall short, at 23 * 9 = 207.
bool PlayerClan::foodGoodEnoughToHaveClimateChange() const
{
    const int climate = levelOfConcern(concern_ClimateChange);
    int a = foodBlessingsActive() + 18;
    const int year = Game::sharedGame().year();
    if (climate == 0 && year >= 18) a += (year - 16) / 2;
    return a * (10 - climate) > 219;
}

// Food stress permits buying even when stores are in surplus.
bool PlayerClan::isOKToBuyFood() const { return !foodIsSurplus() || levelOfConcern(concern_FoodStress) != 0; }

// Any food stress or pending food warning blocks a sale, even if the stockpile itself is not
// scant.
bool PlayerClan::isOKToSellFood() const
{
    if (levelOfConcern(concern_FoodStress) > 0 || haveConcern(concern_FoodLowWarning) ||
        haveConcern(concern_FoodGoneWarning))
        return false;
    return !foodIsScant();
}

// A season is 40 food, two turns at 20, and a year 220. The test for exactly 110 must precede the
// last line, which rounds down: 119 reads as 2 seasons and 219 as 5.
QString PlayerClan::foodText() const
{
    const int s = foodStockpile();
    if (s == 0) return QStringLiteral("Empty");
    if (s > 219) return QStringLiteral("At least a year");
    if (s == 110) return QStringLiteral("Half a year");
    if (s >= 1 && s <= 39) return QStringLiteral("Less than a season");
    if (s >= 40 && s <= 79) return QStringLiteral("One season");
    return QStringLiteral("%1 seasons").arg(s / 40);
}
