// The bytecode interpreter's run loop: word classes, the commands, the run stack of nested
// levels, suspension and restart, triggers, missions, nested scenes and the operand readers.
//
// Every read is bounded by the words actually given; a read past them, an unknown word class, a
// run stack past its ten levels or nesting past kMaxEvaluationNesting is a fault of the scene:
// the scene ends with an error in the log and the game goes on.
#include "script/OSL.h"

#include "platform/Assert.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "script/OSLWorld.h"
#include "script/RunningScene.h"
#include "platform/RunningUnitTests.h"
#include "script/ScriptDump.h"
#include "script/ScriptInstructions.h"
#include "script/ScriptLimits.h"
#include "script/ScriptTypes.h"

#include <QStringView>
#include <cmath>

namespace {

// The locals "a" ... "z" by their low byte.
QString LocalName(int letter) { return QString(QLatin1Char(char('a' + letter - 1))); }

const QString kOurClan = QStringLiteral("ourClan");

// Scenes nested inside scenes, across every interpreter (kMaxNestedScenes).
int g_nestedScenes = 0;

// Tokens a run may execute; tests lower it.
quint32 g_runBudget = kMaxTokensPerRun;

// Counts one level of evaluation nesting for as long as it lives.
class NestingGuard {
public:
    // The count goes up before doCommand tests the limit, and the destructor takes it back even
    // when fault() throws out of the command, so a faulted run leaves m_nesting as it found it.
    NestingGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

// Restores a value when it goes out of scope.
template <class T>
class Restorer {
public:
    // The old value is copied into m_saved before the body overwrites the place. The destructor
    // puts it back on a normal return and on a thrown fault alike.
    Restorer(T& place, T value) : m_place(place), m_saved(place) { m_place = std::move(value); }
    ~Restorer() { m_place = std::move(m_saved); }

private:
    T& m_place;
    T m_saved;
};

}  // namespace

// --- Entry points ----------------------------------------------------------------------------

QList<quint32> OSL::emptyRunStack() { return QList<quint32>(kRunStackDepth, 0); }

QString OSL::description() const
{
    return QStringLiteral("<OSL %1>").arg(m_sceneName.isEmpty() ? QStringLiteral("-") : m_sceneName);
}

// The reference is never taken from null: fault() throws, so execution doesn't reach the return
// without a world.
InterpreterWorld& OSL::world() const
{
    InterpreterWorld* world = InterpreterWorld::current();
    if (!world) fault(QStringLiteral("no game to run the scene in: no game installed the interpreter's world (InterpreterWorld)"));
    return *world;
}

// Sites and number runs are remembered by word position, so they must go when the words change, or
// position 12 of the old scene would answer for position 12 of the new one. Only the recorded
// positions are reset, which keeps a switch of scenes cheap when the tables are large. The words
// stay where they are and must outlive the run; null data counts as no words.
void OSL::setBuffer(Words words)
{
    for (quint32 at : m_sitePositions) m_siteAt[at] = nullptr;
    m_sitePositions.clear();
    for (quint32 at : m_numberRunPositions) m_numberRunAt[at] = 0;
    m_numberRunPositions.clear();
    m_numberRuns.clear();
    m_buffer = words.data;
    m_bufferCount = words.data ? std::min<quint32>(words.size, quint32(LARGEST_SCENE)) : 0;
}

// Zero puts the normal limit back. The new figure reaches m_tokensLeft at the next startRunBudget.
void OSL::setRunBudgetForTesting(quint32 tokens) { g_runBudget = tokens ? tokens : kMaxTokensPerRun; }

void OSL::startRunBudget() { m_tokensLeft = g_runBudget; }

// Measured against the current budget, so the answer holds only while the budget is the one the
// run started with.
quint32 OSL::tokensExecutedInRun() const { return g_runBudget - m_tokensLeft; }

// The static initialiser installs the hooks once, at the first call, and the comma expression
// makes it true whatever the call does. m_tracing is sampled here, at the start of a run or
// restart, so a change of logging during a run shows at the next one.
void OSL::updateTracing()
{
    // The bytecode trace writes into the debug log and follows its file logging; the
    // interpreter's own messages are written (and formatted) only while it does.
    static const bool hooked = (Log::setScriptDumpHooks(EnableScriptDump, SetScriptDumpFlags), true);
    Q_UNUSED(hooked);
    m_tracing = ScriptDumpEnabled();
}

void OSL::dumpInstruction(quint32 pos) const { DumpScriptInstructionAt(ScriptWords(m_buffer, m_bufferCount), pos); }

// Callers rely on this never returning: several go straight on to use what they have just tested,
// or end without a return value. The entry points catch the exception and hand its reason to
// endRunAfterFault.
void OSL::fault(const QString& message) const { throw ScriptFaultException(message); }

// Empties the run stack as well as logging, so that a later restart finds no level to resume.
// Setting m_explodePos back to kRunning keeps the ended scene from looking like a suspended one.
void OSL::endRunAfterFault(const QString& message)
{
    Log::error(QStringLiteral("%1 ends: %2").arg(m_sceneName.isEmpty() ? description() : m_sceneName, message));
    m_runDepth = 0;
    m_levelSlot = 0;
    m_explodePos = kRunning;
    m_pendingMakeChoiceWithAdvice = 0;
    clearPendingMath();
}

// The run state is always reset; resetLocals decides only whether the variables "a" to "z" and the
// logged error state are cleared with it.
void OSL::newScriptResettingLocals(bool resetLocals)
{
    if (resetLocals) {
        clearLocalVariables();
        Log::resetError();
    }
    clearPendingMath();
    m_runDepth = 0;
    m_levelSlot = 0;
    m_equatePos = 0;
    m_varPos = 0;
    m_lastVariable = nullptr;
    m_lastAttribute.clear();
}

// Runs a scene from pos under that scene's name. A fault is dealt with here and doesn't reach the
// caller, who can tell a suspended run by m_explodePos not being kRunning.
void OSL::runBytecodesPosScene(Words words, quint32 pos, RunningScene* scene)
{
    m_script = scene;
    if (scene) m_sceneName = scene->name();
    setBuffer(words);
    updateTracing();
    startRunBudget();
    try {
        runBytecodesPosLastPosWhy(pos, 0, m_sceneName);
    } catch (const VhException& e) {
        endRunAfterFault(e.reason());
        return;
    }
    if (m_tracing)
        Log::message(m_explodePos == kRunning ? QStringLiteral("• %1").arg(m_sceneName) : QStringLiteral("… exploded"));
}

// Leaves m_script and m_sceneName as they were, unlike runBytecodesPosScene.
void OSL::runBytecodesPosWhy(Words words, quint32 pos, const QString& why)
{
    setBuffer(words);
    updateTracing();
    startRunBudget();
    try {
        runTopLevel(pos, why);
    } catch (const VhException& e) {
        endRunAfterFault(e.reason());
    }
}

void OSL::runTopLevel(quint32 pos, const QString& why)
{
    runBytecodesPosLastPosWhy(pos, 0, why);
    if (m_tracing)
        Log::message(m_explodePos == kRunning ? QStringLiteral("• %1 •").arg(m_value.description())
                                              : QStringLiteral("… exploded"));
}

// Goes on with a suspended run. The token budget starts afresh, so the limit applies to each
// stretch between suspensions, not to the whole scene.
void OSL::restart()
{
    if (m_runDepth >= kRunStackDepth) {
        Log::error(QStringLiteral("\n%1 restarting with %2 stack, INVALID").arg(description()).arg(m_runDepth));
        return;
    }
    updateTracing();
    startRunBudget();
    m_explodePos = kRunning;
    try {
        restartLevels();
    } catch (const VhException& e) {
        endRunAfterFault(e.reason());
    }
}

// Resumes the suspended levels from the innermost outwards, one pass of the loop for each. With 12
// in slot 0 and 40 in slot 1, it runs from word 40 to the end of that level, then from word 12.
void OSL::restartLevels()
{
    for (;;) {
        while (m_runDepth > 0 && m_runStack[m_runDepth - 1] == kPoppedSlot) --m_runDepth;
        if (m_runDepth < 1) {
            if (m_tracing) Log::message(QStringLiteral("\nReturning from restart"));
            return;
        }
        quint32 pos = m_runStack[--m_runDepth];
        // An operator was cut short by the suspension. It has to be completed first, because the
        // commands from pos on may use its result.
        if (m_mathPending) {
            pos = startMath(m_mathStackToken, pos);
            if (m_explodePos != kRunning) {
                // Keep where the completion stopped, so the next restart goes on from there.
                m_runStack[m_runDepth++] = m_explodePos;
                return;
            }
        }
        runTopLevel(pos, QStringLiteral("restart"));
        // Suspended again: the run loop has already stored the new positions in the stack, so
        // there is nothing to save here.
        if (m_explodePos != kRunning) return;
    }
}

// --- The run loop ----------------------------------------------------------------------------

void OSL::logLevelStart(quint32 pos, quint32 lastPos, const QString& why) const
{
    if (!m_tracing) return;
    QString self = description();
    if (!m_script) {
        self += QStringLiteral(" Testing");
        if (m_runDepth > 0) Log::messagePartial(QStringLiteral("uh-oh "));
    }
    const QString rule = QStringLiteral("\n-----------------");
    const QString from = QString::number(pos, 16).toUpper();
    QString header;
    if (why.isEmpty())
        header = QStringLiteral("\n%1 from %2, depth %3").arg(self, from).arg(m_runDepth);
    else if (lastPos != 0)
        header = QStringLiteral("\n%1 from %2 %3, depth %4").arg(self, from, why).arg(m_runDepth);
    else if (m_runDepth != 0)
        header = QStringLiteral("\n%1 %2, depth %3").arg(self, why).arg(m_runDepth);
    else
        header = QStringLiteral("\n%1 %2").arg(self, why);
    Log::messagePartial(header + rule);
}

// Runs one level until a return word, a suspension or its removal from the stack. lastPos is where
// the calling level goes on, and 0 stands for the outermost run. On a suspension each level stores
// its own resume position and passes lastPos up as the caller's. A gosub at word 10 with its
// target in word 11 passes 12; if the body stops at 40, slot 1 gets 40, slot 0 gets 12 and
// m_explodePos ends as 0.
void OSL::runBytecodesPosLastPosWhy(quint32 pos, quint32 lastPos, const QString& why)
{
    m_explodePos = kRunning;
    logLevelStart(pos, lastPos, why);
    // Tested before the slot is written, so a level too many can't write past the end of
    // m_runStack.
    if (m_runDepth >= kRunStackDepth)
        fault(QStringLiteral("more than %1 levels on the run stack").arg(kRunStackDepth));
    const int slot = m_runDepth++;
    m_runStack[slot] = pos;
    // Commands reach their own level through m_levelSlot. A nested run changes it, and the
    // restorer gives it back when that run ends.
    Restorer<int> levelSlot(m_levelSlot, slot);

    for (;;) {
        // Skipped while tracing, so that each word then passes through doCommand and appears in
        // the trace.
        if (!m_tracing) pos = runNumbers(pos);
        const quint16 token = readToken(pos);
        pos = doCommand(token, pos);
        if (m_explodePos != kRunning) {
            // The level may already have been taken off the stack by the command, in which case it
            // has no slot to resume from.
            if (m_levelSlot < m_runDepth) m_runStack[m_levelSlot] = m_explodePos;
            m_explodePos = lastPos;
            return;
        }
        // "Pop" in a level below, or another scene's words, took this level off the stack.
        if (m_runDepth <= m_levelSlot) return;
        if (token == kReturnWord || token == kSceneContinuesWord) break;
    }
    popLevel();
    // The choice waits for the end of the level, so options and advice that follow the command are
    // in place before it is offered. The field is cleared before the scene is called, so that it
    // isn't acted on twice.
    if (m_pendingMakeChoiceWithAdvice != 0) {
        if (m_tracing) Log::message(QStringLiteral("MakeChoiceWithAdvice from %1").arg(m_pendingMakeChoiceWithAdvice, 0, 16));
        m_pendingMakeChoiceWithAdvice = 0;
        if (m_script) {
            m_script->determineAdvice();
            m_script->setWhatChoice(kChooseOptions);
            m_script->sendResult(kNewChoice);
        }
    }
    if (m_tracing) Log::message(QString());
}

// A slot marked by "Pop" takes the level below it off as well, so that the calling level doesn't
// go on. With levels 0 and 1, "Pop" in level 1 brings the depth from 2 to 0; the loop of level 0
// then sees a depth no greater than its slot and returns without running the words after the
// gosub.
void OSL::popLevel()
{
    if (m_runDepth < 1) return;
    if (m_runStack[m_runDepth - 1] == kPoppedSlot) {
        while (m_runDepth > 0 && m_runStack[m_runDepth - 1] == kPoppedSlot) --m_runDepth;
        if (m_runDepth > 0) --m_runDepth;
    } else {
        --m_runDepth;
    }
}

// --- Commands --------------------------------------------------------------------------------

quint32 OSL::doCommand(quint16 token, quint32 pos)
{
    // Commands evaluate their operands by calling back into doCommand, and gosub bodies run inside
    // it too, so this depth bounds the use of the native stack.
    NestingGuard nesting(m_nesting);
    if (m_nesting > kMaxEvaluationNesting)
        fault(QStringLiteral("evaluation nested more than %1 deep at %2").arg(kMaxEvaluationNesting).arg(pos - 1));
    // Tested before it is lowered: a budget of 5 lets five tokens through and faults on the sixth.
    // This is what ends a scene that jumps in circles.
    if (m_tokensLeft-- == 0) fault(QStringLiteral("ran more than %1 tokens").arg(g_runBudget));
    // The readers have already moved past the word, so it lies at pos - 1.
    traceInstruction(pos - 1);

    switch (WordClass(token)) {
    case kCommandClass:
        return doOpcode(token, pos);
    case kLiteralClass:
        m_value.assignInteger(LiteralValue(token));
        return pos;
    case kVariableClass:
        m_value.erase();
        return readVariableReference(token, pos);
    default:
        m_value.erase();
        fault(QStringLiteral("Unknown mask_HighGroup command aToken %1").arg(token, 4, 16, QLatin1Char('0')));
    }
}

// Puts the value of a variable, or of its attribute, into m_value, and leaves the variable and
// attribute just read in m_lastVariable and m_lastAttribute. The attribute is cleared each time so
// that one from an earlier reference can't cling to this variable.
quint32 OSL::readVariableReference(quint16 token, quint32 pos)
{
    VariableSite* site = nullptr;
    if (token == kNamedVariableWord) {
        site = readVariableSite(pos);
    } else if (token == kOurClanWord) {
        if (!m_ourClanSite) m_ourClanSite = siteNamed(kOurClan);
        site = m_ourClanSite;
    } else {
        const int letter = token & 0xFF;
        // The low byte counts from 1, so 3 means "c". localSite indexes its table with letter - 1
        // and relies on this test.
        if (letter < 1 || letter > 26) fault(QStringLiteral("Single letter variable a-z (%1)").arg(token, 4, 16));
        site = localSite(letter);
    }
    m_lastVariable = site;
    m_lastAttribute.clear();
    // A variable may be the last word of the scene, so the next word is looked at only if there is
    // one; readToken would fault instead.
    if (pos < m_bufferCount && m_buffer[pos] == kAttributeWord) {
        ++pos;
        m_lastAttribute = readTokenString(pos);
        loadVariable(site->name, m_lastAttribute, true);
    } else if (const OSLValue* value = resolve(*site)) {
        m_value.assignValue(*value);
    } else {
        m_value.assignValue(*objectForKeyedSubscript(site->name));
    }
    return pos;
}

// Makes one site for each spelling and returns the same one ever after. Case counts here:
// "ourClan" and "ourclan" are two sites with the same lower name. The pointers are kept in several
// tables, so m_sites must not move its elements as it grows.
OSL::VariableSite* OSL::siteNamed(const QString& name)
{
    VariableSite*& site = m_sitesByName[name];
    if (!site) {
        VariableSite& made = m_sites.emplace_back();
        made.name = name;
        made.lower = name.toLower();
        made.special = made.lower == QLatin1String("true") || made.lower == QLatin1String("false");
        site = &made;
    }
    return site;
}

OSL::VariableSite* OSL::localSite(int letter)
{
    VariableSite*& site = m_localSites[letter - 1];
    if (!site) site = siteNamed(LocalName(letter));
    return site;
}

// Finds the site for a name written in the code, and reads and lowers the string only the first
// time a position is reached. Later visits just step over it.
OSL::VariableSite* OSL::readVariableSite(quint32& pos)
{
    if (pos < m_siteAt.size()) {
        if (VariableSite* known = m_siteAt[pos]) {
            // One word for the byte count and one for each two bytes, rounded up: a name of 5
            // bytes takes 1 + 3 = 4 words. This must match the step in readTokenString.
            pos += 1 + (m_buffer[pos] + 1u) / 2;  // the string was read whole before
            return known;
        }
    }
    const quint32 at = pos;
    VariableSite* site = siteNamed(readTokenString(pos).toLower());
    if (m_siteAt.size() < m_bufferCount) m_siteAt.resize(m_bufferCount, nullptr);
    m_siteAt[at] = site;
    m_sitePositions.push_back(at);
    return site;
}

// Expects a name already in lower case. An unknown variable gives null and isn't created; a found
// one still belongs to its table.
OSLValue* OSL::existingVariable(const QString& lowerName)
{
    const QHash<QString, OSLValuePtr>& table = isLocalName(lowerName) ? m_localVariables : m_globals->variables;
    const auto found = table.constFind(lowerName);
    return found == table.cend() ? nullptr : found->get();
}

quint32 OSL::doOpcode(quint16 token, quint32 pos)
{
    // Responses and their switches carry their label in the low four bits.
    switch (token & 0xFFF0) {
    case kResponseWord: {
        // Here and below, operands are read even when no scene is attached, because pos has to
        // come out past them or the next operand would be taken for a command.
        const quint16 handler = readUInt16(pos);
        const QString text = readString(pos, true);
        if (m_script) m_script->addResponse(Response(token & 0xF, text, handler));
        return pos;
    }
    case kDeleteResponseWord:
        if (m_script) m_script->deleteResponseLabeled(token & 0xF);
        return pos;
    case kRestoreResponseWord:
        if (m_script) m_script->restoreResponseLabeled(token & 0xF);
        return pos;
    default:
        break;
    }
    if (IsOperatorWord(token)) return startMath(token, pos);

    switch (token) {
    case kNoOpWord:
        return pos;
    case 0x0201: {  // Music
        const QString music = readString(pos, true);
        if (m_script) {
            m_script->setMusic(music);
            m_script->sendToCurrentScene(kNewMusic);
        }
        return pos;
    }
    case 0x0202: {  // Picture
        const QString picture = readString(pos, true);
        if (m_script) m_script->setPicture(picture);
        return pos;
    }
    case 0x0203: {  // Position
        int position = readUInt16(pos);
        // Position 4 isn't used as it stands: the scene variable endGamePosition supplies the real
        // one.
        if (position == 4) position = integerVariable(QStringLiteral("endGamePosition"));
        if (m_script) m_script->setPosition(position);
        return pos;
    }
    case 0x0204: {  // Speaker
        const quint16 speaker = readToken(pos);
        pos = doCommand(speaker, pos);
        // Any value that isn't a person sets the speaker to 0.
        if (m_script) m_script->setSpeaker(m_value.type() == OSLValue::kPerson ? m_value.integer() : 0);
        return pos;
    }
    case 0x0205:  // Trigger
    case 0x0206:  // TriggerIfNeeded
    case kTriggerWithWord:
        return trigger(token, pos);
    case 0x0207:  // MayRepeat
    case 0x0208:  // RepeatEarly
        if (m_script) world().mayRepeat(m_script->name(), token == 0x0207 ? 9 : 1);
        return pos;
    case 0x0209:  // NewPicture
        if (m_script) m_script->sendToCurrentScene(kNewPicture);
        return pos;
    case 0x0211:  // Text
    case 0x0212:  // Saga
    case 0x0213: {  // SagaText
        const QString text = readString(pos, true);
        if (m_script) {
            // Text goes to the scene only, Saga to the saga only, and SagaText, which passes both
            // tests, to both.
            if (token != 0x0212) m_script->appendText(text);
            if (token != 0x0211) m_script->appendSaga(text);
        }
        return pos;
    }
    case kAdviceWord:
        return addAdvice(pos);
    case 0x0251:  // erase before adding advice
        if (m_script) m_script->setEraseBeforeAddingAdvice(true);
        return pos;
    case 0x0252:  // RedoAdvice
        if (m_script) m_script->determineAdvice();
        return pos;
    case kBeginAdviceWord:
        world().beginAdvice(*this);
        return pos;
    case 0x0254:  // E
        world().endAdvice(*this);
        return pos;
    case 0x0260:  // SceneDone
        if (m_script) m_script->setDone(true);
        return pos;
    case kReturnWord:
        return pos;
    case 0x0401: {  // Gosub
        const quint16 target = readUInt16(pos);
        // pos is already past the target word, so it is where this level goes on, whether the body
        // returns normally or is suspended and restarted.
        if (target != kNoTarget) runBytecodesPosLastPosWhy(target, pos, QStringLiteral("gosub"));
        return pos;
    }
    case 0x0402: {  // G
        const quint16 target = readUInt16(pos);
        // A jump stays in the same level: the run loop just reads its next token at the target.
        return target == kNoTarget ? pos : target;
    }
    case kForEachWord:
        return forEach(pos);
    case kBranchWord:
        return branch(pos);
    case 0x0405:  // Pop
        // Only marks the slot. The rest of this level still runs, and popLevel takes it and its
        // caller off at the end.
        if (m_levelSlot < m_runDepth) m_runStack[m_levelSlot] = kPoppedSlot;
        return pos;
    case kClearCondWord:
        clearCond();
        return pos;
    case kOpenParenWord:
        return startParen(pos);
    case 0x0600:  // FALSE
    case 0x0601:  // TRUE
        m_value.assignBoolean(token == 0x0601);
        return pos;
    case kNumberWord: {
        // The fraction is in units of 1/65536, so 2.5 is the integer 2 with the fraction 32768.
        const int32_t integer = readInt32(pos);
        const quint16 fraction = readUInt16(pos);
        m_value = OSLValue::valueWithIntegerFraction(integer, fraction);
        return pos;
    }
    case kStringWord:
        m_value = OSLValue::valueWithString(readString(pos, true));
        return pos;
    case kNegateWord:
        pos = getParameter(pos);
        m_value.negate();
        return pos;
    case kNotWord: {
        const quint16 operand = readToken(pos);
        pos = doCommand(operand, pos);
        const bool truth = m_value.booleanValue();
        if (m_tracing) Log::message(QStringLiteral("\n…negating %1").arg(int(truth)));
        m_value.assignBoolean(!truth);
        return pos;
    }
    case 0x060C:  // Count
        pos = getParameter(pos);
        m_value.assignInteger(m_value.count());
        return pos;
    case 0x060D:
        return min(pos);
    case 0x060E:
        return max(pos);
    case 0x060F:  // Round
    case 0x0610:  // Truncate
        pos = getParameter(pos);
        if (token == 0x060F)
            m_value.round();
        else
            m_value.truncate();
        return pos;
    case 0x0611:  // SceneQueued
    case 0x0612:  // SceneUsed
    case 0x0613: {  // SceneUsedOrQueued
        const QString name = readTokenString(pos);
        // SceneUsedOrQueued asks about use first and looks in the queue only if that is false; the
        // other two words ask just one of the questions.
        bool answer = false;
        if (token != 0x0611) answer = world().sceneUsed(name);
        if (token != 0x0612 && !answer) answer = world().isInQueue(name);
        m_value.assignBoolean(answer);
        return pos;
    }
    case kDoFunctionWord:
    case kDoFunction2Word:
        return doFunction(token, pos);
    case kTestSkillWord:
        return testedSkill(pos);
    case kTestOppositionWord:
        return testOpposition(pos);
    case 0x0A00:  // NewChoices
        if (m_script) m_script->newChoices();
        return pos;
    case 0x0A01:  // MakeChoice
        choose(pos, kChooseOptions);
        return pos;
    case kSceneContinuesWord:
        if (m_script) m_script->setResult(kSceneContinues);
        return pos;
    case 0x0A03:  // DoScript
        // The finished scene is dropped here; its result stays behind in m_value.
        doScript(readTokenString(pos));
        return pos;
    case 0x0A04:  // GotoScript
        return gotoScript(readTokenString(pos));
    case 0x0A05:
        return missionReturnsAs(pos);
    case kSendMissionWord:
        return sendMission(pos);
    case 0x0A08:  // UntriggerScene
        world().dequeueScript(readTokenString(pos));
        return pos;
    case 0x0A09:  // MakeChoiceWithAdvice
        if (m_script) m_script->setEraseBeforeAddingAdvice(true);
        // pos is past the command word and so at least 1, which leaves 0 free to mean that no
        // choice is pending.
        m_pendingMakeChoiceWithAdvice = pos;
        return pos;
    case 0x0A0A:  // times used
        m_value.assignInteger(world().timesUsed(readTokenString(pos)));
        return pos;
    case 0x0A0B:  // RecentlyRun
        m_value.assignBoolean(!world().isSafeToQueueScript(readTokenString(pos)));
        return pos;
    case kScriptNameWord:
        m_value = OSLValue::valueWithString(readTokenString(pos));
        return pos;
    default:
        if (token >= kFirstCallWord && token <= kLastCallWord) return callBuiltin(token, pos);
        // "Description", ")" and the attribute marker out of place, and words without meaning:
        // what follows is not code the scene can mean, so the scene ends here.
        fault(QStringLiteral("%1 not processed").arg(token));
    }
}

// Chooses the next position by the truth of m_value, left there by the condition before it. A true
// target equal to the second operand word also means "go straight on": with operands at words 20
// and 21, a true target of 21 continues at 22.
quint32 OSL::branch(quint32 pos)
{
    const quint32 secondWord = pos + 1;
    const quint16 whenTrue = readUInt16(pos);
    const quint16 whenFalse = readUInt16(pos);
    if (m_value.booleanValue()) {
        if (m_tracing) Log::messagePartial(QStringLiteral("{T}"));
        return whenTrue == kNoTarget || whenTrue == secondWord ? pos : whenTrue;
    }
    if (m_tracing) Log::messagePartial(QStringLiteral("{F}"));
    return whenFalse == kNoTarget ? pos : whenFalse;
}

// Accepts a single letter or a named variable; faultText tells the log which of the two loop
// operands was wrong.
QString OSL::readLoopVariable(quint32& pos, const char* faultText)
{
    const quint16 word = readUInt16(pos);
    if (word == kNamedVariableWord) return readTokenString(pos);
    if (!IsLocalVariableWord(word)) fault(QString::fromLatin1(faultText));
    return LocalName(word & 0xFF);
}

// Runs the body as a level of its own for each member, with the member in both the loop variable
// and m_value. The operands come in the order body, loop variable, list.
quint32 OSL::forEach(quint32 pos)
{
    const quint16 body = readUInt16(pos);
    const QString loopName = readLoopVariable(pos, "forEach must have single letter variable a-z");
    const QString listName = readLoopVariable(pos, "in must have single letter variable a-z");
    if (body == kNoTarget) {
        // Logged but not a fault: all three operands have been read, so the scene can go on after
        // the loop.
        Log::error(QStringLiteral("FOREACH failed (bad gosub)"));
        return pos;
    }
    const OSLValuePtr list = objectForKeyedSubscript(listName);
    if (RunningUnitTests() && list->isZero()) fault(QStringLiteral("forEach 0 (possible false positive)"));
    const OSLValuePtr loop = objectForKeyedSubscript(loopName);
    // A body that stores into the list starts its iteration over; never more rounds than members.
    const int rounds = list->count();
    list->begin();
    for (int round = 0; round < rounds && list->next(); ++round) {
        // The member is held as a value of its own, so the body may change the list while it is
        // being used.
        const std::optional<OSLValue> member = list->currentData();
        if (!member) break;
        m_value = *member;
        loop->assignValue(m_value);
        runBytecodesPosLastPosWhy(body, pos, QStringLiteral("forEach = %1").arg(m_tracing ? member->description() : QString()));
        // The body took this level off the stack with "Pop" or went to another scene, so further
        // rounds would run in a level that is gone.
        if (m_runDepth <= m_levelSlot) break;
    }
    list->doneIteration();
    return pos;
}

quint32 OSL::addAdvice(quint32 pos)
{
    AdviceWords advice;
    advice.what = readInt32(pos);
    advice.value = readInt16(pos);
    // Only the exact value 1 sets the priority; other numbers count as false.
    advice.priority = readInt16(pos) == 1;
    advice.condition = readInt16(pos);
    advice.suggestions = readInt32(pos);
    advice.type = readInt16(pos);
    {
        Restorer<bool> reading(m_processingAdvice, true);
        // The placeholders stay in the text as written, unlike those in responses and scene text.
        advice.text = readString(pos, false);
    }
    if (m_script) m_script->addAdvice(advice);
    return pos;
}

// --- Triggers, missions and other scenes -----------------------------------------------------

quint32 OSL::trigger(quint16 token, quint32 pos)
{
    // Reads the name, the optional clan and value, then the delay, and queues the scene.
    // Everything is read before the queue is consulted, so pos is right even when nothing is
    // queued.
    const QString name = readTokenString(pos);
    int clanIndex = 0;
    std::optional<OSLValue> triggerValue;
    if (token == kTriggerWithWord) {
        const QString clanVariable = readTokenString(pos);
        const QString valueVariable = readTokenString(pos);
        // An empty name stands for an operand that wasn't given; the clan index then stays 0.
        if (!clanVariable.isEmpty()) {
            const OSLValuePtr clan = objectForKeyedSubscript(clanVariable);
            if (clan->type() != OSLValue::kClan) fault(QStringLiteral("triggerWithClan has clan (%1)").arg(clanVariable));
            clanIndex = clan->integer();
        }
        if (!valueVariable.isEmpty()) triggerValue = OSLValue::valueWithValue(*objectForKeyedSubscript(valueVariable));
    }
    pos = getParameterForTrigger(pos);
    if (!m_value.isNumber()) fault(QStringLiteral("delay not numeric (%1)").arg(m_value.description()));
    const int delay = delayFromSeasons(m_value);
    InterpreterWorld& game = world();
    if (token == 0x0206 && game.isInQueue(name)) {
        if (m_tracing) Log::message(QStringLiteral(" (not triggering %1, already queued)").arg(name));
        return pos;
    }
    // The value passed is a local of this method, so the queue can't keep the pointer after the
    // call.
    game.queueScript(name, delay, clanIndex, triggerValue ? &*triggerValue : nullptr);
    // A negative delay means at once: the running scene's result becomes kTriggerScript, unless
    // the triggered scene has type -2 or -12.
    if (delay < 0 && m_script) {
        const std::optional<int> type = game.sceneType(name);
        if (!type) fault(QStringLiteral("metadata for trigger immediate %1").arg(name));
        if (*type != -2 && *type != -12) m_script->setResult(kTriggerScript);
    }
    return pos;
}

// Turns a delay in seasons into turns. A year counts as 11 turns: five seasons of two turns and
// one turn more.
int32_t OSL::delayFromSeasons(const OSLValue& delay) const
{
    // The scene compiler writes "the rest of the year" as 0 + 32767/65536.
    if (delay.isNumber() && delay.integer() == 0 && delay.fraction() == 32767)
        return 11 - world().turnInYear() % 11;
    // Must come after the test above, since 32767/65536 is about 0.49998 and would pass as a half
    // here. In turn 3 the rest of the year gives 8 turns, while a true half season gives 1.
    if (std::fabs(delay.doubleValue() - 0.5) < 0.001) return 1;
    const int32_t n = delay.integer();
    // Above 20000 the excess is a number of turns already: 20003 gives 3.
    if (n > 20000) return n - 20000;
    // Zero and negative delays pass unchanged; trigger relies on the negative ones to start a
    // scene at once.
    if (n < 1) return n;
    const int32_t seasons = n % 5;
    int32_t turns = 11 * (n / 5) + 2 * seasons;
    // The odd turn at the end of the year is added when the remaining seasons reach or cross it.
    // For 7 seasons, one year and two seasons make 11 + 4 = 15 turns. From turn 3 they land on 7
    // and stay 15; from turn 10 they land on 14 and become 16.
    const int32_t landsOn = world().turnInYear() + 2 * seasons;
    if (landsOn % 11 == 0 || landsOn > 11) turns += 1;
    return turns;
}

quint32 OSL::sendMission(quint32 pos)
{
    // The first word is consumed whether or not it is a parenthesis; the last operand is told
    // which it was, so that it can deal with the end of the list.
    const bool isParen = readUInt16(pos) == kOpenParenWord;
    const QString name = readTokenString(pos);
    pos = getParameter(pos);
    // Copied because reading the next operand overwrites m_value.
    const OSLValue seasons = m_value;
    if (!seasons.isNumber()) fault(QStringLiteral("seasons is a number (%1)").arg(seasons.description()));
    pos = getParameter(pos);
    const OSLValue leader = m_value;
    if (leader.type() != OSLValue::kPerson) fault(QStringLiteral("leader is a person (%1)").arg(leader.description()));
    pos = getParameter(pos);
    const int32_t elite = m_value.integerValue();
    pos = getParameterEnd(pos, isParen);
    const int32_t regular = m_value.integerValue();
    // Seasons become turns at two each, and the cast drops the rest: 1.5 gives 3, and 1.25 gives
    // 2.
    world().sendMission(name, int(2 * seasons.doubleValue()), leader.integer(), elite, regular);
    return pos;
}

// Runs another scene to its end inside this one, with an interpreter of its own. The nested scene
// answers through its variable "result", which ends up in m_value; its text, picture and trigger
// result are carried over to the running scene.
std::unique_ptr<RunningScene> OSL::doScript(const QString& name)
{
    VH_ASSERT(!name.isNull(), QStringLiteral("doScript: nil"));
    if (g_nestedScenes >= kMaxNestedScenes)
        fault(QStringLiteral("%1 would nest more than %2 scenes deep").arg(name).arg(kMaxNestedScenes));
    InterpreterWorld& game = world();
    std::unique_ptr<RunningScene> nested = game.scriptWithName(name);
    if (!nested) fault(QStringLiteral("scriptWithName: %1 does not exist").arg(name));

    OSL inner(this);
    // Set beforehand, so that a nested scene which never assigns "result" still gives a plain
    // default value.
    inner.setObject(OSLValue::shared(OSLValue()), QStringLiteral("result"));
    inner.m_sceneName = m_sceneName;
    if (m_script) nested->setPosition(m_script->position());
    {
        // Counts for just as long as the nested scene runs, and is put back if a fault passes
        // through.
        Restorer<int> depth(g_nestedScenes, g_nestedScenes + 1);
        nested->runWithOSL(inner);
    }
    if (m_script && !game.scriptHasTag(name, QStringLiteral("@noText"))) m_script->appendText(nested->text());
    m_value = OSLValue::valueWithValue(*inner.objectForKeyedSubscript(QStringLiteral("result")));
    // A nested scene without a picture leaves both the picture and the position of this one alone.
    if (m_script && !nested->picture().isEmpty()) {
        m_script->setPicture(nested->picture());
        m_script->setPosition(nested->position());
    }
    if (m_script && nested->result() == kTriggerScript) m_script->setResult(kTriggerScript);
    return nested;
}

// Replaces the running words with those of another scene and returns 0, so the current run loop
// goes on at its first word. The token budget isn't renewed, so scenes that go to each other in
// circles still come to an end.
quint32 OSL::gotoScript(const QString& name)
{
    VH_ASSERT(!name.isNull(), QStringLiteral("gotoScript: nil"));
    if (!m_script) fault(QStringLiteral("GotoScript %1 without a running scene").arg(name));
    const std::unique_ptr<RunningScene> other = world().scriptWithName(name);
    if (!other) fault(QStringLiteral("scriptWithName: %1 does not exist").arg(name));
    // The other scene is destroyed on return while m_buffer goes on pointing at these words, so
    // they have to belong to the running scene.
    setBuffer(m_script->gotoScript(*other));
    newScriptResettingLocals(true);
    // After the reset, which empties the stack, the current loop is made level 0 whatever its
    // depth was. When it ends the depth falls to 0, and the loops that called it see their levels
    // gone and return without touching the old scene.
    m_runDepth = 1;
    m_runStack[0] = 0;
    m_levelSlot = 0;
    return 0;
}

// Text still waiting is shown before the scene goes on. True means the run is being suspended; it
// will resume at m_equatePos, so half-done math is dropped and worked out again from there.
bool OSL::checkForPendingTextFromPos(quint32 pos)
{
    Q_UNUSED(pos);
    if (!m_script || m_script->resultText().isEmpty()) return false;
    m_script->sendResult(kShowTextOnly);
    clearPendingMath();
    m_explodePos = m_equatePos;
    return true;
}

// --- Operand readers -------------------------------------------------------------------------

void OSL::readPastTheEnd(quint32 pos) const
{
    fault(QStringLiteral("read past the end of the scene at %1 (%2 words)").arg(pos).arg(m_bufferCount));
}

int16_t OSL::readInt16(quint32& pos) { return int16_t(readUInt16(pos)); }

// The low word comes first: the words 1 and 2 make 0x00020001, or 131073. Both halves are widened
// before the shift, which would overflow a signed int when the top bit is set.
int32_t OSL::readInt32(quint32& pos)
{
    requireWords(pos, 2);
    const quint32 low = m_buffer[pos];
    const quint32 high = m_buffer[pos + 1];
    pos += 2;
    return int32_t(low | (high << 16));
}

// Two bytes to a word, low byte first: "abc" is 0x6261 and 0x0063. With an odd count the high byte
// of the last word is ignored. The range is checked before the bytes are allocated.
QString OSL::readPackedString(quint32 pos, quint32 byteCount) const
{
    requireWords(pos, PackedTextWords(byteCount));
    QByteArray bytes(qsizetype(byteCount), Qt::Uninitialized);
    for (quint32 i = 0; i < byteCount; ++i) {
        const quint16 word = m_buffer[pos + i / 2];
        bytes[qsizetype(i)] = char(i % 2 == 0 ? word & 0xFF : word >> 8);
    }
    return QString::fromUtf8(bytes);
}

// For strings that stand in the code itself: a byte count, then the packed bytes, with pos moved
// past both.
QString OSL::readTokenString(quint32& pos)
{
    const quint16 byteCount = readUInt16(pos);
    QString text = readPackedString(pos, byteCount);
    pos += PackedTextWords(byteCount);
    return text;
}

// For text kept outside the code: the operand is the position of a record with the byte count and
// the bytes, so pos moves by one word whatever the length. The position is held in 32 bits, so
// adding 1 to 65535 can't wrap round to the start of the scene.
QString OSL::readString(quint32& pos, bool replacePlaceholders)
{
    quint32 record = readUInt16(pos);
    const quint16 byteCount = peekWord(record);
    const QString text = readPackedString(record + 1, byteCount);
    return replacePlaceholders ? replacePlaceholdersIn(text) : text;
}
