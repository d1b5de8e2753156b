// The scene assembler: scene headers, statements, instructions, and writing the files.
#include "scenec/SceneAssembler.h"

#include "game/TestedSkillWords.h"
#include "platform/AtomicFile.h"
#include "scenec/SceneExpressions.h"
#include "script/OSL.h"
#include "script/ScriptVariableNames.h"
#include "script/QueueKinds.h"
#include "script/ScriptLimits.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {
// Tries three tokens, then two, then one, so the longest keyword on the line wins: a line that
// begins "Delete Response 1" is looked up whole before "Delete Response" and "Delete". On success
// the row is returned and `keyword` and `tokens` are set, the latter telling the caller how many
// tokens to skip. On nullptr both stay untouched.
const ScriptInstruction* StatementKeyword(LineReader& in, QString* keyword, size_t* tokens)
{
    // The longest keyword of up to three tokens ("Delete Response 1").
    for (size_t count = 3; count >= 1; --count) {
        QString text;
        bool complete = true;
        for (size_t i = 0; i < count; ++i) {
            const SourceToken* token = in.peek(i);
            // A quoted text cannot be part of a keyword, and a short line has no token here at
            // all. Either way this length is given up and a shorter one tried: with a keyword
            // followed by one quoted text, lengths 3 and 2 fail and length 1 finds the keyword.
            if (token == nullptr || token->kind == SourceToken::String) {
                complete = false;
                break;
            }
            if (i > 0) text += QLatin1Char(' ');
            text += token->text;
        }
        if (!complete) continue;
        const ScriptInstruction* row = KeywordRow(text);
        if (row == nullptr) continue;
        // Words that give a value, combine values or group them belong to expressions. Returning
        // at once, not trying a shorter match, leaves the whole line to the expression parser in
        // statement().
        if (row->has(kWordValue) || row->has(kWordOperator) || row->has(kWordGroup)) return nullptr;
        *keyword = text;
        *tokens = count;
        return row;
    }
    return nullptr;
}

bool HasWord(const SourceLine& line, const char* word)
{
    for (const SourceToken& token : line.tokens)
        if (token.isWord(word)) return true;
    return false;
}

// Reads a number with an optional leading "-", which the lexer delivers as a token of its own. The
// value stays a double so that one function serves 16-bit and 32-bit operands, signed and
// unsigned, and each caller narrows it after the range check.
double IntegerOperand(LineReader& in, double low, double high, const QString& what)
{
    const SourceToken& token = in.next();
    double value = 0;
    if (token.kind == SourceToken::Punct && token.text == QLatin1String("-")) {
        const SourceToken& number = in.next();
        if (number.kind == SourceToken::Number) value = -number.number;
        else LineReader::fail(QStringLiteral("expected %1 (a number)").arg(what));
    } else if (token.kind == SourceToken::Number && token.integral) {
        value = token.number;
    } else {
        LineReader::fail(QStringLiteral("expected %1 (a whole number), found \"%2\"").arg(what, token.text));
    }
    // Both ends are allowed: with 0 ... 65535, the value 65535 passes and 65536 fails. The check
    // has to come before the callers' casts, since converting a double that does not fit the
    // integer type is undefined.
    if (value < low || value > high)
        LineReader::fail(QStringLiteral("%1 must be %2 ... %3, not %4").arg(what).arg(low).arg(high).arg(value));
    return value;
}

// Needs at least one quoted text and joins the ones that follow it directly, with nothing between
// them: "ab" "cd" gives abcd, so a space at a seam must be inside the quotes. The first token of
// another kind ends the text and is left for the caller.
QString TextOperand(LineReader& in, const QString& keyword)
{
    if (in.peek() == nullptr || in.peek()->kind != SourceToken::String)
        LineReader::fail(QStringLiteral("%1 takes a text in double quotes").arg(keyword));
    QString text;
    while (in.peek() && in.peek()->kind == SourceToken::String) text += in.next().text;
    return text;
}

// "-" yields an empty string, the same value a branch's second target has when "Else" is left out.
// A label is not looked up here, so a branch may name one that is defined further down.
QString TargetOperand(LineReader& in)
{
    const SourceToken& token = in.next();
    if (token.isPunct("-")) return {};
    if (token.kind != SourceToken::Identifier) LineReader::fail(QStringLiteral("expected a label or \"-\", found \"%1\"").arg(token.text));
    return token.text;
}

// A response number after "Response", "Delete Response" or "Restore Response" that has no
// keyword of its own.
[[noreturn]] void FailResponseNumber(const QString& keyword, const SourceToken& number)
{
    LineReader::fail(QStringLiteral("%1 takes a response number 1 ... 11, not %2").arg(keyword, number.text));
}

// Whether the line from token `from` on is a branch's two targets ("yes, no", "- no" ...).
bool IsTwoTargets(const LineReader& in, size_t from)
{
    // Example for "If yes, no" with `from` 1: token 2 is the comma, so `comma` is 1, token 3 is
    // the second target and token 4 must not exist. For "If yes no" `comma` is 0 and the end is
    // expected at token 3.
    auto target = [](const SourceToken* t) { return t && (t->kind == SourceToken::Identifier || t->isPunct("-")); };
    const size_t comma = in.peek(from + 1) && in.peek(from + 1)->isPunct(",") ? 1 : 0;
    return target(in.peek(from)) && target(in.peek(from + 1 + comma)) && in.peek(from + 2 + comma) == nullptr;
}

// The local variables a skill test sets: the degree of success and its bonus.
bool IsSetByTheInterpreter(const QString& folded)
{
    // The caller passes the name in lower case, as the variable checks compare names without
    // regard to case.
    return folded == QLatin1String("q") || folded == QLatin1String("b");
}

bool IsSharedVariable(const QString& folded)
{
    // The set is built on the first call and kept for later ones. Its names are lowered, so
    // `folded` must be lower case too or nothing matches.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const QString& name : SharedScriptVariableNames()) set.insert(name.toLower());
        return set;
    }();
    return names.contains(folded);
}

// How to write what a block "If ... EndIf" would do.
constexpr char kNoBlockIf[] =
    "there is no block \"If ... EndIf\": If goes on at a label. Write \"If CONDITION Then yes Else no\", "
    "then each branch's lines after its label (\"yes:\"), ending with \"G\" to a label after both, or \"R\"";

// A line "EndIf", "End If" or "ENDIF" alone.
bool IsEndIf(const SourceLine& line)
{
    // Joining the words without a space lets "End If" and "EndIf" compare equal. Any token that is
    // not an identifier rules the line out, so "EndIf:" is still taken as a label by statement().
    QString words;
    for (const SourceToken& token : line.tokens) {
        if (token.kind != SourceToken::Identifier) return false;
        words += token.text;
    }
    return words.compare(QLatin1String("EndIf"), Qt::CaseInsensitive) == 0;
}

// The header word a misspelt header line most likely stands for ("triger" for "trigger").
QString LikelyHeaderWord(const QString& word)
{
    // A word that differs just in case is accepted too, so "Trigger" leads to "trigger". Otherwise
    // one edit is allowed: "triger" lacks one letter and matches, while a word two edits away
    // gives an empty result and is treated as an ordinary statement.
    for (const char* header : {"trigger", "condition", "tags"}) {
        const QString name = QLatin1String(header);
        if (word.compare(name, Qt::CaseInsensitive) == 0 || EditDistance(word.toLower(), name) == 1) return name;
    }
    return {};
}

// The skills a test names: the engine's table of skills, as the game finds the best of the
// clan's leaders in one.
QStringList SkillNames()
{
    int count = 0;
    const OSL::SkillName* table = OSL::skillNameTable(&count);
    QStringList names;
    for (int i = 0; i < count; ++i) names.append(QLatin1String(table[i].name));
    return names;
}

// A test's skill must be one the game knows: without a testee the exact name of a skill of the
// engine's table (the leader best at it is tested) or "BestSkill" (the skill the variable
// "testedSkill" names); with one, the person's rating is read, where the case does not matter
// and "Custom" stands for Lore. Any other name would stop the scene when the test runs.
void CheckTestedSkill(const QString& skill, bool testeeGiven)
{
    if (skill.compare(QLatin1String("BestSkill"), Qt::CaseInsensitive) == 0) return;
    const QStringList names = SkillNames();
    // The table is compared with exact case. The looser word test counts only when a testee is
    // given, so the same spelling can be accepted with a testee and refused without one.
    if (names.contains(skill) || (testeeGiven && IsTestedSkillWord(skill))) return;
    QString hint;
    // Starting at 3 with a strict comparison limits the hint to names at most two edits away, and
    // among equally close names the first in the table stays. A name that differs just in case
    // counts as 0 and so beats a real misspelling.
    int closest = 3;
    for (const QString& candidate : names) {
        const int distance = candidate.compare(skill, Qt::CaseInsensitive) == 0 ? 0 : EditDistance(skill, candidate);
        if (distance < closest) {
            closest = distance;
            hint = QStringLiteral("; did you mean \"%1\"?").arg(candidate);
        }
    }
    LineReader::fail(QStringLiteral("a test names no skill \"%1\"%2 (the skills: %3; or BestSkill)")
                         .arg(skill, hint, names.join(QStringLiteral(", "))));
}

// "; did you mean "x"?" with the name among `names` one edit from `name` (names of four
// letters or more), or nothing.
QString NameHint(const QString& name, const QStringList& names)
{
    // In a name of up to three letters one edit changes so much that the hint would mostly
    // mislead. For longer names the first match in list order is returned, so the caller's order
    // decides between several.
    if (name.size() < 4) return {};
    for (const QString& candidate : names)
        if (EditDistance(name, candidate) == 1 || (candidate != name && candidate.compare(name, Qt::CaseInsensitive) == 0))
            return QStringLiteral("; did you mean \"%1\"?").arg(candidate);
    return {};
}
}  // namespace

// One source file being assembled.
class SourceAssembly {
public:
    // Works on one file and lives for a single run(). Scenes, messages and the notes for the
    // checks across files all go to the owner, which must outlive this object; just the scene
    // being read is kept here.
    SourceAssembly(SceneAssembler& owner, const QString& file) : m_owner(owner), m_file(file) {}

    void run(const std::vector<SourceLine>& lines)
    {
        // A file with nothing but blanks and comments is most likely one not yet written, or
        // saved empty by mistake.
        if (lines.empty()) warn(1, QStringLiteral("the file holds no scene (a scene begins with a line \"scene NAME\")"));
        for (const SourceLine& line : lines) {
            // One try per line: a syntax error costs the rest of that line and reading goes on
            // with the next, so one run reports errors from many lines. Words emitted before the
            // error stay in the scene's code, which does no harm because CompileSceneFiles()
            // writes nothing once there are errors.
            try {
                handle(line);
            } catch (const SceneSyntaxError& e) {
                error(line.line, e.message);
            }
        }
        // The last scene has no following "scene" line to close it, so the end of the file does.
        finishScene();
    }

private:
    struct Scene {
        AssembledScene out;
        bool hasTrigger = false;
        // A header line was misspelt (and reported): the missing trigger is not reported again.
        bool headerMisspelt = false;
        // Set by the first line that is not a header line, even if that line then fails. From
        // there on "tags", "trigger" and "condition" are refused.
        bool bodyStarted = false;
        // True while the last statement was a Return with no label after it. finishScene() adds a
        // closing Return when this is false.
        bool lastWasReturn = false;
        SceneCode code;
    };

    void error(int line, const QString& message) { m_owner.m_errors.push_back({m_file, line, message}); }
    void warn(int line, const QString& message) { m_owner.m_warnings.push_back({m_file, line, message, true}); }

    // What an expression reads, assigns and names, for the checks across all sources.
    const SceneExpr& note(const SceneExpr& e, int line)
    {
        // Walks the expression tree and hands back its argument, so a call can be nested inside
        // emit(). It records names but emits no code.
        switch (e.kind) {
        case SceneExpr::Variable: noteRead(e.name, line); break;
        case SceneExpr::Assign: {
            // Child 0 is the target, child 1 the value. "x = y" assigns x and reads y. A target
            // with an attribute changes something of an existing value, so its variable counts as
            // read. The early return keeps the loop below from counting a plain target as read.
            const SceneExpr& target = *e.children[0];
            if (target.attribute.isEmpty()) noteAssigned(target.name);
            else noteRead(target.name, line);
            note(*e.children[1], line);
            return e;
        }
        case SceneExpr::Keyword:
            if (e.row->opcode != kScriptNameWord &&
                (e.row->operands[0] == ScriptOperand::InlineString || e.row->operands[0] == ScriptOperand::OpenParen))
                noteScene(e.name, QString::fromLatin1(e.row->keyword), line);
            break;
        case SceneExpr::Text: noteTextReads(e.name, line); break;
        default: break;
        }
        // The operands are walked as well, so a variable deep inside a condition or an argument is
        // found.
        for (const auto& child : e.children) note(*child, line);
        return e;
    }
    void noteRead(const QString& name, int line)
    {
        const QString folded = name.toLower();
        // "true" and "false" are answered by the variable store itself; "ourClan" is among the
        // variables the game sets, which finish() knows.
        if (folded == QLatin1String("true") || folded == QLatin1String("false")) return;
        // Just the first read of a variable is kept, over all sources and regardless of case. An
        // unassigned variable therefore gives one warning, at the place where it was first read,
        // not one for each use.
        if (m_owner.m_variablesRead.contains(folded)) return;
        m_owner.m_variablesRead.insert(folded);
        m_owner.m_variableReads.push_back({name, m_file, line, QString()});
    }
    void noteAssigned(const QString& name)
    {
        const QString folded = name.toLower();
        // The first spelling is kept as the value, because the hints in finish() show it; the key
        // is in lower case for the lookup.
        if (!m_owner.m_variablesAssigned.contains(folded)) m_owner.m_variablesAssigned.insert(folded, name);
    }
    void noteScene(const QString& name, const QString& keyword, int line)
    {
        // Unlike variable reads, each use is kept, so each line that names an unknown scene gets
        // its own error.
        m_owner.m_sceneUses.push_back({name, m_file, line, keyword});
    }
    // The variables that a text's placeholders read: "<name>", "<name.attribute>", "<~name>".
    void noteTextReads(const QString& text, int line)
    {
        for (qsizetype open = text.indexOf(u'<'); open >= 0; open = text.indexOf(u'<', open + 1)) {
            const qsizetype close = text.indexOf(u'>', open);
            // With no ">" after this "<" there can be none after a later one either, so the search
            // ends.
            if (close < 0) return;
            QString placeholder = text.mid(open + 1, close - open - 1);
            // A placeholder with a slash, a "#" or a space is not taken as a variable name and is
            // passed over, and the search goes on behind its "<".
            if (placeholder.contains(u'/') || placeholder.contains(u'#') || placeholder.contains(u' ')) continue;
            placeholder.remove(u'~');
            // Just the part before the first dot is a variable: "<~leader.name>" becomes
            // "leader.name" once "~" is removed, and "leader" is noted as read.
            const QString variable = placeholder.section(u'.', 0, 0);
            if (!variable.isEmpty()) noteRead(variable, line);
        }
    }
    // Sorts a line into scene start, variable list, header or statement, in that order. The line
    // must hold at least one token, as front() is called unchecked. Failures are thrown and turned
    // into messages by run().
    void handle(const SourceLine& line)
    {
        LineReader in(line);
        const SourceToken& first = line.tokens.front();
        if (first.isWord("scene")) {
            // The open scene is closed before the new name is read. If the name is then missing,
            // no scene is open, and the lines below are reported as standing before a scene
            // instead of being added to the previous one.
            finishScene();
            in.skip();
            startScene(line, in.name("the scene's name"));
            in.expectEnd("the scene's name");
            return;
        }
        // "variables NAME ..." before the first scene: variables set outside the scenes (by the
        // chapter's data), read without a warning.
        if (first.isWord("variables") && !m_scene) {
            in.skip();
            while (!in.atEnd()) {
                const SourceToken& token = in.next();
                if (token.kind != SourceToken::Identifier)
                    LineReader::fail(QStringLiteral("\"variables\" takes variable names, not \"%1\"").arg(token.text));
                // Counting the name as assigned is enough to keep finish() from warning about it.
                // This holds for all sources compiled together, not just this file.
                noteAssigned(token.text);
                in.acceptPunct(",");
            }
            return;
        }
        if (first.isWord("variables") && line.tokens.size() > 1 && line.tokens[1].kind == SourceToken::Identifier)
            LineReader::fail(QStringLiteral("\"variables\" belongs before the file's first \"scene\" line"));
        if (!m_scene) LineReader::fail(QStringLiteral("this line stands before the first \"scene\" line"));
        // From here on a scene is open; the reference stays valid because just finishScene() and
        // startScene() replace it.
        Scene& scene = *m_scene;
        const bool header = first.isWord("tags") || first.isWord("trigger") || first.isWord("condition");
        if (header && scene.bodyStarted)
            LineReader::fail(QStringLiteral("\"%1\" belongs to the scene's header, before its first instruction").arg(first.text));
        if (first.isWord("tags")) {
            // Unquoted tags come from the line's raw text, not from its tokens, and runs of blanks
            // shrink to one. Quoted tags are read as a text, with their inner blanks kept.
            QString tags = line.text.mid(4).trimmed();
            if (tags.startsWith(u'"')) {
                in.skip();
                tags = TextOperand(in, QStringLiteral("tags"));
                in.expectEnd("the tags");
            } else {
                tags = tags.simplified();
            }
            // Several "tags" lines add up: "a b" and then "c" give "a b c".
            QString& all = scene.out.scene.tags;
            all = all.isEmpty() ? tags : all + QLatin1Char(' ') + tags;
            return;
        }
        if (first.isWord("trigger") || first.isWord("condition")) {
            if (scene.hasTrigger) LineReader::fail(QStringLiteral("the scene has its trigger or condition already"));
            // Set before the operand is read: if the trigger or condition is malformed, its own
            // error is reported and finishScene() does not add that the scene has none.
            scene.hasTrigger = true;
            in.skip();
            if (first.isWord("trigger")) readTrigger(in, scene);
            else readCondition(in, line.line, scene);
            return;
        }
        // A misspelt header line before the scene's first instruction.
        if (!scene.bodyStarted && !scene.hasTrigger && first.kind == SourceToken::Identifier) {
            const QString header = LikelyHeaderWord(first.text);
            if (!header.isEmpty()) {
                // Failing here leaves `bodyStarted` false, so the header lines that follow the
                // misspelt one are still accepted.
                scene.headerMisspelt = true;
                LineReader::fail(QStringLiteral("unknown header line \"%1\"; did you mean \"%2\"? (a scene's header is its "
                                                "\"tags\" and one \"trigger KIND\" or \"condition EXPRESSION\" line)")
                                     .arg(first.text, header));
            }
        }
        // Set before statement() runs, as that may throw.
        scene.bodyStarted = true;
        statement(in, line, scene);
    }

    void startScene(const SourceLine& line, const QString& name)
    {
        // Replaces whatever scene was open, so finishScene() must have run first, as handle() sees
        // to.
        m_scene = std::make_unique<Scene>();
        m_scene->out.file = m_file;
        m_scene->out.line = line.line;
        m_scene->out.scene.name = name;
        const QString here = QStringLiteral("%1:%2").arg(m_file).arg(line.line);
        const auto previous = m_owner.m_sceneLocations.constFind(name);
        // A second scene of the same name is an error but is still assembled, so that mistakes in
        // its body are reported in the same run. The first place stays on record, and a third
        // definition points to it too.
        if (previous != m_owner.m_sceneLocations.constEnd())
            error(line.line, QStringLiteral("scene \"%1\" is defined already at %2").arg(name, *previous));
        else
            m_owner.m_sceneLocations.insert(name, here);
    }

    void readTrigger(LineReader& in, Scene& scene)
    {
        const SourceToken& token = in.next();
        // The number must be whole and in range before it is cast to 16 bits; otherwise a larger
        // one would wrap into another trigger. Names are accepted as bare words, not in quotes.
        if (token.kind == SourceToken::Number && token.integral && token.number >= kFirstSpecialTrigger && token.number <= 0xFFFF) {
            scene.out.scene.trigger = uint16_t(token.number);
        } else if (const SceneTriggerKind* kind = SceneTriggerKindNamed(token.text); kind && token.kind == SourceToken::Identifier) {
            scene.out.scene.trigger = kind->word;
        } else {
            QStringList names;
            for (const SceneTriggerKind& kind : kSceneTriggerKinds) names << QLatin1String(kind.name);
            LineReader::fail(QStringLiteral("unknown trigger \"%1\": use %2, or a number 0xFFF0 ... 0xFFFF")
                                 .arg(token.text, names.join(QStringLiteral(", "))));
        }
        in.expectEnd("the trigger");
    }

    void readCondition(LineReader& in, int line, Scene& scene)
    {
        const auto expression = ParseExpression(in);
        in.expectEnd("the condition");
        note(*expression, line);
        // The condition gets a code buffer of its own, apart from the scene's body, and ends with
        // its own Return. That Return counts towards the limit checked below.
        SceneCode code;
        ExpressionEmitter(code, line).emit(*expression);
        code.emit(kReturnWord);
        std::vector<std::pair<int, QString>> errors;
        scene.out.conditionLength = code.finish(&errors);
        if (code.position() > uint32_t(kConditionBufferWords))
            LineReader::fail(QStringLiteral("the condition has %1 words; a condition holds at most %2")
                                 .arg(code.position()).arg(kConditionBufferWords));
        scene.out.scene.condition = code.words();
    }

    // The order of the tests matters. A label is taken off first, then come the forms with a
    // syntax of their own, then the keyword table, then the guesses at misspellings, and what
    // remains is an expression. A guess placed before the table could refuse a valid instruction.
    void statement(LineReader& in, const SourceLine& line, Scene& scene)
    {
        SceneCode& code = scene.code;
        ExpressionEmitter emitter(code, line.line);
        const SourceToken* first = in.peek();
        const SourceToken* second = in.peek(1);

        // A label, alone or before an instruction.
        if (first->kind == SourceToken::Identifier && second && second->isPunct(":")) {
            if (KeywordRow(first->text))
                LineReader::fail(QStringLiteral("\"%1\" is a keyword, not a label").arg(first->text));
            if (!code.defineLabel(first->text)) LineReader::fail(QStringLiteral("label \"%1\" is defined twice").arg(first->text));
            // A label after a Return can be jumped to, so the code behind it needs an ending of
            // its own. With "R" and then "end:" as the last lines, this makes finishScene() add a
            // Return for "end" to land on.
            scene.lastWasReturn = false;
            in.skip(2);
            if (in.atEnd()) return;
            // Both pointers still refer to the label and its colon; they must be fetched again for
            // the instruction behind it.
            first = in.peek();
            second = in.peek(1);
        }
        scene.lastWasReturn = false;

        // If <condition> Then <target> [Else <target>]
        if (first->isWord("If") && HasWord(line, "Then")) {
            in.skip();
            // skillTest() notes its own expressions, while the ordinary condition is noted here.
            // Both leave their code before the branch word, which decides on the value they
            // produce.
            if (in.peek() && in.peek()->isWord("test")) skillTest(in, emitter, code);
            else emitter.emit(note(*ParseStatementExpression(in), line.line));
            const SourceToken& then = in.next();
            if (!then.isWord("Then"))
                LineReader::fail(QStringLiteral("expected \"Then\" after the condition, found \"%1\"%2").arg(then.text, KeywordHint(then.text)));
            // "If ... Then" closing the line opens a block in other languages.
            if (in.atEnd()) LineReader::fail(QStringLiteral("\"Then\" needs the label to go on at; ") + QLatin1String(kNoBlockIf));
            const QString whenTrue = TargetOperand(in);
            QString whenFalse;
            if (in.peek() && in.peek()->isWord("Else")) {
                in.skip();
                whenFalse = TargetOperand(in);
            }
            in.expectEnd("the targets");
            code.emit(kBranchWord);
            // Both targets are emitted even without "Else": true first, then false, the latter
            // empty in that case.
            code.emitTarget(whenTrue, line.line);
            code.emitTarget(whenFalse, line.line);
            return;
        }
        if (first->isWord("test")) {
            skillTest(in, emitter, code);
            in.expectEnd("the skill test");
            return;
        }
        // "If" without "Then" is the branch on the last value, "If yes, no": anything else is a
        // condition whose "Then" is missing.
        if (first->isWord("If") && !IsTwoTargets(in, 1)) {
            // Since no "Then" was found on this line, a word equal to it apart from case, such as
            // "THEN", is the likely mistake and is quoted in the hint.
            QString hint;
            for (const SourceToken& token : line.tokens)
                if (token.kind == SourceToken::Identifier && token.text.compare(QLatin1String("then"), Qt::CaseInsensitive) == 0)
                    hint = QStringLiteral("; did you mean \"Then\" for \"%1\"?").arg(token.text);
            LineReader::fail(QStringLiteral("\"If\" needs \"Then\" and a label after its condition: If CONDITION Then LABEL [Else LABEL]%1").arg(hint));
        }
        // The end of a block If that this language does not have.
        if (IsEndIf(line)) LineReader::fail(QStringLiteral("\"%1\" ends nothing; ").arg(line.text.trimmed()) + QLatin1String(kNoBlockIf));
        // "Delete Response 12" and "Restore Response 0" have no keyword of their own.
        if ((first->isWord("Delete") || first->isWord("Restore")) && second && second->isWord("Response") && in.peek(2) &&
            in.peek(2)->kind == SourceToken::Number && !KeywordRow(first->text + QStringLiteral(" Response ") + in.peek(2)->text))
            FailResponseNumber(first->text + QStringLiteral(" Response"), *in.peek(2));

        QString keyword;
        size_t tokens = 0;
        if (const ScriptInstruction* row = StatementKeyword(in, &keyword, &tokens)) {
            // The keyword may have been up to three tokens long, so the reader moves on by that
            // count and instruction() starts at the first operand. Anything left after the
            // operands is an error.
            in.skip(tokens);
            instruction(in, line.line, *row, keyword, scene);
            in.expectEnd(qPrintable(keyword));
            return;
        }

        // A name followed by a text, a number or another name reads as a misspelt instruction.
        if (first->kind == SourceToken::Identifier && second != nullptr && !second->isPunct("(") &&
            !second->isPunct(".") && second->kind != SourceToken::Punct &&
            KeywordRow(first->text) == nullptr &&
            KeywordRow(second->text) == nullptr)
            LineReader::fail(QStringLiteral("unknown instruction \"%1\"%2").arg(first->text, KeywordHint(first->text, KeywordKind::Statement, 3)));
        // A name alone reads a variable and does nothing else: one edit from a keyword it is
        // most likely that keyword misspelt.
        if (first->kind == SourceToken::Identifier && second == nullptr && KeywordRow(first->text) == nullptr) {
            const QString keyword = LikelyKeyword(first->text, KeywordKind::Statement);
            if (!keyword.isEmpty()) {
                warn(line.line, QStringLiteral("\"%1\" alone reads a variable and does nothing; did you mean \"%2\"?").arg(first->text, keyword));
                // Emitted without note(), unlike the expression below: the name has had its
                // warning, and noting it as read could bring a second one from finish().
                emitter.emit(*ParseStatementExpression(in));
                return;
            }
        }
        const auto expression = ParseStatementExpression(in);
        in.expectEnd("the expression");
        emitter.emit(note(*expression, line.line));
    }

    // test <skill> [<testee>] vs <opposition> <level>
    void skillTest(LineReader& in, ExpressionEmitter& emitter, SceneCode& code)
    {
        // Serves both a test on a line of its own and one inside "If ... Then". All parts are
        // parsed and checked before the first word is emitted, so a mistake in the test leaves no
        // half of it in the code.
        in.skip();  // "test"
        const QString skill = in.name("the tested skill");
        std::unique_ptr<SceneExpr> testee;
        // The testee is optional and recognised by "vs" not being the next word. Just a unary
        // expression is read, which leaves "vs" for the check that follows.
        if (!(in.peek() && (in.peek()->isWord("vs")))) note(*(testee = ParseUnary(in)), in.line());
        if (!(in.peek() && in.peek()->isWord("vs"))) LineReader::fail(QStringLiteral("a skill test needs \"vs\" and the opposition"));
        CheckTestedSkill(skill, testee != nullptr);
        in.skip();
        // The dot is skipped just when it touches "vs"; after a blank it is left in place and the
        // name that must follow fails.
        if (in.peek() && in.peek()->isPunct(".") && !in.peek()->spaceBefore) in.skip();  // "vs."
        const QString opposition = in.name("the opposition's name");
        const auto level = ParseExpression(in);
        note(*level, in.line());
        // The words go out in a fixed order: test word, skill, testee if any, versus word,
        // opposition word, opposition, level. Without a testee nothing is put in its place.
        code.emit(kTestSkillWord);
        code.emitInlineString(skill);
        if (testee) emitter.emitOptionalToken(*testee);
        code.emit(kVersusWord);
        code.emit(kTestOppositionWord);
        code.emitInlineString(opposition);
        emitter.emitArgument(*level);
    }

    // The reader stands behind the keyword. The opcode goes out first, then the operands as the
    // table row lists them; the caller checks that the line ends there.
    void instruction(LineReader& in, int line, const ScriptInstruction& row, const QString& keyword, Scene& scene)
    {
        SceneCode& code = scene.code;
        ExpressionEmitter emitter(code, line);
        if (row.has(kWordNotProcessed))
            LineReader::fail(QStringLiteral("\"%1\" is not run by the interpreter; use Text").arg(keyword));
        using O = ScriptOperand;
        // "Response" with a number that forms a keyword was matched whole by StatementKeyword(),
        // so a number still standing here is one without a keyword.
        if ((keyword == QLatin1String("Response")) && in.peek() && in.peek()->kind == SourceToken::Number)
            FailResponseNumber(keyword, *in.peek());
        code.emit(row.opcode);
        scene.lastWasReturn = row.opcode == kReturnWord;

        if (row.operands[0] == O::OpenParen) {  // SendMission name(...), MissionReturnsAs name(...)
            const QString name = in.name("a name");
            std::vector<std::unique_ptr<SceneExpr>> arguments;
            in.expectPunct("(", "before the arguments");
            if (!in.acceptPunct(")")) {
                do {
                    arguments.push_back(ParseExpression(in));
                    note(*arguments.back(), line);
                } while (in.acceptPunct(","));
                in.expectPunct(")", "to close the arguments");
            }
            // The number of arguments follows from the table row: each Argument or LastArgument
            // operand stands for one. All arguments are parsed before the first is emitted, so a
            // wrong count is reported before any argument code is added.
            size_t wanted = 0;
            for (O op : row.operands) wanted += (op == O::Argument || op == O::LastArgument) ? 1 : 0;
            if (arguments.size() != wanted)
                LineReader::fail(QStringLiteral("%1 takes %2 arguments, not %3").arg(keyword).arg(wanted).arg(arguments.size()));
            // The name after SendMission is not looked for among the scenes; the other names
            // written in this form are, when finish() runs.
            if (row.opcode != kSendMissionWord) noteScene(name, keyword, line);
            code.emit(kOpenParenWord);
            code.emitInlineString(name);
            for (const auto& argument : arguments) emitter.emitArgument(*argument);
            code.emit(kCloseParenWord);
            return;
        }
        // All three strings are emitted whichever form is used, with an empty one for a part the
        // keyword does not have. A keyword with "Value" but not "Clan" gives the scene, an empty
        // string, the value's variable and then the delay. Inside this block `scene` is the name,
        // hiding the parameter.
        if (row.opcode == kTriggerWithWord) {  // the scene, the clan's and the value's variable names, the delay
            const QString scene = in.name("the scene to trigger");
            noteScene(scene, keyword, line);
            code.emitInlineString(scene);
            const bool clan = keyword.contains(QLatin1String("Clan"));
            const bool value = keyword.contains(QLatin1String("Value"));
            in.acceptPunct(",");
            const QString clanVariable = clan ? in.name("the variable holding the clan") : QString();
            if (clan) noteRead(clanVariable, line);
            code.emitInlineString(clanVariable);
            if (clan) in.acceptPunct(",");
            const QString valueVariable = value ? in.name("the variable holding the value") : QString();
            if (value) noteRead(valueVariable, line);
            code.emitInlineString(valueVariable);
            if (value) in.acceptPunct(",");
            emitter.emit(note(*ParseExpression(in), line));
            return;
        }

        for (size_t i = 0; i < row.operandCount(); ++i) {
            // Commas between operands may be left out, so "a, b" and "a b" read the same.
            if (i > 0) in.acceptPunct(",");
            const QString what = QStringLiteral("the operand of %1").arg(keyword);
            switch (row.operands[i]) {
            case O::Word: code.emit(uint16_t(IntegerOperand(in, 0, 0xFFFF, what))); break;
            case O::Fraction: code.emit(uint16_t(IntegerOperand(in, 0, 0xFFFF, what))); break;
            // The range covers signed and unsigned notation: -1 and 65535 both become 0xFFFF. The
            // step through int32_t is needed because a negative double cannot be converted
            // directly to an unsigned type.
            case O::Int16: code.emit(uint16_t(int32_t(IntegerOperand(in, -32768, 65535, what)))); break;
            // Same idea in 32 bits: 4294967295 fits int64_t and then narrows to -1. Converting it
            // straight from double to int32_t would be undefined.
            case O::Int32: code.emitInt32(int32_t(int64_t(IntegerOperand(in, -2147483648.0, 4294967295.0, what)))); break;
            case O::Target: code.emitTarget(TargetOperand(in), line); break;
            case O::InlineString: {
                const QString name = in.name("a name");
                noteScene(name, keyword, line);  // Trigger, DoScript, GotoScript, UntriggerScene
                code.emitInlineString(name);
                break;
            }
            case O::TextRef: {
                const QString text = TextOperand(in, keyword);
                if (row.opcode != 0x0202 && row.opcode != 0x0201) noteTextReads(text, line);  // not a picture or music name
                code.emitTextReference(text);
                break;
            }
            case O::Token: emitter.emit(note(*ParseUnary(in), line)); break;
            case O::TriggerArgument:
                // Checked here so that the message speaks of the delay rather than of a missing
                // expression.
                if (in.atEnd()) LineReader::fail(QStringLiteral("%1 needs a delay (in seasons)").arg(keyword));
                emitter.emit(note(*ParseExpression(in), line));
                break;
            case O::LoopVariable: {
                const SourceToken& token = in.next();
                if (token.kind != SourceToken::Identifier) LineReader::fail(QStringLiteral("expected a variable, found \"%1\"").arg(token.text));
                // ForEach label, variable, list: the first is set to each member, the list read.
                if (i == 1) noteAssigned(token.text);
                else noteRead(token.text, line);
                EmitLoopVariable(code, token.text);
                break;
            }
            // Reached for operand kinds that have no written form here, so a new kind in the table
            // must get a case above before its instruction can be used.
            default: LineReader::fail(QStringLiteral("%1 cannot be written as an instruction").arg(keyword));
            }
        }
    }

    void finishScene()
    {
        // With no open scene there is nothing to do, so handle() can call this at the first
        // "scene" line and run() at the end of a file without one.
        if (!m_scene) return;
        Scene& scene = *m_scene;
        AssembledScene& out = scene.out;
        if (!scene.hasTrigger && !scene.headerMisspelt)
            error(out.line, QStringLiteral("scene \"%1\" has neither a \"trigger\" nor a \"condition\" line").arg(out.scene.name));
        // Keeps the interpreter from running past the end of the scene. A scene without
        // instructions consists of just this Return.
        if (!scene.lastWasReturn) scene.code.emit(kReturnWord);
        std::vector<std::pair<int, QString>> errors;
        // finish() must come before words() and labels() are read. Its errors carry the lines of
        // the statements they belong to, not the line where the scene ends.
        out.codeLength = scene.code.finish(&errors);
        for (const auto& [line, message] : errors) error(line, message);
        out.scene.words = scene.code.words();
        out.labels = scene.code.labels();
        if (out.scene.words.size() > size_t(LARGEST_SCENE))
            error(out.line, QStringLiteral("scene \"%1\" has %2 words; a scene holds at most %3")
                                .arg(out.scene.name).arg(out.scene.words.size()).arg(LARGEST_SCENE));
        // `out` refers into *m_scene, so it is moved away before the reset. Scenes with errors are
        // stored too.
        m_owner.m_scenes.push_back(std::move(out));
        m_scene.reset();
    }

    SceneAssembler& m_owner;
    QString m_file;
    // Null before the first "scene" line and after finishScene(); handle() tells by this whether a
    // line stands inside a scene.
    std::unique_ptr<Scene> m_scene;
};

void SceneAssembler::addSource(const QString& file, const QString& text)
{
    // The order in which files are added is the order of their messages. A file already listed, as
    // by addFile(), keeps its place.
    if (!m_files.contains(file)) m_files.append(file);
    const std::vector<SourceLine> lines = LexSceneSource(file, text, &m_errors);
    SourceAssembly(*this, file).run(lines);
}

bool SceneAssembler::addFile(const QString& path)
{
    // Listed before it is opened: messages() sorts by position in this list, and a file missing
    // from it would get -1 and move to the front.
    if (!m_files.contains(path)) m_files.append(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errors.push_back({path, 0, QStringLiteral("cannot read the file: ") + file.errorString()});
        return false;
    }
    // Stateless makes a character cut off at the end of the data an error instead of something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type has to be QString, not auto: decode() returns a proxy, and the conversion does the
    // work. hasError() tells something just after that.
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        m_errors.push_back({path, 0, QStringLiteral("the file is not UTF-8 text")});
        return false;
    }
    addSource(path, text);
    return true;
}

bool SceneAssembler::finish()
{
    // A second call must not report everything again, so it just repeats the result. Sources must
    // all be added before the first call, since those added later are not checked against the
    // others.
    if (m_finished) return !hasErrors();
    m_finished = true;

    // Every scene named must be one of the scenes compiled together.
    const QStringList sceneNames = m_sceneLocations.keys();
    for (const Use& use : m_sceneUses) {
        // Names must match exactly, with case. An empty name and the random scene's name stand for
        // no particular scene and pass.
        if (use.name.isEmpty() || m_sceneLocations.contains(use.name) || use.name == QLatin1String(kRandomSceneName)) continue;
        QString hint;
        for (const QString& name : sceneNames) {
            // A name that differs just in case is the surest guess: it replaces a hint found
            // earlier and ends the search. Otherwise the first name within two edits is kept.
            if (name.compare(use.name, Qt::CaseInsensitive) == 0) {
                hint = QStringLiteral("; did you mean \"%1\"? (scene names are case-sensitive)").arg(name);
                break;
            }
            if (hint.isEmpty() && EditDistance(name, use.name) <= 2) hint = QStringLiteral("; did you mean \"%1\"?").arg(name);
        }
        m_errors.push_back({use.file, use.line,
                            QStringLiteral("%1 names scene \"%2\", which no source compiled with this one defines%3")
                                .arg(use.keyword, use.name, hint)});
    }

    // Every variable read must be assigned somewhere, or be one that the game sets.
    QStringList known = m_variablesAssigned.values();
    // Sorted so that the hint does not depend on the container's order. The game's own variables
    // come last, so a name from the sources is suggested first.
    known.sort();
    known += SharedScriptVariableNames();
    for (const Use& read : m_variableReads) {
        const QString folded = read.name.toLower();
        if (m_variablesAssigned.contains(folded) || IsSharedVariable(folded) || IsSetByTheInterpreter(folded)) continue;
        // A single letter is compared with the instructions, some of which are that short ("G",
        // "R"); longer names are compared with known variables. If neither gives a hint, the
        // keywords in general are tried.
        QString hint = read.name.size() == 1 ? KeywordHint(read.name, KeywordKind::Statement) : NameHint(read.name, known);
        if (hint.isEmpty()) hint = KeywordHint(read.name);
        m_warnings.push_back({read.file, read.line,
                              QStringLiteral("variable \"%1\" is read but never assigned in the scenes compiled together, "
                                             "nor set by the game%2")
                                  .arg(read.name, hint),
                              true});
    }
    return !hasErrors();
}

std::vector<SourceError> SceneAssembler::messages() const
{
    std::vector<SourceError> all = m_errors;
    all.insert(all.end(), m_warnings.begin(), m_warnings.end());
    std::stable_sort(all.begin(), all.end(), [this](const SourceError& a, const SourceError& b) {
        const qsizetype fileA = m_files.indexOf(a.file);
        const qsizetype fileB = m_files.indexOf(b.file);
        return fileA != fileB ? fileA < fileB : a.line < b.line;
    });
    return all;
}

std::vector<CompiledScene> SceneAssembler::compiledScenes() const
{
    // Returns copies in the order the scenes were finished, including any that had errors, so
    // hasErrors() should be asked first.
    std::vector<CompiledScene> scenes;
    scenes.reserve(m_scenes.size());
    for (const AssembledScene& scene : m_scenes) scenes.push_back(scene.scene);
    return scenes;
}

// `messages` must not be null and is appended to; `writeFailed` may be null. Warnings are passed
// on too but do not stop the writing.
bool CompileSceneFiles(const QStringList& sources, const QString& outputBase, int32_t stamp, QStringList* messages,
                       bool* writeFailed)
{
    if (writeFailed) *writeFailed = false;
    SceneAssembler assembler;
    // The result is not needed here: a file that cannot be read has left an error, which
    // hasErrors() below picks up, and the other files are still examined.
    for (const QString& source : sources) assembler.addFile(source);
    assembler.finish();
    for (const SourceError& message : assembler.messages()) messages->append(message.toString());
    if (assembler.hasErrors()) return false;
    SceneFileImages images;
    QString error;
    // Both images are built in memory before any file is opened, so a failure here touches no
    // output and leaves `writeFailed` false.
    if (!WriteSceneFiles(assembler.compiledScenes(), stamp, &images, &error)) {
        messages->append(outputBase + QStringLiteral(": ") + error);
        return false;
    }
    AtomicFileWriter data;
    AtomicFileWriter metadata;
    const QString dataPath = outputBase + QStringLiteral(".data");
    const QString metadataPath = outputBase + QStringLiteral(".metadata");
    // The chain stops at the first failure. Both files are opened and completely written before
    // either is committed, so a write that fails on the second file prevents the commit of the
    // first as well.
    if (!data.open(dataPath) || !metadata.open(metadataPath) || !data.write(images.data) ||
        !metadata.write(images.metadata) || !data.commit() || !metadata.commit()) {
        messages->append(outputBase + QStringLiteral(": cannot write the scene files: ") +
                         (data.errorString().isEmpty() ? metadata.errorString() : data.errorString()));
        // Set just for this case, so the caller can tell trouble with the output files from
        // mistakes in the sources.
        if (writeFailed) *writeFailed = true;
        return false;
    }
    return true;
}
