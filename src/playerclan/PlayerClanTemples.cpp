// Temples and shrines: the yearly upkeep of the holy places, the loss of one when the upkeep or
// the worship falls short, the hit points of the later chapter and the names of the sizes.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "game/Treasure.h"
#include "script/OSLValue.h"
#include "utilities/Key.h"
#include "utilities/RandomPicks.h"

namespace {

struct Upkeep {
    int goods;
    int herds;
};
// Index: the size of the holy place (1 shrine, 2 temple, 3 great temple).
constexpr Upkeep kUpkeep[] = {{0, 0}, {4, 2}, {10, 5}, {20, 11}};
// Indexed by size minus one, unlike kUpkeep, which has an unused row for size 0.
const char* const kSizeNames[] = {"shrine", "temple", "great temple"};

}  // namespace

// Adds up the upkeep of all holy places, subtracts the treasures' discounts, then takes goods and
// herds. A shortage of upkeep and a shortage of worship are judged separately, so one call can
// cost the clan two losses.
void PlayerClan::maintainTemples()
{
    Game& game = Game::sharedGame();
    int goodsNeed = 0;
    int herdsNeed = 0;
    int largest = 0;
    bool discount = false;
    const QList<TreasurePtr> treasures = combinedTreasures();
    for (int deity : templeDeities()) {
        const int size = templeSizeFor(deity);
        // Keeps the size within the upkeep table.
        if (size < 1 || size > 3) continue;
        goodsNeed += kUpkeep[size].goods;
        herdsNeed += kUpkeep[size].herds;
        largest = qMax(largest, size);
        for (const TreasurePtr& treasure : treasures) {
            // Only notes that such a treasure exists; the reduction is made once after the loop,
            // however many treasures or temples there are.
            if (treasure->goodsDiscountFor(501) != 0) discount = true;
            goodsNeed -= treasure->goodsDiscountFor(deity);
            // This treasure takes off 4 goods and 2 herds, exactly the upkeep of a shrine.
            if (deity == 5 && treasure->key() == 1587) {
                goodsNeed -= 4;
                herdsNeed -= 2;
            }
        }
    }
    // Waives the upkeep of one holy place of the largest size. A great temple and a shrine need 24
    // goods and 13 herds; with the discount 4 and 2 remain.
    if (discount && largest > 0) {
        goodsNeed -= kUpkeep[largest].goods;
        herdsNeed -= kUpkeep[largest].herds;
    }
    // Discounts can outweigh the upkeep; they never turn it into income.
    goodsNeed = qMax(0, goodsNeed);
    herdsNeed = qMax(0, herdsNeed);
    Game::setVariableToInteger(Key("goodsNeeded"), goodsNeed);
    Game::setVariableToInteger(Key("herdsNeeded"), herdsNeed);
    // The comparison must precede the payment below, which empties the stores down to 0 when they
    // fall short. With 8 goods against a need of 14, a holy place is lost and the 8 goods are
    // still spent.
    if (goodsNeed > goods() || herdsNeed > herds())
        loseShrine(Key("news_ShrineDisrepair"), Key("news_TempleDisrepair"), Key("news_GreatTempleDisrepair"),
                   true, false);
    setGoods(qMax(0, goods() - goodsNeed));
    setHerds(qMax(0, herds() - herdsNeed));
    if (game.chapterCode() == 2 && herdsNeed >= 1)
        Game::setVariableToInteger(Key("herdGrantOffset"), Game::integerVariable(Key("herdGrantOffset")) + herdsNeed);
    // Worship is not checked in year 0. Deity 10 can be hit here only while the clan has fewer
    // than five trading partners.
    if (worshipPointsUsed() > worshipPoints() && game.year() >= 1)
        loseShrine(Key("news_ShrineDisuse"), Key("news_TempleDisuse"), Key("news_GreatTempleDisuse"),
                   tradingPartners() < 5, false);
}

// Takes one size off a single holy place, trying shrines first, then temples, then great temples,
// with a random pick within the size. Each size has its own scene, queued with the deity as its
// value.
void PlayerClan::loseShrine(const QString& shrineScene, const QString& templeScene, const QString& greatTempleScene,
                            bool tradeEligible, bool deadGod)
{
    Game& game = Game::sharedGame();
    const QList<int> deities = templeDeities();
    auto eligible = [&](int size) {
        QList<int> list;
        for (int deity : deities)
            if ((deity != 10 || tradeEligible) && (deadGod || !deityDead(deity)) && templeSizeFor(deity) == size)
                list << deity;
        return list;
    };
    auto lose = [&](const QList<int>& list, const QString& scene, int newSize) {
        const int deity = randomElement(list);
        game.queueScript(scene, 0, OSLValue::valueWithDeity(deity));
        setTempleSize(newSize, deity, false);
    };
    QList<int> shrines = eligible(1);
    // Deity 103, and then 3 or 4 depending on "qaFirstGod", is spared while another shrine could
    // go instead. With 103, 3 and 5 eligible and "qaFirstGod" at 3, only 5 is left; with 103
    // alone, 103 is lost.
    if (shrines.size() >= 2) shrines.removeAll(103);
    if (shrines.size() >= 2) shrines.removeAll(Game::integerVariable(Key("qaFirstGod")) == 3 ? 3 : 4);
    if (!shrines.isEmpty()) return lose(shrines, shrineScene, 0);
    if (const QList<int> temples = eligible(2); !temples.isEmpty()) return lose(temples, templeScene, 1);
    if (const QList<int> great = eligible(3); !great.isEmpty()) return lose(great, greatTempleScene, 2);
    // The second pass also admits dead deities, so theirs go only when no living one qualifies.
    // The flag is then true, which stops the recursion; if nothing qualifies even then, nothing is
    // lost.
    if (!deadGod) loseShrine(shrineScene, templeScene, greatTempleScene, tradeEligible, true);
}

QString PlayerClan::currentTempleFor(int deity) const
{
    const int size = templeSizeFor(deity);
    return size >= 1 && size <= 3 ? Key(kSizeNames[size - 1]) : Key("ERROR");
}

// The unshifted index gives the next size up: 0 yields "shrine" and 2 yields "great temple". A
// great temple has no larger form and yields "ERROR".
QString PlayerClan::largerTempleFor(int deity) const
{
    const int size = templeSizeFor(deity);
    return size >= 0 && size <= 2 ? Key(kSizeNames[size]) : Key("ERROR");
}

int PlayerClan::maxTempleHP(int deity) const
{
    static constexpr int kLiving[] = {0, 6, 10, 12};
    static constexpr int kDead[] = {0, 4, 6, 8};
    const int size = templeSizeFor(deity);
    if (size < 1 || size > 3) return 0;
    // The same building holds less for a dead deity: a temple has 6 points instead of 10.
    return deityDead(deity) ? kDead[size] : kLiving[size];
}

int PlayerClan::canImproveTemple(int deity) const
{
    if (deityDead(deity)) return -4;
    const int code = Clan::canImproveTemple(deity);
    // Only a permission (1) from the base class is turned into -5, so its other codes pass
    // through. The check that hit points exist stands before the read: a temple at 7 of 10 cannot
    // be enlarged, one at 10 can.
    if (code == 1 && Game::sharedGame().chapterCode() == 2 && templeSizeFor(deity) > 0 && templeHP() &&
        templeHitPointsOrZero(deity) < maxTempleHP(deity))
        return -5;
    return code;
}

int PlayerClan::templeDamage(int deity) const
{
    // Hit points exist only where the chapter's rules keep them.
    if (templeSizeFor(deity) < 1 || !templeHP().has_value() || !Game::isMorvain()) return 0;
    const int points = templeHitPoints(deity);
    const int maximum = maxTempleHP(deity);
    if (points >= maximum) return 0;
    // Half is rounded down by integer division. With a maximum of 10, 4 points or fewer give 2, 5
    // to 9 give 1, and full points have already returned 0.
    return points < maximum / 2 ? 2 : 1;
}

bool PlayerClan::templeSprouted(int deity) const
{
    // The chapter's sprouting shrine belongs to one deity and sprouts by a scene's variable.
    constexpr int kSproutingDeity = 103;
    const int size = templeSizeFor(deity);
    return deity == kSproutingDeity && (size == 1 || size == 2) && Game::integerVariable(QStringLiteral("shrineSprouted")) != 0;
}

void PlayerClan::changeTempleSize(int size, int deity)
{
    // The old size must be compared before it is overwritten below. Only real growth brings fame
    // and resets the count of lost temples.
    if (size > templeSizeFor(deity)) {
        becomeKnownFor(Key("shrines"));
        Game::setVariableToInteger(Key("lostTemples"), 0);
    }
    setTempleSize(size, deity, true);
}
