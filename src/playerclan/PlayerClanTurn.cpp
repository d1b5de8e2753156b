// The player clan's share of every turn: the mood of the seasons, the clan's own turn, the new
// year's counters, new leaders, the year's magic and omen at Sacred Time, curing and aging, the
// concerns' lifetime, crowding and fields, herds, food, crafts and trade, and the countdowns.
#include "playerclan/PlayerClan.h"

#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "model/Person.h"
#include "script/Chapter.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"

#include <cstdio>

namespace {

// Heals up to n sick people of the anonymous population.
void HealSick(PlayerClan& clan, int n)
{
    // Limited to those who are sick: with n at 5 and 2 sick, 2 are healed.
    const int healed = qMin(n, clan.sickAmong(kAnonymousPopulation));
    clan.changeHealth(healed, health_Sick, health_Healthy);
}

}  // namespace

// Runs the clan's whole turn in a fixed order; the numbered steps build on each other. Concerns
// from earlier turns are cleared before new stress is worked out, trade comes before upkeep, and
// the warnings are generated last.
void PlayerClan::advanceTurn()
{
    Game& game = Game::sharedGame();
    const int season = game.season();
    const int turn = game.turnInYear();
    const int year = game.year();
    // Turns count from 1 within the year, so the odd ones open a season.
    const bool seasonStart = turn % 2 == 1;
    const bool hasFamilies = game.chapter().families();
    // generateLeader may give no one, and a family is assigned only in chapters that have
    // families.
    auto newLeader = [this, hasFamilies] {
        Person* person = generateLeader();
        if (person && hasFamilies) person->assignFamily(unusedOrRandomFamily());
    };

    // 1-3: the chapter's herd traces, the harmony of Sacred Time, the clan's own turn.
    if (Game::isMorvain()) {
        debugHerds(Key("advanceTurn"));
        debugHorses(Key("advanceTurn"));
    }
    if (season == kSacredTime) {
        m_mood += harmonyMagic();
        if (herdsAreSurplus()) m_mood += 1;
    }
    Clan::advanceTurn();

    // 4: a new year's counters.
    if (turn == 1) {
        // The year's starting figures are taken after Clan::advanceTurn but before this turn's
        // livestock, food, crafts and trade.
        m_previousGoods = goods();
        m_previousHerds = herds();
        m_previousHorses = horses();
        m_previousPopulation = population();
        m_goodsProduced = 0;
        m_goodsTraded = 0;
        // Every deed fades by 1 a year and may fall below 0, which eventMostKnownFor allows for.
        if (m_knownForEvents)
            for (auto it = m_knownForEvents->begin(); it != m_knownForEvents->end(); ++it) it.value() -= 1;
    }

    // 5-7: new leaders, the mood check, a season's start.
    if (leadersAlive() <= 6) newLeader();
    checkForIncongruousMood();
    if (seasonStart && season != kSacredTime) {
        m_raidsAgainstThisSeason = 0;
        // The flag must be handed on before the next line clears it. Sacred Time skips this block,
        // so starvation then still counts with the season before.
        m_starvationLastSeason = m_starvationThisSeason;
        m_starvationThisSeason = false;
        // Only a mood below 0 is lifted, and by 1 in all even if both blessings are active.
        if (m_mood < 0 &&
            (blessingActive(Key("Law")) || (Game::isMorvain() && blessingActive(Key("Judgment")))))
            m_mood += 1;
        // One chance in three here and one in two below. Both are separate from the check above,
        // so a single turn can call newLeader up to three times.
        if (hasFamilies && familiesAlive() <= 6 && Dice::rollSides(3) == 1) newLeader();
        if (leadersAlive() < game.minimumLeaderCount() && Dice::rollSides(2) == 1) newLeader();
    }

    // 8: the season's own step.
    const bool kumis = blessingActive(Key("Kumis"));
    switch (season) {
    case kSeaSeason:
    case kFireSeason:
        // In Sea and Fire Season the blessing works on each turn, in Earth Season only on the
        // first.
        if (kumis) m_mood += 1;
        if (season == kFireSeason && seasonStart) handleMoot();
        break;
    case kEarthSeason:
        if (seasonStart && kumis) m_mood += 1;
        break;
    case kDarkSeason:
        // The winter omens take effect after the season's opening turn, not on it.
        if (!seasonStart) {
            if (omenIsOfConcern(concern_ColdWinterOmen)) {
                game.queueScript(Key("news_BitterlyColdWinter"), -1);
            } else if (omenIsOfConcern(concern_MildWinterOmen)) {
                setHerds(herds() + 3);
                setHorses(horses() + 1);
            }
        }
        break;
    case kSacredTime: {
        // Drawn before the magic is added up, because the sum below already depends on the new
        // omen. No omen is drawn in year 0.
        if (year >= 1) generateNewOmen();
        // The year's magic starts at 7, or 8 with seven families on the ring. For example, 8 less
        // 1 for a ring of one gender plus 1 for the good omen gives 8.
        int sum = familiesOnRing() == 7 ? 8 : 7;
        const int status = ringStatus();
        // A -1 in the ring costs 1 point once, however many there are.
        if (std::find(std::begin(m_ring), std::end(m_ring), -1) != std::end(m_ring)) sum -= 1;
        if (status & ring_OneGender) sum -= 1;
        if (omenIsOfConcern(concern_ClanMagicGoodOmen)) sum += 1;
        else if (omenIsOfConcern(concern_ClanMagicBadOmen)) sum -= 1;
        sum -= levelOfConcern(concern_DivineDisfavor) + levelOfConcern(concern_GodsWarRages);
        Log::message(QStringLiteral(".magic = %1 + %2 (ringStatus=%3)").arg(magic()).arg(sum).arg(status));
        // Added to the store before handleSacredTime runs, so that step works with the new magic.
        setMagic(magic() + sum);
        if (magic() <= 6 && year == 0) std::fprintf(stderr, "trouble! 10130, %d\n", status);
        handleSacredTime();
        break;
    }
    default: break;
    }

    // 9-10: curing and the health stress.
    if (const int curing = Game::integerVariable(Key("altCuring")); curing >= 1) HealSick(*this, curing);
    // The level works both ways: 2 adds two sick, while -2 heals up to two of the anonymous
    // population.
    if (const int health = levelOfConcern(concern_HealthStress); health >= 1) setSick(sick() + health);
    else if (health < 0) HealSick(*this, -health);

    // 11: the leaders grow older.
    if (year >= 1) advanceLeaders();

    // 12-15: the mood omens, the treasures' turn, the warnings and ventures that are over.
    if (omenIsOfConcern(concern_ClanSquabblesOmen)) m_mood -= 2;
    else if (omenIsOfConcern(concern_ClanHarmonyOmen)) m_mood += 2;
    // Goes through the real treasures only; the quasi-treasures have their own advanceTurn near
    // the end.
    for (const TreasurePtr& treasure : treasures().allTreasures()) {
        const QString script = treasure->definition()->everyTurn();
        if (!script.isEmpty() && game.scriptExists(script)) game.runScript(script);
    }
    bool concernsChanged = false;
    // Counts down because taking a concern out moves the later ones forward. Warnings last from
    // one turn to this point of the next; those raised further on are kept.
    for (size_t i = m_concerns.size(); i-- > 0;) {
        if (m_concerns[i]->type() == kWarningConcern) {
            takeConcernAt(i);
            concernsChanged = true;
        }
    }
    // A venture started at time 20 ends at 31 and is dropped in the turn where the time reaches
    // 31.
    for (size_t i = m_ventures.size(); i-- > 0;)
        if (m_ventures[i]->ends <= game.time()) m_ventures.erase(m_ventures.begin() + qsizetype(i));

    // 16-18: the world darkens, crowding, the fields tire.
    if (game.chapterCode() == 1 && year >= 14 && foodGoodEnoughToHaveClimateChange() &&
        levelOfConcern(concern_ClimateChange) == 0 && !Game::booleanVariable(Key("cataclysmIsRecent"))) {
        // While this concern has a level, the condition above fails, so it is not added a second
        // time.
        addConcern(Concern::concernWithID(concern_ClimateChange, Key("Darkness nears"), 1, 999));
        game.queueUniqueScript(Key("news_ClimateChange"), 0);
    }
    const int high = Game::integerVariable(Key("highPopulationThreshold"));
    const int size = Game::integerVariable(Key("sizeStressThreshold"));
    // The old stress is cleared first, so the level follows the present population instead of
    // piling up.
    cancelConcernLevel(concern_SizeStress, 0);
    if (population() > size) {
        // With high 300 and size 400, a population of 401 gives level 1 and one of 650 gives 250 /
        // 100 = 2, plus 1, so level 3. Equal thresholds would divide by zero, hence the test.
        const int q = size == high ? 0 : (population() - size) / (size - high);
        addOngoingStress(concern_SizeStress, q + 1);
        // This holds back only the scene; the stress has been added already.
        if (!(game.chapterCode() == 2 && Game::integerVariable(Key("finalDoom")) != 0)) {
            const QString scene = game.scriptFor(2);
            if (!scene.isEmpty() && !game.sceneUsed(scene)) game.queueUniqueScript(scene, 0);
        }
    }
    m_totalFields += 1;
    // The field count grows by 1 each turn and is compared for equality, so the news is queued on
    // the one turn that reaches the mark.
    if (const int warning = Game::integerVariable(Key("fallowWarning")); m_totalFields == warning) {
        game.queueUniqueScript(Key("news_FieldsWorries"), 0);
        // With a threshold of 50 and a warning at 40, the second scene is queued with 10.
        game.queueUniqueScript(Key("news_Fields"), Game::integerVariable(Key("fallowThreshold")) - warning);
    }

    // 19-21: herds and food, crafts, the market and the warriors' upkeep.
    doLivestock();
    doFood();
    // The fraction is dropped and not carried over: a production of 30 yields 2 goods.
    const int crafted = int(craftProduction() / 11.0);
    m_goodsProduced += crafted;
    setGoods(goods() + crafted);
    if (seasonStart) {
        doTradeIn(season);
        if (season != kSacredTime) {
            // One good for every five warriors, rounded down: 14 warriors cost 2 and 4 cost
            // nothing. Trade comes first, so goods just gained can pay for it.
            const int upkeep = warriorsWithHealth(health_Total) / 5;
            // Has to be tested before the upkeep is taken off, while the goods still show whether
            // it can be met.
            if (goods() < upkeep) m_mood -= 1;
            setGoods(goods() - upkeep);
        }
    }

    // 22-23: the concerns act; Sacred Time's holy places and forecast.
    processConcerns();
    if (season == kSacredTime) {
        maintainTemples();
        generateForecast();
        m_newAdults = 0;
        m_newChildren = 0;
    }

    // 24: concerns that end next turn go now, except a warning raised this very turn.
    const int now = game.time();
    for (size_t i = m_concerns.size(); i-- > 0;) {
        // Refers to the concern inside the list, so it must not be used once takeConcernAt has
        // run.
        const Concern& concern = *m_concerns[i];
        if (concern.ends() != now + 1) continue;
        // A warning raised this turn would otherwise vanish before it was seen; the loop of step
        // 14 removes it next turn.
        if (concern.type() == kWarningConcern && concern.lastChangeTime() == now) continue;
        takeConcernAt(i);
        concernsChanged = true;
    }
    // Both removal loops share one flag, so the dashboard is posted at most once here.
    if (concernsChanged) postDashboard();

    // 25-27: the countdowns, the quasi-treasures' own expiry, the turn's warnings.
    for (auto it = m_sacrifices.begin(); it != m_sacrifices.end(); ++it)
        if (it.value() > 0) it.value() -= 1;
    for (auto it = m_spiritBargains.begin(); it != m_spiritBargains.end(); ++it)
        if (it.value() > 0) it.value() -= 1;
    m_quasiTreasures.advanceTurn();
    // Comes after both loops that remove concerns, so nothing it adds is swept away in the same
    // turn.
    game.generateWarnings();
}

// Ages the leaders one by one and gathers the deaths, so that one scene tells of them all, while
// each new hero gets a scene of their own.
void PlayerClan::advanceLeaders()
{
    Game& game = Game::sharedGame();
    const bool instruction = blessingActive(Key("Instruction"));
    const int multiplier = game.chapterCode() == 2 && blessingActive(Key("Famous Event")) ? 3 : 1;
    const int famous = Game::integerVariable(Key("qaFamousEvent"));
    // May hold one person or several. If it is empty or holds something else, nobody is immune.
    const OSLValuePtr immune = Game::variable(Key("immuneFromOldAge"));
    const QList<KeyValueCoding*> immunePeople =
        immune->isNonZero() && immune->isPerson() ? immune->playerClanPersonArray() : QList<KeyValueCoding*>();
    OSLValue died = OSLValue::value();
    bool anyDied = false;
    const QList<Person*> people = leaders();
    for (int k = 0; k < people.size(); ++k) {
        Person* leader = people[k];
        // The dead are passed over unless they can still be resurrected; those go through the turn
        // like the living.
        if (leader->isDead() && !leader->isResurrectable()) continue;
        bool nowHero = false;
        const bool isImmune = immunePeople.contains(static_cast<KeyValueCoding*>(leader));
        if (leader->advanceTurn(famous, instruction, multiplier, isImmune, &nowHero)) {
            // A leader at location 19 is left out of the death news, though their turn has been
            // carried out.
            if (leader->location() != 19) {
                died.addPerson(leader, k + 1);
                anyDied = true;
            }
        } else if (nowHero && leader->isHome() && !Game::variableHoldsPerson(Key("uncurableCharacters"), *leader) &&
                   !Game::variableHoldsPerson(Key("unhealableCharacters"), *leader)) {
            // Only for a hero who is at home and in neither list of afflicted characters.
            // Otherwise both the news and the known-hero mark are left out.
            game.queue().queueScript(Key("news_NewHero"), 0, 0, OSLValue::valueWithPerson(leader, leader->index()));
            leader->setKnownHero(true);
        }
    }
    // The people gathered in the loop are handed to a single scene; the variable decides which of
    // the two it is.
    if (anyDied)
        game.queue().queueScript(Game::booleanVariable(Key("dravethDead")) ? Key("news_OldAgeNotDead")
                                                                            : Key("news_OldAge"),
                                 -5, 0, died);
}
