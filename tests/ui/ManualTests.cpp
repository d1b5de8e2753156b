// The manual: opening at an anchor, what each kind of link does, and what the pages may read.
#include "UiHarness.h"

#include "platform/Bundle.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <memory>

namespace {

class ManualTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ManualDialogController::setUrlOpener([this](const QUrl& u) { opened.append(u); });
    }
    void TearDown() override
    {
        ManualDialogController::setUrlOpener(nullptr);
        UiTest::TearDown();
    }
    std::unique_ptr<ManualDialogController> open(const QString& anchor)
    {
        auto m = std::make_unique<ManualDialogController>();
        m->resize(1024, 400);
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
    EXPECT_EQ(atRites->webView()->source().fragment(), QStringLiteral("magic and rites"));
    EXPECT_GT(scroll(*atRites), 0) << "scrolled down to the anchor";
    SaveScreenshot(atRites.get(), QStringLiteral("manual-at-anchor"));
}

TEST_F(ManualTest, LinksOfEachKindGoWhereTheyShould)
{
    using A = ManualDialogController::LinkAction;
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
    m->tocView()->anchorClicked(QUrl(QStringLiteral("Manual.html#raids")));
    EXPECT_EQ(m->tocView()->source(), tocSource) << "a contents link never loads into the contents";
    EXPECT_GT(scroll(*m), 0) << "it moves the manual";

    m->webView()->anchorClicked(QUrl(QStringLiteral("mailto:help@example.org")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.org"))});

    m->webView()->anchorClicked(QUrl(QStringLiteral("Seasons.html")));
    EXPECT_TRUE(m->webView()->toPlainText().contains(QStringLiteral("The Seasons"))) << "a relative link stays in the manual";
    m->webView()->anchorClicked(QUrl(QStringLiteral("../Info.plist")));
    EXPECT_TRUE(m->webView()->toPlainText().contains(QStringLiteral("The Seasons"))) << "nothing outside the folder";
}

TEST_F(ManualTest, PagesReadOnlyFromTheirOwnFolder)
{
    const QString folder = QDir(Bundle::mainBundle().bundlePath()).filePath(QStringLiteral("Manual"));
    ManualBrowser browser(folder);
    EXPECT_TRUE(browser.loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("TOC.html"))).isValid());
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
    EXPECT_NEAR(duration, 1.5 * GameUI::standardDuration(), 1e-9);
    EXPECT_GT(UIViewCorvel::transform(m->container()).dy(), 0) << "the text starts below";
    EXPECT_GT(UIViewCorvel::transform(m->closeButton()).dx(), 0) << "the button starts to the right";
    for (QWidget* v : {m->container(), static_cast<QWidget*>(m->closeButton())})
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(v, QStringLiteral("manualSlide")))
            a->setCurrentTime(a->totalDuration());
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(UIViewCorvel::transform(m->container()).dy(), 0);
}

}  // namespace
