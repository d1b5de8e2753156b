// Herds, crafts, goods and trade: the turn's growth and loss of herds and horses, the craftsmen's
// yearly output, the season's market and the limit on trading partners.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "script/SceneTriggers.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"

namespace {

}  // namespace

// Brings the clan's stock and goods up to date and works out the figures its trade rests on.
// doLivestock gathers separate changes for herds and horses from season, temples, blessings,
// concerns and omens, then applies them through the setters. The trade methods build on one
// another: the number of partners sets marketSize, which picks the dice in marketProfitIn, and
// doTradeIn adds that profit both to the goods and to the m_goodsTraded tally. Order counts in
// both: grazing losses are judged on herds that have already grown, and partners are dropped
// before the profit is worked out.
void PlayerClan::doLivestock()
{
    Game& game = Game::sharedGame();
    const int t = game.turnInYear();
    const bool odd = t % 2 == 1;
    const int s = game.season();
    const bool horsefriend = blessingActive(Key("Horsefriend"));
    int h = 0;
    int r = 0;
    if (odd && s == kSeaSeason) {
        h = 5;
        // Only whether a temple stands counts here, not its size, so all three bring h to 5 + 3 =
        // 8.
        for (int deity : {2, 108, 210})
            if (templeSizeFor(deity) > 0) h += 1;
        r = 5 + (templeSizeFor(102) > 0 ? 1 : 0);
    }
    if (odd && s == kStormSeason) {
        h += 5;
        if (!horsefriend) r -= 1;
    }
    if (s == kDarkSeason && !horsefriend) r -= 1;
    if (s == kSeaSeason)
        h -= levelOfConcern(concern_HerdStress) + levelOfConcern(concern_Sky) + levelOfConcern(concern_Thessam);
    h += treasureBonus(Key("Herds"));
    // Herds lose p on odd turns and throughout the dark season, horses in the dark season alone.
    if (const int p = levelOfConcern(concern_PastureStress) + levelOfConcern(concern_HerderStress); p != 0) {
        if (odd || s == kDarkSeason) h -= p;
        if (s == kDarkSeason) r -= p;
    }
    if (const int q = levelOfConcern(concern_SmallPastures); q != 0) {
        if (odd && s != kFireSeason && s != kEarthSeason) h -= q;
        if (s == kDarkSeason && odd) r -= q;
    }
    if (odd) r -= levelOfConcern(concern_HorseStress);
    for (const char* blessing : {"Calf Blessing", "Kid Blessing", "Lamb Blessing"})
        if (blessingActive(Key(blessing))) h += 1;
    if (t <= 4) {
        if (blessingActive(Key("Colt Blessing"))) r += 1;
        if (hasTreasure(1501)) r += 1;
    }
    // The first match ends the chain, so at most one of these omens counts. The colts omens act on
    // odd turns only.
    if (omenIsOfConcern(concern_CalvesBadOmen)) h -= 2;
    else if (omenIsOfConcern(concern_CalvesGoodOmen)) h += 2;
    else if (omenIsOfConcern(concern_ColtsBadOmen)) r -= odd ? 1 : 0;
    else if (omenIsOfConcern(concern_ColtsGoodOmen)) r += odd ? 1 : 0;
    const int pastures = pasturesMagic();
    // At most one branch applies. With pasturesMagic 2, turn 1 gives +4 herds and +1 horse, turn 2
    // gives +6 herds and turn 10 gives nothing, as it asks for 3.
    if (t == 10 && pastures >= 3) {
        h += 1;
        r += 1;
    } else if (t == 2 && pastures >= 2) {
        h += 6;
    } else if (t == 1 && pastures >= 1) {
        h += 4;
        r += 1;
    }
    setHerds(herds() + h);
    setHorses(horses() + r);
    Log::message(QString::asprintf("doLiveStock herds: %+d horses: %+d", h, r));

    if (levelOfConcern(concern_GrazingStress) >= 1) {
        // The class is read after the turn's growth has been set, so growth that lifts the herds
        // from scant to enough doubles the loss from 3 to 6.
        const int herdLoss = herdsAreScant() ? 3 : herdsAreEnough() ? 6 : herdsAreSurplus() ? 9 : 0;
        const int horseLoss = horsesAreScant() ? 1 : horsesAreEnough() ? 2 : horsesAreSurplus() ? 3 : 0;
        if (game.chapterCode() == 2) {
            Game::setVariableToInteger(Key("herdGrantOffset"), Game::integerVariable(Key("herdGrantOffset")) + herdLoss);
            Game::setVariableToInteger(Key("horsesGrantOffset"),
                                       Game::integerVariable(Key("horsesGrantOffset")) + horseLoss);
        }
        setHerds(herds() - herdLoss);
        setHorses(horses() - horseLoss);
        Log::message(QStringLiteral("GrazingStress herds=%1 (-%2) horses=%3 (-%4)")
                         .arg(herdsLevel()).arg(herdLoss).arg(horsesLevel()).arg(horseLoss));
        if (game.chapterCode() == 2) {
            debugHerds(Key("GrazingStress"));
            debugHorses(Key("GrazingStress"));
        }
    }
    // Uses the levels left after all losses: 100 herds and 20 horses with a best skill of 10 add
    // 112.
    m_totalGrazing += herds() + horses() - bestSkill(18, kRingMembers) + 2;
}

double PlayerClan::craftProduction() const
{
    double g = Game::variable(Key("goodsPerCommoner"))->doubleValue();
    // A rate of zero stands for unset and becomes 0.125. With craftsMagic 2 that grows by 0.05 to
    // 0.175, so 400 commoners give a base of 70.
    if (g == 0) g = 0.125;
    g += g * 0.2 * craftsMagic();
    const double base = g * commoners();
    double p = base;
    double factor = 0.1;
    // The first exotic adds 10% of the base, the second 9%, and the tenth 1%, so ten or more add
    // 55%. Repeated subtraction can leave a tiny remainder instead of zero, hence the test against
    // 1e-9.
    for (int k = 0, n = totalExotics(); k < n && factor > 1e-9; ++k) {
        p += base * factor;
        factor -= 0.01;
    }
    double v = p;
    // This and the percentages below are taken from p, not from the running v, so they add up
    // instead of compounding: stress level 1 with the bad omen leaves 0.8p - 0.1p = 0.7p.
    if (haveConcern(concern_CraftStress)) v = p * (1 - 0.2 * levelOfConcern(concern_CraftStress));
    if (haveConcern(concern_CraftingBadOmen)) v -= 0.1 * p;
    if (haveConcern(concern_CraftingGoodOmen)) v += 0.1 * p;
    if (const int bonus = treasureBonus(Key("CraftProduction")); bonus != 0) v += p * bonus / 100;
    if (blessingActive(Key("Crafting"))) v += 11;
    if (blessingActive(Key("Pounding"))) v += Game::integerVariable(Key("qaPreserved")) == 2 ? 11 : 5.5;
    if (blessingActive(Key("Porcelain"))) v += 16.5;
    return qMax(v, 0.0);
}

void PlayerClan::addGoodsFromTrade(int goods)
{
    // The parameter hides the goods() method, hence this->. Goods stop at zero, but the tally
    // takes the full amount: with 3 goods, a trade of -5 leaves 0 and lowers m_goodsTraded by 5.
    setGoods(qMax(0, this->goods() + goods));
    m_goodsTraded += goods;
}

int PlayerClan::marketSize() const
{
    const int partners = tradingPartners();
    if (partners == 0) return 0;
    if (partners <= 3) return 1;
    if (partners <= 7) return 2;
    return 3;
}

QString PlayerClan::marketFrequencyText() const
{
    static const char* const kTexts[] = {"None", "Annual", "Seasonal", "Weekly"};
    const int size = marketSize();
    return Key(size >= 0 && size <= 3 ? kTexts[size] : "Annual");
}

int PlayerClan::marketProfitIn(int season, bool estimate) const
{
    if (season == kSacredTime) return 0;
    const int partners = tradingPartners();
    const bool literate = blessingActive(Key("Recording")) || blessingActive(Key("Literacy"));
    const bool market = blessingActive(Key("Market"));
    double value = 0;
    switch (marketSize()) {
    // The estimates 10, 6 and 20 match the averages of four dice with 4, 2 and 9 sides.
    case 3: value = (estimate ? 10 : Dice::roll(4, 4)) + (literate ? partners : 0) + (market ? 6 : 0); break;
    case 2: value = (estimate ? 6 : Dice::roll(4, 2)) + (literate ? partners : 0) + (market ? 5 : 0); break;
    case 1:
        if (season == kFireSeason)
            value = (estimate ? 20 : Dice::roll(4, 9)) + (literate ? partners : 0) + (market ? 15 : 0);
        break;
    default: break;
    }
    // Without partners and with d at 0 this gives -2, which the final qMax lifts to 0.
    if (season == kFireSeason) value = value - 2 + 3 * partners;
    const int d = levelOfConcern(concern_TradeStress) - Game::integerVariable(Key("tradeBonus"));
    // Each point of d is worth a fifth. A value of 20 becomes 16 at d = 1, and 24 at d = -1, when
    // the bonus outweighs the stress.
    if (d != 0) value *= 1 - 0.2 * d;
    return qMax(0, int(value));
}

int PlayerClan::estimatedMarketProfit() const
{
    int total = 0;
    // Asks for estimates, so no dice are rolled. Needs the season constants to run in order from
    // kSeaSeason to kStormSeason.
    for (int season = kSeaSeason; season <= kStormSeason; ++season) total += marketProfitIn(season, true);
    return total;
}

int PlayerClan::maxTradingPartners() const
{
    Game& game = Game::sharedGame();
    int n = templeSizeFor(10);
    // Market and Trading do not add up: either or both give 4.
    n += blessingActive(Key("Market")) || blessingActive(Key("Trading")) ? 4 : 3;
    if (game.chapterCode() == 2 && blessingActive(Key("TradeVirtue"))) n += 1;
    if (ringHasReligion(10, true)) n += 1;
    if (craftsMagic() > 1 || diplomacyMagic() >= 2) n += 1;
    n += game.culturesVisitedBy(-6);
    if (tribe() > 0) n += 1;
    return n;
}

void PlayerClan::doTradeIn(int season)
{
    Game& game = Game::sharedGame();
    const QString peril = Key("news_SupportTradePeril");
    const QString cut = Key("news_CantSupportTrade");
    const int excess = tradingPartners() - maxTradingPartners();
    // Losing partners takes two steps. The peril scene is queued first, and the cut follows only
    // once warnedAboutTrade is set and that scene last ran at least 4 turns ago. Nothing new is
    // queued while either scene is waiting.
    if (excess > 0 && !game.queue().isInQueue(peril) && !game.queue().isInQueue(cut)) {
        const bool warned = Game::booleanVariable(Key("warnedAboutTrade"));
        if (warned && game.time() - LastRunOfScene(game.scripts(), peril, false) >= 4) {
            const QList<Clan*> dropped = randomElements(clansWeTradeWith(), excess);
            OSLValue list = OSLValue::value();
            for (Clan* clan : dropped) {
                clan->setHaveTrade(false);
                list.addClan(clan);
            }
            // Stored before the cut scene is queued, so the list of dropped clans is ready when
            // the scene runs.
            Game::setVariableToValue(Key("noLongerTrade"), list);
            game.queueUniqueScript(cut, -11);
        } else if (!warned) {
            game.queueUniqueScript(peril, 0);
        }
    }
    const int profit = marketProfitIn(season, false);
    setGoods(goods() + profit);
    m_goodsTraded += profit;
    if (blessingActive(Key("Trading"))) {
        setGoods(goods() + 2);
        m_goodsTraded += 2;
    }
}

QString PlayerClan::goodsBlessingNeeded() const
{
    QStringList missing;
    for (const char* blessing : {"Crafting", "Market"})
        if (!blessingActive(Key(blessing))) missing << Key(blessing);
    // When both blessings are missing one is picked at random, so repeated calls may differ. The
    // result is empty when both are active.
    return missing.isEmpty() ? QString() : randomElement(missing);
}

bool PlayerClan::herdsHaveConcern() const
{
    for (int id : {concern_HerdStress, concern_HerdDisease, concern_HerderStress, concern_CalvesBadOmen,
                   concern_IncreaseHerdOmen, concern_Sky, concern_Thessam})
        if (haveConcern(id)) return true;
    return hasTreasure(1568);
}

bool PlayerClan::wealthHasConcern() const
{
    for (int id : {concern_CraftStress, concern_TradeStress, concern_WealthStress})
        if (haveConcern(id)) return true;
    return omenIsOfConcern(concern_TradingBad1Omen) || omenIsOfConcern(concern_TradingBad2Omen) ||
           omenIsOfConcern(concern_CraftingBadOmen);
}
