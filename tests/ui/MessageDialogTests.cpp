// The message dialog and the announcement placard: when the callback runs, where the panel
// goes, the one- and two-button forms, and what the placard's page may reach.
#include "UiHarness.h"

#include "ui/toolkit/PlacardDialog.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <memory>

namespace {

// Shows each dialog over a bare window the size of the current device profile and steps it through
// its life by hand. finishSlide ends the entry slide, a click on a button starts the exit slide,
// and a second finishSlide ends that one. Checks placed between these steps can therefore tell an
// answer given at the tap from one given after the panel has left. The callbacks write into locals
// of the test body, so they must run before the test returns.
class MessageDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(DeviceProfile::current().screenSize.toSize());
        window->show();
    }
    // The URL opener is static and holds a lambda that refers to a list local to one test, so it
    // is cleared before another test can reach it. Resetting the window deletes any dialog still
    // parented to it, which has to happen before the base class tears down.
    void TearDown() override
    {
        PlacardDialog::setUrlOpener(nullptr);
        window.reset();
        UiTest::TearDown();
    }
    // Runs the panel's slide to its end.
    static void finishSlide(QWidget* container, const char* key)
    {
        // The key names the animation: "dialogSlide" for the message dialog, "placardSlide" for
        // the placard, the same for entry and exit. Setting a running animation's time to its
        // total duration stops it at once, so whatever hangs on its end runs before this helper
        // returns. A failed assertion here leaves only the helper, and the test goes on.
        QAbstractAnimation* a = UIViewCorvel::runningAnimation(container, QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << "no slide running";
        a->setCurrentTime(a->totalDuration());
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(MessageDialogTest, OrdinaryDialogAnswersAfterLeavingWhileStillShowing)
{
    QList<int> heard;
    bool showingInside = false;
    QPointer<VarnholDialog> d = VarnholDialog::showIn(window.get(), QStringLiteral("Leave the game?"),
                                                      QStringLiteral("Your clan waits."), QStringLiteral("YES"),
                                                      QStringLiteral("NO"), [&](int tag) {
                                                          heard.append(tag);
                                                          showingInside = VarnholDialog::dialogIsShowing();
                                                      });
    ASSERT_TRUE(d);
    EXPECT_TRUE(VarnholDialog::dialogIsShowing());
    EXPECT_EQ(d->parentWidget(), window.get());
    EXPECT_EQ(d->geometry(), window->rect());
    // It starts above the screen and comes to rest over a half-dark backdrop.
    EXPECT_LT(UIViewCorvel::transform(d->container()).dy(), -d->container()->geometry().bottom());
    finishSlide(d->container(), "dialogSlide");
    EXPECT_DOUBLE_EQ(UIViewCorvel::transform(d->container()).dy(), 0);
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(d->blackdrop()), 0.5);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Leave the game?"));
    // Plain text keeps markup in a title literal; a label left on automatic detection could render
    // it as rich text.
    EXPECT_EQ(d->titleLabel()->textFormat(), Qt::PlainText);
    SaveScreenshot(window.get(), QStringLiteral("message-dialog-two-buttons"));

    QTest::mouseClick(d->button2(), Qt::LeftButton);
    EXPECT_TRUE(heard.isEmpty()) << "the ordinary dialog answers once the panel has left";
    EXPECT_TRUE(VarnholDialog::dialogIsShowing());
    // A second tap during the slide is not a second answer.
    QTest::mouseClick(d->button1(), Qt::LeftButton);
    // The key now finds the exit slide. Its end delivers the one answer: 2 for the button tapped
    // first, with no 1 added by the tap that followed.
    finishSlide(d->container(), "dialogSlide");
    EXPECT_EQ(heard, QList<int>{2});
    EXPECT_TRUE(showingInside) << "the dialog still counts as showing inside its callback";
    EXPECT_FALSE(VarnholDialog::dialogIsShowing());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(MessageDialogTest, ExceptionDialogAnswersAtTheTap)
{
    QList<int> heard;
    // Starts at -1 so that a later 0 proves the callback ran and measured the panel at rest.
    double dyAtAnswer = -1;
    VarnholDialog* d = VarnholDialog::showInTitleMessageButtonButtonExceptionCallback(
        window.get(), QStringLiteral("Error"), QStringLiteral("Something broke."), QStringLiteral("REPORT"),
        QStringLiteral("QUIT"), [&](int tag) {
            heard.append(tag);
            dyAtAnswer = UIViewCorvel::transform(VarnholDialog::current()->container()).dy();
        });
    EXPECT_TRUE(d->isException());
    finishSlide(d->container(), "dialogSlide");
    QTest::mouseClick(d->button1(), Qt::LeftButton);
    EXPECT_EQ(heard, QList<int>{1});
    EXPECT_DOUBLE_EQ(dyAtAnswer, 0) << "answered while the panel is still at rest";
    // Answering early does not close the dialog: it counts as showing until the exit slide ends.
    EXPECT_TRUE(VarnholDialog::dialogIsShowing());
    finishSlide(d->container(), "dialogSlide");
    EXPECT_EQ(heard, QList<int>{1}) << "no second answer when the panel has left";
    EXPECT_FALSE(VarnholDialog::dialogIsShowing());
}

TEST_F(MessageDialogTest, WithoutHostCoversTheKeyWindowAndOneTitleGivesOneButton)
{
    // With no host given, the dialog has to find its window for itself, so this one is made active
    // first.
    window->activateWindow();
    int heard = 0;
    VarnholDialog* d = VarnholDialog::showIn(nullptr, QStringLiteral("Saved"), QStringLiteral("The game is saved."),
                                             QStringLiteral("OK"), QString(), [&](int tag) { heard = tag; });
    // host() reports what the caller passed, not where the dialog ended up, so it stays null even
    // though the dialog sits in this window.
    EXPECT_EQ(d->host(), nullptr);
    EXPECT_EQ(d->window(), window.get());
    EXPECT_EQ(d->geometry(), window->rect());
    // Without a second title no second button is created, so button2() is null rather than hidden
    // and must be checked before use.
    EXPECT_EQ(d->button2(), nullptr);
    EXPECT_EQ(d->findChildren<StandardButton*>().size(), 1);
    finishSlide(d->container(), "dialogSlide");
    SaveScreenshot(window.get(), QStringLiteral("message-dialog-one-button"));
    // The dialog follows its window's size.
    window->resize(800, 600);
    EXPECT_EQ(d->size(), QSize(800, 600));
    QTest::mouseClick(d->button1(), Qt::LeftButton);
    finishSlide(d->container(), "dialogSlide");
    EXPECT_EQ(heard, 1);
}

// Builds the map a placard is shown from. The trailing slash of the base URL matters: a relative
// link then resolves inside the placard folder, while without it the link would replace that last
// segment.
QVariantMap pageInfo(const QByteArray& html)
{
    return {{QStringLiteral("data"), html},
            {QStringLiteral("type"), QStringLiteral("text/html")},
            {QStringLiteral("baseURL"), QUrl(QStringLiteral("https://news.example.org/placard/"))}};
}

// Holds one link of each kind the opener test needs from a page (relative, mail, file and script)
// and a remote image that must not be fetched.
const QByteArray kPage =
    "<html><head><meta name=\"varnhol-id\" content=\"7\"></head><body><h2>News from the Hills</h2>"
    "<p>A new chapter is coming. <a href=\"more.html\">Read more</a>, <a href=\"mailto:clan@example.org\">write</a>, "
    "or <a href=\"file:///etc/passwd\">this</a> and <a href=\"javascript:alert(1)\">that</a>.</p>"
    "<img src=\"http://tracker.example.org/pixel.png\"></body></html>";

TEST_F(MessageDialogTest, PlacardDropsItsSecondButtonWhenPersistent)
{
    // The tag's value decides, not its presence: "1" leaves one button, while "no" gives two, just
    // as a page without the tag does. Each case edits its own copy, because replace changes the
    // array in place.
    struct Case {
        QByteArray page;
        bool twoButtons;
    } cases[] = {
        {kPage, true},
        {QByteArray(kPage).replace("</head>", "<meta name=\"varnhol-persistent\" content=\"1\"></head>"), false},
        {QByteArray(kPage).replace("</head>", "<meta name=\"varnhol-persistent\" content=\"no\"></head>"), true},
    };
    for (const Case& c : cases) {
        int heard = 0;
        PlacardDialog* p = PlacardDialog::showIn(window.get(), pageInfo(c.page), [&](int tag) { heard = tag; });
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PlacardDialog::currentView(), p);
        EXPECT_EQ(p->button2() != nullptr, c.twoButtons) << c.page.constData();
        EXPECT_EQ(p->findChildren<StandardButton*>().size(), c.twoButtons ? 2 : 1);
        finishSlide(p->container(), "placardSlide");
        if (!c.twoButtons) SaveScreenshot(window.get(), QStringLiteral("placard-persistent"));
        // A persistent placard has only button1, so its expected answer is 1; the others are
        // closed with button2 and answer 2. Either way nothing is heard until the exit slide ends.
        QTest::mouseClick(c.twoButtons ? p->button2() : p->button1(), Qt::LeftButton);
        EXPECT_EQ(heard, 0);
        finishSlide(p->container(), "placardSlide");
        EXPECT_EQ(heard, c.twoButtons ? 2 : 1);
        EXPECT_EQ(PlacardDialog::currentView(), nullptr);
    }
}

TEST_F(MessageDialogTest, PlacardOpensOnlyWebAndMailLinksAndStays)
{
    QList<QUrl> opened;
    // Records the addresses instead of handing them to the system, so the test launches no browser
    // or mail program.
    PlacardDialog::setUrlOpener([&](const QUrl& url) { opened.append(url); });
    PlacardDialog* p = PlacardDialog::showIn(window.get(), pageInfo(kPage), [](int) {});
    finishSlide(p->container(), "placardSlide");
    EXPECT_TRUE(p->marketing()->toPlainText().contains(QStringLiteral("News from the Hills")));
    SaveScreenshot(window.get(), QStringLiteral("placard"));
    // The panel is as tall as its short page: all of it shows, with little room to spare.
    EXPECT_EQ(p->marketing()->verticalScrollBar()->maximum(), 0);
    // The viewport may be at most 40 pixels taller than the laid-out page; the zero scroll range
    // above rules out its being too short.
    EXPECT_LE(p->marketing()->viewport()->height() - p->marketing()->document()->size().height(), 40);

    for (const char* href : {"more.html", "mailto:clan@example.org", "file:///etc/passwd", "javascript:alert(1)",
                             "ftp://example.org/x"})
        p->marketing()->anchorClicked(QUrl(QString::fromLatin1(href)));
    // Of five links two get through, in the order clicked: the relative one, resolved against the
    // base URL to https, and the mail link unchanged. The file, javascript and ftp links are
    // dropped without closing the placard.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://news.example.org/placard/more.html")),
                                   QUrl(QStringLiteral("mailto:clan@example.org"))}));
    EXPECT_EQ(PlacardDialog::currentView(), p) << "the placard stays after a link";

    // Nothing the page names is fetched or read: an image is an empty pixel in its place.
    const QImage pixel = p->marketing()
                             ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://tracker.example.org/pixel.png")))
                             .value<QImage>();
    // A null image would have size 0 by 0, so this shows that a real, fully transparent pixel was
    // supplied.
    EXPECT_EQ(pixel.size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(pixel.pixel(0, 0)), 0);
    EXPECT_FALSE(p->marketing()->loadResource(QTextDocument::StyleSheetResource,
                                              QUrl(QStringLiteral("file:///etc/hostname")))
                     .isValid());
}

TEST_F(MessageDialogTest, PlacardRefusesAnIdThatIsNotAWholeNumber)
{
    // An id must be a positive whole number. "7; DROP" shows that leading digits are not enough,
    // and 0 and -3 that a number alone is not either. A refusal returns null, so callers must
    // check the result before using it.
    for (const QVariant& id : {QVariant(QStringLiteral("7; DROP")), QVariant(QStringLiteral("x")), QVariant(0),
                               QVariant(-3)}) {
        QVariantMap info = pageInfo(kPage);
        info.insert(QStringLiteral("id"), id);
        EXPECT_EQ(PlacardDialog::showIn(window.get(), info, [](int) {}), nullptr) << id.toString().toStdString();
    }
    QVariantMap info = pageInfo(kPage);
    info.insert(QStringLiteral("id"), 7);
    // The accepted placard is never answered here; it is left up for TearDown to remove with the
    // window.
    EXPECT_NE(PlacardDialog::showIn(window.get(), info, [](int) {}), nullptr);
}

}  // namespace
