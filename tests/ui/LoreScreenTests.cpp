// The Lore screen and the myth dialog on a started game of the sample chapter: the two lists and
// what choosing a row opens, the static and the built pages, the detail button, links to other
// topics (at their anchors), to the web (handed to the desktop) and those refused, and a clan
// name with markup that a built page shows as text; with screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "ui/dialogs/MythDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/LoreDataSource.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/StandardButton.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

class LoreScreenTest : public GameScreenFixture {
protected:
    void SetUp() override
    {
        GameScreenFixture::SetUp();
        MythDialogController::setUrlOpener([this](const QUrl& u) { opened.append(u); });
    }
    void TearDown() override
    {
        MythDialogController::setUrlOpener(nullptr);
        MythDialogController::setCurrentTopic(QString());
        GameScreenFixture::TearDown();
    }
    template <typename T>
    T* installed() const
    {
        return qobject_cast<T*>(screen->installedScreen());
    }
    LoreScreenController* openLore()
    {
        screen->showManagementScreen(screen_Lore, false);
        settle();
        return installed<LoreScreenController>();
    }
    // Clicks the middle of the first occurrence of `text` in the page.
    static void clickText(QTextBrowser* page, const QString& text)
    {
        const QTextCursor found = page->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(page->document());
        inside.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        page->ensureCursorVisible();
        page->setTextCursor(inside);
        page->ensureCursorVisible();
        const QPoint at = page->cursorRect(inside).center();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
    // Clicks the row of `list` whose text is `text`.
    static void clickRow(QListView* list, const QString& text)
    {
        const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << text.toStdString();
        list->scrollTo(rows.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(rows.first()).center());
        settle();
    }
    static int scroll(MythDialogController* dialog) { return dialog->webView()->verticalScrollBar()->value(); }

    QList<QUrl> opened;
};

// The lists: the myths the clan knows with a name and a page, beside the chapter's history
// topics in the chapter's order; choosing a history row opens its page in the myth dialog, and
// closing the dialog comes back to the Lore screen.
TEST_F(LoreScreenTest, TheListsOpenTheirTopicsInTheMythDialog)
{
    Game& game = startGame(91);
    const int time = game.time();
    open();
    LoreScreenController* lore = openLore();
    ASSERT_NE(lore, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    const QList<int> known = us.mythsKnownPerformable(false);
    ASSERT_FALSE(known.isEmpty());
    EXPECT_EQ(lore->mythDataSource()->myths(), known);
    EXPECT_EQ(lore->mythList()->model()->rowCount(), known.size());
    const QList<LoreInfo>& topics = game.chapter().allLore();
    ASSERT_EQ(lore->historyList()->model()->rowCount(), topics.size());
    for (int row = 0; row < topics.size(); ++row)
        EXPECT_EQ(lore->historyList()->model()->index(row, 0).data().toString(), topics[row].name);

    clickRow(lore->historyList(), QStringLiteral("Star lore"));
    auto* dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr) << "the myth dialog is screen 105";
    EXPECT_EQ(screen->currentScreen(), screen_Myth);
    EXPECT_EQ(MythDialogController::currentTopic(), QStringLiteral("LoreStars"));
    EXPECT_EQ(dialog->pageName(), QStringLiteral("LoreStars_mini"));
    EXPECT_TRUE(dialog->webView()->toPlainText().contains(QStringLiteral("Plough stands upright")));
    EXPECT_EQ(game.time(), time) << "reading moves nothing in the game";

    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(installed<LoreScreenController>(), nullptr) << "closing goes back to the Lore screen";

    // A myth row opens the myth's page; the other list's choice goes.
    lore = installed<LoreScreenController>();
    lore->historyList()->setCurrentIndex(lore->historyList()->model()->index(0, 0));
    const MythInfo* first = lore->mythDataSource()->mythInfoForRow(0);
    ASSERT_NE(first, nullptr);
    clickRow(lore->mythList(), first->name);
    EXPECT_EQ(MythDialogController::currentTopic(), first->filename);
    ASSERT_NE(installed<MythDialogController>(), nullptr);
}

// The manual button opens the manual (screen 222).
TEST_F(LoreScreenTest, TheManualButtonOpensTheManual)
{
    startGame(92);
    open();
    LoreScreenController* lore = openLore();
    ASSERT_NE(lore, nullptr);
    QTest::mouseClick(lore->manualButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->currentScreen(), screen_Manual);
    auto* manual = installed<ManualDialogController>();
    ASSERT_NE(manual, nullptr);
    // Its pages are there, and its close button leads back to the Lore screen.
    ASSERT_NE(manual->webView(), nullptr);
    EXPECT_TRUE(manual->webView()->toPlainText().contains(QStringLiteral("Leading the Clan")));
    EXPECT_TRUE(manual->tocView()->toPlainText().contains(QStringLiteral("Contents")));
    QTest::mouseClick(manual->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->currentScreen(), screen_Lore);
}

// A static page from the lore folder, and a page built by its lore script from the game's
// variables; the detail button shows the detailed page only when the clan knows enough.
TEST_F(LoreScreenTest, StaticAndBuiltPagesAndTheDetailButton)
{
    startGame(93);
    open();
    PlayerClan& us = *PlayerClan::playerClan();
    us.setMythKnown(1, 1);  // How Varn Broke the Ice: barely known
    us.setMythKnown(2, 3);  // The Hearth of Esla: its secrets too

    MythDialogController::showDialogWithTopic(QStringLiteral("MythIce"));
    settle();
    auto* dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->pageWasBuilt());
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythIce_mini.html"));
    EXPECT_TRUE(dialog->webView()->toPlainText().contains(QStringLiteral("took up his spear")));
    EXPECT_FALSE(dialog->hasDetail());
    EXPECT_FALSE(dialog->detailToggle()->isVisible()) << "a myth known at 1 has no detailed page to show";

    MythDialogController::showDialogWithTopic(QStringLiteral("MythHearth"));
    settle();
    dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->detailToggle()->isVisible());
    EXPECT_FALSE(dialog->isDetailed());
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythHearth_mini.html"));
    QTest::mouseClick(dialog->detailToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog->isDetailed());
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythHearth.html"));
    QTest::mouseClick(dialog->detailToggle(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythHearth_mini.html"));

    // Horse lore is written by its lore script, with the clan's name in it.
    MythDialogController::showDialogWithTopic(QStringLiteral("LoreHorses"));
    settle();
    dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->pageWasBuilt());
    const QString text = dialog->webView()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("The %1 have kept horses").arg(us.name()))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Breaking a colt"))) << "the short page";
    ASSERT_TRUE(dialog->detailToggle()->isVisible()) << "horse lore goes three deep";
    QTest::mouseClick(dialog->detailToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog->webView()->toPlainText().contains(QStringLiteral("Breaking a colt")));
    // The heading line is a heading, in the lore folder's style.
    const QTextCursor heading = dialog->webView()->document()->find(QStringLiteral("Horse lore"));
    ASSERT_FALSE(heading.isNull());
    EXPECT_GT(heading.block().blockFormat().headingLevel(), 0);
}

// A clan name the player typed with markup in it stays text on a built page: no tag is read, no
// link or picture made, and the text is shown exactly as typed.
TEST_F(LoreScreenTest, AClanNameWithMarkupIsShownAsText)
{
    startGame(94);
    open();
    PlayerClan& us = *PlayerClan::playerClan();
    const QString typed = QStringLiteral("<b>Bold</b> & <a href=\"https://evil.example\">Co</a><img src=\"../Info.plist\">");
    us.setName(typed);
    MythDialogController::showDialogWithTopic(QStringLiteral("LoreHorses"));
    settle();
    auto* dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->pageWasBuilt());
    EXPECT_TRUE(dialog->webView()->toPlainText().contains(QStringLiteral("The %1 have kept horses").arg(typed)));
    const QString html = dialog->webView()->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"https://evil.example\""))) << "no link made from the name";
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << "no picture made from the name";
    const QTextCursor bold = dialog->webView()->document()->find(QStringLiteral("Bold"));
    ASSERT_FALSE(bold.isNull());
    EXPECT_LT(bold.charFormat().fontWeight(), QFont::Bold);
    SaveScreenshot(screen.get(), QStringLiteral("Lore-MarkupName-tablet"));
}

// A link to another topic replaces the page in place at the link's anchor; a link to the web is
// handed to the desktop and the page stays; other links are refused.
TEST_F(LoreScreenTest, LinksSwitchTopicAtTheirAnchorOrGoToTheDesktop)
{
    startGame(95);
    open();
    MythDialogController::setCurrentTopic(QStringLiteral("MythIce"));
    screen->showManagementScreen(screen_Myth, false);
    settle();
    auto* dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    dialog->showTopic(QStringLiteral("MythIce"), true, QString(), false);
    settle();
    ASSERT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythIce.html"));

    clickText(dialog->webView(), QStringLiteral("the singers' page"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/varnhol/songs"))});
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythIce.html")) << "the page stays";

    clickText(dialog->webView(), QStringLiteral("how she kept the embers"));
    EXPECT_EQ(MythDialogController::currentTopic(), QStringLiteral("MythHearth"));
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("MythHearth_mini.html"));
    EXPECT_EQ(dialog->pageURL().fragment(), QStringLiteral("embers"));
    EXPECT_FALSE(dialog->isDetailed());
    EXPECT_EQ(installed<MythDialogController>(), dialog) << "the page is replaced in place";
    const auto anchorInView = [dialog](const QString& heading) {
        const QTextCursor at = dialog->webView()->document()->find(heading);
        if (at.isNull()) return false;
        const QRect rect = dialog->webView()->cursorRect(at);
        return rect.top() >= 0 && rect.bottom() <= dialog->webView()->viewport()->height();
    };
    EXPECT_TRUE(anchorInView(QStringLiteral("The embers")));

    // A link to a long page with only one form shows that page, scrolled down to its anchor.
    dialog->linkClicked(QUrl(QStringLiteral("LoreHerbs.html#feverwort")));
    settle();
    EXPECT_EQ(dialog->pageURL().fileName(), QStringLiteral("LoreHerbs.html"));
    EXPECT_GT(scroll(dialog), 0) << "scrolled down to the anchor";
    EXPECT_TRUE(anchorInView(QStringLiteral("Feverwort")));
    SaveScreenshot(screen.get(), QStringLiteral("Lore-MythAtAnchor-tablet"));

    // Refused: other schemes, folders, and names that are not topics.
    const QUrl shown = dialog->pageURL();
    for (const char* link : {"javascript:alert(1)", "../Info.plist", "Sub/MythIce.html", "file:///etc/passwd", "My%20Topic.html",
                             "ftp://example.org/x.html"}) {
        dialog->linkClicked(QUrl(QString::fromLatin1(link)));
        settle();
        EXPECT_EQ(dialog->pageURL(), shown) << link;
    }
    EXPECT_EQ(opened.size(), 1) << "only the web link went outside";
}

// A myth with a picture shows it behind a parchment that keeps only its text's height on the
// short page; a click on the picture hides the text and another brings it back; the detailed page
// takes the full height again. A page without a picture (a history topic) shows none; its short
// page, with a detailed page behind it, keeps only its text's height all the same.
TEST_F(LoreScreenTest, ThePictureShowsBehindTheTextAndAClickHidesTheText)
{
    startGame(97);
    open();
    PlayerClan::playerClan()->setMythKnown(2, 3);
    MythDialogController::showDialogWithTopic(QStringLiteral("MythHearth"));
    settle();
    auto* dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->hasPicture());
    EXPECT_TRUE(dialog->background()->isVisible());
    EXPECT_FALSE(dialog->textKeepsFullHeight());
    EXPECT_LT(dialog->textHolder()->height(), dialog->height() * 3 / 4) << "the picture shows above the page";
    EXPECT_GT(dialog->textHolder()->height(), 60);
    SaveScreenshot(screen.get(), QStringLiteral("Lore-MythPicture-tablet"));

    const QPoint abovePage = dialog->background()->mapFrom(dialog, QPoint(dialog->width() / 2, 12));
    QTest::mouseClick(dialog->background(), Qt::LeftButton, Qt::NoModifier, abovePage);
    settle();
    EXPECT_TRUE(dialog->backgroundRevealed());
    EXPECT_FALSE(dialog->textHolder()->isVisible());
    EXPECT_FALSE(dialog->detailToggle()->isVisible());
    QTest::mouseClick(dialog->background(), Qt::LeftButton, Qt::NoModifier, abovePage);
    settle();
    EXPECT_FALSE(dialog->backgroundRevealed());
    EXPECT_TRUE(dialog->textHolder()->isVisible());
    EXPECT_TRUE(dialog->detailToggle()->isVisible());

    QTest::mouseClick(dialog->detailToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog->textKeepsFullHeight());
    EXPECT_GT(dialog->textHolder()->height(), dialog->height() * 3 / 4);

    MythDialogController::showDialogWithTopic(QStringLiteral("LoreHerbs"));
    settle();
    dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->hasPicture());
    EXPECT_FALSE(dialog->background()->isVisible());

    // Lore with a detailed page behind it shortens its short page to its text, picture or none.
    MythDialogController::showDialogWithTopic(QStringLiteral("LoreHorses"));
    settle();
    dialog = installed<MythDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->hasPicture());
    ASSERT_TRUE(dialog->hasDetail());
    EXPECT_FALSE(dialog->textKeepsFullHeight());
    EXPECT_LT(dialog->textHolder()->height(), dialog->height() * 3 / 4) << "the short page keeps only its text's height";
    SaveScreenshot(screen.get(), QStringLiteral("Lore-ShortPageWithoutPicture-tablet"));
    QTest::mouseClick(dialog->detailToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog->textKeepsFullHeight()) << "its detailed page takes the full height";
}

// The screenshots: the Lore screen, a static myth page and a built page on the tablet and the
// phone, for people to look at.
TEST_F(LoreScreenTest, ScreenshotsOfTheLoreScreenAndTheMythDialog)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(96);
        open();
        PlayerClan::playerClan()->setMythKnown(2, 3);
        ASSERT_NE(openLore(), nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Lore-Screen-%1").arg(profile));
        MythDialogController::showDialogWithTopic(QStringLiteral("MythHearth"));
        settle();
        ASSERT_NE(installed<MythDialogController>(), nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Lore-MythStatic-%1").arg(profile));
        MythDialogController::showDialogWithTopic(QStringLiteral("LoreHorses"));
        settle();
        ASSERT_NE(installed<MythDialogController>(), nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Lore-MythBuilt-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace
