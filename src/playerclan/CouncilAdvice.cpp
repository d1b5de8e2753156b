// The determination of the council's advice, step by step, with its condition test, the
// choice of the best adviser in a skill, the stock lines and the log.
#include "playerclan/CouncilAdvice.h"

#include "playerclan/PlayerClan.h"

#include "model/Lineage.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "model/Person.h"
#include "script/ResponseList.h"
#include "game/Game.h"
#include "script/Chapter.h"
#include "script/ScriptManager.h"
#include "platform/RunningUnitTests.h"

#include <QRandomGenerator>

namespace {

// The clan whose council gives the advice.
PlayerClan& AdvisedClan()
{
    PlayerClan* clan = PlayerClan::playerClan();
    VH_ASSERT(clan != nullptr, QStringLiteral("the council's advice needs the player clan"));
    return *clan;
}

// Condition bits on the member of a seat.
enum ConditionBit : qint32 {
    // The bits combine, and each one set is a further demand: 0x2100 asks for a woman outside the
    // chief's seat.
    kFamily1 = 0x2,
    kFamily2 = 0x4,
    kFamily3 = 0x8,
    kNotFamily1 = 0x10,
    kNotFamily2 = 0x20,
    kNotFamily3 = 0x40,
    kChiefSeat = 0x80,
    kNotChiefSeat = 0x100,
    kPerson1 = 0x200,
    kPerson2 = 0x400,
    kNotPerson1 = 0x800,
    kNotPerson2 = 0x1000,
    kFemaleMember = 0x2000,
    kMaleMember = 0x4000,
};

// The faction that each family bit asks for when it is the only one set.
struct FactionBit {
    qint32 bit;
    int faction;
};
// The family bits serve twice: as family tests in a chapter with families, and as the faction test
// at the end of ringMemberMeetsConditionFor.
constexpr FactionBit kFactionBits[] = {{kFamily1, 32}, {kFamily2, 0}, {kFamily3, 38}};

// While the clan holds this treasure, hero 13 says the chapter's garbled remark instead.
constexpr int kSilencingTreasure = 1562;
constexpr int kSilencedHero = 13;

// The letter codes of the seven skills for the log.
const char* const kSkillLetters[] = {"X", "B", "C", "D", "F", "Le", "Lo", "M"};

// Stock lines by the counter's value.
const char* const kStockLines[] = {
    "",
    "Whatever the rest of you decide.",
    "I’ll go along with the <.council>’s decision.",
    "This is a tough one.",
    "I don’t have an opinion on this.",
    "I have nothing to add.",
    "I don’t know.",
    "I’m not sure about this.",
    "I have nothing to add.",
};
constexpr int kStockLineCount = 8;
// The line said last, shared by all councils of the process so that the rotation goes on from
// scene to scene. 0 means that no line was said yet, and the next one starts at random.
int g_stockLineCounter = 0;


}  // namespace

void CouncilAdvice::resetStockLinesForTesting(int counter) { g_stockLineCounter = counter; }

// The result lies between 1 and 8 and so never asks for the random start: seed 10 gives 3, and the
// next line tried is number 4.
void CouncilAdvice::restartStockLines(quint32 seed) { g_stockLineCounter = int(seed % kStockLineCount) + 1; }

// --- Reading the scene's variables and the members ----------------------------------------------------

int CouncilAdvice::variablePerson(const QString& name) const
{
    // 0 stands for nobody, as person indices start at 1. A variable that holds a list counts as
    // nobody too.
    const OSLValuePtr value = m_osl->objectForKeyedSubscript(name);
    if (!value->isPerson() || value->isList()) return 0;
    return value->personIndex();
}

int CouncilAdvice::heroVariablePerson(const Advice& advice) const
{
    // The number is part of the variable's name: hero 13 is looked up as "hero13".
    return variablePerson(QStringLiteral("hero%1").arg(advice.specialPerson()));
}

double CouncilAdvice::skillOf(int seat, int skill) const
{
    // An empty seat or a skill number out of range counts as 0, so callers need no test of their
    // own. Skills are numbered from 1, traits from 0.
    const Person* member = m_ring[seat];
    return member && skill >= 1 && skill <= kSkillCount ? member->skill(skill) : 0;
}

bool CouncilAdvice::memberHasTrait(int seat, int trait) const
{
    const Person* member = m_ring[seat];
    return member && trait >= 0 && trait < kTraitCount && member->hasTrait(trait);
}

QString CouncilAdvice::expand(const QString& text) const { return m_osl->replacePlaceholdersIn(text); }

// --- The condition --------------------------------------------------------------------------------------

bool CouncilAdvice::ringMemberMeetsConditionFor(int seat, const Advice* advice) const
{
    // Each bit can only rule the member out, so a remark without condition bits fits whoever sits
    // there, and an empty seat fits none. Whether the seat has already spoken is not tested here;
    // callers check that first.
    VH_ASSERT(seat >= 0 && seat < kMaxRing, QStringLiteral("anIndex >= 0 && anIndex < 7"));
    VH_ASSERT(advice != nullptr, QStringLiteral("anAdvice != nil"));
    const Person* member = m_ring[seat];
    if (!member) return false;
    const qint32 condition = advice->condition;
    if ((condition & kChiefSeat) && seat != 0) return false;
    if ((condition & kNotChiefSeat) && seat == 0) return false;

    if (Game::installed().chapter().families()) {
        // Key 0 marks a member without a family, the case treated apart in the loop below.
        const int family = member->family() ? member->family()->key() : 0;
        const struct {
            qint32 belongs, notBelongs;
            const char* variable;
        } families[] = {{kFamily1, kNotFamily1, "family1"}, {kFamily2, kNotFamily2, "family2"},
                        {kFamily3, kNotFamily3, "family3"}};
        for (const auto& f : families) {
            // A member without a family belongs to every family and is outside none.
            const bool belongs = family == 0 || family == m_osl->integerVariable(QLatin1String(f.variable));
            if ((condition & f.belongs) && !belongs) return false;
            if ((condition & f.notBelongs) && (family == 0 || belongs)) return false;
        }
    }
    // The variables are read only when a bit asks for them. If one names nobody it reads as 0: the
    // positive bit then fits no member, and the negative bit excludes none.
    const int person1 = (condition & (kPerson1 | kNotPerson1)) ? variablePerson(QStringLiteral("person1")) : 0;
    const int person2 = (condition & (kPerson2 | kNotPerson2)) ? variablePerson(QStringLiteral("person2")) : 0;
    if ((condition & kPerson1) && member->index() != person1) return false;
    if ((condition & kPerson2) && member->index() != person2) return false;
    if ((condition & kNotPerson1) && member->index() == person1) return false;
    if ((condition & kNotPerson2) && member->index() == person2) return false;
    if ((condition & kFemaleMember) && member->gender() != 'F') return false;
    if ((condition & kMaleMember) && member->gender() != 'M') return false;

    // One faction bit alone asks for that faction; two or three together ask for none.
    int factionBits = 0;
    // The bits are counted because 0 is itself a faction, the one kFamily2 asks for, so the value
    // alone cannot tell whether a test is due. With kFamily1 and kFamily3 both set the count is 2
    // and the member's faction is not looked at.
    int faction = 0;
    for (const FactionBit& f : kFactionBits) {
        if (!(condition & f.bit)) continue;
        ++factionBits;
        faction = f.faction;
    }
    if (factionBits == 1 && member->faction() != faction) return false;
    return true;
}

// --- Choosing and assigning ----------------------------------------------------------------------------

int CouncilAdvice::bestAdvisorForSkill(int skill, bool bestSkill) const
{
    int best = -1;
    // A skill below 2 makes nobody an adviser. From there an equal value replaces the one before,
    // so of two members with 3.5 in seats 1 and 4, seat 4 is chosen.
    double bestValue = 2;
    for (int seat = 0; seat < kMaxRing; ++seat) {
        if (!isOpen(seat) || !m_ring[seat] || m_ring[seat]->isTrickster()) continue;
        const double value = skillOf(seat, skill);
        if (value >= bestValue) {
            best = seat;
            bestValue = value;
        }
    }
    // With bestSkill the winner must have no higher skill elsewhere. If they do, the answer is -1
    // and the next best member is not tried; an equal skill does no harm.
    if (best < 0 || !bestSkill) return best;
    for (int other = 1; other <= kSkillCount; ++other)
        if (skillOf(best, other) > bestValue) return -1;
    return best;
}

void CouncilAdvice::setAdvisorToRing(int seat)
{
    VH_ASSERT(seat >= 0 && seat < kMaxRing, QStringLiteral("aRing >= 0 && aRing < kMaxRing"));
    // On an expedition the leader speaks for the council, so the scene's own value is copied
    // whatever the seat. Otherwise an empty seat leaves the variable as it was.
    if (m_expeditionAdvice) {
        m_osl->setObject(OSLValue::shared(OSLValue::valueWithValue(*m_osl->objectForKeyedSubscript(QStringLiteral("expeditionLeader")))),
                         QStringLiteral("advisor"));
        return;
    }
    if (const Person* member = m_ring[seat])
        m_osl->setObject(OSLValue::shared(OSLValue::valueWithPerson(member, member->index())), QStringLiteral("advisor"));
}

void CouncilAdvice::assignAdviceToRing(int remark, int seat)
{
    VH_ASSERT(seat >= 0 && seat < kMaxRing, QStringLiteral("aRing >= 0 && aRing < kMaxRing"));
    VH_PARAMETER_ASSERT(remark >= 0 && remark < m_advice.size());
    Advice& advice = m_advice[remark];
    // Skill remarks are exempt from garbling. Marking the skill as given makes placeSkillRemarks
    // pass over it from now on.
    const bool garbling = m_garbleAdvice && !advice.isSkill();
    if (advice.isSkill() && advice.what >= 1 && advice.what <= kSkillCount) m_skillGiven[advice.what] = true;

    int used = remark;
    // A remark without text shares the words of the nearest earlier one that has some. If remarks
    // 3 and 4 are empty and 2 has text, giving 4 speaks the text of 2 and marks 2, 3 and 4 as
    // given, so the steps that skip given remarks do not repeat them.
    if (advice.text.isEmpty()) {
        used = -1;
        for (int earlier = remark - 1; earlier >= 0; --earlier) {
            if (!m_advice[earlier].text.isEmpty()) {
                used = earlier;
                break;
            }
            m_advice[earlier].given = true;
        }
        // The seat is still settled further down, with empty words and no suggestion.
        if (used < 0) Log::error(QStringLiteral("First Advice in List had no text"));
    }
    const PlayerClan::SpokenRemark spoken =
        PlayerClan::spokenRemark(*m_osl, used >= 0 ? m_advice[used].text : QString(), m_ring[seat], garbling, false);
    // Garbled words no longer carry the remark's own suggestions: they point to the response
    // labelled 1 or to none.
    if (spoken.garbled) {
        m_texts[seat] = spoken.text;
        m_suggestions[seat] = spoken.recommendsFirst ? 1 : 0;
    } else if (used >= 0) {
        m_texts[seat] = spoken.text;
        m_suggestions[seat] = m_advice[used].suggestions;
    } else {
        m_texts[seat] = QStringLiteral("");
        m_suggestions[seat] = 0;
    }
    if (used >= 0) m_advice[used].given = true;
    m_settled[seat] = true;
    advice.given = true;
}

void CouncilAdvice::assign(int remark, int seat)
{
    // The advisor must be set first, because the remark's words are made with the scene's
    // variables.
    setAdvisorToRing(seat);
    assignAdviceToRing(remark, seat);
}

// --- The determination -----------------------------------------------------------------------------------

void CouncilAdvice::determineAdvice(const QList<AdviceWords>& remarks, OSL& osl, const QString& sceneName)
{
    // Only the flag is cleared; the two query methods look at it and answer nothing, whatever an
    // earlier scene left in the seats.
    if (remarks.isEmpty()) {
        m_hasAdvice = false;
        return;
    }
    m_advice.clear();
    for (const AdviceWords& words : remarks) m_advice.append(Advice(words));
    // Held by address for the helper methods, so the scene's OSL must outlive the calls that read
    // it.
    m_osl = &osl;
    // The state found here is put back at the end. The return for an empty list stands above,
    // before anything is switched.
    const bool wasProcessingAdvice = osl.processingAdvice();
    osl.setProcessingAdvice(true);

    // 1 - 3: the kind of determination, the penalty and bonus of skill remarks, garbling.
    m_hasAdvice = true;
    m_expeditionAdvice = osl.booleanVariable(QStringLiteral("expeditionAdvice"));
    m_badAdvice = osl.integerVariable(QStringLiteral("badAdvice"));
    VH_ASSERT(m_badAdvice <= 0, QStringLiteral("needs to be a penalty"));
    // The bonus counts only in the first round of skill remarks: a skill of 3.2 with a penalty of
    // -1 and the blessing is judged as 2.7, enough for a remark of level 2 but not of level 3.
    const double bonus = AdvisedClan().blessingActive(QStringLiteral("Advice")) ? 0.5 : 0;
    // A scene tagged @garbled keeps its remarks as written, even while the `garbled` variable is
    // set.
    m_garbleAdvice = !Game::installed().scripts().tagsForName(sceneName).contains(QLatin1String("@garbled")) &&
                     osl.integerVariable(QStringLiteral("garbled")) != 0;

    // 4 - 5: the seats and the marks.
    for (int seat = 0; seat < kMaxRing; ++seat) {
        m_ring[seat] = nullptr;
        // Seats start settled and are opened below one by one, so a seat without a usable member
        // is passed over by the later steps.
        m_settled[seat] = true;
        m_suggestions[seat] = 0;
    }
    if (m_expeditionAdvice) {
        const int leader = variablePerson(QStringLiteral("expeditionLeader"));
        m_ring[0] = leader >= 1 ? AdvisedClan().findPerson(leader) : nullptr;
        // The one seat of an expedition is opened even when no leader is found. An empty seat
        // meets no condition, so it then ends with a filler line in step 17.
        m_settled[0] = false;
    } else {
        for (int seat = 0; seat < kMaxRing; ++seat) {
            // The clan numbers its ring from 1, the arrays here from 0.
            m_ring[seat] = AdvisedClan().ringMember(seat + 1);
            m_settled[seat] = !(m_ring[seat] && m_ring[seat]->isAvailableOrOnScreen());
        }
    }
    for (Advice& advice : m_advice) advice.given = false;
    for (bool& given : m_skillGiven) given = false;

    const int leader = variablePerson(QStringLiteral("expeditionLeader"));
    // The test for 0 keeps a variable that names nobody from matching a seat.
    const auto memberIs = [&](int seat, int person) { return m_ring[seat] && person != 0 && m_ring[seat]->index() == person; };

    // 6: priority expedition remarks.
    for (int i = 0; i < m_advice.size(); ++i) {
        // From here on each step fills only seats that are still open, so the order of the steps
        // is the order of precedence.
        if (!m_advice[i].isPriority()) continue;
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!isOpen(seat) || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
            setAdvisorToRing(seat);
            if (m_advice[i].isTrekker() && memberIs(seat, leader)) {
                assignAdviceToRing(i, seat);
                break;
            }
        }
    }
    // 7: priority and variable remarks.
    for (int i = 0; i < m_advice.size(); ++i) {
        const Advice advice = m_advice[i];
        if (!advice.isPriority() && !advice.isVariable()) continue;
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!isOpen(seat) || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
            setAdvisorToRing(seat);
            if (advice.isVariable()) {
                const qsizetype bar = advice.text.indexOf(QLatin1Char('|'));
                const QString variable = bar < 0 ? advice.text : advice.text.left(bar);
                if (!memberIs(seat, variablePerson(variable))) continue;
                m_texts[seat] = expand(bar < 0 ? QString() : advice.text.mid(bar + 1));
                m_suggestions[seat] = advice.suggestions;
                m_settled[seat] = true;
                break;
            }
            if (advice.isHero()) {
                if (!memberIs(seat, heroVariablePerson(advice))) continue;
                if (advice.specialPerson() == kSilencedHero && AdvisedClan().hasTreasure(kSilencingTreasure)) {
                    m_texts[seat] = Game::installed().garbledAdviceFor(1);
                    m_suggestions[seat] = 0;
                    // Settling the seat keeps step 8 from giving this member the true remark after
                    // all.
                    m_settled[seat] = true;
                } else {
                    assignAdviceToRing(i, seat);
                }
                break;
            }
            if (advice.isReligion()) {
                // The seat cannot be empty here, since an empty one fails the condition test
                // above.
                if (m_ring[seat]->deity() != advice.what) continue;
                assignAdviceToRing(i, seat);
                break;
            }
            if (advice.isTrait()) {
                if (!memberHasTrait(seat, advice.what)) continue;
                assignAdviceToRing(i, seat);
                break;
            }
            if (advice.isChief() && seat == 0) {
                assignAdviceToRing(i, seat);
                break;
            }
        }
    }
    // 8: hero remarks.
    for (int i = 0; i < m_advice.size(); ++i) {
        // Remarks already given are not filtered out: a hero who spoke in step 7 sits in a settled
        // seat and is not asked again.
        if (!m_advice[i].isHero()) continue;
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!isOpen(seat) || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
            setAdvisorToRing(seat);
            if (memberIs(seat, heroVariablePerson(m_advice[i]))) {
                assignAdviceToRing(i, seat);
                break;
            }
        }
    }
    // 9: the king.
    if (AdvisedClan().isRoyal()) {
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!memberIs(seat, AdvisedClan().king())) continue;
            setAdvisorToRing(seat);
            if (isOpen(seat)) {
                // The list order decides: the first king's remark whose condition holds is taken.
                for (int i = 0; i < m_advice.size(); ++i) {
                    if (!m_advice[i].isKing() || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
                    assignAdviceToRing(i, seat);
                    break;
                }
            }
            break;
        }
    }
    // 10: the chief.
    if (isOpen(0)) {
        setAdvisorToRing(0);
        for (int i = 0; i < m_advice.size(); ++i) {
            if (!m_advice[i].isChief() || !ringMemberMeetsConditionFor(0, &m_advice[i])) continue;
            assignAdviceToRing(i, 0);
            break;
        }
    }
    // 11: the expedition leader.
    for (int i = 0; i < m_advice.size(); ++i) {
        if (!m_advice[i].isTrekker()) continue;
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!isOpen(seat) || !memberIs(seat, leader) || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
            assign(i, seat);
            break;
        }
    }
    // 12 - 13: skill remarks, the best in each skill first.
    placeSkillRemarks(true, bonus);
    // The second round needs only the best member for the skill, even if that member is better at
    // something else. The bonus no longer counts, and skills covered in the first round are
    // skipped.
    placeSkillRemarks(false, 0);
    // 14 - 16.
    determineSecondaryAdvice(1);
    // The default remark comes before the second pass because that pass may repeat remarks already
    // given and could fill the seat first.
    placeDefaultRemarks();
    determineSecondaryAdvice(2);
    // 17: stock lines for the seats still open, none the same as another seat's words.
    QStringList said;
    // Words of the settled seats are gathered first, and each filler is added as it is chosen, so
    // that the fillers differ from one another too.
    for (int seat = 0; seat < kMaxRing; ++seat)
        if (!isOpen(seat) && !m_texts[seat].isEmpty()) said.append(m_texts[seat]);
    for (int seat = 0; seat < kMaxRing; ++seat) {
        if (!isOpen(seat)) continue;
        m_texts[seat] = m_garbleAdvice ? Game::installed().garbledAdviceFor(0) : nextStockLine(said);
        said.append(m_texts[seat]);
        m_suggestions[seat] = 0;
        m_settled[seat] = true;
    }
    // 18: the log.
    Log::message(QString());
    for (int seat = 0; seat < (m_expeditionAdvice ? 1 : kMaxRing); ++seat) logAdviceFor(seat);
    // Put back last, so that everything above, the fillers included, runs with the flag set.
    osl.setProcessingAdvice(wasProcessingAdvice);
}

void CouncilAdvice::placeSkillRemarks(bool bestSkill, double bonus)
{
    for (int skill = 1; skill <= kSkillCount; ++skill) {
        if (m_skillGiven[skill]) continue;
        const int seat = bestAdvisorForSkill(skill, bestSkill);
        if (seat < 0) continue;
        const double effective = skillOf(seat, skill) + m_badAdvice + bonus;
        int chosen = -1;
        for (int i = 0; i < m_advice.size(); ++i) {
            const Advice& advice = m_advice[i];
            if (!advice.isSkill() || advice.what != skill || !ringMemberMeetsConditionFor(seat, &advice)) continue;
            if (!bestSkill) setAdvisorToRing(seat);
            // Remarks below level 2 are left to determineSecondaryAdvice. Of the others the
            // highest level reached wins, and reaching it exactly is enough: an effective 3.2 with
            // levels 2, 3 and 4 takes 3. Of two equal levels the earlier stays.
            if (advice.value < 2 || effective < advice.value) continue;
            if (chosen < 0 || advice.value > m_advice[chosen].value) chosen = i;
        }
        if (chosen >= 0) assign(chosen, seat);
    }
}

void CouncilAdvice::placeDefaultRemarks()
{
    // One default remark per determination; under the test runner every one that fits a seat.
    for (int seat = 0; seat < kMaxRing; ++seat) {
        if (!isOpen(seat)) continue;
        for (int i = 0; i < m_advice.size(); ++i) {
            const Advice& advice = m_advice[i];
            // A seat that no default fits passes the chance on to the next open seat.
            if (!advice.isDefault() || advice.given || !ringMemberMeetsConditionFor(seat, &advice)) continue;
            assign(i, seat);
            if (!RunningUnitTests()) return;
            break;
        }
    }
}

void CouncilAdvice::determineSecondaryAdvice(int pass)
{
    const bool firstPass = pass == 1;
    // The first pass spreads remarks nobody has used yet; the second may repeat them, so that more
    // seats say something of substance before the fillers.
    const auto eligible = [&](const Advice& advice) { return !(firstPass && advice.given); };
    // Storytelling, once, in the first pass.
    if (firstPass) {
        bool told = false;
        // A story that fits no open seat leaves `told` false, so the next story in the list is
        // tried.
        for (int i = 0; i < m_advice.size() && !told; ++i) {
            if (!m_advice[i].isStorytelling() || !eligible(m_advice[i])) continue;
            for (int seat = 0; seat < kMaxRing; ++seat) {
                if (!isOpen(seat) || !ringMemberMeetsConditionFor(seat, &m_advice[i])) continue;
                assign(i, seat);
                told = true;
                break;
            }
        }
    }
    // Each seated member takes the first eligible remark that suits them and whose condition holds.
    const auto assignFirstSuited = [&](const auto& suits) {
        for (int seat = 0; seat < kMaxRing; ++seat) {
            if (!isOpen(seat) || !m_ring[seat]) continue;
            // The advisor is set before the search, so the words chosen for this seat are made for
            // its own member.
            setAdvisorToRing(seat);
            for (int i = 0; i < m_advice.size(); ++i) {
                const Advice& advice = m_advice[i];
                if (!eligible(advice) || !suits(advice, seat) || !ringMemberMeetsConditionFor(seat, &advice)) continue;
                // This marks the remark as given, so in the first pass the next seat cannot take
                // it as well.
                assignAdviceToRing(i, seat);
                break;
            }
        }
    };
    // Worship, then traits.
    assignFirstSuited([&](const Advice& advice, int seat) {
        return advice.isReligion() && advice.what == m_ring[seat]->deity();
    });
    assignFirstSuited([&](const Advice& advice, int seat) { return advice.isTrait() && memberHasTrait(seat, advice.what); });
    // Skills: the last remark whose level the member exceeds, raising the bar as it goes.
    for (int seat = 0; seat < kMaxRing; ++seat) {
        // Tricksters are held back in the first pass only; in the second they may give skill
        // remarks like the others.
        if (!isOpen(seat) || !m_ring[seat] || (firstPass && m_ring[seat]->isTrickster())) continue;
        setAdvisorToRing(seat);
        double threshold = 1;
        int taken = -1;
        for (int i = 0; i < m_advice.size(); ++i) {
            const Advice& advice = m_advice[i];
            if (!advice.isSkill() || !eligible(advice) || !ringMemberMeetsConditionFor(seat, &advice)) continue;
            const double effective = skillOf(seat, advice.what) + m_badAdvice;
            // The skill must exceed the level here, where placeSkillRemarks accepts an equal one.
            // The threshold is the level of the remark taken last: once a level 3 remark is taken
            // with 3.5, another skill of 2.8 fails against it even for a level 2 remark. Starting
            // at 1, it shuts out members with an effective skill of 1 or less.
            if (effective > advice.value && effective > threshold) {
                taken = i;
                threshold = advice.value;
            }
        }
        if (taken >= 0) assignAdviceToRing(taken, seat);
    }
}

QString CouncilAdvice::stockLine(int counter) const
{
    // The counter is used as an index unchecked, so it must be one of the table's. The table is
    // read as UTF-8 for its curly apostrophes.
    const QString line = QString::fromUtf8(kStockLines[counter]);
    return counter == 2 ? expand(line) : line;
}

QString CouncilAdvice::nextStockLine(const QStringList& said) const
{
    // The first line is picked outside the game's random source: which filler a seat says must
    // not shift the draws of the rules, or a continued game would part from one played through.
    const int first = g_stockLineCounter == 0 ? int(QRandomGenerator::global()->bounded(1, kStockLineCount + 1))
                                              : g_stockLineCounter % kStockLineCount + 1;
    // The rotation passes over a line that another seat already says (two of the lines read
    // alike), as long as some line is left that nobody says.
    int counter = first;
    for (int tried = 0; tried < kStockLineCount; ++tried) {
        const QString line = stockLine(counter);
        if (!said.contains(line)) {
            // The line actually said is stored, not the one the search began with, so the next
            // search starts after it.
            g_stockLineCounter = counter;
            return line;
        }
        counter = counter % kStockLineCount + 1;
    }
    // Here every line is already taken, so the first is repeated rather than leaving the seat
    // silent.
    g_stockLineCounter = first;
    return stockLine(first);
}

// --- What the screens ask ----------------------------------------------------------------------------------

QString CouncilAdvice::adviceForAdvisor(int seat) const
{
    // Screens count the seats from 1, so both queries subtract one before reading the arrays.
    VH_ASSERT(seat >= 1 && seat <= kMaxRing, QStringLiteral("anIndex >= 1 && anIndex <= kMaxRing"));
    return m_hasAdvice ? m_texts[seat - 1] : QString();
}

qint32 CouncilAdvice::suggestionsForAdvisor(int seat, const ResponseList& responses) const
{
    VH_ASSERT(seat >= 1 && seat <= kMaxRing, QStringLiteral("anIndex >= 1 && anIndex <= kMaxRing"));
    // The suggestions are packed as hexadecimal digits, each the label of a response. 0x31 gives
    // label 1, then label 3; if those responses stand at positions 1 and 3 the result is binary
    // 101, or 5. The value is made unsigned so that the division by 16 brings it down to the last
    // digit even when the top bit is set.
    quint32 digits = quint32(m_suggestions[seat - 1]);
    if (!m_hasAdvice || digits == 0) return 0;
    qint32 bits = 0;
    for (;;) {
        const qint64 position = responses.indexOfResponseLabeled(qint64(digits % 16));
        // Position 31 sets bit 30, so the sign bit stays clear. A position outside this range adds
        // no bit.
        if (position >= 1 && position <= 31) bits |= qint32(1) << (position - 1);
        if (digits < 16) break;
        digits /= 16;
    }
    return bits;
}

void CouncilAdvice::logAdviceFor(int seat) const
{
    const Person* member = m_ring[seat];
    if (!member) return;
    const int best = member->whatHighestSkill();
    // A skill number outside the table's range is logged as X. Skill 5 at 3.5 appears as "Le3.5".
    const char* letters = kSkillLetters[best >= 1 && best <= kSkillCount ? best : 0];
    const QString skill = QString::asprintf("%s%3.1f", letters, member->highestSkill());
    const Game& game = Game::installed();
    // A deity the game does not know is logged by its number.
    const QString deity = game.validDeity(member->deity()) ? game.nameOfDeity(member->deity(), false)
                                                           : QString::number(member->deity());
    const QString traits = member->traitStringWithFeatured(false);
    // Without traits a shorter pattern avoids a stray space before the bracket. The arguments go
    // in with a single call, so a percent mark in the remark's words is not taken for a
    // placeholder.
    if (traits.isEmpty())
        Log::message(QStringLiteral("%1 (%2 %3) %4").arg(member->name(), skill, deity, m_texts[seat]));
    else
        Log::message(QStringLiteral("%1 (%2 %3 %4) %5").arg(member->name(), skill, deity, traits, m_texts[seat]));
}

void CouncilAdvice::validateAdvice(const QString& sceneName) const
{
    int storytelling = 0;
    for (const Advice& advice : m_advice) {
        if (!advice.isStorytelling()) continue;
        // The first pass gives out one story at most, so a second is accepted only when it carries
        // a family bit. The first story is not tested: a plain one followed by one for family 2
        // passes, the reverse order fails.
        if (++storytelling >= 2 && !(advice.condition & (kFamily1 | kFamily2 | kFamily3)))
            VhAssertionFailed(__FILE__, __LINE__, QStringLiteral("%1 has multiple Storytelling").arg(sceneName));
    }
}
