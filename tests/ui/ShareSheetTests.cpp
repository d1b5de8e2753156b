// Sharing from a screen: the sheet offers the mail, which writes a draft with the text and the
// image or the saga attached and opens it in the desktop's mail program; closing the sheet
// cancels. A completed share earns the chapter's "Shared" achievement, a cancelled one half of it.
#include "AchievementTestSupport.h"
#include "GameUiTest.h"
#include "WaitUntil.h"

#include "platform/MailMessage.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ShareSheet.h"
#include "ui/toolkit/StandardButton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// Drives a BaseController in a bare window to share messages and the saga, with a recording
// message opener standing in for the mail program. A test starts a share, then either triggers the
// sheet's mail action or hides its menu, lets pending events run, and checks the opened URLs, the
// drafts in the outbox and the recorded achievement. The outbox is emptied before a test so that
// counts of drafts start from zero. The opener refers back to the fixture, so it has to be
// withdrawn before the fixture goes.
class ShareSheetTest : public GameUiTest {
protected:
    void SetUp() override
    {
        GameUiTest::SetUp();
        QDir(MailMessage::outboxFolder()).removeRecursively();
        // The opener reads `opens` when it is called, not when it is set, so a test can still
        // change the answer after SetUp.
        ShareSheet::setMessageOpener([this](const QUrl& url) {
            opened.append(url);
            return opens;
        });
        window = std::make_unique<QWidget>();
        window->resize(DeviceProfile::current().screenSize.toSize());
        controller = new BaseController(QStringLiteral("Test"), window.get());
        controller->setGeometry(window->rect());
        controller->setScreenIndex(7);
        button = new StandardButton(QStringLiteral("SHARE"), controller);
        button->move(40, 40);
        window->show();
    }
    void TearDown() override
    {
        // The window goes while the opener is still set and before the base tears down, so no
        // widget outlives what SetUp prepared ahead of it.
        window.reset();
        ShareSheet::setMessageOpener(nullptr);
        GameUiTest::TearDown();
    }
    // A folder that does not exist lists as empty, so this also works right after SetUp has
    // removed the outbox.
    static QStringList outbox() { return QDir(MailMessage::outboxFolder()).entryList({QStringLiteral("*.eml")}, QDir::Files); }
    static QByteArray readMessage(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        // EXPECT rather than ASSERT, because gtest's ASSERT returns without a value and this
        // function returns one. After a failed open the result is an empty array.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        return file.readAll();
    }
    // The decoded body of the part whose headers contain `header`.
    static QByteArray partWith(const QByteArray& mime, const QByteArray& header)
    {
        // The first match of `header` picks the part. Its body starts past the blank line, four
        // bytes of CR LF CR LF, and ends at the line break before the next boundary's dashes.
        // Base64 has no dash, so the body cannot end early. An absent header gives an empty array.
        const qsizetype at = mime.indexOf(header);
        if (at < 0) return {};
        const qsizetype start = mime.indexOf("\r\n\r\n", at) + 4;
        const qsizetype end = mime.indexOf("\r\n--", start);
        return QByteArray::fromBase64(mime.mid(start, end - start).replace("\r\n", ""));
    }
    QAction* mailAction() const
    {
        ShareSheet* sheet = controller->shareSheet();
        if (!sheet) return nullptr;
        // Found by its data, not by its title or place in the menu. Null means either that no
        // sheet is up or that the sheet offers no mail.
        for (QAction* a : sheet->menu()->actions())
            if (a->data().toString() == ShareSheet::kMailActivity) return a;
        return nullptr;
    }

    std::unique_ptr<QWidget> window;
    BaseController* controller = nullptr;
    StandardButton* button = nullptr;
    QList<QUrl> opened;
    // What the opener reports back; false plays a desktop where no program takes the message.
    bool opens = true;
};

TEST_F(ShareSheetTest, MailingAMessageOpensADraftWithTheTextAndTheImage)
{
    RecordedAchievements achievements;
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(QColor(0x7B, 0x2E, 0x12));
    controller->shareMessage(QStringLiteral("The Galdrings feasted for three days."), picture, button);
    ASSERT_NE(controller->shareSheet(), nullptr);
    EXPECT_TRUE(controller->shareSheet()->menu()->isVisible()) << "the sheet shows beside the button";
    QAction* mail = mailAction();
    ASSERT_NE(mail, nullptr);
    mail->trigger();
    QCoreApplication::processEvents();

    // Fatal on failure, since `opened[0]` is read below.
    ASSERT_EQ(opened.size(), 1) << "the mail program is given the message";
    EXPECT_EQ(outbox().size(), 1);
    const QByteArray mime = readMessage(opened[0]);
    EXPECT_TRUE(mime.contains("X-Unsent: 1"));
    EXPECT_EQ(QString::fromUtf8(partWith(mime, "text/plain; charset=UTF-8")),
              QStringLiteral("The Galdrings feasted for three days."));
    QImage attached;
    ASSERT_TRUE(attached.loadFromData(partWith(mime, "image/png"), "PNG"));
    EXPECT_EQ(attached.size(), picture.size());
    // PNG is lossless, so the pixel must match exactly.
    EXPECT_EQ(attached.pixelColor(3, 3), picture.pixelColor(3, 3));
    EXPECT_EQ(controller->shareSheet(), nullptr) << "the sheet is gone";
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Shared.Galdric")), 100);
}

// The sheet opens by its button and within the window: below it, its left edge on the button's
// or, for a button in the window's right half, its right edge on the button's (a page's border
// stands just beyond it); above a button at the window's foot. It wears the game's colours.
TEST_F(ShareSheetTest, TheSheetOpensByItsButtonWithinTheWindowInTheGamesColours)
{
    // Within the screen, which a pop-up never leaves.
    window->setGeometry(QRect(QPoint(0, 0), QSize(640, 480)).intersected(window->screen()->availableGeometry()));
    controller->setGeometry(window->rect());
    const QSize area = window->size();
    // The button takes its hinted size first, because the positions below are worked out from that
    // size.
    const QSize size = button->sizeHint();
    button->resize(size);
    struct Case {
        const char* where;
        QPoint at;
        bool rightAligned, above;
    };
    // With a window 640 wide and a button 100 wide, the right-hand cases put the button at x =
    // 532, leaving 8 pixels beside it. The last case leaves only 4 pixels beneath it, too few for
    // the sheet, which must then open above.
    for (const Case& c : {Case{"top left", QPoint(40, 40), false, false},
                          Case{"top right", QPoint(area.width() - size.width() - 8, 40), true, false},
                          Case{"bottom right", QPoint(area.width() - size.width() - 8, area.height() - size.height() - 4), true, true}}) {
        button->move(c.at);
        controller->shareMessage(QStringLiteral("A raid on the Hollins."), QImage(), button);
        ASSERT_NE(controller->shareSheet(), nullptr) << c.where;
        QMenu* menu = controller->shareSheet()->menu();
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << c.where;
        // A pop-up's geometry is in global coordinates, so the button and the window are mapped to
        // global ones before comparing.
        const QRect shown = menu->geometry();
        const QRect from(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        EXPECT_TRUE(inside.contains(shown)) << c.where;
        if (c.rightAligned) EXPECT_EQ(shown.right(), from.right()) << c.where;
        else EXPECT_EQ(shown.left(), from.left()) << c.where;
        // QRect's bottom() is the last row inside the rectangle. A button at y = 40 and 30 high
        // ends at row 69, so a sheet below starts at 70; a sheet above ends at 39. They touch
        // without overlapping.
        if (c.above) EXPECT_EQ(shown.bottom(), from.top() - 1) << c.where;
        else EXPECT_EQ(shown.top(), from.bottom() + 1) << c.where;
        const QImage drawn = menu->grab().toImage();
        // rgb() leaves out transparency, so only the colour itself is compared.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 2).rgb(), GameUI::infoBackgroundColor().rgb()) << c.where;
        menu->hide();
        // The next case must start without a sheet, or its null check could pass on this one.
        ASSERT_TRUE(WaitUntil([&] { return controller->shareSheet() == nullptr; })) << c.where;
    }
}

TEST_F(ShareSheetTest, ClosingTheSheetCancelsAndEarnsHalf)
{
    RecordedAchievements achievements;
    controller->shareMessage(QStringLiteral("A raid on the Hollins."), QImage(), button);
    ASSERT_NE(controller->shareSheet(), nullptr);
    // Hiding the menu with no action triggered is what counts as cancelling.
    controller->shareSheet()->menu()->hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(outbox().isEmpty()) << "nothing is written";
    EXPECT_EQ(controller->shareSheet(), nullptr);
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Shared.Galdric")), 50);
}

TEST_F(ShareSheetTest, AMessageNoProgramOpensIsKeptButNotShared)
{
    RecordedAchievements achievements;
    opens = false;
    controller->shareMessage(QStringLiteral("Unsent."), QImage(), button);
    ASSERT_NE(mailAction(), nullptr);
    mailAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 1);
    // The draft is written even though the opener refuses it, so a refusal differs from a cancel
    // in the outbox but not in the achievement.
    EXPECT_EQ(outbox().size(), 1) << "the draft stays in the outbox for the player";
    EXPECT_EQ(achievements.recorded().value(QStringLiteral("Shared.Galdric")), 50) << "not completed";
}

TEST_F(ShareSheetTest, TheSagaGoesAsTheSharingTextWithTheSagaFileAttached)
{
    RecordedAchievements achievements;
    const QStringList saga = game->sharableSagaItems();
    // The first item is the sharing text and the second the path of the saga file; both are
    // indexed below.
    ASSERT_EQ(saga.size(), 2);
    QFile sagaFile(saga[1]);
    ASSERT_TRUE(sagaFile.open(QIODevice::ReadOnly));
    const QByteArray sagaText = sagaFile.readAll();

    controller->shareSaga(button);
    ASSERT_NE(mailAction(), nullptr);
    mailAction()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1);
    const QByteArray mime = readMessage(opened[0]);
    EXPECT_EQ(QString::fromUtf8(partWith(mime, "text/plain; charset=UTF-8")), saga[0]);
    // The attachment's name in the message is the plain form of the file's name, so the same
    // conversion is needed to find its part.
    const QByteArray name = MailMessage::plainAttachmentName(QFileInfo(saga[1]).fileName()).toLatin1();
    EXPECT_EQ(partWith(mime, "filename=\"" + name + "\""), sagaText);
    EXPECT_TRUE(mime.contains("Subject: " + MailMessage::encodedHeader(game->endGameMessageFor(2))));
    // Checks for the key, because value() would give 0 both for a missing entry and for one
    // recorded as 0.
    EXPECT_FALSE(achievements.recorded().contains(QStringLiteral("Shared.Galdric"))) << "the saga earns nothing";
}

}  // namespace
