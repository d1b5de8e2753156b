// Omens, warnings and the forecast: the year's omen chosen under its rules, the follow-ups an
// omen queues, warnings as concerns, and the Sacred Time forecast (the year's recap and the omen).
#include "playerclan/PlayerClan.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "script/OSLValue.h"
#include "script/ScriptTypes.h"
#include "script/SceneQueue.h"
#include "script/SceneTriggers.h"
#include "utilities/Dice.h"
#include "utilities/Key.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/RandomPicks.h"
#include "utilities/TextPhrases.h"

namespace {

// How many candidates the yearly draw may try before it settles for a neutral omen: the rules
// can refuse every omen of a chapter, and the draw must end all the same.
constexpr int kMaxOmenDraws = 400;

// Omens of one family count as one: the later members fold onto the first.
int FoldOmen(int omen)
{
    // Ravens3 gives Ravens1, for example. An omen outside these families comes back unchanged.
    switch (omen) {
    case concern_ExploreAnywhere2Omen: return concern_ExploreAnywhereOmen;
    case concern_Ravens2Omen:
    case concern_Ravens3Omen: return concern_Ravens1Omen;
    case concern_TradingBad2Omen: return concern_TradingBad1Omen;
    case concern_TradingGood2Omen: return concern_TradingGood1Omen;
    default: return omen;
    }
}

QList<int> FamilyMembers(int base)
{
    // Expects an omen already folded: a later member such as Ravens2 falls through to the empty
    // list. The families must mirror those in FoldOmen, or a sibling of last year's omen could be
    // drawn.
    switch (base) {
    case concern_ExploreAnywhereOmen: return {concern_ExploreAnywhere2Omen};
    case concern_Ravens1Omen: return {concern_Ravens2Omen, concern_Ravens3Omen};
    case concern_TradingBad1Omen: return {concern_TradingBad2Omen};
    case concern_TradingGood1Omen: return {concern_TradingGood2Omen};
    default: return {};
    }
}

// The text of the chapter's fragment; empty when the chapter has none.
QString TextOfScript(Game& game, const char* script)
{
    return game.scriptExists(Key(script)) ? game.textFromRunningScript(Key(script)) : QString();
}

QString Cows(int n)
{
    QString text;
    appendPlural(text, n, Key("cow"), Key("cows"));
    return text;
}

}  // namespace

const Concern* PlayerClan::addOmen(int omen)
{
    Game& game = Game::sharedGame();
    ConcernPtr concern = Concern::omenWithID(omen);
    // An unknown omen leaves m_omenOfConcern as it was, so callers must be ready for a null
    // result.
    if (!concern) {
        Log::message(QStringLiteral("addOmen: no omen %1").arg(omen));
        return nullptr;
    }
    // Taken before the move, which leaves concern empty. The returned pointer does not own the
    // concern.
    const Concern* added = concern.get();
    addConcern(std::move(concern));
    m_omenOfConcern = omen;
    auto queue = [&game](const char* scene, int delay) { game.queueScript(Key(scene), delay); };
    auto setCount = [](const char* variable, int value) { Game::setVariableToInteger(Key(variable), value); };
    switch (omen) {
    // The point taken here is given back by generateNewOmen, provided m_omenOfConcern still holds
    // this omen then.
    case concern_ReplaceRingOmen: setCount("allTestBonus", Game::integerVariable(Key("allTestBonus")) - 1); break;
    case concern_LearnSomethingOmen: queue("news_AncestorsFollowUp", 11); break;
    case concern_MoreSpiritsOmen:
        // Saves today's count, so the old figure is still at hand when the follow-up comes 11
        // turns, or one year, later.
        setCount("oldSpiritCount", int(spiritsKnownExceptRaven().size()));
        queue("news_MoreSpiritsOmenFollowup", 11);
        break;
    case concern_TradingBad1Omen:
    case concern_TradingBad2Omen:
        // The opposite scene follows a year after the first. The good omen queues the same pair
        // the other way round, as do the milk omens.
        queue("code_TradingBad", 0);
        queue("code_TradingGood", 11);
        break;
    case concern_TradingGood1Omen:
    case concern_TradingGood2Omen:
        queue("code_TradingGood", 0);
        queue("code_TradingBad", 11);
        break;
    case concern_MilkBadOmen:
        queue("code_MilkBad", 0);
        queue("code_MilkGood", 11);
        break;
    case concern_MilkGoodOmen:
        queue("code_MilkGood", 0);
        queue("code_MilkBad", 11);
        break;
    case concern_IncreaseHerdOmen: queue("news_IncreaseHerdOmenFollowup", 11); break;
    case concern_IncreaseTreasuresOmen:
        setCount("oldTreasureCount", treasures().uniqueTreasures());
        // This follow-up waits two years, longer than the omen's own year, so omenRejected refuses
        // the omen while the scene is still queued.
        queue("news_IncreaseTreasuresOmenFollowup", 22);
        break;
    case concern_FewMosquitosOmen:
        addConcern(Concern::concernWithID(concern_MoraleStress, Key("there are few biting insects this year"), -1, 11));
        break;
    default: break;
    }
    return added;
}

void PlayerClan::addWarning(int concernID, int priority)
{
    addConcern(Concern::concernWithID(concernID, QString(), priority, 0));
}

// Settles last year's omen, then draws the new one and adds it. The order matters: the follow-ups,
// wasBad and the fold all read m_currentOmen or m_omenOfConcern, and both are overwritten at the
// end.
const Concern* PlayerClan::generateNewOmen()
{
    Game& game = Game::sharedGame();
    const int year = game.year();

    // Last year's omen: rewarded, failed or ignored.
    if (m_currentOmen == concern_ExploreAnywhereOmen || m_currentOmen == concern_ExploreAnywhere2Omen)
        game.queueUniqueScript(m_omenOfConcern == concern_ExploreAnywhereOmen ? Key("news_ExploreAnywhereFailure")
                                                                              : Key("news_ExploreAnywhereReward"),
                               0);
    // An omen still held in m_omenOfConcern at this point was not fulfilled, so its failure scene
    // is queued. The exploration check above reads the field the same way.
    switch (m_omenOfConcern) {
    case concern_NoRaidOmen:
        // The scene may be missing, and then nothing is queued.
        if (const QString scene = game.scriptFor(3); !scene.isEmpty()) game.queueScript(scene, 0);
        break;
    case concern_ShouldSearchSpirits: game.queueScript(Key("news_ShouldSearchSpiritsFailure"), 0); break;
    case concern_VisitOtherworldOmen: game.queueScript(Key("news_VisitOtherworldFailure"), 0); break;
    default: break;
    }
    switch (m_omenOfConcern) {
    case concern_ReplaceRingOmen:
        // Undoes the point addOmen took. Without this the clan would stay one lower in all tests
        // after each such omen.
        Game::setVariableToInteger(Key("allTestBonus"), Game::integerVariable(Key("allTestBonus")) + 1);
        break;
    case concern_ShouldRaid1Omen:
        game.queueScript(Key("news_RaidOmen1Ignored"), 0, OSLValue::valueWithInteger(0));
        break;
    case concern_ShouldRaid2Omen: game.queueScript(Key("news_RaidOmen2Ignored"), 0); break;
    default: break;
    }

    // No bad omen follows a bad one: the year now ending is the one that counts (the gods' war
    // was a bad year too).
    bool wasBad = false;
    if (m_currentOmen == concern_GodsWarRages) {
        wasBad = true;
    } else if (m_currentOmen != 0) {
        // Looked up before the fold below, so the value is that of the omen itself and not of its
        // family's first member. With no omen, or an unknown one, wasBad stays false.
        const ConcernPtr ending = Concern::omenWithID(m_currentOmen);
        wasBad = ending && ending->value() < kOmenNeutral;
    }
    // After Ravens2, for example, base is Ravens1 and excluded holds Ravens2 and Ravens3. The base
    // itself is kept out of the first draw by previous, and later by the check after the loop.
    const int base = FoldOmen(m_currentOmen);
    const QList<int> excluded = FamilyMembers(base);
    m_currentOmen = base;
    m_lastOmen = m_currentOmen;

    QHash<int, const Concern*> omens;
    QList<int> ids;
    for (const Concern* omen : Concern::allOmens()) {
        omens.insert(omen->concernID(), omen);
        ids << omen->concernID();
    }
    const int godsWar = Game::integerVariable(Key("godsWarRages"));
    int chosen = 0;
    // Last resort when the draws run out. It does not ask omenRejected; it only takes neutral
    // omens outside last year's family, and Vague1 if there are none.
    auto fallBack = [&] {
        QList<int> neutral;
        for (int id : ids)
            if (omens.value(id)->value() == kOmenNeutral && id != m_lastOmen && !excluded.contains(id)) neutral << id;
        Log::message(Key("generateNewOmen: no omen passed its rules, taking a neutral one"));
        return neutral.isEmpty() ? int(concern_Vague1Omen) : randomElement(neutral);
    };
    // The year of the gods' war takes its omen without a draw, ahead of even finalDoom.
    if (year == godsWar) {
        chosen = concern_GodsWarRages;
    } else {
        int candidate = m_currentOmen;
        int previous = candidate;
        int rejected = 0;
        int draws = 0;
        while (chosen == 0) {
            // The draw itself refuses WorldEndOmen, so this test is what brings it up.
            if (Game::integerVariable(Key("finalDoom")) != 0) {
                chosen = concern_WorldEndOmen;
                break;
            }
            // candidate starts equal to previous, so at least one draw is made. After a refusal
            // the two are equal again, which starts the next draw and keeps the same omen from
            // being tried twice running.
            while (candidate == previous || excluded.contains(candidate)) {
                // draws is declared outside both loops, so the 400 tries cover the whole search
                // and not each round.
                if (ids.isEmpty() || ++draws > kMaxOmenDraws) break;
                // Testers force the next omen; in play the switch does nothing.
                if (const int forced = QAEnabled() ? Game::integerVariable(Key("forceOmen")) : 0; forced != 0) {
                    candidate = forced;
                    // Cleared as soon as it is read, so the force works once. A forced omen must
                    // still pass the exclusions and omenRejected; if it fails, random draws take
                    // over.
                    Game::setVariableToInteger(Key("forceOmen"), 0);
                    Log::message(QStringLiteral("forceOmen = %1").arg(forced));
                } else {
                    candidate = randomElement(ids);
                }
            }
            // The break above leaves only the inner loop, with a candidate that may already have
            // been refused, so the limit is tested again here.
            if (ids.isEmpty() || draws > kMaxOmenDraws) {
                chosen = fallBack();
                break;
            }
            // A forced number without an omen finds no entry in the hash and arrives as null,
            // which omenRejected refuses.
            if (omenRejected(candidate, omens.value(candidate), rejected, wasBad)) {
                ++rejected;
                previous = candidate;
                if (year == godsWar) chosen = concern_GodsWarRages;
                continue;
            }
            chosen = candidate;
        }
    }

    // previous remembers only the latest refusal, so last year's omen can come up again after
    // another has been refused. It is swapped for Vague1, or for NoOmen if it was Vague1 itself.
    if (chosen == m_lastOmen) {
        Log::message(Key("omen is the same, forcing change"));
        chosen = m_lastOmen == concern_Vague1Omen ? concern_NoOmen : concern_Vague1Omen;
    }
    Log::message(QStringLiteral("generateNewOmen returned %1 (last=%2)")
                     .arg(ConcernIDDescription(chosen), ConcernIDDescription(m_lastOmen)));
    Game::setVariableToInteger(Key("omens"), chosen);
    m_currentOmen = chosen;
    if (chosen == concern_GodsWarRages) {
        // The war is a plain concern with its own text and not one from omenWithID, so it goes
        // round addOmen and has to set m_omenOfConcern itself.
        ConcernPtr war = Concern::concernWithID(concern_GodsWarRages, Key("the gods are at war"), 3, 33);
        const Concern* added = war.get();
        addConcern(std::move(war));
        m_omenOfConcern = concern_GodsWarRages;
        return added;
    }
    return addOmen(chosen);
}

// True when the candidate breaks a rule of the year. It changes no state, but a terrible omen is
// settled by a die, so asking twice may give two answers.
bool PlayerClan::omenRejected(int id, const Concern* omen, int rejectedSoFar, bool wasBad) const
{
    Game& game = Game::sharedGame();
    const int year = game.year();
    if (!omen) return true;
    // An omen tied to a zone needs a loaded map, a zone of that name and an accessible hex at the
    // zone's centre. If one of these is lacking, it is refused.
    if (!omen->zone().isEmpty()) {
        const WorldMap* map = WorldMap::sharedMap();
        const MapZone* zone = map ? map->zoneWithName(omen->zone()) : nullptr;
        if (!zone) return true;
        const HexPosition hex = MapHex::hexAtPoint(zone->center());
        if (!MapHex::isAccessibleRow(hex.row, hex.column)) return true;
    }
    auto flag = [](const char* variable) { return Game::variable(Key(variable))->isNonZero(); };
    switch (id) {
    case concern_ReplaceRingOmen: {
        // A seat holding -1 is empty. Five filled seats are needed, and a year of at least 2.
        const int filled = int(std::count_if(std::begin(m_ring), std::end(m_ring), [](int seat) { return seat != -1; }));
        if (year < 2 || filled < 5) return true;
        break;
    }
    case concern_LearnSomethingOmen:
        if (!mysteriesRemainFor(501, true)) return true;
        break;
    case concern_IncreaseTreasuresOmen:
        if (game.queue().isInQueue(Key("news_IncreaseTreasuresOmenFollowup"))) return true;
        break;
    case concern_VisitOtherworldOmen:
        if (year < 3) return true;
        break;
    case concern_NoHealthMagicOmen:
        if (game.maxMagic(6) == 0) return true;
        break;
    case concern_MoreSpiritsOmen:
    case concern_ShouldSearchSpirits:
        if (flag("departedSpirits")) return true;
        break;
    case concern_ClanHarmonyOmen:
        if (flag("cohesionLost")) return true;
        break;
    case concern_WorldEndOmen: return true;
    case concern_ShouldRaid1Omen:
    case concern_ShouldRaid2Omen:
        if (flag("cataclysmIsRecent")) return true;
        break;
    case concern_NoRaidOmen:
        if (game.chapterCode() == 2 && flag("verissaDestanDead")) return true;
        break;
    case concern_ExploreAnywhereOmen:
        if (levelOfConcern(concern_ExploringMagicStress) != 0) return true;
        break;
    default: break;
    }
    // In chapter 1 these two omens keep clear of the cracks in the sky. They are refused for 22
    // turns after that scene ran and when it is queued to come in fewer than 11. A last run of 0
    // is taken as not having run.
    if ((id == concern_IncreaseHerdOmen || id == concern_IncreaseTreasuresOmen) && game.chapterCode() == 1) {
        const int lastRun = LastRunOfScene(game.scripts(), Key("scene_104CracksInTheSky"), false);
        if (lastRun != 0 && game.time() - lastRun < 22) return true;
        const QueueItemPtr queued = game.queue().earliestOccurrenceOf(Key("scene_104CracksInTheSky"));
        if (queued && queued->turnsLeft() < 11) return true;
    }
    const int value = omen->value();
    // Bad omens wait until year 5 and never follow a bad year. A terrible one that passes both
    // tests is still refused half the time.
    if (value <= kOmenBad) {
        if (year < 5 || wasBad) return true;
        if (value == kOmenTerrible && Dice::rollSides(2) == 2) return true;
    }
    // Mercy for a struggling clan below difficulty 3: a bad omen is refused if it is the first
    // candidate. After one refusal of whatever kind this no longer applies. Very dire food and
    // scant herds already make a direness of 3.
    return direness() >= 3 && rejectedSoFar == 0 && value <= kOmenBad && game.difficulty() < 3;
}

// Builds the recap in r, then adds the omen and the clan's renown in f. It reads the omen from
// m_currentOmen, so generateNewOmen must have run for the year, and the m_previous figures must
// still hold last year's levels.
void PlayerClan::generateForecast()
{
    Game& game = Game::sharedGame();
    Game::setVariableToInteger(Key("newHerds"), herds());
    Game::setVariableToInteger(Key("oldHerds"), m_previousHerds);
    auto takeRecap = [this](QString& text, int slot) {
        // Each slot is emptied once it is used, so its news is told in one forecast only. In year
        // 0 no slot is read and the news stays in place.
        if (!m_recap[slot].isEmpty()) text += QStringLiteral(" %1").arg(m_recap[slot]);
        m_recap[slot].clear();
    };
    QString r;
    if (game.year() == 0) {
        r = TextOfScript(game, "fragment_Year0Recap");
    } else {
        r = Key("Last year, ");
        if (m_newChildren > 0) {
            appendPlural(r, m_newChildren, Key("baby was"), Key("babies were"));
            r += Key(" born. ");
        } else {
            r += Key("no babies were born! ");
        }
        if (m_newAdults > 0)
            r += m_newAdults == 1 ? Key("We initiated one child as an adult.")
                                  : QStringLiteral("We initiated %1 children as adults.").arg(m_newAdults);
        if (populationIsTroubling()) r += Key(" Our population is worryingly small.");
        r += Key("\n\nThe clan has ");
        const int people = population() - m_previousPopulation;
        appendRelativeValue(r, people);
        // qAbs makes a loss of one singular too, just like a gain of one.
        r += qAbs(people) == 1 ? Key(" person, ") : Key(" people, ");
        appendRelativeValue(r, herds() - m_previousHerds);
        r += Key(" head of cattle, and ");
        const int horseChange = horses() - m_previousHorses;
        appendRelativeValue(r, horseChange);
        r += qAbs(horseChange) == 1 ? Key(" horse") : Key(" horses");
        r += Key(" than last Sacred Time.");
        r += QStringLiteral(" We are %1 in livestock, and have ")
                 .arg(herdsAreSurplus() ? Key("rich") : herdsAreScant() ? Key("poor") : Key("sufficient"));
        // The horses are counted against the clan's size; the warning on the Bows counts them
        // against the fighters a raid musters, and while it stands "enough" says which. The
        // turn's warnings are raised only after the recap is made, so the recap asks the
        // warning's own rule rather than looking for the warning.
        if (!horsesAreSurplus() && !horsesAreScant() && game.horsesAreNotEnoughFor(kDoOffensiveBattle))
            r += Key("horses enough for a clan of our size, though too few to mount all our Bows.");
        else
            r += QStringLiteral("%1 horses.")
                     .arg(horsesAreSurplus() ? Key("many") : horsesAreScant() ? Key("too few") : Key("enough"));
        takeRecap(r, 0);
        takeRecap(r, 1);
        r += Key("\n\nOur crafters produced goods worth ") + Cows(m_goodsProduced) + Key(".");
        takeRecap(r, 2);
        // A market that earned nothing gets no sentence at all. The remark about lacking a market
        // appears only when there was neither profit nor market.
        if (m_goodsTraded > 0) {
            r += marketSize() == 0 ? Key(" Our market made a profit of ")
                                   : QStringLiteral(" Our %1 market made a profit of ").arg(marketFrequencyText().toLower());
            QString worth;
            appendPlural(worth, m_goodsTraded, QString::fromUtf8("cow\u2019s"), QString::fromUtf8("cows\u2019"));
            r += worth + Key(" worth of goods.");
        } else if (marketSize() == 0) {
            r += QString::fromUtf8(" But we didn\u2019t have a regular market for other clans to visit.");
        }
        const int herdsNeeded = Game::integerVariable(Key("herdsNeeded"));
        const int goodsNeeded = Game::integerVariable(Key("goodsNeeded"));
        if (herdsNeeded != 0 || goodsNeeded != 0) {
            r += largestTemple() < 2 ? Key("\n\nMaintaining our shrines took ")
                                     : Key("\n\nMaintaining our shrines and temples took ");
            r += Cows(herdsNeeded) + Key(" and goods worth ");
            appendPlural(r, goodsNeeded, Key("cow."), Key("cows."));
        } else {
            r += Key("\n\nUnfortunately, we had no temples or shrines.");
        }
        const int sworn = int(spiritsNowSworn().size());
        // One to 8 spirits are too few, 9 to 24 sufficient, and 25 or more many.
        r += QStringLiteral(" We host %1 spirits.")
                 .arg(sworn == 0 ? Key("no") : sworn <= 8 ? Key("too few") : sworn <= 24 ? Key("sufficient") : Key("many"));
        takeRecap(r, 3);
    }

    QString f;
    if (game.year() < 1) {
        f = r;
    } else if (m_currentOmen == concern_GodsWarRages) {
        f = r + Key("\n\n") + Game::stringVariable(Key("gwText"));
    } else {
        // The war's concern can still stand in a year that has another omen, so the loss of magic
        // is explained here. It must go into r before f is put together from it.
        if (levelOfConcern(concern_GodsWarRages) != 0) r += Key(" We have less magic because the gods are clashing.");
        const ConcernPtr omen = Concern::omenWithID(m_currentOmen);
        f = r + Key("\n\n") + (omen ? omen->omenText() : QString());
        // From here on the open omen is held as the first of its family. That is why
        // generateNewOmen can test for ExploreAnywhereOmen alone and still catch a failed
        // ExploreAnywhere2.
        if (m_omenOfConcern != -1) m_omenOfConcern = FoldOmen(m_omenOfConcern);
    }
    // The word now appears only when an earlier renown is on record and differs. Storing the new
    // one makes the next forecast use the plain sentence again.
    if (m_previousKnownForEvent.isEmpty() || m_previousKnownForEvent == m_knownForEvent) {
        f += QStringLiteral("\n\nWe are known %1.").arg(knownFor());
    } else {
        f += QStringLiteral("\n\nWe are now known %1.").arg(knownFor());
        m_previousKnownForEvent = m_knownForEvent;
    }
    // The search starts at the second seat, so an empty first seat alone does not bring up this
    // sentence.
    if (std::find(std::begin(m_ring) + 1, std::end(m_ring), -1) != std::end(m_ring))
        f += Game::replacePlaceholdersIn(
            QString::fromUtf8("\n\nWe don\u2019t have a complete <.council>, so our clan magic is weaker."));
    if (ringHasReligion(11, false)) {
        const QString trickster = TextOfScript(game, "fragment_TricksterOnRing");
        // An empty fragment is skipped so that no blank paragraph is left at the end.
        if (!trickster.isEmpty()) f += QStringLiteral("\n\n%1").arg(trickster);
    }
    m_forecast = f;
}
