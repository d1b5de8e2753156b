// The tutorial engine on the fixture deck: visits and firings counted up to their cap, notes
// counted while the tips are off, the four searches, retiring and suppressing cards, the
// trainer's deck and topics, what the cloud store and the settings keep, and faulty decks.
#include "GameUiTest.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"

#include "game/GameTypes.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "script/ScriptTypes.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/CVLua.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Checks the tutorial engine through its public calls and through what it leaves in the cloud
// store and the settings. SetUp gives each test a store without tutorial records, tips switched on
// and a shown window of the device's screen size. Tests then build engines with fixture() or from
// a deck they write themselves. These engines stay private to the test unless it hands one to
// setSharedTutorial. Since a deck is dealt against the records stored at that moment, several
// tests build a second engine to see what a later session would get.
class TutorialEngineTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Clearing also removes the enable setting, so the setting has to be written after it, not
        // before.
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
        window = std::make_unique<QWidget>();
        window->resize(DeviceProfile::current().screenSize.toSize());
        window->show();
    }
    void TearDown() override
    {
        // Drops the shared engine and its records while the window still exists; the base fixture
        // is taken down last.
        ClearTutorialRecords();
        window.reset();
        UiTest::TearDown();
    }
    // Reads the deck from disk on each call, so the new engine reflects the flags stored by then.
    // The topics path is passed for a trainer; a tips engine gets an empty one.
    std::unique_ptr<Tutorial> fixture(bool trainer = false, int index = 0)
    {
        return Tutorial::create(FixtureTipsURL(), trainer, index, trainer ? FixtureTopicsURL() : QString());
    }
    // The deck written to a file of its own.
    QString deckFile(const QString& lua)
    {
        // The counter gives each deck of a test its own name, Deck1.lua, then Deck2.lua, so a
        // later deck does not overwrite an earlier one.
        const QString path = dir.filePath(QStringLiteral("Deck%1.lua").arg(++files));
        QFile f(path);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // string, hence EXPECT.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lua.toUtf8());
        // The file closes as f goes out of scope, which flushes the text before the caller loads
        // the deck from this path.
        return path;
    }

    std::unique_ptr<QWidget> window;
    // Deletes the written decks together with the directory when the fixture object is destroyed.
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(TutorialEngineTest, ScreenVisitsCountToSixAndCardsShowFromTheirVisit)
{
    auto t = fixture();
    struct Visit {
        int visit;
        // The table runs two visits past the cap so that the counter is seen to stay put and not
        // merely to reach six.
        const char* shows;  // empty: nothing
    } visits[] = {{1, "clanFirst"}, {2, ""}, {3, "clanThird"}, {4, ""}, {5, "clanFifth"}, {6, ""}, {7, ""}, {8, ""}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.visit);
        const bool shown = t->triggerScreen(screen_Clan, 0);
        EXPECT_EQ(shown, *v.shows != 0);
        // The ID is compared just for visits that show something, because a visit without a card
        // leaves the earlier one up: clanFifth is still on screen after visits 6 to 8.
        if (shown) { EXPECT_EQ(t->currentID(), QString::fromLatin1(v.shows)); }
        // Visit 5 expects min(5, 6) = 5, visit 8 expects min(8, 6) = 6.
        EXPECT_EQ(TutorialCount(QStringLiteral("screen_Clan")), std::min(v.visit, 6));
    }
    // Each card counts as seen once the next one took its place; the last is still up.
    EXPECT_TRUE(TutorialFlag(QStringLiteral("clanFirst")));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("clanThird")));
    EXPECT_FALSE(TutorialFlag(QStringLiteral("clanFifth")));
    // Hiding is the other way a card becomes seen, besides being replaced by the next one.
    t->hide();
    EXPECT_TRUE(TutorialFlag(QStringLiteral("clanFifth")));
    EXPECT_FALSE(t->isShowing());
}

TEST_F(TutorialEngineTest, TheSixthVisitStillShowsAnOverdueCardTheSeventhNothing)
{
    auto t = fixture();
    // With the cards of the first and third visit retired, clanFifth is the one left to answer for
    // this screen.
    t->suppressCardWithID(QStringLiteral("clanFirst"));
    t->suppressCardWithID(QStringLiteral("clanThird"));
    // Storing 5 makes the next trigger the sixth visit. Walking through the visits would have
    // shown clanFifth at the fifth, and no overdue card would be left.
    CVCloud::sharedCloudManager().setIntegerForTutorialKey(5, QStringLiteral("Tutorial"), QStringLiteral("screen_Clan"));
    EXPECT_TRUE(t->triggerScreen(screen_Clan, 0));
    EXPECT_EQ(t->currentID(), QStringLiteral("clanFifth"));

    // A fresh deck that holds a card due at the first visit still shows nothing at the seventh.
    CVCloud::sharedCloudManager().removeKey(QStringLiteral("Tutorial:clanFirst"));
    // The deck is filtered when the engine is created, so the flag that suppression stored for
    // clanFirst has to be gone before this line.
    auto fresh = fixture();
    // Without this card in the deck the next expectation would hold for want of a card and say
    // nothing about the cap.
    ASSERT_TRUE(fresh->cardIsAvailable(QStringLiteral("clanFirst")));
    EXPECT_FALSE(fresh->triggerScreen(screen_Clan, 0)) << "the seventh visit shows nothing";
    // The counter was already 6 after the visit above, and the refused seventh leaves it there.
    EXPECT_EQ(TutorialCount(QStringLiteral("screen_Clan")), 6);
}

TEST_F(TutorialEngineTest, WhileDisabledOnlyNotesCountAndNothingShows)
{
    UserDefaults::standardUserDefaults().setBool(false, QString::fromLatin1(kEnableTutorialSetting));
    auto t = fixture();
    ASSERT_FALSE(t->enabled());
    struct Case {
        const char* what;
        // Held as functions so that each trigger runs inside the loop, under its own trace, and
        // not while the table is built.
        std::function<bool()> trigger;
    } cases[] = {
        {"screen", [&] { return t->triggerScreen(screen_Clan, 0); }},
        {"script", [&] { return t->triggerScript(QStringLiteral("scene_ThinHarvest"), screen_Scene, 1); }},
        {"filter", [&] { return t->triggerFilter(1, screen_Relations, true); }},
        {"by the way", [&] { return t->showByTheWayOnScreen(screen_Clan, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.trigger());
        EXPECT_FALSE(t->isShowing());
    }
    // Looks for counters as well as flags, since both are stored under the chapter's prefix. It
    // has to come before showNote, which does store a count while the tips are off.
    EXPECT_TRUE(CVCloud::sharedCloudManager().dictionaryRepresentation().keys().filter(QStringLiteral("Tutorial:")).isEmpty())
        << "nothing stored";
    // With the tips off, a deed of the player does not retire its card either; with them on, the
    // same call takes saga out of the deck.
    t->playerDid(QStringLiteral("ShowSaga"));
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("saga")));

    EXPECT_TRUE(t->showNote(QStringLiteral("Raid"), 1)) << "a note answers whether a card was due";
    EXPECT_EQ(TutorialCount(QStringLiteral("Raid")), 1);
    EXPECT_FALSE(t->isShowing());
    EXPECT_TRUE(t->currentID().isEmpty());
    // The true answer of showNote does not use the card up: raidFirst stays in the deck and can
    // still be shown.
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("raidFirst")));
    // The note "advanceTrainer" is a command to the turn loop: nothing counts or shows.
    const std::function<void()> loop = Tutorial::advanceTrainerHandler();
    int advanced = 0;
    // The handler is static and outlives this engine, so the one in place was saved above and is
    // put back as soon as the note has been sent.
    Tutorial::setAdvanceTrainerHandler([&advanced] { ++advanced; });
    EXPECT_TRUE(t->showNote(QString::fromLatin1(kAdvanceTrainerNote), 0));
    Tutorial::setAdvanceTrainerHandler(loop);
    EXPECT_EQ(advanced, 1);
    EXPECT_EQ(TutorialCount(QString::fromLatin1(kAdvanceTrainerNote)), 0);
    EXPECT_FALSE(t->isShowing());
}

TEST_F(TutorialEngineTest, NotesCountToSixAndRememberTheLastNote)
{
    auto t = fixture();
    // One entry for each firing from 1 to 7, read as shows[firing - 1]; a longer loop needs a
    // longer table.
    const char* shows[] = {"raidFirst", "", "raidThird", "", "", "", ""};
    for (int firing = 1; firing <= 7; ++firing) {
        SCOPED_TRACE(firing);
        const char* expected = shows[firing - 1];
        EXPECT_EQ(t->showNote(QStringLiteral("Raid"), 3), *expected != 0);
        if (*expected) {
            EXPECT_EQ(t->currentID(), QString::fromLatin1(expected));
            EXPECT_EQ(t->lastNote(), QStringLiteral("Raid"));
            // The caller's position is remembered along with the note's name, as showLastNote
            // takes no arguments.
            EXPECT_EQ(t->lastPosition(), 3);
        }
        EXPECT_EQ(TutorialCount(QStringLiteral("Raid")), std::min(firing, 6));
    }
    // Two separate reasons for a refusal are checked in turn. The card still up blocks the first
    // call; after hide() the screen is free, and the spent count of six blocks the second.
    EXPECT_FALSE(t->showLastNote()) << "a card is on screen";
    t->hide();
    EXPECT_FALSE(t->showLastNote()) << "the note has fired six times";
    EXPECT_TRUE(t->triggerScreen(screen_Clan, 0));
    EXPECT_TRUE(t->lastNote().isEmpty()) << "a card of another trigger clears the last note";
}

TEST_F(TutorialEngineTest, ScriptCardsShowWhateverTheVisitOnceThePlainSearchFindsNothing)
{
    auto t = fixture();
    // A script name that no card carries still counts as a visit to the screen, which makes the
    // next trigger the second.
    EXPECT_FALSE(t->triggerScript(QStringLiteral("scene_Other"), screen_Scene, 1));
    EXPECT_EQ(TutorialCount(QStringLiteral("screen_Scene")), 1);
    EXPECT_TRUE(t->triggerScript(QStringLiteral("scene_ThinHarvest"), screen_Scene, 1));
    EXPECT_EQ(t->currentID(), QStringLiteral("harvest")) << "count 2, shown at the second visit by name";
    EXPECT_FALSE(t->cardIsAvailable(QStringLiteral("harvest")));
    EXPECT_FALSE(t->triggerScreen(screen_Scene, 1)) << "a named card never answers a plain screen search";
}

TEST_F(TutorialEngineTest, FilterCardsAndHidingWhenNoneAnswers)
{
    auto t = fixture();
    EXPECT_FALSE(t->triggerFilter(1, screen_Clan, false)) << "another screen";
    EXPECT_TRUE(t->triggerFilter(1, screen_Relations, false));
    EXPECT_EQ(t->currentID(), QStringLiteral("hostile"));
    // Filter 2 has no card here, so both calls return false. The last argument alone decides
    // whether the card already on screen survives.
    EXPECT_FALSE(t->triggerFilter(2, screen_Relations, false));
    EXPECT_TRUE(t->isShowing()) << "kept when not asked to hide";
    EXPECT_FALSE(t->triggerFilter(2, screen_Relations, true));
    EXPECT_FALSE(t->isShowing());
    // Hiding for want of an answer stores the seen flag just as a plain hide() does.
    EXPECT_TRUE(TutorialFlag(QStringLiteral("hostile")));
}

TEST_F(TutorialEngineTest, ByTheWayCardsWaitForTheirTurnOnManagementScreens)
{
    auto t = fixture();
    struct Case {
        int screen, turn;
        // The first three cases use turn 50, well past the turn at which saga shows, so the screen
        // must be what refuses them. The two on screen_Map differ by one turn and mark the
        // boundary between 9 and 10. The case that shows comes last because a card on screen
        // blocks later ones.
        const char* shows;
    } cases[] = {{-1, 50, ""}, {10, 50, ""}, {screen_Manual, 50, ""}, {screen_Map, 9, ""}, {screen_Map, 10, "saga"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(t->showByTheWayOnScreen(c.screen, c.turn), *c.shows != 0);
        if (*c.shows) { EXPECT_EQ(t->currentID(), QString::fromLatin1(c.shows)); }
    }
    EXPECT_FALSE(t->showByTheWayOnScreen(screen_Map, 30)) << "never while a card is on screen";
    t->hide();
    // Reporting the deed retires the matching card and stores it as seen without putting it on
    // screen. With saga shown and sacred retired, turn 30 then has nothing left to offer.
    t->playerDid(QStringLiteral("SacredTime"));
    EXPECT_FALSE(t->cardIsAvailable(QStringLiteral("sacred")));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("sacred")));
    EXPECT_FALSE(t->isShowing()) << "retiring shows nothing";
    EXPECT_FALSE(t->showByTheWayOnScreen(screen_Map, 30));
}

TEST_F(TutorialEngineTest, SuppressionRetiresOnlyCardsStillInTheDeck)
{
    auto t = fixture();
    EXPECT_TRUE(t->triggerScreen(screen_Magic, 0));
    EXPECT_EQ(t->currentID(), QStringLiteral("magicNow"));
    // Showing magicNow took magicLater with it: the card is out of the deck and stored as seen
    // although it was not on screen itself.
    EXPECT_FALSE(t->cardIsAvailable(QStringLiteral("magicLater")));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("magicLater")));
    // The whole store is compared, so a flag written for an unknown ID or any other stray key
    // would be noticed, not just a change to magicLater.
    const QVariantMap before = CVCloud::sharedCloudManager().dictionaryRepresentation();
    t->suppressCardWithID(QStringLiteral("magicLater"));
    t->suppressCardWithID(QStringLiteral("noSuchCard"));
    EXPECT_EQ(CVCloud::sharedCloudManager().dictionaryRepresentation(), before);
}

// A card set aside leaves the screen unseen and comes back where it stood; a card shown
// meanwhile takes its turn, and a suppression retires it for good.
TEST_F(TutorialEngineTest, ACardSetAsideComesBackUnseenUnlessAnotherShowsOrItIsSuppressed)
{
    auto t = fixture();
    // A card placed opposite the caller's text, which stood on the left.
    ASSERT_TRUE(t->showNote(QStringLiteral("Raid"), 1));
    ASSERT_EQ(t->currentID(), QStringLiteral("raidFirst"));
    // The view is deleted later, after its fade, so a guarded pointer is used that turns null when
    // that happens.
    QPointer<TutorialView> first = t->currentView();
    // Copied out of the view, since the comparison further down must not depend on the first view
    // still existing.
    const TutorialAnchor across = first->xConstraint();
    ASSERT_EQ(across.kind, TutorialAnchor::Trailing) << "on the right, across from the text";
    t->setAside();
    EXPECT_FALSE(t->isShowing());
    EXPECT_TRUE(first && first->isHiding());
    EXPECT_FALSE(TutorialFlag(QStringLiteral("raidFirst"))) << "set aside is not seen";
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("raidFirst")));
    // A new deck leaves out seen cards, so finding the card here confirms that no flag was stored.
    EXPECT_TRUE(fixture()->cardIsAvailable(QStringLiteral("raidFirst"))) << "a new engine deals it again";
    ASSERT_TRUE(t->bringBack());
    EXPECT_EQ(t->currentID(), QStringLiteral("raidFirst"));
    // Needed for the next check: if the first view were already deleted its pointer would be null,
    // and a missing new view has to be told apart from a different one.
    ASSERT_NE(t->currentView(), nullptr);
    EXPECT_NE(t->currentView(), first.data()) << "a new view for the new showing";
    EXPECT_EQ(t->currentView()->xConstraint(), across) << "opposite the same text as before";
    EXPECT_FALSE(t->cardIsAvailable(QStringLiteral("raidFirst"))) << "on screen, out of the deck";
    EXPECT_FALSE(t->bringBack()) << "once";
    t->hide();
    EXPECT_TRUE(TutorialFlag(QStringLiteral("raidFirst"))) << "hidden is seen";

    // Another card shows meanwhile: the one set aside stays unseen in the deck, for its trigger.
    ASSERT_TRUE(t->triggerScreen(screen_Magic, 0));
    t->setAside();
    ASSERT_TRUE(t->triggerScreen(screen_Clan, 1));
    // Asked twice, once with clanFirst up and once with the screen empty. The second refusal shows
    // that the card set aside was given up and not merely blocked by the one on screen.
    EXPECT_FALSE(t->bringBack());
    EXPECT_EQ(t->currentID(), QStringLiteral("clanFirst"));
    t->hide();
    EXPECT_FALSE(t->bringBack()) << "the later card took its turn";
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("magicNow")));
    EXPECT_FALSE(TutorialFlag(QStringLiteral("magicNow")));

    // Suppressed while aside (the card that pointed at what covers the screen): retired and seen.
    ASSERT_TRUE(t->triggerScreen(screen_MainMenu, 0));
    ASSERT_EQ(t->currentID(), QStringLiteral("b6"));
    t->setAside();
    // A card set aside is back in the deck, so suppression finds it there, stores its flag and
    // also cancels its return.
    t->suppressCardWithID(QStringLiteral("b6"));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("b6")));
    EXPECT_FALSE(t->bringBack());
    EXPECT_FALSE(t->isShowing());
    t->setAside();
    EXPECT_FALSE(t->bringBack()) << "nothing on screen, nothing set aside";

    // The trainer keeps its cards in the deck: set aside, the card is not dealt twice.
    auto trainer = fixture(true);
    ASSERT_TRUE(trainer->triggerScreen(screen_Clan, 0));
    // Taken while the card is on screen. A tips engine has removed a showing card and must put it
    // back when it is set aside; a trainer still has it, and adding it again would make this size
    // one larger.
    const size_t deck = trainer->cards().size();
    trainer->setAside();
    EXPECT_EQ(trainer->cards().size(), deck);
    EXPECT_TRUE(trainer->bringBack());
}

TEST_F(TutorialEngineTest, AShowingCardMakesWayAndTheNextComesAfterOneStandardDuration)
{
    auto t = fixture();
    ASSERT_TRUE(t->triggerScreen(screen_Magic, 0));
    QPointer<TutorialView> first = t->currentView();
    ASSERT_TRUE(first);
    // Animations count in whole milliseconds, the toolkit in seconds: a standard duration of 0.3
    // would become 300.
    const int standard = int(std::lround(GameUI::standardDuration() * 1000));
    QAbstractAnimation* in = UIViewCorvel::runningAnimation(first, QStringLiteral("transform"));
    ASSERT_NE(in, nullptr);
    // The total includes any delay before the spring. A first card takes one standard duration; a
    // card that replaces another waits one and then runs one, which makes two.
    EXPECT_EQ(in->totalDuration(), standard) << "no delay with nothing on screen";

    ASSERT_TRUE(t->showNote(QStringLiteral("Raid"), 1));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("magicNow")));
    // The old view still exists at this point because it is fading, but its card has already been
    // stored as seen.
    EXPECT_TRUE(first && first->isHiding());
    TutorialView* second = t->currentView();
    ASSERT_NE(second, first.data());
    in = UIViewCorvel::runningAnimation(second, QStringLiteral("transform"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->totalDuration(), 2 * standard) << "after one standard duration";
    FinishAnimation(first, QStringLiteral("tutorialFade"));
    // Deletion is deferred to the event loop, which does not run here, so the pending deletions
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old card is removed after its fade";
}

TEST_F(TutorialEngineTest, SeenCardsAreLeftOutOfANewDeckUnlessStarred)
{
    auto& cloud = CVCloud::sharedCloudManager();
    // Both flags are stored before the engine is built, because seen cards are dropped while the
    // deck is dealt. The card that answers the note with the leading star is kept in spite of its
    // flag.
    for (const char* id : {"clanFirst", "feastKept"}) cloud.setBoolForTutorialKey(true, QStringLiteral("Tutorial"), QString::fromLatin1(id));
    auto t = fixture();
    EXPECT_FALSE(t->cardIsAvailable(QStringLiteral("clanFirst")));
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("feastKept")));
    EXPECT_TRUE(t->showNote(QStringLiteral("*Feast"), 0));
    EXPECT_EQ(t->currentID(), QStringLiteral("feastKept"));
    t->hide();
    // hide() has stored the flag once more, and a second engine still deals the card.
    EXPECT_TRUE(fixture()->cardIsAvailable(QStringLiteral("feastKept"))) << "shows once per engine";
}

TEST_F(TutorialEngineTest, TheTrainerKeepsItsCardsAndCountsNothing)
{
    UserDefaults::standardUserDefaults().setBool(false, QString::fromLatin1(kEnableTutorialSetting));
    // Asks for topic 2 and ends up on topic 1. The corrected index is also what the settings hold
    // afterwards.
    auto t = fixture(true, 2);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isTrainer());
    EXPECT_TRUE(t->enabled()) << "the trainer always shows its cards";
    EXPECT_EQ(t->chapterKey(), QStringLiteral("Trainer"));
    EXPECT_EQ(t->trainerIndex(), 1) << "topic 2 cannot be resumed";
    ASSERT_NE(t->trainerTopic(), nullptr);
    EXPECT_EQ(t->trainerTopic()->guide(), QStringLiteral("Raid"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(QString::fromLatin1(kTrainerIndexSetting)), 1);

    // Eight firings go past the cap of six that stops a note of the tips. The trainer stores no
    // count, so the same card answers each time and stays in the deck.
    for (int firing = 1; firing <= 8; ++firing) {
        SCOPED_TRACE(firing);
        t->hide();
        EXPECT_TRUE(t->showNote(QStringLiteral("Raid"), 1));
        EXPECT_EQ(t->currentID(), QStringLiteral("raidFirst")) << "always searched with count 1";
    }
    EXPECT_EQ(TutorialCount(QStringLiteral("Raid"), QStringLiteral("Trainer")), 0);
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("raidFirst")));
    t->hide();
    // The seen flag goes into the trainer's own chapter, which keeps the trainer from using up
    // cards of the tips.
    EXPECT_TRUE(TutorialFlag(QStringLiteral("raidFirst"), QStringLiteral("Trainer")));
    EXPECT_FALSE(TutorialFlag(QStringLiteral("raidFirst")));
    // Works after all these firings because neither the cap nor a shortened deck stands in the
    // way, unlike with the tips.
    EXPECT_TRUE(t->showLastNote()) << "the same card again";
    EXPECT_EQ(t->currentID(), QStringLiteral("raidFirst"));

    EXPECT_EQ(t->advanceTrainer(), 2);
    EXPECT_EQ(t->trainerTopic()->guide(), QStringLiteral("Feast"));
    EXPECT_EQ(t->advanceTrainer(), 3);
    EXPECT_TRUE(t->trainerTopic()->isFinal());
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(QString::fromLatin1(kTrainerIndexSetting)), 3);
    // The index may run one past the final topic at 3. Callers must therefore expect a null topic
    // after advancing.
    EXPECT_EQ(t->advanceTrainer(), 4);
    EXPECT_EQ(t->trainerTopic(), nullptr) << "past the last topic there is none";

    // The completion call below drops the shared engine, so the trainer has to be the shared one.
    // After the move t is empty and the engine is reached through sharedTutorial().
    Tutorial::setSharedTutorial(std::move(t));
    QVariantMap parameters{{QStringLiteral("firstGod"), 3}};
    Tutorial::sharedTutorial()->trainerCompletedWithParameters(parameters);
    EXPECT_EQ(Tutorial::sharedTutorial(), nullptr) << "dropped; the test runner makes no new one";
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(kTrainerCompletedSetting)));
}

TEST_F(TutorialEngineTest, SettingsAndClearingAllTracking)
{
    Tutorial::setSharedTutorial(fixture());
    Tutorial* t = Tutorial::sharedTutorial();
    auto& settings = UserDefaults::standardUserDefaults();
    // Without a stored value the tips count as enabled, so enabling them changes nothing and
    // writes nothing. Disabling differs from that default and is stored.
    settings.removeObjectForKey(QString::fromLatin1(kEnableTutorialSetting));
    t->setEnabled(true);
    EXPECT_FALSE(settings.objectForKey(QString::fromLatin1(kEnableTutorialSetting)).isValid()) << "unchanged: not stored";
    t->setEnabled(false);
    EXPECT_EQ(settings.objectForKey(QString::fromLatin1(kEnableTutorialSetting)).toBool(), false);
    t->setEnabled(true);
    EXPECT_TRUE(settings.boolForKey(QString::fromLatin1(kEnableTutorialSetting)));

    EXPECT_TRUE(t->triggerScreen(screen_Clan, 0));
    EXPECT_TRUE(t->showNote(QStringLiteral("Raid"), 0));
    // A record of the other chapter, there to show that clearing is limited to the tutorial's own
    // keys.
    CVCloud::sharedCloudManager().setBoolForTutorialKey(true, QStringLiteral("Trainer"), QStringLiteral("keep"));
    // Clearing hides the card that is up, and its view may be deleted afterwards, so it is watched
    // through a guarded pointer.
    QPointer<TutorialView> view = t->currentView();
    t->clearAllTracking();
    EXPECT_TRUE(view && view->isHiding());
    const QStringList keys = CVCloud::sharedCloudManager().dictionaryRepresentation().keys();
    EXPECT_TRUE(keys.filter(QRegularExpression(QStringLiteral("^Tutorial"))).isEmpty()) << keys.join(u',').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("Trainer:keep"))) << "the trainer's records stay";
    // The same engine deals its whole deck again: the cards shown come back, at their first
    // visit and firing.
    ASSERT_EQ(Tutorial::sharedTutorial(), t);
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("clanFirst")));
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("raidFirst")));
    EXPECT_TRUE(t->showNote(QStringLiteral("Raid"), 0));
    EXPECT_EQ(t->currentID(), QStringLiteral("raidFirst"));

    // A trainer is dropped, so that the next engine is the tutorial's.
    Tutorial::setSharedTutorial(fixture(true));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    // The call destroys the engine it is made on, so nothing may use the trainer afterwards; the
    // next line just reads the shared pointer.
    Tutorial::sharedTutorial()->clearAllTracking();
    EXPECT_EQ(Tutorial::sharedTutorial(), nullptr) << "dropped; the test runner makes no new one";
}

TEST_F(TutorialEngineTest, CardsFollowTheLayout)
{
    // Card a gives separate texts and positions for the layouts: the big one takes textBig with
    // its two pages and position, the small one takes text and positionSmall. Card b differs by
    // its notFor entry.
    const QString deck = deckFile(QStringLiteral(R"(return {
      { id = "a", trigger = 1, screen = 3, text = "small", textBig = { "big 1", "big 2" }, position = 0x12, positionSmall = 0x41 },
      { id = "b", trigger = 1, screen = 3, text = "plain", position = 0x14, notFor = 2 },
    })"));
    struct Case {
        DeviceLayout layout;
        QStringList pages;
        int position;
        bool bShows;
    } cases[] = {
        {DeviceLayout::Tablet, {QStringLiteral("big 1"), QStringLiteral("big 2")}, 0x12, false},
        {DeviceLayout::Phone, {QStringLiteral("small")}, 0x41, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        useLayout(c.layout);
        // The round before stored card a as seen. Left in place, that flag would keep it out of
        // the next deck, which would then hold one card and not two.
        ClearTutorialRecords();
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
        auto t = Tutorial::create(deck, false);
        // Card b is counted on the tablet too: its bar applies when a trigger searches, not when
        // the deck is loaded.
        ASSERT_EQ(t->cards().size(), 2u);
        EXPECT_EQ(t->cards()[0]->texts(), c.pages);
        EXPECT_EQ(t->cards()[0]->position(), c.position);
        // Both cards answer the same screen. With a out of the way the result depends on b alone,
        // which shows on the phone and not on the tablet.
        t->suppressCardWithID(QStringLiteral("a"));
        EXPECT_EQ(t->triggerScreen(screen_Map, 0), c.bShows) << "b is barred from the big layout";
    }
}

TEST_F(TutorialEngineTest, FaultyDecksAreRefusedByName)
{
    struct Case {
        const char* card;
        const char* fault;
    } cases[] = {
        {R"({ trigger = 1, text = "x", position = 2 })", "Card has id"},
        {R"({ id = "x", text = "x", position = 2 })", "Valid trigger"},
        {R"({ id = "x", trigger = 1, position = 2 })", "Has text"},
        {R"({ id = "x", trigger = 1, text = "x" })", "Has position"},
        {R"({ id = "late", trigger = 4, count = 6, text = "x", position = 2 })", "late cannot be triggered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString deck = deckFile(QStringLiteral("return { %1 }").arg(QString::fromLatin1(c.card)));
        try {
            Tutorial::create(deck, false);
            // Reached when create() returns without throwing. A reported failure throws nothing by
            // default, so the handler below does not swallow it.
            ADD_FAILURE() << "accepted";
        } catch (const NSInternalInconsistencyException& e) {
            EXPECT_TRUE(e.reason().contains(QString::fromLatin1(c.fault))) << e.reason().toStdString();
        }
    }
    // A late by-the-way card is fine; a key that is no card field is logged and skipped.
    Log::resetError();
    auto t = Tutorial::create(deckFile(QStringLiteral(
        R"(return { { id = "btw", trigger = 2, count = 40, text = "x", position = 2, colour = "red" } })")), false);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->cardIsAvailable(QStringLiteral("btw")));
    EXPECT_TRUE(Log::firstErrorMessage().contains(QStringLiteral("colour"))) << Log::firstErrorMessage().toStdString();

    // The log hands out the first error since the last reset, so without this the message about
    // colour would be found again.
    Log::resetError();
    // Two outcomes to keep apart: an empty table is logged and gives no engine, while a file that
    // returns something other than a table throws.
    EXPECT_EQ(Tutorial::create(deckFile(QStringLiteral("return {}")), false), nullptr);
    EXPECT_TRUE(Log::firstErrorMessage().contains(QStringLiteral("Error reading Deck"))) << Log::firstErrorMessage().toStdString();
    EXPECT_THROW(Tutorial::create(deckFile(QStringLiteral("return 7")), false), LuaLoadException);

    // playerDid meets a by-the-way card without a name.
    auto unnamed = Tutorial::create(deckFile(QStringLiteral(
        R"(return { { id = "btw", trigger = 2, count = 4, text = "x", position = 2 } })")), false);
    // The deck loads without complaint; the missing name is first noticed when a deed has to be
    // matched against the by-the-way cards.
    EXPECT_THROW(unnamed->playerDid(QStringLiteral("Anything")), NSInternalInconsistencyException);
}

TEST_F(TutorialEngineTest, FaultyTopicsAreReportedAndTheRestKept)
{
    const QString topics = deckFile(QStringLiteral(R"(return {
      { title = "One", text = "a single string" },
      7,
      { guide = "Raid", colour = "red" },
      { final = true },
    })"));
    // Collected through the notification because the log's firstErrorMessage() gives a single
    // message and three are expected here.
    QStringList errors;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kLogErrorNotification),
        [&](const Notification& n) { errors.append(n.userInfo.value(QStringLiteral("text")).toString()); });
    auto t = Tutorial::create(FixtureTipsURL(), true, 0, topics);
    // The observer writes into a local list by reference, so it is removed before that list goes
    // out of scope.
    NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(t);
    // The bare 7 is dropped and the other three close ranks, so topics()[1] is the file's third
    // entry. The messages keep counting by place in the file, starting at 1, which is why they
    // speak of topic 3.
    ASSERT_EQ(t->topics().size(), 3u);
    EXPECT_EQ(t->topics()[0]->text(), QStringList{QStringLiteral("a single string")});
    EXPECT_EQ(t->topics()[1]->guide(), QStringLiteral("Raid"));
    EXPECT_TRUE(t->topics()[2]->isFinal());
    const QString all = errors.join(u'\n');
    for (const char* expected : {"topic 1: text is a single string", "topic 2 is not a table", "topic 3: unknown key colour"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(expected))) << expected << "\n" << all.toStdString();
}

TEST_F(TutorialEngineTest, UnderTheTestRunnerThereIsNoEngineUnlessOneIsPutInPlace)
{
    EXPECT_EQ(Tutorial::sharedTutorial(), nullptr);
    Tutorial::setSharedTutorial(fixture());
    EXPECT_NE(Tutorial::sharedTutorial(), nullptr);
    // The engine put in place here belongs to the tips; the call drops the shared engine even when
    // it is no trainer.
    Tutorial::stopTrainer();
    EXPECT_EQ(Tutorial::sharedTutorial(), nullptr);
}

TEST_F(TutorialEngineTest, TheSampleChaptersDecksLoad)
{
    // An empty path means that the deck was not found, and the test stops here before trying to
    // load it.
    ASSERT_FALSE(Tutorial::urlFor(QStringLiteral("TutorialTips")).isEmpty());
    auto tips = Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false);
    ASSERT_TRUE(tips);
    for (const char* id : {"b6", "chooser1", "spiritHunt"}) EXPECT_TRUE(tips->cardIsAvailable(QString::fromLatin1(id))) << id;

    // Installs the trainer as the shared engine itself. Asked for index 2, it settles on an
    // earlier topic, one that does not send the player back to the previous one.
    Tutorial::resumeTrainerAtIndex(2);
    Tutorial* trainer = Tutorial::sharedTutorial();
    ASSERT_NE(trainer, nullptr);
    EXPECT_TRUE(trainer->isTrainer());
    ASSERT_NE(trainer->trainerTopic(), nullptr);
    EXPECT_FALSE(trainer->trainerTopic()->restoreToPrevious());
    EXPECT_LT(trainer->trainerIndex(), 2);
    EXPECT_TRUE(trainer->topics().back()->isFinal());
}

// Runs the tutorial together with a real game. Each test that needs an engine makes it the shared
// one, since the game's calls are not handed any. The engine and its records are cleared before
// the game fixture is taken down.
class TutorialGameTest : public GameUiTest {
protected:
    void TearDown() override
    {
        ClearTutorialRecords();
        GameUiTest::TearDown();
    }
};

TEST_F(TutorialGameTest, TheGameTellsTheTutorialWhatThePlayerDid)
{
    FixtureTutorial tutorial;
    // The variable decides which deed the game reports. With 3 the name matches no card and saga
    // stays; with -1 the same call retires it.
    Game::setVariableToInteger(QStringLiteral("restoreMax"), 3);
    game->updateTutorial();  // "ShowSagaNoRestore": no card of that name
    EXPECT_TRUE(tutorial->cardIsAvailable(QStringLiteral("saga")));
    Game::setVariableToInteger(QStringLiteral("restoreMax"), -1);
    game->updateTutorial();
    EXPECT_FALSE(tutorial->cardIsAvailable(QStringLiteral("saga")));
    EXPECT_TRUE(TutorialFlag(QStringLiteral("saga")));
    EXPECT_FALSE(tutorial->isShowing());
}

TEST_F(TutorialGameTest, TheTrainersTopicDecidesTheGamesSkillTests)
{
    int degree = 0;
    // Lore rated 0 always fails, rated 6 against an easy opposition with low dice always passes.
    const auto test = [&](int rating) {
        // The rating is the one thing that changes between calls, so with the dice fixed low a
        // different result for the same rating must come from the trainer.
        return game->skillTests().test(QStringLiteral("Lore"), rating, QStringLiteral("Standard"), vs_Easy, nullptr, 0,
                                       0, QString(), &degree, false);
    };
    Dice::setDicePreference(-1);
    // Restores the dice when the test is left, including when a failed ASSERT returns early;
    // otherwise the low dice would carry over into later tests.
    struct FairDiceAfterwards {
        ~FairDiceAfterwards() { Dice::setDicePreference(0); }
    } fairDice;
    // Baselines without an engine: rating 0 fails and rating 6 passes. Each forced result below is
    // the opposite of its baseline.
    ASSERT_FALSE(test(0));
    ASSERT_TRUE(test(6));

    // The trainer at its "Raid" topic, which forces a win.
    Tutorial::setSharedTutorial(Tutorial::create(FixtureTipsURL(), true, 1, FixtureTopicsURL()));
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->force(), 1);
    {
        // The capture has a scope of its own, so it holds the trace of this one test and not of
        // those that follow.
        LogCapture log;
        EXPECT_TRUE(test(0));
        EXPECT_TRUE(log.contains(QStringLiteral("forced 1 from Trainer"))) << log.lines().join(u'\n').toStdString();
    }
    // The "Feast" topic forces a loss.
    Tutorial::sharedTutorial()->advanceTrainer();
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->force(), -1);
    EXPECT_FALSE(test(6));
    // A topic without a force: the test is rolled, and the trace still says the trainer runs.
    Tutorial::sharedTutorial()->advanceTrainer();
    {
        LogCapture log;
        // Both ratings give their baseline results again, so a force of 0 leaves the decision to
        // the roll.
        EXPECT_TRUE(test(6));
        EXPECT_FALSE(test(0));
        EXPECT_TRUE(log.contains(QStringLiteral("forced 0 from Trainer"))) << log.lines().join(u'\n').toStdString();
    }
    // Outside the trainer nothing is forced: a trainer that forces a win gives way to the tips,
    // and again to no tutorial at all.
    const auto forcingTrainer = [] { return Tutorial::create(FixtureTipsURL(), true, 1, FixtureTopicsURL()); };
    Tutorial::setSharedTutorial(forcingTrainer());
    // Confirms that the win is being forced just before the engine is exchanged. The failure that
    // follows can then be put down to the exchange.
    ASSERT_TRUE(test(0));
    Tutorial::setSharedTutorial(Tutorial::create(FixtureTipsURL(), false));
    EXPECT_FALSE(test(0));
    Tutorial::setSharedTutorial(forcingTrainer());
    ASSERT_TRUE(test(0));
    Tutorial::stopTrainer();
    EXPECT_FALSE(test(0));
}

TEST_F(TutorialGameTest, CardTextTakesTheGamesPlaceholders)
{
    // A card made directly from a table, without deck or engine. Trigger 4 is the note trigger, as
    // its description shows at the end.
    auto card = std::make_shared<TutorialCard>(QVariantMap{
        {QStringLiteral("id"), QStringLiteral("named")}, {QStringLiteral("trigger"), 4},
        {QStringLiteral("text"), QStringLiteral("Lead the <tipClan> well.")}, {QStringLiteral("position"), 2}});
    Game::setVariableToString(QStringLiteral("tipClan"), QStringLiteral("Ravenfolk"));
    EXPECT_EQ(card->currentText(), QStringLiteral("Lead the Ravenfolk well."));
    // The same card object now gives back its raw text: placeholders are filled in on each call to
    // currentText(), not once when the card is made.
    Game::reset();
    EXPECT_EQ(card->currentText(), QStringLiteral("Lead the <tipClan> well.")) << "as written without a game";
    EXPECT_TRUE(card->description().endsWith(QStringLiteral(" named trigger_ShowNote")));
}

}  // namespace
