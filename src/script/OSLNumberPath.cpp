// The interpreter's number path: tokens of the run loop that only read numbers, reckon with
// them and store them, compiled once per position into steps on plain numbers.
//
// The compiler follows the run loop, doCommand, startMath and startParen word for word and
// takes only what has no other effect: literals, "Number", TRUE and FALSE, variables read
// without an attribute, parentheses, the operators that combine two numbers, "=", "+=" and
// "-=" as a whole token of the run loop, and a branch, which ends a run. It records what those tokens leave behind (tokens
// counted, the last variable, the readers' marks, a cleared condition) at each token boundary.
// The steps check at run time what the words cannot tell: that every variable exists and holds
// a plain number, and that a store may change its variable; at the first that does not hold
// they hand over at the last boundary and the run loop carries on from there.
#include "script/OSL.h"

#include "script/ScriptInstructions.h"
#include "script/ScriptLimits.h"

#include <algorithm>

namespace {

constexpr quint16 kFalseWord = 0x0600;
constexpr quint16 kTrueWord = 0x0601;

// The number path's stack never grows past this; deeper expressions take the run loop.
constexpr int kMaxNumberStack = 64;

OSL::NumberPath g_numberPath = OSL::NumberPath::Normal;
quint64 g_numberPathTokens = 0;

bool IsCombination(quint16 op)
{
    switch (op) {
    case 0x0810: case 0x0811:                            // AND OR
    case 0x0830: case 0x0831: case 0x0832: case 0x0833:  // == != > <
    case 0x0834: case 0x0835:                            // >= <=
    case 0x0840: case 0x0841: case 0x0850: case 0x0851:  // + - * /
        return true;
    default:
        return false;
    }
}

OSLNumber Truth(bool b) { return {b ? 1 : 0, 0}; }

// What applyOperator leaves in the register for two plain numbers.
// Inlined into each step that combines: the steps run in the interpreter's hottest loop.
[[gnu::always_inline]] inline OSLNumber Combine(quint16 op, OSLNumber left, OSLNumber right)
{
    switch (op) {
    case 0x0810: return Truth(right.isTrue() && left.isTrue());
    case 0x0811: return Truth(right.isTrue() || left.isTrue());
    case 0x0830: return Truth(right == left);
    case 0x0831: return Truth(!(right == left));
    case 0x0832: return Truth(OSLNumber::less(right, left));
    case 0x0833: return Truth(OSLNumber::less(left, right));
    case 0x0834: return Truth(!OSLNumber::less(left, right));
    case 0x0835: return Truth(!OSLNumber::less(right, left));
    case 0x0840: return left.isZero() ? right : OSLNumber::sum(left, right);  // zero takes the other
    case 0x0841: return OSLNumber::difference(left, right);
    case 0x0850: return OSLNumber::product(right, left);  // the right operand is multiplied
    default: return OSLNumber::quotient(left, right);      // 0x0851
    }
}

}  // namespace

// The codes of the fit steps (OSL::FitStep): the kinds without an operator, then each kind
// that has one once per operator, so the executor dispatches once per step.
namespace numberfit {

constexpr quint16 kCombinationWords[] = {0x0810, 0x0811, 0x0830, 0x0831, 0x0832, 0x0833,
                                         0x0834, 0x0835, 0x0840, 0x0841, 0x0850, 0x0851};
constexpr quint8 kCombinations = quint8(std::size(kCombinationWords));
constexpr quint16 kAssignmentWords[] = {kAssignWord, kAddAssignWord, kSubtractAssignWord};
constexpr quint8 kAssignments = quint8(std::size(kAssignmentWords));

enum Code : quint8 {
    kPush,
    kRead,
    kDrop,
    kBranch,  // the last step, on the register
    kEnd,     // the last step of a run without a branch
    kCombine,                                      // + the operator's index in kCombinationWords
    kCombineNumber = kCombine + kCombinations,
    kCombineRead = kCombineNumber + kCombinations,
    kAssign = kCombineRead + kCombinations,        // + the operator's index in kAssignmentWords
    kAssignNumber = kAssign + kAssignments,
    kAssignOver = kAssignNumber + kAssignments,
    kAssignPush = kAssignOver + kAssignments,
    kCodes = kAssignPush + kAssignments
};

template <size_t N>
quint8 IndexOf(const quint16 (&words)[N], quint16 word)
{
    return quint8(std::find(std::begin(words), std::end(words), word) - std::begin(words));
}

// Combine for the operator at `index`, folded to that operator's arithmetic.
template <int Index>
[[gnu::always_inline]] inline OSLNumber CombineAt(OSLNumber left, OSLNumber right)
{
    return Combine(kCombinationWords[Index], left, right);
}

// What the assignment at `index` stores into a variable that holds `mine`, with `operand`.
template <int Index>
[[gnu::always_inline]] inline OSLNumber AssignedAt(OSLNumber mine, OSLNumber operand)
{
    if constexpr (Index == 0) return operand;
    if constexpr (kAssignmentWords[Index] == kAddAssignWord) return mine.isZero() ? operand : OSLNumber::sum(mine, operand);
    return OSLNumber::difference(mine, operand);
}

}  // namespace numberfit

void OSL::setNumberPathForTesting(NumberPath path) { g_numberPath = path; }

quint64 OSL::numberPathTokensForTesting() { return g_numberPathTokens; }

// --- The compiler ----------------------------------------------------------------------------

class OSL::NumberCompiler {
public:
    NumberCompiler(OSL& osl, NumberRun& run) : m_osl(osl), m_words(osl.m_buffer), m_count(osl.m_bufferCount), m_run(run) {}

    // As many whole tokens of the run loop from `pos` as the number path takes; false for none.
    bool compile(quint32 pos)
    {
        m_now.pos = pos;
        m_run.checkpoints.push_back(m_now);
        for (;;) {
            if (branch(pos)) break;
            const Saved saved = save();
            m_fixedSteps = m_run.steps.size();  // a later token's steps never change these
            quint32 next = pos;
            quint16 word = 0;
            // The register of each token of the run loop stays on the stack below the next one's,
            // so a hand-over finds it there.
            if (!readToken(next, word) || !sequenceToken(word, next, 1, 0, false)) {
                restore(saved);
                break;
            }
            m_now.pos = next;
            m_now.stack = m_stack;
            m_run.checkpoints.push_back(m_now);
            pos = next;
        }
        collectSites();
        fastenSteps();
        foldFitSteps();
        return m_run.checkpoints.size() > 1;
    }

private:
    struct Saved {
        size_t steps;
        NumberCheckpoint now;
        int stack;
        int depth;
        int stackSize;
        bool assigns;
    };
    Saved save() const { return {m_run.steps.size(), m_now, m_stack, m_run.depth, m_run.stackSize, m_run.assigns}; }
    void restore(const Saved& saved)
    {
        m_run.steps.resize(saved.steps);
        m_now = saved.now;
        m_stack = saved.stack;
        m_run.depth = saved.depth;
        m_run.stackSize = saved.stackSize;
        m_run.assigns = saved.assigns;
    }

    // A branch on the register as a token of the run loop: the run ends with it.
    bool branch(quint32 pos)
    {
        if (pos >= m_count || m_words[pos] != kBranchWord || m_stack < 1 || m_count - pos < 3) return false;
        const quint32 after = pos + 3;
        const quint16 whenTrue = m_words[pos + 1];
        const quint16 whenFalse = m_words[pos + 2];
        NumberStep step;
        step.kind = NumberStep::Branch;
        step.jump[1] = whenTrue == kNoTarget || whenTrue == pos + 2 ? after : whenTrue;
        step.jump[0] = whenFalse == kNoTarget ? after : whenFalse;
        ++m_now.tokens;
        m_run.depth = std::max(m_run.depth, 1);
        m_now.pos = after;  // the run goes on at step.jump
        m_now.stack = m_stack;
        emit(step, 0);
        m_run.checkpoints.push_back(m_now);
        return true;
    }

    // The variables the steps read as numbers and those they store into, each once.
    void collectSites()
    {
        const auto note = [](std::vector<VariableSite*>& sites, VariableSite* site) {
            if (std::find(sites.begin(), sites.end(), site) == sites.end()) sites.push_back(site);
        };
        for (const NumberStep& step : m_run.steps) {
            switch (step.kind) {
            case NumberStep::Read:
            case NumberStep::CombineRead:
                note(m_run.numberSites, step.site);
                break;
            case NumberStep::Assign:
            case NumberStep::AssignNumber:
                note(m_run.storeSites, step.site);
                if (step.op != kAssignWord) note(m_run.numberSites, step.site);
                break;
            default:
                break;
            }
        }
    }

    // The steps for a run whose variables were all found fit first, when no step can hand
    // over: a token that only reads a variable, followed by a token that assigns to that
    // variable, leaves a value that the assignment replaces unseen (it reckons with the
    // variable itself). That read is left out, and the assignment leaves its result where the
    // read would have.
    void fastenSteps()
    {
        const std::vector<NumberStep>& steps = m_run.steps;
        std::vector<NumberStep>& fast = m_run.fastSteps;
        for (size_t i = 0; i < steps.size(); ++i) {
            const NumberStep& read = steps[i];
            const quint32 token = read.checkpoint;
            const bool alone = read.kind == NumberStep::Read && (i == 0 || steps[i - 1].checkpoint != token) &&
                               i + 1 < steps.size() && steps[i + 1].checkpoint == token + 1;
            if (alone) {
                size_t last = i + 1;
                while (last + 1 < steps.size() && steps[last + 1].checkpoint == token + 1) ++last;
                const NumberStep& assign = steps[last];
                if ((assign.kind == NumberStep::Assign || assign.kind == NumberStep::AssignNumber) && assign.site == read.site) {
                    fast.insert(fast.end(), steps.begin() + qsizetype(i) + 1, steps.begin() + qsizetype(last));
                    NumberStep replacing = assign;
                    replacing.kind = assign.kind == NumberStep::Assign ? NumberStep::AssignOver : NumberStep::AssignPush;
                    fast.push_back(replacing);
                    i = last;
                    continue;
                }
            }
            fast.push_back(read);
        }
    }

    // fastSteps as the unchecked executor runs them (FitStep), with the end made a step.
    void foldFitSteps()
    {
        using namespace numberfit;
        for (const NumberStep& step : m_run.fastSteps) {
            FitStep fit;
            fit.number = step.number;
            VariableSite* site = nullptr;
            switch (step.kind) {
            case NumberStep::Push: fit.code = kPush; break;
            case NumberStep::Read: fit.code = kRead; site = step.site; break;
            case NumberStep::Drop: fit.code = kDrop; break;
            case NumberStep::Combine: fit.code = quint8(kCombine + IndexOf(kCombinationWords, step.op)); break;
            case NumberStep::CombineNumber: fit.code = quint8(kCombineNumber + IndexOf(kCombinationWords, step.op)); break;
            case NumberStep::CombineRead:
                fit.code = quint8(kCombineRead + IndexOf(kCombinationWords, step.op));
                site = step.site;
                break;
            case NumberStep::Assign: fit.code = quint8(kAssign + IndexOf(kAssignmentWords, step.op)); site = step.site; break;
            case NumberStep::AssignNumber: fit.code = quint8(kAssignNumber + IndexOf(kAssignmentWords, step.op)); site = step.site; break;
            case NumberStep::AssignOver: fit.code = quint8(kAssignOver + IndexOf(kAssignmentWords, step.op)); site = step.site; break;
            case NumberStep::AssignPush: fit.code = quint8(kAssignPush + IndexOf(kAssignmentWords, step.op)); site = step.site; break;
            case NumberStep::Branch:
                fit.code = kBranch;
                m_run.branchJump[0] = step.jump[0];
                m_run.branchJump[1] = step.jump[1];
                break;
            }
            Q_ASSERT(fit.code < kCodes);
            m_run.fitSteps.push_back(fit);
            m_run.fitSites.push_back(site);
        }
        if (m_run.fitSteps.empty() || m_run.fitSteps.back().code != kBranch) {
            FitStep end;
            end.code = kEnd;
            m_run.fitSteps.push_back(end);
            m_run.fitSites.push_back(nullptr);
        }
    }

    void emit(NumberStep step, int stackChange)
    {
        step.checkpoint = quint32(m_run.checkpoints.size() - 1);
        m_stack += stackChange;
        m_run.stackSize = std::max(m_run.stackSize, m_stack);
        // An operand pushed only to be taken by the next step goes into that step: a number
        // dropped at once goes away, a number or a variable combined at once is the combination's
        // right operand. The operand is then the value on top, as the steps one by one leave it;
        // a variable's step hands over where the variable's read would have.
        if (!m_run.steps.empty() && m_run.steps.size() > m_fixedSteps) {
            NumberStep& last = m_run.steps.back();
            if (step.kind == NumberStep::Drop && last.kind == NumberStep::Push) {
                m_run.steps.pop_back();
                return;
            }
            if (step.kind == NumberStep::Combine && (last.kind == NumberStep::Push || last.kind == NumberStep::Read)) {
                last.kind = last.kind == NumberStep::Push ? NumberStep::CombineNumber : NumberStep::CombineRead;
                last.op = step.op;
                return;
            }
            if (step.kind == NumberStep::Assign && last.kind == NumberStep::Push) {
                last.kind = NumberStep::AssignNumber;
                last.op = step.op;
                last.site = step.site;
                last.checkpoint = step.checkpoint;
                return;
            }
        }
        m_run.steps.push_back(step);
    }
    bool push(OSLNumber number)
    {
        NumberStep step;
        step.kind = NumberStep::Push;
        step.number = number;
        emit(step, 1);
        return m_stack <= kMaxNumberStack;
    }

    // readToken: the marks a variable and an assignment leave.
    bool readToken(quint32& pos, quint16& word)
    {
        if (pos >= m_count) return false;
        word = m_words[pos];
        if (WordClass(word) == kVariableClass) {
            m_now.varPos = pos;
        } else if (word == kAssignWord) {
            if (m_now.varPos < 0) return false;  // the mark of a variable before the run
            m_now.equatePos = m_now.varPos;
        }
        ++pos;
        return true;
    }

    // A token of the run loop, or of a parenthesis: an operand replaces the register (the top
    // value when above `base`; pushed over it unless `replace`), an operator takes it as its left.
    bool sequenceToken(quint16 word, quint32& pos, int level, int base, bool replace)
    {
        if (IsOperatorWord(word)) {
            if (m_stack <= base) return false;  // the register as the run found it
            return command(word, pos, level);
        }
        if (replace && m_stack > base) {
            NumberStep drop;
            drop.kind = NumberStep::Drop;
            emit(drop, -1);
        }
        return command(word, pos, level);
    }

    // doCommand at evaluation nesting `level` below the run loop.
    bool command(quint16 token, quint32& pos, int level)
    {
        ++m_now.tokens;
        m_run.depth = std::max(m_run.depth, level);
        switch (WordClass(token)) {
        case kLiteralClass:
            return push({LiteralValue(token), 0});
        case kVariableClass:
            return variable(token, pos);
        case kCommandClass:
            if (token == kNumberWord) {
                if (pos >= m_count || m_count - pos < 3) return false;
                const int32_t integer = int32_t(quint32(m_words[pos]) | (quint32(m_words[pos + 1]) << 16));
                const int32_t fraction = m_words[pos + 2];
                pos += 3;
                return push({integer, fraction});
            }
            if (token == kFalseWord || token == kTrueWord) return push({token == kTrueWord ? 1 : 0, 0});
            if (token == kOpenParenWord) return paren(pos, level + 1);
            if (IsOperatorWord(token)) return math(token, pos, level);
            return false;
        default:
            return false;
        }
    }

    bool variable(quint16 token, quint32& pos)
    {
        VariableSite* site = nullptr;
        if (token == kNamedVariableWord) {
            if (pos >= m_count || m_count - pos < 1 + (m_words[pos] + 1u) / 2) return false;
            site = m_osl.readVariableSite(pos);
        } else if (IsLocalVariableWord(token)) {
            site = m_osl.localSite(token & 0xFF);
        } else {
            return false;  // "ourClan" holds a clan; other words are faults
        }
        if (site->special) return false;
        if (pos < m_count && m_words[pos] == kAttributeWord) return false;
        m_now.lastVariable = site;
        NumberStep read;
        read.kind = NumberStep::Read;
        read.site = site;
        emit(read, 1);
        return m_stack <= kMaxNumberStack;
    }

    // startMath for an operator read at `pos - 1`; the left operand is on the stack.
    bool math(quint16 op, quint32& pos, int level)
    {
        VariableSite* target = nullptr;
        if (IsAssignmentWord(op)) {
            // Only as a token of the run loop, so a store ends a token.
            if (level != 1) return false;
            target = m_now.lastVariable;
            if (!target || target->name.isEmpty()) return false;
        }
        quint16 operand = 0;
        if (!readToken(pos, operand)) return false;
        if (IsOperandWord(operand)) {
            m_now.clearedMath = true;
            if (!command(operand, pos, level + 1)) return false;
        } else if (operand == kOpenParenWord) {
            if (!paren(pos, level + 1)) return false;
        } else {
            return false;
        }
        for (;;) {
            if (pos >= m_count) return false;
            const quint16 next = m_words[pos];
            if (!IsOperatorWord(next) || OperatorClass(next) <= OperatorClass(op)) break;
            ++pos;
            if (!math(next, pos, level)) return false;
        }
        NumberStep step;
        step.op = op;
        if (target) {
            step.kind = NumberStep::Assign;
            step.site = target;
            m_run.assigns = true;
        } else if (IsCombination(op)) {
            step.kind = NumberStep::Combine;
        } else {
            return false;
        }
        emit(step, -1);
        return true;
    }

    // startParen: clearCond, then tokens whose doCommand runs at `level`, up to ")".
    bool paren(quint32& pos, int level)
    {
        m_now.clearedCond = true;
        if (!push({0, 0})) return false;
        const int base = m_stack - 1;
        for (;;) {
            quint16 word = 0;
            if (!readToken(pos, word)) return false;
            if (word == kCloseParenWord) return true;
            if (!sequenceToken(word, pos, level, base, true)) return false;
        }
    }

    OSL& m_osl;
    const quint16* m_words;
    quint32 m_count;
    NumberRun& m_run;
    NumberCheckpoint m_now;
    int m_stack = 0;
    size_t m_fixedSteps = 0;
};

// --- Running ---------------------------------------------------------------------------------

quint32 OSL::runNumbers(quint32 pos)
{
    if (g_numberPath == NumberPath::Off) return pos;
    if (m_numberRunAt.size() < m_bufferCount) m_numberRunAt.resize(m_bufferCount, 0);
    for (;;) {
        if (pos >= m_bufferCount) return pos;
        qint32 at = m_numberRunAt[pos];
        if (at == 0) {
            m_numberRunPositions.push_back(pos);
            at = -1;
            if (g_numberPath != NumberPath::Eager) {
                m_numberRunAt[pos] = at;
                return pos;
            }
        }
        if (at == -1) {
            NumberRun run;
            at = -2;
            if (NumberCompiler(*this, run).compile(pos)) {
                m_numberRuns.push_back(std::move(run));
                at = qint32(m_numberRuns.size());
            }
            m_numberRunAt[pos] = at;
        }
        if (at < 0) return pos;
        bool branched = false;
        pos = executeNumbers(m_numberRuns[size_t(at - 1)], branched);
        if (!branched) return pos;
    }
}

quint32 OSL::executeNumbers(NumberRun& run, bool& branched)
{
    const NumberCheckpoint& start = run.checkpoints.front();
    if (m_mathPending || m_value.isImmutable() || m_tokensLeft < run.checkpoints.back().tokens ||
        m_nesting + run.depth > kMaxEvaluationNesting || (run.assigns && !m_globals->watchVariables.isEmpty()))
        return start.pos;
    // Two more than the deepest stack: the fit steps keep the register apart and spill it below.
    if (m_numberStack.size() < size_t(run.stackSize) + 2) m_numberStack.resize(size_t(run.stackSize) + 2);
    // No step makes or removes a variable, and every store leaves a plain number in a variable
    // that may change: when each variable the steps read or store into holds a plain number and
    // each they store into may change, no step can hand over, none needs to look, and a store
    // changes only the number.
    for (VariableSite* site : run.numberSites) {
        const OSLValue* value = resolve(*site);
        if (!value || !value->isPlainNumber()) return executeCheckedSteps(run, branched);
    }
    for (VariableSite* site : run.storeSites) {
        const OSLValue* value = resolve(*site);
        if (!value || value->isImmutable() || !value->isPlainNumber()) return executeCheckedSteps(run, branched);
    }
    return executeFitSteps(run, branched);
}

// GCC's vectoriser keeps the register's two halves packed in one vector register and unpacks
// them at every step, which more than doubles the time of a step; the fit steps keep them apart.
#if defined(__GNUC__) && !defined(__clang__)
#define VARNHOL_FIT_REGISTER_UNPACKED [[gnu::optimize("no-tree-slp-vectorize")]]
#else
#define VARNHOL_FIT_REGISTER_UNPACKED
#endif

quint32 OSL::executeCheckedSteps(const NumberRun& run, bool& branched)
{
    OSLNumber* const stack = m_numberStack.data();
    OSLNumber* top = stack;  // one past the top
    const quint64 generation = m_globals->generation;
    const auto variable = [this, generation](VariableSite* site) {
        return site->generation == generation ? site->value : resolve(*site);
    };
    const auto plainNumber = [](const OSLValue* value) { return value && value->isPlainNumber(); };
    for (const NumberStep& step : run.steps) {
        switch (step.kind) {
        case NumberStep::Push:
            *top++ = step.number;
            break;
        case NumberStep::Read: {
            const OSLValue* value = variable(step.site);
            if (!plainNumber(value)) return handOverNumbers(run, step.checkpoint, stack);
            *top++ = value->number();
            break;
        }
        case NumberStep::Drop:
            --top;
            break;
        case NumberStep::Combine:
            top[-2] = Combine(step.op, top[-2], top[-1]);
            --top;
            break;
        case NumberStep::CombineNumber:
            top[-1] = Combine(step.op, top[-1], step.number);
            break;
        case NumberStep::CombineRead: {
            const OSLValue* value = variable(step.site);
            if (!plainNumber(value)) return handOverNumbers(run, step.checkpoint, stack);
            top[-1] = Combine(step.op, top[-1], value->number());
            break;
        }
        case NumberStep::Assign:
        case NumberStep::AssignNumber:
        case NumberStep::AssignOver:
        case NumberStep::AssignPush: {
            // assignOperator's plain store: the variable exists and may change. (The checked
            // steps have no AssignOver or AssignPush: those are only among the fast steps.)
            OSLValue* target = variable(step.site);
            if (!target || target->isImmutable()) return handOverNumbers(run, step.checkpoint, stack);
            OSLNumber result = step.kind == NumberStep::Assign ? top[-1] : step.number;
            if (step.op != kAssignWord) {
                if (!plainNumber(target)) return handOverNumbers(run, step.checkpoint, stack);
                const OSLNumber mine = target->number();
                if (step.op == kAddAssignWord)
                    result = mine.isZero() ? result : OSLNumber::sum(mine, result);
                else
                    result = OSLNumber::difference(mine, result);
            }
            target->setNumber(result);
            target->m_currentIndex = 0;
            if (step.kind == NumberStep::Assign) --top;  // the left operand's place
            top[-1] = result;
            break;
        }
        case NumberStep::Branch: {
            // Last: branch() on the register, without its trace.
            handOverNumbers(run, quint32(run.checkpoints.size() - 1), stack);
            branched = true;
            return step.jump[top[-1].isTrue() ? 1 : 0];
        }
        }
    }
    return handOverNumbers(run, quint32(run.checkpoints.size() - 1), stack);
}

VARNHOL_FIT_REGISTER_UNPACKED quint32 OSL::executeFitSteps(NumberRun& run, bool& branched)
{
    using namespace numberfit;
    // Every variable of the run was resolved for this generation just before.
    if (run.fitGeneration != m_globals->generation) {
        for (size_t i = 0; i < run.fitSteps.size(); ++i)
            if (const VariableSite* site = run.fitSites[i]) run.fitSteps[i].value = site->value;
        run.fitGeneration = m_globals->generation;
    }
    // The register (the top value) stays in `top`; `below` points to the value under it. The
    // stack's first two places take the spill of an empty register (below them nothing is read).
    OSLNumber* const stack = m_numberStack.data() + 2;
    OSLNumber* below = stack - 2;
    OSLNumber top{};
    const FitStep* const first = run.fitSteps.data();
    const FitStep* step = first;
    const NumberCheckpoint& end = run.checkpoints.back();
    const quint32 last = quint32(run.checkpoints.size() - 1);
    const auto push = [&below, &top](OSLNumber value) {
        below[1] = top;
        ++below;
        top = value;
    };
    const auto store = [](OSLValue& target, OSLNumber result) {
        target.replacePlainNumber(result);
        target.m_currentIndex = 0;
        return result;
    };
    for (;;) {
        const FitStep& s = *step++;
        switch (s.code) {
        case kPush:
            push(s.number);
            break;
        case kRead:
            push(s.value->number());
            break;
        case kDrop:
            top = *below--;
            break;
#define VARNHOL_FIT_COMBINATION(I)                                                      \
        case kCombine + I: top = CombineAt<I>(*below--, top); break;                       \
        case kCombineNumber + I: top = CombineAt<I>(top, s.number); break;                \
        case kCombineRead + I: top = CombineAt<I>(top, s.value->number()); break;
        VARNHOL_FIT_COMBINATION(0) VARNHOL_FIT_COMBINATION(1) VARNHOL_FIT_COMBINATION(2)
        VARNHOL_FIT_COMBINATION(3) VARNHOL_FIT_COMBINATION(4) VARNHOL_FIT_COMBINATION(5)
        VARNHOL_FIT_COMBINATION(6) VARNHOL_FIT_COMBINATION(7) VARNHOL_FIT_COMBINATION(8)
        VARNHOL_FIT_COMBINATION(9) VARNHOL_FIT_COMBINATION(10) VARNHOL_FIT_COMBINATION(11)
#undef VARNHOL_FIT_COMBINATION
        // assignOperator's plain store into a plain number that may change. Assign takes the
        // operand on top and replaces the left operand under it; AssignNumber replaces the left
        // operand; AssignOver replaces the operand (there is no left operand); AssignPush pushes.
#define VARNHOL_FIT_ASSIGNMENT(I)                                                       \
        case kAssign + I: top = store(*s.value, AssignedAt<I>(s.value->number(), top)); --below; break; \
        case kAssignNumber + I: top = store(*s.value, AssignedAt<I>(s.value->number(), s.number)); break; \
        case kAssignOver + I: top = store(*s.value, AssignedAt<I>(s.value->number(), top)); break;       \
        case kAssignPush + I: push(store(*s.value, AssignedAt<I>(s.value->number(), s.number))); break;
        VARNHOL_FIT_ASSIGNMENT(0) VARNHOL_FIT_ASSIGNMENT(1) VARNHOL_FIT_ASSIGNMENT(2)
#undef VARNHOL_FIT_ASSIGNMENT
        case kBranch: {
            // branch() on the register, without its trace.
            const quint32 next = run.branchJump[top.isTrue() ? 1 : 0];
            // Back to the run's own start, with the budget for another round: the round's
            // hand-over would leave all that the next round's leaves again, but for its tokens,
            // and what made the variables fit still holds (no step makes, removes or watches a
            // variable, or leaves one other than a plain number). So the tokens are counted and
            // the steps go round again at once.
            if (next == run.checkpoints.front().pos && quint64(m_tokensLeft) >= 2 * quint64(end.tokens)) {
                m_tokensLeft -= end.tokens;
                g_numberPathTokens += end.tokens;
                step = first;
                below = stack - 2;
                break;
            }
            below[1] = top;
            handOverNumbers(run, last, stack);
            branched = true;
            return next;
        }
        case kEnd:
            below[1] = top;
            return handOverNumbers(run, last, stack);
        default:
            __builtin_unreachable();  // the compiler makes no other code
        }
    }
}

#undef VARNHOL_FIT_REGISTER_UNPACKED

quint32 OSL::handOverNumbers(const NumberRun& run, quint32 checkpoint, const OSLNumber* stack)
{
    const NumberCheckpoint& at = run.checkpoints[checkpoint];
    if (checkpoint == 0) return at.pos;
    m_value.setNumber(stack[at.stack - 1]);
    m_tokensLeft -= at.tokens;
    g_numberPathTokens += at.tokens;
    if (at.lastVariable) {
        m_lastVariable = at.lastVariable;
        m_lastAttribute.clear();
    }
    if (at.varPos >= 0) m_varPos = quint32(at.varPos);
    if (at.equatePos >= 0) m_equatePos = quint32(at.equatePos);
    if (at.clearedCond) m_testModifier = 0;
    if (at.clearedMath) clearPendingMath();
    return at.pos;
}
