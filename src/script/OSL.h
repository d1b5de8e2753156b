// The scene language's interpreter. This header declares the whole class; its topic files are
// OSL.cpp (the variable store: globals shared with nested interpreters, one-letter locals,
// standard variables, reset lists, watched variables, the skill names and the save record),
// OSLAttributes.cpp (a variable's attributes, "var.attr") and the interpreter's own files.
#pragma once

#include "platform/Assert.h"
#include "script/OSLValue.h"
#include "script/RunningScene.h"
#include "script/ScriptInstructions.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class KeyValueCoding;
class SaveFile;

// A fault in the words of a scene (or in what they ask of a value); caught where the run began,
// or, for a scene the game runs nested outside any run (doScript), by the game.
VH_DECLARE_EXCEPTION(ScriptFaultException)

class OSL {
public:
    // What a watched variable's change needs of the scene engine: whether a scene of that
    // name exists (the scene catalogue) and running it at once as a nested scene of `osl`.
    struct ChangeSceneHooks {
        std::function<bool(const QString& scene)> sceneExists;
        std::function<void(OSL& osl, const QString& scene)> runScene;
    };

    // A fresh store: empty tables, the standard variables of the data file "OSL", the
    // register `value`.
    OSL();
    // A nested interpreter: shares the globals, the watch list and the change-scene hooks of
    // `variablesFrom`, copies its runningChangeScript flag, and has its own locals and register.
    explicit OSL(OSL* variablesFrom);
    OSL(const OSL&) = delete;
    OSL& operator=(const OSL&) = delete;
    ~OSL();

    // --- Variables ------------------------------------------------------------------------
    // The variable's value object, created (as 0) when missing; "true" and "false" answer 1
    // and 0 without storing. A one-character name is a local.
    OSLValuePtr objectForKeyedSubscript(const QString& name);
    // Replaces the entry. For a global: the immutability check, then the watch checks.
    void setObject(OSLValuePtr value, const QString& name);
    // Stores a new number, with the watch checks.
    void setInteger(int32_t n, const QString& name);
    // Without an attribute: copies the register into the variable's object (assignValue),
    // with the watch checks. With one: the attribute store (OSLAttributes.cpp).
    void setVariable(const QString& name, const QString& attribute = QString());
    bool variableExists(const QString& name) const;
    void removeVariable(const QString& name);
    QStringList allVariableNames() const;
    bool booleanVariable(const QString& name) const;
    int32_t integerVariable(const QString& name) const;
    KeyValueCoding* clanVariable(const QString& name);
    int32_t personVariable(const QString& name);
    int32_t nextTestBonus(const QString& name);
    void resetVariablesBeforeInteractivity();
    void resetVariablesAfterInteractivity();
    const QStringList& watchVariables() const;
    void setWatchVariables(const QStringList& names);
    void clearLocalVariables();

    // The hooks are kept with the shared globals, so nested interpreters use them too.
    void setChangeSceneHooks(ChangeSceneHooks hooks);
    bool runningChangeScript() const { return m_runningChangeScript; }

    // True when `name` is a local's name (one character up to "z" once lower-cased).
    static bool isLocalName(const QString& name);
    // The reset lists of the data file "OSL", kept for the whole run once read.
    static QStringList resetBeforeInteractivityNames();
    static QStringList resetAfterInteractivityNames();

    // --- Skill names ----------------------------------------------------------------------
    struct SkillName {
        const char* name;
        int number;
    };
    static const SkillName* skillNameTable(int* count);
    // The first name with that number ("Poetry" for 25); an unknown number is an assertion.
    static QString nameOfSkill(int number);
    // The number of an exactly matching name, 0 when none.
    static int skillNumber(const QString& name);

    // --- The register ---------------------------------------------------------------------
    OSLValue& value() { return m_value; }
    const OSLValue& value() const { return m_value; }

    // --- Attributes (OSLAttributes.cpp) ----------------------------------------------------
    // Puts the variable's value, or its attribute, into the register.
    void loadVariable(const QString& name, const QString& attribute, bool log);
    void loadClan(const OSLValue& v, const QString& attribute);
    void loadPerson(const OSLValue& v, const QString& attribute);
    void loadFamily(const OSLValue& v, const QString& attribute);
    void loadList(const OSLValue& v, const QString& attribute);
    void loadFederation(const OSLValue& v, const QString& attribute);
    void setClan(const QString& name, const QString& attribute);
    void setPerson(const QString& name, const QString& attribute);
    // The register takes the clan's person with that index, or zero when the index is not
    // above 0 or the clan has no such person.
    void returnPerson(int32_t index, const KeyValueCoding* clan);
    // The register takes the federation (by its "index").
    void returnFederation(const KeyValueCoding* federation);

    // The gender and number context that reading leaves for the text placeholders.
    int lastGender() const { return m_lastGender; }
    void setLastGender(int gender) { m_lastGender = gender; }
    const QString& lastGenderFrom() const { return m_lastGenderFrom; }
    void setLastGenderFrom(const QString& from) { m_lastGenderFrom = from; }
    int32_t lastNumber() const { return m_lastNumber; }
    void setLastNumber(int32_t n) { m_lastNumber = n; }
    // While advice is prepared, placeholder values are not written to the script log.
    bool processingAdvice() const { return m_processingAdvice; }
    void setProcessingAdvice(bool on) { m_processingAdvice = on; }
    // While a trigger condition is checked.
    bool checkingCondition() const { return m_checkingCondition; }
    void setCheckingCondition(bool on) { m_checkingCondition = on; }

    // --- Saving ---------------------------------------------------------------------------
    void saveTo(SaveFile& file) const;
    // Reads the saved globals; the values made at the start win. Of the others, only the names in
    // `constants` may come back unchangeable: any other saved value marked so (a damaged save)
    // loads changeable, as scripts and the game expect.
    void loadFrom(SaveFile& file, const QSet<QString>& constants = {});

private:
    struct Globals {
        QHash<QString, OSLValuePtr> variables;  // lower-case names
        QStringList watchVariables;             // lower-case names
        QHash<QString, QString> foldedNames;    // names as asked for -> their store keys
        // The last save's record of the store: the names in the order it wrote them, where
        // each entry of the store's own order went in it, and the value objects it wrote (kept
        // only so that each save need not make the list anew).
        QStringList savedNames;
        std::vector<qsizetype> savedOrder;
        std::vector<const OSLValue*> savedValues;
        ChangeSceneHooks hooks;
        // Counts the changes of which value object answers a name, in the globals and in the
        // locals of every interpreter sharing them: an entry made, replaced or removed. The
        // interpreter keeps resolved value objects only while it stays the same.
        quint64 generation = 1;
    };
    void entriesChanged() { ++m_globals->generation; }

    void loadStandardVariables();
    // The store's key of a variable name (the name lower-cased), folded once per name.
    QString foldedName(const QString& name) const;
    void setVariableAttribute(const QString& name, const QString& attribute);
    void loadOther(const QString& name, const OSLValue& v, const QString& attribute);
    void willChange(const QString& name, const OSLValue& newValue);
    void didChange(const QString& name, const OSLValue& oldValue);
    void runChangeScene(const QString& scene);
    OSLValue currentValueOf(const QString& lowerName) const;

    std::shared_ptr<Globals> m_globals;
    QHash<QString, OSLValuePtr> m_localVariables;
    bool m_runningChangeScript = false;
    OSLValue m_value;

    int m_lastGender = 0;
    QString m_lastGenderFrom;
    int32_t m_lastNumber = 0;
    bool m_processingAdvice = false;
    bool m_checkingCondition = false;

    // === Interpreter ===========================================================================
    // Reserved for the bytecode interpreter, the expression evaluator, built-in dispatch and
    // placeholders: their methods and members are added below this line, nowhere else.
public:
    // --- Running bytecode (OSLInterpreter.cpp) --------------------------------------------
    // The words being run: a scene's, a trigger condition's. Positions are word indices.
    struct Words {
        const quint16* data = nullptr;
        quint32 size = 0;
        Words() = default;
        Words(const quint16* words, quint32 count) : data(words), size(count) {}
        Words(const QList<quint16>& words) : data(words.constData()), size(quint32(words.size())) {}
    };
    // explodePos while running; any other value suspends the run there.
    static constexpr quint32 kRunning = 0xFFFFFFFF;
    // A run-stack slot marked by "Pop": the level below it is dropped with it.
    static constexpr quint32 kPoppedSlot = 0xDEAD;

    // Runs a scene from `pos` (its name is the reason of the level) and keeps `scene` as the
    // running scene. Returns when the scene ends or suspends for the player.
    void runBytecodesPosScene(Words words, quint32 pos, class RunningScene* scene);
    // Runs one level with no caller: a condition, a response handler, a restart.
    void runBytecodesPosWhy(Words words, quint32 pos, const QString& why);
    // Resumes a suspended run, innermost level first.
    void restart();
    bool isStillRunning() const { return m_runDepth > 0; }
    // Before a new run: drops the run state and the pending operator; with YES also the locals
    // and the log's first error.
    void newScriptResettingLocals(bool resetLocals);
    // Runs a scene nested, on a nested interpreter; its "result" becomes `value`.
    std::unique_ptr<class RunningScene> doScript(const QString& name);
    // Replaces the running scene's words by another scene's; the run goes on at position 0.
    quint32 gotoScript(const QString& name);
    // A delay given in seasons (or in turns above 20000, or the rest of the year) in turns.
    int32_t delayFromSeasons(const OSLValue& delay) const;
    // When the running scene has result text to show first: suspends so that the whole
    // assignment runs again after it, and answers YES.
    bool checkForPendingTextFromPos(quint32 pos);
    quint32 explodePos() const { return m_explodePos; }
    void setExplodePos(quint32 pos) { m_explodePos = pos; }
    // The truth of `value` after a condition run.
    bool booleanResult() const { return m_value.booleanValue(); }
    // The scene being run; nullptr for a run without one, and once its owner has dropped it.
    RunningScene* script() const { return m_script.get(); }
    const QString& sceneName() const { return m_sceneName; }
    void setSceneName(const QString& name) { m_sceneName = name; }
    QString description() const;
    // The run stack, for tests and the debug console.
    int runDepth() const { return m_runDepth; }
    quint32 runStackSlot(int level) const { return m_runStack.value(level); }
    // Tests lower the tokens a run may execute (kMaxTokensPerRun); 0 restores it.
    static void setRunBudgetForTesting(quint32 tokens);
    // The number path (OSLNumberPath.cpp) takes a run of tokens once the run loop reaches its
    // start a second time; tests switch it off, or on at the first time, to compare.
    enum class NumberPath { Off, Normal, Eager };
    static void setNumberPathForTesting(NumberPath path);
    // Tokens the number path has taken since the program started.
    static quint64 numberPathTokensForTesting();
    // Tokens executed by the latest run (the debug console and the benchmark show it).
    quint32 tokensExecutedInRun() const;

    // Executes one token read just before `pos`; answers the position after the command.
    quint32 doCommand(quint16 token, quint32 pos);
    // Operand readers: each reads at `pos` and advances it. A read past the scene's last word
    // ends the scene with an error.
    quint16 readToken(quint32& pos)
    {
        requireWords(pos, 1);
        const quint16 word = m_buffer[pos];
        if (WordClass(word) == kVariableClass)
            m_varPos = pos;
        else if (word == kAssignWord)
            m_equatePos = m_varPos;
        ++pos;
        return word;
    }
    quint16 readUInt16(quint32& pos)
    {
        requireWords(pos, 1);
        return m_buffer[pos++];
    }
    int16_t readInt16(quint32& pos);
    int32_t readInt32(quint32& pos);
    QString readTokenString(quint32& pos);
    // A text reference; scene texts are expanded for placeholders as they are read.
    QString readString(quint32& pos, bool replacePlaceholders);

    // --- Expressions (OSLExpressions.cpp) -------------------------------------------------
    // An operator token, or the completion of an operator whose right operand suspended.
    quint32 startMath(quint16 op, quint32 pos);
    quint32 startParen(quint32 pos);
    quint32 getParameter(quint32 pos);
    quint32 getParameterStart(quint32 pos, bool* isParen);
    quint32 getParameterEnd(quint32 pos, bool isParen);
    quint32 getParameterForTrigger(quint32 pos);
    quint32 min(quint32 pos);
    quint32 max(quint32 pos);
    // The smaller (or larger) of the two arguments; `min` and `max` differ only in the test.
    quint32 minOrMax(quint32 pos, bool wantMax);
    quint32 testedSkill(quint32 pos);
    quint32 testOpposition(quint32 pos);
    void clearCond();
    int32_t determineTesteeForSkill(int skill);
    int32_t testBestSkillOnRing(const QString& skill);
    int32_t testModifier() const { return m_testModifier; }
    int32_t testBumps() const { return m_testBumps; }

    // --- Built-in calls (OSLDispatch.cpp) -------------------------------------------------
    // Ends a prompt: the scene's pending choice is `what`, the screen is told, and the run
    // suspends to resume at `pos`.
    void choose(quint32 pos, int what);
    void returnBoolean(bool b) { m_value.assignBoolean(b); }
    void returnInteger(int32_t n) { m_value.assignInteger(n); }
    void returnClan(const KeyValueCoding* clan);

    // --- Placeholders (OSLPlaceholders.cpp) -----------------------------------------------
    QString replacePlaceholdersIn(const QString& text);
    QString replacePlaceholdersInLeftRight(const QString& text, QChar left, QChar right);
    // Turns on, for the rest of the run, the test runner's check that number placeholders of
    // locals are not zero.
    static void testNonZeroInPlaceholder();

private:
    // A fault of the scene's words: ends the scene with an error naming it.
    [[noreturn]] void fault(const QString& message) const;
    void endRunAfterFault(const QString& message);
    bool tracing() const { return m_tracing; }
    void updateTracing();
    void traceInstruction(quint32 pos) const
    {
        if (m_tracing) dumpInstruction(pos);
    }
    void dumpInstruction(quint32 pos) const;
    class InterpreterWorld& world() const;
    void setBuffer(Words words);
    quint16 peekWord(quint32 pos) const
    {
        requireWords(pos, 1);
        return m_buffer[pos];
    }
    // `count` words from `pos` lie within the scene; reading none at its very end is no fault.
    void requireWords(quint32 pos, quint32 count) const
    {
        if (pos > m_bufferCount || count > m_bufferCount - pos) readPastTheEnd(pos);
    }
    [[noreturn]] void readPastTheEnd(quint32 pos) const;
    QString readPackedString(quint32 pos, quint32 byteCount) const;

    void runTopLevel(quint32 pos, const QString& why);
    void runBytecodesPosLastPosWhy(quint32 pos, quint32 lastPos, const QString& why);
    void popLevel();
    void logLevelStart(quint32 pos, quint32 lastPos, const QString& why) const;
    void restartLevels();
    quint32 doOpcode(quint16 token, quint32 pos);
    quint32 readVariableReference(quint16 token, quint32 pos);
    // A variable as the words name it, resolved to the store's value object for as long as the
    // store's entries stay the same. One site per name, kept as long as the interpreter, so
    // the words being run, the last variable read and a pending assignment point to it.
    struct VariableSite {
        QString name;   // as the words give it (the trace shows it, the store is called with it)
        QString lower;  // the store's key
        bool special = false;  // "true" and "false": answered without a table entry
        OSLValue* value = nullptr;  // valid while `generation` is the store's
        quint64 generation = 0;
    };
    VariableSite* siteNamed(const QString& name);
    VariableSite* localSite(int letter);
    // The site of a named variable word (kNamedVariableWord and an inline string) at `pos`,
    // read once per position while the same words run; advances `pos` past the string.
    VariableSite* readVariableSite(quint32& pos);
    // The value object of a variable that has an entry, or nullptr.
    OSLValue* resolve(VariableSite& site)
    {
        if (site.generation != m_globals->generation) {
            site.value = site.special ? nullptr : existingVariable(site.lower);
            site.generation = m_globals->generation;
        }
        return site.value;
    }
    // The value object of a variable that has an entry, or nullptr (the name lower-cased).
    OSLValue* existingVariable(const QString& lowerName);
    quint32 branch(quint32 pos);
    quint32 forEach(quint32 pos);
    QString readLoopVariable(quint32& pos, const char* fault);
    quint32 trigger(quint16 token, quint32 pos);
    quint32 sendMission(quint32 pos);
    quint32 addAdvice(quint32 pos);

    void clearPendingMath();
    void applyOperator(quint16 op, OSLValue& left, VariableSite* variable, const QString& attribute);
    void assignOperator(quint16 op, VariableSite* variable, const QString& attribute);
    void skillTest(const OSLValue& left);
    int32_t dice(const OSLValue& left, const OSLValue& right);
    quint32 executeOperators(quint32 pos, bool includeVersus);

    quint32 callBuiltin(quint16 token, quint32 pos);
    quint32 doFunction(quint16 token, quint32 pos);
    quint32 missionReturnsAs(quint32 pos);
    void dispatch(struct ScriptCall& call, bool logReturned);

    QString expandPlaceholder(const QString& placeholder, bool* isVariable);
    QString expandVariablePlaceholder(const QString& placeholder);
    // The short name of the deity the last variable placeholder wrote; null when it wrote
    // anything else. A possessive after the placeholder is made on it.
    QString m_expandedDeityShortName;

    // The words being run.
    const quint16* m_buffer = nullptr;
    quint32 m_bufferCount = 0;
    std::deque<VariableSite> m_sites;  // never moved while the interpreter lives
    QHash<QString, VariableSite*> m_sitesByName;
    std::array<VariableSite*, 26> m_localSites{};
    VariableSite* m_ourClanSite = nullptr;
    std::vector<VariableSite*> m_siteAt;  // by position of the words being run
    std::vector<quint32> m_sitePositions;  // the positions set in m_siteAt

    // --- The number path (OSLNumberPath.cpp) ----------------------------------------------
    // Tokens of the run loop that only read numbers from variables, reckon, and store numbers
    // into variables that exist, compiled once per position into steps on plain numbers. The
    // steps leave what the tokens one by one would leave; at the first value that is not a
    // number (or a missing variable) they hand over to the run loop at the last token boundary.
    struct NumberStep {
        // CombineNumber and CombineRead combine the top value with a number or a variable;
        // AssignNumber stores a number (the operand of Assign) into a variable. AssignOver and
        // AssignPush are Assign and AssignNumber without their left operand on the stack (the
        // unchecked steps): the result replaces the operand, or is pushed.
        enum Kind : quint8 { Push, Read, Drop, Combine, CombineNumber, CombineRead, Assign, AssignNumber, AssignOver, AssignPush, Branch };
        Kind kind = Push;
        quint16 op = 0;            // Combine..., Assign...: the operator word
        quint32 checkpoint = 0;    // Read, CombineRead, Assign...: where to hand over
        OSLNumber number;          // Push, CombineNumber, AssignNumber
        VariableSite* site = nullptr;  // Read, CombineRead, Assign...
        quint32 jump[2] = {0, 0};  // Branch: where the run loop goes on when false, when true
    };
    // What the tokens up to a boundary have done besides the register and the stores.
    struct NumberCheckpoint {
        quint32 pos = 0;
        quint32 tokens = 0;  // executed, each against the run's budget
        int stack = 0;       // the register is the top value of this many
        VariableSite* lastVariable = nullptr;  // the last variable read, when one was
        qint64 varPos = -1;  // the readers' marks, when set
        qint64 equatePos = -1;
        bool clearedCond = false;  // a parenthesis
        bool clearedMath = false;  // an operand read for an operator
    };
    // A step of fastSteps as the unchecked executor runs it: its kind and operator folded
    // into one code, so each step is one dispatch, and its variable as the value object
    // itself, so a read is one indirection (the run's fitGeneration says for which store).
    struct FitStep {
        quint8 code = 0;
        OSLNumber number;          // Push, CombineNumber..., AssignNumber..., AssignPush...
        OSLValue* value = nullptr;  // Read, CombineRead..., the Assign...
    };
    struct NumberRun {
        std::vector<NumberStep> steps;
        std::vector<NumberStep> fastSteps;  // the same, for a run whose variables are all fit
        std::vector<FitStep> fitSteps;      // fastSteps to run, ending in a branch or an end
        std::vector<VariableSite*> fitSites;  // by fitSteps' index: the variable, or nullptr
        quint64 fitGeneration = 0;          // the store's generation fitSteps' values are of
        quint32 branchJump[2] = {0, 0};     // the branch's, when fitSteps end in one
        std::vector<NumberCheckpoint> checkpoints;  // the start, then one after each token
        int depth = 0;      // evaluation nesting below the run loop
        int stackSize = 0;
        bool assigns = false;
        std::vector<VariableSite*> numberSites;  // read as numbers (also by "+=" and "-=")
        std::vector<VariableSite*> storeSites;   // stored into
    };
    class NumberCompiler;
    // Runs the number run starting at `pos`, if any, and the runs its branches go to; answers
    // where the run loop goes on.
    quint32 runNumbers(quint32 pos);
    // Answers where the run loop goes on; `branched` when the run ended in its branch.
    quint32 executeNumbers(NumberRun& run, bool& branched);
    // The steps one by one, each checking its variable; hands over at the first that does not fit.
    quint32 executeCheckedSteps(const NumberRun& run, bool& branched);
    // fitSteps, once every variable of the run was found fit for them.
    quint32 executeFitSteps(NumberRun& run, bool& branched);
    quint32 handOverNumbers(const NumberRun& run, quint32 checkpoint, const OSLNumber* stack);
    std::vector<qint32> m_numberRunAt;  // by position: 0 unseen, -1 seen, -2 none, n run n - 1
    std::vector<quint32> m_numberRunPositions;  // the positions set in m_numberRunAt
    std::vector<NumberRun> m_numberRuns;
    std::vector<OSLNumber> m_numberStack;
    // The scene being run, held by its handle: it answers nullptr once the scene's owner has
    // dropped the scene, so nothing here can reach a scene that is gone.
    class SceneReference {
    public:
        SceneReference& operator=(RunningScene* scene)
        {
            m_handle = scene ? scene->handle() : nullptr;
            return *this;
        }
        RunningScene* get() const { return m_handle ? *m_handle : nullptr; }
        RunningScene* operator->() const { return get(); }
        explicit operator bool() const { return get() != nullptr; }

    private:
        RunningScene::Handle m_handle;
    };
    SceneReference m_script;
    QString m_sceneName;
    static QList<quint32> emptyRunStack();  // kRunStackDepth slots
    QList<quint32> m_runStack = emptyRunStack();
    int m_runDepth = 0;
    int m_levelSlot = 0;  // the run-stack slot of the level being executed
    quint32 m_explodePos = kRunning;
    quint32 m_equatePos = 0;
    quint32 m_varPos = 0;
    VariableSite* m_lastVariable = nullptr;
    QString m_lastAttribute;
    quint32 m_pendingMakeChoiceWithAdvice = 0;
    int m_nesting = 0;  // evaluation depth in the call stack (kMaxEvaluationNesting)
    quint32 m_tokensLeft = 0;  // of the present run (kMaxTokensPerRun)
    void startRunBudget();
    bool m_tracing = false;

    // The operator whose right operand suspended the run, completed by restart.
    bool m_mathPending = false;
    VariableSite* m_mathStackVariable = nullptr;
    QString m_mathStackAttribute;
    quint16 m_mathStackToken = 0;

    // The next skill test.
    QString m_testedSkill;
    QString m_testOpposition;
    int m_testee = 0;  // person index of the player clan, 0 for none
    bool m_explicitTestee = false;
    int32_t m_testModifier = 0;
    int32_t m_testBumps = 0;
};
