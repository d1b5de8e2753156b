// Every decision dialog with a chooser, taken by the keys alone: Tab brings the focus to the list,
// the arrow keys choose on it, Tab brings it to the action button and Space presses it. What the
// dialog sends is what the keys chose, never what a click or another screen left behind: the
// emissary dialog opened on one clan and moved to the next, the caravan likewise, the raid and the
// herd raid with another clan left in "otherClan", the venture list moved off a venture that can
// start onto one that cannot (and on), the ritual, the fortification and the exploring party's
// goal; and the Magic screen's decisions, whose god or spirit the arrow keys choose on the Magic
// screen's list: the holy place built, the sacrifice's blessing and offering, the spirit's
// blessing and offer.
#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "TutorialTestSupport.h"
#include "TestSupport.h"
#include "UiHarness.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Mission.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/SacrificeDecisions.h"
#include "playerclan/SpiritDecisions.h"
#include "playerclan/VentureDecisions.h"
#include "playerclan/WarDecisions.h"
#include "script/LoreRecords.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "utilities/BlessingRecord.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/FortifyDialogController.h"
#include "ui/dialogs/HerdRaidDialogController.h"
#include "ui/dialogs/HonorRaidDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/dialogs/VentureDialogController.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/SacrificeDialogController.h"
#include "ui/dialogs/SpiritDialogController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/FortificationDataSource.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

class DialogKeysTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    void openScreen()
    {
        open();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    template <typename T>
    T* openDialog(int screenNumber)
    {
        screen->showManagementScreen(screenNumber, false);
        settle();
        return installed<T>();
    }
    // Tab, on whatever holds the focus, until `target` holds it; false when it never does.
    static bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 200 && !target->hasFocus(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : target->window(), Qt::Key_Tab);
        }
        return target->hasFocus();
    }
    // A key on whatever holds the focus.
    static void press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "something holds the focus";
        QTest::keyClick(focused, key);
        settle();
    }
    // Tab to the button and press it with Space.
    static void pressByKeys(QAbstractButton* button)
    {
        ASSERT_TRUE(tabTo(button)) << button->accessibleName().toStdString();
        press(Qt::Key_Space);
    }
    static int selectedRow(QAbstractItemView* list)
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    static PlayerClan& wellOffClan()
    {
        PlayerClan& us = *PlayerClan::playerClan();
        us.setWarriors(40);
        us.setHorses(100);
        us.setGoods(400);
        return us;
    }
    // The Magic screen on its gods: the row of the first god past the first that `fits` (which
    // may ready the clan for that god), or -1.
    int godBelowAnother(const std::function<bool(int deity)>& fits)
    {
        Game::sharedGame().setCurrentMagicFilter(MagicScreenController::Gods);
        auto* magic = openDialog<MagicScreenController>(screen_Magic);
        if (!magic) return -1;
        DeityDataSource* gods = magic->deityDataSource();
        for (int r = 1; r < gods->count(); ++r)
            if (fits(gods->dataForRow(r).toInt())) return r;
        return -1;
    }
    // The Magic screen left for the Clan screen and opened again, each by its tab in the side
    // menu, on a list (gods or spirits) with the row `from` clicked, the player's earlier choice;
    // then Tab to the list and `key` moves the choice away from it.
    MagicScreenController* reopenMagicAndMove(int filter, int from, Qt::Key key)
    {
        ManagementMenuController* menu = screen->sideMenu();
        if (!menu) return nullptr;
        QTest::mouseClick(menu->buttonForScreen(screen_Clan), Qt::LeftButton);
        settle();
        EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Clan) << "the Clan tab leaves the Magic screen";
        QTest::mouseClick(menu->buttonForScreen(screen_Magic), Qt::LeftButton);
        settle();
        auto* magic = installed<MagicScreenController>();
        if (!magic) return nullptr;
        // The screen keeps the list the player left it on.
        Game& game = Game::sharedGame();
        EXPECT_EQ(game.currentMagicFilter(), filter);
        QListView* list = magic->deityList();
        const QModelIndex at = magic->deityDataSource()->index(from);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        settle();
        const QVariant entry = magic->deityDataSource()->dataForRow(from);
        const bool clicked = filter == MagicScreenController::Gods ? game.currentDeity() == entry.toInt() : game.currentSpirit() == entry.toString();
        EXPECT_TRUE(clicked) << "the click chose row " << from;
        if (!clicked || !tabTo(list)) return nullptr;
        press(key);
        return magic;
    }
    // The Magic screen's button pressed by the keys, and the dialog it opens.
    template <typename T>
    static T* openByKeys(QAbstractButton* button)
    {
        if (!tabTo(button)) return nullptr;
        press(Qt::Key_Return);
        return InstalledScreen<T>(GameScreenController::sharedScreenController());
    }
    // The mission of a kind sent last, if any.
    static std::shared_ptr<Mission> lastMission(int type)
    {
        const auto missions = Game::sharedGame().queue().missionsOfType(type);
        return missions.isEmpty() ? nullptr : std::dynamic_pointer_cast<Mission>(missions.last());
    }
};

// The emissary and the caravan dialogs open on the clan another screen chose; Down moves the
// choice to the next clan, and the mission goes there.
TEST_F(DialogKeysTest, TheEmissaryAndTheCaravanGoToTheClanTheKeysChose)
{
    struct Case {
        const char* name;
        int screenNumber;
        int missionType;
    };
    for (const Case& c : {Case{"emissary", screen_Emissary, type_DiplomaticMission}, Case{"caravan", screen_Caravan, type_TradeMission}}) {
        SCOPED_TRACE(c.name);
        startGame(c.screenNumber == screen_Emissary ? 811 : 812, 2);
        PlayerClan& us = wellOffClan();
        openScreen();
        ManagementDialogController* dialog = nullptr;
        QListView* list = nullptr;
        ClanDataSource* clans = nullptr;
        if (c.screenNumber == screen_Emissary) {
            auto* emissary = openDialog<EmissaryDialogController>(c.screenNumber);
            ASSERT_NE(emissary, nullptr);
            dialog = emissary;
            list = emissary->clanList();
            clans = emissary->clanDataSource();
        } else {
            auto* caravan = openDialog<CaravanDialogController>(c.screenNumber);
            ASSERT_NE(caravan, nullptr);
            dialog = caravan;
            list = caravan->clanList();
            clans = caravan->clanDataSource();
        }
        ASSERT_GE(clans->count(), 2) << "two clans to choose between";
        // Another screen chose the first clan: the dialog opens on it.
        Clan* first = clans->clanAtRow(0);
        Game::setVariableToClan(QStringLiteral("otherClan"), first);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
        settle();
        ASSERT_EQ(selectedRow(list), 0) << "the dialog opens on the clan chosen before";

        ASSERT_TRUE(tabTo(list));
        press(Qt::Key_Down);
        Clan* second = clans->clanAtRow(1);
        EXPECT_EQ(selectedRow(list), 1) << "Down chose the next clan";
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), second);
        if (auto* caravan = qobject_cast<CaravanDialogController*>(dialog)) {
            // A trade the clan can make, ticked by the keys.
            for (Checkbox* goal : {caravan->sellGoods(), caravan->buyHerds(), caravan->sellHerds(), caravan->buyGoods()}) {
                if (caravan->actionButton()->isEnabled()) break;
                if (!goal->isVisible() || !goal->isEnabled() || goal->isSelected()) continue;
                ASSERT_TRUE(tabTo(goal));
                press(Qt::Key_Space);
                EXPECT_TRUE(goal->isSelected()) << "Space ticks the box";
            }
        }
        ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "the mission can go";
        const int sent = Game::sharedGame().missionsSent();
        pressByKeys(dialog->actionButton());
        EXPECT_EQ(Game::sharedGame().missionsSent(), sent + 1) << "one mission";
        const std::shared_ptr<Mission> mission = lastMission(c.missionType);
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->clan(), second->index()) << "to the clan the keys chose";
        Q_UNUSED(us);
        screen.reset();
        Game::reset();
    }
}

// The raid, the herd raid and the honour raid: another clan left in "otherClan" by an earlier
// screen is not the target; the clan the keys chose on the list is. (The honour raid recommends
// no force: its warriors are asked for by the arrow keys on its slider.)
TEST_F(DialogKeysTest, ARaidGoesAgainstTheClanTheKeysChose)
{
    struct Case {
        const char* name;
        int screenNumber;
        quint32 seed;
    };
    // Each kind on a game of its own, checked to its end whatever the kind before it met.
    const auto raidByKeys = [this](const Case& c) {
        startGame(c.seed, 2);
        wellOffClan();
        openScreen();
        RaidDialogController* dialog = c.screenNumber == screen_CattleRaid ? openDialog<HerdRaidDialogController>(c.screenNumber)
                                       : c.screenNumber == screen_HonorRaid ? openDialog<HonorRaidDialogController>(c.screenNumber)
                                                                             : openDialog<RaidDialogController>(c.screenNumber);
        ASSERT_NE(dialog, nullptr);
        ClanDataSource* targets = dialog->dataSource();
        ASSERT_GE(targets->count(), 1);
        // What another screen left behind: a clan that is not the one the keys will choose.
        Clan* leftBehind = nullptr;
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && clan != targets->clanAtRow(std::min<int>(1, targets->count() - 1))) leftBehind = clan;
        ASSERT_NE(leftBehind, nullptr);
        Game::setVariableToClan(QStringLiteral("otherClan"), leftBehind);
        // Where the list rings a row, that row is the chosen one.
        const QModelIndex ringed = dialog->raidableClans()->currentIndex();
        EXPECT_TRUE(!ringed.isValid() || !dialog->raidableClans()->hasFocus() || selectedRow(dialog->raidableClans()) == ringed.row())
            << "the ring on row " << ringed.row() << ", the choice on row " << selectedRow(dialog->raidableClans());

        ASSERT_TRUE(tabTo(dialog->raidableClans()));
        press(Qt::Key_Down);
        if (selectedRow(dialog->raidableClans()) < 0) press(Qt::Key_Space);
        const int row = selectedRow(dialog->raidableClans());
        ASSERT_GE(row, 0) << "the keys chose a target";
        Clan* chosen = targets->clanAtRow(row);
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), chosen);
        if (!dialog->actionButton()->isEnabled() && dialog->eliteSlider()->value() + dialog->regularSlider()->value() == 0) {
            ASSERT_TRUE(tabTo(dialog->eliteSlider()->slider()));
            for (int i = 0; i < 20 && !dialog->actionButton()->isEnabled(); ++i) press(Qt::Key_Right);
            EXPECT_GT(dialog->eliteSlider()->value(), 0) << "warriors asked for by the keys";
        }
        ASSERT_TRUE(dialog->actionButton()->isEnabled()) << "a target and warriors: the raid may go";
        QPointer<RaidDialogController> weak(dialog);
        pressByKeys(dialog->actionButton());
        EXPECT_TRUE(!weak || weak->actionTaken()) << "the raid went";
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), chosen) << "against the chosen clan";
        if (Combat* battle = Game::sharedGame().battle()) {
            EXPECT_EQ(battle->them().clan(), chosen);
        }
    };
    for (const Case& c : {Case{"raid", screen_Raid, 813}, Case{"herd raid", screen_CattleRaid, 814}, Case{"honour raid", screen_HonorRaid, 820}}) {
        SCOPED_TRACE(c.name);
        raidByKeys(c);
        screen.reset();
        Game::reset();
    }
}

// The venture list: the keys move the choice; a venture that cannot start disables Start, one
// that can enables it, and Start starts the venture the keys chose.
TEST_F(DialogKeysTest, TheVentureStartedIsTheOneTheKeysChose)
{
    startGame(815, 2);
    wellOffClan();
    openScreen();
    auto* dialog = openDialog<VentureDialogController>(screen_Venture);
    ASSERT_NE(dialog, nullptr);
    PlayerClan& us = *PlayerClan::playerClan();
    QListView* list = dialog->ventureList();
    const int rows = list->model()->rowCount();
    ASSERT_GE(rows, 2);
    ASSERT_TRUE(tabTo(list));
    press(Qt::Key_Home);
    bool sawCannot = false;
    int startable = -1;
    for (int row = 0; row < rows; ++row) {
        if (row > 0) press(Qt::Key_Down);
        ASSERT_EQ(selectedRow(list), row);
        ASSERT_NE(dialog->selectedVenture(), nullptr);
        const bool can = VentureDecisions::availability(us, *dialog->selectedVenture()).can && dialog->leader();
        EXPECT_EQ(dialog->startButton()->isEnabled(), can) << dialog->selectedVenture()->ventureID().toStdString();
        if (!can) sawCannot = true;
        else if (startable < 0 || (sawCannot && startable < row)) startable = row;
        if (sawCannot && startable > 0 && startable == row) break;
    }
    ASSERT_GE(startable, 0) << "some venture can start";
    while (selectedRow(list) != startable) press(selectedRow(list) > startable ? Qt::Key_Up : Qt::Key_Down);
    const QString venture = dialog->selectedVenture()->ventureID();
    ASSERT_TRUE(dialog->startButton()->isEnabled());
    pressByKeys(dialog->startButton());
    EXPECT_TRUE(us.ventureIsInEffect(venture)) << venture.toStdString();
}

// The ritual list: the choice follows the keys. Ctrl+Space takes the story off the list's
// selection and Start can no longer begin it; Space chooses it again, and Start, pressed by the
// keys, begins the ritual of that story.
TEST_F(DialogKeysTest, TheRitualBegunIsTheOneTheKeysChose)
{
    constexpr int kLongWalkMyth = 3;
    startGame(816, 2);
    PlayerClan& us = wellOffClan();
    us.setMythKnown(kLongWalkMyth, 2);
    us.setMagic(3);
    // Women at home, enough to walk the Long Walk.
    for (Person* person : us.leaders())
        if (person->gender() == 'F' && person->isAlive() && !person->isAvailable()) person->setLocation(loc_Home);
    ASSERT_GT(us.ritualCandidates(kLongWalkMyth).count(), 0);
    openScreen();
    auto* dialog = openDialog<RitualDialogController>(screen_Ritual);
    ASSERT_NE(dialog, nullptr);
    QListView* list = dialog->ritualList();
    ASSERT_GE(list->model()->rowCount(), 1);
    ASSERT_EQ(selectedRow(list), 0) << "the dialog opens on the first story";
    ASSERT_TRUE(dialog->startButton()->isEnabled());

    ASSERT_TRUE(tabTo(list));
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    settle();
    EXPECT_EQ(selectedRow(list), -1);
    EXPECT_FALSE(dialog->startButton()->isEnabled()) << "no story chosen: none begins";
    press(Qt::Key_Space);
    ASSERT_EQ(selectedRow(list), 0);
    const auto* myths = qobject_cast<MythDataSource*>(list->model());
    ASSERT_NE(myths, nullptr);
    const MythInfo* info = myths->mythInfoForRow(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(dialog->selectedMyth(), info->key);
    ASSERT_TRUE(dialog->startButton()->isEnabled()) << "the button follows the keys";
    pressByKeys(dialog->startButton());
    EXPECT_EQ(installed<RitualDialogController>(), nullptr) << "the ritual's scene follows";
    EXPECT_EQ(GameController::sharedController().mostRecentScene(), info->script) << "the scene of the story the keys chose";
}

// The fortify dialog: the work the keys chose is built.
TEST_F(DialogKeysTest, TheWorkBuiltIsTheOneTheKeysChose)
{
    startGame(817, 2);
    PlayerClan& us = wellOffClan();
    us.setFortifications(0);
    openScreen();
    auto* dialog = openDialog<FortifyDialogController>(screen_Fortify);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tabTo(dialog->buildable()));
    press(Qt::Key_Down);
    if (selectedRow(dialog->buildable()) < 0) press(Qt::Key_Space);
    const int fort = dialog->selectedFort();
    ASSERT_GT(fort, 0) << "the keys chose a work";
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    pressByKeys(dialog->actionButton());
    EXPECT_EQ(us.fortifications() & fort, fort) << "the work the keys chose stands";
}

// The exploring party: Down moves the goal off Explore, and the party goes with that goal.
TEST_F(DialogKeysTest, TheExploringPartyTakesTheGoalTheKeysChose)
{
    startGame(818, 2);
    wellOffClan();
    openScreen();
    auto* map = openDialog<MapScreenController>(screen_Map);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); }));
    settle();
    pressByKeys(screen->guidance()->exploreButton());
    ASSERT_TRUE(map->isForayShowing());
    QListView* list = map->goalList();
    ASSERT_TRUE(tabTo(list));
    const int explore = selectedRow(list);
    ASSERT_GE(explore, 0);
    ASSERT_EQ(map->goals().at(explore).toInt(), int(goal_Explore));
    int goal = goal_Explore;
    for (int i = 0; i + 1 < list->model()->rowCount() && (goal == goal_Explore || !map->actionButton()->isEnabled()); ++i) {
        press(Qt::Key_Down);
        ASSERT_GE(selectedRow(list), 0);
        goal = map->goals().at(selectedRow(list)).toInt();
        EXPECT_EQ(map->goal(), goal) << "the goal follows the keys";
    }
    ASSERT_NE(goal, int(goal_Explore));
    ASSERT_TRUE(map->actionButton()->isEnabled());
    const int sent = Game::sharedGame().missionsSent();
    // A party sent around the clan's own lands is back within the turn: the scene of its return
    // reads the goal it went with.
    Game::setVariableToInteger(QStringLiteral("goal"), 0);
    pressByKeys(map->actionButton());
    ASSERT_EQ(Game::sharedGame().missionsSent(), sent + 1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("goal")), goal + goal_ForayAtHome) << "the goal the keys chose, around the clan's own lands";
}

// The warriors dialog: the slider moved by the arrow keys, a way of recruiting ticked by Space and
// the button pressed by Space; the results closed by Return. The clan recruits no more than the
// keys asked for, and the turn ends once.
TEST_F(DialogKeysTest, WarriorsAreRecruitedAsTheKeysAsked)
{
    Game& game = startGame(819, 2);
    PlayerClan& us = wellOffClan();
    us.setWarriors(10);
    openScreen();
    auto* dialog = openDialog<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    RingSlider* slider = dialog->slider();
    const int before = slider->value();
    ASSERT_TRUE(tabTo(slider->slider()));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(slider->value(), before + 2) << "two steps up by the keys";
    if (!dialog->recruitFromClan()->isSelected() && !dialog->recruitOutside()->isSelected()) {
        ASSERT_TRUE(tabTo(dialog->recruitFromClan()));
        press(Qt::Key_Space);
        EXPECT_TRUE(dialog->recruitFromClan()->isSelected());
    }
    const int wanted = slider->value();
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    const int time = game.time();
    pressByKeys(dialog->actionButton());
    EXPECT_GT(us.warriors(), 10) << "recruits came";
    EXPECT_LE(us.warriors(), wanted) << "no more than the keys asked for";
    auto* results = qobject_cast<ResultsOverlay*>(screen->modalView());
    ASSERT_NE(results, nullptr) << "the results";
    ASSERT_TRUE(WaitUntil([results] { return !results->container()->testAttribute(Qt::WA_TransparentForMouseEvents); }));
    QTest::keyClick(results, Qt::Key_Return);
    screenplayer::finishWhatShows([] { settle(); });
    EXPECT_EQ(game.time(), time + 1) << "one turn";
}

// The holy place: the arrow keys move the Magic screen's god from the one chosen before to the
// next, Return on Build opens the build dialog for that god, and Space on the size offered builds
// it: that god's holy place grows by one size at its price (a shrine 10 goods and 2 herds, a
// temple 50 and 5), and the god chosen before keeps its own.
TEST_F(DialogKeysTest, TheHolyPlaceBuiltIsTheOneTheKeysChoseForTheirGod)
{
    struct Case {
        const char* name;
        int from;  // the god's holy place before
        int goods, herds;
    };
    for (const Case& c : {Case{"shrine", BuildDialogController::NoTemple, 10, 2}, Case{"temple", BuildDialogController::Shrine, 50, 5}}) {
        SCOPED_TRACE(c.name);
        Game& game = startGame(c.from == BuildDialogController::NoTemple ? 821 : 822, 2);
        PlayerClan& us = wellOffClan();
        us.setHerds(60);
        openScreen();
        // The gods as the Magic screen lists them; the first that can grow to the next size from
        // `from`, past the first row, is the one the keys choose.
        const int row = godBelowAnother([&](int deity) {
            const DeityInfo* info = game.infoForDeity(deity);
            if (!info || info->maxSize <= c.from || us.templeSizeFor(deity) > c.from || us.deityDead(deity)) return false;
            for (const QVariantMap& blessing : game.magicForDeity(deity, screen_Magic))
                if (us.levelOfMagic(blessingID(blessing)) < 0) us.setMagic(blessingID(blessing), 0);
            us.setTempleSizeFor(deity, c.from);
            return us.canImproveTemple(deity) == 1;
        });
        ASSERT_GE(row, 1) << "a god to build for below another";
        DeityDataSource* gods = installed<MagicScreenController>()->deityDataSource();
        const int before = gods->dataForRow(row - 1).toInt();
        const int chosen = gods->dataForRow(row).toInt();
        const int beforeSize = us.templeSizeFor(before);
        auto* magic = reopenMagicAndMove(MagicScreenController::Gods, row - 1, Qt::Key_Down);
        ASSERT_NE(magic, nullptr);
        EXPECT_EQ(game.currentDeity(), chosen) << "Down chose the next god";
        auto* build = openByKeys<BuildDialogController>(magic->buildButton());
        ASSERT_NE(build, nullptr) << "Return on Build opens the build dialog";
        EXPECT_EQ(build->selectedDeity(), chosen);
        PageButton* larger = c.from == BuildDialogController::NoTemple ? build->buildShrine() : build->buildTemple();
        ASSERT_TRUE(larger->isVisible());
        ASSERT_EQ(BuildDialogController::sizeOf(larger), c.from + 1);
        const int goods = us.goods();
        const int herds = us.herds();
        const int time = game.time();
        // The press ends the turn, which is played at once and brings goods and herds of its
        // own: the price is read where the screens are first told of the new holy place, before
        // that turn is played.
        int goodsTold = -1;
        int herdsTold = -1;
        const auto told = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kUpdateUINotification), [&](const Notification&) {
            if (goodsTold >= 0) return;
            goodsTold = us.goods();
            herdsTold = us.herds();
        });
        pressByKeys(larger);
        NotificationCenter::defaultCenter().removeObserver(told);
        EXPECT_EQ(us.templeSizeFor(chosen), c.from + 1) << "the god the keys chose has the larger holy place";
        EXPECT_EQ(us.templeSizeFor(before), beforeSize) << "the god chosen before keeps its own";
        EXPECT_EQ(goodsTold, goods - c.goods);
        EXPECT_EQ(herdsTold, herds - c.herds);
        screenplayer::finishWhatShows([] { settle(); });
        EXPECT_EQ(game.time(), time + 1) << "one turn";
        screen.reset();
        Game::reset();
    }
}

// The sacrifice: the arrow keys move the Magic screen's god to the next, Return on Sacrifice
// opens the dialog for it; there Down moves the blessing asked for off the one the dialog chose,
// the arrow keys set the goods and herds offered, and Space sacrifices: to the god the keys
// chose, for the blessing they chose, and the offering paid once to the head.
TEST_F(DialogKeysTest, TheSacrificeIsTheOneTheKeysChose)
{
    Game& game = startGame(823, 2);
    PlayerClan& us = wellOffClan();
    us.setHerds(60);
    openScreen();
    // A god past the first row with two blessings to ask for; both it and the god above it have
    // a holy place, and neither had a sacrifice lately.
    const int row = godBelowAnother([&](int deity) {
        if (deity == SacrificeDecisions::kHealingDeity || us.deityDead(deity)) return false;
        for (const QVariantMap& blessing : game.magicForDeity(deity, screen_Sacrifice))
            if (us.levelOfMagic(blessingID(blessing)) < 0) us.setMagic(blessingID(blessing), 0);
        int enabled = 0;
        for (const SacrificeDecisions::EffectRow& effect : SacrificeDecisions::effectRows(us, deity, false)) enabled += effect.enabled;
        return enabled >= 2;
    });
    ASSERT_GE(row, 1) << "a god with two blessings to ask for below another";
    DeityDataSource* gods = installed<MagicScreenController>()->deityDataSource();
    const int before = gods->dataForRow(row - 1).toInt();
    const int chosen = gods->dataForRow(row).toInt();
    for (int deity : {before, chosen}) {
        if (us.templeSizeFor(deity) == 0) us.setTempleSizeFor(deity, 1);
        us.setSacrifice(deity, 0);
    }
    auto* magic = reopenMagicAndMove(MagicScreenController::Gods, row - 1, Qt::Key_Down);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(game.currentDeity(), chosen) << "Down chose the next god";
    auto* dialog = openByKeys<SacrificeDialogController>(magic->bargainSacrificeButton());
    ASSERT_NE(dialog, nullptr) << "Return on Sacrifice opens the sacrifice dialog";
    EXPECT_EQ(dialog->deity(), chosen);

    // The blessing: the dialog's own choice, then Down to the next that may be asked for.
    const int initial = dialog->selectedRow();
    ASSERT_GE(initial, 0);
    int next = -1;
    for (int r = initial + 1; r < dialog->rows().size() && next < 0; ++r)
        if (dialog->rows()[r].shown && dialog->rows()[r].enabled) next = r;
    const Qt::Key toNext = next >= 0 ? Qt::Key_Down : Qt::Key_Up;
    for (int r = initial - 1; r >= 0 && next < 0; --r)
        if (dialog->rows()[r].shown && dialog->rows()[r].enabled) next = r;
    ASSERT_GE(next, 0) << "a second blessing to ask for";
    ASSERT_TRUE(tabTo(dialog->radio(initial)));
    press(toNext);
    EXPECT_EQ(dialog->selectedRow(), next) << "the arrow key chose the blessing";
    EXPECT_TRUE(dialog->radio(next)->hasFocus()) << "and the focus went with it";
    EXPECT_FALSE(dialog->radio(initial)->isSelected());
    const QString blessing = blessingID(dialog->rows()[next].effect);

    // The offering, by the arrow keys on each slider.
    ASSERT_TRUE(tabTo(dialog->goodsSlider()->slider()));
    for (int i = 0; i < 3; ++i) press(Qt::Key_Right);
    ASSERT_TRUE(tabTo(dialog->herdsSlider()->slider()));
    for (int i = 0; i < 2; ++i) press(Qt::Key_Right);
    const int goodsOffered = dialog->goodsSlider()->value();
    const int herdsOffered = dialog->herdsSlider()->value();
    EXPECT_GT(goodsOffered, 0);
    EXPECT_GT(herdsOffered, 0);
    ASSERT_TRUE(dialog->actionButton()->isEnabled());

    const int goods = us.goods();
    const int herds = us.herds();
    LogCapture log;
    // Read at the press, before any turn it ends brings its income.
    ASSERT_TRUE(tabTo(dialog->actionButton()));
    QTest::keyClick(dialog->actionButton(), Qt::Key_Space);
    EXPECT_EQ(us.goods(), goods - goodsOffered) << "the goods offered, paid once";
    EXPECT_EQ(us.herds(), herds - herdsOffered) << "the herds offered, paid once";
    EXPECT_TRUE(us.haveRecentlySacrificedTo(chosen)) << "to the god the keys chose";
    EXPECT_FALSE(us.haveRecentlySacrificedTo(before));
    EXPECT_TRUE(log.contains(QStringLiteral("sacrifice to %1 for %2:").arg(chosen).arg(blessing)))
        << "for the blessing the keys chose: " << log.lines().join(QLatin1Char('\n')).toStdString();
}

// The bargain: the arrow keys move the Magic screen's spirit to the next, Return on Bargain opens
// the dialog for it; there Down moves the blessing off the first (where the spirit offers two)
// and the offer off persuasion past the magic the clan has not got to the offers that set the
// spirit free, and Space bargains. The spirit the keys chose is set free for the blessing they
// chose, on the offer they chose (doubled: the Old Stag's healing at once, three times over;
// lengthened: seven years of the blessing), and the other spirit stays sworn.
TEST_F(DialogKeysTest, TheBargainIsTheOneTheKeysChose)
{
    struct Case {
        const char* spirit;
        int downsOnBlessings;
        int downsOnOffers;
        int offer;
        const char* blessing;
        int turns;  // the bargain's turns: none for a blessing that acts at once, seven years lengthened
        int woundedAfter;
    };
    const Case cases[] = {
        {"Old Stag", 1, 1, SpiritDecisions::Double, "SpiritHealing", 0, 0},
        {"Bramblewife", 0, 2, SpiritDecisions::Lengthen, "FoxCunning", 77, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spirit);
        Game& game = startGame(824, 2);
        PlayerClan& us = wellOffClan();
        us.setMagic(0);
        const QString spirit = QString::fromLatin1(c.spirit);
        const QString other = spirit == QLatin1String("Old Stag") ? QStringLiteral("Bramblewife") : QStringLiteral("Old Stag");
        for (const QString& s : {spirit, other}) us.setSpiritKnown(s, 3);
        // One wounded for the stag's healing to mend, one sick for its cure.
        us.setSick(1);
        us.setWounded(1);
        openScreen();
        game.setCurrentMagicFilter(MagicScreenController::Spirits);
        game.setCurrentSpirit(spirit);
        auto* magic = openDialog<MagicScreenController>(screen_Magic);
        ASSERT_NE(magic, nullptr);
        const qint64 row = magic->deityDataSource()->rowForSpirit(spirit);
        ASSERT_NE(row, DeityDataSource::kNotFound);
        ASSERT_NE(magic->deityDataSource()->rowForSpirit(other), DeityDataSource::kNotFound);
        const int from = row > 0 ? int(row) - 1 : int(row) + 1;
        ASSERT_EQ(magic->deityDataSource()->dataForRow(from).toString(), other) << "the two spirits are the list's";
        magic = reopenMagicAndMove(MagicScreenController::Spirits, from, row > from ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(magic, nullptr);
        EXPECT_EQ(game.currentSpirit(), spirit) << "the arrow key chose the spirit";
        auto* dialog = openByKeys<SpiritDialogController>(magic->bargainSacrificeButton());
        ASSERT_NE(dialog, nullptr) << "Return on Bargain opens the spirit dialog";
        EXPECT_EQ(dialog->spirit(), spirit);

        ASSERT_EQ(dialog->selectedRow(), 0) << "the dialog opens on the first blessing";
        ASSERT_TRUE(tabTo(dialog->radio(0)));
        for (int i = 0; i < c.downsOnBlessings; ++i) press(Qt::Key_Down);
        ASSERT_EQ(blessingID(dialog->selectedEffect()), QString::fromLatin1(c.blessing)) << "the keys chose the blessing";
        ASSERT_EQ(dialog->selectedOffer(), SpiritDecisions::Persuade) << "the dialog opens on persuasion";
        ASSERT_TRUE(tabTo(dialog->persuadeCheckbox()));
        for (int i = 0; i < c.downsOnOffers; ++i) press(Qt::Key_Down);
        EXPECT_EQ(dialog->selectedOffer(), c.offer) << "the keys chose the offer";
        EXPECT_FALSE(dialog->magicCheckbox()->isSelected()) << "no magic to give: passed over";
        ASSERT_TRUE(dialog->actionButton()->isEnabled());

        pressByKeys(dialog->actionButton());
        EXPECT_TRUE(dialog->didBargain());
        EXPECT_EQ(us.spiritKnowledge(spirit), 1) << "the spirit the keys chose is set free: the price of the offer";
        EXPECT_EQ(us.spiritKnowledge(other), 3) << "the other stays sworn";
        EXPECT_EQ(us.spiritBargains().value(spirit, -1), c.turns) << "the bargain lasts as the offer the keys chose makes it";
        EXPECT_FALSE(us.spiritBargains().contains(other));
        EXPECT_EQ(us.magic(), 0) << "no magic given";
        EXPECT_EQ(us.wounded(), c.woundedAfter) << "the stag's healing mends the wounded; no other blessing does";
        EXPECT_EQ(us.sick(), 1) << "the blessing chosen was not the cure";
        screen.reset();
        Game::reset();
    }
}

}  // namespace
