// A combat: its record and saved form, the two raid factories and the designated initialiser,
// the script variables of a combat, arrival, the herd-raid check, neighbours' raids while the
// player clan raids, and the force bonus.
#include "combat/Combat.h"

#include "combat/CombatTables.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/ModelLimits.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "script/SceneQueue.h"
#include "script/ScriptTypes.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/RandomPicks.h"
#include "utilities/SaveFile.h"

namespace {

// Omens of the player clan that change a raid.
constexpr int kCattleRaidLuckOmen = 556;
// The two omens kShouldRaid1Omen and kShouldRaid2Omen have no effect on the numbers in this code;
// arriveAtDestination clears them once a raid has reached its target.
constexpr int kShouldRaid1Omen = 557;
constexpr int kShouldRaid2Omen = 558;
// Tested against the player clan's current omen, not through omenIsOfConcern as kRaidLuckOmen is.
// While it holds, a raid is not counted as unanswered and does not open the herds to neighbours.
constexpr int kFreeRaidOmen = 559;
// A herd raid of at most this many fighters goes unseen under the herd-raid omen.
constexpr int kUnseenHerdRaiders = 12;
// Under "directToBattle" the raided clan fields at least this many (the sums below).
constexpr int kDirectElite = 13;
// Added after the minimum is applied, so the floor for elite is 13 + 7 = 20 and the one for
// regulars is 39 + 31 = 70.
constexpr int kDirectEliteExtra = 7;
constexpr int kDirectRegular = 39;
constexpr int kDirectRegularExtra = 31;
// The save version from which a combat keeps its picture and its position.
constexpr qint32 kPictureSinceVersion = 7;


// The battle picture and its position from the chapter's hook.
void SetPicture(Combat& combat, const Clan& clan, int kind)
{
    // Without a running game the combat keeps its empty picture and position 0.
    if (!Game::sharedGameExists()) return;
    int position = 0;
    combat.setPicture(Game::sharedGame().battleImageForClan(&clan, &position, kind));
    combat.setPosition(position);
}

}  // namespace

void SetCombatInteger(const char* name, int value) { Game::setVariableToInteger(QLatin1String(name), value); }

Combat::~Combat() = default;

// The table is built once, on the first call. It names more than the save lists further down do:
// isHeroicCombat, combatFinished and resultScript, for example, are here but in none of those
// lists.
const PropertyTable& Combat::propertyTable()
{
    static const PropertyTable table{{
        kv::field("chanceOffered", &Combat::m_chanceOffered),
        kv::field("isHeroicCombat", &Combat::m_isHeroicCombat),
        kv::field("heroicCombatHappened", &Combat::m_heroicCombatHappened),
        kv::field("wasSpotted", &Combat::m_wasSpotted),
        kv::field("combatFinished", &Combat::m_combatFinished),
        kv::field("reportedRelativeAbility", &Combat::m_reportedRelativeAbility),
        kv::field("attacker", &Combat::m_attacker),
        kv::field("type", &Combat::m_type),
        kv::field("vpNeeded", &Combat::m_vpNeeded),
        kv::field("position", &Combat::m_position),
        kv::field("round", &Combat::m_round),
        kv::field("roundsEngaged", &Combat::m_roundsEngaged),
        kv::field("roundsOfFighting", &Combat::m_roundsOfFighting),
        kv::field("state", &Combat::m_state),
        kv::getter("captivesFrom", &Combat::captivesFrom),
        kv::field("degreeOfSuccess", &Combat::m_degreeOfSuccess),
        kv::field("winner", &Combat::m_winner),
        kv::field("bonusFromMagic", &Combat::m_bonusFromMagic),
        kv::field("stateAtStartOfRound", &Combat::m_stateAtStartOfRound),
        kv::field("picture", &Combat::m_picture),
        kv::field("resultScript", &Combat::m_resultScript),
        kv::field("resultText", &Combat::m_resultText),
    }};
    return table;
}

// --- Making a combat ------------------------------------------------------------------------------

void Combat::initWithType(int kind, std::unique_ptr<Combatant> us, std::unique_ptr<Combatant> them, int theirObjective)
{
    if (!CombatTables::isLoaded()) CombatTables::initializeFromLua();
    // An honor raid is accepted here, but for victory points it counts with the herd raid: only
    // type_Raid needs 5.
    VH_PARAMETER_ASSERT(kind == type_Raid || kind == type_HonorRaid || kind == type_CattleRaid);
    m_type = kind;
    m_state = state_Disengaged;
    m_round = 1;
    // Both sides must be in place before either chooses an objective, because each choice is
    // handed this combat. The factories set m_attacker only after this method returns, so
    // attacker() is still 0 during those choices.
    m_us = std::move(us);
    m_them = std::move(them);
    m_vpNeeded = kind == type_Raid ? 5 : 1;
    m_winner = 0;
    m_degreeOfSuccess = 1;
    SetCombatInteger("battleQ", 1);
    m_us->aiDecideObjectiveForHint(*this, 0);
    m_them->aiDecideObjectiveForHint(*this, theirObjective);
    // Read back from the side instead of copied from the hint, since a hint of 0 leaves the choice
    // to the side itself.
    SetCombatInteger("theirObjective", m_them->objective());
    SetCombatInteger("isRaid", m_them->isDefender() ? 1 : 0);
}

std::unique_ptr<Combat> Combat::raidByObjective(int kind, Clan& raider, int objectiveHint)
{
    Clan& player = *Clan::playerClan();
    int elite = 0, regular = 0, auxiliaries = 0, magic = 0;
    // This call can raise the raider's warriors to 3. It leaves magic at the 0 set above.
    raider.determineOffenseFor(kind, &elite, &regular, &auxiliaries, &magic);
    std::unique_ptr<Combatant> them = Combatant::initWithClan(raider.index(), false, regular, elite);
    them->setAuxiliaries(auxiliaries);
    // Cleared first because the variable is set again below only when a spotter was named;
    // otherwise scripts would see the helper of an earlier raid.
    SetCombatInteger("helperClan", 0);

    Clan* spotter = nullptr;
    // Auxiliaries are left out of the number of raiders, so they do not make the raid easier to
    // see.
    bool spotted = player.isRaidDetectedFromRaidersSpottedBy(kind, raider.index(), regular + elite, &spotter);
    // A herd raid on the player clan counts as spotted whatever the roll said, so
    // shouldProceedToBattle goes on to its alertness test. The herd-raid branch comes first and so
    // wins over a great-raid hint.
    if (kind == type_CattleRaid) {
        SetCombatInteger("raidDetected", type_CattleRaid);
        spotted = true;
    } else if (objectiveHint == objective_GreatRaid2) {
        spotted = false;
        SetCombatInteger("raidDetected", 0);
    } else {
        if (spotter) Game::setVariableToClan(QStringLiteral("helperClan"), spotter);
        SetCombatInteger("raidDetected", spotted ? 1 : 0);
    }

    // The same four variables now take the defenders' numbers. The raiders' side has to be built
    // before this point, or its counts would be lost.
    player.determineDefenseAgainst(kind, spotted, &elite, &regular, &auxiliaries, &magic);
    std::unique_ptr<Combatant> us = Combatant::initWithClan(player.index(), true, regular, elite);
    us->setAuxiliaries(auxiliaries);
    SetCombatInteger("chosenElite", elite);
    SetCombatInteger("chosenRegular", regular);

    auto combat = std::make_unique<Combat>();
    combat->initWithType(kind, std::move(us), std::move(them), objectiveHint);
    combat->m_attacker = kThem;
    combat->m_wasSpotted = spotted;
    // Runs after initWithType because it reads the other side's objective and warriors.
    combat->prepareCombat();
    SetPicture(*combat, raider, kind);
    return combat;
}

// Takes ownership of the player's side. Its counts are read for the detection roll before it is
// moved into the combat.
std::unique_ptr<Combat> Combat::raidAgainstBy(int kind, Clan& target, std::unique_ptr<Combatant> ours)
{
    VH_PARAMETER_ASSERT(ours != nullptr);
    PlayerClan* player = PlayerClan::playerClan();
    Clan& us = *Clan::playerClan();
    bool spotted = false;
    // The omen's limit is checked against totalFighters, while the roll below counts only elite
    // and regulars. When the omen applies, no roll is made and spotted stays false.
    const bool unseen = kind == type_CattleRaid && player && player->omenIsOfConcern(kCattleRaidLuckOmen)
                        && ours->totalFighters() <= kUnseenHerdRaiders;
    if (!unseen)
        spotted = target.isRaidDetectedFromRaidersSpottedBy(kind, us.index(), ours->eliteWarriors() + ours->regularWarriors(),
                                                            nullptr);
    if (kind == type_CattleRaid) {
        // Any herd raid uses up the omen, even one with 13 or more fighters that gained nothing
        // from it.
        if (player) player->clearOmenOrWarning(kCattleRaidLuckOmen);
        SetCombatInteger("raidDetected", type_CattleRaid);
    } else {
        // Holds the kind of raid when it was seen, whereas raidByObjective stores 1 in the same
        // case.
        SetCombatInteger("raidDetected", spotted ? kind : 0);
    }

    int elite = 0, regular = 0, auxiliaries = 0, magic = 0;
    target.determineDefenseAgainst(kind, spotted, &elite, &regular, &auxiliaries, &magic);
    if (Game::booleanVariable(QStringLiteral("directToBattle"))) {
        // The extra is added to the larger of the two numbers: 5 elite become 13 + 7 = 20, and 20
        // become 27.
        elite = qMax(elite, kDirectElite) + kDirectEliteExtra;
        regular = qMax(regular, kDirectRegular) + kDirectRegularExtra;
    }
    std::unique_ptr<Combatant> them = Combatant::initWithClan(target.index(), true, regular, elite);
    them->setAuxiliaries(auxiliaries);
    SetCombatInteger("enemyElite", elite);
    SetCombatInteger("enemyRegular", regular);

    auto combat = std::make_unique<Combat>();
    combat->initWithType(kind, std::move(ours), std::move(them), 0);
    combat->m_attacker = kUs;
    combat->m_wasSpotted = spotted;
    combat->prepareCombat();
    SetPicture(*combat, us, kind);

    const bool freeRaid = player && (player->omenIsOfConcern(kRaidLuckOmen) || player->currentOmen() == kFreeRaidOmen);
    if (!freeRaid) {
        // Needs the finished combat, since it reads the kind, both sides and the warriors sent
        // out.
        combat->neighborsMayRaidWhilePlayerIsRaiding();
        target.setRaidsUnanswered(target.raidsUnanswered() + 1);
    }
    return combat;
}

void Combat::prepareCombat()
{
    SetCombatInteger("enemyElite", m_them->eliteWarriors());
    SetCombatInteger("enemyRegular", m_them->regularWarriors());
    // steadsBurnedBefore must be zeroed before the burning below, which sets it only when steads
    // are lost.
    for (const char* name : {"steadsBurned", "steadsBurnedBefore", "eliteKilled", "eliteWounded", "regularKilled",
                             "regularWounded", "eliteWeKilled", "eliteWeWounded", "regularWeKilled", "regularWeWounded"})
        SetCombatInteger(name, 0);
    if (m_them->objective() == objective_BurnSteads) {
        Clan& player = *Clan::playerClan();
        // The roll gives 2 to 4 steads, limited by one stead for each 10 goods. With 35 goods and
        // a roll of 3, min(3, 4) = 3 steads burn and 5 goods remain; with 19 goods the limit is 1
        // and nothing burns.
        const int steads = qMin(player.goods() / 10, Dice::rollSides(3) + 1);
        if (steads >= 2) {
            SetCombatInteger("steadsBurnedBefore", steads);
            player.setGoods(player.goods() - 10 * steads);
        }
    }
    SetCombatInteger("ritualBonus", 0);
    Game::setVariableToValue(QStringLiteral("preparationFavors"), OSLValue::value());
    Game::setVariableToString(QStringLiteral("benefit"), QStringLiteral(""));
    Game::setVariableToValue(QStringLiteral("battleTreasure3"), OSLValue::value());
    SetCombatInteger("brokenCombatant", 0);
}

// --- Arrival ------------------------------------------------------------------------------------------

void Combat::arriveAtDestination()
{
    PlayerClan* player = PlayerClan::playerClan();
    // The omens have to be read before the loop below clears them, or the free raid would be
    // counted as unanswered. The loop does not clear kRaidLuckOmen.
    const bool freeRaid = player && (player->omenIsOfConcern(kRaidLuckOmen) || player->currentOmen() == kFreeRaidOmen);
    if (!freeRaid) {
        Clan& other = *m_them->clan();
        other.setRaidsUnanswered(other.raidsUnanswered() + 1);
    }
    if (player)
        for (int omen : {kFreeRaidOmen, kShouldRaid1Omen, kShouldRaid2Omen}) player->clearOmenOrWarning(omen);
}

bool Combat::shouldProceedToBattle()
{
    // Only herd raids can end here. An unseen one succeeds without a fight; a seen one either
    // comes to battle or is called off.
    if (m_type != type_CattleRaid) return true;
    // Our herd raid that ends here is entered apart from the raids fought (no rule reads it).
    const auto endedUnfought = [this](bool seen) {
        // Raids by other clans are filtered out here, so the callers below need not check who
        // attacked.
        PlayerClan* player = PlayerClan::playerClan();
        if (m_attacker == kUs && player && m_them && m_them->clan()) player->herdRaidEndedUnfought(m_them->clan()->index(), seen);
    };
    if (!m_wasSpotted) {
        m_resultScript = QStringLiteral("news_HerdRaidWin");
        endedUnfought(false);
        return false;
    }
    const int alertness = Game::sharedGame().percentVs(QStringLiteral("Alertness"), QString());
    // With an alertness of 20, a roll above 53 leads to battle and a roll of 53 or less calls the
    // raid off.
    if (Dice::d100() > alertness + 33) return true;
    m_resultScript = QStringLiteral("news_HerdRaidCancelled");
    endedUnfought(true);
    return false;
}

void Combat::neighborsMayRaidWhilePlayerIsRaiding()
{
    if (m_type != type_Raid) return;
    Game& game = Game::sharedGame();
    // Neighbours stay at home in seasons 1 and 3.
    if (game.season() == 1 || game.season() == 3) return;
    PlayerClan& player = *PlayerClan::playerClan();
    QList<Clan*> candidates;
    // The clan being raided and one held in the peaceBond variable are left out from the start.
    for (Clan* clan : player.clansWeCanHerdRaid())
        if (clan != m_them->clan() && !Game::variableHoldsClan(QStringLiteral("peaceBond"), *clan))
            candidates.append(clan);

    // The share of the defensive muster, in percent, that the player clan may send away before
    // neighbours dare to come. Each clan that mocks it lowers the share by 2.
    int threshold = 70;
    QList<Clan*> mockers;
    for (auto it = candidates.begin(); it != candidates.end();) {
        // Mockery is tested before fear, so a clan that does both stays a candidate. Mockers are
        // put in both lists, and erase returns the next element, so only the other branches
        // advance the iterator.
        if ((*it)->doesMockUs()) {
            mockers.append(*it);
            threshold -= 2;
            ++it;
        } else if ((*it)->doesFearUs()) {
            it = candidates.erase(it);
        } else {
            ++it;
        }
    }
    if (candidates.isEmpty()) return;
    // With a defensive muster of 100 and two mockers the threshold is 66: 66 regulars sent out
    // keep the herds safe from this rule, 67 do not.
    if (double(m_us->regularWarriors()) <= double(threshold) * player.musterFor(kDoDefensiveBattle) / 100.0) return;

    // The warriors sent out are subtracted here, so this expects player.warriors() to still
    // include them. Scant herds and season 4 are added as if more defenders were at home, which
    // makes a raid less likely.
    int home = player.warriors() - m_us->eliteWarriors();
    if (player.herdsAreScant()) home += 2;
    if (game.season() == 4) home += 5;
    const int ward = player.blessingActive(QStringLiteral("Cattle Ward")) ? 1 : 0;
    // With two mockers, no ward and home at 4, the raid needs 2 + roll above 7, so a roll of 6 or
    // more. Without mockers, a home value of 7 or more rules it out, as the roll cannot exceed 10.
    if (int(mockers.size()) - ward + Dice::rollSides(10) <= home + 3) return;

    // Appending the mockers twice gives each of them three entries. With three candidates of which
    // one mocks, the list has five entries and the mocker is picked three times in five.
    candidates.append(mockers);
    candidates.append(mockers);
    const Clan* raider = randomElement(candidates);
    // The raid is only queued here, with no delay in seasons; the script receives the raider's
    // index and the clan the player is raiding.
    game.queue().queueScriptDelayInSeasons(QStringLiteral("news_HerdRaidedWhileRaiding"), 0, raider->index(),
                                           OSLValue::valueWithClan(m_them->clan()));
}

// --- The force bonus -------------------------------------------------------------------------------

int Combat::forceSizeBonusForAttackerDefender(int a, int d)
{
    // The bands go by the surplus over the defender, not by the ratio: 150 against 100 leaves 50,
    // which is half of the defender, so the result is 2. Multiplying instead of dividing also
    // copes with a defender of 0, where any surplus gives 7.
    const int x = a - d;
    if (x <= 0) return 0;
    if (4 * x < d) return 0;
    if (2 * x < d) return 1;
    if (x < d) return 2;
    if (x < 2 * d) return 3;
    if (x < 3 * d) return 4;
    if (x < 4 * d) return 5;
    if (x < 5 * d) return 6;
    return 7;
}

void Combat::setForceBonus()
{
    const int ours = m_us->combatValue();
    const int theirs = m_them->combatValue();
    // The surplus can be positive in one direction only, so at least one of the two terms is 0 and
    // the result runs from -7 to 7. Equal values give 0.
    SetCombatInteger("forceBonus", forceSizeBonusForAttackerDefender(ours, theirs) - forceSizeBonusForAttackerDefender(theirs, ours));
    SetCombatInteger("arrows", 1);
}

// --- Queries ------------------------------------------------------------------------------------------

Combatant& Combat::opponentOf(const Combatant& side) const
{
    // Sides are told apart by address, so a copy of a side does not count as one of them.
    VH_PARAMETER_ASSERT(m_us.get() == &side || m_them.get() == &side);
    return m_us.get() == &side ? *m_them : *m_us;
}

QString Combat::tagsForCombat() const
{
    const Clan* other = m_them ? m_them->clan() : nullptr;
    if (!other) return QString();
    // Culture is tested first, so a clan of culture 3 gets the ram tag even if it also fits the
    // stereotype below.
    if (other->culture() == 3) return QStringLiteral("@Combat_Ram");
    if (other->isStereotype(QStringLiteral("kragmar"))) return QStringLiteral("@Combat_Dwarves");
    return QString();
}

QString Combat::description() const
{
    // Either side may still be missing; its place then stays empty.
    return QStringLiteral("%1 vs %2, %3.%4")
        .arg(m_us ? m_us->description() : QString(), m_them ? m_them->description() : QString(),
             CombatStateDescription(m_state))
        .arg(m_round);
}

// --- The record ---------------------------------------------------------------------------------------

QStringList Combat::booleanProperties() const
{
    return {QStringLiteral("chanceOffered"), QStringLiteral("heroicCombatHappened"), QStringLiteral("wasSpotted")};
}

QStringList Combat::int32PropertiesForVersion(qint32 version) const
{
    // captivesFrom and stateAtStartOfRound are in the property table but not in this list.
    return PropertiesForVersion({{"attacker"}, {"bonusFromMagic"}, {"degreeOfSuccess"}, {"round"}, {"roundsEngaged"},
                                 {"roundsOfFighting"}, {"state"}, {"type"}, {"vpNeeded"}, {"winner"},
                                 {"position", kPictureSinceVersion}},
                                version);
}

QStringList Combat::stringPropertiesForVersion(qint32 version) const
{
    return PropertiesForVersion({{"picture", kPictureSinceVersion}}, version);
}

void Combat::saveTo(SaveFile& file) const
{
    // Both sides are dereferenced without a check, so a combat can be saved only after
    // initWithType or initFrom has filled them. The order of these writes must match the reads in
    // initFrom.
    PersistentObject::saveTo(file);
    m_us->saveTo(file);
    m_them->saveTo(file);
    file.outputArray(m_optionsUsed, kStringValue);
}

void Combat::initFrom(SaveFile& file)
{
    PersistentObject::initFrom(file);
    // The kind is known only once the base record has been read. Throwing at this point leaves the
    // sides as they were, though the base fields have already been replaced.
    if (!IsRaidKind(m_type)) throw SavedRecordException(QStringLiteral("a battle of kind %1 cannot be fought").arg(m_type));
    m_us = std::make_unique<Combatant>();
    m_us->initFrom(file);
    m_them = std::make_unique<Combatant>();
    m_them->initFrom(file);
    // Cleared first so that a record without the array leaves no options from an earlier state of
    // this object.
    m_optionsUsed.clear();
    if (const std::optional<QList<QString>> keys = file.readArrayWithValues<QString>(kStringValue)) m_optionsUsed = *keys;
}
