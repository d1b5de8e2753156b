// The intro played by keys alone in the game's window at a scale other than 1, on the phone and
// the tablet. Every key goes to the program's window as the keyboard gives it, and the window
// passes it on through the scaling view to the control with the focus. On every page of the
// questionnaire an answer holds the keys and shows its ring in the window's pixels, Tab moves the
// ring to the next answer (a ring that frames the answer's words and never crosses them) and
// Return answers with it, until the keys have led to the clan's name.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "ui/scene/IntroController.h"
#include "game/Game.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/ViewLayer.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

class IntroWindowTest : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        // Tips off, so that nothing covers the intro.
        UserDefaults::standardUserDefaults().setBool(false, QStringLiteral("enableTutorial"));
        UserDefaults::standardUserDefaults().setObject(DeviceProfile::profile(GetParam()).name, QStringLiteral("layout"));
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("layout"));
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("enableTutorial"));
    }

    IntroController* intro() const
    {
        return window && window->gameScreen() ? qobject_cast<IntroController*>(window->gameScreen()->installedScreen()) : nullptr;
    }

    void key(Qt::Key k) { windowlook::pressKey(*window, k); }
    QWidget* holdingTheKeys() const { return windowlook::holdingTheKeys(*window); }
    QImage shownAt(QWidget* widget) { return windowlook::shownAt(*window, widget); }

    // The program started in a window of the profile's size times `factor`, active, and a new game
    // begun from the main menu's NEW GAME.
    void newGameInAWindowScaledBy(double factor)
    {
        launch();
        window->resize((DeviceProfile::current().screenSize * factor).toSize());
        SettleEventsAndAnimations();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        pressNewGame(23);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
    }

    // The answer of the intro's page that holds the keys.
    StandardButton* focusedAnswer() const
    {
        auto* button = qobject_cast<StandardButton*>(holdingTheKeys());
        return button && intro() && intro()->isAncestorOf(button) && button->isVisible() ? button : nullptr;
    }
};

TEST_P(IntroWindowTest, EveryPageIsAnsweredByKeysWithTheRingShownInTheWindow)
{
    newGameInAWindowScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_LT(window->view()->scale(), 0.8);
    int pages = 0;
    int tabbed = 0;
    for (; pages < 30; ++pages) {
        SCOPED_TRACE(pages + 1);
        ASSERT_NE(intro(), nullptr);
        if (intro()->nameField()) break;
        StandardButton* first = focusedAnswer();
        ASSERT_NE(first, nullptr) << "an answer of the page holds the keys";
        // Tab to the next answer: the ring leaves the first and shows on it, in the window.
        const QList<QWidget*> answers = intro()->columnViews();
        StandardButton* following = nullptr;
        for (qsizetype i = answers.indexOf(first) + 1; i < answers.size() && !following; ++i)
            if (auto* b = qobject_cast<StandardButton*>(answers[i]); b && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus)) following = b;
        if (following) {
            const QImage firstWith = shownAt(first);
            const QImage nextWithout = shownAt(following);
            key(Qt::Key_Tab);
            ASSERT_EQ(focusedAnswer(), following) << "Tab moves the keys from \"" << first->accessibleName().toStdString() << "\" to \""
                                                  << following->accessibleName().toStdString() << "\"; they are on "
                                                  << (holdingTheKeys() ? holdingTheKeys()->metaObject()->className() : "nothing") << " \""
                                                  << (holdingTheKeys() ? holdingTheKeys()->accessibleName().toStdString() : "") << "\"";
            EXPECT_NE(shownAt(first), firstWith) << "the ring leaves the answer in the window";
            const QImage nextWith = shownAt(following);
            EXPECT_NE(nextWith, nextWithout) << "the ring shows on the next answer in the window";
            EXPECT_GT(windowlook::expectRingClearOfWords(nextWithout, nextWith, following->titleColor(ControlButton::Normal)), 0);
            ++tabbed;
        }
        if (pages == 1) SaveScreenshot(window.get(), QStringLiteral("intro-focus-%1").arg(DeviceProfile::current().name));
        // Return answers with the answer that holds the keys: it goes, and the next page's
        // answer takes the keys (checked at the top of the loop).
        QPointer<StandardButton> answered = focusedAnswer();
        key(Qt::Key_Return);
        ASSERT_TRUE(!answered || !answered->isVisible() || !intro() || !intro()->columnViews().contains(answered.data()) || !answered->isEnabled())
            << "Return answered the page";
    }
    EXPECT_GE(pages, 2) << "the questionnaire has more than one page";
    EXPECT_GT(tabbed, 0) << "a page offered more than one answer";
    ASSERT_NE(intro(), nullptr);
    ASSERT_NE(intro()->nameField(), nullptr) << "the keys led to the clan's name";

    // The clan's name: Tab reaches its field, which shows the theme's ring round itself, not
    // only its caret; the name typed, Return hands the keys on to START.
    QLineEdit* field = intro()->nameField();
    // The naming page hands the keys to START once it is laid out; Tab then goes round the page to
    // the field, and each stop on the way shows its ring.
    ASSERT_TRUE(WaitUntil([&] { return holdingTheKeys() != nullptr; })) << "the naming page holds the keys";
    // They start on START, the page's way on, where Return takes the name offered.
    EXPECT_EQ(holdingTheKeys(), intro()->playButton()) << "the naming page starts the keys on " << keyplayer::named(holdingTheKeys());
    for (int i = 0; i < 12 && holdingTheKeys() != field; ++i) {
        EXPECT_TRUE(keyplayer::showsRing(holdingTheKeys())) << "a stop of Tab shows no ring: " << keyplayer::named(holdingTheKeys());
        key(Qt::Key_Tab);
    }
    ASSERT_EQ(holdingTheKeys(), field) << "Tab reaches the clan's name; the keys are on " << keyplayer::named(holdingTheKeys());
    EXPECT_TRUE(keyplayer::showsRing(field)) << "the clan's name shows no ring round its field";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ravenholt"));
    SettleEventsAndAnimations();
    EXPECT_EQ(field->text(), QStringLiteral("Ravenholt"));
    key(Qt::Key_Return);
    EXPECT_EQ(holdingTheKeys(), intro()->playButton()) << "Return on the name hands the keys to START; they are on "
                                                      << keyplayer::named(holdingTheKeys());
}

// The naming page's Restores choice by keys: the arrows choose as a click does (the choice and
// the game's setting follow the keys, not only the ring), and the chosen circle shows a solid dot
// the others do not. (The arrows moved the ring alone, and the chosen and unchosen circles
// looked almost the same.)
TEST_P(IntroWindowTest, TheArrowsChooseARestoreAndTheChosenCircleShowsItsDot)
{
    newGameInAWindowScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(window->view()->scale(), 1.1);
    // The questionnaire answered by Return on the answer that holds the keys.
    for (int page = 0; page < 30 && intro() && !intro()->nameField(); ++page) {
        ASSERT_NE(focusedAnswer(), nullptr) << "an answer of the page holds the keys";
        key(Qt::Key_Return);
    }
    ASSERT_NE(intro(), nullptr);
    ASSERT_NE(intro()->nameField(), nullptr);
    const QList<QPointer<DifficultyButton>>& options = intro()->radioButtons();
    ASSERT_EQ(options.size(), 3);
    ASSERT_TRUE(options[0]->isSelected()) << "the first is chosen as the page opens";
    ASSERT_TRUE(WaitUntil([&] { return holdingTheKeys() != nullptr; }));
    for (int i = 0; i < 12 && holdingTheKeys() != options[0]; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(holdingTheKeys(), options[0].data()) << "Tab reaches the first Restores choice";

    // Right, Right, Left: the keys and the choice move together, and the game's setting with
    // them; at the end of the row the choice stays.
    struct Step {
        Qt::Key key;
        int chosen;
        int restoreMax;
    };
    const Step steps[] = {{Qt::Key_Right, 1, 1}, {Qt::Key_Right, 2, -1}, {Qt::Key_Right, 2, -1}, {Qt::Key_Left, 1, 1}, {Qt::Key_Up, 0, 0}};
    for (const Step& step : steps) {
        key(step.key);
        SettleEventsAndAnimations();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(options[i]->isSelected(), i == step.chosen) << "choice " << i + 1 << " after moving to " << step.chosen + 1;
        }
        EXPECT_EQ(holdingTheKeys(), options[step.chosen].data());
        EXPECT_EQ(Game::integerVariable(QStringLiteral("restoreMax")), step.restoreMax);
    }

    // The look in the window: the circle's middle, chosen against unchosen, differs by far more
    // than the washed-out dot did.
    key(Qt::Key_Tab);
    SettleEventsAndAnimations();
    ASSERT_NE(holdingTheKeys(), options[0].data());
    const auto middleOfCircle = [&](DifficultyButton* button) {
        const QImage shown = windowlook::shownAt(*window, button).convertToFormat(QImage::Format_RGB32);
        // The circle sits at the button's left, as tall as the button's row.
        const double scale = window->view()->scale();
        const QRectF circle = button->imageRect();
        const QPoint centre = (circle.center() * scale).toPoint();
        const int r = std::max(1, int(circle.width() * scale * 0.12));
        QList<QRgb> pixels;
        for (int y = centre.y() - r; y <= centre.y() + r; ++y)
            for (int x = centre.x() - r; x <= centre.x() + r; ++x)
                if (shown.rect().contains(x, y)) pixels.append(shown.pixel(x, y));
        return pixels;
    };
    const QList<QRgb> chosen = middleOfCircle(options[0]), unchosen = middleOfCircle(options[1]);
    ASSERT_FALSE(chosen.isEmpty());
    ASSERT_EQ(chosen.size(), unchosen.size());
    double difference = 0;
    for (qsizetype i = 0; i < chosen.size(); ++i)
        difference += (std::abs(qRed(chosen[i]) - qRed(unchosen[i])) + std::abs(qGreen(chosen[i]) - qGreen(unchosen[i])) +
                       std::abs(qBlue(chosen[i]) - qBlue(unchosen[i]))) / 3.0;
    difference /= double(chosen.size());
    SaveScreenshot(window.get(), QStringLiteral("intro-restores-%1").arg(DeviceProfile::current().name));
    EXPECT_GT(difference, 60.0) << "the chosen circle's middle looks like an unchosen one's";
    // The dot is solid: its middle is one colour.
    int spread = 0;
    for (QRgb p : chosen)
        spread = std::max(spread, std::abs(qGray(p) - qGray(chosen.front())));
    EXPECT_LT(spread, 24) << "the chosen circle's middle is not one solid dot";
}

// An answer of the questionnaire echoed at the top of the next page stands a paragraph apart from
// the words that follow it, as the window draws them: from the echo's first row of ink to the
// next paragraph's, a line of the text and the paragraph gap at the least. (The echo touched the
// next paragraph, "Our gods, for they kept the ice from us" right above "The priestess pours".)
TEST_P(IntroWindowTest, TheEchoedAnswerStandsAParagraphApartFromTheWordsAfterIt)
{
    newGameInAWindowScaledBy(1.25);
    ASSERT_FALSE(HasFatalFailure());
    const double scale = window->view()->scale();
    ASSERT_GT(scale, 1.1);
    ASSERT_NE(focusedAnswer(), nullptr) << "an answer of the first page holds the keys";
    const QString answer = focusedAnswer()->title(ControlButton::Normal);
    key(Qt::Key_Return);
    ASSERT_NE(intro(), nullptr);
    StandardLabel* echo = intro()->introText();
    ASSERT_EQ(echo->text(), answer) << "the answer is echoed at the page's top";
    const QList<QWidget*> views = intro()->columnViews();
    ASSERT_FALSE(views.isEmpty());
    auto* following = qobject_cast<QLabel*>(views.first());
    ASSERT_NE(following, nullptr) << "words follow the echo";
    ASSERT_FALSE(following->text().isEmpty());
    SaveScreenshot(window.get(), QStringLiteral("intro-echo-%1").arg(DeviceProfile::current().name));

    windowlook::expectEchoStandsApart(*window, echo, following, GameUI::paragraphGap(), "a paragraph's gap");
}

// The Proceed at the end of the questionnaire reads on the dark cloth behind it as the window
// draws it: between its letters and the pixels right round them a contrast of at least 4.5 to 1,
// the least for reading text. (Its dark orange read at about 3 to 1, beside the light answers.)
TEST_P(IntroWindowTest, TheProceedAfterTheQuestionsReadsOnItsGround)
{
    newGameInAWindowScaledBy(0.75);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_LT(window->view()->scale(), 0.9);
    StandardButton* proceed = nullptr;
    for (int page = 0; page < 30 && intro() && !intro()->nameField() && !proceed; ++page) {
        if (StandardButton* button = intro()->proceedButton(); button && button->isVisible()) {
            proceed = button;
            break;
        }
        ASSERT_NE(focusedAnswer(), nullptr) << "an answer of the page holds the keys";
        key(Qt::Key_Return);
    }
    ASSERT_NE(proceed, nullptr) << "the questionnaire ends in a Proceed";
    ASSERT_EQ(proceed->title(ControlButton::Normal), QStringLiteral("Proceed"));
    SaveScreenshot(window.get(), QStringLiteral("intro-proceed-%1").arg(DeviceProfile::current().name));

    // Its letters, from the window's pixels with and without its title.
    const auto rendered = [proceed] { return windowlook::layersRendered(proceed); };
    ASSERT_TRUE(WaitUntil(rendered, 3000));
    const QImage shown = shownAt(proceed).convertToFormat(QImage::Format_RGB32);
    proceed->setTitleAlpha(0);
    SettleEventsAndAnimations();
    ASSERT_TRUE(WaitUntil(rendered, 3000));
    const QImage bare = shownAt(proceed).convertToFormat(QImage::Format_RGB32);
    proceed->setTitleAlpha(1);
    SettleEventsAndAnimations();
    const windowlook::InkOnGround words = windowlook::inkOnGround(shown, windowlook::coverageOfChange(shown, bare), QPoint());
    ASSERT_GE(words.letters.size(), 8) << "the title's letters are drawn";
    ASSERT_GE(words.round.size(), 8);
    EXPECT_GE(words.contrast(), windowlook::kReadableContrast)
        << "\"Proceed\" in " << proceed->titleColor(ControlButton::Normal).name().toStdString() << " reads at " << words.contrast() << " to 1";
}

INSTANTIATE_TEST_SUITE_P(, IntroWindowTest, ::testing::Values(DeviceLayout::Tablet, DeviceLayout::Phone),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
