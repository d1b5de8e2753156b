// The entry point of a composition and its screen table, the sentence on the concerns a screen
// shows, the prefix script, the clan hall sentence and the fortification remark; the helpers
// every remarks file shares.
#include "chapters/remarks/AdviceGaldric.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/Script.h"
#include "script/Chapter.h"
#include "utilities/DataRecord.h"
#include "utilities/ErrorContext.h"
#include "utilities/RandomPicks.h"
#include "utilities/StringCategories.h"
#include "utilities/TextPhrases.h"

// Composes the advice of one screen: the clan's old advice is cleared, then the screen number
// selects the routine that makes the remarks. Those routines work through the helpers here, which
// offer rows to speakers, walk the members still silent, and read or set the script variables that
// remark texts name. Remarks are stored on the clan by seat, and seats already holding one steer
// later picks, so the order of calls decides who says what. Many lookups answer null, zero, empty
// or false when the chapter or script lacks the thing asked for, and callers test for that.
void PlayerClan::determineAdviceForScreen(int screen, int deity) { AdviceGaldric(*this).determineAdviceForScreen(screen, deity); }

// --- The entry point ------------------------------------------------------------------------------

void AdviceGaldric::determineAdviceForScreen(int screen, int deity)
{
    PushErrorContext(screen == 0 ? QStringLiteral("determineAdviceForScreen: 0")
                                 : QStringLiteral("determineAdviceForScreen: %1").arg(ScreenDescription(screen)));
    // The destructor takes the context off on every way out, the early return below included, so
    // pushes and pops stay paired.
    struct PopContext {
        ~PopContext() { PopErrorContext(); }
    } popContext;
    // Nothing is composed when clearAdvice answers false. The routines below rely on the clearing,
    // since their pickers pass over members who already have advice.
    if (!m_clan.clearAdvice()) return;
    // Every other screen composes nothing.
    switch (screen) {
    case screen_Clan: determineClanAdvice(); break;
    case screen_Magic: determineMagicAdviceForDeity(deity); break;
    case screen_Relations: determineRelationsAdviceWithGestalt(true); break;
    // Both screens share one routine, which is handed the screen number so that it can tell them
    // apart; the raids below do the same.
    case screen_War:
    case screen_Fortify: determineWarAdvice(screen); break;
    case screen_Wealth: determineWealthAdvice(); break;
    case screen_SacredTime: determineSacredTimeAdvice(); break;
    case screen_Venture: determineVentureAdvice(); break;
    case screen_Emissary: determineEmissaryAdvice(); break;
    case screen_Ritual: determineRitualAdvice(); break;
    case screen_Sacrifice: determineSacrificeAdviceForDeity(deity); break;
    case screen_Spirit: determineSpiritAdviceFor(Game::sharedGame().currentSpirit()); break;
    case screen_Temple: determineTempleAdviceForDeity(deity); break;
    case screen_CattleRaid:
    case screen_HonorRaid:
    case screen_Raid: determineRaidAdvice(screen); break;
    case screen_Warriors: determineWarriorsAdvice(); break;
    case screen_Caravan: determineCaravanAdvice(); break;
    default: break;
    }
}

// --- Rows and what they read ----------------------------------------------------------------------

bool AdviceGaldric::say(bool condition, const Speaker& who, const QString& text, std::source_location row)
{
    // The row is handed on explicitly. If it were left out, the default argument of Offer would
    // name this line, and the rows said through here would be counted as one.
    return Offer(m_clan, condition, who, text, row);
}

void AdviceGaldric::forEachSilentMember(const std::function<void(const Person& member, const Speaker& here)>& remark)
{
    // Seats are numbered from 1. Silence is tested as each seat is reached, so a remark that the
    // callback gives to a later seat makes the loop pass over that seat.
    for (int s = 1; s <= kMaxRing; ++s) {
        if (m_clan.ringHasAdvice(s)) continue;
        const Person* member = m_clan.ringMember(s);
        if (!member) continue;
        // The speaker handed over is the fixed seat: a second row said with it replaces the first,
        // so alternatives for one member need to be joined by ||.
        remark(*member, speaker::seat(s));
    }
}

OSLValuePtr AdviceGaldric::variable(const QString& name)
{
    OSL& osl = Game::sharedGame().osl();
    // A name the script does not know yields a stand-alone value object instead of a lookup, so
    // callers can ask it for its kind straight away.
    return osl.variableExists(name) ? osl.objectForKeyedSubscript(name) : OSLValue::shared(OSLValue::value());
}

bool AdviceGaldric::let(const QString& name, int value)
{
    Game::setVariableToInteger(name, value);
    // The answer is always true so that a let can stand inside a row's condition: in “found &&
    // let(…)” the variable is set only once the test before it has held.
    return true;
}

bool AdviceGaldric::let(const QString& name, const QString& text)
{
    Game::setVariableToString(name, text);
    return true;
}

bool AdviceGaldric::let(const QString& name, const Person* person)
{
    // The next line reads the person's index, so a null person has to be caught here. A caller
    // that may have nobody must test for that before calling let.
    VH_PARAMETER_ASSERT(person != nullptr);
    Game::setVariableToPerson(name, person, person->index());
    return true;
}

bool AdviceGaldric::let(const QString& name, const Clan* clan)
{
    Game::setVariableToClan(name, clan);
    return true;
}

bool AdviceGaldric::let(const QString& name, const OSLValue& value)
{
    Game::setVariableToValue(name, value);
    return true;
}

Person* AdviceGaldric::variablePerson(const QString& name) const
{
    const OSLValuePtr value = variable(name);
    // A list of persons is refused as well as any other kind of value: the answer is one person or
    // null, never the first of several.
    if (!value->isPerson() || value->isList()) return nullptr;
    return m_clan.findPerson(value->personIndex());
}

QList<Clan*> AdviceGaldric::variableClans(const QString& name) const
{
    QList<Clan*> clans;
    const OSLValuePtr value = variable(name);
    if (!value->isClan()) return clans;
    // Positions in a script value run from 1 to count. An element without a value, or whose index
    // belongs to no clan, is passed over, so the answer can be shorter than the script's list but
    // never holds a null.
    for (int position = 1; position <= value->count(); ++position)
        if (const std::optional<OSLValue> element = value->valueAtIndex(unsigned(position)))
            if (Clan* clan = Clan::clanWithIndexIfAny(element->clanIndex())) clans.append(clan);
    return clans;
}

Clan* AdviceGaldric::variableClan(const QString& name) const
{
    const QList<Clan*> clans = variableClans(name);
    // The first clan that could be found, which need not be the first element of the variable.
    return clans.isEmpty() ? nullptr : clans.first();
}

QString AdviceGaldric::deityName(int deity)
{
    const Game& game = Game::sharedGame();
    // The null string tells callers that there is no such deity; determineRitualAdvice tests for
    // it with isNull before it words a remark.
    return game.validDeity(deity) ? game.nameOfDeity(deity, false) : QString();
}

QString AdviceGaldric::deityPossessive(int deity)
{
    const Game& game = Game::sharedGame();
    if (!game.validDeity(deity)) return QString();
    return possessiveOf(game.nameOfDeity(deity, true), game.nameOfDeity(deity, false));
}

QString AdviceGaldric::byGender(int deity, const QString& male, const QString& female)
{
    const Game& game = Game::sharedGame();
    // The male wording is also the answer for an invalid deity, so a caller for whom that matters
    // has to check the deity itself.
    return game.validDeity(deity) && game.genderOfDeity(deity) == kFemale ? female : male;
}

int AdviceGaldric::deityOfBlessing(const QString& blessing)
{
    const QVariantMap* record = Game::sharedGame().blessing(blessing);
    // Zero stands for “no such blessing in this chapter”; callers compare with it before naming a
    // god.
    return record ? int32FromProto(*record, QStringLiteral("deity")) : 0;
}

bool AdviceGaldric::deityBlessesScreen(int deity, int screen)
{
    const Game& game = Game::sharedGame();
    if (!game.validDeity(deity)) return false;
    // The screen is passed to the lookup, and each record's own screen is compared as well, so a
    // blessing listed for the deity but belonging to another screen does not count.
    for (const QVariantMap& blessing : game.magicForDeity(deity, screen))
        if (int32FromProto(blessing, QStringLiteral("screen")) == screen) return true;
    return false;
}

bool AdviceGaldric::sceneWasUsed(const QString& name)
{
    Game& game = Game::sharedGame();
    // Existence is tested first, so a scene the chapter leaves out answers false without sceneUsed
    // being asked about an unknown name.
    return game.scriptExists(name) && game.sceneUsed(name);
}

bool AdviceGaldric::isQueued(const QString& name) { return Game::sharedGame().isInQueue(name); }

// The remarks ask after ventures that a chapter's content may leave out; those are not errors.
bool AdviceGaldric::canPerformVenture(const QString& ventureID) const
{
    // The definition is looked up first, so the clan is not asked about a venture that has none.
    return Venture::ventureWithID(ventureID) != nullptr && m_clan.canPerformVentureWithID(ventureID);
}

// --- The concerns a screen shows ------------------------------------------------------------------

namespace {

bool SaidInConcernSummary(const Concern& concern)
{
    // Omens are left out of the summary, and so are warnings other than starvation. The four
    // concerns in the switch are dropped whatever their type.
    if (concern.type() == kOmenConcern) return false;
    if (concern.type() == kWarningConcern && concern.concernID() != concern_Starvation) return false;
    switch (concern.concernID()) {
    case concern_SizeStress:
    case concern_TricksterChiefClan:
    case concern_TricksterChiefRelations:
    case concern_ClimateChange: return false;
    default: return true;
    }
}

// A concern's name as the side menu shows it ("Poor crops") told inside a sentence ("We have poor
// crops because…"): its first letter made small, unless the first word is written in capitals
// (a short name such as "AB") or is "I".
QString InsideASentence(const QString& name)
{
    if (name.isEmpty() || !name.at(0).isUpper()) return name;
    const qsizetype wordEnd = name.indexOf(QLatin1Char(' '));
    const QString first = wordEnd < 0 ? name : name.left(wordEnd);
    // The size test comes before at(1) because a one-letter word has no second letter. “Poor
    // crops” becomes “poor crops”, “A poor year” becomes “a poor year”, while “AB feud” and “I”
    // stay as they are.
    if (first == QLatin1String("I") || (first.size() > 1 && first.at(1).isUpper())) return name;
    return name.at(0).toLower() + name.mid(1);
}

}  // namespace

void AdviceGaldric::commentOnConcernsFor(int screen, int skill)
{
    // The seat is picked once, and the whole summary becomes a single remark of that member. With
    // nobody available there is no point in collecting the concerns.
    const int seat = m_clan.availableRingMemberWithBest(skill);
    if (seat == -1) return;
    // Shared pointers keep the concerns alive while the text is built from them.
    std::vector<std::shared_ptr<const Concern>> kept;
    for (const auto& concern : m_clan.concernsPertainingTo(screen, false))
        if (SaidInConcernSummary(*concern)) kept.push_back(concern);
    if (kept.empty()) return;

    QString text;
    for (size_t i = 0; i < kept.size(); ++i) {
        const Concern& concern = *kept[i];
        const QString why = concern.whyText();
        const QString shown = InsideASentence(concern.dashboardText());
        // The value chooses the sentence frame. With 2 the reason is a whole clause of its own,
        // with 1 it follows “We”, with 3 on a positive concern the name follows “We are”, and
        // otherwise the name follows “We have”. The name “Poor crops” with the reason “because of
        // drought” gives “We have poor crops because of drought.”
        const int justWhy = concern.justWhy();
        const bool stated = justWhy == 3 && concern.isPositive();
        // The first place is tested before the last, so a lone concern opens plainly and gets no
        // “And”. Of three concerns, number 0 opens, number 1 takes the middle form and number 2
        // closes with “And”.
        if (i == 0) {
            if (justWhy == 2) text = stringWithSentenceCapitalization(why) + QStringLiteral(".");
            else if (justWhy == 1 && concern.concernID() == concern_UnfinishedHouses)
                text = m_clan.canNowPerformVentureWithID(QStringLiteral("venture_FinishHouses"))
                           ? QStringLiteral("We ") + why +
                                 QStringLiteral(", and can still perform a venture to <deal with/address> this.")
                           : QStringLiteral("We ") + why +
                                 QStringLiteral(", but <can’t do so until/will have to deal with it> next year.");
            else if (justWhy == 1) text = QStringLiteral("We ") + why + QStringLiteral(".");
            else if (stated) text = QStringLiteral("We are ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
            else text = QStringLiteral("We have ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
        } else if (i + 1 < kept.size()) {
            // A reason that opens a sentence is capitalized; in the closing form below it follows
            // “And” and is left as it is. The middle form alone words a negative concern as “Our …
            // is …”.
            if (justWhy == 2) text += QStringLiteral(" ") + stringWithSentenceCapitalization(why) + QStringLiteral(".");
            else if (justWhy == 1) text += QStringLiteral(" We ") + why + QStringLiteral(".");
            else if (stated) text += QStringLiteral(" We are ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
            else if (concern.value() < 0) text += QStringLiteral(" Our ") + shown + QStringLiteral(" is ") + why + QStringLiteral(".");
            else text += QStringLiteral(" We have ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
        } else {
            if (justWhy == 2) text += QStringLiteral(" And ") + why + QStringLiteral(".");
            else if (justWhy == 1) text += QStringLiteral(" And we ") + why + QStringLiteral(".");
            else if (stated) text += QStringLiteral(" And we are ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
            else text += QStringLiteral(" And we have ") + shown + QStringLiteral(" ") + why + QStringLiteral(".");
        }
    }
    m_clan.assignAdvice(text, seat);
}

// --- The prefix script, the clan hall ---------------------------------------------------------------

void AdviceGaldric::runPrefixScript() { Script::runPrefixWithOSL(Game::sharedGame().osl()); }

QString AdviceGaldric::clanHallVenture() const
{
    struct HallVenture {
        const char* ventureID;
        const char* sentence;
    };
    static const HallVenture kHallVentures[] = {
        {"venture_ClanHallDecoration", "We still need to <properly decorate/decorate> <the inside of it/its inside>."},
        {"venture_ClanHallFeast", "We haven’t yet held a feast to inaugurate it."},
        {"venture_ClanHallSacrifice", "We still haven’t consecrated it <by sacrificing to the gods/with a sacrifice>."},
    };
    QList<QString> sentences;
    // Only ventures the clan can still perform enter the draw, so a sentence never mentions work
    // that is not open to it. The list is tested for being empty before an element is drawn.
    for (const HallVenture& hall : kHallVentures)
        if (canPerformVenture(QString::fromLatin1(hall.ventureID))) sentences.append(QString::fromUtf8(hall.sentence));
    return sentences.isEmpty() ? QString(QLatin1String("")) : randomElement(sentences);
}

// --- Fortifications ---------------------------------------------------------------------------------

int AdviceGaldric::fortificationsLeftToBuild() const
{
    int offered = 0;
    // Each record holds the bit of its work, and or-ing them gives the chapter's whole offer. With
    // works 8 and 16 offered the mask is 24; if the clan could build 1 and 8 (9), the answer is 9
    // & 24 = 8.
    for (const QVariant& entry : Game::sharedGame().chapter().fortData())
        offered |= int32FromProto(entry.toMap(), QStringLiteral("fort"));
    return m_clan.buildableFortifications() & offered;
}

bool AdviceGaldric::fortificationAdviceFor(int seat)
{
    // A seat of -1 is accepted, so the result of a failed pick can be passed in directly. A member
    // who has spoken is left alone, because assigning would replace the remark.
    if (seat == -1 || m_clan.ringHasAdvice(seat)) return false;
    const Person* member = m_clan.ringMember(seat);
    // Only a member whose combat is above 2 speaks of defenses; exactly 2 is not enough.
    if (!member || member->combat() <= 2) return false;
    struct FortRemark {
        int bit;
        const char* affordable;
        const char* tooDear;
    };
    // The order of this table is the order of preference, not of the bits: the first work that is
    // offered and not yet built gets the remark.
    static const FortRemark kFortRemarks[] = {
        {64, "We should build a watch tower, to help spot raids and give us time to respond.",
         "As soon as we can afford it, we should build a watch tower."},
        {8, "A stake perimeter would help defend against Riders and Wheels.",
         "A stake perimeter would help defend against Riders and Wheels. We should build one <as soon as we can afford "
         "it/once we have enough goods>."},
        {1, "A ditch will slow attackers, and perhaps give us time to hide some of our wealth if we’re defeated in "
            "battle.",
         "A ditch will slow attackers, so we should dig one <once we can afford to/when we have enough goods>."},
        {16, "A wooden stockade would help protect our wealth if we’re attacked.",
         "We cannot afford to build a wooden stockade now, but we do need one."},
        {4, "Earthen ramparts would help protect our wealth if we’re attacked.",
         "When we have a little more wealth, we should <build/construct> earthen ramparts to protect it <in case we "
         "are attacked/if we’re raided>."},
        {32, "A stone wall is the strongest fortification, and will help protect our wealth if we’re attacked.",
         "We <don’t have enough goods to/cannot afford to> build a stone wall."},
    };
    // Only the works the chapter offers can be built: its record of a work may word the advice
    // in its own names ("advice", and "adviceTooDear" while the goods fall short).
    const QVariantList works = Game::sharedGame().chapter().fortData();
    // The bit is compared for equality, so a record has to hold that one work alone to be found.
    // The list is captured by reference and must stay in place while the lambda is used.
    const auto record = [&works](int bit) {
        for (const QVariant& entry : works)
            if (int32FromProto(entry.toMap(), QStringLiteral("fort")) == bit) return entry.toMap();
        return QVariantMap();
    };
    bool offered = false;
    for (const FortRemark& fort : kFortRemarks) {
        const QVariantMap work = record(fort.bit);
        if (work.isEmpty()) continue;
        offered = true;
        // A built work still counts as offered. With 8 and 16 offered and 8 built, the loop passes
        // 64, notes 8 as offered, passes 1 and speaks of 16.
        if (m_clan.fortifications() & fort.bit) continue;
        // Goods equal to the cost are enough.
        const bool affordable = m_clan.goods() >= m_clan.fortificationCost(fort.bit);
        // The chapter's own wording is preferred; when the record lacks it or leaves it empty, the
        // table's sentence is used.
        const QString own = work.value(QLatin1String(affordable ? "advice" : "adviceTooDear")).toString();
        m_clan.assignAdvice(own.isEmpty() ? QString::fromUtf8(affordable ? fort.affordable : fort.tooDear) : own, seat);
        return true;
    }
    // Every work the chapter offers is built (a chapter that offers none has nothing to say).
    if (!offered) return false;
    m_clan.assignAdvice(QStringLiteral("<We don’t need to improve our fortifications/We have truly formidable "
                                       "defenses/Our fortifications are as strong as they can be>."),
                        seat);
    return true;
}
