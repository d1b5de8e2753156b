// The scene screen's frame on a started game of the sample chapter: the text holder lifted into
// the game screen just above the HUD on the big layout (and kept in the scene on the phone), the
// seam covers each layout shows, the testers' long press on the picture that opens the debug
// console in QA mode only, and the saga's section headings faded at their edges.
#include "GameScreenFixture.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"

#include "app/DebugDialogController.h"
#include "script/QueueKinds.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/RuntimeHelpers.h"

#include <QLabel>

namespace {

class SceneFrameTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        SetQAEnabled(false);
        GameScreenFixture::TearDown();
    }
    SceneController* showScene(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        screen->showScene(name, kQueueScene, false);
        settle();
        auto* scene = qobject_cast<SceneController*>(screen->installedScreen());
        EXPECT_NE(scene, nullptr) << "the scene screen plays " << name.toStdString();
        return scene;
    }
    // The right button held on the picture for `heldMs` (event times, not a wait).
    static void holdOnPicture(SceneController* scene, int heldMs)
    {
        QWidget* picture = scene->background();
        const QPoint at = picture->rect().center();
        QTest::mousePress(picture, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(picture, Qt::RightButton, Qt::NoModifier, at, heldMs);
        settle();
    }
};

// On the tablet the text holder stands in the game screen directly above the HUD (under every
// overlay), at the scene's side, where it stood in the scene; it follows the next scene's side and
// goes with the scene screen.
TEST_F(SceneFrameTest, TheTextHolderStandsAboveTheHudOnTheBigLayout)
{
    startGame(31);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    QPointer<QWidget> holder = scene->panel();
    ASSERT_TRUE(holder);
    EXPECT_TRUE(scene->textAboveHud());
    EXPECT_EQ(holder->parentWidget(), screen.get());
    const QObjectList& layers = screen->children();
    EXPECT_EQ(layers.indexOf(holder), layers.indexOf(screen->guidance()) + 1) << "just above the HUD";
    EXPECT_LT(layers.indexOf(holder), layers.indexOf(screen->newsBlackdrop())) << "under the news blackdrop";
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(holder->isAncestorOf(scene->textHolder())) << "the text column stands on the parchment";
    EXPECT_LT(holder->geometry().center().x(), screen->width() / 2) << "the well's text stands at the left";
    EXPECT_TRUE(screen->rect().contains(holder->geometry()));
    // The parchment shows under the text, not the picture through it.
    const QImage shot = screen->grab().toImage();
    const QColor under = shot.pixelColor(holder->geometry().left() + 40, holder->geometry().bottom() - 24);
    EXPECT_GT(std::min({under.red(), under.green(), under.blue()}), 0xC8) << "parchment, not the picture: " << under.name().toStdString();
    // The responses still answer the scene from up there.
    const QList<QWidget*> views = scene->columnViews();
    StandardButton* second = nullptr;
    int responses = 0;
    for (QWidget* view : views)
        if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("response").toBool() && ++responses == 2) second = button;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    QTest::mouseClick(second, Qt::LeftButton);
    settle();
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Drive the cattle down to the river"));
    SaveScreenshot(screen.get(), QStringLiteral("SceneFrame-AboveHud-%1").arg(DeviceProfile::current().name));
    GameController::sharedController().endScriptWithWinLose(0);
    settle();
    EXPECT_FALSE(holder) << "the holder went with its scene";

    QPointer<SceneController> right = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(right);
    ASSERT_TRUE(right->textAboveHud());
    EXPECT_GT(right->panel()->geometry().center().x(), screen->width() / 2) << "the traders' text stands at the right";
    GameController::sharedController().endScriptWithWinLose(0);
    settle();
}

// The seam covers by layout: the tablet covers the bottom seam only; the phone, whose screen keeps
// a safe area at both sides, covers the side seams and not the bottom.
TEST_F(SceneFrameTest, TheSeamCoversFollowTheLayout)
{
    struct Case {
        DeviceLayout layout;
        bool top, bottom, left, right;
    };
    for (const Case& c : {Case{DeviceLayout::Tablet, false, true, false, false}, Case{DeviceLayout::Phone, false, false, true, true}}) {
        useLayout(c.layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(32);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->seamCover(Qt::TopEdge)->isVisible(), c.top) << "the picture starts at the very top";
        EXPECT_EQ(scene->seamCover(Qt::BottomEdge)->isVisible(), c.bottom);
        EXPECT_EQ(scene->seamCover(Qt::LeftEdge)->isVisible(), c.left);
        EXPECT_EQ(scene->seamCover(Qt::RightEdge)->isVisible(), c.right);
        const QRect area = scene->rect();
        if (c.bottom) {
            EXPECT_EQ(scene->seamCover(Qt::BottomEdge)->geometry().bottom(), area.bottom());
        }
        if (c.left) {
            EXPECT_EQ(scene->seamCover(Qt::LeftEdge)->geometry().left(), 0);
            EXPECT_LE(scene->seamCover(Qt::LeftEdge)->width(), 8) << "a frame's edge, not a bar";
            EXPECT_EQ(scene->mapTo(screen.get(), QPoint(0, 0)).x(), int(GameUI::safeAreaInsets().left()))
                << "the scene stands inside the safe area, the strip at its edge";
            EXPECT_EQ(scene->seamCover(Qt::RightEdge)->geometry().right(), area.right());
            EXPECT_FALSE(scene->textAboveHud()) << "the small layout keeps the text in the scene";
            EXPECT_EQ(scene->panel()->parentWidget(), scene.data());
            EXPECT_GT(scene->panel()->geometry().left(), scene->seamCover(Qt::LeftEdge)->geometry().right())
                << "the text clears the frame";
        }
        SaveScreenshot(screen.get(), QStringLiteral("SceneFrame-Seams-%1").arg(DeviceProfile::current().name));
        GameController::sharedController().endScriptWithWinLose(0);
        settle();
        screen.reset();
        Game::reset();
    }
}

// The testers' long press on the picture opens the debug console over the scene in QA mode; a
// short press does not, and without QA mode neither does the long press nor Ctrl+Alt+D.
TEST_F(SceneFrameTest, TheTestersLongPressOpensTheConsoleInQaModeOnly)
{
    DebugDialogController::installInGameScreen();
    startGame(33);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    SetQAEnabled(false);
    holdOnPicture(scene, 800);
    EXPECT_EQ(screen->debugDialog(), nullptr) << "no console without QA mode";
    QTest::keyClick(scene, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(screen->debugDialog(), nullptr);
    EXPECT_FALSE(scene->backgroundRevealed()) << "the right button does not toggle the text";

    SetQAEnabled(true);
    holdOnPicture(scene, 100);
    EXPECT_EQ(screen->debugDialog(), nullptr) << "a short press is not the gesture";
    holdOnPicture(scene, 800);
    auto* console = qobject_cast<DebugDialogController*>(screen->debugDialog());
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->underlyingScreen(), scene.data());
    EXPECT_EQ(console->geometry(), screen->rect());
    console->close();
    settle();
    EXPECT_EQ(screen->debugDialog(), nullptr);
    // The keyboard's way from the scene screen.
    scene->setFocus();
    QTest::keyClick(scene, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_NE(screen->debugDialog(), nullptr);
}

// A ruler's heading in the saga's list of years: the paper at three quarters under the title,
// clear at its very top and bottom rows and rising to full within 4 points; the title stands at
// the right, 2 points in and 1 point above the bottom.
TEST_F(SceneFrameTest, TheSagasSectionHeadingsFadeAtTheirEdges)
{
    const int height = int(GameUI::sagaSectionHeight());
    ASSERT_GE(height, 12);
    const int yearsWidth = 150;
    std::unique_ptr<QWidget> header(SagaView::makeSectionHeader(QStringLiteral("Years of the Third Ruler"), yearsWidth));
    header->resize(yearsWidth, height);
    QImage picture(header->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    header->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const int x = 4;  // left of the title
    const int paper = qAlpha(picture.pixel(x, height / 2));
    EXPECT_NEAR(paper, 191, 3) << "three quarters";
    EXPECT_LT(qAlpha(picture.pixel(x, 0)), 40) << "the top row fades out";
    EXPECT_LT(qAlpha(picture.pixel(x, height - 1)), 40) << "the bottom row fades out";
    EXPECT_GT(qAlpha(picture.pixel(x, 1)), qAlpha(picture.pixel(x, 0)));
    EXPECT_NEAR(qAlpha(picture.pixel(x, 5)), paper, 3) << "full within 4 points";
    EXPECT_NEAR(qAlpha(picture.pixel(x, height - 6)), paper, 3);
    auto* title = header->findChild<QLabel*>(QStringLiteral("sectionTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->accessibleName(), QStringLiteral("Years of the Third Ruler"));
    EXPECT_EQ(title->geometry().right() + 1, yearsWidth - 2);
    EXPECT_EQ(title->geometry().bottom() + 1, height - 1);
    SaveScreenshot(header.get(), QStringLiteral("SagaView-SectionHeader-%1").arg(DeviceProfile::current().name));
    // A title wider than the list ends in an ellipsis inside it; a short one is shown whole.
    struct Case {
        const char* title;
        bool whole;
    };
    for (const Case& c : {Case{"The Long Years of the Third and Greatest Ruler", false}, Case{"Ruler Two", true}}) {
        std::unique_ptr<QWidget> other(SagaView::makeSectionHeader(QString::fromLatin1(c.title), yearsWidth));
        other->resize(yearsWidth, height);
        QImage drawn(other->size(), QImage::Format_ARGB32_Premultiplied);
        other->render(&drawn);
        auto* label = other->findChild<QLabel*>(QStringLiteral("sectionTitle"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text() == QString::fromLatin1(c.title), c.whole) << c.title;
        if (!c.whole) {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
        }
        EXPECT_GE(label->geometry().left(), 0);
        EXPECT_LE(label->geometry().right() + 1, yearsWidth - 2);
    }
}

}  // namespace
