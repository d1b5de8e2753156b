// The desktop's share sheet: a small menu beside the control that asked, offering what the
// desktop can do with a text and its image or file. The one activity here is "Mail": a message
// with the text, the image or file attached, written to the outbox and opened by the desktop's
// mail program (MailMessage). Closing the menu without a choice cancels the share. The sheet
// tells its owner once how the share ended, then deletes itself.
#pragma once

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QUrl;
class QWidget;

class ShareSheet : public QObject {
    Q_OBJECT
public:
    // Answered (shared, failed or closed); the sheet goes once control returns to the event loop.
    bool isFinished() const { return m_finished; }
    struct Items {
        QString text;
        QImage image;      // attached as a PNG when given
        QString filePath;  // attached under its own name when given
        QString subject;   // the mail's subject, when there is one
    };
    // How the share ended: the activity chosen (empty when none), whether it was carried out,
    // and what went wrong ("description" and "reason", empty when nothing did).
    struct Result {
        QString activityType;
        bool completed = false;
        QString errorDescription;
        QString errorReason;
    };
    using Completion = std::function<void(const Result&)>;

    static const QString kMailActivity;

    ShareSheet(const Items& items, QWidget* source, Completion completion);
    ~ShareSheet() override;

    // Shows the menu under the source control (`centred`: in the middle of the source instead).
    void present(bool centred = false);
    QMenu* menu() const { return m_menu; }
    // Carries out an activity of the menu, as choosing it does.
    void perform(const QString& activityType);
    // Closes the sheet without a choice.
    void cancel();

    // Where the written message is opened; tests put a recorder here (null: the desktop). The
    // opener answers whether a program took it.
    static void setMessageOpener(std::function<bool(const QUrl&)> opener);

private:
    void finish(const Result& result);
    Result mail();

    Items m_items;
    QPointer<QWidget> m_source;
    QPointer<QMenu> m_menu;
    Completion m_completion;
    bool m_finished = false;
};
