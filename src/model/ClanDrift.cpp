// How a computer clan's values move in its turn: the drift of one value towards a target, and
// the turn's drift of every value, its yearly surprise and the raid roll. The dice are rolled
// in the order written; a replayed game depends on that order.
#include "model/Clan.h"

#include "utilities/DataRecord.h"
#include "utilities/Dice.h"
#include "game/GameTypes.h"
#include "utilities/Log.h"
#include "model/ModelWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Drifts a computer clan's goods, herds, horses and warriors towards the player clan's, scaled by
// multipliers from the clan's blueprint. The first method only works out a new value; adjustValues
// stores it through the setters, one value after another. The yearly surprise and the raid roll
// then act on the already drifted values, so their place after the drift matters. A group clan
// stops after its drift and meets neither.
int Clan::valueAdjustedTowards(int value, int towards, int base, int up, int down, const QString& plusKey,
                               const QString& timesKey) const
{
    // A value below its base stays put on rolls up to 30, one at or above it on rolls up to 45;
    // for a group these shrink to 10 and 15.
    int skip = value < base ? 30 : 45;
    if (isGroup()) skip /= 3;
    if (Dice::d100() <= skip) return value;

    // A null key stands for the neutral term, adding 0 or multiplying by 1.
    const int plus = plusKey.isNull() ? 0 : int32FromProto(m_blueprint, plusKey, 0);
    const float times = timesKey.isNull() ? 1.0f : floatFromProto(m_blueprint, timesKey, 1.0f);
    // A zero multiplier empties the value at once, whatever the added term, instead of letting it
    // drift down.
    if (times == 0) return 0;
    // Reckoned wide and held to a clan's stores at the end, so no value the clan, the player
    // clan or the data hold can overflow it.
    const qint64 reference = towards >= base ? qint64(towards) : (qint64(towards) + base) / 2;
    // A target under the base has been drawn halfway up to it: with target 20 and base 60 the
    // reference is 40.
    const double wanted = double(float(plus) + times * float(reference));
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined; an infinite or NaN result becomes a goal of 0.
    const qint64 goal = std::isfinite(wanted) ? qint64(std::clamp(wanted, -double(kMaxClanStore), double(kMaxClanStore))) : 0;
    const qint64 difference = goal - value;

    qint64 step = 0;
    if (difference > 0) {
        // A difference of 40 at rate 2 gives 40 / 10 = 4; a group at rate 3 divides by 5 - 2 = 3
        // and gains 13.
        int divisor = up == 1 ? 15 : up == 3 ? 5 : 10;
        if (isGroup()) divisor -= 2;
        step = qint64(std::rint(double(difference) / divisor));
        // A gap too small to round to a step still closes by 1 on half of the rolls.
        if (step == 0) step = Dice::rollSides(2) == 1 ? 1 : 0;
    } else if (difference < 0 && (towards > base || Dice::rollSides(3) == 1)) {
        // A fall happens freely only when the target is above the base; otherwise a d3 must show
        // 1, and that die is rolled in no other case.
        const int divisor = down == 1 ? 18 : down == 3 ? 6 : 12;
        step = qint64(std::rint(double(difference) / divisor));
        if (step == 0) step = Dice::rollSides(2) == 1 ? -1 : 0;
    }
    return int(std::clamp<qint64>(value + step, std::numeric_limits<int>::min(), kMaxClanStore));
}

void Clan::adjustValues()
{
    if (isPlayerClan()) return;
    ModelWorld& world = ModelWorld::shared();
    const Clan* player = playerClan();
    const QString goodsKey = QStringLiteral("goodsMultiplier");
    const QString herdsKey = QStringLiteral("herdsMultiplier");
    const QString horsesKey = QStringLiteral("horsesMultiplier");
    const QString warriorsKey = QStringLiteral("warriorsMultiplier");

    if (world.season() == kSacredTime) {
        for (int area : {9, 10}) {
            const int gained = Dice::rollSides(4);  // the d4 is rolled before the d2
            // The result runs from 0 to 3, since a d2 higher than the d4 is held at 0.
            m_sacredTimeMagic[area] = qMax(0, gained - Dice::rollSides(2));
        }
        // Magic is replaced here, not added to: a magicAdd of 2 gives 2 on a roll of 4 and 5 on a
        // roll of 1.
        m_magic = int32FromProto(m_blueprint, QStringLiteral("magicAdd")) - Dice::rollSides(4) + 4;
        if (m_chiefPiety == 3) ++m_magic;
        if (m_ourClanCaptives >= 1) --m_ourClanCaptives;
    }
    const int playerWarriors = player->warriorsWithHealth(health_Total);

    if (isGroup()) {
        ++m_magic;
        setGoods(valueAdjustedTowards(m_goods, player->goods(), 50, 3, 1, QString(), goodsKey));
        setHerds(valueAdjustedTowards(m_herds, player->herds(), 500, 3, 1, QString(), herdsKey));
        setHorses(valueAdjustedTowards(m_horses, player->horses(), 100, 3, 1, QString(), horsesKey));
        setWarriors(valueAdjustedTowards(warriors(), playerWarriors, 12, 3, 1, QString(), warriorsKey));
        return;
    }

    int herdBonus = 0;
    int warriorBonus = 0;
    if (world.isMorvain()) {
        const OSLValuePtr annexers = world.variable(QStringLiteral("annexer"));
        // The variable may hold one clan or a list of them, so the list test must precede reading
        // a single index.
        const bool annexer = !annexers->isZero() && annexers->baseType() == OSLValue::kClan &&
                             (annexers->isList() ? annexers->list().contains(m_index) : annexers->clanIndex() == m_index);
        if (annexer) {
            // The bonus goes into both target and base below, which raises the goal without
            // changing which of the two is larger.
            herdBonus = 45;
            warriorBonus = 5;
        }
    }
    const int up = world.isMorvain() ? 1 : 2;
    setGoods(valueAdjustedTowards(m_goods, player->goods(), 60, 2, 1, QString(), goodsKey));
    setHerds(valueAdjustedTowards(m_herds, player->herds() + herdBonus, 450 + herdBonus, up, 1, QString(), herdsKey));
    setHorses(valueAdjustedTowards(m_horses, player->horses(), 120, up, 1, QString(), horsesKey));
    setWarriors(valueAdjustedTowards(warriors(), playerWarriors + warriorBonus, 15 + warriorBonus, 2, 1, QString(),
                                     warriorsKey));

    // Once a year, a turn of its own: a surprise.
    if (world.turnInYear() == m_index % 11 + 1) {
        // The index spreads the clans over turns 1 to 11: clan 14 has its surprise on turn 14 % 11
        // + 1 = 4.
        switch (Dice::rollSides(8)) {
        case 1: setGoods(m_goods + 25); break;
        case 2: setGoods(m_goods - 25); break;
        case 3:
            if (m_herds > 0) setHerds(m_herds + 25);
            break;
        case 4:
            if (!herdsAreScant()) setHerds(m_herds - 25);
            break;
        case 5:
            if (hasHorses()) setHorses(m_horses + 7);
            else setHerds(m_herds + 25);
            break;
        case 6:
            if (!hasHorses()) setHerds(m_herds - 10);
            else if (!horsesAreScant()) setHorses(m_horses - 7);
            break;
        case 7: setWarriors(warriors() + 5); break;
        default:
            if (!warriorsAreScant()) setWarriors(warriors() - 5);
            break;
        }
    }

    // The raid roll: most turns the clan tends itself; sometimes someone else raided it.
    const int threshold = world.season() == kFireSeason ? 5 : world.season() == kStormSeason ? 2 : 1;
    // A d20 at or under the threshold means a raid: 5 in 20 in Fire Season, 2 in 20 in Storm
    // Season, 1 in 20 otherwise.
    if (Dice::rollSides(20) > threshold) {
        if (wounded() > 20) {
            // Healing costs one good per person, so 30 wounded and 12 goods heal 12 and leave no
            // goods.
            const int healed = qMin(wounded(), m_goods);
            Log::message(QStringLiteral(" AI: %1 sacrificing to heal %2").arg(debugName()).arg(healed));
            setGoods(m_goods - healed);
            changeHealth(healed, health_Wounded, health_Healthy);
        }
        if (!world.booleanVariable(QStringLiteral("cataclysmIsRecent"))) {
            if (player->herdsAreScant()) {
                // The second d10 is rolled only when the herds were not given, and a clan without
                // herds skips the first one.
                if (m_herds > 0 && Dice::rollSides(10) == 1) {
                    Log::message(QStringLiteral(" AI: %1 providing herds as target").arg(debugName()));
                    setHerds(m_herds + 8);
                } else if (Dice::rollSides(10) == 1) {
                    setGoods(m_goods + 1);
                }
            }
            if (player->horsesAreScant() && hasHorses()) {
                if (Dice::rollSides(10) == 1) {
                    setHorses(m_horses + 2);
                    Log::message(QStringLiteral(" AI: %1 providing horses as target").arg(debugName()));
                } else if (Dice::rollSides(10) == 1) {
                    setGoods(m_goods + 1);
                }
            }
        }
    } else {
        Log::message(QStringLiteral(" AI: %1 hit by random raid").arg(debugName()));
        // Between 2 and 20 healthy people of the four estates are wounded first, so the warriors
        // lost next come off what is left healthy.
        changeHealth(Dice::roll(2, 10), health_Healthy, health_Wounded);
        setWarriors(warriors() - (Dice::roll(2, 3) + 1));
        // The d6 less 1 lets a raid take no horses at all, and 5 at the most.
        setHorses(m_horses - (Dice::rollSides(6) - 1));
    }
}
