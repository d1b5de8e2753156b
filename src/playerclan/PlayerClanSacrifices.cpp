// Sacrifices and healing: the chance a sacrifice succeeds (the offering's worth, the deity's
// worshippers on the council, the clan's ritual and common magic, the deity's indifference), what
// a sacrifice brings, the usual sacrifice of nothing, and curing the sick and healing the wounded
// by a value, which the spirits' bargains use too.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"

#include <algorithm>

namespace {

// Deities with rules of their own: the ancestors, the healing goddess (the giver of a
// sacrifice's cures), the earth goddess who values cattle over goods, and the spirits.
constexpr int kAncestors = 1;
constexpr int kHealingGoddess = 5;
constexpr int kEarthGoddess = 202;
constexpr int kSacrificeSpiritsDeity = 502;
// The die a sacrifice is decided on, and the best chance it can have: a roll of 50 always fails.
constexpr int kSacrificeDie = 50;
constexpr int kBestSacrificeChance = kSacrificeDie - 1;
// A blessing's own scene, after a sacrifice for it succeeded, runs before anything else queued.
constexpr int kEffectScriptDelay = -9999;

// The chance's base from the offering's worth: the larger the gift, the more each unit counts.
int BaseForValue(int v)
{
    const int base = v < 6 ? v : v <= 11 ? 2 * v : v <= 18 ? 3 * v : 4 * v;
    return base + 10;
}

// What the clan's common magic adds to the chance.
int MagicTerm(int m)
{
    if (m > 11) return 8 + (m - 11) / 4;
    if (m >= 6) return 5 + (m - 5) / 2;
    return m;
}

bool IsMysteries(const QString& effect) { return effect.contains(QLatin1String("Mysteries")); }

// A leader the gods can reach: alive, grown, at home, and sick (or wounded).
bool AilingAtHome(const Person& person, bool sickness)
{
    if (person.isDead() || person.location() == loc_Child || !person.isHome()) return false;
    return sickness ? person.isSick() : person.isWounded();
}

// "g" and "c" name the giver in the texts; other givers name themselves in the caller's text.
void SetGiverVariables(int giver)
{
    if (giver == kHealingGoddess) {
        Game::setVariableToValue(Key("g"), OSLValue::valueWithDeity(kHealingGoddess));
        Game::setVariableToValue(Key("c"), OSLValue::valueWithDeity(kHealingGoddess));
    } else if (giver == kSacrificeSpiritsDeity) {
        Game::setVariableToString(Key("g"), Key("our Healing spirit"));
        Game::setVariableToString(Key("c"), Key("Our Healing spirit"));
    }
}

// What curing the sick and healing the wounded tell: the list of the leaders beyond help, the
// variable that counts the mended, and the texts.
struct Mending {
    bool sickness;  // the sick, else the wounded
    const char* beyondHelp;
    const char* count;
    const char* noneAiling;
    const char* some;
    const char* allByGoddess;
    const char* all;
    const char* oneBeyondHelp;
    const char* severalBeyondHelp;
};
constexpr Mending kCuring{
    true,
    "uncurableCharacters",
    "s",
    "<c> would help the next time someone fell sick.",
    "<c> cured <s> of our sick.",
    "Merciful <g> cured all our sick.",
    "<c> cured all our sick.",
    "<c> could do nothing for <u>, but did cure <s> of our sick.",
    "Several leaders could not be cured, but <g> did cure <s> of our sick.",
};
constexpr Mending kHealing{
    false,
    "unhealableCharacters",
    "w",
    "<c> would help the next time someone was wounded.",
    "<c> healed <~w> of our wounded.",
    "In her mercy, <g> healed all our wounded.",
    "<c> healed all our wounded.",
    "<c> could do nothing for <u>, but did heal <~w> of our wounded.",
    "Several leaders could not be healed, but <g> did heal <~w> of our wounded.",
};

// Sets the giver's and the count's variables and answers what the giver did for the `before`
// ailing; `mended` takes how many the giver mends, less those beyond help.
QString MendingText(const Mending& mending, const std::vector<std::unique_ptr<Person>>& leaders, int before, int value,
                    int giver, int* mended)
{
    SetGiverVariables(giver);
    *mended = 0;
    if (before == 0) return Key(mending.noneAiling);
    int n = std::min(std::max(1, 3 * value / 2), before);

    const QString beyondHelpList = Key(mending.beyondHelp);
    QList<Person*> beyondHelp;
    for (const auto& leader : leaders)
        if (AilingAtHome(*leader, mending.sickness) && Game::variableHoldsPerson(beyondHelpList, *leader))
            beyondHelp.append(leader.get());

    const QString count = Key(mending.count);
    QString text;
    if (beyondHelp.isEmpty()) {
        if (n < before) {
            Game::setVariableToInteger(count, n);
            text = Key(mending.some);
        } else {
            text = Key(giver == kHealingGoddess ? mending.allByGoddess : mending.all);
        }
    } else {
        n = std::max(0, n - int(beyondHelp.size()));
        Game::setVariableToInteger(count, n);
        if (beyondHelp.size() == 1) {
            Game::setVariableToPerson(Key("u"), beyondHelp.first(), beyondHelp.first()->index());
            text = n == 0 ? Key("Unfortunately, <g> could do nothing for <u>.") : Key(mending.oneBeyondHelp);
        } else {
            text = n == 0 ? Key("Unfortunately, <g> could do nothing for our leaders.") : Key(mending.severalBeyondHelp);
        }
    }
    *mended = n;
    return text;
}

}  // namespace

int PlayerClan::sacrificeValue(int deity, int goods, int herds)
{
    if (deity == kEarthGoddess) return herds + goods / 2;
    if (deity == kHealingGoddess) return goods + herds / 2;
    return goods + herds;
}

int PlayerClan::sacrificeChance(int deity, const QString& effect, int goods, int herds) const
{
    int base = BaseForValue(sacrificeValue(deity, goods, herds));
    for (const Person* member : ringMembers())
        if (member->deity() == deity) base = int(base + member->magic());
    int c = base + 5 * ritualMagic();
    if (IsMysteries(effect)) c = int(c * 1.5);
    c += MagicTerm(magic());
    if (c < 0) c = 1;
    const int chance = c - 5 * levelOfConcern(concern_DivineIndifference);
    // Every chance at or above the best counts as the best, so a larger offering never does worse.
    return std::min(chance, kBestSacrificeChance);
}

QString PlayerClan::sacrificeTo(int deity, const QString& effect, int goods, int herds, bool subtract,
                                bool forceSuccess)
{
    Game& game = Game::sharedGame();
    trackSacrificeTo(deity);
    m_lastSacrifice = game.time();
    m_lastSacrificeDialog = game.time();
    if (subtract) {
        setGoods(this->goods() - goods);
        setHerds(this->herds() - herds);
        if (game.chapterCode() == 2)
            Game::setVariableToInteger(Key("herdGrantOffset"), Game::integerVariable(Key("herdGrantOffset")) + herds);
    }
    const int value = sacrificeValue(deity, goods, herds);
    const int chance = sacrificeChance(deity, effect, goods, herds);
    Game::setVariableToValue(Key("g"), OSLValue::valueWithDeity(deity));

    bool success = forceSuccess;
    if (!forceSuccess) {
        const int roll = Dice::rollSides(kSacrificeDie);
        success = roll <= chance;
        Log::message(QStringLiteral("sacrifice to %1 for %2: chance %3, roll %4").arg(deity).arg(effect).arg(chance).arg(roll));
    }

    QString text;
    if (success) {
        const bool special = IsMysteries(effect) || effect == QLatin1String("Curing") || effect == QLatin1String("Healing")
                             || effect == QLatin1String("TruthVirtue");
        if (game.chapter().indexOfBlessing(effect) >= 0) trackTransientBlessing(effect, kSacrificeTurns);
        else if (!special) Log::error(QStringLiteral("sacrifice to %1: no blessing %2").arg(deity).arg(effect));
        Game::setVariableToInteger(Key("result"), 1);
        if (IsMysteries(effect)) {
            text = learnMysteryFrom(deity);
            if (m_currentOmen == concern_LearnSomethingOmen) {
                Game::setVariableToInteger(Key("mysteriesLearned"), Game::integerVariable(Key("mysteriesLearned")) + 1);
                clearOmenOrWarning(concern_LearnSomethingOmen);
            }
        } else if (effect == QLatin1String("Curing")) {
            text = cureWithSacrificeValue(value, kHealingGoddess);
            game.dequeueScript(Key("code_CheckCurePromise"));
        } else if (effect == QLatin1String("Healing")) {
            text = healWithSacrificeValue(value, kHealingGoddess);
        } else if (effect == QLatin1String("TruthVirtue")) {
            text = Key("The ancestors will provide a divination at Sacred Time.");
        } else if (game.chapter().isTrainer() && effect == QLatin1String("CowRestore")) {
            text = game.textFromRunningScript(Key("code_RestorePastures"));
            Game::setVariableToInteger(Key("result"), 0);
        } else if (deity == kAncestors) {
            text = Key("The ancestors were pleased by our sacrifice.");
        } else {
            text = Key("<{g} received our sacrifice favorably/Our sacrifice was favorably received>.");
        }
    } else {
        Game::setVariableToValue(Key("god"), OSLValue::valueWithDeity(deity));
        Game::setVariableToString(Key("argument"), IsMysteries(effect) ? Key("Mysteries") : effect);
        Game::setVariableToInteger(Key("chosenGoods"), goods);
        Game::setVariableToInteger(Key("chosenHerds"), herds);
        text = game.textFromRunningScript(Key("fragment_SacrificeFailed"));
        Game::setVariableToInteger(Key("result"), 0);
    }
    return Game::replacePlaceholdersIn(text);
}

QString PlayerClan::performSacrifice(int deity, const QVariantMap& blessing, int goods, int herds, bool forceSuccess,
                                    bool* scriptQueued)
{
    QString effect = blessing.value(Key("key")).toString();
    if (effect.isEmpty()) effect = blessing.value(Key("name")).toString();
    const QString text = sacrificeTo(deity, effect, goods, herds, true, forceSuccess);
    const QString script = blessing.value(Key("script")).toString();
    const bool queue = !script.isEmpty() && Game::integerVariable(Key("result")) != 0;
    if (queue) Game::sharedGame().queueScript(script, kEffectScriptDelay);
    if (scriptQueued) *scriptQueued = queue;
    return text;
}

void PlayerClan::normalSacrificeTo(int deity)
{
    trackSacrificeTo(deity);
    const QString blessing = nextBlessingFor(deity, false);
    if (blessing.isNull()) return;
    sacrificeTo(deity, blessing, 0, 0, false, true);
}

// --- Curing and healing ---------------------------------------------------------------------------
// A giver cures (heals) up to one and a half times the offering's worth, at least one. Leaders
// the scenes marked as beyond help ("uncurableCharacters", "unhealableCharacters") take up the
// giver's effort only when they are among the ailing leaders at home, and the count told is
// never below nothing.

QString PlayerClan::cureWithSacrificeValue(int value, int giver)
{
    const int sickBefore = sick();
    int n = 0;
    const QString text = MendingText(kCuring, m_leaders, sickBefore, value, giver, &n);
    if (sickBefore == 0) return text;

    for (const auto& leader : m_leaders) {
        if (n <= 0) break;
        if (!AilingAtHome(*leader, true)) continue;
        if (Game::variableHoldsPerson(Key(kCuring.beyondHelp), *leader)) {
            Log::message(QStringLiteral("%1 has incurable disease").arg(leader->name()));
            continue;
        }
        leader->setSick(0);
        --n;
    }

    const int notCurable = Game::integerVariable(Key("notCurable"));
    if (notCurable > 0 && sick() - notCurable < n) {
        Game::setVariableToInteger(Key("notCurable"), sick() - n);
        Log::message(QStringLiteral("Some of the %1 cancer victims cured").arg(notCurable));
    }
    if (n > 0) setSick(sick() - n);
    return text;
}

QString PlayerClan::healWithSacrificeValue(int value, int giver)
{
    int n = 0;
    const QString text = MendingText(kHealing, m_leaders, wounded(), value, giver, &n);
    if (n > 0) healWounded(n);
    return text;
}

void PlayerClan::healWounded(int n)
{
    VH_ASSERT(n > 0, QStringLiteral("Invalid parameter not satisfying: aPeopleHealed > 0"));
    const QString unhealable = Key(kHealing.beyondHelp);
    for (const auto& leader : m_leaders) {
        if (!AilingAtHome(*leader, false)) continue;
        if (Game::variableHoldsPerson(unhealable, *leader)) {
            Log::message(QStringLiteral("%1 has unhealable wound").arg(leader->name()));
            continue;
        }
        leader->setWounded(0);
        if (--n == 0) return;
    }
    Clan::healWounded(n);
}
