// Rituals as the ritual dialog weighs them: who may perform a myth's ritual, why one cannot
// begin now, and the warning against repeating a ritual too soon.
#include "playerclan/PlayerClan.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "script/OSLValue.h"
#include "utilities/Key.h"

#include <algorithm>

namespace ritualchecks {

// Myths with rules of their own: a later chapter's ritual that keeps nobody away, the gods' own
// war with its advice and summary, a story whose ritual needs its hero alive, a ritual whose
// advice may hold it back, and the second chapter's ritual that only shamans may not lead.
constexpr int kOpenRitualMyth = 220;
constexpr int kDravethMyth = 203;
constexpr int kPellisandMyth = 222;
constexpr int kMorvainShamanMyth = 115;
// Persons of no god (the spirits' people), the healer's worshippers, the war goddess's.
constexpr int kSpiritPeopleDeity = 501;
constexpr int kHealerDeity = 5;
constexpr int kWarGoddessDeity = 105;

}  // namespace ritualchecks

OSLValue PlayerClan::ritualCandidates(int myth) const
{
    using namespace ritualchecks;
    // Stays empty for a myth the chapter doesn't know, which callers see as a count of 0.
    OSLValue list = OSLValue::value();
    const MythInfo* info = Game::sharedGame().chapter().infoForMyth(myth);
    if (!info) return list;
    QList<Person*> people = leaders();
    // Sorted by index so the list's order doesn't depend on the order leaders() gives.
    std::sort(people.begin(), people.end(), [](const Person* a, const Person* b) { return a->index() < b->index(); });
    for (const Person* person : people) {
        if (!person->isAvailable()) continue;
        bool fits = true;
        if (myth == kMorvainShamanMyth && Game::isMorvain()) {
            // For this myth in that chapter, being shamanic is the only bar; deity and the myth's
            // questGender are not looked at.
            fits = !person->isShamanic();
        } else if (myth != kOpenRitualMyth) {
            fits = person->deity() != kSpiritPeopleDeity && !person->isShamanic() &&
                   !(myth == kDravethMyth && person->deity() == kHealerDeity);
            switch (info->questGender) {
            case 0: break;
            // Worshippers of the war goddess qualify for a men's quest whatever their gender; the
            // women's quest below has no such exception.
            case 1: fits = fits && (person->gender() == kMale || person->deity() == kWarGoddessDeity); break;
            case 2: fits = fits && person->gender() == kFemale; break;
            default: fits = fits && person->gender() == info->questGender; break;
            }
        }
        if (fits) list.addPerson(person, person->index());
    }
    return list;
}

QString PlayerClan::ritualRepeatWarning(int myth) const
{
    Game& game = Game::sharedGame();
    const int last = lastCompletedRitualForMyth(myth);
    const int elapsed = game.time() - last;
    // A last turn below 1 means no completed ritual, as lastCompletedRitualForMyth answers -1 for
    // none. The years are whole, so with a limit of 5 the warning lasts until six full years have
    // passed.
    if (last < 1 || elapsed / kTurnsPerYear > game.chapter().yearsBeforeRepeatingRitual()) return QString();
    QString when;
    if (elapsed <= 10) {
        when = QStringLiteral("less than a year ago");
    } else if (elapsed <= 21) {
        when = QStringLiteral("only a year ago");
    } else {
        // The phrase is filled in here, while "y" holds the years, and then stored in "w" for the
        // sentence below.
        Game::setVariableToInteger(Key("y"), elapsed / kTurnsPerYear);
        when = Game::replacePlaceholdersIn(QStringLiteral("just <~y> <year#years> ago"));
    }
    Game::setVariableToString(Key("w"), when);
    // <g> and <his/her> rely on "g", which the caller must set to the myth's deity first, as
    // checkRitualForMyth does.
    return Game::replacePlaceholdersIn(QStringLiteral(
        "<g> rewarded us for enacting this ritual <w>. Gaining <his/her> blessing again so soon will be especially hard."));
}

// Works in three passes: the two special myths run their advice scripts, then a chain of obstacles
// sets the text with the first that applies winning, and last the special myths may replace that
// outcome. The order of the chain decides which reason the player reads when several apply. An
// unknown myth returns the check as constructed.
PlayerClan::RitualCheck PlayerClan::checkRitualForMyth(int myth)
{
    using namespace ritualchecks;
    RitualCheck check;
    Game& game = Game::sharedGame();
    const MythInfo* info = game.chapter().infoForMyth(myth);
    if (!info) return check;
    const int candidates = ritualCandidates(myth).count();
    check.canPreview = candidates > 0;

    // The special myths' advice comes before the checks.
    QString advice;
    bool allowed = false;
    bool adviceHeld = false;
    bool summaryDue = false;
    if (myth == kPellisandMyth) {
        advice = game.textFromRunningScript(Key("fragment_PellisandRitualAdvice"));
        check.text = advice;
        // The script leaves its verdict in "result", so it is read right after the script runs:
        // negative holds the ritual back, 0 refuses it, and a positive value allows it.
        if (Game::integerVariable(Key("result")) < 0) adviceHeld = true;
        else allowed = Game::booleanVariable(Key("result"));
    } else if (myth == kOpenRitualMyth) {
        if (Game::integerVariable(Key("godsRaidComplete")) != 0) {
            summaryDue = true;
        } else {
            advice = game.textFromRunningScript(Key("fragment_RitualAdvice"));
            allowed = Game::booleanVariable(Key("result"));
            check.text = advice;
        }
    }

    QString whyNot;
    if (magic() < 1) {
        // From here on a reason overwrites any advice already placed in the text. Lack of magic,
        // or a ritual already this year, leaves the preview open if there are candidates.
        check.text = QStringLiteral("We don’t have enough clan magic to perform rituals");
    } else if (wasRitualPerformedThisYear()) {
        check.text = QStringLiteral("We performed a ritual this year");
    } else if (candidates == 0) {
        check.text = QStringLiteral("No leader is qualified to perform this ritual");
        check.canPreview = false;
    } else if (info->questGender == 2 && candidates < 2) {
        // One qualified woman is not enough here, and unlike the reasons of magic and time this
        // closes the preview too.
        check.text = QStringLiteral("This ritual requires two qualified women");
        check.canPreview = false;
    } else if (whyNot = game.ritualWhyNot(myth); !whyNot.isEmpty()) {
        check.text = whyNot;
    } else if (myth == kDravethMyth && Game::booleanVariable(Key("dravethDead"))) {
        check.text = QStringLiteral("Draveth is dead.");
    } else if (canPerformRitualForMyth(myth)) {
        // "g" must be set before ritualRepeatWarning builds its text from it.
        Game::setVariableToValue(Key("g"), OSLValue::valueWithDeity(info->deity));
        Game::setVariableToString(Key("p"), game.genderOfDeity(info->deity) == kMale ? Key("priests") : Key("priestesses"));
        check.text = ritualRepeatWarning(myth);
        // A repeat warning only informs: the ritual can start with or without one.
        check.canStart = true;
    } else if (myth != kPellisandMyth) {
        check.text = QStringLiteral("We don’t know this sacred story well enough to perform an Otherworld ritual.");
    }

    // Held advice or a due summary replaces even an obstacle's text. Otherwise the advice returns
    // only when the chain left the text empty, as when the ritual can be performed and no repeat
    // warning applies; then the script's verdict decides whether it can start. With a repeat
    // warning, the warning and canStart from the chain stand.
    if ((myth == kOpenRitualMyth || myth == kPellisandMyth) && (adviceHeld || summaryDue || check.text.isEmpty())) {
        check.text = myth == kOpenRitualMyth && summaryDue ? game.textFromRunningScript(Key("fragment_RitualSummary")) : advice;
        check.canStart = allowed && !adviceHeld && !summaryDue;
    }
    return check;
}
