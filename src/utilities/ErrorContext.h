// Where the program is: a two-slot error context (what it does now and what it did before)
// that errors and crash reports quote, and the one-line call stack of a crash report.
#pragma once

#include <QString>
#include <QStringList>

class VhException;

// previous := current; current := text. A push over two live slots loses the older one.
void PushErrorContext(const QString& text);
// current := previous; previous := nothing.
void PopErrorContext();
// The message alone with no activity pushed; "<message> in <current>" with one;
// "<message> in <current> from <previous>" with two.
QString ErrorContextDescription(const QString& message);

// The crash line of a call stack: the symbol line at index 4 (the frame that raised), with
// every address ("0x..." in hex) removed and the program's name column ("Varnhol" and the
// blanks after it) replaced by one blank, both matched case-insensitively. A null string when
// the stack has fewer than five lines.
QString AbbreviatedCallStack(const QStringList& callStackSymbols);
QString AbbreviatedCallStack(const VhException& exception);
// "<reason>\n<abbreviated call stack>"
QString ReasonAndStack(const QString& reason, const QStringList& callStackSymbols);
QString ReasonAndStack(const VhException& exception);
