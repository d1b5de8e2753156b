// The expression evaluator: operators with their precedence classes resolved as the words are
// read, parentheses, the argument readers, the small value functions (negate, count, round,
// truncate, min, max), dice and the skill test with its opposition, modifier and bumps.
#include "script/OSL.h"

#include "utilities/Dice.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "script/RunningScene.h"
#include "script/ScriptDump.h"
#include "script/ScriptInstructions.h"
#include "script/ScriptTypes.h"

#include <algorithm>

namespace {


// The level a test runs against after its bumps.
int BumpedLevel(int level, int bumps, QString* trace)
{
    if (bumps < 1) return level;
    switch (level) {
    case vs_Easy: level = vs_Standard; break;
    case vs_Standard:
    case vs_Combat: level = vs_Hard; break;
    case vs_Hard: level = vs_Heroic; break;
    default: break;
    }
    *trace += QStringLiteral("  bumped up to %1  ").arg(OppositionLevelDescription(level));
    if (bumps < 2) return level;
    if (level == vs_Standard)
        level = vs_Hard;
    else if (level == vs_Hard)
        level = vs_Heroic;
    *trace += QStringLiteral("  bumped again to %1  ").arg(OppositionLevelDescription(level));
    return level;
}

}  // namespace

void OSL::clearPendingMath()
{
    // All four fields describe one suspended operator, so they are cleared together.
    m_mathPending = false;
    m_mathStackVariable = nullptr;
    m_mathStackAttribute.clear();
    m_mathStackToken = 0;
}

void OSL::clearCond()
{
    // startParen calls this, so opening a parenthesis drops a modifier set before it and empties
    // the register. The bump count is not touched here; skillTest resets it.
    m_testModifier = 0;
    m_value.erase();
}

// --- Operators -------------------------------------------------------------------------------

quint32 OSL::startMath(quint16 op, quint32 pos)
{
    // The left operand is whatever m_value holds on entry, and pos stands just after the operator
    // word. The right operand is read into m_value, tighter operators are folded into it, and then
    // the operator is applied.
    OSLValue left;
    VariableSite* variable = nullptr;
    QString attribute;
    if (m_mathPending) {
        // Completing an operator whose right operand waited for the player: the answer is in
        // the register and the left operand is gone.
        variable = m_mathStackVariable;
        attribute = std::move(m_mathStackAttribute);
        // The saved operator replaces the one passed in. It must be copied out before
        // clearPendingMath wipes the fields.
        op = m_mathStackToken;
        clearPendingMath();
    } else {
        // Only an assignment needs its target after the right operand has been read.
        if (IsAssignmentWord(op)) {
            // Reading the right operand may load other variables and move m_lastVariable, so the
            // target is noted first.
            variable = m_lastVariable;
            attribute = m_lastAttribute;
        }
        left = m_value;
        if (!IsOperatorWord(op)) {
            m_value.assignBoolean(left.booleanValue());
            // Stepping back one word leaves the word that is no operator to be read again. With
            // that word at 10, pos is 11 on entry and 10 is returned.
            return pos - 1;
        }
        const quint16 operand = readToken(pos);
        m_value.erase();
        if (IsOperandWord(operand)) {
            clearPendingMath();
            pos = doCommand(operand, pos);
            if (m_explodePos != kRunning) {
                // The operator is put by only when an answer is still to come for it. With the
                // result kShowTextOnly nothing is saved here.
                if (!(m_script && m_script->result() == kShowTextOnly)) {
                    m_mathPending = true;
                    m_mathStackVariable = variable;
                    m_mathStackAttribute = attribute;
                    m_mathStackToken = op;
                }
                return pos;
            }
        } else if (operand == kOpenParenWord) {
            pos = startParen(pos);
        } else {
            // The word cannot start an operand, so the operator is dropped, the truth of the left
            // value becomes the result, and the word is handed back to the caller.
            m_value.assignBoolean(left.booleanValue());
            return pos - 1;
        }
    }

    // Operators of a higher class bind first, each taking the present value as its left.
    const int opClass = OperatorClass(op);
    // Operators of the same class end the loop, which makes them group from the left: in 10 - 3 -
    // 2 the first minus yields 7 and returns, and the caller's loop then takes 2 from it, giving
    // 5.
    for (;;) {
        const quint16 next = peekWord(pos);
        if (!IsOperatorWord(next) || OperatorClass(next) <= opClass) break;
        traceInstruction(pos);
        pos = startMath(next, pos + 1);
        // An inner operator that had to wait ends this one too, before it is applied to an
        // incomplete right operand.
        if (m_explodePos != kRunning) return pos;
    }
    applyOperator(op, left, variable, attribute);
    return pos;
}

void OSL::applyOperator(quint16 op, OSLValue& left, VariableSite* variable, const QString& attribute)
{
    // Assignments and the versus test work on m_value themselves and do their own tracing, so they
    // leave before the common code below.
    if (IsAssignmentWord(op)) {
        assignOperator(op, variable, attribute);
        return;
    }
    if (op == kVersusWord) {
        skillTest(left);
        return;
    }
    // This is a reference to the register: cases that write to right have already delivered their
    // answer, while those that compute in left must move it into m_value.
    OSLValue& right = m_value;
    auto requireNumbers = [&](const char* sign) {
        if (!left.isNumber()) fault(QStringLiteral("left of %1 number, not %2").arg(QString::fromUtf8(sign), left.description()));
        if (!right.isNumber()) fault(QStringLiteral("right of %1 number, not %2").arg(QString::fromUtf8(sign), right.description()));
    };
    switch (op) {
    case 0x0810:  // AND
        // Both operands have been evaluated by now, so AND and OR do not skip the right side, and
        // any side effects it has take place.
        right.assignBoolean(right.booleanValue() && left.booleanValue());
        break;
    case 0x0811:  // OR
        right.assignBoolean(right.booleanValue() || left.booleanValue());
        break;
    case 0x0830:  // ==
        right.assignBoolean(right.isEqualToValue(left));
        break;
    case 0x0831:  // !=
        right.assignBoolean(!right.isEqualToValue(left));
        break;
    case 0x0832:  // >
        requireNumbers(">");
        if (m_tracing) Log::messagePartial(QStringLiteral(" [%1 > %2] ").arg(left.description(), right.description()));
        // The ordering comparisons are all built from less. 5 > 3 asks whether 3 is less than 5,
        // and 3 >= 3 is the negation of 3 less than 3, hence true.
        right.assignBoolean(OSLNumber::less(right.number(), left.number()));
        break;
    case 0x0833:  // <
        requireNumbers("<");
        if (m_tracing) Log::messagePartial(QStringLiteral(" [%1 < %2] ").arg(left.description(), right.description()));
        right.assignBoolean(OSLNumber::less(left.number(), right.number()));
        break;
    case 0x0834:  // >=
        requireNumbers("≥");
        right.assignBoolean(!OSLNumber::less(left.number(), right.number()));
        break;
    case 0x0835:  // <=
        requireNumbers("≤");
        right.assignBoolean(!OSLNumber::less(right.number(), left.number()));
        break;
    case 0x0836:  // Bonus, Modifier
        // The number is set aside for the next skillTest and the left value passes through
        // unchanged, so a level of 3 with a modifier of 10 still reads as 3. A second modifier
        // replaces the first instead of adding to it.
        m_testModifier = right.integerValue();
        m_value = std::move(left);
        break;
    case 0x0837:  // Bump
        // Bumps do add up, one for each condition that holds; a false condition leaves the level
        // alone.
        if (right.booleanValue()) ++m_testBumps;
        m_value = std::move(left);
        break;
    case 0x0840:  // +
        left.addValue(right);
        m_value = std::move(left);
        break;
    case 0x0841:  // -
        left.subtractValue(right);
        m_value = std::move(left);
        break;
    case 0x0850:  // *
        right.multiplyByValue(left);
        break;
    case 0x0851:  // /
        left.divideByValue(right);
        m_value = std::move(left);
        break;
    case 0x0860:  // ?
        // The left operand is the number of dice and the right one the number of sides, so 2 ? 6
        // rolls two six-sided dice.
        m_value = OSLValue::valueWithInteger(dice(left, right));
        break;
    default:
        Log::error(QStringLiteral("Treated %1 as math").arg(op, 0, 16));
        break;
    }
    if (m_tracing) Log::messagePartial(QStringLiteral("\n  = %1").arg(m_value.description()));
}

// Stores m_value into the variable or its attribute. For the compound forms it first loads the
// present value and combines it with the right operand. The stored result stays in m_value, so the
// assignment itself has a value.
void OSL::assignOperator(quint16 op, VariableSite* site, const QString& attribute)
{
    if (!site || site->name.isEmpty()) fault(QStringLiteral("assignment %1 without a variable").arg(op, 4, 16, QLatin1Char('0')));
    const QString& variable = site->name;
    // Without an attribute or a watched variable, a store is a plain copy into the variable.
    OSLValue* plain = nullptr;
    // Watched variables and attributes must go through setVariable, so the direct pointer is taken
    // only when neither is involved.
    if (attribute.isEmpty() && m_globals->watchVariables.isEmpty())
        plain = resolve(*site);
    if (op != kAssignWord) {
        // The register is about to receive the variable's present value, so the operand is saved.
        // With x at 5, x += 3 keeps 3 here, loads 5, adds to 8 and stores that.
        const OSLValue right = m_value;
        // The direct copy is limited to numbers and to untraced runs; otherwise loadVariable
        // fetches the value and is told whether to trace.
        if (plain && plain->isNumber() && !m_tracing)
            m_value = *plain;
        else
            loadVariable(variable, attribute, m_tracing);
        // The attribute name alone decides this, whatever the variable is. Plain assignment to a
        // mood is not dampened, only adding and subtracting.
        const bool damped = attribute == QLatin1String("mood");
        if (op == kAddAssignWord) {
            if (damped)
                m_value.addDampenedDouble(right.doubleValue());
            else
                m_value.addValue(right);
        } else {
            if (damped)
                m_value.subtractDampenedDouble(right.doubleValue());
            else
                m_value.subtractValue(right);
        }
    }
    if (plain)
        plain->assignValue(m_value);
    else
        setVariable(variable, attribute);
    if (m_tracing) {
        Log::messagePartial(attribute.isEmpty()
                                ? QStringLiteral("\n  %1 ← %2").arg(variable, m_value.description())
                                : QStringLiteral("\n  %1.%2 ← %3").arg(variable, attribute, m_value.description()));
    }
}

// A forced roll of 1 makes every die show 1, so 3 dice give 3. A larger forced value is the total,
// capped at the highest possible: with 2 dice of 6 sides, 9 gives 9 but 20 gives 12. Zero or less
// rolls normally.
int32_t OSL::dice(const OSLValue& left, const OSLValue& right)
{
    const int forced = world().forcedDieRoll();
    if (forced == 1) return left.integerValue();
    if (forced > 1) return std::min(left.integerValue() * right.integerValue(), forced);
    return Dice::roll(left.integerValue(), right.integerValue());
}

// --- Parentheses and arguments ---------------------------------------------------------------

quint32 OSL::startParen(quint32 pos)
{
    // Starting from an empty register keeps a value from before the parenthesis from acting as the
    // left operand of an operator inside it. An empty pair yields the erased value.
    clearCond();
    for (;;) {
        // The check comes before each read, so a script without its closing word faults instead of
        // reading past the buffer.
        if (pos >= m_bufferCount) fault(QStringLiteral("StartParen ran out of bounds w/o a close paren"));
        const quint16 word = readToken(pos);
        if (word == kCloseParenWord) break;
        pos = doCommand(word, pos);
        if (m_explodePos != kRunning) return pos;
    }
    traceInstruction(pos - 1);
    if (m_tracing) Log::messagePartial(QStringLiteral(" ↖︎ = %1").arg(m_value.description()));
    return pos;
}

// Applies the operators that follow a value already in m_value, from left to right, until another
// kind of word appears. Without includeVersus a versus word also ends the run and is left unread
// for the enclosing expression.
quint32 OSL::executeOperators(quint32 pos, bool includeVersus)
{
    for (;;) {
        const quint16 word = peekWord(pos);
        if (!IsOperatorWord(word) || (word == kVersusWord && !includeVersus)) return pos;
        ++pos;
        pos = doCommand(word, pos);
        if (m_explodePos != kRunning) return pos;
    }
}

// An argument that opens with a parenthesis ends at its closing word: after (a) + 1 the plus is
// left to the caller. Without one, the operators that follow belong to the argument, except
// versus.
quint32 OSL::getParameter(quint32 pos)
{
    const quint16 first = readToken(pos);
    pos = doCommand(first, pos);
    if (first == kOpenParenWord || m_explodePos != kRunning) return pos;
    return executeOperators(pos, false);
}

// Unlike getParameter, this reads on after a closing parenthesis and lets a versus test be part of
// the expression.
quint32 OSL::getParameterForTrigger(quint32 pos)
{
    const quint16 first = readToken(pos);
    pos = doCommand(first, pos);
    if (m_explodePos != kRunning) return pos;
    return executeOperators(pos, true);
}

// Reads the first of several arguments and settles what an opening parenthesis belongs to. In (a +
// 1 b) no closing word follows the first expression, so the parenthesis spans the list and isParen
// becomes true. In (a + 1) * 2 b it closes early, and the multiplication still belongs to the
// first argument.
quint32 OSL::getParameterStart(quint32 pos, bool* isParen)
{
    *isParen = false;
    if (peekWord(pos) != kOpenParenWord) return getParameter(pos);
    ++pos;
    const quint16 first = readToken(pos);
    pos = doCommand(first, pos);
    if (m_explodePos != kRunning) return pos;
    pos = executeOperators(pos, true);
    if (peekWord(pos) != kCloseParenWord) {
        *isParen = true;  // the parenthesis encloses the whole argument list
        return pos;
    }
    ++pos;  // it closed the first argument only
    return executeOperators(pos, true);
}

// Reads the last argument and, if the list was enclosed, steps over the closing word. When that
// word is absent the error is only logged and pos stays put, so the scene goes on.
quint32 OSL::getParameterEnd(quint32 pos, bool isParen)
{
    pos = getParameter(pos);
    if (!isParen || m_explodePos != kRunning) return pos;
    if (peekWord(pos) == kCloseParenWord) return pos + 1;
    Log::error(QStringLiteral("Close Parenthesis not in getParameterEnd, but isParen was set"));
    return pos;
}

quint32 OSL::min(quint32 pos) { return minOrMax(pos, false); }

quint32 OSL::max(quint32 pos) { return minOrMax(pos, true); }

// The comparison is made on doubles, but the winning operand itself is returned, so its own kind
// of value is kept.
quint32 OSL::minOrMax(quint32 pos, bool wantMax)
{
    bool isParen = false;
    pos = getParameterStart(pos, &isParen);
    const OSLValue first = m_value;
    pos = getParameterEnd(pos, isParen);
    const double a = first.doubleValue();
    const double b = m_value.doubleValue();
    if (wantMax ? a > b : a < b) m_value = first;  // on a tie the second argument stays
    return pos;
}

// --- Skill tests -----------------------------------------------------------------------------

quint32 OSL::testedSkill(quint32 pos)
{
    // The word BestSkill, in any letter case, stands for the skill that the script has put in the
    // variable "testedSkill"; the scene faults if that is not a string.
    QString skill = readTokenString(pos);
    if (skill.compare(QLatin1String("BestSkill"), Qt::CaseInsensitive) == 0) {
        const OSLValuePtr chosen = objectForKeyedSubscript(QStringLiteral("testedSkill"));
        if (!chosen->isString()) fault(QStringLiteral("testedSkill is set to a string (%1)").arg(chosen->description()));
        skill = chosen->string();
    }
    m_testedSkill = skill;
    m_explicitTestee = false;
    // Clearing the variable first means that a test given a bare number, or a person who is not
    // found, does not keep the testee of an earlier test.
    setInteger(0, QStringLiteral("testee"));

    int32_t tested = 0;
    const quint16 next = peekWord(pos);
    // The next word is only peeked at. If it can begin a value, it names the testee or gives the
    // skill level; otherwise it stays unread and the ring supplies the testee.
    const bool testeeGiven = next >= 0x1000 || (next >= 0x0600 && next <= 0x06FF) || next == kOpenParenWord ||
                             next == kClearCondWord;
    if (testeeGiven) {
        const quint16 testee = readToken(pos);
        pos = doCommand(testee, pos);
        if (m_value.type() == OSLValue::kPerson) {
            if (OSLWorld::shared().playerClanPersonWithIndex(m_value.integer())) {
                setObject(OSLValue::shared(m_value), QStringLiteral("testee"));
                tested = world().testedSkillForPerson(m_testedSkill, m_value.integer());
                m_explicitTestee = true;
            } else {
                Log::error(QStringLiteral("Person %1 in testedSkill: did not exist!").arg(m_value.description()));
                // The test goes on with a level of 1 and no testee, since "testee" is still 0.
                tested = 1;
            }
        } else {
            // A value that is not a person counts as the skill level itself, again without a
            // testee.
            tested = m_value.integerValue();
            if (tested != 0) {
                if (m_tracing) Log::message(QStringLiteral("\nNOTE: testedSkill: was numeric %1").arg(tested));
            } else {
                Log::error(QStringLiteral("testedSkill: %1(0)").arg(m_testedSkill));
            }
        }
    } else {
        tested = testBestSkillOnRing(m_testedSkill);
    }
    if (tested > 6) Log::error(QStringLiteral("testedSkill: %1 suspicious").arg(tested));

    // Both the named person and the one chosen from the ring were stored in this variable, so
    // reading it back serves either path.
    const OSLValuePtr testee = objectForKeyedSubscript(QStringLiteral("testee"));
    m_testee = testee->type() == OSLValue::kPerson ? testee->integer() : 0;
    if (m_tracing) {
        QString trace = QStringLiteral(" …testedSkill=%1").arg(tested);
        if (m_testee) trace += QStringLiteral("(%1)").arg(testee->description());
        Log::messagePartial(trace);
    }
    // Finding the testee left other values in the register. The level must be there at the end,
    // because a following versus takes it as its left operand.
    m_value = OSLValue::valueWithInteger(tested);
    return pos;
}

int32_t OSL::testBestSkillOnRing(const QString& skill)
{
    const int number = skillNumber(skill);
    // No leader can be best at a skill the game does not have: the scene stops here.
    if (number == 0) fault(QStringLiteral("the test names no skill \"%1\" (the assembler lists the skills)").arg(skill));
    const int32_t tested = determineTesteeForSkill(number);
    // Reset only after the pick, so a value set by the script lasts through one choice from the
    // ring.
    setInteger(0, QStringLiteral("excludeFromTest"));
    return tested;
}

int32_t OSL::determineTesteeForSkill(int skill)
{
    InterpreterWorld& game = world();
    int32_t tested = game.bestSkill(skill, 1);
    int person = game.bestPerson();
    // If the first search finds nobody, a second one with the other flag supplies the person, and
    // the level is fixed at 1 whatever that search returns. bestPerson must be asked after each
    // search, as it reports on the latest one.
    if (person == -1) {
        game.bestSkill(skill, 0);
        person = game.bestPerson();
        tested = 1;
    }
    returnPerson(person, OSLWorld::shared().clanWithIndex(1));
    setObject(OSLValue::shared(m_value), QStringLiteral("testee"));
    return tested;
}

quint32 OSL::testOpposition(quint32 pos)
{
    // The name is kept for skillTest, while the value read next remains in m_value as the level to
    // test against.
    m_testOpposition = readTokenString(pos);
    return getParameter(pos);
}

void OSL::skillTest(const OSLValue& left)
{
    if (!left.isNumber()) fault(QStringLiteral("tested is number (%1)").arg(left.description()));
    if (!m_value.isNumber()) fault(QStringLiteral("vs is number (%1)").arg(m_value.description()));
    QString trace;
    // On entry m_value is the opposing level and left the tested skill. The level is raised here,
    // before m_value is reused for the outcome.
    const int level = BumpedLevel(m_value.integerValue(), m_testBumps, &trace);
    // All sources add up except the penalty: a modifier of 10, a scene bonus of 5, no general
    // bonus, a next-test bonus of 5 and a penalty of 10 come to 10.
    const int32_t modifier = m_testModifier + integerVariable(QStringLiteral("sceneBonus")) +
                             integerVariable(QStringLiteral("allTestBonus")) +
                             nextTestBonus(QStringLiteral("bonusNextTests")) -
                             nextTestBonus(QStringLiteral("penaltyNextTests"));
    int degree = 0;
    const bool won = world().test(m_testedSkill, left.integerValue(), m_testOpposition, level, m_testee,
                                  m_explicitTestee ? 1 : 0, modifier, m_script ? m_script->name() : m_sceneName,
                                  &degree, true);
    m_value.assignBoolean(won);
    // The register holds only won or lost; the degree of the result reaches the script through
    // "q", and "b" starts again from 0 after each test.
    setInteger(degree, QStringLiteral("q"));
    setInteger(0, QStringLiteral("b"));
    if (m_tracing) {
        trace += QStringLiteral("  %1 vs %2 %3%4 {%5 %6}")
                     .arg(m_testedSkill, m_testOpposition, m_testModifier >= 0 ? QStringLiteral("+") : QString())
                     .arg(m_testModifier)
                     .arg(won ? QLatin1Char('W') : QLatin1Char('L'))
                     .arg(degree);
        Log::messagePartial(trace);
    }
    // Modifier and bumps apply to a single test, so both must be zeroed or they would carry over
    // into the next one. This comes after the trace, which still prints the modifier.
    m_testModifier = 0;
    m_testBumps = 0;
}
