// Collects what the log writes while a test runs, so tests can check the errors a fault gives.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Takes over Qt's message handler for its own lifetime and keeps each message as one list entry,
// which the query methods search as newline-joined text. The static handler reaches the object
// through s_current, so two captures must not overlap. Messages are not passed on to the previous
// handler, which the destructor puts back.
class LogCapture {
public:
    LogCapture() { s_current = this; m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    bool contains(const QString& fragment) const { return text().contains(fragment); }
    int count(const QString& fragment) const { return text().count(fragment); }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_current) s_current->m_lines.append(message);
    }

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
    static inline LogCapture* s_current = nullptr;
};
