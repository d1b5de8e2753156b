// The council's remarks, one per seat, while a screen is shown: the seat pickers that choose who
// speaks, the assignment of a remark to a seat (with its garbling) and the line of a seat that has
// nothing to say.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

namespace {

void AssertAdviceSeat(int seat)
{
    VH_ASSERT(seat > 0 && seat <= kMaxRing,
              QStringLiteral("Invalid parameter not satisfying: aRingPosition > 0 && aRingPosition <= kMaxRing"));
}

// Expands a remark on the interpreter; meanwhile the interpreter keeps the values it fills in
// out of the script log, and the log file hears nothing of it.
QString ExpandAdviceOn(OSL& osl, const QString& text)
{
    const bool wasProcessing = osl.processingAdvice();
    osl.setProcessingAdvice(true);
    const bool wasLogging = Log::logToFile(false);
    struct Restore {
        OSL& osl;
        bool wasProcessing;
        bool wasLogging;
        ~Restore()
        {
            osl.setProcessingAdvice(wasProcessing);
            Log::logToFile(wasLogging);
        }
    } restore{osl, wasProcessing, wasLogging};
    return osl.replacePlaceholdersIn(text);
}

const QString kIlluminatedAdvice = QStringLiteral("And people say my advice doesn’t make sense!");
const QString kNothingToSay =
    QStringLiteral("<I have no expertise in this field/I don’t know what’s best/Ask someone else about this/"
                   "I have nothing to add/I don’t have anything to say right now/I have no specific advice to "
                   "give/I can’t think of anything else>.");

// The lines a remark may come out as when it is one choice among whole sentences, "<A/B/C>."
// (each alternative with a space in it, no markup in it or after the choice), each alternative
// with what follows the choice; empty for any other remark.
QStringList WholeSentenceChoices(const QString& text)
{
    if (!text.startsWith(QLatin1Char('<'))) return {};
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    if (close < 0) return {};
    const QString inner = text.mid(1, close - 1);
    const QString tail = text.mid(close + 1);
    for (const QString& part : {inner, tail})
        for (const QChar c : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('{'), QLatin1Char('}'), QLatin1Char('\\')})
            if (part.contains(c)) return {};
    QStringList lines = inner.split(QLatin1Char('/'));
    if (lines.size() < 2) return {};
    for (QString& line : lines) {
        if (!line.contains(QLatin1Char(' '))) return {};
        line += tail;
    }
    return lines;
}

}  // namespace

// --- Pickers ----------------------------------------------------------------------------------

int PlayerClan::firstAvailableSilentSeat(const std::function<bool(const Person&)>& test) const
{
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        if (m_ringHasAdvice[seat - 1]) continue;
        const Person* member = findPerson(m_ring[seat - 1]);
        if (member && member->isAvailable() && test(*member)) return seat;
    }
    return -1;
}

int PlayerClan::availableRingMemberWithBest(int skill) const
{
    std::array<bool, kMaxRing> spoken{};
    for (int seat = 0; seat < kMaxRing; ++seat) spoken[size_t(seat)] = m_ringHasAdvice[seat];
    bestSkill(skill, kRingMembers, spoken);
    if (m_bestPerson == -1) return -1;
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        if (m_ring[seat - 1] != m_bestPerson) continue;
        VH_ASSERT(!m_ringHasAdvice[seat - 1], QStringLiteral("not already given"));
        return seat;
    }
    return -1;
}

int PlayerClan::availableRingMemberWithReligion(int deity) const
{
    return firstAvailableSilentSeat([deity](const Person& member) { return member.deity() == deity; });
}

int PlayerClan::availableRingMemberWithReligionOrBest(int deity, int skill) const
{
    const int seat = availableRingMemberWithReligion(deity);
    return seat != -1 ? seat : availableRingMemberWithBest(skill);
}

int PlayerClan::availableRingMemberWithTrait(int trait) const { return availableRingMemberWithTraitOtherThan(trait, QString()); }

int PlayerClan::availableRingMemberWithTraitOtherThan(int trait, const QString& name) const
{
    return firstAvailableSilentSeat([trait, &name](const Person& member) {
        return member.hasTrait(trait) && (name.isNull() || member.name() != name);
    });
}

int PlayerClan::availableRingMemberOtherThan(const Person* person) const
{
    return firstAvailableSilentSeat([person](const Person& member) { return !person || member.index() != person->index(); });
}

// --- Assigners --------------------------------------------------------------------------------

void PlayerClan::assignAdvice(const QString& text, int seat)
{
    if (seat == -1) return;
    AssertAdviceSeat(seat);
    const Person* member = ringMember(seat);
    const QStringList choices = WholeSentenceChoices(text);
    if (!choices.isEmpty() && (!m_garbleAdvice || (member && member->isTrickster())))
        m_advice[seat - 1] = lineNoOtherSeatSays(seat, choices);
    else
        m_advice[seat - 1] = spokenRemark(Game::installed().osl(), text, member, m_garbleAdvice, true).text;
    m_ringHasAdvice[seat - 1] = true;
}

QString PlayerClan::lineNoOtherSeatSays(int seat, const QStringList& lines) const
{
    // One roll over all the lines, as the expansion of the choice rolls: the draws of the rules
    // stay where they were. A line another seat says passes the pick on to the next line that
    // nobody says, while there is one.
    const int rolled = Dice::rollSides(int(lines.size())) - 1;
    for (qsizetype step = 0; step < lines.size(); ++step) {
        const QString& line = lines.at((rolled + step) % lines.size());
        bool said = false;
        for (int other = 1; other <= kMaxRing && !said; ++other) said = other != seat && m_advice[other - 1] == line;
        if (!said) return line;
    }
    return lines.at(rolled);
}

PlayerClan::SpokenRemark PlayerClan::spokenRemark(OSL& osl, const QString& text, const Person* member, bool garbling,
                                                  bool stanceLine)
{
    SpokenRemark spoken;
    if (!garbling || (member && member->isTrickster())) {
        spoken.text = ExpandAdviceOn(osl, text);
        return spoken;
    }
    spoken.garbled = true;
    if (stanceLine && member && member->stance() != 0) {
        spoken.text = kIlluminatedAdvice;
        return spoken;
    }
    spoken.text = Game::installed().garbledAdviceFor(0);
    spoken.recommendsFirst = spoken.text.contains(QLatin1String("#1"));
    if (spoken.recommendsFirst) spoken.text.remove(QStringLiteral("#1"));
    return spoken;
}

void PlayerClan::assignAdviceToReligion(const QString& text, int deity)
{
    assignAdvice(text, availableRingMemberWithReligion(deity));
}

void PlayerClan::assignAdviceToTrait(const QString& text, int trait) { assignAdvice(text, availableRingMemberWithTrait(trait)); }

void PlayerClan::assignAdviceToTraitOtherThan(const QString& text, int trait, const QString& name)
{
    assignAdvice(text, availableRingMemberWithTraitOtherThan(trait, name));
}

// --- Readers ----------------------------------------------------------------------------------

bool PlayerClan::clearAdvice()
{
    bool someoneCanSpeak = false;
    for (int seat = 1; seat <= kMaxRing; ++seat) {
        const Person* member = findPerson(m_ring[seat - 1]);
        const bool canSpeak = member && member->isAvailable();
        m_ringHasAdvice[seat - 1] = !canSpeak;
        someoneCanSpeak = someoneCanSpeak || canSpeak;
        m_advice[seat - 1] = QString();
    }
    return someoneCanSpeak;
}

QString PlayerClan::adviceForAdvisor(int seat)
{
    AssertAdviceSeat(seat);
    QString& slot = m_advice[seat - 1];
    if (slot.isEmpty()) slot = lineNoOtherSeatSays(seat, WholeSentenceChoices(kNothingToSay));
    return slot;
}

bool PlayerClan::ringHasAdvice(int seat) const
{
    if (seat == -1) return true;
    AssertAdviceSeat(seat);
    return m_ringHasAdvice[seat - 1];
}
