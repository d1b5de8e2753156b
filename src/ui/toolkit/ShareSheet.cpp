// The desktop's share sheet.
#include "ui/toolkit/ShareSheet.h"

#include "platform/MailMessage.h"
#include "ui/toolkit/GameMenu.h"
#include "utilities/Log.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QMenu>
#include <QUrl>
#include <QWidget>

namespace ShareSheetOpening {
// Shared by every sheet and kept until it is set again, so a test that puts a recorder here has to
// put null back.
std::function<bool(const QUrl&)> gOpener;
}

const QString ShareSheet::kMailActivity = QStringLiteral("Mail");

// The source is the sheet's parent, so a sheet still open is destroyed with it, and its completion
// is then not called. Each menu action carries its activity's name as data, which is what perform
// receives.
ShareSheet::ShareSheet(const Items& items, QWidget* source, Completion completion)
    : QObject(source), m_items(items), m_source(source), m_completion(std::move(completion))
{
    m_menu = GameMenu::make(source);
    m_menu->setObjectName(QStringLiteral("shareSheet"));
    QAction* mailAction = m_menu->addAction(QStringLiteral("Mail…"));
    mailAction->setData(kMailActivity);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { perform(action->data().toString()); });
    // A choice triggers before the menu hides: a hide with nothing chosen is a cancel, seen once
    // the menu's own event is over.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        // Queued, so a choice made in the same event has finished the sheet before cancel looks at
        // m_finished. With the sheet as context, the call is dropped if the sheet is gone by then.
        QMetaObject::invokeMethod(this, [this] { cancel(); }, Qt::QueuedConnection);
    });
}

ShareSheet::~ShareSheet()
{
    if (m_menu) m_menu->deleteLater();
}

void ShareSheet::setMessageOpener(std::function<bool(const QUrl&)> opener)
{
    ShareSheetOpening::gOpener = std::move(opener);
}

void ShareSheet::present(bool centred)
{
    if (!m_source) {
        cancel();
        return;
    }
    GameMenu::popUpFrom(m_menu, m_source, centred);
}

void ShareSheet::perform(const QString& activityType)
{
    if (m_finished) return;
    if (activityType == kMailActivity) {
        finish(mail());
        return;
    }
    // An unknown name still finishes the sheet, so the owner gets its answer.
    finish(Result{activityType, false, QStringLiteral("The share could not be done."),
                  QStringLiteral("No activity is called \"%1\".").arg(activityType)});
}

void ShareSheet::cancel()
{
    if (!m_finished) finish(Result{});
}

// Builds the message, writes it to the outbox, then opens it. Each failure returns early with
// completed still false. An image and a file may both be attached, the image first.
ShareSheet::Result ShareSheet::mail()
{
    Result result{kMailActivity, false, {}, {}};
    MailMessage message;
    message.subject = m_items.subject;
    message.body = m_items.text;
    if (!m_items.image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_items.image.save(&buffer, "PNG");
        message.attachments.append({QStringLiteral("Varnhol.png"), QStringLiteral("image/png"), png});
    }
    if (!m_items.filePath.isEmpty()) {
        QFile file(m_items.filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            result.errorDescription = QStringLiteral("The message could not be written.");
            result.errorReason = QStringLiteral("%1 cannot be read: %2").arg(m_items.filePath, file.errorString());
            return result;
        }
        // The suffix is compared in lower case: "Notes.TXT" goes as text/plain, "save.dat" as
        // application/octet-stream.
        const QString type = QFileInfo(m_items.filePath).suffix().toLower() == QLatin1String("txt")
                                 ? QStringLiteral("text/plain")
                                 : QStringLiteral("application/octet-stream");
        message.attachments.append({QFileInfo(m_items.filePath).fileName(), type, file.readAll()});
    }
    QString error;
    const QString path = message.writeToOutbox(QStringLiteral("Share"), &error);
    if (path.isEmpty()) {
        result.errorDescription = QStringLiteral("The message could not be written.");
        result.errorReason = error;
        return result;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = ShareSheetOpening::gOpener ? ShareSheetOpening::gOpener(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        result.errorDescription = QStringLiteral("No mail program opened the message.");
        result.errorReason = QStringLiteral("It is kept in %1.").arg(path);
        return result;
    }
    result.completed = true;
    return result;
}

// The order matters. m_finished is set first, so the cancel queued by hiding the menu does
// nothing. The completion is moved to a local, so it can run only once and outlives the member.
// deleteLater only schedules the deletion, so the sheet still exists when the completion is
// called.
void ShareSheet::finish(const Result& result)
{
    m_finished = true;
    if (m_menu && m_menu->isVisible()) m_menu->hide();
    Completion completion = std::move(m_completion);
    deleteLater();
    if (completion) completion(result);
}
