/*
 * Builds the named exceptions and throws them for failed assertions; the message bytes and call
 * stack are stored at construction, so what() has nothing left to build.
 */
#include "platform/Assert.h"

#include "platform/CallStack.h"

#include <QFileInfo>

// The message uses m_name and m_reason, which must stay declared before m_what.
VhException::VhException(QString name, QString reason)
    : m_name(std::move(name)), m_reason(std::move(reason)),
      m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8()),
      m_callStack(CaptureCallStack()) {}

QStringList VhException::callStackSymbols() const { return CallStackSymbols(m_callStack); }

void VhAssertionFailed(const char* file, int line, const QString& message)
{
    const QString where = QFileInfo(QString::fromUtf8(file)).fileName();
    throw NSInternalInconsistencyException(
        QStringLiteral("%1 (%2:%3)").arg(message, where).arg(line));
}
