// Collects what the log reports while it lives: console lines and error notifications.
#pragma once

#include "NotificationCenter.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Gathers texts from the Qt message handler and from error notifications in one list, in order of
// arrival. The list is static because a message handler is a plain function without an object. The
// constructor empties it and takes over the handler; the destructor puts the former handler back
// and removes the observer. Two captures alive together would share, and the later would clear,
// the same lines.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        m_token = NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("kLogErrorNotification"),
            [](const Notification& n) { lines().append(n.userInfo.value(QStringLiteral("text")).toString()); });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        NotificationCenter::defaultCenter().removeObserver(m_token);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether some line holds every one of the texts.
    bool logged(std::initializer_list<QString> texts) const
    {
        // The texts must all sit in the same line, in whatever order.
        for (const QString& line : lines()) {
            bool all = true;
            for (const QString& t : texts) all = all && line.contains(t);
            if (all) return true;
        }
        return false;
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }

    QtMessageHandler m_previous = nullptr;
    NotificationCenter::Token m_token = 0;
};
