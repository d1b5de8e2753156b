// The management screens on a started game of the sample chapter: the arrival of a screen (the
// tutorial's notes by the clan's concerns, the default seat's advice and its fallback), the
// council's remarks on the Clan screen, the Sacred Time allotment and the way on into the new
// year, the Controls screen's switches and buttons, the results overlay that ends the turn, and
// the vellum frame's timings and insets; with screenshots of each screen on two profiles.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "TutorialTestSupport.h"
#include "GameScreenFixture.h"
#include "UiHarness.h"
#include "ScreenPlayer.h"
#include "WaitUntil.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "game/SacredTimeMagic.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/screens/DashboardMenuItem.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/ShareSheet.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/help/ManualDialogController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/VarnholDialog.h"
#include "utilities/AchievementsVh.h"
#include "utilities/BlessingRecord.h"
#include "utilities/RuntimeHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QUrl>
#include <QFile>
#include <QMenu>
#include <QListWidget>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>

namespace {

class ManagementScreenTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        // The game goes before the tutorial's records, and both before the settings are put back.
        screen.reset();
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        ClearTutorialRecords();
        UiTest::TearDown();
    }
    // Plays what the loop put on screen to its end on the scene, news, battle and results screens.
    void finishWhatShows(quint32) { screenplayer::finishWhatShows([] { settle(); }); }
    // The Lore screen by its tab in the side menu, away from the screen a test arrives on next.
    void awayToLore()
    {
        ManagementMenuController* menu = screen->sideMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->buttonForScreen(screen_Lore), Qt::LeftButton);
        settle();
        ASSERT_EQ(GameController::sharedController().currentScreen(), screen_Lore);
    }
    // A management screen as a player arrives on it: its tab in the side menu clicked.
    void arriveByTab(int screenNumber)
    {
        ManagementMenuController* menu = screen->sideMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu->buttonForScreen(screenNumber), Qt::LeftButton);
        settle();
        ASSERT_EQ(GameController::sharedController().currentScreen(), screenNumber);
    }
    // The player clan without any concern.
    static void clearConcerns(PlayerClan& us)
    {
        while (!us.concerns().empty()) us.clearConcern(us.concerns().front().get());
    }
    // The advice balloons up in the game screen.
    QList<DescriptionBox*> adviceBalloons() const
    {
        QList<DescriptionBox*> found;
        for (DescriptionBox* box : screen->findChildren<DescriptionBox*>())
            if (box->isVisible()) found.append(box);
        return found;
    }

};

// The arrival deck: a card for each note, so the first note shown ends the walk.
class ArrivalTutorial {
public:
    ArrivalTutorial()
    {
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
        Tutorial::setSharedTutorial(Tutorial::create(TutorialFixture("TutorialTips-Arrival.lua"), false));
    }
    ~ArrivalTutorial() { ClearTutorialRecords(); }
    Tutorial* operator->() const { return Tutorial::sharedTutorial(); }
};

// On arrival a management screen shows the one note the clan's concerns call for, in the order
// of the arrival's steps: the small lands first, then the first negative concern (a sickness
// warning asks after the curing magic instead), then a favourable one, then negative magic. The
// Sacred Time screen shows no concern note.
TEST_F(ManagementScreenTest, ArrivalShowsTheNoteTheClansConcernsCallFor)
{
    struct Case {
        const char* name;
        std::function<void(PlayerClan&)> arrange;
        int screenNumber;
        const char* note;  // null: none
    };
    const Case cases[] = {
        {"small fields", [](PlayerClan& us) { us.addOngoingStress(concern_SmallFields, 2); }, screen_Clan, "InitialStress"},
        {"small pastures before a negative concern",
         [](PlayerClan& us) {
             us.addOngoingStress(102, 3);
             us.addOngoingStress(concern_SmallPastures, 1);
         },
         screen_Clan, "InitialStress"},
        {"a negative concern", [](PlayerClan& us) { us.addOngoingStress(102, 3); }, screen_Magic, "StressConcern"},
        {"sickness without curing",
         [](PlayerClan& us) {
             us.setMagic(QStringLiteral("Curing"), -1);
             us.addConcern(Concern::concernWithID(concern_SicknessWarning));
         },
         screen_Clan, "LearnCuring"},
        {"sickness with curing",
         [](PlayerClan& us) {
             // Curing is the healer's blessing: known with her worship.
             us.setDeityKnown(5, true);
             us.setMagic(QStringLiteral("Curing"), 1);
             EXPECT_TRUE(us.blessingKnown(QStringLiteral("Curing")));
             us.addConcern(Concern::concernWithID(concern_SicknessWarning));
         },
         screen_Clan, "UseCuring"},
        {"another warning is passed over", [](PlayerClan& us) { us.addConcern(Concern::concernWithID(123)); }, screen_Clan, nullptr},
        {"a favourable concern", [](PlayerClan& us) { us.addOngoingStress(102, -3); }, screen_Clan, "BountyConcern"},
        {"negative magic", [](PlayerClan& us) { us.setMagic(-2); }, screen_Clan, "NegativeMagic"},
        {"no concern note at Sacred Time",
         [](PlayerClan& us) {
             us.addOngoingStress(102, 3);
             us.setMagic(-1);
         },
         screen_SacredTime, "NegativeMagic"},
    };
    startGame(21);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screens are reached by their tabs; Sacred Time comes with the year's turn, and the
        // game screen opens on it.
        const bool sacredTime = c.screenNumber == screen_SacredTime;
        if (sacredTime) {
            screen.reset();
            Game::reset();
            startAtSacredTime(41);
        }
        PlayerClan& us = *PlayerClan::playerClan();
        clearConcerns(us);
        us.setMagic(3);
        c.arrange(us);
        if (!sacredTime) awayToLore();
        ArrivalTutorial tutorial;
        if (sacredTime) open();
        else arriveByTab(c.screenNumber);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(GameController::sharedController().currentScreen(), c.screenNumber);
        if (c.note) {
            EXPECT_EQ(tutorial->lastNote(), QString::fromLatin1(c.note));
            EXPECT_TRUE(tutorial->isShowing());
        } else {
            EXPECT_TRUE(tutorial->lastNote().isEmpty()) << tutorial->lastNote().toStdString();
        }
        if (c.screenNumber == screen_SacredTime) {
            EXPECT_EQ(tutorial->countForNote(QStringLiteral("StressConcern")), 0);
        }
        tutorial->hide();
    }
}

// The introduction cards are suppressed only when all three of the small fields, the small
// pastures and the unfinished houses are of no concern.
TEST_F(ManagementScreenTest, IntroductionCardsGoOnlyWithoutTheFirstConcerns)
{
    startGame(22);
    open();
    PlayerClan& us = *PlayerClan::playerClan();
    for (int concern : {0, int(concern_SmallFields), int(concern_SmallPastures), int(concern_UnfinishedHouses)}) {
        SCOPED_TRACE(concern);
        clearConcerns(us);
        if (concern) us.addOngoingStress(concern, 1);
        awayToLore();
        ArrivalTutorial tutorial;
        arriveByTab(screen_Clan);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(tutorial->cardIsAvailable(QStringLiteral("intro1")), concern != 0);
        EXPECT_EQ(tutorial->cardIsAvailable(QStringLiteral("intro4")), concern != 0);
        tutorial->hide();
    }
}

// The default seat speaks when the screen has come in; a vacant or unavailable chief gives the
// word to seat 2; with both away nobody speaks.
TEST_F(ManagementScreenTest, TheDefaultSeatFallsBackOnceWhenItsMemberIsAway)
{
    startGame(23);
    open();
    PlayerClan& us = *PlayerClan::playerClan();
    Person* chief = us.ringMember(1);
    Person* second = us.ringMember(2);
    ASSERT_NE(chief, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* name;
        bool chiefAway;
        bool secondAway;
        int seat;
    };
    const Case cases[] = {{"both home", false, false, 1}, {"the chief away", true, false, 2}, {"both away", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chief->setLocation(c.chiefAway ? loc_Away : loc_Home);
        second->setLocation(c.secondAway ? loc_Away : loc_Home);
        awayToLore();
        arriveByTab(screen_Clan);
        ASSERT_FALSE(HasFatalFailure());
        auto* clan = installed<ClanScreenController>();
        ASSERT_NE(clan, nullptr);
        EXPECT_EQ(clan->arrivalAdvisor(), c.seat);
        if (c.seat > 0) {
            // The seat speaks a moment after the screen has come in.
            ASSERT_TRUE(WaitUntil([clan] { return clan->adviceSeat() > 0; })) << "nobody spoke";
            EXPECT_EQ(clan->adviceSeat(), c.seat);
            EXPECT_EQ(clan->adviceText(), us.adviceForAdvisor(c.seat));
        } else {
            EXPECT_EQ(clan->adviceSeat(), 0);
        }
    }
    chief->setLocation(loc_Home);
    second->setLocation(loc_Home);
}

// A played game's Clan screen shows the clan's people and mood, and the chief's remark on the
// Clan screen opens in a balloon when the screen has come in: the remark the council composed
// when the screen laid itself out.
TEST_F(ManagementScreenTest, TheClanScreenOfAPlayedGameShowsTheCouncilsRemark)
{
    Game& game = startGame(31, 3);
    ASSERT_GE(game.year(), 3);
    // The healthy warriors at a count of the test's own, the mood at 10, and the council's seat 7
    // and the chief's seat left empty.
    PlayerClan& us = *PlayerClan::playerClan();
    us.setEstateSlot(estate_Warriors, health_Healthy, 37);
    us.setMood(10);
    us.vacateRing(7);
    us.vacateRing(1);
    open();
    auto* clan = installed<ClanScreenController>();
    ASSERT_NE(clan, nullptr);
    settle();
    EXPECT_EQ(clan->clanName()->text(), QStringLiteral("%1 Clan").arg(us.name()));
    EXPECT_EQ(clan->warriors()->text(), QStringLiteral("37"));
    // A mood above 5 and up to 20 reads "optimistic" (the mood's bands in src/playerclan).
    EXPECT_EQ(clan->moodText()->text(), QStringLiteral("The clan mood is optimistic."));
    // The council's line tells the chief's empty seat before any other.
    EXPECT_EQ(clan->familyInfo()->text(), QStringLiteral("There is no chief."));
    ASSERT_GE(clan->redrawCount(), 1);
    ASSERT_EQ(clan->adviceSeat(), clan->arrivalAdvisor());
    const QString remark = us.adviceForAdvisor(int(clan->adviceSeat()));
    ASSERT_FALSE(remark.isEmpty()) << "the council composed the Clan screen's remarks";
    EXPECT_EQ(clan->adviceText(), remark);
    bool shown = false;
    for (DescriptionBox* box : adviceBalloons()) shown = shown || box->descriptionLabel()->text().contains(remark.left(20));
    EXPECT_TRUE(shown) << remark.toStdString();
    SaveScreenshot(screen.get(), QStringLiteral("Management-ClanAdvice-tablet"));
}

// The Clan screen's council line names the first empty seat the player would look for: the
// chief's before any other, else a vacancy on the council under the clan's word for it.
TEST_F(ManagementScreenTest, TheClanScreensCouncilLineTellsTheEmptySeat)
{
    const struct {
        std::initializer_list<int> vacated;
        const char* line;
    } cases[] = {
        {{7}, "There is a vacancy on the clan circle."},
        {{3, 1}, "There is no chief."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        startGame(31);
        PlayerClan& us = *PlayerClan::playerClan();
        for (int seat = 1; seat <= kMaxRing; ++seat) ASSERT_GT(us.ring(seat), 0) << "a new game's council is whole: seat " << seat;
        for (int seat : c.vacated) us.vacateRing(seat);
        open();
        auto* clan = installed<ClanScreenController>();
        ASSERT_NE(clan, nullptr);
        settle();
        EXPECT_EQ(clan->familyInfo()->text(), QString::fromLatin1(c.line));
        screen.reset();
        Game::reset();
    }
}

// The accessibility label of an estate's count, and the mood's picture word.
TEST_F(ManagementScreenTest, TheClanScreensSpokenCountsAndMoodPictures)
{
    using ClanScreenAccessibility::healthyText;
    EXPECT_EQ(healthyText(1, 2, 0, QStringLiteral("warriors"), QStringLiteral("warrior")), QStringLiteral("1 warrior, 2 sick"));
    EXPECT_EQ(healthyText(4, 0, 3, QStringLiteral("nobles"), QStringLiteral("noble")), QStringLiteral("4 nobles, 3 wounded"));
    EXPECT_EQ(healthyText(0, 0, 0, QStringLiteral("children"), QStringLiteral("child")), QStringLiteral("0 children"));
    const std::pair<const char*, const char*> moods[] = {
        {"spirited", "MoodJubilant_"}, {"proud", "MoodSplendid_"}, {"lighthearted", "MoodHappy_"}, {"grim", "MoodGrim_"}, {"contented", "MoodContented_"}};
    for (const auto& [mood, image] : moods) EXPECT_EQ(ClanScreenController::moodImageName(QString::fromLatin1(mood)), QString::fromLatin1(image));

    // The totals: the healthy people of every estate and the children; the sick and wounded
    // empty when there are none, spoken with their counts; the warriors' row spoken with theirs.
    // The clan's people at counts of the test's own: 400 commoners, 30 nobles, 10 thralls and 12
    // warriors, 120 children, its named people away from home.
    startGame(24);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setSick(0);
    us.setWounded(0);
    const int healthy[] = {400, 30, 10, 12};  // by estate: commoners, nobles, thralls, warriors
    for (int estate : {estate_Commoners, estate_Nobles, estate_Thralls, estate_Warriors})
        for (int slot = 0; slot < kHealthSlots; ++slot) us.setEstateSlot(estate, slot, slot == health_Healthy ? healthy[estate] : 0);
    for (int year = 0; year < kCohortCount; ++year) us.setCohort(year, year == 3 ? 120 : 0);
    for (KeyValueCoding* p : us.leadersOfType(kLeadersInClanOrGone).playerClanPersonArray())
        if (auto* person = dynamic_cast<Person*>(p); person && person->isHome()) person->setLocation(loc_Away);
    open();
    auto* clan = installed<ClanScreenController>();
    ASSERT_NE(clan, nullptr);
    struct Case {
        const char* name;
        int sick, wounded;  // among the warriors
        const char* totalHealthy;
        const char* totalSick;
        const char* totalSickSpoken;
        const char* totalWounded;
        const char* warriorsSpoken;
    };
    const Case cases[] = {
        {"nobody sick or wounded", 0, 0, "572", "", "Total sick: 0", "", "12 warriors"},
        {"two sick, one wounded", 2, 1, "572", "2", "Total sick: 2", "1", "12 warriors, 2 sick, 1 wounded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        us.setEstateSlot(estate_Warriors, health_Sick, c.sick);
        us.setEstateSlot(estate_Warriors, health_Wounded, c.wounded);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
        settle();
        EXPECT_EQ(clan->totalHealthy()->text(), QLatin1String(c.totalHealthy));
        EXPECT_EQ(clan->totalSick()->text(), QLatin1String(c.totalSick));
        EXPECT_EQ(clan->totalSick()->accessibleName(), QLatin1String(c.totalSickSpoken));
        EXPECT_EQ(clan->totalWounded()->text(), QLatin1String(c.totalWounded));
        EXPECT_EQ(clan->warriors()->text(), QStringLiteral("12"));
        EXPECT_EQ(clan->warriors()->accessibleName(), QLatin1String(c.warriorsSpoken));
    }
}

// Sacred Time: each checkbox sets its area's level through the one allotment rule (a level
// costs its number), only the levels the magic covers are enabled, and Proceed leads into the
// new year.
TEST_F(ManagementScreenTest, SacredTimeAllotsMagicAndProceedsIntoTheNewYear)
{
    Game& game = startAtSacredTime(41);
    PlayerClan& us = *PlayerClan::playerClan();
    for (int area = 1; area <= 10; ++area) us.setSacredTimeMagic(area, 0);
    us.setMagic(2);
    // The pastures (area 2) take three levels with two of their gods' worshippers at home on the
    // council.
    const int area = 2;
    const QList<Person*> seated = us.ringMembers().mid(0, 2);
    ASSERT_EQ(seated.size(), 2) << "two council seats are held";
    for (qsizetype i = 0; i < seated.size(); ++i) {
        seated[i]->setDeity(i == 0 ? 2 : 102);
        seated[i]->setLocation(loc_Home);
    }
    ASSERT_EQ(SacredTimeMagic::capOf(game, area), 3);
    open();
    auto* sacred = installed<SacredTimeScreenController>();
    ASSERT_NE(sacred, nullptr);
    settle();
    EXPECT_EQ(sacred->originalMagic(), 2);
    EXPECT_LE(sacred->scroller()->verticalScrollBar()->sizeHint().width(), ScrollBarStyle::thickness() + 2)
        << "the page scrolls on the game's thin bar, not the stock one";
    EXPECT_EQ(sacred->year()->text(), game.yearName());
    EXPECT_EQ(sacred->year()->accessibleName(), QStringLiteral("Sacred Time, %1").arg(game.yearName()));
    // Each area shows as many checkboxes as its cap.
    for (int a = 1; a <= 10; ++a) {
        const int cap = SacredTimeMagic::capOf(game, a);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(sacred->checkbox(a, k)->isVisibleTo(sacred), k <= cap) << a << " " << k;
    }
    EXPECT_TRUE(sacred->checkbox(area, 3)->isVisibleTo(sacred));
    EXPECT_TRUE(sacred->checkbox(area, 1)->isEnabled());
    EXPECT_TRUE(sacred->checkbox(area, 2)->isEnabled()) << "two levels cost two";
    EXPECT_FALSE(sacred->checkbox(area, 3)->isEnabled()) << "three cost three";

    QTest::mouseClick(sacred->checkbox(area, 1), Qt::LeftButton);
    EXPECT_EQ(us.sacredTimeMagic(area), 1);
    EXPECT_EQ(us.magic(), 1);
    EXPECT_EQ(sacred->reserve()->counting().destinationValue, 1);
    EXPECT_TRUE(sacred->checkbox(area, 2)->isEnabled());
    EXPECT_FALSE(sacred->checkbox(area, 3)->isEnabled()) << "the third level costs two more";
    QTest::mouseClick(sacred->checkbox(area, 2), Qt::LeftButton);
    EXPECT_EQ(us.sacredTimeMagic(area), 2);
    EXPECT_EQ(us.magic(), 0);
    // Turning level 1 off clears the area, whatever was above it.
    QTest::mouseClick(sacred->checkbox(area, 1), Qt::LeftButton);
    EXPECT_EQ(us.sacredTimeMagic(area), 0);
    EXPECT_EQ(us.magic(), 2);
    EXPECT_FALSE(sacred->checkbox(area, 2)->isSelected());
    // Turning on level 2 of an empty area buys both levels.
    QTest::mouseClick(sacred->checkbox(area, 2), Qt::LeftButton);
    EXPECT_EQ(us.sacredTimeMagic(area), 2);
    EXPECT_TRUE(sacred->checkbox(area, 1)->isSelected());
    EXPECT_EQ(us.magic(), 0);
    for (int a = 1; a <= 10; ++a)
        for (int k = us.sacredTimeMagic(a) + 1; k <= 3; ++k) EXPECT_FALSE(sacred->checkbox(a, k)->isEnabled()) << a << " " << k;

    // The rule refuses what the magic does not cover, and leaves everything as it was.
    EXPECT_FALSE(SacredTimeMagic::setLevel(game, us, 1, 1, sacred->originalMagic()));
    EXPECT_EQ(us.magic(), 0);

    const int year = game.year();
    ASSERT_TRUE(sacred->proceedButton()->isVisible());
    QTest::mouseClick(sacred->proceedButton(), Qt::LeftButton);
    settle();
    finishWhatShows(41);
    EXPECT_NE(game.season(), kSacredTime);
    EXPECT_EQ(game.year(), year + 1);
    EXPECT_EQ(us.sacredTimeMagic(area), 2) << "the allotment holds for the year";
}

// The Controls screen's switches flip their settings (and the tips' switch the tutorial's), the
// tips come back on when reset, the share button copies the message and saves the saga, and the
// hidden gesture reveals the problem-report button.
TEST_F(ManagementScreenTest, TheControlsSwitchTheirSettings)
{
    startGame(51);
    open();
    screen->showManagementScreen(screen_Controls, false);
    settle();
    auto* controls = installed<ControlsScreenController>();
    ASSERT_NE(controls, nullptr);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const struct {
        Checkbox* box;
        const char* key;
    } switches[] = {{controls->adventureMusic(), "adventureMusic"}, {controls->backgroundMusic(), "seasonMusic"},
                    {controls->soundEffects(), "soundEffects"}, {controls->largeFont(), "largeFont"},
                    {controls->showTutorial(), "enableTutorial"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromLatin1(s.key);
        const bool before = defaults.boolForKey(key);
        EXPECT_EQ(s.box->isSelected(), before);
        QTest::mouseClick(s.box, Qt::LeftButton);
        EXPECT_EQ(defaults.boolForKey(key), !before);
        EXPECT_EQ(s.box->isSelected(), !before);
        QTest::mouseClick(s.box, Qt::LeftButton);
        EXPECT_EQ(defaults.boolForKey(key), before);
    }

    // Tips off, then reset: on again, the checkbox with them.
    {
        ArrivalTutorial tutorial;
        tutorial->setEnabled(false);
        controls->setupUI();
        EXPECT_FALSE(controls->showTutorial()->isSelected());
        QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
        EXPECT_TRUE(defaults.boolForKey(QString::fromLatin1(kEnableTutorialSetting)));
        EXPECT_TRUE(controls->showTutorial()->isSelected());
    }

    // Sharing: the share sheet opens beside the button; mailing sends the game's message with
    // the chapter's icon.
    {
        QList<QUrl> opened;
        ShareSheet::setMessageOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        QTest::mouseClick(controls->shareButton(), Qt::LeftButton);
        ShareSheet* sheet = controls->shareSheet();
        ASSERT_NE(sheet, nullptr) << "Share shows the share sheet";
        EXPECT_TRUE(sheet->menu()->isVisible());
        sheet->perform(ShareSheet::kMailActivity);
        QCoreApplication::processEvents();
        ShareSheet::setMessageOpener(nullptr);
        ASSERT_EQ(opened.size(), 1);
        QFile mail(opened.first().toLocalFile());
        ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
        const QByteArray mime = mail.readAll();
        const QByteArray text = LocalizedGameText(QStringLiteral("GenericShare")).toUtf8().toBase64();
        EXPECT_TRUE(mime.contains(text.left(60))) << "the game's share message";
        EXPECT_TRUE(mime.contains("image/png")) << "with the chapter's icon";
        const QImage icon = ControlsScreenController::sharedIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "its corners rounded off";
        EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2).alpha(), 255);
    }

    // The guide: the checkbox chooses the dashboard's summaries, the button opens the manual.
    GameUI::setDashboardView(1, false);
    controls->setupUI();
    EXPECT_FALSE(controls->guideCheckbox()->isSelected());
    int dashboardPosts = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:Dashboard"),
                                                                       [&](const Notification&) { ++dashboardPosts; });
    QTest::mouseClick(controls->guideCheckbox(), Qt::LeftButton);
    EXPECT_EQ(GameUI::dashboardView(), 2) << "the magic";
    EXPECT_TRUE(controls->guideCheckbox()->isSelected());
    QTest::mouseClick(controls->guideCheckbox(), Qt::LeftButton);
    EXPECT_EQ(GameUI::dashboardView(), 1) << "the concerns again";
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(dashboardPosts, 2) << "the menu's entries are told each time";
    ASSERT_EQ(screen->manualController(), nullptr);
    QTest::mouseClick(controls->guideButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(screen->manualController(), nullptr);
    EXPECT_TRUE(screen->manualController()->isVisible());
    screen->showManual(false);
    settle();

    EXPECT_EQ(controls->version()->text(), ShortVersionString());
    EXPECT_FALSE(controls->creditsText()->text().isEmpty());
    if (!ShowReportButton()) {
        EXPECT_FALSE(controls->debugMailButton()->isVisible());
        QTest::keyClick(controls, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(controls->debugMailButton()->isVisible());
        EXPECT_TRUE(ShowReportButton()) << "for the rest of the run";
    }
}

// The Controls screen's achievements menu asks before it resets: CANCEL keeps what was earned,
// RESET clears it.
TEST_F(ManagementScreenTest, TheControlsResetTheAchievementsOnlyOnReset)
{
    AchievementsVh::setEnabledUnderTests(true);
    struct Off {
        ~Off() { AchievementsVh::setEnabledUnderTests(false); }
    } off;
    startGame(52);
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    achievements.authenticateWithCompletion({});
    ASSERT_TRUE(achievements.isAuthenticated());
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("useGameCenter"));
    open();
    screen->showManagementScreen(screen_Controls, false);
    settle();
    auto* controls = installed<ControlsScreenController>();
    ASSERT_NE(controls, nullptr);
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "CANCEL" : "RESET");
        achievements.reportAchievement(QStringLiteral("Quester.Galdric"), 100);
        achievements.deferredReportAchievements();
        ASSERT_FALSE(achievements.store().progress().isEmpty());
        QTest::mouseClick(controls->achievementsButton(), Qt::LeftButton);
        settle();
        QMenu* menu = nullptr;
        for (QMenu* shown : controls->findChildren<QMenu*>())
            if (shown->isVisible()) menu = shown;
        ASSERT_NE(menu, nullptr) << "the achievements menu";
        QAction* reset = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Reset All Achievements")) reset = action;
        ASSERT_NE(reset, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reset).center());
        settle();
        VarnholDialog* dialog = VarnholDialog::current();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->button1()->title(0), QStringLiteral("CANCEL"));
        ASSERT_NE(dialog->button2(), nullptr);
        EXPECT_EQ(dialog->button2()->title(0), QStringLiteral("RESET"));
        QTest::mouseClick(answer == 1 ? dialog->button1() : dialog->button2(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return !VarnholDialog::dialogIsShowing(); })) << "the answer takes the dialog away";
        settle();
        EXPECT_EQ(achievements.store().progress().isEmpty(), answer == 2);
    }
}

// Sacred Time offers the saga: its Saga button slides the reader in over the screen with only its
// close button (no restoring, no sharing), and the close button slides it out again.
TEST_F(ManagementScreenTest, SacredTimesSagaButtonShowsTheSagaOverTheScreen)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startAtSacredTime(42);
        open();
        auto* sacred = installed<SacredTimeScreenController>();
        ASSERT_NE(sacred, nullptr);
        ASSERT_TRUE(sacred->sagaButton()->isVisible()) << "Sacred Time offers the saga";
        QTest::mouseClick(sacred->sagaButton(), Qt::LeftButton);
        settle();
        SagaView* saga = screen->sagaOverlay();
        ASSERT_NE(saga, nullptr);
        EXPECT_TRUE(saga->isVisible());
        EXPECT_EQ(saga->geometry(), screen->rect()) << "over the whole screen";
        EXPECT_TRUE(saga->closeButton()->isVisible());
        EXPECT_FALSE(saga->restoreButton()->isVisible());
        EXPECT_FALSE(saga->shareButton()->isVisible());
        EXPECT_GT(saga->years()->count(), 0);
        SaveScreenshot(screen.get(), QStringLiteral("SacredTime-Saga-%1").arg(DeviceProfile::current().name));
        QPointer<SagaView> weak(saga);
        QTest::mouseClick(saga->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(screen->sagaOverlay(), nullptr);
        EXPECT_TRUE(WaitUntil([&] { return weak.isNull(); })) << "it slides out and goes";
        EXPECT_EQ(installed<SacredTimeScreenController>(), sacred) << "Sacred Time is still there";
        screen.reset();
        Game::reset();
    }
}

// Closing an action's results (the button, Escape or Return) removes the overlay and ends the
// turn once, even when the player closes it twice while it slides out; the overlay takes no
// clicks until it has come in.
TEST_F(ManagementScreenTest, ClosingTheResultsAdvancesTheTurnOnce)
{
    enum How { Button, Escape, Return };
    struct Case {
        How how;
        int times;
    };
    int closeBy = 0;
    for (const Case& c : {Case{Button, 1}, Case{Escape, 1}, Case{Button, 2}, Case{Escape, 2}, Case{Return, 2}}) {
        SCOPED_TRACE(testing::Message() << (c.how == Button ? "button" : c.how == Escape ? "escape" : "return") << " x" << c.times);
        // Two games, in turn.
        closeBy = (closeBy + 1) % 2;
        Game& game = startGame(61 + closeBy);
        open();
        auto* clan = installed<ClanScreenController>();
        ASSERT_NE(clan, nullptr);
        PlayerClan& us = *PlayerClan::playerClan();
        Person* speaker = us.ringMember(1);
        speaker->setLocation(loc_Away);
        std::optional<FakeClock> clock;
        clock.emplace();
        ResultsOverlay* overlay = ResultsOverlay::showResults(QStringLiteral("The warriors are ready."), false, speaker, clan);
        EXPECT_EQ(screen->modalView(), overlay);
        EXPECT_TRUE(overlay->container()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "still coming in";
        if (QAbstractAnimation* a = UIViewCorvel::runningAnimation(overlay->animatableContent(), QStringLiteral("transform")))
            a->setCurrentTime(a->totalDuration());
        EXPECT_FALSE(overlay->container()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(overlay->speakerName()->text(), speaker->name());
        EXPECT_EQ(overlay->speakerName()->font().capitalization(), QFont::SmallCaps) << "the name in small capitals";
        EXPECT_EQ(overlay->speakerName()->palette().color(QPalette::WindowText), GameUI::adviceNameColor());
        EXPECT_FALSE(overlay->speakerButton()->image(0).isNull()) << "an unavailable speaker still shows his face";
        const int time = game.time();
        // The turn loop ends every advance by asking the dashboard to redraw (with no sender):
        // counted while the player closes, it tells how often the turn went on.
        int turns = 0;
        const auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("Vh:Dashboard"), [&](const Notification& n) {
            if (n.object == nullptr) ++turns;
        });
        QPointer<ResultsOverlay> weak(overlay);
        int afterFirstClose = -1;
        for (int i = 0; i < c.times; ++i) {
            // The second close comes while the overlay slides out (the clock stands still).
            EXPECT_TRUE(weak) << "the overlay is still there to close again";
            if (!weak) break;
            if (c.how == Button) QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
            else QTest::keyClick(overlay, c.how == Escape ? Qt::Key_Escape : Qt::Key_Return);
            if (i == 0) afterFirstClose = game.time();
        }
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(turns, 1) << "one close, one turn";
        EXPECT_EQ(game.time(), afterFirstClose) << "a second close takes no turn of its own";
        EXPECT_EQ(screen->modalView(), nullptr);
        clock->advance(1);
        settle();
        EXPECT_TRUE(weak.isNull()) << "the overlay goes once it has slid out";
        // What the turn brings plays on the real clock.
        clock.reset();
        finishWhatShows(61 + closeBy);
        EXPECT_EQ(game.time(), time + 1) << "one turn";
        speaker->setLocation(loc_Home);
        screen.reset();
        Game::reset();
    }
}

// The vellum frame: it opens in 2.5 standard durations and closes in 2, whatever the animated
// flag; it starts rolled (108 points, 72 on the phone), opens to its full width, and rolls back
// to 108 on every layout; the insets follow the screen.
TEST_F(ManagementScreenTest, TheVellumsTimingsAndInsets)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        // Standard durations of 100 ms: long enough to tell the steps apart.
        setDurationDivisor(20);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(71);
        open();
        const double d = GameUI::standardDuration();
        for (bool animated : {true, false}) {
            auto* frame = new VellumController();
            frame->addInteriorController(ScreenControllers::create(QStringLiteral("SacredTimeScreenController"), screen_SacredTime));
            frame->setParent(screen.get());
            frame->setGeometry(screen->rect());
            frame->show();
            bool opened = false;
            EXPECT_DOUBLE_EQ(frame->transitionIn(true, animated, [&opened] { opened = true; }), 2.5 * d);
            EXPECT_DOUBLE_EQ(frame->clipperWidth(), GameUI::bigLayout() ? 108 : 72);
            const QMarginsF standard = VellumController::standardInsets();
            EXPECT_DOUBLE_EQ(frame->interiorInsets().right(), GameUI::smallLayout() ? standard.right() - 32 : standard.right());
            EXPECT_TRUE(WaitUntil([&opened] { return opened; }));
            EXPECT_EQ(frame->sheet()->width(), int(frame->openWidth()));
            bool closed = false;
            QPointer<VellumController> weak(frame);
            // What the frame is when it has rolled up is taken then: on a loaded machine the
            // sinking may be over before the wait below looks again.
            bool aliveWhenRolled = false;
            double widthWhenRolled = 0;
            EXPECT_DOUBLE_EQ(frame->transitionIn(false, animated, [&] {
                closed = true;
                aliveWhenRolled = !weak.isNull();
                if (weak) widthWhenRolled = weak->clipperWidth();
            }), 2 * d);
            EXPECT_TRUE(WaitUntil([&closed] { return closed; }));
            EXPECT_TRUE(aliveWhenRolled) << "the frame sinks on after it has rolled up";
            EXPECT_DOUBLE_EQ(widthWhenRolled, 108);
            EXPECT_TRUE(WaitUntil([&weak] { return weak.isNull(); }));
        }
        // A framed reorganize dialog has no side insets, and on the phone a top of 20 and no bottom.
        auto* reorganize = new VellumController();
        reorganize->addInteriorController(ScreenControllers::create(QStringLiteral("ReorganizeDialogController"), screen_Reorganize));
        EXPECT_DOUBLE_EQ(reorganize->interiorInsets().left(), 0);
        EXPECT_DOUBLE_EQ(reorganize->interiorInsets().right(), 0);
        if (GameUI::smallLayout()) {
            EXPECT_DOUBLE_EQ(reorganize->interiorInsets().top(), 20);
            EXPECT_DOUBLE_EQ(reorganize->interiorInsets().bottom(), 0);
        }
        delete reorganize;
        screen.reset();
        Game::reset();
        setDurationDivisor(1e7);
    }
}

// The Clan, Sacred Time and Controls screens and the results overlay on the tablet and the
// phone, for people to look at.
TEST_F(ManagementScreenTest, ScreenshotsOfTheManagementScreens)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(81, 2);
        open();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Management-Clan-%1").arg(profile));
        screen->showManagementScreen(screen_Controls, false);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Management-Controls-%1").arg(profile));
        screen->showManagementScreen(screen_Clan, false);
        settle();
        auto* clan = installed<ClanScreenController>();
        ASSERT_NE(clan, nullptr);
        PlayerClan& us = *PlayerClan::playerClan();
        ResultsOverlay::showResults(QStringLiteral("Twelve warriors take up their spears; the clan feels safer for it."), false,
                                    us.ringMember(2), clan);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Management-Results-%1").arg(profile));
        screen->removeModalView();
        screen.reset();
        Game::reset();

        startAtSacredTime(82);
        open();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Management-SacredTime-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}


// The phone's menu screen: a dashboard entry per screen; the six with content summarise their
// concerns in three lines at most (a cut summary ends in " …", takes a tap and opens all of
// them), the others have a button only; the selector turns the summaries into runes.
TEST_F(ManagementScreenTest, TheDashboardSummarisesTheConcernsOfEachScreen)
{
    useLayout(DeviceLayout::Phone);
    startGame(91);
    PlayerClan& us = *PlayerClan::playerClan();
    clearConcerns(us);
    for (int concern : {101, 102, 103, 104}) us.addOngoingStress(concern, 2);
    open();
    GameUI::setDashboardView(1, false);
    QTest::mouseClick(screen->guidance()->menuButton(), Qt::LeftButton);
    settle();
    auto* menu = qobject_cast<ManagementMenuController*>(screen->installedScreen());
    ASSERT_NE(menu, nullptr);
    DashboardMenuItem* clan = menu->itemForScreen(screen_Clan);
    ASSERT_NE(clan, nullptr);
    bool truncated = false;
    const QString all = clan->concernTextWithMaxLines(0, &truncated);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(all.count(QLatin1Char('\n')), 3) << "four concerns of the Clan screen";
    const QString shown = clan->concernTextWithMaxLines(3, &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" \u2026")));
    ASSERT_NE(clan->concernsLabel(), nullptr);
    EXPECT_EQ(clan->concernsLabel()->text(), Game::replacePlaceholdersIn(shown));
    EXPECT_FALSE(clan->concernsLabel()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "a cut summary takes a tap";
    QTest::mouseClick(clan->concernsLabel(), Qt::LeftButton);
    ASSERT_NE(clan->explanation(), nullptr);
    EXPECT_EQ(clan->explanation()->descriptionLabel()->text(), all);
    SaveScreenshot(screen.get(), QStringLiteral("Management-Menu-Concerns-phone"));
    GameUI::hideAllDescriptions();

    DashboardMenuItem* war = menu->itemForScreen(screen_War);
    if (war->concernTextWithMaxLines(0, nullptr).isEmpty()) {
        EXPECT_TRUE(war->concernsLabel()->text().isEmpty());
        EXPECT_TRUE(war->concernsLabel()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "nothing to open";
    }
    // An entry with nothing to sum up shows no empty red block; one with concerns shows it.
    const auto blockShows = [](DashboardMenuItem* item) {
        QImage drawn(item->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        item->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint inside = item->info()->geometry().center();
        return qAlpha(drawn.pixel(inside)) > 0;
    };
    EXPECT_TRUE(blockShows(clan));
    for (int number : {int(screen_Magic), int(screen_Map), int(screen_Relations), int(screen_War)}) {
        DashboardMenuItem* item = menu->itemForScreen(number);
        if (item->concernTextWithMaxLines(0, nullptr).isEmpty()) {
            EXPECT_FALSE(blockShows(item)) << number;
        }
    }
    for (int number : {int(screen_Lore), int(screen_Saga), int(screen_Controls)}) EXPECT_EQ(menu->itemForScreen(number)->info(), nullptr);

    // The selector: the magic as runes, lit by the clan's level of each blessing.
    QList<QVariantMap> blessings = Game::sharedGame().magicPertainingToScreen(screen_Magic);
    QVariantMap blessing;
    for (const QVariantMap& b : blessings)
        if (!b.contains(QStringLiteral("spirit")) && Game::sharedGame().infoForDeity(blessingDeity(b)) && blessing.isEmpty()) blessing = b;
    ASSERT_FALSE(blessing.isEmpty()) << "a deity's blessing of the Magic screen";
    us.setDeityKnown(blessingDeity(blessing), true);
    const QString name = blessing.value(QStringLiteral("name")).toString();
    const struct {
        int level;
        const char* status;  // null: no rune
    } levels[] = {{-2, nullptr}, {-1, "not learned"}, {0, "not active"}, {1, "active"}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        us.setBlessing(blessing, l.level);
        menu->dashboardViewHolder()->segmentTapped(menu->dashboardViewHolder()->middle());
        NotificationCenter::defaultCenter().post(QStringLiteral("Vh:Dashboard"));
        EXPECT_EQ(GameUI::dashboardView(), 2);
        DashboardMagicButton* rune = nullptr;
        for (DashboardMagicButton* r : menu->itemForScreen(screen_Magic)->runes())
            if (r->blessing().value(QStringLiteral("name")).toString() == name) rune = r;
        if (!l.status) {
            EXPECT_EQ(rune, nullptr);
            continue;
        }
        ASSERT_NE(rune, nullptr);
        EXPECT_EQ(rune->accessibleName(), QStringLiteral("%1. (%2)").arg(name, QString::fromLatin1(l.status)));
    }
    EXPECT_EQ(menu->itemForScreen(screen_Magic)->concernsLabel(), nullptr);
    SaveScreenshot(screen.get(), QStringLiteral("Management-Menu-Magic-phone"));
    menu->dashboardViewHolder()->segmentTapped(menu->dashboardViewHolder()->left());
    EXPECT_EQ(GameUI::dashboardView(), 1);
    EXPECT_NE(menu->itemForScreen(screen_Clan)->concernsLabel(), nullptr);
}

// The tablet's side panel lays each summary out beside its screen's button: the concerns, whose
// whole text opens under the pointer when the summary cannot hold it, or the magic's runes when
// the dashboard shows the magic.
TEST_F(ManagementScreenTest, TheSidePanelLaysOutEachScreensSummary)
{
    startGame(94);
    PlayerClan& us = *PlayerClan::playerClan();
    clearConcerns(us);
    us.addOngoingStress(101, 2);
    for (int deity = 1; deity < 20; ++deity) us.setDeityKnown(deity, true);
    open();
    ManagementMenuController* menu = screen->sideMenu();
    ASSERT_NE(menu, nullptr);
    DashboardMenuItem* clan = menu->itemForScreen(screen_Clan);
    DashboardMenuItem* magic = menu->itemForScreen(screen_Magic);
    ASSERT_TRUE(clan && magic);
    ASSERT_NE(clan->info(), nullptr) << "the summary is laid out beside the button";

    GameUI::setDashboardView(1, true);
    ASSERT_NE(clan->concernsLabel(), nullptr);
    const QString whole = Game::replacePlaceholdersIn(clan->concernTextWithMaxLines(0, nullptr));
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_TRUE(whole.startsWith(clan->concernsLabel()->text().section(QStringLiteral(" \u2026"), 0, 0)));
    if (clan->concernsLabel()->property("truncated").toBool()) {
        QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
        QCoreApplication::sendEvent(clan->concernsLabel(), &enter);
        ASSERT_NE(clan->explanation(), nullptr) << "a cut summary opens whole under the pointer";
        EXPECT_EQ(clan->explanation()->descriptionLabel()->text(), clan->concernTextWithMaxLines(0, nullptr));
        GameUI::hideAllDescriptions();
    }

    GameUI::setDashboardView(2, true);
    EXPECT_EQ(clan->concernsLabel(), nullptr);
    const QString lines = magic->magicText();
    ASSERT_FALSE(lines.isEmpty()) << "the sample's Magic screen has blessings";
    EXPECT_FALSE(magic->runes().isEmpty()) << "the magic's runes beside the button";
    for (DashboardMagicButton* rune : magic->runes())
        if (rune->isVisibleTo(magic)) {
            EXPECT_TRUE(magic->info()->rect().contains(rune->geometry()));
        }
    SaveScreenshot(screen.get(), QStringLiteral("Management-SideMenu-Magic-tablet"));
    GameUI::setDashboardView(1, false);
}

// The side panel's summaries follow the clan's concerns through the dashboard's posts: a change
// to an entry's concerns shows the new summary; a post that changes nothing for the entry (a
// turn's end posts many times over) leaves its label as it stands; the magic view and back shows
// the concerns as they are.
TEST_F(ManagementScreenTest, EachSummaryFollowsTheConcernsAndStaysAsItIsWhereNothingChanged)
{
    startGame(94);
    PlayerClan& us = *PlayerClan::playerClan();
    clearConcerns(us);
    open();
    GameUI::setDashboardView(1, true);
    ManagementMenuController* menu = screen->sideMenu();
    ASSERT_NE(menu, nullptr);
    DashboardMenuItem* clan = menu->itemForScreen(screen_Clan);
    ASSERT_NE(clan, nullptr);
    // The whole list of the Clan screen's concerns as the summary's label speaks it.
    const auto spoken = [clan] {
        return Game::replacePlaceholdersIn(clan->concernTextWithMaxLines(0, nullptr)).replace(QLatin1Char('\n'), QStringLiteral(".\n\n"));
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool changesTheSummary;
    } steps[] = {
        {"a first concern", [&] { us.addOngoingStress(101, 2); }, true},
        {"the dashboard posted again", [] { NotificationCenter::defaultCenter().post(QStringLiteral("Vh:Dashboard")); }, false},
        {"a second concern", [&] { us.addOngoingStress(102, 2); }, true},
        {"the interface updated", [] { NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification)); }, false},
        {"the concerns cleared", [&] { clearConcerns(us); }, true},
        {"nothing, posted again", [] { NotificationCenter::defaultCenter().post(QStringLiteral("Vh:Dashboard")); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QPointer<DashboardLabel> before = clan->concernsLabel();
        const QString summaryBefore = spoken();
        step.change();
        ASSERT_NE(clan->concernsLabel(), nullptr);
        EXPECT_EQ(spoken() != summaryBefore, step.changesTheSummary);
        EXPECT_EQ(clan->concernsLabel()->accessibleName(), spoken());
        const QString whole = Game::replacePlaceholdersIn(clan->concernTextWithMaxLines(3, nullptr));
        EXPECT_TRUE(whole.startsWith(clan->concernsLabel()->text().section(QStringLiteral(" \u2026"), 0, 0)));
        if (!step.changesTheSummary) {
            EXPECT_EQ(clan->concernsLabel(), before.data()) << "kept as it stood";
        }
    }
    us.addOngoingStress(103, 2);
    GameUI::setDashboardView(2, true);
    EXPECT_EQ(clan->concernsLabel(), nullptr) << "the magic's runes in its place";
    us.addOngoingStress(104, 2);
    GameUI::setDashboardView(1, true);
    ASSERT_NE(clan->concernsLabel(), nullptr);
    EXPECT_EQ(clan->concernsLabel()->accessibleName(), spoken()) << "the concerns as they are now";
    EXPECT_TRUE(clan->concernsLabel()->isVisible());
}

// More concerns than the side panel's summary holds: it shows whole lines from the first, never
// a line cut through at its top or bottom (the summary was centred on its shortened box, so the
// first and last lines lay half outside it), and the whole text opens under the pointer.
TEST_F(ManagementScreenTest, TheSidePanelShowsWholeLinesOfTheConcernsItCannotHold)
{
    startGame(94);
    PlayerClan& us = *PlayerClan::playerClan();
    clearConcerns(us);
    // The Wealth screen's: most wrap over two lines in the narrow panel, more lines than the
    // summary holds even in its smaller letters.
    us.addWarning(623, 5);
    us.addWarning(629, 5);
    us.addWarning(126, 5);
    us.addWarning(628, 5);
    open();
    ManagementMenuController* menu = screen->sideMenu();
    ASSERT_NE(menu, nullptr);
    GameUI::setDashboardView(1, true);
    settle();
    DashboardMenuItem* clan = menu->itemForScreen(screen_Wealth);
    ASSERT_NE(clan, nullptr);
    ASSERT_NE(clan->concernsLabel(), nullptr);
    ASSERT_TRUE(clan->concernsLabel()->property("truncated").toBool()) << "the concerns' lines are more than the summary holds";
    const QStringList cut = CutTexts(menu);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    SaveCheckedScreenshot(screen.get(), QStringLiteral("Management-SideMenu-Concerns-tablet"));
}

// Runes fill rows of five (six on the phone), three rows at most.
TEST_F(ManagementScreenTest, TheRunesFillThreeRowsAtMost)
{
    startGame(92);
    PlayerClan& us = *PlayerClan::playerClan();
    open();
    useLayout(DeviceLayout::Phone);
    ManagementMenuController menu(QStringLiteral("MenuScreen"));
    menu.resize(812, 375);
    menu.show();
    DashboardMenuItem* magic = menu.itemForScreen(screen_Magic);
    // Every blessing of the chapter's deities, known.
    for (int deity = 1; deity < 20; ++deity) us.setDeityKnown(deity, true);
    GameUI::setDashboardView(2, true);
    const QList<DashboardMagicButton*> runes = magic->runes();
    ASSERT_FALSE(runes.isEmpty()) << "the sample's Magic screen has blessings";
    int shown = 0;
    for (DashboardMagicButton* rune : runes) shown += rune->isVisibleTo(magic->info()) ? 1 : 0;
    EXPECT_EQ(shown, std::min<int>(runes.size(), 18));
    GameUI::setDashboardView(1, false);
}

// The season group of the side menu closes on every redraw, screen change and "Vh:HideSeason";
// closed, the advance button's hint names the next season.
TEST_F(ManagementScreenTest, TheMenuStripsSeasonGroupClosesOnItsNotifications)
{
    startGame(93);
    open();
    ManagementMenuController* menu = screen->sideMenu();
    ASSERT_NE(menu, nullptr);
    GuidanceController* hud = screen->guidance();
    const Game& game = Game::sharedGame();
    for (const char* closer : {kUpdateUINotification, "Vh:Screen", "Vh:HideSeason"}) {
        SCOPED_TRACE(closer);
        QTest::mouseClick(menu->advanceSeasonButton(), Qt::LeftButton);
        ASSERT_TRUE(hud->seasonGroupActive());
        EXPECT_TRUE(menu->confirmSeasonButton()->isEnabled());
        EXPECT_EQ(menu->advanceSeasonButton()->accessibleDescription(), QStringLiteral("Don\u2019t advance"));
        NotificationCenter::defaultCenter().post(QString::fromLatin1(closer), screen.get());
        EXPECT_FALSE(hud->seasonGroupActive());
        EXPECT_FALSE(menu->confirmSeasonButton()->isEnabled());
        EXPECT_EQ(menu->advanceSeasonButton()->accessibleDescription(), QStringLiteral("Advance to %1").arg(game.nextSeasonName()));
    }
    // The tab of the screen up now cannot be chosen again.
    screen->showManagementScreen(screen_Magic, false);
    settle();
    EXPECT_FALSE(menu->buttonForScreen(screen_Magic)->isEnabled());
    EXPECT_TRUE(menu->buttonForScreen(screen_Clan)->isEnabled());
    // The seasons' pictures.
    EXPECT_EQ(ManagementMenuController::seasonPictureName(1), QStringLiteral("Season_Sea_"));
    EXPECT_EQ(ManagementMenuController::seasonPictureName(6), QStringLiteral("Season_Storm_"));
    EXPECT_TRUE(ManagementMenuController::seasonPictureName(7).isEmpty());
}

// The first refresh composes the remarks and, while "expeditionAdvice" is set, clears it and
// redraws every screen once more; a redraw asked for while a dialog is being cancelled is
// skipped.
TEST_F(ManagementScreenTest, TheFirstRefreshAndTheRedraws)
{
    startGame(94);
    open();
    Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 1);
    ClanScreenController clan;
    clan.show();
    EXPECT_EQ(clan.redrawCount(), 0) << "the first refresh waits a turn of the main loop";
    settle();
    EXPECT_EQ(clan.redrawCount(), 2) << "the first refresh and the redraw it asked for";
    EXPECT_FALSE(Game::booleanVariable(QStringLiteral("expeditionAdvice")));
    EXPECT_FALSE(PlayerClan::playerClan()->adviceForAdvisor(1).isEmpty());
    clan.setIsCancelling(true);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    EXPECT_EQ(clan.redrawCount(), 2);
    clan.setIsCancelling(false);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    EXPECT_EQ(clan.redrawCount(), 3);
    clan.stopUpdatingUI();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    EXPECT_EQ(clan.redrawCount(), 3);
}

// The results' speaker: a tap on the portrait opens the speaker's balloon; closing the results
// closes every balloon.
TEST_F(ManagementScreenTest, TheResultsSpeakerOpensHisBalloon)
{
    startGame(95);
    open();
    auto* clan = installed<ClanScreenController>();
    ASSERT_NE(clan, nullptr);
    ResultsOverlay* overlay = ResultsOverlay::showResults(QStringLiteral("The rite is done."), true, PlayerClan::playerClan()->ringMember(1), clan);
    settle();
    EXPECT_TRUE(overlay->isWide());
    GameUI::hideAllDescriptions();
    settle();
    QTest::mouseClick(overlay->speakerButton(), Qt::LeftButton);
    EXPECT_FALSE(adviceBalloons().isEmpty());
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(adviceBalloons().isEmpty());
    finishWhatShows(95);
}

}  // namespace
