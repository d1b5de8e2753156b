// Expressions of the scene language: parsed by the interpreter's own precedence classes and
// emitted in the order the interpreter reads them, parenthesised where its readers need it.
#pragma once

#include "scenec/SceneCode.h"
#include "scenec/SceneSource.h"
#include "script/ScriptInstructions.h"

#include <memory>
#include <vector>

// The instruction table's row for a keyword of the source (ScriptInstructionNamed); nullptr
// when no row has it.
const ScriptInstruction* KeywordRow(const QString& text);

// The edits (a letter added, dropped, changed, or two neighbours swapped) that turn one word into
// the other, letter case aside.
int EditDistance(const QString& a, const QString& b);
// Which keywords a likely-keyword hint may name.
enum class KeywordKind { Statement, Operator, Any };
// The keyword that `word` most likely stands for: one that differs from it only in letter case,
// or, for words of `shortest` letters or more (four unless said), by one edit. Empty when none is
// that close. Where the word is an error already, shorter words may be matched too ("Txt").
QString LikelyKeyword(const QString& word, KeywordKind kind = KeywordKind::Any, int shortest = 4);
// "; did you mean "X"?" for the likely keyword of `word`, or nothing.
QString KeywordHint(const QString& word, KeywordKind kind = KeywordKind::Any, int shortest = 4);

// A syntax error on the line being read.
struct SceneSyntaxError {
    QString message;
};

// The tokens of one line, read from the left.
class LineReader {
public:
    explicit LineReader(const SourceLine& line) : m_line(line) {}
    bool atEnd() const { return m_pos >= m_line.tokens.size(); }
    const SourceToken* peek(size_t ahead = 0) const
    {
        return m_pos + ahead < m_line.tokens.size() ? &m_line.tokens[m_pos + ahead] : nullptr;
    }
    const SourceToken& next();
    void skip(size_t count = 1) { m_pos += count; }
    bool acceptPunct(const char* text);
    void expectPunct(const char* text, const char* what);
    void expectEnd(const char* after);
    // A name: an identifier or a string.
    QString name(const char* what);
    int line() const { return m_line.line; }
    [[noreturn]] static void fail(const QString& message) { throw SceneSyntaxError{message}; }

private:
    const SourceLine& m_line;
    size_t m_pos = 0;
};

struct SceneExpr {
    enum Kind { Number, Text, Variable, Call, Keyword, Not, Negate, Paren, Binary, Assign };
    Kind kind = Number;
    double number = 0;
    bool integral = true;
    int32_t integer = 0;     // an explicit "Number": its two parts
    uint16_t fraction = 0;
    bool exactNumber = false;
    QString name;            // variable, call or keyword operand name; the text of a Text
    QString attribute;       // a variable's attribute
    const ScriptInstruction* row = nullptr;  // keyword or operator
    std::vector<std::unique_ptr<SceneExpr>> children;
};

// An expression without assignment.
std::unique_ptr<SceneExpr> ParseExpression(LineReader& in);
// One command: a primary, or "Not" / "-" before one.
std::unique_ptr<SceneExpr> ParseUnary(LineReader& in);
// A statement's expression: an assignment "variable[.attribute] = expression" (or "+=", "-=",
// "SetTo") or any expression.
std::unique_ptr<SceneExpr> ParseStatementExpression(LineReader& in);
// A variable as a statement operand (the ForEach variables): no attribute, not "ourClan".
void EmitLoopVariable(SceneCode& code, const QString& name);

class ExpressionEmitter {
public:
    explicit ExpressionEmitter(SceneCode& code, int line) : m_code(code), m_line(line) {}
    // In reading order; as a statement or the first operand of a reader.
    void emit(const SceneExpr& e);
    // The right operand of an operator.
    void emitOperand(const SceneExpr& e);
    // An argument read as one word and its operators, or one parenthesised group.
    void emitArgument(const SceneExpr& e);
    // A parenthesised group.
    void emitGroup(const SceneExpr& e);
    // A skill test's testee.
    void emitOptionalToken(const SceneExpr& e);
    void emitNumber(double value, bool integral);

    static uint16_t firstWord(const SceneExpr& e);

private:
    void emitVariable(const QString& name, const QString& attribute);
    void emitWrapped(const SceneExpr& e);
    SceneCode& m_code;
    int m_line;
};
