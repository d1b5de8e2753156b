// The scene screen's look in the game's window at a scale other than 1, on the phone and the
// tablet: the words and the responses show their shadow in the window's pixels, the text panel is
// drawn where it stands, and the council's advice, opened by clicks where the window shows its
// buttons or by keys, raises the words inside the panel as the window shows it. The phone's scene
// screen has no letterbox bars. A scene's change labels keep clear of the panel and the HUD's
// controls as they slide.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "utilities/Dice.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <cstdlib>

namespace {

class SceneLookWindowTest : public TipsOffWindowFixture {
protected:

    // A saved game resumed from the chooser in a window at three quarters of the game's size.
    void resume(quint32 seed)
    {
        startAndResumeScaled(seed, GetParam());
    }
    SceneController* scene() const
    {
        return window->gameScreen() ? qobject_cast<SceneController*>(window->gameScreen()->installedScreen()) : nullptr;
    }
    // A showcase scene, its text slid in.
    QPointer<SceneController> show(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        window->gameScreen()->showScene(name, kQueueScene, false);
        EXPECT_TRUE(WaitUntil([&] { return scene() && scene()->scriptName() == name && scene()->slide() == 0.0; }))
            << "the scene's text slides in";
        SettleEventsAndAnimations();
        return scene();
    }
    QPointer<SceneController> showWell() { return show(QStringLiteral("scene_ShowcaseWell")); }
    // Where the words' column ends, as the window shows it.
    QPoint columnBottom(SceneController* played) const
    {
        QWidget* column = played->textHolder();
        return windowlook::onViewport(*window, column, QPoint(column->width() / 2, column->height() - 1));
    }
    // The advice opened: the council's row shows and the words' column has risen in the window.
    void expectAdviceOpen(SceneController* played, const QPoint& bottomBefore)
    {
        ASSERT_TRUE(played->showingAdvice());
        EXPECT_FALSE(played->showingInfo());
        AdvisorsView* row = hud()->advisorsRow();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible()) << "the council's row shows";
        EXPECT_LT(columnBottom(played).y(), bottomBefore.y()) << "the words' bottom stands higher in the window";
        EXPECT_LT(windowlook::differenceFromWindow(*window, played->panel()), windowlook::kSameLook) << "the raised panel is drawn where it stands";
    }
    GuidanceController* hud() const { return window->gameScreen()->guidance(); }
};

TEST_P(SceneLookWindowTest, TheWordsAndResponsesShowTheirShadowInTheWindow)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    const QString name = QStringLiteral("scene_ShowcaseWell");
    Game::sharedGame().setCurrentScene(name, kQueueScene);
    window->gameScreen()->showScene(name, kQueueScene, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene() && scene()->slide() == 0.0; }, 5000));
    SettleEventsAndAnimations();
    QPointer<SceneController> played = scene();

    // The words' and a response's shadows show in the window: taken away, the window's pixels
    // there change.
    StandardLabel* words = nullptr;
    StandardButton* response = nullptr;
    for (QWidget* view : played->columnViews()) {
        if (!words) words = qobject_cast<StandardLabel*>(view);
        if (auto* b = qobject_cast<StandardButton*>(view); b && !response && b->property("response").toBool()) response = b;
    }
    ASSERT_NE(words, nullptr);
    ASSERT_NE(response, nullptr);
    const QImage wordsWith = windowlook::shownAt(*window, words);
    const QImage responseWith = windowlook::shownAt(*window, response);
    const QColor shadow = words->shadowColor();
    ASSERT_TRUE(shadow.isValid());
    words->setShadowColor(QColor());
    response->setTitleShadowColor(QColor());
    EXPECT_NE(windowlook::shownAt(*window, words), wordsWith) << "the words' shadow shows in the window";
    EXPECT_NE(windowlook::shownAt(*window, response), responseWith) << "the response's shadow shows in the window";
    words->setShadowColor(shadow);
    response->setTitleShadowColor(shadow);

    // The phone's script screens have no letterbox bars; the tablets' keep theirs, hidden until a
    // scene asks for pictures.
    if (GetParam() == DeviceLayout::Phone) {
        EXPECT_EQ(played->letterboxTopView(), nullptr);
        EXPECT_EQ(played->letterboxBottomView(), nullptr);
    } else {
        ASSERT_NE(played->letterboxTopView(), nullptr);
        EXPECT_FALSE(played->letterboxTopView()->isVisible());
    }
}

// The panel is drawn where it stands, with the advice closed and open. A player opens the advice
// by a click where the window shows its button, the text on either side: on the phone the button
// stands away from the text; on the tablet it comes in with the more information, opened by the
// More button away from the text (at the left when the text stands on the right). The words'
// column then rises inside the panel, and the council's row shows.
// A scene's answer echoed at the top of the page stands the screen's gap after an answer apart
// from the words that follow it, as the window draws them: from the echo's first row of ink to
// the next words' first, the echo's line and that gap at the least.
TEST_P(SceneLookWindowTest, TheEchoedAnswerStandsItsGapApartFromTheWordsAfterIt)
{
    resume(6);
    ASSERT_FALSE(HasFatalFailure());
    QPointer<SceneController> played = showWell();
    ASSERT_TRUE(played);
    const double scale = window->view()->scale();
    ASSERT_LT(scale, 0.9);
    StandardButton* response = nullptr;
    for (QWidget* view : played->columnViews())
        if (auto* b = qobject_cast<StandardButton*>(view); b && b->property("response").toBool() && !response) response = b;
    ASSERT_NE(response, nullptr);
    const QString answer = response->title(0);
    windowlook::click(*window, response);
    ASSERT_TRUE(WaitUntil([&] { return played && played->introText()->text() == answer && !played->columnViews().isEmpty(); }))
        << "the answer is echoed at the page's top, words after it";
    SettleEventsAndAnimations();
    StandardLabel* echo = played->introText();
    auto* following = qobject_cast<QLabel*>(played->columnViews().first());
    ASSERT_NE(following, nullptr) << "words follow the echo";
    ASSERT_FALSE(following->text().isEmpty());
    SaveScreenshot(window.get(), QStringLiteral("scene-echo-%1").arg(DeviceProfile::current().name));

    windowlook::expectEchoStandsApart(*window, echo, following, GameUI::lastResponseGap(), "the gap after an answer");
}

class SceneAdviceByClicksTest : public SceneLookWindowTest {
protected:
    void openAdviceByClicks(const QString& name, bool textLeft)
    {
        resume(16);
        ASSERT_FALSE(HasFatalFailure());
        QPointer<SceneController> played = show(name);
        ASSERT_TRUE(played);
        ASSERT_TRUE(played->canShowAdvice());
        ASSERT_EQ(played->textPosition() == 1, textLeft);
        EXPECT_LT(windowlook::differenceFromWindow(*window, played->panel()), windowlook::kSameLook) << "the panel is drawn where it stands";

        const QPoint before = columnBottom(played);
        if (GetParam() == DeviceLayout::Tablet) {
            EXPECT_FALSE(hud()->adviceButton()->isVisible()) << "the tablet's scene offers its advice with the more information";
            ControlButton* more = textLeft ? hud()->rightSceneButton() : hud()->leftSceneButton();
            ASSERT_TRUE(more->isVisible()) << "the button away from the text shows";
            EXPECT_EQ(more->accessibleName(), QStringLiteral("More Info"));
            windowlook::click(*window, more);
            ASSERT_TRUE(played->showingInfo()) << "More opens the more information";
        }
        windowlook::click(*window, hud()->adviceButton());
        ASSERT_FALSE(HasFatalFailure());
        expectAdviceOpen(played, before);
        ASSERT_FALSE(HasFatalFailure());
        SaveScreenshot(window.get(), QStringLiteral("scene-advice-open-%1-%2").arg(DeviceProfile::current().name, QLatin1String(textLeft ? "left" : "right")));
    }
};

TEST_P(SceneAdviceByClicksTest, TheTextOnTheLeft) { openAdviceByClicks(QStringLiteral("scene_ShowcaseWell"), true); }

TEST_P(SceneAdviceByClicksTest, TheTextOnTheRight) { openAdviceByClicks(QStringLiteral("scene_ShowcaseSpring"), false); }

// The same by keys, the window holding them as a player's does: on the phone Tab opens the
// advice; on the tablet Tab reaches More, Return opens the more information, Tab goes on to the
// advice button that came in with it, and Return opens the advice.
TEST_P(SceneLookWindowTest, TheAdviceOpensByKeys)
{
    startAndResumeScaled(16, GetParam());
    ASSERT_FALSE(HasFatalFailure());
    QPointer<SceneController> played = showWell();
    ASSERT_TRUE(played);
    const QPoint before = columnBottom(played);
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 16 && windowlook::holdingTheKeys(*window) != target; ++i) windowlook::pressKey(*window, Qt::Key_Tab);
        QWidget* holder = windowlook::holdingTheKeys(*window);
        EXPECT_EQ(holder, target) << "Tab reaches " << target->accessibleName().toStdString() << "; the keys are on "
                                  << (holder ? holder->metaObject()->className() : "nothing");
        return holder == target;
    };
    if (GetParam() == DeviceLayout::Tablet) {
        ASSERT_TRUE(tabTo(hud()->rightSceneButton()));
        windowlook::pressKey(*window, Qt::Key_Return);
        ASSERT_TRUE(played->showingInfo()) << "Return on More opens the more information";
        ASSERT_TRUE(hud()->adviceButton()->isVisible());
        ASSERT_TRUE(tabTo(hud()->adviceButton()));
        windowlook::pressKey(*window, Qt::Key_Return);
    } else {
        ASSERT_NE(windowlook::holdingTheKeys(*window), nullptr) << "the scene's page holds the keys";
        windowlook::pressKey(*window, Qt::Key_Tab);
    }
    expectAdviceOpen(played, before);
    ASSERT_FALSE(HasFatalFailure());
    // Backspace hides the advice again.
    windowlook::pressKey(*window, Qt::Key_Backspace);
    EXPECT_FALSE(played->showingAdvice()) << "Backspace hides the advice";
}

// A scene's change labels ("Herds –2" after a failed hunt for the wolves, "Herds –5" once they
// are let be: a longer and a shorter page) keep clear of the text's panel and of the HUD's
// controls from where they come in to the edge they slide to. At points of the slide, held there
// through its animation, the window's pixels that a label changes lie outside the panel's frame,
// and they reach the label's own frame on every side: the label is neither drawn over the panel
// nor hidden beneath it at any edge. No control of the HUD stands where it is.
class SceneChangeLabelsWindowTest : public SceneLookWindowTest {
protected:
    void TearDown() override
    {
        Dice::setDicePreference(0);
        SceneLookWindowTest::TearDown();
    }
    // `dice` as Dice::setDicePreference takes it while the answer plays (1: every roll its
    // highest, so that the hunt fails).
    void answerAndWatchTheLabel(const QString& answer, int dice, int herdsLost);
};

TEST_P(SceneChangeLabelsWindowTest, AfterAFailedHunt) { answerAndWatchTheLabel(QStringLiteral("Hunt the pack down"), 1, 2); }

TEST_P(SceneChangeLabelsWindowTest, AfterLettingTheWolvesBe) { answerAndWatchTheLabel(QStringLiteral("Let the wolves be"), 0, 5); }

void SceneChangeLabelsWindowTest::answerAndWatchTheLabel(const QString& answer, int dice, int herdsLost)
{
    resume(16);
    ASSERT_FALSE(HasFatalFailure());
    QPointer<SceneController> played = show(QStringLiteral("scene_WolvesAtTheFold"));
    ASSERT_TRUE(played);
    StandardButton* response = nullptr;
    for (QWidget* view : played->columnViews())
        if (auto* b = qobject_cast<StandardButton*>(view); b && b->property("response").toBool() && b->title(0) == answer) response = b;
    ASSERT_NE(response, nullptr) << answer.toStdString();
    const int herds = PlayerClan::playerClan()->herds();
    Dice::setDicePreference(dice);
    windowlook::click(*window, response);
    ASSERT_TRUE(WaitUntil([&] { return played && !played->previousDeltas().isEmpty() && played->previousDeltas().first(); }))
        << "the answer's change shows";
    Dice::setDicePreference(0);
    EXPECT_EQ(PlayerClan::playerClan()->herds(), herds - herdsLost);
    QPointer<QWidget> label = played->previousDeltas().first();
    EXPECT_EQ(label->property("deltaText").toString(), QStringLiteral("Herds \u2013%1").arg(herdsLost));
    QPointer<QAbstractAnimation> slide;
    ASSERT_TRUE(WaitUntil([&] { return label && (slide = UIViewCorvel::runningAnimation(label, QStringLiteral("slide"))); }))
        << "the label slides to the edge";
    slide->pause();
    SettleEventsAndAnimations();

    // A widget's frame (of `rect` in its coordinates) as the window shows it.
    QWidget* viewport = window->view()->viewport();
    const auto shownFrame = [&](const QWidget* widget, const QRect& rect) {
        return QRect(viewport->mapTo(window.get(), windowlook::onViewport(*window, widget, rect.topLeft())),
                     viewport->mapTo(window.get(), windowlook::onViewport(*window, widget, rect.bottomRight())));
    };
    const QRect panel = shownFrame(played, played->panelFrame());
    ASSERT_FALSE(panel.isEmpty());
    QList<QWidget*> controls{hud()->strip(), hud()->advisorsRow()};
    for (QAbstractButton* button : hud()->findChildren<QAbstractButton*>()) controls << button;

    const int start = slide->totalDuration() - slide->duration();  // the label lingers first
    ASSERT_GT(slide->duration(), 0);
    for (const double fraction : {0.0, 0.1, 0.25, 0.5, 0.75, 0.95}) {
        const int at = fraction == 0.0 ? 0 : start + int(slide->duration() * fraction);
        SCOPED_TRACE(::testing::Message() << "at " << at << " ms of the slide");
        slide->setCurrentTime(at);
        SettleEventsAndAnimations();
        ASSERT_TRUE(label && label->isVisible());
        const QRect shown = shownFrame(label, label->rect());
        for (QWidget* control : controls) {
            if (control && control->isVisibleTo(window->root())) {
                EXPECT_FALSE(shown.intersects(shownFrame(control, control->rect())))
                    << control->metaObject()->className() << " \"" << control->accessibleName().toStdString() << "\" stands where the label is";
            }
        }

        // The pixels the label changes: the window with it, and without it.
        const QImage with = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        label->hide();
        SettleEventsAndAnimations();
        const QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        label->show();
        SettleEventsAndAnimations();
        ASSERT_EQ(with.size(), without.size());
        int onPanel = 0;
        QRect drawn;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24) continue;
                drawn |= QRect(x, y, 1, 1);
                if (panel.contains(x, y)) ++onPanel;
            }
        EXPECT_EQ(onPanel, 0) << "label's pixels on the panel; label " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                              << shown.height() << ", panel " << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
        // Whole: drawn out to its frame's edges, a pixel or two of scaling aside.
        EXPECT_LE(drawn.left(), shown.left() + 2);
        EXPECT_GE(drawn.right(), shown.right() - 2);
        EXPECT_LE(drawn.top(), shown.top() + 2);
        EXPECT_GE(drawn.bottom(), shown.bottom() - 2);
        if (fraction == 0.25)
            SaveScreenshot(window.get(), QStringLiteral("scene-change-label-sliding-%1-herds%2").arg(DeviceProfile::current().name).arg(herdsLost));
    }
    slide->resume();
}

const auto kProfileName = [](const ::testing::TestParamInfo<DeviceLayout>& info) {
    return DeviceProfile::profile(info.param).name.toStdString();
};
INSTANTIATE_TEST_SUITE_P(, SceneLookWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), kProfileName);
INSTANTIATE_TEST_SUITE_P(, SceneChangeLabelsWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), kProfileName);
INSTANTIATE_TEST_SUITE_P(, SceneAdviceByClicksTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone), kProfileName);

}  // namespace
