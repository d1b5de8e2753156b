// The skill test: the roll, the bonuses, the treasures' consequences, the record, the tag
// modifiers and the debugging switches.
#include "game/SkillTests.h"

#include "game/TestedSkillWords.h"
#include "platform/Assert.h"
#include "combat/Combat.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "model/Person.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "utilities/SaveFile.h"
#include "game/SkillTestTables.h"
#include "game/Treasure.h"
#include "game/TreasureTable.h"
#include "script/OSL.h"
#include "script/ScriptManager.h"

#include <QStringList>

namespace {

// The skill words a test may name and the person property each reads.
struct TestedSkill {
    const char* word;
    // Differs from the word for aliases: "custom" reads lore and "singing" reads poetry.
    const char* property;
};
// Both testedSkill and IsTestedSkillWord search this table, so a word added here is recognized and
// rated at once.
constexpr TestedSkill kTestedSkills[] = {
    {"bargaining", "bargaining"},     {"combat", "combat"},
    {"combatLore", "combatLore"},     {"combatMagic", "combatMagic"},
    {"food", "food"},                 {"lore", "lore"},
    {"custom", "lore"},               {"deception", "deception"},
    {"diplomacy", "diplomacy"},       {"exploring", "exploring"},
    {"farming", "farming"},           {"foraging", "foraging"},
    {"gifting", "gifting"},           {"herding", "herding"},
    {"hunting", "hunting"},           {"husbandry", "husbandry"},
    {"intimidation", "intimidation"}, {"leadership", "leadership"},
    {"magic", "magic"},               {"mediation", "mediation"},
    {"mythology", "mythology"},       {"oration", "oration"},
    {"poetry", "poetry"},             {"singing", "poetry"},
    {"prophecy", "prophecy"},         {"strategy", "strategy"},
    {"treasures", "treasures"},       {"wedCultures", "wedCultures"},
};

// The blessing that helps against an opposition.
struct OppositionBlessing {
    const char* opposition;
    const char* blessing;
};
// An opposition belongs here once, since bonusVs stops at the first entry that matches; a blessing
// may serve several oppositions.
constexpr OppositionBlessing kOppositionBlessings[] = {
    {"Customer", "Trading"}, {"Buying", "Trading"}, {"Selling", "Trading"}, {"Despair", "Hope"},
    {"Fear", "Hope"},        {"Elusiveness", "Find"}, {"Chaos", "Smite Chaos"},
};

// Standing bonuses that may be negative on purpose.
const QStringList kPenaltiesMeantAsSuch = {QStringLiteral("bonusAllLeadershipTests"),
                                           QStringLiteral("bonusAllMagicTests")};

struct Debugging {
    // A queue of test_Win and test_Lose; each test takes one from the front.
    QList<int> forcedResults;
    QList<int> forcedDice;
    // Unlike the two queues this is not used up: it holds for each test until changed. Values
    // other than 1, 2 and 10 leave the roll alone.
    int forcedDegree = 0;
    bool debugQ = false;
};

Debugging& debugging()
{
    // One state for the whole process, built on first use, which is why the switches can be static
    // and outlast a game.
    static Debugging state;
    return state;
}


// The treasure has been used for a bonus or a consequence.
void useTreasure(const TreasurePtr& treasure) { Game::installed().treasureTable().useTreasure(treasure); }

// The player clan's treasures followed by its quasi-treasures; none before the clan exists.
QList<TreasurePtr> PlayerTreasures()
{
    const Clan* us = Clan::playerClanIfAny();
    return us ? us->combinedTreasures() : QList<TreasurePtr>();
}

// Each word with its first letter capitalized and the rest lower-cased.
QString capitalizedString(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter()) c = c.toUpper();
        // Anything but a space ends the word start, so "HORSES" becomes "Horses" but "3COWS"
        // becomes "3cows".
        wordStart = c.isSpace();
    }
    return out;
}

}  // namespace

// --- The test ---------------------------------------------------------------------------------------

bool SkillTests::test(const QString& skill, int rating, const QString& opposition, int level, Person* testee,
                      int options, int modifier, const QString& scene, int* degree, bool passFail)
{
    // Has to run before the consequences, which read what it leaves behind: the degree, the scene
    // tags and the last modifiers.
    const bool result =
        testInternal(skill, rating, opposition, level, testee, options, modifier, scene, degree, passFail);
    consequencesOfTestResult(result, skill, opposition, level, testee, options, degree);
    // Comes last so that the watcher sees the degree after treasures have changed it.
    if (m_testWatcher) m_testWatcher({skill, testee ? testee->name() : QString(), opposition, level, result, *degree});
    return result;
}

QString SkillTests::tagsForScene(const QString& scene)
{
    if (scene.isEmpty()) return QString();
    if (scene == QLatin1String("COMBAT")) {
        const Combat* combat = Game::installed().battle();
        return combat ? combat->tagsForCombat() : QString();
    }
    return Game::installed().scripts().tagsForName(scene);
}

bool SkillTests::testInternal(const QString& skill, int rating, const QString& opposition, int level,
                              Person* testee, int options, int modifier, const QString& scene, int* degree,
                              bool passFail)
{
    // The level indexes both the degree dice and the columns of the base chances, so it must be a
    // real opposition level.
    VH_ASSERT(level >= vs_Easy && level <= vs_Heroic,
              QStringLiteral("anOpposition >= vs_Easy && anOpposition <= vs_Heroic"));
    VH_PARAMETER_ASSERT(degree != nullptr);
    Debugging& debug = debugging();

    *degree = Dice::rollSides(kDegreeDieSides[level]);
    // Replaces the degree just rolled. 1 and 2 fit every level because the smallest die has 4
    // sides; 10 stands for the top, such as 6 against vs_Heroic.
    if (debug.forcedDegree == 1 || debug.forcedDegree == 2) *degree = debug.forcedDegree;
    else if (debug.forcedDegree == 10) *degree = kDegreeDieSides[level];

    // Forced results come before the Trainer, the rating and the bonuses. The early return spends
    // no one-shot bonus and leaves the record alone, but test still applies the consequences.
    if (!debug.forcedResults.isEmpty()) {
        const bool win = debug.forcedResults.takeFirst() == test_Win;
        Log::message(QStringLiteral("%1, q=%2").arg(win ? QStringLiteral("forced win") : QStringLiteral("forced lose")).arg(*degree));
        return win;
    }
    // A value that is neither test_Win nor test_Lose is logged and the test goes on as usual.
    if (const std::optional<int> force = Game::trainerForce()) {
        Log::message(QStringLiteral("forced %1 from Trainer, q=%2").arg(*force).arg(*degree));
        if (*force == test_Win) return true;
        if (*force == test_Lose) return false;
    }
    // Fails before bonuses are collected, so the one-shot bonuses, bumpNextCombatRound and
    // failTest stay in place for a later test. The failure still counts in the record when
    // passFail is set.
    if (rating < 1) {
        if (passFail) trackTestResult(false);
        return false;
    }

    const QString tags = tagsForScene(scene);
    m_sceneName = scene;
    m_sceneTags = tags;
    m_lastRawModifier = modifier;

    const bool chosen = (options & 1) != 0;
    int m = modifier + bonusForSkill(skill, testee, chosen, tags);
    // When skill and opposition share a name, a second pass through bonusForNext would take two
    // steps off the same counters for one test.
    if (skill != opposition) m += bonusVs(opposition, testee, chosen, tags);
    if (!scene.isEmpty()) m += bonusForSceneTags(tags);

    // A rating of 9 uses the row for 6. Rating 3 against vs_Standard gives 40.
    int base = kBaseChance[qMin(rating, kHighestTestedRating)][level];
    const QString bump = QStringLiteral("bumpNextCombatRound");
    const int bumped = Game::integerVariable(bump);
    // Only the sign matters: positive takes 20 points off and negative adds 20, whatever the size.
    // The variable is zeroed, so it affects one test.
    if (bumped > 0) {
        Game::setVariableToInteger(bump, 0);
        base -= 20;
    } else if (bumped < 0) {
        Game::setVariableToInteger(bump, 0);
        base += 20;
    }
    m_lastModifier = m;
    const QString fail = QStringLiteral("failTest");
    if (Game::numberVariable(fail) != 0) {
        Game::setVariableToInteger(fail, 0);
        // Puts the chance far below any roll while the usual path still rolls and records the
        // failure. The variable was cleared first, so only this test is hit.
        base = -9999;
    }
    // The modifier is turned into points with falling returns rather than added directly: base 40
    // with m = 2 gives 40 + 15 = 55, so a roll of 55 or less wins.
    const int chance = ModifierPercent(m) + base;
    const bool result = chance >= Dice::d100();
    if (passFail) trackTestResult(result);
    return result;
}

void SkillTests::consequencesOfTestResult(bool result, const QString& skill, const QString& opposition, int level,
                                          Person* testee, int options, int* degree)
{
    VH_PARAMETER_ASSERT(degree != nullptr);
    const bool chosen = (options & 1) != 0;
    // Several treasures may act on one test, each seeing the degree as the earlier ones left it.
    // PlayerTreasures returns a list by value, so using a treasure does not disturb the loop.
    for (const TreasurePtr& treasure : PlayerTreasures()) {
        if (!treasure->consequencesForSkill(skill, opposition, testee, chosen)) continue;
        const TreasureDefinition& definition = *treasure->definition();
        const QVariantList& consequence = result ? definition.onWin() : definition.onLose();
        // A consequence needs three entries: the name it applies to, what changes and by how much.
        if (consequence.size() < 3) continue;
        if (const auto& required = definition.requiresTags()) {
            bool any = false;
            // One required tag is enough, found as a piece of the tag text in any case. Blank tags
            // are skipped because an empty string is contained in every text; an empty list lets
            // nothing through.
            for (const QString& tag : *required) any = any || (!tag.isEmpty() && m_sceneTags.contains(tag, Qt::CaseInsensitive));
            if (!any) continue;
        }
        const QString first = consequence[0].toString();
        if (first != QLatin1String("ANY") && first != skill && first != opposition) continue;
        const QString change = consequence[1].toString();
        const int amount = consequence[2].toInt();
        if (change == QLatin1String("q")) {
            const int changed = *degree + amount;
            // A change that would take the degree below 1 is dropped and the treasure is not used.
            // A rise is cut to the die's sides: 4 + 2 on a 5-sided die gives 5.
            if (changed < 1) continue;
            *degree = qMin(changed, kDegreeDieSides[level]);
        } else {
            const OSLValue value = OSLValue::valueWithInteger(amount);
            // A change other than "q" is left to a script named after it: "horses" with amount 2
            // queues code_ChangeHorses with the value 2.
            Game::installed().queueScript(QStringLiteral("code_Change") + capitalizedString(change), 0, -1, &value);
        }
        useTreasure(treasure);
    }
    if (debugging().debugQ) {
        // Shows the collected modifier, then the one the caller passed, both signed, as in "combat
        // vs Fear modifier +3/+1 q=2".
        const QString trace = QString::asprintf("%s vs %s modifier %+d/%+d q=%d", qUtf8Printable(skill),
                                                qUtf8Printable(opposition), m_lastModifier, m_lastRawModifier, *degree);
        NotificationCenter::defaultCenter().post(QStringLiteral("∆text"), Game::installedIfAny(), {{QStringLiteral("text"), trace}});
    }
}

// --- Bonuses ---------------------------------------------------------------------------------------------

int SkillTests::bonusForNext(const QString& name)
{
    // Reading a bonus here also spends it, so call this once per name and test. A bonus counter
    // and a penalty counter that are both running cancel out, yet both go down.
    int bonus = 0;
    // The variable counts the tests left, not the size of the bonus: a value of 3 gives one step
    // on each of three calls.
    const auto countDown = [&](const QString& variable, int step) {
        const int left = Game::integerVariable(variable);
        if (left == 0) return;
        VH_ASSERT(left > 0, QStringLiteral("%1 is not positive").arg(variable));
        Game::setVariableToInteger(variable, left - 1);
        bonus += step;
    };
    countDown(QStringLiteral("bonusNext%1Tests").arg(name), 1);
    countDown(QStringLiteral("penaltyNext%1Tests").arg(name), -1);

    const QString next = QStringLiteral("next%1Bonus").arg(name);
    if (const int once = Game::integerVariable(next); once != 0) {
        VH_ASSERT(once > 0, QStringLiteral("%1 is not positive").arg(next));
        bonus += once;
        // The whole amount is given once and the variable then removed, unlike the counters above,
        // which run down to 0.
        Game::installed().osl().removeVariable(next);
    }
    const QString all = QStringLiteral("bonusAll%1Tests").arg(name);
    // A standing bonus is read but not spent, so it applies until a script changes it. A negative
    // one still counts; the warning only points out names not listed as deliberate penalties.
    if (const double standing = Game::numberVariable(all); standing != 0) {
        const int amount = Game::integerVariable(all);
        bonus += amount;
        if (standing < 0 && !kPenaltiesMeantAsSuch.contains(all))
            Log::message(QStringLiteral("warning: %1 is %2 which might be an error").arg(all).arg(amount));
    }
    return bonus;
}

int SkillTests::bonusForSkill(const QString& skill, Person* person, bool chosen, const QString& sceneTags)
{
    int bonus = bonusForNext(skill);
    const QString season = Game::installed().seasonName();
    const QString skillInSeason = QStringLiteral("%1 in %2").arg(skill, season);
    for (const TreasurePtr& treasure : PlayerTreasures()) {
        // The three amounts are worked out before the treasure is used for any of them. A treasure
        // that gives two of them adds both and is used twice.
        const struct {
            int amount;
            const char* log;
        } parts[] = {
            {treasure->bonusForSkill(skill, person, chosen, sceneTags, true), " skill bonus from %1"},
            {treasure->bonusForSeason(season), " season bonus from %1"},
            {treasure->bonusForSeason(skillInSeason), " skillAndSeason bonus from %1"},
        };
        for (const auto& part : parts) {
            if (part.amount == 0) continue;
            Log::message(QString::fromLatin1(part.log).arg(treasure->name()));
            bonus += part.amount;
            useTreasure(treasure);
        }
    }
    return bonus;
}

int SkillTests::bonusVs(const QString& opposition, Person* person, bool chosen, const QString& sceneTags)
{
    const Game& game = Game::installed();
    const Clan* us = Clan::playerClanIfAny();
    int bonus = bonusForNext(opposition);
    const QString oppositionInSeason = QStringLiteral("%1 in %2").arg(opposition, game.seasonName());
    for (const TreasurePtr& treasure : PlayerTreasures()) {
        const struct {
            int amount;
            const char* log;
        } parts[] = {
            {treasure->bonusForTestVs(opposition, person, chosen, sceneTags, game.battle()), "vs bonus from %1"},
            {treasure->bonusForSeason(oppositionInSeason), "oppositionAndSeason bonus from %1"},
        };
        for (const auto& part : parts) {
            if (part.amount == 0) continue;
            Log::message(QString::fromLatin1(part.log).arg(treasure->name()));
            bonus += part.amount;
            useTreasure(treasure);
        }
    }
    // There is no person when percentVs asks. In a scene whose tags contain "Combat_", the whole
    // tag text is passed as the opposition for a further personal bonus.
    if (person) {
        bonus += person->bonusVs(opposition);
        if (sceneTags.contains(QLatin1String("Combat_"))) bonus += person->bonusVs(sceneTags);
        if (chosen) bonus += person->bonusVs(QStringLiteral("TESTEE"));
    }
    // The level of the concern counts against the clan: a level of 2 lowers the modifier by 2.
    if (us && opposition == QLatin1String("Divine")) bonus -= us->levelOfConcern(207);
    if (us && opposition == QLatin1String("Spirits")) bonus -= us->levelOfConcern(206);
    for (const OppositionBlessing& entry : kOppositionBlessings) {
        if (opposition != QLatin1String(entry.opposition)) continue;
        if (us && us->blessingActive(QLatin1String(entry.blessing))) bonus += 1;
        // The search ends at the matching opposition whether or not its blessing is active; "Fear"
        // gains 1 only while "Hope" is.
        break;
    }
    return bonus;
}

int SkillTests::bonusForSceneTags(const QString& tags)
{
    const int bonus = bonusForTags(tags);
    if (bonus != 0) Log::message(QStringLiteral("bonusForTagsInScene %1 = %2").arg(tags).arg(bonus));
    return bonus;
}

// A modifier counts when its tag occurs anywhere in the text, with case respected, so overlapping
// tags add up: "Combat" at 2 and "Combat_Raid" at -1 give 1 for "Combat_Raid". Treasures are asked
// even when the text is empty.
int SkillTests::bonusForTags(const QString& tags)
{
    int bonus = 0;
    if (m_modifiersForTags && !tags.isEmpty())
        for (auto it = m_modifiersForTags->cbegin(); it != m_modifiersForTags->cend(); ++it)
            if (tags.contains(it.key())) bonus += it.value();
    for (const TreasurePtr& treasure : PlayerTreasures()) {
        const int amount = treasure->bonusForTags(tags);
        if (amount == 0) continue;
        Log::message(QStringLiteral("tag bonus from %1").arg(treasure->name()));
        bonus += amount;
        useTreasure(treasure);
    }
    return bonus;
}

int SkillTests::percentVs(const QString& opposition, const QString& sceneTags)
{
    // Not a mere query: bonusVs runs down the one-shot bonuses of this opposition and uses the
    // treasures that contribute.
    return ModifierPercent(bonusVs(opposition, nullptr, false, sceneTags));
}

bool SkillTests::randomPercent(const QString& constantName)
{
    const int percent = Game::installed().constant(constantName);
    VH_ASSERT(percent >= 1, QStringLiteral("randomPercent: %1 positive").arg(constantName));
    return Dice::d100() <= percent;
}

int SkillTests::testedSkill(const QString& word, const Person* person)
{
    VH_ASSERT(person != nullptr, QStringLiteral("aPerson != nil"));
    // The property is cut to a whole number, so 3.7 rates as 3. An unknown word ends in 0, a
    // rating that testInternal fails at once.
    for (const TestedSkill& skill : kTestedSkills)
        if (word.compare(QLatin1String(skill.word), Qt::CaseInsensitive) == 0)
            return int(person->valueForKey(QLatin1String(skill.property)).toDouble());
    Log::error(QStringLiteral("Unknown testedSkill: %1").arg(word));
    return 0;
}

bool IsTestedSkillWord(const QString& word)
{
    for (const TestedSkill& skill : kTestedSkills)
        if (word.compare(QLatin1String(skill.word), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// --- Tag modifiers -------------------------------------------------------------------------------------------

void SkillTests::addModifier(int amount, const QString& tag)
{
    if (!m_modifiersForTags) m_modifiersForTags.emplace();
    const int value = m_modifiersForTags->value(tag) + amount;
    // A tag whose modifiers cancel out, such as 2 and then -2, is dropped instead of kept at 0, so
    // it takes no room in the save.
    if (value == 0) m_modifiersForTags->remove(tag);
    else m_modifiersForTags->insert(tag, value);
}

int SkillTests::modifierForTag(const QString& tag) const
{
    return m_modifiersForTags ? m_modifiersForTags->value(tag) : 0;
}

void SkillTests::saveModifiersTo(SaveFile& file) const
{
    // No dictionary and an empty one are written differently. An empty one arises when the last
    // modifier cancels out, since addModifier leaves the table in place.
    if (m_modifiersForTags) {
        QHash<QString, qint32> modifiers;
        for (auto it = m_modifiersForTags->cbegin(); it != m_modifiersForTags->cend(); ++it)
            modifiers.insert(it.key(), it.value());
        file.outputDictionary(modifiers, kStringKey, kInt32Value);
    } else {
        file.outputDictionary(std::nullopt, kStringKey, kInt32Value);
    }
}

void SkillTests::loadModifiersFrom(SaveFile& file)
{
    // Cleared before reading, so a save without a dictionary also removes the modifiers of the
    // game played before.
    m_modifiersForTags.reset();
    const auto modifiers = file.readDictionaryWithKeys<QString, qint32>(kStringKey, kInt32Value);
    if (!modifiers) return;
    m_modifiersForTags.emplace();
    for (auto it = modifiers->cbegin(); it != modifiers->cend(); ++it) m_modifiersForTags->insert(it.key(), it.value());
}

// --- The test record ---------------------------------------------------------------------------------------

void SkillTests::trackTestResult(bool win)
{
    m_lastTest = win;
    if (win) {
        ++m_totalWins;
        // The sign tells wins from losses and the size is the length of the streak: three wins
        // give 3, the next loss gives -1 and another -2.
        m_passFail = m_passFail < 1 ? 1 : m_passFail + 1;
    } else {
        m_passFail = m_passFail >= 0 ? -1 : m_passFail - 1;
    }
    ++m_totalTests;
}

// --- Debugging switches ---------------------------------------------------------------------------------------

void SkillTests::forceTestResult(int result)
{
    // Clears only the queued results; forced dice and a forced degree stay.
    if (result == 999) {
        debugging().forcedResults.clear();
        return;
    }
    VH_ASSERT(result == test_Win || result == test_Lose, QStringLiteral("aResult == test_Win || aResult == test_Lose"));
    debugging().forcedResults.append(result);
}

void SkillTests::forceTestDegree(int degree) { debugging().forcedDegree = degree; }

void SkillTests::forceDieRoll(int value) { debugging().forcedDice.append(value); }

int SkillTests::forcedDieRoll()
{
    QList<int>& dice = debugging().forcedDice;
    // 0 tells the caller that nothing is queued, so a queued 0 cannot be told from an empty queue.
    return dice.isEmpty() ? 0 : dice.takeFirst();
}

QString SkillTests::forceInfo()
{
    QStringList parts;
    // Reads the queues without taking anything off: a win, a loss and a die of 4 show as "W L 4".
    // A forced degree is not shown.
    for (int result : debugging().forcedResults) parts.append(result == test_Win ? QStringLiteral("W") : QStringLiteral("L"));
    for (int value : debugging().forcedDice) parts.append(QString::number(value));
    return parts.join(QLatin1Char(' '));
}

void SkillTests::setDebugQ(bool on) { debugging().debugQ = on; }

bool SkillTests::debugQ() { return debugging().debugQ; }

void SkillTests::resetDebuggingForTesting() { debugging() = Debugging(); }
