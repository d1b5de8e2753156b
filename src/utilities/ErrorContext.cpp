// The two-slot error context and the trimming of call stacks for crash reports.
#include "utilities/ErrorContext.h"

#include "platform/Assert.h"

#include <QRegularExpression>

namespace {
// The frame that raised sits below the frames of the throwing machinery.
constexpr int kRaisingFrameIndex = 4;

// A null string marks a free slot. An empty but non-null text still counts as pushed, because the
// description tests isNull.
QString g_currentContext;
QString g_previousContext;
}  // namespace

void PushErrorContext(const QString& text)
{
    // The current text must move down before it is overwritten. After pushes of A, B and C the
    // slots hold C and B; one pop leaves B alone, and a second leaves nothing.
    g_previousContext = g_currentContext;
    g_currentContext = text;
}

void PopErrorContext()
{
    g_currentContext = g_previousContext;
    g_previousContext = QString();
}

QString ErrorContextDescription(const QString& message)
{
    if (g_currentContext.isNull()) return message;
    if (g_previousContext.isNull()) return QStringLiteral("%1 in %2").arg(message, g_currentContext);
    // The arguments are substituted in a single pass, so a "%1" inside the message or a context
    // stays as it is.
    return QStringLiteral("%1 in %2 from %3").arg(message, g_currentContext, g_previousContext);
}

QString AbbreviatedCallStack(const QStringList& callStackSymbols)
{
    if (callStackSymbols.size() <= kRaisingFrameIndex) return QString();
    // Static, so each pattern is compiled once and reused by later calls.
    static const QRegularExpression address(QStringLiteral("0x[0-9a-fA-F]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameColumn(QStringLiteral("Varnhol +"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString line = callStackSymbols.at(kRaisingFrameIndex);
    line.remove(address);
    line.replace(nameColumn, QStringLiteral(" "));
    return line;
}

QString AbbreviatedCallStack(const VhException& exception)
{
    return AbbreviatedCallStack(exception.callStackSymbols());
}

QString ReasonAndStack(const QString& reason, const QStringList& callStackSymbols)
{
    // With a stack too short to abbreviate, the result is the reason followed by a bare line
    // break.
    return QStringLiteral("%1\n%2").arg(reason, AbbreviatedCallStack(callStackSymbols));
}

QString ReasonAndStack(const VhException& exception)
{
    return ReasonAndStack(exception.reason(), exception.callStackSymbols());
}
