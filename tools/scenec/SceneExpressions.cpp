// Parsing and emitting the scene language's expressions.
#include "scenec/SceneExpressions.h"

#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptLimits.h"

#include <algorithm>
#include <cmath>

// --- Reading tokens ----------------------------------------------------------------------

const SourceToken& LineReader::next()
{
    // The index below is valid only because fail() does not come back, so fail() has to leave by
    // an exception or the like.
    if (atEnd()) fail(QStringLiteral("the line ends too early"));
    return m_line.tokens[m_pos++];
}

bool LineReader::acceptPunct(const char* text)
{
    const SourceToken* token = peek();
    // On a mismatch the position stays put, so a caller can try one punctuation mark after
    // another, or none, without having to back up.
    if (token == nullptr || !token->isPunct(text)) return false;
    ++m_pos;
    return true;
}

void LineReader::expectPunct(const char* text, const char* what)
{
    if (!acceptPunct(text)) {
        const SourceToken* token = peek();
        fail(QStringLiteral("expected \"%1\" %2, found %3")
                 .arg(QLatin1String(text), QLatin1String(what),
                      token ? QLatin1Char('"') + token->text + QLatin1Char('"') : QStringLiteral("the end of the line")));
    }
}

void LineReader::expectEnd(const char* after)
{
    if (const SourceToken* token = peek()) {
        // A quoted text cannot be a misspelt keyword, so it is reported without the hint that a
        // bare name may get.
        if (token->kind == SourceToken::String)
            fail(QStringLiteral("unexpected text \"%1\" after %2").arg(token->text, QLatin1String(after)));
        const QString hint = token->kind == SourceToken::Identifier ? KeywordHint(token->text) : QString();
        fail(QStringLiteral("unexpected \"%1\" after %2%3").arg(token->text, QLatin1String(after), hint));
    }
}

QString LineReader::name(const char* what)
{
    const SourceToken* token = peek();
    // Both kinds return just their text, so a caller cannot tell a quoted name from a bare one.
    if (token == nullptr || (token->kind != SourceToken::Identifier && token->kind != SourceToken::String))
        fail(QStringLiteral("expected %1 (a name or a string)").arg(QLatin1String(what)));
    ++m_pos;
    return token->text;
}

const ScriptInstruction* KeywordRow(const QString& text) { return ScriptInstructionNamed(text.toUtf8().constData()); }

// --- Likely keywords -----------------------------------------------------------------------

int EditDistance(const QString& a, const QString& b)
{
    // Counts insertions, deletions, replacements and swaps of neighbouring letters, ignoring case.
    // Cell j of row i holds the distance between the first i letters of x and the first j of y, so
    // the last cell of the last row is the answer.
    const QString x = a.toLower();
    const QString y = b.toLower();
    const qsizetype n = x.size();
    const qsizetype m = y.size();
    // Three rows of the table: two back for a swap of neighbours.
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (qsizetype j = 0; j <= m; ++j) previous[j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = x.at(i - 1) == y.at(j - 1) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // The last two letters are the same pair reversed, so the swap costs one edit on top
            // of the table two rows and two columns back: "Coutn" is 1 away from "Count", where
            // two replacements would make 2.
            if (i > 1 && j > 1 && x.at(i - 1) == y.at(j - 2) && x.at(i - 2) == y.at(j - 1))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // The two swaps rotate the rows: the row just filled becomes previous, the old previous
        // becomes before, and the oldest is left in current to be overwritten.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // The rotation has moved the last filled row here. With an empty x the loop never ran and this
    // is still the first row, which gives m.
    return previous[m];
}

QString LikelyKeyword(const QString& word, KeywordKind kind, int shortest)
{
    if (KeywordRow(word) != nullptr) return {};  // the word is a keyword as it stands
    const ScriptInstruction* close = nullptr;
    for (const ScriptInstruction& row : kScriptInstructions) {
        // Rows without a keyword of their own, and those flagged as not processed or as a group,
        // are never suggested.
        if (row.keyword == nullptr || row.has(kWordNotProcessed) || row.has(kWordGroup)) continue;
        const QLatin1String keyword(row.keyword);
        // Keywords with anything but letters in them, such as punctuation operators, are skipped:
        // nearly any short word would be one edit from them.
        bool plainWord = keyword.size() > 0;
        for (QChar c : keyword) plainWord = plainWord && c.isLetter();
        if (!plainWord) continue;
        const bool isOperator = row.has(kWordOperator);
        // A statement is defined here by exclusion: a row that is neither an operator nor a value.
        const bool isStatement = !isOperator && !row.has(kWordValue);
        if ((kind == KeywordKind::Statement && !isStatement) || (kind == KeywordKind::Operator && !isOperator)) continue;
        if (word.compare(keyword, Qt::CaseInsensitive) == 0) return keyword;
        // Only the first keyword one edit away is kept, but the loop goes on, because a later row
        // that differs just in case is the better answer and returns at once. The minimum length
        // applies to edits, not to the case-only match.
        if (close == nullptr && word.size() >= shortest && EditDistance(word, keyword) == 1) close = &row;
    }
    return close ? QString::fromLatin1(close->keyword) : QString();
}

QString KeywordHint(const QString& word, KeywordKind kind, int shortest)
{
    const QString keyword = LikelyKeyword(word, kind, shortest);
    return keyword.isEmpty() ? QString() : QStringLiteral("; did you mean \"%1\"?").arg(keyword);
}

// --- Parsing -----------------------------------------------------------------------------

namespace {

// A call of a built-in function must reach one that takes that many arguments: the engine's
// registry says which names there are and what each takes.
void CheckBuiltinCall(const QString& name, int arguments)
{
    const ScriptFunctionRegistry& registry = ScriptFunctionRegistry::shared();
    const QString why = registry.checkCall(name, arguments);
    if (why.isEmpty()) return;
    // A name the registry has was called with the wrong count; any other may be misspelt.
    const QStringList names = registry.names();
    // The name is right and the count is wrong, so a spelling hint would mislead.
    if (names.contains(name)) LineReader::fail(why);
    QString hint;
    // Up to two edits count as a likely misspelling; on a tie the name listed first by the
    // registry stays.
    int closest = 3;
    for (const QString& candidate : names) {
        const int distance = EditDistance(name, candidate);
        if (distance < closest) {
            closest = distance;
            hint = QStringLiteral("; did you mean \"%1\"?").arg(candidate);
        }
    }
    LineReader::fail(why + hint);
}
using ExprPtr = std::unique_ptr<SceneExpr>;

ExprPtr Make(SceneExpr::Kind kind)
{
    auto e = std::make_unique<SceneExpr>();
    e->kind = kind;
    return e;
}

// The operator row of a token, or nullptr.
const ScriptInstruction* OperatorRow(const SourceToken* token)
{
    // A string or number token is never an operator, even when its text happens to spell one.
    if (token == nullptr || token->kind == SourceToken::String || token->kind == SourceToken::Number) return nullptr;
    const ScriptInstruction* row = KeywordRow(token->text);
    // kVersusWord is kept out although its row may be flagged as an operator, so an expression
    // ends in front of it and leaves it to the caller.
    return (row != nullptr && row->has(kWordOperator) && row->opcode != kVersusWord) ? row : nullptr;
}

bool IsNotWord(const SourceToken* token)
{
    return token != nullptr && (token->isWord("Not") || token->isWord("NOT") || token->isPunct("!"));
}

QString ParseAttribute(LineReader& in)
{
    const SourceToken* dot = in.peek();
    // The dot has to touch the variable. With a space before it, the dot is left unread and the
    // variable simply has no attribute.
    if (dot == nullptr || !dot->isPunct(".") || dot->spaceBefore) return {};
    in.skip();
    const SourceToken& attribute = in.next();
    if (attribute.kind != SourceToken::Identifier || attribute.spaceBefore)
        LineReader::fail(QStringLiteral("expected an attribute name after \".\""));
    return attribute.text;
}

void ValidateVariableName(const QString& name)
{
    // VariableWord adds the letter's distance from "a" to kFirstLocalWord, so any other single
    // character would give a word outside the 26 locals. Case does not matter: X and x are the
    // same local.
    if (name.size() == 1 && !(name.at(0).toLower() >= u'a' && name.at(0).toLower() <= u'z'))
        LineReader::fail(QStringLiteral("\"%1\": a one-character variable is a local, a to z").arg(name));
    if (name.contains(u'@')) LineReader::fail(QStringLiteral("\"%1\": a variable name has no \"@\"").arg(name));
}

std::vector<ExprPtr> ParseArgumentList(LineReader& in, const QString& callee)
{
    std::vector<ExprPtr> arguments;
    in.expectPunct("(", "before the arguments");
    // Empty parentheses end here. After a comma an expression is required, so "(a,)" fails on the
    // closing parenthesis.
    if (in.acceptPunct(")")) return arguments;
    do {
        arguments.push_back(ParseExpression(in));
    } while (in.acceptPunct(","));
    in.expectPunct(")", qPrintable(QStringLiteral("to close the arguments of %1").arg(callee)));
    return arguments;
}

ExprPtr ParseKeywordValue(LineReader& in, const ScriptInstruction* row, const QString& keyword)
{
    // The operand list in the keyword's table row decides how the rest is read, so a keyword with
    // a known operand shape needs no code here. The special shapes are tested first; whatever is
    // left is read as a plain argument list.
    const ScriptOperands& ops = row->operands;
    using O = ScriptOperand;
    auto e = Make(SceneExpr::Keyword);
    e->row = row;
    if (ops[0] == O::None) return e;  // TRUE, FALSE
    if (ops[0] == O::InlineString && ops[1] == O::None) {
        e->name = in.name("a scene name");
        return e;
    }
    // The result is an ordinary Text node, so this form and a bare quoted string emit the same
    // words.
    if (ops[0] == O::TextRef) {  // String "text"
        auto text = Make(SceneExpr::Text);
        if (in.peek() == nullptr || in.peek()->kind != SourceToken::String)
            LineReader::fail(QStringLiteral("%1 takes a string").arg(keyword));
        while (in.peek() && in.peek()->kind == SourceToken::String) text->name += in.next().text;
        return text;
    }
    if (ops[0] == O::Int32 && ops[1] == O::Fraction) {  // Number integer fraction
        auto number = Make(SceneExpr::Number);
        const SourceToken& integer = in.next();
        in.acceptPunct(",");
        const SourceToken& fraction = in.next();
        // The fraction counts upward from the integer in steps of 1/65536, so "Number 1 32768" is
        // 1.5. The limit on the integer keeps the cast to int32_t in range; it also refuses
        // -2147483648.
        if (integer.kind != SourceToken::Number || !integer.integral || fraction.kind != SourceToken::Number ||
            !fraction.integral || fraction.number < 0 || fraction.number > 0xFFFF || std::abs(integer.number) > 2147483647.0)
            LineReader::fail(QStringLiteral("Number takes an integer and a fraction 0 ... 65535 (in 1/65536)"));
        // Marks the pair to be written as given, without a trip through a double or the short
        // literal form.
        number->exactNumber = true;
        number->integer = int32_t(integer.number);
        number->fraction = uint16_t(fraction.number);
        return number;
    }
    if (ops[0] == O::OpenParen) {  // DoFunction name(arguments)
        e->name = in.name("the name of the scene to run");
        e->children = ParseArgumentList(in, keyword);
        std::size_t wanted = 0;
        // The operand list also holds the parenthesis and the name, so only the argument entries
        // are counted.
        for (ScriptOperand op : ops) wanted += (op == O::Argument || op == O::LastArgument) ? 1 : 0;
        if (e->children.size() != wanted)
            LineReader::fail(QStringLiteral("%1 takes %2 argument(s), not %3").arg(keyword).arg(wanted).arg(e->children.size()));
        return e;
    }
    // Count(x), Round(x), Min(a, b) ...
    e->children = ParseArgumentList(in, keyword);
    const std::size_t wanted = row->operandCount();
    if (e->children.size() != wanted)
        LineReader::fail(QStringLiteral("%1 takes %2 argument(s), not %3").arg(keyword).arg(wanted).arg(e->children.size()));
    return e;
}

ExprPtr ParseVariable(LineReader& in, const QString& name)
{
    ValidateVariableName(name);
    auto e = Make(SceneExpr::Variable);
    e->name = name;
    e->attribute = ParseAttribute(in);
    return e;
}

ExprPtr ParsePrimary(LineReader& in)
{
    const SourceToken& token = in.next();
    switch (token.kind) {
    case SourceToken::Number: {
        auto e = Make(SceneExpr::Number);
        e->number = token.number;
        e->integral = token.integral;
        return e;
    }
    case SourceToken::String: {
        // Adjacent strings are joined with nothing between them: "ab" "cd" is the text abcd.
        auto e = Make(SceneExpr::Text);
        e->name = token.text;
        while (in.peek() && in.peek()->kind == SourceToken::String) e->name += in.next().text;
        return e;
    }
    case SourceToken::Punct:
        if (token.text == QLatin1String("(")) {
            auto e = Make(SceneExpr::Paren);
            e->children.push_back(ParseExpression(in));
            in.expectPunct(")", "to close the parenthesis");
            return e;
        }
        // fail() does not return, so control does not run on into the identifier case.
        LineReader::fail(QStringLiteral("unexpected \"%1\"").arg(token.text));
    case SourceToken::Identifier: break;
    }

    const QString& word = token.text;
    if (word == QLatin1String("RestOfYear")) {  // the rest of the current year, as a delay
        auto e = Make(SceneExpr::Number);
        e->exactNumber = true;
        e->integer = 0;
        e->fraction = 0x7FFF;
        return e;
    }
    if (word == QLatin1String("test"))
        LineReader::fail(QStringLiteral("a skill test stands at the start of a line or after \"If\""));
    const SourceToken* next = in.peek();
    const bool callsBuiltin = next != nullptr && next->isPunct("(");
    const ScriptInstruction* row = KeywordRow(word);
    // A word of the assembler's own (not in the game's keyword table) followed by "(" calls the
    // built-in of that name ("TimesUsed(name)" beside the keyword form "TimesUsed name").
    if (row && !(callsBuiltin && row->has(kWordUnlisted))) {
        // Statements, operators and groups stop here rather than being taken for variables, so a
        // keyword cannot double as a variable name.
        if (!row->has(kWordValue) || row->has(kWordGroup))
            LineReader::fail(QStringLiteral("\"%1\" is not a value").arg(word));
        return ParseKeywordValue(in, row, word);
    }
    const SourceToken* after = in.peek();
    if (after != nullptr && after->isPunct("(")) {
        auto e = Make(SceneExpr::Call);
        e->name = word;
        e->children = ParseArgumentList(in, word);
        // The number of arguments is added to kFirstCallWord to make the call's word, so a longer
        // list would run past kLastCallWord into words with other meanings.
        if (e->children.size() > size_t(kLastCallWord - kFirstCallWord))
            LineReader::fail(QStringLiteral("%1: a call takes at most %2 arguments").arg(word).arg(kLastCallWord - kFirstCallWord));
        CheckBuiltinCall(word, int(e->children.size()));
        return e;
    }
    return ParseVariable(in, word);
}

ExprPtr ParseBinaryRest(LineReader& in, ExprPtr left, int minClass)
{
    // Extends left with the operators that follow, as long as their class is at least minClass.
    // With a loose operator L and a tighter one H, "a L b H c" becomes a L (b H c), and "a H b L
    // c" becomes (a H b) L c.
    for (;;) {
        const ScriptInstruction* op = OperatorRow(in.peek());
        if (op == nullptr) return left;
        const int cls = OperatorClass(op->opcode);
        // Class 0 is the assigning kind, which ParseStatementExpression takes before it gets here.
        // Meeting one now means a misplaced assignment, and the test comes before the minClass one
        // so that it is not just handed back.
        if (cls == 0) LineReader::fail(QStringLiteral("\"%1\" stands only at the start of a line, after a variable").arg(in.peek()->text));
        // The operator is left unread for an outer call, whose own operand is now complete.
        if (cls < minClass) return left;
        in.skip();
        ExprPtr right = ParseUnary(in);
        // Operators that bind tighter take the right operand first; equal classes group left.
        for (const ScriptInstruction* nextOp = OperatorRow(in.peek());
             nextOp != nullptr && OperatorClass(nextOp->opcode) > cls; nextOp = OperatorRow(in.peek()))
            right = ParseBinaryRest(in, std::move(right), cls + 1);
        auto e = Make(SceneExpr::Binary);
        e->row = op;
        e->children.push_back(std::move(left));
        e->children.push_back(std::move(right));
        left = std::move(e);
    }
}
}  // namespace

ExprPtr ParseUnary(LineReader& in)
{
    const SourceToken* token = in.peek();
    if (token == nullptr) LineReader::fail(QStringLiteral("a value is missing at the end of the line"));
    // Not takes just the next unary value: "Not a L b" parses as (Not a) L b, and negating the
    // whole needs parentheses.
    if (IsNotWord(token)) {
        in.skip();
        auto e = Make(SceneExpr::Not);
        e->row = ScriptInstructionFor(kNotWord);
        e->children.push_back(ParseUnary(in));
        return e;
    }
    if (token->isPunct("-")) {
        in.skip();
        ExprPtr operand = ParseUnary(in);
        // The sign is folded into a plain number, so -5 can still be a short literal and "- -5" is
        // 5. An exact number keeps its value in the integer and fraction pair, not in number, so
        // it gets a Negate node instead.
        if (operand->kind == SceneExpr::Number && !operand->exactNumber) {
            operand->number = -operand->number;
            return operand;
        }
        auto e = Make(SceneExpr::Negate);
        e->children.push_back(std::move(operand));
        return e;
    }
    return ParsePrimary(in);
}

// Starting at class 1 admits all binary operators except the assigning class 0.
ExprPtr ParseExpression(LineReader& in) { return ParseBinaryRest(in, ParseUnary(in), 1); }

ExprPtr ParseStatementExpression(LineReader& in)
{
    const SourceToken* first = in.peek();
    const SourceToken* second = in.peek(1);
    // Looks ahead for a plain variable, the one thing that can be assigned to. A following
    // parenthesis means a built-in call, and RestOfYear has no special treatment in ParseVariable,
    // so it has to go through ParsePrimary to be read as a number.
    if (first != nullptr && first->kind == SourceToken::Identifier && KeywordRow(first->text) == nullptr &&
        !(second != nullptr && second->isPunct("(")) && first->text != QLatin1String("RestOfYear")) {
        in.skip();
        ExprPtr variable = ParseVariable(in, first->text);
        const SourceToken* op = in.peek();
        const ScriptInstruction* row = OperatorRow(op);
        if (row != nullptr && OperatorClass(row->opcode) == 0) {
            in.skip();
            auto e = Make(SceneExpr::Assign);
            e->row = row;
            e->children.push_back(std::move(variable));
            // The right side is an ordinary expression, so a second assignment in the same line is
            // refused by ParseBinaryRest.
            e->children.push_back(ParseExpression(in));
            return e;
        }
        // The variable has been consumed already, so it is passed on as the left operand; the
        // result is what ParseExpression would have built.
        return ParseBinaryRest(in, std::move(variable), 1);
    }
    return ParseExpression(in);
}

// --- Emitting ----------------------------------------------------------------------------

namespace {
uint16_t VariableWord(const QString& name)
{
    // ourClan is tested first, in any case, because it has its own word. A single letter counts
    // from kFirstLocalWord, so "c" adds 2; the name must have passed ValidateVariableName. Other
    // names get the general word, and the caller writes the name after it.
    if (name.compare(QLatin1String("ourClan"), Qt::CaseInsensitive) == 0) return kOurClanWord;
    if (name.size() == 1) return uint16_t(kFirstLocalWord + (name.at(0).toLower().unicode() - u'a'));
    return kNamedVariableWord;
}
}  // namespace

uint16_t ExpressionEmitter::firstWord(const SceneExpr& e)
{
    // Predicts the first word emit() will write for this node, without writing it. The functions
    // below choose parentheses by it, so a change to how emit() starts a node has to be made here
    // as well.
    switch (e.kind) {
    case SceneExpr::Number:
        if (!e.exactNumber && e.integral && e.number >= kSmallLiteralMin && e.number <= kSmallLiteralMax)
            return LiteralWord(int(e.number));
        return kNumberWord;
    case SceneExpr::Text: return kStringWord;
    case SceneExpr::Variable: return VariableWord(e.name);
    case SceneExpr::Call: return uint16_t(kFirstCallWord + e.children.size());
    case SceneExpr::Keyword: return e.row->opcode;
    case SceneExpr::Not: return kNotWord;
    case SceneExpr::Negate: return kNegateWord;
    case SceneExpr::Paren: return kOpenParenWord;
    case SceneExpr::Binary:
    // The left operand is written first and without parentheses, so the whole begins as it does.
    case SceneExpr::Assign: return firstWord(*e.children[0]);
    }
    return kNoOpWord;
}

void ExpressionEmitter::emitNumber(double value, bool integral)
{
    // The short form is one word instead of four, and needs both the integral flag and a value
    // within the literal range.
    if (integral && value >= kSmallLiteralMin && value <= kSmallLiteralMax) {
        m_code.emit(LiteralWord(int(value)));
        return;
    }
    // An int32 and a fraction in 1/65536 from 0 to 65535 (so -1.5 is -2 and 0x8000).
    double integer = std::floor(value);
    double fraction = std::round((value - integer) * 65536.0);
    // Rounding can reach a full unit, which does not fit 16 bits: 0.999999 gives 65535.93, rounds
    // to 65536 and is carried over as integer 1, fraction 0.
    if (fraction >= 65536.0) {
        integer += 1;
        fraction = 0;
    }
    // Tested after the carry, which can push the integer one past the limit, and before the cast,
    // which is undefined for values out of range.
    if (integer < -2147483648.0 || integer > 2147483647.0)
        LineReader::fail(QStringLiteral("the number %1 is too large for a scene").arg(value));
    m_code.emit(kNumberWord);
    m_code.emitInt32(int32_t(integer));
    m_code.emit(uint16_t(fraction));
}

void ExpressionEmitter::emitVariable(const QString& name, const QString& attribute)
{
    const uint16_t word = VariableWord(name);
    m_code.emit(word);
    // Locals and ourClan are complete in one word; only the general word is followed by a name.
    if (word == kNamedVariableWord) m_code.emitInlineString(name);
    if (!attribute.isEmpty()) {
        m_code.emit(kAttributeWord);
        m_code.emitInlineString(attribute);
    }
}

void ExpressionEmitter::emitWrapped(const SceneExpr& e)
{
    m_code.emit(kOpenParenWord);
    emit(e);
    m_code.emit(kCloseParenWord);
}

void ExpressionEmitter::emitOperand(const SceneExpr& e)
{
    const uint16_t word = firstWord(e);
    // Only the first word is tested, so a tighter operation on the right is written flat when it
    // starts with an operand word: "a L b H c" keeps its source order. Parentheses from the source
    // survive as Paren nodes.
    if (IsOperandWord(word) || word == kOpenParenWord) emit(e);
    else emitWrapped(e);
}

void ExpressionEmitter::emitArgument(const SceneExpr& e)
{
    // An argument that merely begins with a parenthesis, such as (a) L b, is written as ((a) L b),
    // so that one outer pair spans all of it. A Paren node already has such a pair.
    if (firstWord(e) == kOpenParenWord && e.kind != SceneExpr::Paren) emitWrapped(e);
    else emit(e);
}

void ExpressionEmitter::emitGroup(const SceneExpr& e)
{
    // Makes sure of exactly one added pair: a value already in parentheses in the source is not
    // wrapped again.
    if (e.kind == SceneExpr::Paren) emit(e);
    else emitWrapped(e);
}

void ExpressionEmitter::emitOptionalToken(const SceneExpr& e)
{
    const uint16_t word = firstWord(e);
    // Whatever does not start with one of these words is wrapped, so the output here always begins
    // with a word from this set.
    const bool direct = IsLiteralWord(word) || IsVariableWord(word) || (word >= 0x0600 && word <= 0x06FF) ||
                        word == kOpenParenWord || word == kClearCondWord;
    if (direct) emit(e);
    else emitWrapped(e);
}

void ExpressionEmitter::emit(const SceneExpr& e)
{
    switch (e.kind) {
    case SceneExpr::Number:
        // Written in the long form even when the value would fit a short literal, which is also
        // what firstWord predicts.
        if (e.exactNumber) {
            m_code.emit(kNumberWord);
            m_code.emitInt32(e.integer);
            m_code.emit(e.fraction);
        } else {
            emitNumber(e.number, e.integral);
        }
        return;
    case SceneExpr::Text:
        m_code.emit(kStringWord);
        // The word stays 0 until SceneCode::finish() places the text after the code.
        m_code.emitTextReference(e.name);
        return;
    case SceneExpr::Variable: emitVariable(e.name, e.attribute); return;
    case SceneExpr::Call: {
        // The argument count is part of the word itself: three arguments give kFirstCallWord + 3.
        // A call without arguments ends after its name, with no parentheses.
        m_code.emit(uint16_t(kFirstCallWord + e.children.size()));
        m_code.emitInlineString(e.name);
        if (e.children.size() == 1) {
            emitGroup(*e.children[0]);
        } else if (e.children.size() > 1) {
            // The whole list in parentheses: nothing after the call joins its last argument.
            m_code.emit(kOpenParenWord);
            emit(*e.children[0]);
            // The first argument follows the opening parenthesis as it is, while later ones may
            // need a pair of their own: f((a) L b, (c) L d) has the list ((a) L b ((c) L d)).
            for (size_t i = 1; i < e.children.size(); ++i) emitArgument(*e.children[i]);
            m_code.emit(kCloseParenWord);
        }
        return;
    }
    case SceneExpr::Keyword: {
        // The first operand in the keyword's row selects what follows, mirroring
        // ParseKeywordValue. A row without operands, such as TRUE, is just its opcode.
        m_code.emit(e.row->opcode);
        const ScriptOperand first = e.row->operands[0];
        if (first == ScriptOperand::InlineString) {
            m_code.emitInlineString(e.name);
        } else if (first == ScriptOperand::OpenParen) {
            m_code.emit(kOpenParenWord);
            m_code.emitInlineString(e.name);
            // The name comes first inside the parentheses, so even the first argument goes through
            // emitArgument here.
            for (const auto& argument : e.children) emitArgument(*argument);
            m_code.emit(kCloseParenWord);
        } else if (first == ScriptOperand::Argument) {
            emitGroup(*e.children[0]);
        } else if (first == ScriptOperand::FirstArgument) {
            m_code.emit(kOpenParenWord);
            emit(*e.children[0]);
            // Indexing both children relies on ParseKeywordValue having checked their number
            // against the row.
            emitArgument(*e.children[1]);
            m_code.emit(kCloseParenWord);
        }
        return;
    }
    case SceneExpr::Not:
        m_code.emit(kNotWord);
        // No parentheses are needed: ParseUnary built the operand, so a binary operation under Not
        // is always inside a Paren node.
        emit(*e.children[0]);
        return;
    case SceneExpr::Negate:
        m_code.emit(kNegateWord);
        // Unlike Not, a negated value is always put in parentheses, so -x is the negate word
        // followed by (x).
        emitGroup(*e.children[0]);
        return;
    case SceneExpr::Paren: emitWrapped(*e.children[0]); return;
    case SceneExpr::Binary:
    case SceneExpr::Assign:
        // Left, operator, right: the words keep the order of the source, and firstWord depends on
        // the left side coming first.
        emit(*e.children[0]);
        m_code.emit(e.row->opcode);
        emitOperand(*e.children[1]);
        return;
    }
}

void EmitLoopVariable(SceneCode& code, const QString& name)
{
    // Has to run before the single-letter case below, which computes a word from the letter
    // unchecked.
    ValidateVariableName(name);
    // Expressions write ourClan as kOurClanWord, while the code below would write it as a named
    // variable, so the loop and its body would not refer to it by the same word.
    if (name.compare(QLatin1String("ourClan"), Qt::CaseInsensitive) == 0)
        LineReader::fail(QStringLiteral("ForEach needs a variable of its own, not ourClan"));
    if (name.size() == 1) {
        code.emit(uint16_t(kFirstLocalWord + (name.at(0).toLower().unicode() - u'a')));
    } else {
        code.emit(kNamedVariableWord);
        code.emitInlineString(name);
    }
}
