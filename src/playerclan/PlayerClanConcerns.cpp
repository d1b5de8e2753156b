// The player clan's concerns (stresses, warnings, omens and permanent states), the merged list
// each screen shows, their effects each turn, and the complaints the clan raises when its
// council, its food, its emissaries, explorers and spirits are neglected.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "model/Person.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "script/OSL.h"
#include "script/SceneQueue.h"
#include "script/ScriptManager.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <algorithm>

namespace {

// Keeps the clan's concern records in one list, m_concerns, and turns them into screen lists, turn
// effects and news scenes. New records enter through addConcern, where a record that cancels a
// held one makes both vanish; the clear and cancel methods take records out by id, value, text or
// pointer. levelOfConcern adds up the records of an id, and processConcerns charges food, goods,
// health and mood from those sums. concernsPertainingTo hands out merged copies, so its callers do
// not touch the clan's own records. checkForComplaints works from time stamps instead, which hold
// when a topic was noticed or last raised.
const QString kDashboardNotification = QStringLiteral("Vh:Dashboard");
// The screen number that asks for every concern.
constexpr int kAllScreens = 9999;
// Concerns ending at this turn or later count as open-ended when two cancel out.
constexpr int kFarFuture = Concern::kEndless;

// The generic concern of each management screen, for the quasi-treasures it lists.
int GenericConcernForScreen(int screen)
{
    // Index 0 is padding, so that screens 1 to 6 can index the table directly: screen 3 gives
    // concern_MapGeneric. Other numbers, kAllScreens among them, give 0, which
    // concernsPertainingTo takes to mean that no quasi-treasures are listed.
    static constexpr int kGeneric[] = {0,   concern_ClanGeneric, concern_MagicGeneric, concern_MapGeneric,
                                       concern_RelationsGeneric, concern_WarGeneric, concern_WealthGeneric};
    return screen >= 1 && screen <= 6 ? kGeneric[screen] : 0;
}

QString Describe(int concernID) { return ConcernIDDescription(concernID); }

}  // namespace

void PlayerClan::postDashboard() const { NotificationCenter::defaultCenter().post(kDashboardNotification); }

ConcernPtr PlayerClan::takeConcernAt(size_t position)
{
    // The pointer leaves its slot before the slot is erased, so the caller can still read the
    // record, as addConcern does for its log line. Positions after this one drop by one, which a
    // loop that goes on after the call has to allow for.
    ConcernPtr taken = std::move(m_concerns[position]);
    m_concerns.erase(m_concerns.begin() + qsizetype(position));
    return taken;
}

// --- Adding and removing ----------------------------------------------------------------------------

void PlayerClan::addConcern(ConcernPtr concern)
{
    VH_PARAMETER_ASSERT(concern != nullptr);
    // Held concerns are tested in list order and the first match ends the search. The held one is
    // taken out and the new one is not stored, so one call uses up at most one held concern.
    for (size_t i = 0; i < m_concerns.size(); ++i) {
        if (!m_concerns[i]->cancelsConcern(*concern)) continue;
        const ConcernPtr cancelled = takeConcernAt(i);
        Log::message(QStringLiteral("addConcern: %1 found cancelling %2").arg(concern->description(), cancelled->description()));
        postDashboard();
        return;
    }
    m_concerns.push_back(std::move(concern));
    postDashboard();
}

void PlayerClan::addOngoingStress(int concernID, int value)
{
    ConcernPtr concern = Concern::concernWithID(concernID, QString(), value, 0, 0);
    // The type is read back from the built record, so an id of another kind is caught here, before
    // the pointer is moved into addConcern.
    VH_ASSERT(concern->type() == kOngoingConcern, QStringLiteral("%1 is ongoing").arg(Describe(concernID)));
    addConcern(std::move(concern));
}

void PlayerClan::addTransientStress(int concernID, int value, int duration, int clan)
{
    ConcernPtr concern = Concern::concernWithID(concernID, QString(), value, duration, clan);
    VH_ASSERT(concern->type() == kTransientConcern, QStringLiteral("%1 is transient").arg(Describe(concernID)));
    addConcern(std::move(concern));
}

void PlayerClan::cancelConcernLevel(int concernID, int level)
{
    VH_ASSERT(level >= -2 && level <= 4, QStringLiteral("CancelConcern(%1)").arg(level));
    // Level 0 removes all concerns with this id; another level removes just the first one whose
    // value equals it. With values 1, 2 and 2 held, level 2 leaves 1 and 2, while level 0 leaves
    // none.
    for (size_t i = 0; i < m_concerns.size();) {
        const Concern& concern = *m_concerns[i];
        if (concern.concernID() != concernID || (level != 0 && concern.value() != level)) {
            ++i;
            continue;
        }
        // The log line comes first because concern refers to the held record, which may not
        // outlive takeConcernAt. The index is not advanced after a removal, since the next record
        // has moved into this place.
        Log::message(QStringLiteral("cancelConcern: cancelling %1").arg(concern.description()));
        takeConcernAt(i);
        if (level != 0) break;
    }
    // The running total is cleared even when no grazing concern was held. Left standing, it could
    // still exceed the limits that checkForComplaints compares it with.
    if (concernID == concern_GrazingStress) {
        m_totalGrazing = 0;
        Log::message(QStringLiteral("cancelConcern: reset totalGrazing"));
    }
    postDashboard();
}

void PlayerClan::cancelConcernName(int concernID, const QString& prefix)
{
    // The start of the change text tells concerns with the same id apart. Only the first match
    // goes, and without a match the dashboard is not notified.
    for (size_t i = 0; i < m_concerns.size(); ++i) {
        if (m_concerns[i]->concernID() != concernID || !m_concerns[i]->lastChangeText().startsWith(prefix)) continue;
        takeConcernAt(i);
        postDashboard();
        return;
    }
}

void PlayerClan::clearConcern(const Concern* concern)
{
    // Matches by address, not by content. A pointer from concernsWithID is found; one from
    // concernsPertainingTo is not, because that list holds copies. After a successful call the
    // caller's pointer may no longer be valid.
    const auto it = std::find_if(m_concerns.begin(), m_concerns.end(),
                                 [concern](const ConcernPtr& held) { return held.get() == concern; });
    if (it == m_concerns.end()) return;
    m_concerns.erase(it);
    postDashboard();
}

void PlayerClan::clearPushConcern(int concernID)
{
    for (size_t i = 0; i < m_concerns.size(); ++i) {
        // A clan field of 1 marks the records this method may remove; others with the same id
        // stay.
        if (m_concerns[i]->concernID() != concernID || m_concerns[i]->clan() != 1) continue;
        Log::message(QStringLiteral("cancelling %1").arg(m_concerns[i]->dashboardText()));
        takeConcernAt(i);
        postDashboard();
        return;
    }
}

void PlayerClan::extendConcern(int concernID, int turns)
{
    VH_ASSERT(turns >= 1, QStringLiteral("extendConcern:turns: %1 not positive").arg(turns));
    // Searches from the back, so when several concerns share the id, the one added last gets the
    // extra turns. The caller must know that one is held, as finding none ends in the assertion
    // below.
    for (auto it = m_concerns.rbegin(); it != m_concerns.rend(); ++it) {
        if ((*it)->concernID() != concernID) continue;
        (*it)->extendBy(turns);
        return;
    }
    VH_ASSERT(false, QStringLiteral("extendConcern: %1 not present").arg(concernID));
}

void PlayerClan::clearOmenOrWarning(int concernID)
{
    int hits = 0;
    size_t first = 0;
    for (size_t i = 0; i < m_concerns.size(); ++i) {
        if (m_concerns[i]->concernID() != concernID) continue;
        if (hits++ == 0) first = i;
    }
    // Several hits are logged as an error, yet only the first in list order is removed; the others
    // stay until further calls.
    if (hits > 1) Log::error(QStringLiteral("clearOmenOrWarning: %1 had multiple hits").arg(Describe(concernID)));
    if (hits > 0) {
        takeConcernAt(first);
        postDashboard();
    }
    // Compared even when no record was held under this id. The value -1 means that no concern is
    // awaited.
    if (concernID == m_omenOfConcern) {
        Log::message(QStringLiteral("fulfilled %1").arg(Describe(concernID)));
        m_omenOfConcern = -1;
    }
}

// --- Reading -------------------------------------------------------------------------------------------

QList<const Concern*> PlayerClan::concernsWithID(int concernID) const
{
    // The pointers are borrowed from m_concerns and hold only until the record concerned is
    // removed.
    QList<const Concern*> found;
    for (const ConcernPtr& concern : m_concerns)
        if (concern->concernID() == concernID) found.append(concern.get());
    return found;
}

int PlayerClan::levelOfConcern(int concernID) const
{
    int level = 0;
    // A warning counts 1 whatever its value, and other kinds add their signed values, so a stress
    // of 2 and a relief of -1 give 1. An id that is not held gives 0.
    for (const ConcernPtr& concern : m_concerns)
        if (concern->concernID() == concernID) level += concern->type() == kWarningConcern ? 1 : concern->value();
    // Punishing wind is held under its own id but weighs on the crops, so callers asking for crop
    // stress get both in one number.
    if (concernID == concern_CropStress) level += levelOfConcern(concern_PunishingWind);
    return level;
}

bool PlayerClan::haveConcern(int concernID) const
{
    for (const ConcernPtr& concern : m_concerns) {
        if (concern->concernID() != concernID) continue;
        // The first record with the id decides. A warning or omen is present by merely being held,
        // while another kind counts only if the sum for its id is above 0, so a relief that
        // outweighs the stress gives false.
        if (concern->type() == kWarningConcern || concern->type() == kOmenConcern) return true;
        return levelOfConcern(concernID) > 0;
    }
    return false;
}

std::vector<std::shared_ptr<const Concern>> PlayerClan::concernsPertainingTo(int screen, bool mergeSpecial) const
{
    // The list's records are copies of the clan's, so merging can drop them freely.
    std::vector<std::shared_ptr<const Concern>> merged;
    for (const ConcernPtr& held : m_concerns) {
        const Concern& c = *held;
        if (screen != kAllScreens && c.screen() != screen && c.secondScreen() != screen) continue;
        bool keep = true;
        std::shared_ptr<const Concern> replaced;
        // Compares the concern with the entries kept so far that share its id. The outcome is held
        // in two variables: keep says whether this concern is listed, replaced names the earlier
        // entry that has to go.
        for (const auto& r : merged) {
            if (r->concernID() != c.concernID()) continue;
            // Unless mergeSpecial is set, texts that begin with a bar stand for themselves and are
            // listed side by side, even under the same id.
            if (!mergeSpecial && (c.lastChangeText().startsWith(QLatin1Char('|')) ||
                                  r->lastChangeText().startsWith(QLatin1Char('|'))))
                continue;
            // Opposite values of equal size, such as 2 and -2, remove each other: the earlier
            // entry goes and this one is not added.
            if (r->value() + c.value() == 0) {
                keep = false;
                replaced = r;
            } else if (c.value() >= 1 && r->value() > c.value()) {
                // Of two stresses the larger is shown: with 3 listed, a 2 is left out. The next
                // branch does the same for reliefs, where -3 beats -2.
                keep = false;
            } else if (c.value() < 0 && r->value() < c.value()) {
                keep = false;
            } else if (r->value() == c.value() && r->ends() > c.ends()) {
                // At equal values the entry that ends later stays. If the listed one ends sooner
                // or at the same time, the next branch lets this concern replace it.
                keep = false;
            } else if (std::abs(r->value()) <= std::abs(c.value())) {
                // Reached when this concern is at least as large in size, so with -2 listed a 3
                // takes its place and is shown as 3, not as the difference. With 3 listed a -2
                // falls to the last branch and is dropped.
                replaced = r;
            } else {
                keep = false;
            }
        }
        // Generic concerns stand for unrelated matters under a shared id, so they neither push out
        // an earlier entry nor get left out themselves.
        if (replaced && !c.isGeneric()) merged.erase(std::find(merged.begin(), merged.end(), replaced));
        if (keep || c.isGeneric()) {
            // The copy starts from the id alone and is filled field by field. A field added to
            // Concern must be copied here too, or the screens will show its initial value.
            auto copy = Concern::concernWithID(c.concernID());
            copy->setValue(c.value());
            copy->setEnds(c.ends());
            copy->setLastChangeText(c.lastChangeText());
            copy->setLastChangeTime(c.lastChangeTime());
            copy->setLastChangeValue(c.lastChangeValue());
            copy->setClan(c.clan());
            copy->setJustWhy(c.justWhy());
            copy->setPerson1(c.person1());
            copy->setPerson2(c.person2());
            copy->setZone(c.zone());
            merged.push_back(std::move(copy));
        }
    }
    const int generic = GenericConcernForScreen(screen);
    for (const TreasurePtr& treasure : m_quasiTreasures.allTreasures()) {
        const TreasureDefinition& definition = *treasure->definition();
        // A reward text containing a tilde keeps the quasi-treasure off the list. A generic id of
        // 0 leaves them all out, which is the case when all screens are asked for.
        if (generic == 0 || definition.screen() != screen || treasure->reward().contains(QLatin1Char('~'))) continue;
        const QString reward = treasure->reward();
        // A reward that already contains a bar is used as it stands; otherwise the treasure's name
        // is put before it, giving name|reward.
        const QString text = reward.contains(QLatin1Char('|')) ? reward
                                                               : QStringLiteral("%1|%2").arg(definition.name(), reward);
        ConcernPtr entry = Concern::concernWithID(generic, text, 1, 1, 0);
        if (definition.justWhy() != 0) entry->setJustWhy(definition.justWhy());
        merged.push_back(std::move(entry));
    }
    // Highest priority comes first. The sort is stable, so entries of equal priority keep the
    // clan's order, with quasi-treasures after concerns.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    return merged;
}

int PlayerClan::totalStressPertainingTo(int screen) const
{
    int total = 0;
    // Counts entries, not their values: two negative and one positive concern give 1, however
    // strong they are. Special texts are left unmerged here, so they count separately.
    for (const auto& concern : concernsPertainingTo(screen, false)) {
        const int type = concern->type();
        if (type == kWarningConcern || type == kOmenConcern || type == kPermanentConcern || concern->isGeneric()) continue;
        if (concern->isNegative()) ++total;
        else if (concern->isPositive()) --total;
    }
    return total;
}

// --- Effects -------------------------------------------------------------------------------------------

void PlayerClan::addConcernsForRaid(int raidKind, int regularWarriors, const Clan* enemy)
{
    constexpr int kRaid = -4;
    if (raidKind != kRaid) return;
    constexpr int kUndeadTillers = 1531;
    // Works out how many warriors can leave without hurting the fields. Skill 5 gives a limit of 5
    // + 29 = 34, skill 6 is doubled to 12 and gives 41, and with the Undead Tillers that becomes
    // 100, so the 101st warrior brings on the crop stress.
    int farming = bestSkill(skill_Farming, kRingMembers);
    if (farming > 5) farming *= 2;
    if (hasTreasure(kUndeadTillers)) farming += 59;
    if (regularWarriors <= farming + 29) return;
    const int season = Game::sharedGame().season();
    QString why;
    if (season == 1) why = QStringLiteral("we raided during planting time");
    else if (season == 3) why = QStringLiteral("we raided during harvest time");
    else return;
    addConcern(Concern::concernWithID(concern_CropStress, why, 1, 11, 0));
    if (hasTreasure(kUndeadTillers)) {
        const OSLValue value = enemy ? OSLValue::valueWithClan(enemy) : OSLValue();
        Game::sharedGame().queueScript(QStringLiteral("news_UndeadTillersOops"), 0, value);
    }
}

void PlayerClan::processConcerns()
{
    Game& game = Game::sharedGame();
    const int turn = game.turnInYear();
    if (const int food = levelOfConcern(concern_FoodStress); food != 0) {
        // Only the shortfall is passed on: with a food stress of 10 and 7 eaten, doLackOfFood gets
        // 3.
        const int eaten = eatFoodInTurn(food, turn);
        if (eaten < food) doLackOfFood(food - eaten);
    }
    // The sign carries through, so a total of -2 adds 2 goods.
    if (const int wealth = levelOfConcern(concern_WealthStress); wealth != 0) setGoods(goods() - wealth);
    if (const int haunting = levelOfConcern(concern_Haunting); haunting >= 1) {
        changeHealth(haunting, health_Healthy, health_Sick);
        m_mood -= 1;
    }
    if (populationIsHigh()) m_mood -= 1;
    if (horsesAreScant()) {
        m_mood -= 1;
        if (!game.horsesAreNotEnoughFor(5)) m_mood -= 1;
    }
    const bool tricksterRelations = !concernsWithID(concern_TricksterChiefRelations).isEmpty();
    if (turn % 2 == 1) {
        m_mood -= levelOfConcern(concern_MoraleStress);
        const int size = levelOfConcern(concern_SizeStress);
        // Size stress counts double while the mood is still positive after the morale charge. With
        // size 2, a mood of 5 falls to 1, but a mood of 0 falls only to -2.
        if (m_mood >= 1) m_mood -= size;
        m_mood -= size;
        if (const int houses = levelOfConcern(concern_UnfinishedHouses); houses != 0 && Dice::rollSides(2) == 1)
            m_mood -= houses;
        if (tricksterRelations)
            for (Clan* clan : clansKnown()) {
                clan->setLikesUs(clan->likesUs() - 1);
                clan->setFearsUs(clan->fearsUs() - 1);
            }
    } else {
        if (!concernsWithID(concern_TricksterChiefClan).isEmpty()) m_mood -= 1;
        if (tricksterRelations)
            for (Clan* clan : clansKnown()) clan->setFearsUs(clan->fearsUs() - 1);
    }
    if (game.chapterCode() != 2) {
        // In season 4 the cost is doubled and falls on both odd and even turns; in other seasons
        // the plain cost falls on odd turns only.
        if (const int climate = levelOfConcern(concern_ClimateChange); climate >= 1) {
            if (game.season() == 4) m_mood -= 2 * climate;
            else if (turn % 2 == 1) m_mood -= climate;
        }
    }
    if (game.season() == 6) {
        // Crop stress does not outlast season 6. Only values of 1 or more go, so a crop relief
        // stays in force.
        m_concerns.erase(std::remove_if(m_concerns.begin(), m_concerns.end(),
                                        [](const ConcernPtr& c) {
                                            return c->concernID() == concern_CropStress && c->value() >= 1;
                                        }),
                         m_concerns.end());
        Game::setVariableToInteger(QStringLiteral("harvestPercent"), 0);
    }
}

void PlayerClan::checkForEndOfDistractionInvolvingChief()
{
    // The size before the removal shows whether anything went, so the dashboard is notified only
    // of a real change.
    const auto before = m_concerns.size();
    m_concerns.erase(std::remove_if(m_concerns.begin(), m_concerns.end(),
                                    [](const ConcernPtr& c) {
                                        return c->concernID() == concern_DistractingConflict && c->clan() == 1;
                                    }),
                     m_concerns.end());
    if (m_concerns.size() != before) postDashboard();
}

void PlayerClan::checkForEndOfDistractionInvolving(int person)
{
    const auto before = m_concerns.size();
    m_concerns.erase(std::remove_if(m_concerns.begin(), m_concerns.end(),
                                    [person](const ConcernPtr& c) {
                                        return c->concernID() == concern_DistractingConflict &&
                                               (c->person1() == person || c->person2() == person);
                                    }),
                     m_concerns.end());
    if (m_concerns.size() != before) postDashboard();
}

// --- Complaints ---------------------------------------------------------------------------------------

void PlayerClan::preventComplaint(int concernID, int seasons)
{
    if (concernID != concern_NoChiefWarning) {
        Log::error(QStringLiteral("preventComplaint: %1 unknown").arg(Describe(concernID)));
        return;
    }
    // The stamp lies in the future, which makes the elapsed time negative for a while. At time 10
    // with 3 seasons it is 16, so a missing chief is raised at 20 at the earliest. With 0 seasons
    // both clocks are cleared and start afresh at the next check.
    const int stamp = seasons == 0 ? 0 : Game::sharedGame().time() + 2 * seasons;
    m_chiefComplaint = stamp;
    m_brokenRingComplaint = stamp;
}

void PlayerClan::stopComplainingAboutFood()
{
    Game& game = Game::sharedGame();
    // Takes back a plea that is already waiting and restarts its clock; without the second step
    // the next check could queue it again at once.
    game.queue().dequeueScript(QStringLiteral("news_FoodHelp"));
    m_foodHelpComplaint = game.time();
}

void PlayerClan::checkForComplaints()
{
    Game& game = Game::sharedGame();
    const int now = game.time();
    // After year 6 the waits grow longer: by 22 for most topics and, through the integer division
    // 22 / 4, by 5 for food help.
    const int late = game.year() > 6 ? 22 : 0;
    auto queue = [&game](const QString& scene) { game.queueUniqueScript(scene, 0); };

    // With no leader left the scene takes precedence and the other complaints are skipped. If the
    // scene is empty or cannot be queued now, the checks go on.
    if (leadersAlive() == 0) {
        const QString scene = game.scriptFor(1);
        if (!scene.isEmpty() && game.isSafeToQueueScript(scene)) {
            game.queueScript(scene, -9999);
            return;
        }
    }
    if (m_ring[0] == -1) {
        // Zero means the clock is not running. The first check that finds the seat empty only
        // notes the time; the news follows once 4 units have passed, and filling the seat stops
        // the clock.
        if (m_chiefComplaint == 0) {
            m_chiefComplaint = now;
        } else if (now - m_chiefComplaint >= 4) {
            queue(QStringLiteral("news_NoChief"));
            m_chiefComplaint = 0;
            // Clearing the ring clock as well keeps the two complaints from coming together. The
            // ring check below starts it again at the present time.
            m_brokenRingComplaint = 0;
        }
    } else {
        m_chiefComplaint = 0;
    }
    if (std::find(std::begin(m_ring), std::end(m_ring), -1) != std::end(m_ring)) {
        if (m_brokenRingComplaint == 0) {
            m_brokenRingComplaint = now;
        } else if (now - m_brokenRingComplaint >= 6) {
            queue(QStringLiteral("news_RingIncomplete"));
            m_brokenRingComplaint = 0;
        }
    } else {
        m_brokenRingComplaint = 0;
    }
    if (expectedFood() < 220 || food() <= 19) {
        const int turn = game.turnInYear();
        bool harvestOK = false;
        if (turn == 4 || turn == 5) {
            const int harvest = expectedHarvest();
            // In turns 4 and 5 an expected harvest of 40 or more turns a dire shortage into the
            // ordinary plea.
            harvestOK = harvest > 39;
            if (!harvestOK) Log::message(QStringLiteral("nextTurnFood = %1, so could be bad").arg(harvest / 2));
        }
        if (!game.queue().isInQueue(QStringLiteral("scene_C505LossCannibalism"))) {
            if (!foodIsDire() || harvestOK) {
                if (now - m_foodHelpComplaint > 13 + late / 4) {
                    queue(QStringLiteral("news_FoodHelp"));
                    m_foodHelpComplaint = now;
                }
            } else if (food() < 21 || now - m_foodHelpComplaint > 1) {
                // Dire news hardly waits: below 21 food it may come at each check, otherwise 2
                // units after the last food news.
                queue(QStringLiteral("news_FoodIsDire"));
                m_foodHelpComplaint = now;
            }
        }
    }
    if (!Game::booleanVariable(QStringLiteral("garbled")) && now - m_emissaryComplaint > 25 + late) {
        queue(QStringLiteral("news_NoEmissary"));
        m_emissaryComplaint = now;
    }
    if (now - m_exploringComplaint > 24 + late) {
        if (Game::variable(QStringLiteral("finalDoom"))->isZero())
            queue(m_lastDistantExploration > m_lastExploring ? QStringLiteral("news_NoExploring")
                                                             : QStringLiteral("news_NoDistantExploring"));
        // The clock restarts even when finalDoom kept the news back, so the news does not come at
        // once when that variable returns to zero.
        m_exploringComplaint = now;
    }
    // Each restoration allows one more warning: with 0 restored the news can come while its use
    // count is 0, with 1 restored it can come a second time.
    const int restored = Game::integerVariable(QStringLiteral("overgrazingRestored"));
    if (m_totalGrazing > Game::integerVariable(QStringLiteral("overgrazeWarning")) &&
        game.timesUsed(QStringLiteral("news_OvergrazingWorries")) <= restored)
        queue(QStringLiteral("news_OvergrazingWorries"));
    if (m_totalGrazing > Game::integerVariable(QStringLiteral("overgrazeThreshold")) &&
        game.timesUsed(QStringLiteral("news_Overgrazing")) <= restored)
        queue(QStringLiteral("news_Overgrazing"));
    if (Game::variable(QStringLiteral("departedSpirits"))->isNonZero()) {
        // While the spirits are gone the count stamp stays at 1 and the use stamp moves on by 1
        // per check. The early return skips both spirit complaints.
        m_spiritCountComplaint = 1;
        m_spiritUseComplaint += 1;
        return;
    }
    const QStringList known = spiritsKnownExceptRaven();
    if (known.size() <= 1 && now - m_spiritCountComplaint > 17 + late) {
        queue(QStringLiteral("news_SpiritsLow"));
        m_spiritCountComplaint = now;
        // With one spirit known the use stamp is set 11 ahead, so the complaint about unused
        // spirits comes at least 31 units later, or 53 after year 6. Both values also keep it from
        // following in this same check.
        m_spiritUseComplaint = known.size() == 1 ? m_spiritCountComplaint + 11 : now;
    }
    if (now - m_spiritUseComplaint > 19 + late) {
        queue(QStringLiteral("news_SpiritsUnused"));
        m_spiritUseComplaint = now;
    }
}
