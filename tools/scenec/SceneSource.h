// The scene language's lexer: splits a source file into logical lines of tokens.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct SourceToken {
    enum Kind { Identifier, Number, String, Punct };
    Kind kind = Punct;
    QString text;           // the identifier, the punctuation, the string's text, the number as written
    double number = 0;      // a number's value
    bool integral = false;  // a number written without a fraction
    bool spaceBefore = false;

    bool is(Kind k, const char* t) const { return kind == k && text == QLatin1String(t); }
    bool isPunct(const char* t) const { return is(Punct, t); }
    bool isWord(const char* t) const { return is(Identifier, t); }
};

struct SourceLine {
    int line = 0;      // the first physical line
    QString text;      // the logical line without its comment
    std::vector<SourceToken> tokens;
};

// An error or a warning of a source: "file:line: message", a warning's message starting with
// "warning: ".
struct SourceError {
    QString file;
    int line = 0;
    QString message;
    bool warning = false;
    QString toString() const
    {
        return QStringLiteral("%1:%2: %3%4").arg(file).arg(line).arg(warning ? QStringLiteral("warning: ") : QString(), message);
    }
};

// Splits `text` into logical lines: "#" starts a comment outside strings, a line ending in "\"
// goes on on the next line (joined with one blank: the blanks before the "\" and the next line's
// indentation are dropped, inside a string too), blank lines are dropped. Errors go to `errors`; a line with an
// error is dropped.
std::vector<SourceLine> LexSceneSource(const QString& file, const QString& text, std::vector<SourceError>* errors);
