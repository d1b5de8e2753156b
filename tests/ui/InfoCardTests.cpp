// The info card: its page, its tilted entrance, and the notifications its buttons send only
// once the card has left.
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "ui/help/InfoDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractAnimation>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Each test starts with a card that has finished its entrance. Tests run animations to their end
// through finish() instead of waiting for them.
class InfoCardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Names are recorded in posting order, so a test can check which notifications came and at
        // what moment.
        for (const char* name : {kShowBlackdropNotification, kShowManualFromInfoNotification, kStartTutorialNotification})
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                QString::fromLatin1(name), [this](const Notification& n) { posted.append(n.name); }));
        window = std::make_unique<QWidget>();
        window->resize(DeviceProfile::current().screenSize.toSize());
        // The window owns the card as its parent. The fixture keeps only a QPointer, which turns
        // null when the card is deleted.
        card = new InfoDialogController(window.get());
        card->setGeometry(window->rect());
        card->viewDidLoad();
        card->viewWillAppear();
        window->show();
        card->viewDidAppear();
        finish(card->animatableContent(), "infoSwing");
        finish(card->blackdrop(), "infoFade");
    }
    void TearDown() override
    {
        // The observers capture this fixture, so they leave the shared centre before the window,
        // the card and the fixture are destroyed.
        for (auto t : tokens) NotificationCenter::defaultCenter().removeObserver(t);
        window.reset();
        UiTest::TearDown();
    }
    static void finish(QWidget* view, const char* key)
    {
        // An animation set to its total duration stops and reports itself finished, so what waits
        // on its end runs within this call. With none running under the key, nothing happens.
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(view, QString::fromLatin1(key)))
            a->setCurrentTime(a->totalDuration());
    }
    std::unique_ptr<QWidget> window;
    QPointer<InfoDialogController> card;
    QStringList posted;
    std::vector<NotificationCenter::Token> tokens;
};

TEST_F(InfoCardTest, ShowsTheChaptersPageAfterSwingingIn)
{
    EXPECT_TRUE(card->webView()->toPlainText().contains(QStringLiteral("Galdric")));
    EXPECT_TRUE(UIViewCorvel::transform(card->animatableContent()).isIdentity());
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(card->blackdrop()), 1);
    const QTransform tilt = card->aboveWithTilt();
    // The angle is read back from the matrix: 0.15707963267948966 is pi / 20, a tilt of 9 degrees.
    EXPECT_NEAR(std::atan2(tilt.m12(), tilt.m11()), 0.15707963267948966, 1e-9);
    // The tilted place is the card's own height and 64 more above its rest: for a card 700 high,
    // -764.
    EXPECT_DOUBLE_EQ(tilt.dy(), -64.0 - card->height());
    // The Manual and Tutorial buttons slide in from the right after the card has come to rest.
    for (QWidget* b : {static_cast<QWidget*>(card->manualButton()), static_cast<QWidget*>(card->tutorialButton())}) {
        EXPECT_GT(UIViewCorvel::transform(b).dx(), 0);
        finish(b, "transform");
        EXPECT_TRUE(b->isVisible());
        EXPECT_DOUBLE_EQ(UIViewCorvel::transform(b).dx(), 0);
    }
    SaveScreenshot(window.get(), QStringLiteral("info-card"));
}

TEST_F(InfoCardTest, ButtonsTellTheMenuOnlyOnceTheCardHasLeft)
{
    struct Case {
        bool manual;
        QStringList atTap, atEnd;
    } cases[] = {
        {true, {QString::fromLatin1(kShowBlackdropNotification)},
         {QString::fromLatin1(kShowBlackdropNotification), QString::fromLatin1(kShowManualFromInfoNotification)}},
        {false, {}, {QString::fromLatin1(kStartTutorialNotification)}},
    };
    for (const Case& c : cases) {
        // The first pass uses the card from SetUp and ends with it deleted, so the second pass
        // builds its own through the same calls.
        if (!card) {
            card = new InfoDialogController(window.get());
            card->setGeometry(window->rect());
            card->viewDidLoad();
            card->viewWillAppear();
            card->viewDidAppear();
            finish(card->animatableContent(), "infoSwing");
        }
        posted.clear();
        // The buttons' slides have not been run to their end here, so both are shown by hand
        // before the click.
        card->manualButton()->show();
        card->tutorialButton()->show();
        QTest::mouseClick(c.manual ? card->manualButton() : card->tutorialButton(), Qt::LeftButton);
        EXPECT_EQ(posted, c.atTap);
        // The card leaves under the same key it entered with, so this ends the exit, not the
        // entrance.
        finish(card->animatableContent(), "infoSwing");
        EXPECT_EQ(posted, c.atEnd);
        // A deferred deletion takes effect only when its event is delivered, so it is sent here
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull()) << "the card is gone after leaving";
    }
}

TEST_F(InfoCardTest, EscapeClosesWithoutTellingTheMenu)
{
    EXPECT_TRUE(card->accessibilityPerformEscape());
    finish(card->animatableContent(), "infoSwing");
    EXPECT_TRUE(posted.isEmpty());
    // Deferred deletions are not flushed in this test, so a card that is hidden but not yet
    // deleted passes too.
    EXPECT_FALSE(card && card->isVisible());
}

TEST_F(InfoCardTest, AppearingRetiresTheTipThatPointsAtIt)
{
    FixtureTutorial tutorial;
    ASSERT_TRUE(tutorial->cardIsAvailable(QString::fromLatin1(kInfoCardTipID)));
    // The card from SetUp appeared before this tutorial existed and left its tip available, so a
    // second card has to appear. The window owns it.
    auto* again = new InfoDialogController(window.get());
    again->setGeometry(window->rect());
    again->viewDidLoad();
    again->viewWillAppear();
    again->viewDidAppear();
    EXPECT_FALSE(tutorial->cardIsAvailable(QString::fromLatin1(kInfoCardTipID)));
    EXPECT_TRUE(TutorialFlag(QString::fromLatin1(kInfoCardTipID)));
    EXPECT_FALSE(tutorial->isShowing()) << "retired without showing";
    EXPECT_FALSE(tutorial->triggerScreen(screen_MainMenu, 0)) << "the main menu has no other card";
}

}  // namespace
