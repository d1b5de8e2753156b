// The moot and Sacred Time's neglect checks, the mood check against the clan's troubles and the
// summary measures of the clan's standing.
#include "playerclan/PlayerClan.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/Treasure.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/SceneTriggers.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"

namespace {

// The active clans other than ours, groups left out.
QList<Clan*> otherClans()
{
    QList<Clan*> clans;
    for (Clan* clan : Clan::allClans())
        if (clan && !clan->isGroup() && clan->isActive() && !clan->isPlayerClan()) clans << clan;
    return clans;
}

// A year is 11 turns and the division drops the remainder, so 21 turns count as one year.
int yearsSince(int stamp) { return (Game::sharedGame().time() - stamp) / 11; }

}  // namespace

void PlayerClan::handleMoot()
{
    Game& game = Game::sharedGame();
    const Chapter& chapter = game.chapter();
    const int dm = diplomacyMagic();
    const bool written = blessingActive(Key("Recording")) || blessingActive(Key("Literacy"));
    // If both omens stand, the bad one wins.
    const int drift = haveConcern(concern_RelationsBadOmen) ? -5 : haveConcern(concern_RelationsGoodOmen) ? 5 : 0;
    const QList<Clan*> others = otherClans();
    for (Clan* clan : others) {
        int like = 0;
        int fear = 0;
        if (dm >= 1) {
            // With diplomacy magic, liking changes by 0 or +1 and fear holds. Without it, liking
            // changes by 0 or -1, or by -1 or -2 for a clan at feud with us, and fear by 0 or -1.
            like = Dice::rollSides(2) - 1;
        } else {
            like = (clan->haveFeud() ? 0 : 1) - Dice::rollSides(2);
            fear = 1 - Dice::rollSides(2);
        }
        if (clan->likesUs() >= 1 && written && Dice::rollSides(2) == 1) like += 1;
        // One coin per clan sends the whole drift of 5 either to liking or to fear, never to both.
        if (Dice::rollSides(2) == 1) like += drift;
        else fear += drift;
        if (like != 0) clan->setLikesUs(clan->likesUs() + like);
        if (fear != 0) clan->setFearsUs(clan->fearsUs() + fear);
    }

    // Counts only the years beyond the chapter's allowance. The loss of fear grows every second
    // year: 1 or 2 years over cost 1, and 3 cost 2.
    const int years = turnsSinceOurLastRaid(-4) / 11 - chapter.yearsWithoutRaidsLeadsToDisrespect();
    if (years >= 1) {
        const int d = (years + 1) / 2;
        Log::message(QStringLiteral("yearsWithoutRaidsLeadsToDisrespect %1").arg(d));
        for (Clan* clan : others) clan->setFearsUs(clan->fearsUs() - d);
        if (years >= 2) {
            if (game.time() - LastRunOfScene(game.scripts(), Key("news_NoRaid"), false) >= 19) game.queueScript(Key("news_NoRaid"), -1);
        }
    }
    if (yearsSince(m_lastCaravan) > chapter.yearsWithoutCaravanLeadsToStress()) {
        Log::message(Key("yearsWithoutCaravanLeadsToStress"));
        addConcern(Concern::concernWithID(concern_TradeStress, Key("we have sent no caravans recently"), 1, 11, 1));
    }
    if (yearsSince(m_lastEmissary) > chapter.yearsWithoutEmissaryLeadsToDislike()) {
        Log::message(QStringLiteral("yearsWithoutEmissaryLeadsToDislike %1").arg(1));
        // Comes on top of the changes rolled above, since likesUs is read afresh.
        for (Clan* clan : others) clan->setLikesUs(clan->likesUs() - 1);
    }
}

void PlayerClan::handleSacredTime()
{
    Game& game = Game::sharedGame();
    const Chapter& chapter = game.chapter();
    // The three checks are independent, so several can strike in one Sacred Time. None of them
    // resets its stamp, so neglect is punished again at the next call unless the stamp has moved
    // on.
    if (yearsSince(m_lastBargain) > chapter.yearsWithoutBargainLeadsToStress()) {
        if (!spiritsKnownExceptRaven().isEmpty()) {
            Log::message(Key("yearsWithoutBargainLeadsToStress"));
            addConcern(Concern::concernWithID(concern_SpiritIndifference,
                                              Key("we have not paid any attention to our sworn spirits for many years"),
                                              1, 11, 1));
        } else {
            Log::message(Key("yearsWithoutBargainLeadsToStress but no spirit"));
        }
    }
    if (yearsSince(m_lastDistantExploration) > chapter.yearsWithoutExplorationLeadsToThreat()) {
        auto raise = [](const char* variable) {
            Game::setVariableToInteger(Key(variable), Game::integerVariable(Key(variable)) + 1);
        };
        // Each outcome has one chance in three. The last does harm only in chapter 2; elsewhere
        // the clan gets off free.
        switch (Dice::rollSides(3)) {
        case 1:
            Log::message(Key("yearsWithoutExplorationLeadsToThreat bandit"));
            raise("banditThreat");
            break;
        case 2:
            Log::message(Key("yearsWithoutExplorationLeadsToThreat Chaos"));
            raise("chaosThreat");
            break;
        default:
            if (game.chapterCode() == 2) {
                Log::message(Key("yearsWithoutExplorationLeadsToThreat undead"));
                raise("undeadThreat");
            } else {
                Log::message(Key("yearsWithoutExplorationLeadsToThreat (lucky)"));
            }
            break;
        }
    }
    if (yearsSince(m_lastOtherworld) > chapter.yearsWithoutRitualsLeadsToDisfavor()) {
        Log::message(Key("yearsWithoutRitualsLeadsToDisfavor"));
        // Must be set before the text is built, as the <~y> placeholder is filled from this
        // variable.
        Game::setVariableToInteger(Key("y"), chapter.yearsWithoutRitualsLeadsToDisfavor());
        const QString text = Game::replacePlaceholdersIn(
            Key("we have not performed an Otherworld ritual within the last <~y> years"));
        addConcern(Concern::concernWithID(concern_DivineDisfavor, text, 1, 11, 1));
    }
}

int PlayerClan::direness() const
{
    // The sum runs from 0 to 7. Very dire food is tested first so that it counts 2 and not 1. The
    // mood check and omenRejected both use this measure.
    int d = foodIsVeryDire() ? 2 : foodIsDire() ? 1 : 0;
    if (herdsAreScant()) d += 1;
    if (horsesAreScant()) d += 1;
    if (warriors() < 6) d += 1;
    if (goods() < 25) d += 1;
    if (magic() < -6) d += 1;
    return d;
}

bool PlayerClan::populationIsTroubling() const
{
    const int viable = Game::integerVariable(Key("minimumViablePopulation"));
    // Sick and wounded are left out of the head count but not out of the adults. With a minimum of
    // 50, the clan needs 100 healthy people and 50 adults to be free of worry.
    return population() - sick() - wounded() < 2 * viable || adults() < viable;
}

void PlayerClan::checkForIncongruousMood()
{
    int troubles = direness();
    if (totalStressPertainingTo(9999) > 3) troubles += 1;
    if (populationIsTroubling()) troubles += 1;
    if (Game::booleanVariable(Key("cataclysmIsRecent"))) troubles += 1;
    if (Game::sharedGame().chapterCode() == 2) troubles += 1;
    // The happier the clan, the fewer troubles its mood can bear. At mood 70 the allowance is 1,
    // so 4 troubles lower it by 3 to 67. The mood is never raised here, and one below 1 is left as
    // it is.
    const int allowance = m_mood > 65 ? 1 : m_mood > 50 ? 2 : m_mood > 35 ? 4 : 5;
    if (allowance < troubles && m_mood >= 1) m_mood += allowance - troubles;
}

int PlayerClan::troublesForBackstop() const
{
    const bool later = Game::isMorvain();
    int troubles = foodIsDire() ? 1 : 0;
    if (herdsAreScant())
        troubles += later && (Game::booleanVariable(Key("meviraDead")) || Game::booleanVariable(Key("teskrinDead"))) ? 2 : 1;
    if (horsesAreScant()) troubles += later && Game::booleanVariable(Key("imbrelaDead")) ? 2 : 1;
    if (totalStressPertainingTo(9999) > 3) troubles += 1;
    if (goodsAreScant()) troubles += 1;
    if (workerShortage() >= 1 && Game::sharedGame().difficulty() < 3) troubles += 1;
    return troubles;
}

bool PlayerClan::weAreRidingHigh() const
{
    // All four tests must hold. The herds need about 1.1 head for each person.
    return goods() >= 40 && herds() >= 1.1 * population() && !horsesAreScant() &&
           warriors() >= Game::integerVariable(Key("medianWarriorsPerClan"));
}

double PlayerClan::babiesExpected() const
{
    double e = Clan::babiesExpected() + treasureBonus(Key("birthRate"));
    // A clan at or below the viable minimum gets 6 more, whatever populationIsHigh says.
    if (adults() > Game::integerVariable(Key("minimumViablePopulation"))) {
        if (populationIsHigh()) e -= 5;
    } else {
        e += 6;
    }
    if (blessingActive(Key("Bless Children"))) e += 22;
    if (blessingActive(Key("Breed"))) e += 11;
    if (haveConcern(concern_ChildrenGoodOmen)) e += 11;
    if (haveConcern(concern_ChildrenBadOmen)) e -= 11;
    // Each level of stress cancels one Breed blessing or half a Bless Children. An expectation of
    // 20 in a clan above the minimum, with Bless Children and stress 1, becomes 20 + 22 - 11 = 31.
    // The floor below keeps heavy stress from giving a negative count.
    e -= 11 * levelOfConcern(concern_PopulationStress);
    return qMax(e, 0.0);
}
