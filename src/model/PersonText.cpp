// A person as text and as a portrait: the card text, the trait list, the debug line, the
// statement on reorganising the council and the portrait's image name.
#include "model/Person.h"

#include "model/Lineage.h"
#include "utilities/Log.h"
#include "model/ModelLimits.h"
#include "model/ModelWorld.h"
#include "script/Chapter.h"
#include "script/OSL.h"

namespace {

// The level words of a skill's whole part.
const char* const kSkillLevels[] = {"", "Fair", "Good", "Very Good", "Excellent", "Renowned", "Heroic"};

// The text of a location away from home.
struct Whereabouts {
    int location;
    const char* text;
};
// A location without a row here, such as loc_Trading, falls back to the general text in
// attributedTextFor, so a new location away from home needs a row only when it has wording of its
// own.
constexpr Whereabouts kWhereabouts[] = {
    {loc_Dead, "Dead"},
    {loc_MarriedOut, "(Married outside the clan)"},
    {loc_Otherworld, "(In the Otherworld)"},
    {loc_Exploring, "(Exploring)"},
    {loc_HorseSearch, "(Searching for horses)"},
    {loc_Foraging, "(Foraging)"},
    {loc_SpiritSearch, "(Searching for spirits)"},
    {loc_Vanished, "(Vanished)"},
    {loc_Departed, "(Departed)"},
};

// Appends a line break first when the text is not empty.
void NewLine(StyledText& text)
{
    // The break goes before a block rather than after it, so whichever block comes first starts
    // the card without a blank line.
    if (!text.isEmpty()) text.appendPlainDescription(QStringLiteral("\n"));
}

// Restores the file-logging switch on leaving.
class LoggingOff {
public:
    // The switch is turned off and its earlier value kept in one call, so nested use puts back
    // what was there before rather than simply turning logging on.
    LoggingOff() : m_previous(Log::logToFile(false)) {}
    ~LoggingOff() { Log::logToFile(m_previous); }

private:
    bool m_previous;
};

}  // namespace

// Each mask bit adds one block, and the blocks come in the order of the code whatever bits are
// set. Blocks look at whether the text is still empty to choose their lead-in, so moving one
// changes how its neighbours read.
StyledText Person::attributedTextFor(qint64 mask) const
{
    StyledText text;
    if (mask & (card_Name | card_Details)) text.appendBoldName(m_name);
    // After a name the age continues the sentence, as in "Tovik, age 41"; on its own it becomes a
    // labelled entry, "Age: 41".
    if (mask & card_Age) {
        if (text.isEmpty()) text.appendBoldDescription(QStringLiteral("Age: "));
        else text.appendPlainDescription(QStringLiteral(", age "));
        text.appendPlainDescription(QString::number(m_age));
    }
    // The text opens with a space and ends with a full stop because it closes the name and age
    // line. Any code other than kFemale reads as male.
    if (mask & card_Gender)
        text.appendPlainDescription(m_gender == kFemale ? QStringLiteral(" (female).") : QStringLiteral(" (male)."));
    // A culture without named families (the Melkarinor) leaves its people's family unnamed.
    if ((mask & card_Family) && m_family && !m_family->name().isEmpty()) {
        NewLine(text);
        text.appendBoldDescription(QStringLiteral("Family: "));
        text.appendPlainDescription(m_family->name());
    }
    if (mask & card_Skills) {
        for (int s = kSkillFirst; s <= kSkillCount; ++s) {
            // Skills of 1.4 or less are left out, so the empty word at index 0 is not reached.
            // Above that the whole part picks the word: 1.5 gives "Fair", 3.9 gives "Very Good",
            // and 6 or more is held at "Heroic", the last entry of the array.
            if (m_skills[s] <= 1.4) continue;
            NewLine(text);
            text.appendBoldDescription(QStringLiteral("%1: ").arg(OSL::nameOfSkill(s)));
            text.appendPlainDescription(QLatin1String(kSkillLevels[qMin(int(m_skills[s]), 6)]));
        }
    }
    // A person without a deity (another clan's chief) has no deity line; nor has one whose deity
    // the chapter does not describe, which is a fault of the chapter's data.
    const Chapter* chapter = (mask & card_Deity) && m_deity != 0 ? ModelWorld::shared().chapter() : nullptr;
    // Without a chapter there is nothing to check against, so the deity counts as described and
    // its line is still written.
    const bool described = !chapter || chapter->infoForDeity(m_deity);
    if ((mask & card_Deity) && m_deity != 0 && !described)
        Log::message(QStringLiteral("%1 worships deity %2, which the chapter does not describe").arg(m_name).arg(m_deity));
    if ((mask & card_Deity) && m_deity != 0 && described) {
        NewLine(text);
        // Deity 502 is shown by its name alone, without the "Worships" label.
        if (m_deity != 502) {
            // Someone married out or departed keeps the present tense even when isDead() is true
            // for them.
            const bool past = isDead() && m_location != loc_MarriedOut && m_location != loc_Departed;
            text.appendBoldDescription(past ? QStringLiteral("Worshiped: ") : QStringLiteral("Worships: "));
        }
        text.appendPlainDescription(ModelWorld::shared().nameOfDeity(m_deity));
    }
    // No mask bit governs the nickname, so it appears on every card of a person who has one. It is
    // put in quotation marks unless it contains the one name tested here.
    if (!m_nickname.isEmpty()) {
        NewLine(text);
        text.appendPlainDescription(m_nickname.contains(QLatin1String("Kirivanthamel"))
                                        ? m_nickname
                                        : QStringLiteral("“%1”").arg(m_nickname));
    }
    if ((mask & card_Ilvara) && ModelWorld::variableHoldsPerson(QStringLiteral("ilvara"), m_index)) {
        NewLine(text);
        text.appendPlainDescription(QStringLiteral("Ilvara’s Mask"));
    }
    if (mask & card_Whereabouts) {
        QStringList lines;
        // A person at home or in a mission scene gets a line only for something unusual. Drumming
        // replaces the advisor notes, while "Absent" and "Sulking" can both appear, one under the
        // other.
        if (isHome() || m_location == loc_MissionScene) {
            if (m_location == loc_Drumming) {
                lines.append(QStringLiteral("(Drumming)"));
            } else {
                if (ModelWorld::variableHoldsPerson(QStringLiteral("absentAdvisor"), m_index)) lines.append(QStringLiteral("Absent"));
                if (ModelWorld::variableHoldsPerson(QStringLiteral("wontAdvise"), m_index)) lines.append(QStringLiteral("Sulking"));
            }
        } else {
            // This default stands unless a row of kWhereabouts matches the location.
            QString where = QStringLiteral("(Away from the clan)");
            for (const Whereabouts& row : kWhereabouts)
                if (row.location == m_location) where = QLatin1String(row.text);
            lines.append(where);
        }
        for (const QString& line : lines) {
            NewLine(text);
            text.appendPlainDescription(line);
        }
    }
    if (mask & card_Health) {
        // With card_ShowDead a dead person gets this line and no illness. Without it, the location
        // tests in the next branch keep illness off the cards of those who are dead or gone.
        if ((mask & card_ShowDead) && isDead()) {
            text.appendPlainDescription(QStringLiteral("\nDead"));
        } else if (!isHealthy() && m_location != loc_Dead && m_location != loc_GoneForGood &&
                   m_location != loc_Departed) {
            QString health;
            // Sickness is tested before wounds, so a person with both reads "Sick". "Unliving"
            // needs both counters at 51 or more as well as the script variable; with either at 50
            // the word stays "Sick".
            if (isSick())
                health = m_sick >= 51 && m_ineligible >= 51 && ModelWorld::boolVariable(QStringLiteral("dravethDead"))
                             ? QStringLiteral("Unliving")
                             : QStringLiteral("Sick");
            else if (isWounded())
                health = QStringLiteral("Wounded");
            // A person who is unhealthy but neither sick nor wounded leaves the text empty and
            // gets no line.
            if (!health.isEmpty()) {
                NewLine(text);
                text.appendPlainDescription(health);
            }
        }
    }
    if (mask & card_Details) {
        if (m_ringPosition > 0) text.appendPlainDescription(QStringLiteral(" ®%1").arg(m_ringPosition));
        if (ModelWorld::currentChapterCode() == 2) {
            NewLine(text);
            // A featured person is listed even without a faction and then shows "0"; a faction
            // number with no word here is shown as the number.
            if (hasTrait(trait_Featured) || m_faction != 0) {
                text.appendBoldDescription(QStringLiteral("faction: "));
                text.appendPlainDescription(m_faction == faction_Royalist  ? QStringLiteral("Royalist")
                                            : m_faction == faction_Realist ? QStringLiteral("Realist")
                                                                           : QString::number(m_faction));
                text.appendPlainDescription(QStringLiteral(" "));
            }
            text.appendBoldDescription(QStringLiteral("rep: "));
            // The line break is part of this entry because the trait list that follows does not
            // start a line itself.
            text.appendPlainDescription(QStringLiteral("%1\n").arg(m_rep));
        }
        text.appendPlainDescription(traitStringWithFeatured(true) + QStringLiteral("\n"));
        for (int s = kSkillFirst; s <= kSkillCount; ++s) {
            // Only the first letter of the skill's name is shown, so the name must not be empty. A
            // skill of 3.25 or so takes the form of a letter, a colon and one decimal.
            text.appendBoldDescription(QStringLiteral("%1: ").arg(OSL::nameOfSkill(s).at(0)));
            text.appendPlainDescription(QString::asprintf("%3.1f ", m_skills[s]));
        }
        if (m_bonuses) {
            NewLine(text);
            // The sign is written for gains too, so a bonus of 2 reads "+2" and a loss of 1 reads
            // "-1".
            for (auto it = m_bonuses->cbegin(); it != m_bonuses->cend(); ++it)
                text.appendPlainDescription(it.key() + QString::asprintf(" %+d  ", it.value()));
        }
    }
    return text;
}

// Names come in the order of the trait bits, separated by single spaces; a person without traits
// gives an empty text. The flag decides only whether the featured mark is included.
QString Person::traitStringWithFeatured(bool featured) const
{
    QStringList names;
    for (int t = 0; t < kTraitCount; ++t)
        if (hasTrait(t) && (t != trait_Featured || featured)) names.append(TraitName(t));
    return names.join(QLatin1Char(' '));
}

// Builds one line from name, age, the seven base skills, the traits and at most one condition.
// Leadership and lore carry no letter and are known by their place, fifth and sixth.
QString Person::description() const
{
    QString line = QStringLiteral("%1 %2; ").arg(m_name).arg(m_age) +
                   QString::asprintf("b%3.1f c%3.1f d%3.1f f%3.1f %3.1f %3.1f m%3.1f;", bargaining(), combat(),
                                     diplomacy(), food(), leadership(), lore(), magic());
    for (int t = 0; t < kTraitCount; ++t) {
        if (!hasTrait(t)) continue;
        line += t == trait_Featured ? QStringLiteral(" FC") : QStringLiteral(" ") + TraitName(t);
    }
    // The first condition that holds ends the line, so a dead person's wounds and a wounded
    // person's sickness are not mentioned. The number after the word is the raw state or counter.
    if (isDead()) return QStringLiteral("%1 DEAD %2").arg(line).arg(m_state);
    if (isWounded()) return QStringLiteral("%1 wounded %2").arg(line).arg(m_wounded);
    if (isSick()) return QStringLiteral("%1 sick %2").arg(line).arg(m_sick);
    return line;
}

// Runs a script fragment about this person and answers its text. Although the method is const, it
// changes the world: the "argument" variable is set to this person first, so that it is in place
// when the fragment runs.
QString Person::reorganizeStatement() const
{
    ModelWorld& world = ModelWorld::shared();
    world.setVariableToPerson(QStringLiteral("argument"), *this);
    const bool garbled = world.booleanVariable(QStringLiteral("garbled"));
    QString fragment = QStringLiteral("fragment_ReorganizeAdvice");
    // The order is a ranking: garbled advice outranks every condition of the person, and
    // ineligibility outranks sickness and wounds. A sick person who is also ineligible gets the
    // ineligible fragment.
    if (garbled) fragment = QStringLiteral("fragment_ReorganizeAdviceGarbled");
    else if (m_ineligible != 0) fragment = QStringLiteral("fragment_ReorganizeAdviceIneligible");
    else if (m_ineligibleChief != 0) fragment = QStringLiteral("fragment_ReorganizeAdviceNotChief");
    else if (isSick()) fragment = QStringLiteral("fragment_ReorganizeAdviceSick");
    else if (isWounded()) fragment = QStringLiteral("fragment_ReorganizeAdviceWounded");
    QString text;
    {
        // The block limits the silence to the script run; file logging is restored at its end,
        // also when the script throws.
        LoggingOff quiet;
        text = world.textFromRunningScript(fragment);
    }
    // Garbled advice must not come out blank, so an empty result is replaced by the world's
    // garbled text with its "#1" marker removed.
    if (garbled && text.isEmpty()) text = world.garbledAdviceFor(0).replace(QStringLiteral("#1"), QString());
    return text;
}

// The image name is an optional "b", the base face and one age letter: t, y, m or o. A base face
// of "ostrel" at age 60 gives "ostrelm", while most others of that age end in "o".
QString Person::face() const
{
    // This portrait has a complete name of its own, so it returns before the usual prefix, base
    // face and letter are put together.
    if (m_name == QLatin1String("Quorvane") && ModelWorld::boolVariable(QStringLiteral("quorvaneGlow")))
        return m_age < 30 ? QStringLiteral("quorvaneglowy") : QStringLiteral("quorvaneglowm");
    QString group;
    // Only this base face has a "t" picture: at 16 it gives "brennat", at 17 "brennay".
    if (m_age <= 16 && m_baseFace == QLatin1String("brenna")) {
        group = QStringLiteral("t");
    } else if (m_baseFace == QLatin1String("wheel") || m_baseFace == QLatin1String("faskelion") || m_age > 29) {
        // Reached from age 30, or at any age for the two base faces named above, which have no "y"
        // form here. From 56 the letter becomes "o", except for the three exceptions, which stay
        // at "m".
        const bool keepsMiddleAge = m_name == QLatin1String("Tovik") || m_baseFace == QLatin1String("tasseni") ||
                                    m_baseFace == QLatin1String("ostrel");
        group = m_age >= 56 && !keepsMiddleAge ? QStringLiteral("o") : QStringLiteral("m");
    } else {
        group = QStringLiteral("y");
    }
    // This comes after the age rules on purpose: it overrides whatever letter they chose.
    if (m_name == QLatin1String("Imbrela")) group = QStringLiteral("y");
    QString prefix;
    if (m_name == QLatin1String("Tovik")) {
        // The values 0 and 5 leave the ordinary portrait; any other value selects the one with the
        // prefix.
        const int blinded = ModelWorld::intVariable(QStringLiteral("blindedTovik"));
        if (blinded != 0 && blinded != 5) prefix = QStringLiteral("b");
    }
    return prefix + m_baseFace + group;
}
