// The manual: opening at an anchor, what each kind of link does, and what the pages may read.
#include "RingLook.h"
#include "UiHarness.h"

#include "platform/Bundle.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Drives the manual's dialog through its public calls and reads back what a player would meet:
// scroll position, text formats, where links lead, which files load and how the parts slide in.
// Most tests build their dialog with open() and then look at its two text views, the page and the
// contents. The opener for outside links belongs to the controller class, not to one dialog, so
// the fixture puts in a recorder before each test and takes it out afterwards. What the recorder
// catches lands in `opened`, which lets a test prove that a link went outside without starting
// another program.
class ManualTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ManualDialogController::setUrlOpener([this](const QUrl& u) { opened.append(u); });
    }
    void TearDown() override
    {
        // The recorder holds a pointer to this fixture, so it must go before the fixture does; a
        // later link would otherwise write into a destroyed list.
        ManualDialogController::setUrlOpener(nullptr);
        UiTest::TearDown();
    }
    std::unique_ptr<ManualDialogController> open(const QString& anchor)
    {
        auto m = std::make_unique<ManualDialogController>();
        // The window is kept low so that the page is longer than its view; the checks for a scroll
        // value above 0 need a scroll bar with some range.
        m->resize(1024, 400);
        // The anchor is set before the view loads, and the events run after show(), so callers
        // read the scroll position only once pending layout work has had its turn.
        m->setStartingAnchor(anchor);
        m->viewDidLoad();
        m->show();
        QCoreApplication::processEvents();
        return m;
    }
    static int scroll(const ManualDialogController& m) { return m.webView()->verticalScrollBar()->value(); }
    QList<QUrl> opened;
};

TEST_F(ManualTest, OpensAtAnAnchorEvenOneWithASpace)
{
    auto top = open(QString());
    EXPECT_TRUE(top->webView()->toPlainText().contains(QStringLiteral("Leading the Clan")));
    EXPECT_TRUE(top->tocView()->toPlainText().contains(QStringLiteral("Contents")));
    EXPECT_EQ(top->screenIndex(), 222);
    EXPECT_EQ(scroll(*top), 0);

    auto atRites = open(QStringLiteral("magic and rites"));
    // The fragment has to come back with its plain space, the same text that was passed in.
    EXPECT_EQ(atRites->webView()->source().fragment(), QStringLiteral("magic and rites"));
    EXPECT_GT(scroll(*atRites), 0) << "scrolled down to the anchor";
    // The heading at the anchor shows whole at the top, and the page's ring, drawn while the page
    // holds the keys, keeps clear of its letters.
    ManualBrowser* page = atRites->webView();
    const QRect line = ringlook::pageLineOf(page, QStringLiteral("Magic and Rites"));
    ASSERT_FALSE(line.isEmpty());
    // Both values are in the page's coordinates, and being whole pixels they may differ by one at
    // most.
    EXPECT_LT(std::abs(line.top() - page->viewport()->y()), 2) << "scrolled to the top";
    EXPECT_LE(line.bottom(), page->viewport()->geometry().bottom()) << "not cut off below";
    // Qt gives a widget the keyboard focus only in an active window, so the window is activated
    // and waited for before setFocus.
    QApplication::setActiveWindow(atRites.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(atRites.get()));
    page->setFocus(Qt::OtherFocusReason);
    SettleEventsAndAnimations();
    ASSERT_TRUE(FocusRing::shows(page)) << "the page holds the keys";
    // The page is grabbed with the ring and, further down, without it; nothing else is changed
    // between the two, so the bare picture can serve as the measure for the other.
    const QImage with = page->grab().toImage();
    SaveScreenshot(atRites.get(), QStringLiteral("manual-at-anchor"));
    page->clearFocus();
    SettleEventsAndAnimations();
    ASSERT_FALSE(FocusRing::shows(page));
    const QImage without = page->grab().toImage();
    const QImage heading = ringlook::bandDownTo(without, line, 1);
    // Whole: its letters begin below the edge of the text's view, not at it.
    EXPECT_GT(ringlook::inkOf(heading, GameUI::adviceNameColor()).top(), page->viewport()->y()) << "the heading's top is cut";
    // The result must be above 0, so a ring that was never drawn cannot pass as one that keeps
    // clear.
    EXPECT_GT(ringlook::expectRingClearOfWords(heading, ringlook::bandDownTo(with, line, 1), GameUI::adviceNameColor()), 0)
        << "the ring shows above the heading";
}

// The char format of the first occurrence of `text` in the page.
QTextCharFormat manualFormatAt(QTextBrowser* page, const QString& text)
{
    QTextCursor found = page->document()->find(text);
    // A missing text is recorded as a failure but does not stop the test, since the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside(page->document());
    // A cursor reports the format of the character before it, hence the step of one: for a match
    // starting at 40 the cursor stands at 41 and gives the format of character 40, where 40 itself
    // would give that of the text before the match.
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat();
}

// The pages read in the theme's fonts and colours: headings in the title face's small capitals,
// text in the description face, links coloured and not underlined.
TEST_F(ManualTest, PagesReadInTheThemesFontsAndColours)
{
    auto m = open(QString());
    // Only the family is compared below, so the size of 10 has no bearing on the result.
    const QFont title = FontBook::fontWithName(GameUI::titleFontName(), 10);
    const QFont body = GameUI::descriptionFont();
    for (QTextBrowser* page : {static_cast<QTextBrowser*>(m->webView()), static_cast<QTextBrowser*>(m->tocView())}) {
        const QString heading = page == m->webView() ? QStringLiteral("Leading the Clan") : QStringLiteral("Contents");
        const QTextCharFormat h = manualFormatAt(page, heading);
        EXPECT_TRUE(h.fontFamilies().toStringList().contains(title.family())) << heading.toStdString();
        EXPECT_EQ(h.fontCapitalization(), QFont::SmallCaps);
        // A QFont sized in points reports -1 pixels, and one sized in pixels reports -1 points;
        // the larger of the two is the size actually set.
        EXPECT_GT(std::max<double>(h.font().pixelSize(), h.font().pointSizeF()), 0);
    }
    const QTextCharFormat text = manualFormatAt(m->webView(), QStringLiteral("You guide a small hill clan"));
    EXPECT_TRUE(text.fontFamilies().toStringList().contains(body.family()));
    EXPECT_EQ(text.foreground().color(), GameUI::textColor());
    EXPECT_EQ(manualFormatAt(m->webView(), QStringLiteral("Leading the Clan")).foreground().color(), GameUI::adviceNameColor());
    const QTextCharFormat link = manualFormatAt(m->tocView(), QStringLiteral("The Council"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.foreground().color(), GameUI::responseHilightColor());
    EXPECT_FALSE(link.fontUnderline());

    // The close button lies over the sheet, clear of its edges.
    const QRect close(m->container()->mapFromGlobal(m->closeButton()->mapToGlobal(QPoint(0, 0))), m->closeButton()->size());
    EXPECT_GE(close.left(), 10);
    EXPECT_GE(close.top(), 4);
    // QRect's right edge is the last column inside it: in a container 1000 wide the button may
    // reach column 990, leaving 9 free.
    EXPECT_LE(close.right(), m->container()->width() - 10);
    EXPECT_LE(close.bottom(), m->container()->height() - 4);
}

TEST_F(ManualTest, LinksOfEachKindGoWhereTheyShould)
{
    using A = ManualDialogController::LinkAction;
    // `toc` tells whether the link was clicked in the contents; the expected action depends on it
    // as well as on the link.
    struct Case {
        const char* link;
        bool toc;
        A action;
    } cases[] = {
        {"mailto:help@example.org", false, A::OpenOutside},
        {"https://example.org/galdric", true, A::OpenOutside},
        {"Manual.html#raids", true, A::ScrollManual},
        {"#raids", false, A::FollowInManual},
        {"Seasons.html", false, A::FollowInManual},
        {"../secrets.html", false, A::Refuse},
        {"javascript:alert(1)", false, A::Refuse},
        {"app:$SETTINGS", false, A::OpenSettings},
        {"$SETTINGS", false, A::OpenSettings},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualDialogController::actionForLink(QUrl(QString::fromLatin1(c.link)), c.toc), c.action) << c.link;

    auto m = open(QString());
    const QUrl tocSource = m->tocView()->source();
    // Emitting the signal directly runs the click's handling without having to find the link on
    // the screen.
    m->tocView()->anchorClicked(QUrl(QStringLiteral("Manual.html#raids")));
    EXPECT_EQ(m->tocView()->source(), tocSource) << "a contents link never loads into the contents";
    EXPECT_GT(scroll(*m), 0) << "it moves the manual";

    m->webView()->anchorClicked(QUrl(QStringLiteral("mailto:help@example.org")));
    // Comparing the whole list also proves that the contents link before it opened nothing
    // outside.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.org"))});

    m->webView()->anchorClicked(QUrl(QStringLiteral("Seasons.html")));
    EXPECT_TRUE(m->webView()->toPlainText().contains(QStringLiteral("The Seasons"))) << "a relative link stays in the manual";
    m->webView()->anchorClicked(QUrl(QStringLiteral("../Info.plist")));
    // The page loaded just before must still be there, which shows the refused link left it alone.
    EXPECT_TRUE(m->webView()->toPlainText().contains(QStringLiteral("The Seasons"))) << "nothing outside the folder";
}

TEST_F(ManualTest, PagesReadOnlyFromTheirOwnFolder)
{
    const QString folder = QDir(Bundle::mainBundle().bundlePath()).filePath(QStringLiteral("Manual"));
    ManualBrowser browser(folder);
    // One page that does load comes first; without it, a browser that reads nothing at all would
    // pass the refusals below.
    EXPECT_TRUE(browser.loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("TOC.html"))).isValid());
    // The second name steps into a folder and out twice, so it ends at the same place as the
    // first; the last has no path out and fails for want of a file.
    for (const char* name : {"../Info.plist", "Manual/../../Info.plist", "/etc/hostname", "http://example.org/x.png",
                             "file:///etc/hostname", "Missing.html"})
        EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name))).isValid())
            << name;
}

TEST_F(ManualTest, SwapInBringsTheCloseButtonAfterTheText)
{
    auto m = open(QString());
    bool done = false;
    const double duration = m->transitionIn(true, true, [&] { done = true; });
    // With a standard duration of 0.2 s the whole entrance takes 0.3 s.
    EXPECT_NEAR(duration, 1.5 * GameUI::standardDuration(), 1e-9);
    // No events run between the start and these checks, so both parts are still at their starting
    // offsets.
    EXPECT_GT(UIViewCorvel::transform(m->container()).dy(), 0) << "the text starts below";
    EXPECT_GT(UIViewCorvel::transform(m->closeButton()).dx(), 0) << "the button starts to the right";
    // Each animation is moved to its end by hand instead of waiting on the clock; a part with none
    // running is passed over.
    for (QWidget* v : {m->container(), static_cast<QWidget*>(m->closeButton())})
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(v, QStringLiteral("manualSlide")))
            a->setCurrentTime(a->totalDuration());
    // Still without a pass of the event loop, so the callback has to come straight from the
    // animations' finishing.
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(UIViewCorvel::transform(m->container()).dy(), 0);
}

}  // namespace
