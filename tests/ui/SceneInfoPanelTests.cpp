// The scene screen's more-info panel on a started game of the sample chapter: the HUD's button
// opens it away from the text with the clan's horses, food, date, known clans and treasures while
// the picture moves aside, and closes it again; a click while the text toggles is ignored; on the
// phone it covers the text, which comes back when it closes; the lists' balloons, the season's
// balloon (none with a screen reader), the text toggle held while it shows, and a response that
// closes it.
#include "GameScreenFixture.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "ui/help/ManualDialogController.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QLabel>

namespace {

class SceneInfoPanelTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        SetScreenReaderRunningForTesting(std::nullopt);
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
    // The HUD's more-info button as it stands for this scene.
    ControlButton* moreInfoButton() const
    {
        for (ControlButton* button : {screen->guidance()->leftSceneButton(), screen->guidance()->rightSceneButton()})
            if (button && button->isVisible() && button->accessibleName() == QStringLiteral("More Info")) return button;
        return nullptr;
    }
    // Gives the player clan two treasures of the sample chapter.
    static void giveTreasures()
    {
        PlayerClan* us = PlayerClan::playerClan();
        for (int pool : {1, 2}) {
            const TreasurePtr found = Game::sharedGame().randomTreasureFromPool(pool);
            ASSERT_TRUE(found);
            us->treasures().addTreasure(found);
        }
    }
    static QList<StandardButton*> responses(InteractiveController* scene)
    {
        QList<StandardButton*> out;
        for (QWidget* view : scene->columnViews())
            if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("response").toBool()) out << button;
        return out;
    }
};

// The well's text stands at the left: the panel comes in at the right edge with the clan's values,
// the picture moves left by as much; a second click takes it away and the picture back.
TEST_F(SceneInfoPanelTest, TheHudButtonOpensThePanelAwayFromTheTextAndClosesIt)
{
    startGame(41);
    open();
    giveTreasures();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->position(), 1);
    ControlButton* button = moreInfoButton();
    ASSERT_NE(button, nullptr) << "the HUD offers more info on a scene";
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    ASSERT_TRUE(scene->showingInfo());
    QWidget* panel = scene->infoView();
    EXPECT_EQ(panel->objectName(), QStringLiteral("SceneInfo_Right"));
    EXPECT_EQ(scene->infoSide(), 1) << "the right edge";
    EXPECT_GT(panel->geometry().left(), scene->width() / 2) << "at the right, away from the text";
    EXPECT_LE(panel->geometry().right(), scene->width());
    EXPECT_EQ(scene->background()->geometry().left(), -int(std::round(std::min(scene->width() - 40, 340) * 1.0)))
        << "the picture moved aside by the panel's width";
    EXPECT_FALSE(panel->geometry().intersects(scene->panel()->geometry())) << "the text stays readable";
    EXPECT_TRUE(button->isEnabled()) << "enabled again when the slide ended";

    Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    EXPECT_EQ(scene->infoDate()->text(), QStringLiteral("%1\n%2").arg(game.seasonName(), game.yearName()));
    EXPECT_EQ(scene->infoHorses()->text(), QString::number(us->horses()));
    EXPECT_EQ(scene->infoFood()->text(), us->foodText());
    EXPECT_EQ(scene->infoFood()->accessibleName(), QStringLiteral("Food Stockpile: %1").arg(us->foodText()));
    EXPECT_EQ(scene->infoClanSource()->filter(), int(filter_DebutedClans));
    EXPECT_EQ(scene->infoClans()->model()->rowCount(), int(scene->infoClanSource()->clans().size()));
    EXPECT_GT(scene->infoClans()->model()->rowCount(), 0);
    const QList<TreasurePtr> sorted = us->treasures().allTreasuresSorted();
    ASSERT_EQ(scene->infoTreasureSource()->treasures().size(), sorted.size());
    for (int i = 0; i < sorted.size(); ++i) EXPECT_EQ(scene->infoTreasureSource()->treasureAtRow(i), sorted.at(i));
    SaveScreenshot(screen.get(), QStringLiteral("SceneInfo-%1").arg(DeviceProfile::current().name));

    QTest::mouseClick(moreInfoButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(scene->showingInfo());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(scene->background()->geometry(), scene->rect()) << "the picture is back";
    EXPECT_FALSE(scene->backgroundRevealed());
}

// While the text toggles a click on the button does nothing; while the panel shows the text toggle
// does nothing but still answers its completion; a response closes the panel.
TEST_F(SceneInfoPanelTest, TheToggleAndTheResponsesAndThePanelKeepOutOfEachOthersWay)
{
    startGame(42);
    open();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
    ASSERT_TRUE(scene);
    // A toggle long enough to click during, short enough to wait for.
    setDurationDivisor(20);
    scene->toggleTextAll(true, {});
    ASSERT_TRUE(scene->toggling());
    scene->toggleMoreInfo(nullptr);
    EXPECT_FALSE(scene->showingInfo()) << "ignored while the text moves";
    ASSERT_TRUE(WaitUntil([&scene] { return !scene->toggling(); }));
    EXPECT_FALSE(scene->showingInfo());
    scene->toggleTextAll(true, {});
    ASSERT_TRUE(WaitUntil([&scene] { return !scene->toggling(); }));
    setDurationDivisor(1e7);
    ASSERT_FALSE(scene->backgroundRevealed());

    scene->toggleMoreInfo(nullptr);
    settle();
    ASSERT_TRUE(scene->showingInfo());
    int answered = 0;
    bool finished = false;
    scene->toggleTextAll(true, [&](bool done) {
        ++answered;
        finished = done;
    });
    settle();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text stayed";
    EXPECT_TRUE(scene->showingInfo());

    const QList<StandardButton*> first = responses(scene);
    ASSERT_GE(first.size(), 2);
    QTest::mouseClick(first[1], Qt::LeftButton);
    settle();
    EXPECT_FALSE(scene->showingInfo()) << "a response closes the panel";
    EXPECT_EQ(scene->introText()->text(), QStringLiteral("Drive the cattle down to the river"));
}

// A treasure's row shows its summary in a balloon; a second tap on it closes the balloon and the
// selection. A clan's row opens the clan's balloon and deselects the treasure. The date's tap shows
// the season's balloon and a second removes it; with a screen reader it shows none.
TEST_F(SceneInfoPanelTest, TheListsAndTheDateOpenTheirBalloons)
{
    startGame(43);
    open();
    giveTreasures();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    scene->toggleMoreInfo(nullptr);
    settle();
    ASSERT_TRUE(scene->showingInfo());
    EXPECT_EQ(scene->infoView()->objectName(), QStringLiteral("SceneInfo_Left"));
    EXPECT_LT(scene->infoView()->geometry().center().x(), scene->width() / 2) << "the traders' text is at the right";

    QAbstractItemView* treasures = scene->infoTreasures();
    const QModelIndex row = treasures->model()->index(0, 0);
    treasures->scrollTo(row);
    QTest::mouseClick(treasures->viewport(), Qt::LeftButton, Qt::NoModifier, treasures->visualRect(row).center());
    settle();
    EXPECT_EQ(scene->selectedTreasureRow(), 0);
    const QList<DescriptionBox*> balloons = screen->findChildren<DescriptionBox*>();
    bool summaryShown = false;
    const QString summary = scene->infoTreasureSource()->treasureAtRow(0)->summaryWithParens();
    for (DescriptionBox* balloon : balloons)
        if (balloon->isVisible() && balloon->descriptionLabel() && balloon->descriptionLabel()->text().contains(summary.left(20)))
            summaryShown = true;
    EXPECT_TRUE(summaryShown) << summary.toStdString();
    SaveScreenshot(screen.get(), QStringLiteral("SceneInfo-Treasure-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(treasures->viewport(), Qt::LeftButton, Qt::NoModifier, treasures->visualRect(row).center());
    settle();
    EXPECT_EQ(scene->selectedTreasureRow(), -1);
    EXPECT_TRUE(treasures->selectionModel()->selectedIndexes().isEmpty());

    QAbstractItemView* clans = scene->infoClans();
    const QModelIndex clanRow = clans->model()->index(0, 0);
    QTest::mouseClick(clans->viewport(), Qt::LeftButton, Qt::NoModifier, clans->visualRect(clanRow).center());
    settle();
    EXPECT_EQ(scene->selectedTable(), clans);
    EXPECT_EQ(scene->selectedTreasureRow(), -1);

    QTest::mouseClick(scene->infoDate(), Qt::LeftButton);
    settle();
    QPointer<DescriptionBox> season = scene->seasonBalloon();
    ASSERT_TRUE(season);
    EXPECT_TRUE(season->isVisible());
    QTest::mouseClick(scene->infoDate(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(scene->seasonBalloon());
    SetScreenReaderRunningForTesting(true);
    QTest::mouseClick(scene->infoDate(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(scene->seasonBalloon()) << "a screen reader reads the date itself";
}

// On the phone the panel always opens at the right and covers the text, which slides away and
// comes back when the panel closes.
TEST_F(SceneInfoPanelTest, OnThePhoneThePanelCoversTheText)
{
    useLayout(DeviceLayout::Phone);
    startGame(44);
    open();
    giveTreasures();
    QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseTraders"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->position(), 3);
    scene->toggleMoreInfo(nullptr);
    settle();
    ASSERT_TRUE(scene->showingInfo());
    EXPECT_EQ(scene->infoView()->objectName(), QStringLiteral("SceneInfo"));
    EXPECT_EQ(scene->infoSide(), 1);
    EXPECT_GT(scene->infoView()->geometry().center().x(), scene->width() / 2) << "at the right";
    EXPECT_TRUE(scene->backgroundRevealed()) << "the text slid away";
    EXPECT_EQ(scene->slide(), 1.0);
    EXPECT_EQ(scene->seamCover(Qt::LeftEdge)->geometry().left(), scene->background()->geometry().left())
        << "the side frame moves with the picture";
    SaveScreenshot(screen.get(), QStringLiteral("SceneInfo-%1").arg(DeviceProfile::current().name));
    scene->toggleMoreInfo(nullptr);
    settle();
    EXPECT_FALSE(scene->showingInfo());
    EXPECT_FALSE(scene->backgroundRevealed()) << "the text came back";
    EXPECT_EQ(scene->slide(), 0.0);
}

// The panel leads on to the clan's saga and to the manual: its Saga button slides the saga in
// over the dimmed scene with only its close button, which takes it away again; its Manual button
// opens the manual at its start over the scene.
TEST_F(SceneInfoPanelTest, ThePanelOpensTheSagaAndTheManual)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(43);
        open();
        QPointer<SceneController> scene = showScene(QStringLiteral("scene_ShowcaseWell"));
        ASSERT_TRUE(scene);
        // The panel opens by the HUD's More Info (the phone's scene shows it the way the panel's
        // other tests open it there).
        const auto openPanel = [&] {
            if (GameUI::smallLayout()) scene->toggleMoreInfo(nullptr);
            else if (ControlButton* more = moreInfoButton()) QTest::mouseClick(more, Qt::LeftButton);
            settle();
        };
        openPanel();
        ASSERT_TRUE(scene->showingInfo());
        ASSERT_NE(scene->infoSagaButton(), nullptr);
        ASSERT_TRUE(scene->infoSagaButton()->isVisible());
        QTest::mouseClick(scene->infoSagaButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(scene->showingSaga());
        SagaView* saga = scene->saga();
        ASSERT_NE(saga, nullptr);
        EXPECT_TRUE(saga->closeButton()->isVisible());
        EXPECT_FALSE(saga->restoreButton()->isVisible()) << "no restoring from a scene";
        EXPECT_GT(saga->years()->count(), 0) << "the saga's years";
        SaveScreenshot(screen.get(), QStringLiteral("SceneInfo-Saga-%1").arg(DeviceProfile::current().name));
        QTest::mouseClick(saga->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_FALSE(scene->showingSaga());

        if (!scene->showingInfo()) openPanel();
        ASSERT_TRUE(scene->showingInfo());
        ASSERT_TRUE(scene->infoManualButton()->isVisible());
        QTest::mouseClick(scene->infoManualButton(), Qt::LeftButton);
        settle();
        ManualDialogController* manual = screen->manualController();
        ASSERT_NE(manual, nullptr) << "the manual opened";
        EXPECT_TRUE(manual->isVisible());
        EXPECT_TRUE(manual->startingAnchor().isEmpty()) << "at its start";
        QTest::mouseClick(manual->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(screen->manualController(), nullptr);
        screen.reset();
        Game::reset();
    }
}

}  // namespace
