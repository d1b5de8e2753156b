// The scene language's lexer.
#include "scenec/SceneSource.h"

#include <QStringList>

namespace {
// A name may start with a letter of any script, since QChar decides; digits are allowed from the
// second character on, so that "2nd" is not a name.
bool IsNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@'; }

// Two-character punctuation first.
const char* const kPunctuation[] = {"+=", "-=", "==", "!=", ">=", "<=", "(", ")", ",", ":", "=", ">", "<",
                                    "+",  "-",  "*",  "/",  "?",  "!",  ".", "[", "]", "{", "}"};

// One logical line on its way to the tokens: `line` keeps the number of the first physical line,
// so an error in a continued part is reported where the statement starts.
struct PhysicalLine {
    int line;
    QString text;
};

// Strips the comment; tells whether the line ends in a continuation backslash.
QString StripComment(const QString& text, bool* continues)
{
    bool inString = false;
    qsizetype end = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // The character after a backslash is skipped unseen, so in "a\"#b" the escaped quote
            // does not end the string and the "#" is not taken for a comment.
            if (c == u'\\') ++i;
            else if (c == u'"') inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'#') {
            end = i;
            break;
        }
    }
    QString code = text.left(end);
    while (!code.isEmpty() && code.back().isSpace()) code.chop(1);
    *continues = code.endsWith(u'\\');
    if (*continues) {
        code.chop(1);
        while (!code.isEmpty() && code.back().isSpace()) code.chop(1);
    }
    return code;
}
}  // namespace

std::vector<SourceLine> LexSceneSource(const QString& file, const QString& text, std::vector<SourceError>* errors)
{
    // Join continued lines.
    std::vector<PhysicalLine> logical;
    const QStringList lines = text.split(u'\n');
    bool continuing = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        // Splitting at the line feed leaves the carriage return of a CRLF ending on the line; it
        // goes before the search for the final backslash.
        if (raw.endsWith(u'\r')) raw.chop(1);
        bool continues = false;
        const QString code = StripComment(raw, &continues);
        // A continued line joins with one blank, whatever blanks stood around the break.
        if (continuing) logical.back().text += QLatin1Char(' ') + code.trimmed();
        else logical.push_back({i + 1, code});
        // This is set only after a line has been pushed, so `logical` is not empty when the next
        // round appends to its last entry.
        continuing = continues;
    }

    std::vector<SourceLine> out;
    for (const PhysicalLine& physical : logical) {
        SourceLine line;
        line.line = physical.line;
        line.text = physical.text.trimmed();
        const QString& s = physical.text;
        QString error;
        qsizetype i = 0;
        // The first token of a line counts as having a blank before it.
        bool space = true;
        while (i < s.size() && error.isEmpty()) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                space = true;
                ++i;
                continue;
            }
            SourceToken token;
            token.spaceBefore = space;
            space = false;
            if (IsNameStart(c)) {
                qsizetype j = i + 1;
                while (j < s.size() && IsNamePart(s.at(j))) ++j;
                token.kind = SourceToken::Identifier;
                token.text = s.mid(i, j - i);
                i = j;
            } else if (c.isDigit()) {
                qsizetype j = i;
                bool ok = false;
                if (c == u'0' && i + 1 < s.size() && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
                    j = i + 2;
                    while (j < s.size() && isxdigit(s.at(j).toLatin1())) ++j;
                    // "0x" without digits, or a value too large for 64 bits, leaves `ok` false and
                    // is reported below as malformed.
                    token.number = double(s.mid(i + 2, j - i - 2).toLongLong(&ok, 16));
                    token.integral = true;
                } else {
                    while (j < s.size() && s.at(j).isDigit()) ++j;
                    token.integral = true;
                    // The point belongs to the number only when a digit follows: "1.5" is one
                    // token, while "1." gives the number 1 and then the punctuation ".".
                    if (j + 1 < s.size() && s.at(j) == u'.' && s.at(j + 1).isDigit()) {
                        ++j;
                        while (j < s.size() && s.at(j).isDigit()) ++j;
                        token.integral = false;
                    }
                    token.number = s.mid(i, j - i).toDouble(&ok);
                }
                // A letter directly after the digits is an error, not the start of a new token.
                // The message takes in that one character, so "12ab" is reported as "12a".
                if (!ok || (j < s.size() && IsNamePart(s.at(j)))) error = QStringLiteral("malformed number \"%1\"").arg(s.mid(i, j - i + 1));
                token.kind = SourceToken::Number;
                token.text = s.mid(i, j - i);
                i = j;
            } else if (c == u'"') {
                QString value;
                qsizetype j = i + 1;
                bool closed = false;
                // The loop takes an escape as a pair, so an escaped quote joins the value and only
                // a bare quote closes the string. An unknown escape sets the error but scanning
                // goes on to the closing quote.
                while (j < s.size()) {
                    const QChar d = s.at(j);
                    if (d == u'"') {
                        closed = true;
                        ++j;
                        break;
                    }
                    if (d == u'\\' && j + 1 < s.size()) {
                        const QChar e = s.at(j + 1);
                        if (e == u'n') value += u'\n';
                        else if (e == u't') value += u'\t';
                        else if (e == u'"' || e == u'\\') value += e;
                        else error = QStringLiteral("unknown escape \"\\%1\" in a string").arg(e);
                        j += 2;
                        continue;
                    }
                    value += d;
                    ++j;
                }
                if (!closed) error = QStringLiteral("a string is not closed");
                token.kind = SourceToken::String;
                token.text = value;
                i = j;
            } else if (c == u'\'') {
                // A character literal: its code as a number ('A' is 65).
                if (i + 2 < s.size() && s.at(i + 2) == u'\'') {
                    // The literal is three characters wide with the quote at i + 2, and there are
                    // no escapes in it: whatever stands in the middle is taken by its UTF-16 code.
                    token.kind = SourceToken::Number;
                    token.number = s.at(i + 1).unicode();
                    token.integral = true;
                    token.text = s.mid(i, 3);
                    i += 3;
                } else {
                    error = QStringLiteral("a character literal holds one character, as in 'A'");
                }
            } else {
                bool found = false;
                // The first match wins, so the order of the table matters: were ">" ahead of ">=",
                // the text ">=" would come out as two tokens.
                for (const char* p : kPunctuation) {
                    const QLatin1String punct(p);
                    if (s.mid(i, punct.size()) == punct) {
                        token.kind = SourceToken::Punct;
                        token.text = punct;
                        i += punct.size();
                        found = true;
                        break;
                    }
                }
                if (!found) error = QStringLiteral("unexpected character \"%1\"").arg(c);
            }
            // A token that failed is pushed too, which does no harm because the whole line is
            // dropped below.
            line.tokens.push_back(token);
        }
        if (!error.isEmpty()) {
            // Scanning stopped at the first error, so a logical line reports one at most, and the
            // lines after it are still read. `errors` must not be null.
            errors->push_back({file, line.line, error});
            continue;
        }
        if (!line.tokens.empty()) out.push_back(std::move(line));
    }
    return out;
}
