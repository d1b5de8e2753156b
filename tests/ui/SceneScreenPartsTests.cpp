// The scene screen's own number whatever row of the screen table showed it, the faces row's
// balloons (a click on a face opens the person's balloon away from the text, a second click
// closes it), the text's shadow under the scene's words and responses, the text panel's size by
// its words, the expedition's advice, and the scene
// staying quiet about tutorial notes while a raid runs inside it.
#include "GameScreenFixture.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "platform/NotificationCenter.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/StandardLabel.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class SceneScreenPartsTest : public GameScreenFixture {
protected:
    SceneController* showScene(const QString& name)
    {
        Game::sharedGame().setCurrentScene(name, kQueueScene);
        screen->showScene(name, kQueueScene, false);
        settle();
        return qobject_cast<SceneController*>(screen->installedScreen());
    }
    static void endScene()
    {
        GameController::sharedController().endScriptWithWinLose(0);
        SettleEventsAndAnimations();
    }
    // The widget's pixels as it paints itself on a clear ground.
    static QImage painted(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // How many pixels are close to `colour`.
    static int pixelsNear(const QImage& image, const QColor& colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() > 200 && std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 30)
                    ++count;
            }
        return count;
    }
};

// A scene keeps the scene screen's number 103 whichever row of the table showed it: a prolog scene
// (row 401), a scene shown without the prolog's flash (row 407), an end-game scene (row 403).
TEST_F(SceneScreenPartsTest, AScenesScreenKeepsItsOwnNumberWhateverRowShowedIt)
{
    startGame(3);
    open();
    ScriptManager& scripts = Game::sharedGame().scripts();
    const QString name = QStringLiteral("scene_ShowcaseTraders");
    for (const char* tag : {"@prolog", "@noProlog", "@endgame"}) {
        SCOPED_TRACE(tag);
        scripts.addTag(QString::fromLatin1(tag), name);
        ASSERT_TRUE(Game::sharedGame().scriptHasTag(name, QString::fromLatin1(tag)));
        QPointer<SceneController> scene = showScene(name);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->screenIndex(), screen_Scene);
        endScene();
        scripts.removeTag(QString::fromLatin1(tag), name);
    }
}

// A click on a face of the council's faces opens that person's balloon beside the face, away from
// the text: left of the face while the text stands at the right, right of it while the text stands
// at the left; a second click on the same face closes it, a click on another face moves it there.
TEST_F(SceneScreenPartsTest, AFacesBalloonOpensAwayFromTheTextAndASecondClickClosesIt)
{
    for (const DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(4);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseCouncil"));
        ASSERT_TRUE(scene);
        QWidget* row = scene->scrollContents()->findChild<QWidget*>(QStringLiteral("smallFaces"));
        ASSERT_NE(row, nullptr);
        QList<QLabel*> faces = row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_GE(faces.size(), 2);
        EXPECT_EQ(scene->position(), 3);
        const auto balloonSide = [&](QLabel* face) {
            DescriptionBox* box = scene->facesHelper() ? scene->facesHelper()->infoBox() : nullptr;
            if (!box || !box->isVisible()) return 0;
            const QRect faceIn = QRect(face->mapTo(box->parentWidget(), QPoint()), face->size());
            return box->geometry().center().x() < faceIn.center().x() ? -1 : 1;
        };
        QTest::mouseClick(faces[0], Qt::LeftButton);
        settle();
        ASSERT_NE(scene->facesHelper(), nullptr) << "the click opens a balloon";
        ASSERT_NE(scene->facesHelper()->infoBox(), nullptr);
        EXPECT_EQ(scene->facesHelper()->showingFor(), faces[0]->property("tag").toInt());
        const Person* person = PlayerClan::playerClan()->personWithIndex(faces[0]->property("tag").toInt());
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(scene->facesHelper()->infoBox()->descriptionLabel()->accessibleName().contains(person->name()));
        EXPECT_EQ(balloonSide(faces[0]), -1) << "left of the face, away from the text at the right";
        QTest::mouseClick(faces[1], Qt::LeftButton);
        settle();
        EXPECT_EQ(scene->facesHelper()->showingFor(), faces[1]->property("tag").toInt()) << "another face moves the balloon";
        QTest::mouseClick(faces[1], Qt::LeftButton);
        settle();
        EXPECT_EQ(balloonSide(faces[1]), 0) << "a second click on the same face closes it";
        // The text at the left (as a scene on the left puts it): the balloon opens at the face's right.
        scene->setPosition(1);
        QTest::mouseClick(faces[0], Qt::LeftButton);
        settle();
        EXPECT_EQ(balloonSide(faces[0]), 1) << "right of the face, away from the text at the left";
        scene->setPosition(3);
        QTest::mouseClick(faces[0], Qt::LeftButton);
        settle();
        screen.reset();
        Game::reset();
    }
}

// The scene's words and its responses are drawn over a shadow in the scene's shadow colour, a
// point down and right of them: taken away, the shadow's pixels are gone.
TEST_F(SceneScreenPartsTest, TheScenesWordsAndResponsesHaveTheirShadow)
{
    startGame(5);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    const QColor shadow = scene->textShadowColor();
    ASSERT_TRUE(shadow.isValid());
    StandardLabel* words = nullptr;
    StandardButton* response = nullptr;
    for (QWidget* view : scene->columnViews()) {
        if (!words) words = qobject_cast<StandardLabel*>(view);
        if (auto* b = qobject_cast<StandardButton*>(view); b && !response && b->property("response").toBool()) response = b;
    }
    ASSERT_NE(words, nullptr);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(words->shadowColor(), shadow);
    EXPECT_EQ(response->titleShadowColor(), shadow);
    EXPECT_EQ(scene->introText()->shadowColor(), shadow);

    const QImage wordsWith = painted(words);
    const QImage responseWith = painted(response);
    EXPECT_GT(pixelsNear(wordsWith, shadow), 20) << "the words' shadow is drawn";
    EXPECT_GT(pixelsNear(responseWith, shadow), 20) << "the response's shadow is drawn";
    words->setShadowColor(QColor());
    response->setTitleShadowColor(QColor());
    EXPECT_EQ(pixelsNear(painted(words), shadow), 0) << "without it, none of its pixels";
    EXPECT_EQ(pixelsNear(painted(response), shadow), 0);
    // The words themselves are the same with and without it.
    EXPECT_GT(pixelsNear(wordsWith, words->textColor()), 20);
}

// On the tablet the text panel takes the theme's width and a height by its words: a text shorter
// than the parchment keeps the whole parchment, lowered below the panel's line until only its
// words (at least the guidance's height) show above it; a longer one is as tall as its words. In
// both every word and response shows inside the panel.
TEST_F(SceneScreenPartsTest, TheTextPanelTakesItsHeightFromItsWords)
{
    startGame(6);
    open();
    const int vellum = int(GameUI::constant(QStringLiteral("vellumHeight"))) - 16;
    const int guidance = int(GameUI::constant(QStringLiteral("guidanceHeight")));
    bool sawShort = false, sawLong = false;
    for (const char* name : {"scene_ShowcaseWell", "scene_ShowcaseMessenger", "scene_ShowcaseCouncil"}) {
        SCOPED_TRACE(name);
        QPointer<SceneController> scene = showScene(QString::fromLatin1(name));
        ASSERT_TRUE(scene);
        const SceneController::HolderSize size = scene->holderSize();
        const int words = scene->contentHeight() + 28 + int(GameUI::constant(QStringLiteral("textBottomGap")));
        const QRect panel = scene->panel()->geometry();
        // (On the tablet the panel stands in the game screen, above the HUD.)
        const QRect inScreen(scene->panel()->mapTo(screen.get(), QPoint()) - scene->mapTo(screen.get(), QPoint()), panel.size());
        EXPECT_EQ(panel.width(), int(GameUI::constant(QStringLiteral("textHolderWidth"))));
        EXPECT_EQ(inScreen.bottom() + 1, size.anchor) << "the panel stands on its line";
        if (words <= vellum) {
            sawShort = true;
            EXPECT_EQ(size.height, vellum) << "the whole parchment";
            EXPECT_EQ(size.bottomConstant, std::min(std::max(words, guidance) - vellum, 0));
            EXPECT_EQ(panel.height(), std::max(words, guidance)) << "only the words show above the line";
        } else {
            sawLong = true;
            EXPECT_EQ(size.bottomConstant, 0);
            EXPECT_EQ(panel.height(), std::min(words, size.anchor - 24));
        }
        // Every view of the column shows inside the panel.
        for (QWidget* view : scene->columnViews()) {
            if (!view->isVisible()) continue;
            const QRect at(view->mapTo(scene->panel(), QPoint()), view->size());
            EXPECT_TRUE(scene->panel()->rect().contains(at)) << view->metaObject()->className();
        }
        SaveScreenshot(screen.get(), QStringLiteral("ScenePanel-%1").arg(QString::fromLatin1(name)));
        endScene();
    }
    EXPECT_TRUE(sawShort);
    EXPECT_TRUE(sawLong);
}

// During an expedition the scene's advice for any seat is its first voice's: the expedition's
// leader speaks it from whichever seat the row shows; without one each seat has its own.
TEST_F(SceneScreenPartsTest, DuringAnExpeditionEverySeatSpeaksTheFirstVoicesAdvice)
{
    startGame(6);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    const QString first = scene->script()->adviceForAdvisor(1);
    const QString fourth = scene->script()->adviceForAdvisor(4);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, fourth);
    EXPECT_EQ(scene->adviceForAdvisor(4), fourth);
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 1);
    for (int seat = 1; seat <= 7; ++seat) EXPECT_EQ(scene->adviceForAdvisor(seat), first) << seat;
    EXPECT_TRUE(scene->adviceForAdvisor(8).isEmpty());
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 0);
    EXPECT_EQ(scene->adviceForAdvisor(4), fourth);
}

// A note the rules ask for reaches the tutorial through the scene screen, except while a raid or
// battle runs inside the scene: then the scene stays quiet and says so in the log.
TEST_F(SceneScreenPartsTest, TheSceneStaysQuietAboutNotesDuringANestedRaid)
{
    startGame(5);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    FixtureTutorial tutorial(false);  // tips off: a note is counted, no card shows
    const auto askFor = [](const char* note) {
        NotificationCenter::defaultCenter().post(QStringLiteral("tutorialNote"), nullptr, {{QStringLiteral("name"), QString::fromLatin1(note)}});
    };
    Script::setNestedUI(true);
    const LogCapture log;
    askFor("UsReserves");
    EXPECT_EQ(TutorialCount(QStringLiteral("UsReserves")), 0) << "quiet during a nested raid";
    EXPECT_TRUE(log.contains(QStringLiteral("-[SceneController tutorialNote:] nested")));
    Script::setNestedUI(false);
    askFor("UsReserves");
    EXPECT_EQ(TutorialCount(QStringLiteral("UsReserves")), 1) << "heard again once the raid is over";
}

}  // namespace
