// The game screen's services on a started game of the sample chapter: the announcement placard
// kept for the next screen change (or dropped when stale) and the id stored when it closes, the
// answer to a memory warning (the data files' Lua state collected, the map's picture dropped and
// built again), and a controller presented over the screen fading in and out through black.
#include "GameScreenFixture.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "platform/Bundle.h"
#include "platform/MemoryWarning.h"
#include "platform/UserDefaults.h"
#include "ui/help/HelpController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/MapMaker.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/PlacardDialog.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "utilities/AnnouncementChecker.h"
#include "utilities/CVLua.h"

#include <QFile>
#include <QLabel>
#include <lua.hpp>

namespace {

class GameScreenServicesTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        if (QWidget* placard = PlacardDialog::currentView()) delete placard;
        UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("lastAnnouncementID"));
        GameScreenFixture::TearDown();
    }
    // An announcement as the announcement check posts it: the page carries its id and whether it
    // is persistent in its meta tags.
    static void announce(qint64 id, bool persistent)
    {
        const QByteArray page = QByteArray("<html><head><meta name=\"varnhol-id\" content=\"") + QByteArray::number(id) + "\">"
                                + (persistent ? QByteArray("<meta name=\"varnhol-persistent\" content=\"YES\">") : QByteArray())
                                + "</head><body><h2>The Traders' Fair</h2><p>The fair opens at the ford this season: bring goods "
                                  "and horses.</p></body></html>";
        ASSERT_EQ(AnnouncementChecker::extractIDFrom(page), id);
        const QVariantMap info{{QStringLiteral("id"), id},
                               {QStringLiteral("persistent"), AnnouncementChecker::extractPersistentFrom(page)},
                               {QStringLiteral("type"), QStringLiteral("text/html")},
                               {QStringLiteral("data"), page}};
        NotificationCenter::defaultCenter().post(kPlacardAvailableNotification, nullptr, info);
    }
    // A screen other than the one showing, so that showing it installs a new screen.
    static int anotherScreen() { return GameController::sharedController().currentScreen() == screen_Clan ? screen_Relations : screen_Clan; }
};

// Kept or dropped by the id the player last closed: a stale announcement is dropped unless it is
// persistent; nothing shows until the next screen change.
TEST_F(GameScreenServicesTest, AnAnnouncementIsKeptOnlyWhenItIsNewOrPersistent)
{
    startGame(21);
    open();
    struct Case {
        int lastClosed;
        qint64 id;
        bool persistent;
        bool kept;
    };
    for (const Case& c : {Case{7, 7, false, false}, Case{7, 7, true, true}, Case{7, 8, false, true}, Case{7, 3, false, false},
                          Case{0, 3, false, true}}) {
        SCOPED_TRACE(testing::Message() << "last " << c.lastClosed << ", id " << c.id << (c.persistent ? ", persistent" : ""));
        UserDefaults::standardUserDefaults().setInteger(c.lastClosed, QStringLiteral("lastAnnouncementID"));
        screen->showPendingPlacard();
        if (QWidget* placard = PlacardDialog::currentView()) delete placard;
        announce(c.id, c.persistent);
        EXPECT_EQ(!screen->placardInfo().isEmpty(), c.kept);
        if (c.kept) {
            EXPECT_EQ(screen->placardInfo().value(QStringLiteral("id")).toLongLong(), c.id);
        }
        EXPECT_EQ(PlacardDialog::currentView(), nullptr) << "it waits for the next screen";
    }
}

// Announcement 8 after 7 was closed shows at the next screen change and is forgotten; closing it
// with the second button stores 8, so the same announcement is dropped when it comes again.
TEST_F(GameScreenServicesTest, TheKeptAnnouncementShowsAtTheNextScreenAndItsIdIsStored)
{
    startGame(22);
    open();
    UserDefaults::standardUserDefaults().setInteger(7, QStringLiteral("lastAnnouncementID"));
    announce(8, false);
    screen->showManagementScreen(anotherScreen(), false);
    settle();
    auto* placard = qobject_cast<PlacardDialog*>(PlacardDialog::currentView());
    ASSERT_NE(placard, nullptr);
    EXPECT_TRUE(screen->placardInfo().isEmpty()) << "shown once, then forgotten";
    EXPECT_TRUE(placard->isVisible());
    EXPECT_TRUE(placard->marketing()->toPlainText().contains(QStringLiteral("The fair opens at the ford")));
    SaveScreenshot(screen.get(), QStringLiteral("GameScreen-Placard-%1").arg(DeviceProfile::current().name));
    ASSERT_NE(placard->button2(), nullptr);
    QTest::mouseClick(placard->button2(), Qt::LeftButton);
    settle();
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("lastAnnouncementID")), 8);
    announce(8, false);
    EXPECT_TRUE(screen->placardInfo().isEmpty()) << "closed already";

    // The first button leaves the stored id as it was.
    if (QWidget* view = PlacardDialog::currentView()) delete view;
    announce(9, false);
    screen->showManagementScreen(anotherScreen(), false);
    settle();
    placard = qobject_cast<PlacardDialog*>(PlacardDialog::currentView());
    ASSERT_NE(placard, nullptr);
    QTest::mouseClick(placard->button1(), Qt::LeftButton);
    settle();
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("lastAnnouncementID")), 8);
}

// The placard over the game screen on the phone, for people to look at.
TEST_F(GameScreenServicesTest, ThePlacardOnThePhone)
{
    useLayout(DeviceLayout::Phone);
    startGame(22);
    open();
    announce(12, true);
    screen->showManagementScreen(anotherScreen(), false);
    settle();
    auto* placard = qobject_cast<PlacardDialog*>(PlacardDialog::currentView());
    ASSERT_NE(placard, nullptr);
    EXPECT_EQ(placard->button2(), nullptr) << "a persistent announcement offers one button";
    EXPECT_TRUE(screen->rect().contains(placard->container()->geometry()));
    // Balloons and the tutorial card opened while it shows stay under it.
    auto* balloon = new QLabel(QStringLiteral("A remark of the council"));
    screen->addAdviceView(balloon, nullptr);
    auto* card = new QLabel(QStringLiteral("A tutorial card"));
    screen->addTutorialView(card);
    const QObjectList& layers = screen->children();
    EXPECT_LT(layers.indexOf(balloon), layers.indexOf(placard));
    EXPECT_LT(layers.indexOf(card), layers.indexOf(placard));
    delete balloon;
    screen->addTutorialView(nullptr);
    delete card;
    SaveScreenshot(screen.get(), QStringLiteral("GameScreen-Placard-%1").arg(DeviceProfile::current().name));
}

// A memory warning collects the Lua state's garbage and drops the map's picture, which the next
// request builds again.
TEST_F(GameScreenServicesTest, AMemoryWarningCollectsTheLuaStateAndDropsTheMapPicture)
{
    startGame(23);
    open();
    MapMaker::initializeIfNeeded(QStringLiteral("GD"));
    MapMaker::mapImage();
    ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending() && !MapMaker::mapImage().isNull(); }));

    lua_State* lua = CVLua::currentState();
    ASSERT_NE(lua, nullptr);
    lua_gc(lua, LUA_GCSTOP, 0);
    ASSERT_EQ(luaL_loadstring(lua, "local t = {} for i = 1, 20000 do t[i] = {i, i * 2} end t = nil"), 0);
    ASSERT_EQ(lua_pcall(lua, 0, 0, 0), 0);
    const int before = lua_gc(lua, LUA_GCCOUNT, 0);
    const int started = MapMaker::buildsStarted();

    MemoryWarning::post();
    const int after = lua_gc(lua, LUA_GCCOUNT, 0);
    lua_gc(lua, LUA_GCRESTART, 0);
    EXPECT_LT(after, before - 500) << "the garbage of 20000 tables is gone (kB before " << before << ", after " << after << ")";
    EXPECT_TRUE(MapMaker::mapImage().isNull()) << "the picture was dropped";
    EXPECT_EQ(MapMaker::buildsStarted(), started + 1) << "asking for it builds it again";
    EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending() && !MapMaker::mapImage().isNull(); }));
}

// A presented controller starts hidden on a black stage over the whole screen and fades in;
// a second is refused while it shows; dismissing it fades the game back in and the stage goes.
TEST_F(GameScreenServicesTest, APresentedControllerFadesThroughBlack)
{
    startGame(24);
    open();
    // Fades short enough to wait for, long enough to look at their start.
    setDurationDivisor(20);
    auto* page = new QLabel(QStringLiteral("A page presented over the game"));
    page->setObjectName(QStringLiteral("presentedPage"));
    page->setAutoFillBackground(true);
    int presented = 0;
    ASSERT_TRUE(screen->presentController(page, [&presented] { ++presented; }));
    QWidget* stage = screen->presentationStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->geometry(), screen->rect());
    EXPECT_EQ(stage->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(screen->children().last(), stage) << "over everything";
    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(page), 0.0) << "the page waits for the screen to go black";
    auto* picture = stage->findChild<QLabel*>(QStringLiteral("presentingPicture"));
    ASSERT_NE(picture, nullptr) << "the game's picture fades out first";
    EXPECT_FALSE(screen->presentController(new QLabel(stage), {})) << "one at a time";
    EXPECT_TRUE(WaitUntil([&presented] { return presented == 1; }));

    EXPECT_DOUBLE_EQ(UIViewCorvel::alpha(page), 1.0);
    EXPECT_EQ(page->geometry(), stage->rect());
    EXPECT_EQ(screen->presentedController(), page);

    int dismissed = 0;
    QPointer<QWidget> weakStage(stage);
    screen->dismissPresentedController([&dismissed] { ++dismissed; });
    EXPECT_EQ(screen->presentedController(), nullptr);
    settle();
    EXPECT_TRUE(WaitUntil([&] { return !weakStage; })) << "the stage goes";
    EXPECT_EQ(dismissed, 1);
    setDurationDivisor(1e7);
}

// The HUD's "?" opens the help of the screen or dialog it shows over, and the help's manual
// button closes the help before the manual opens at the screen's own anchor.
TEST_F(GameScreenServicesTest, TheHudsHelpButtonOpensHelpAndHelpLeadsOnToTheManual)
{
    startGame(25);
    open();
    struct Case {
        int screenNumber;
        const char* name;
        const char* anchor;
    };
    for (const Case& c : {Case{screen_Clan, "Clan", "clan"}, Case{screen_War, "War", "raids"}, Case{screen_Emissary, "Emissary", "emissary"}}) {
        SCOPED_TRACE(c.name);
        screen->showManagementScreen(c.screenNumber, false);
        settle();
        ControlButton* question = screen->guidance()->helpButton();
        ASSERT_TRUE(question->isVisible()) << "the HUD shows its help button here";
        QTest::mouseClick(question, Qt::LeftButton);
        settle();
        HelpController* help = screen->helpScreen();
        ASSERT_NE(help, nullptr) << "the ? opened the help";
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->screenName()->text(), QString::fromLatin1(c.name));
        EXPECT_FALSE(help->screenOverall()->text().trimmed().isEmpty()) << "the help has words for the screen";
        EXPECT_EQ(help->anchor(), QString::fromLatin1(c.anchor));

        QPointer<HelpController> weakHelp(help);
        QTest::mouseClick(help->manualButton(), Qt::LeftButton);
        EXPECT_EQ(screen->helpScreen(), nullptr) << "the help closed as the manual opened";
        settle();
        EXPECT_TRUE(!weakHelp || !weakHelp->isVisible()) << "no help left behind the manual";
        ManualDialogController* manual = screen->manualController();
        ASSERT_NE(manual, nullptr) << "the manual opened";
        EXPECT_TRUE(manual->isVisible());
        EXPECT_EQ(manual->startingAnchor(), QString::fromLatin1(c.anchor));
        QTest::mouseClick(manual->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(screen->manualController(), nullptr) << "the manual's close button closes it";
    }
}

// Every screen and dialog whose HUD shows the "?" on either layout finds its words in the
// sample's help file: its name, what it is for, and a key whose every symbol is a picture of the
// bundle, each screen told of once.
TEST_F(GameScreenServicesTest, EveryScreenWithAHelpButtonFindsItsWordsInTheSample)
{
    startGame(25);
    QSet<int> told;
    for (const QVariant& e : HelpController::helpEntries()) {
        const int number = e.toMap().value(QStringLiteral("screen")).toInt();
        EXPECT_FALSE(told.contains(number)) << "screen " << number << " is told of twice";
        told.insert(number);
    }
    // The manual the help's Manual button opens, for the places the entries name in it.
    QFile manualFile(Bundle::mainBundle().pathForResource(QStringLiteral("Manual"), QStringLiteral("html"), QStringLiteral("Manual")));
    ASSERT_TRUE(manualFile.open(QIODevice::ReadOnly)) << "the sample's manual";
    const QString manual = QString::fromUtf8(manualFile.readAll());
    int screens = 0;
    for (const ScreenInfo& row : ScreenTable::rows()) {
        if (!((row.bigElements | row.smallElements) & element_Help)) continue;
        ++screens;
        SCOPED_TRACE(ScreenDescription(row.screenNumber).toStdString());
        const QVariantMap entry = HelpController::entryForScreen(row.screenNumber);
        ASSERT_FALSE(entry.isEmpty()) << "no help for a screen with a help button";
        EXPECT_FALSE(entry.value(QStringLiteral("name")).toString().trimmed().isEmpty());
        EXPECT_FALSE(entry.value(QStringLiteral("overall")).toString().trimmed().isEmpty());
        const QString anchor = entry.value(QStringLiteral("anchor")).toString();
        EXPECT_FALSE(anchor.isEmpty()) << "the manual's place for it";
        EXPECT_TRUE(manual.contains(QStringLiteral("<a name=\"%1\"").arg(anchor)))
            << "the manual has no place named \"" << anchor.toStdString() << "\"";
        const QVariantList key = entry.value(QStringLiteral("key")).toList();
        EXPECT_EQ(key.size() % 2, 0) << "the key pairs a symbol with its meaning";
        for (qsizetype i = 0; i + 1 < key.size(); i += 2) {
            EXPECT_FALSE(BundleImages::imageNamed(key.at(i).toString()).isNull()) << "no picture " << key.at(i).toString().toStdString();
            EXPECT_FALSE(key.at(i + 1).toString().trimmed().isEmpty());
        }
    }
    EXPECT_GT(screens, 3) << "the screen table's help buttons were read";
}

// A screen the help file has no words for shows no empty help: the "?" leaves the screen as it
// is, and the log tells of it once however often it is asked.
TEST_F(GameScreenServicesTest, AScreenWithoutHelpWordsShowsNoHelpAndTellsTheLogOnce)
{
    startGame(25);
    open();
    screen->showManagementScreen(screen_Reorganize, false);
    settle();
    ASSERT_EQ(screen->currentScreen(), screen_Reorganize);
    ASSERT_TRUE(HelpController::entryForScreen(screen_Reorganize).isEmpty()) << "the sample has no help for it";
    LogCapture log;
    for (int ask = 0; ask < 3; ++ask) {
        screen->showHelp();
        settle();
        EXPECT_EQ(screen->helpScreen(), nullptr) << "no empty help over the screen";
        EXPECT_TRUE(screen->findChildren<HelpController*>().isEmpty());
    }
    const QStringList told = log.lines().filter(QStringLiteral("Help: no words for screen %1").arg(int(screen_Reorganize)));
    EXPECT_EQ(told.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(screen->currentScreen(), screen_Reorganize);
}

// With the manual open over a dialog, leaving (Escape, or the manual's own close) closes the
// manual and nothing else: the dialog the player was in stays.
TEST_F(GameScreenServicesTest, LeavingWithTheManualOpenClosesOnlyTheManual)
{
    startGame(25);
    open();
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the manual's close button");
        screen->showManagementScreen(screen_Emissary, false);
        settle();
        ASSERT_EQ(screen->currentScreen(), screen_Emissary);
        QTest::mouseClick(screen->guidance()->helpButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(screen->helpScreen(), nullptr);
        QTest::mouseClick(screen->helpScreen()->manualButton(), Qt::LeftButton);
        settle();
        ManualDialogController* manual = screen->manualController();
        ASSERT_NE(manual, nullptr);
        int cancels = 0;
        const auto token = NotificationCenter::defaultCenter().addObserver(QStringLiteral("kCancelDialogNotification"),
                                                                           [&](const Notification&) { ++cancels; });
        if (byEscape) QTest::keyClick(screen.get(), Qt::Key_Escape);
        else QTest::mouseClick(manual->closeButton(), Qt::LeftButton);
        settle();
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(screen->manualController(), nullptr) << "the manual closed";
        EXPECT_EQ(screen->currentScreen(), screen_Emissary) << "the dialog under it stays";
        EXPECT_EQ(cancels, 1) << "leaving is announced once";
    }
}

}  // namespace
