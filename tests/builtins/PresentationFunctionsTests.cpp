// Built-ins that talk to the scene screen without stopping the scene, show tutorial notes, watch
// variables, reach the chapter's hook and switch the player clan's ventures.
#include "FunctionTestSupport.h"

#include "script/ScriptTypes.h"
#include "script/TutorialNotes.h"

namespace {

// The scenes the tests run by name. They take their input from script variables such as watched
// and leader, which must hold their values before the run, and leave results in variables the
// tests read afterwards. The two fragment scenes are there just to exist: StartWatching looks for
// a change scene for the watched name, and either the DidChange or the WillChange form is enough.
const char kPresentationScenes[] = R"(
scene scene_Screen
trigger named
    ResetDeltas()
    ShowDeltas()
    ShowSmallFaces(0)
    ShowSmallFaces(leader)
    DisableResponse(2)
    nested = IsNested()
    R

scene scene_Watch
trigger named
    StartWatching(watched)
    StartWatching(watchedAgain)
    R

scene scene_Unwatch
trigger named
    StopWatching(watched)
    R

scene fragment_harvestersDidChange
trigger code
    R

scene fragment_stormsWillChange
trigger code
    R

scene scene_Hook
trigger named
    answer = GameFunction(4)
    R

scene scene_Ventures
trigger named
    EnableVenture("venture_Feast")
    StartVenture("venture_Watch", leader)
    watching = VentureInEffect("venture_Watch")
    feasting = VentureInEffect("venture_Feast")
    rotating = VentureCondition(1)
    R

scene scene_NoFeast
trigger named
    DisableVenture("venture_Feast")
    R

scene scene_NoSuchVenture
trigger named
    EnableVenture("venture_Nothing")
    wentOn = 1
    R

scene scene_Testee
trigger named
    chosen = DetermineTestee(2)
    R

scene scene_Tutorial
trigger named
    ShowTutorial("Herds")
    R
)";

class PresentationFunctionsTest : public SharedBundleTest<PresentationFunctionsTest> {
public:
    static QString scenes() { return QString::fromLatin1(kPresentationScenes); }

protected:
    // The handler that a test installs captures that test's local list by reference, so it has to
    // be taken out before the next test could call it.
    void TearDown() override { TutorialNotes::install(nullptr); }
};

// The scene is driven by hand instead of through g.run, because the observer is registered for
// this one Script object and so needs it to exist before the first line runs.
TEST_F(PresentationFunctionsTest, ScreenMessagesGoOutWithoutStoppingTheScene)
{
    FunctionsGame g;
    QList<int> parameters;
    // Set before the run, since the scene copies the flag into the variable nested through
    // IsNested().
    Script::setNestedUI(true);
    const std::unique_ptr<Script> scene = Script::scriptWithName(g.game->scripts(), QStringLiteral("scene_Screen"));
    Script& s = *scene;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kSendToCurrentScene),
        [&](const Notification& n) {
            g.messages.append(n.userInfo.value(QStringLiteral("message")).toInt());
            // Messages without a parameter add nothing here, so the list shows which calls send
            // one: of those in the scene, just DisableResponse(2), which gives {2}.
            if (n.userInfo.contains(QStringLiteral("parameter")))
                parameters.append(n.userInfo.value(QStringLiteral("parameter")).toInt());
        },
        &s, &g);
    OSL runner(&g.game->osl());
    // Running the scene fills both lists through the observer. The order matters in the check that
    // follows: had ShowSmallFaces(0) posted too, a second kShowSmallFaces would stand in fourth
    // place instead of kDisableResponse.
    s.runWithOSL(runner);
    // The small faces of the number 0 post nothing.
    EXPECT_EQ(g.messages.mid(0, 4), QList<int>({kResetDeltas, kShowDeltas, kShowSmallFaces, kDisableResponse}));
    EXPECT_EQ(parameters, QList<int>({2}));
    // ShowSmallFaces(leader) passes the person through the scene's own list, not as a message
    // parameter.
    EXPECT_EQ(s.list().personIndex(), g.leaders[0]);
    EXPECT_EQ(FunctionsGame::integer("nested"), 1);
}

// The scene watches the same name twice, first as written and then in lower case. For "Harvesters"
// both calls must end up as the single entry "harvesters".
TEST_F(PresentationFunctionsTest, AWatchedNameIsKeptOnceInLowerCase)
{
    struct Case {
        const char* name;
        bool error;  // no change scene for it
    };
    // Harvesters has a DidChange scene and STORMS a WillChange scene, so neither is reported.
    // Floods has neither, yet it is still watched: the missing scene is logged and does not refuse
    // the name.
    for (const Case& c : {Case{"Harvesters", false}, Case{"STORMS", false}, Case{"Floods", true}}) {
        SCOPED_TRACE(c.name);
        FunctionsGame g;
        const QString name = QString::fromLatin1(c.name);
        Game::setVariableToString(QStringLiteral("watched"), name);
        Game::setVariableToString(QStringLiteral("watchedAgain"), name.toLower());
        LogCapture log;
        g.run(QStringLiteral("scene_Watch"));
        EXPECT_EQ(g.game->osl().watchVariables().count(name.toLower()), 1);
        // Each name in the table has a capital letter, so it differs from its lower-case form and
        // this check cannot clash with the one before.
        EXPECT_FALSE(g.game->osl().watchVariables().contains(name)) << "only the lower-case name";
        // The log quotes the name as the scene wrote it, not the lower-case form that is stored.
        EXPECT_EQ(log.contains(QStringLiteral("StartWatching(%1) with no change script").arg(name)), c.error);

        // StopWatching gets the name with its capitals and must still find the lower-case entry.
        g.run(QStringLiteral("scene_Unwatch"));
        EXPECT_FALSE(g.game->osl().watchVariables().contains(name.toLower()));
    }
}

// The best at the skill (2, combat) on the council ring takes the test; with nobody on the ring,
// the best in the whole clan.
TEST_F(PresentationFunctionsTest, TheTesteeIsTheBestOnTheRingElseInTheClan)
{
    for (const bool onRing : {true, false}) {
        SCOPED_TRACE(onRing);
        FunctionsGame g;
        // Everyone starts level at 1, so that the two values set below decide the result whatever
        // skills the sample clan came with.
        for (Person* person : g.player->leaders()) person->setCombat(1);
        Person* tovar = g.player->findPerson(g.leaders[0]);
        Person* ilsa = g.player->findPerson(g.leaders[1]);
        tovar->setCombat(3);
        // Ilsa is better than Tovar but never sits on the ring. With Tovar seated the answer is
        // Tovar with 3, which shows that the ring goes before skill; with the ring empty it is
        // Ilsa with 6.
        ilsa->setCombat(6);
        std::array<int, kMaxRing> seats;
        // An empty seat is -1, so without the next step the ring has nobody on it.
        seats.fill(-1);
        if (onRing) seats[1] = tovar->index();
        g.player->setRing(seats, false);
        g.run(QStringLiteral("scene_Testee"));
        const int expected = onRing ? tovar->index() : ilsa->index();
        EXPECT_EQ(FunctionsGame::value("chosen").personIndex(), expected);
        // DetermineTestee gives the person back as its value and also stores the same person in
        // the variable testee.
        EXPECT_EQ(FunctionsGame::value("testee").personIndex(), expected);
    }
}

TEST_F(PresentationFunctionsTest, TheChaptersHookLeavesTheArgumentAsTheValue)
{
    FunctionsGame g;
    g.run(QStringLiteral("scene_Hook"));
    EXPECT_EQ(FunctionsGame::integer("answer"), 4);
}

// Enabling and starting are separate: the Feast is enabled but not started, so it is not in
// effect, while the Watch is started and is.
TEST_F(PresentationFunctionsTest, VenturesAreEnabledStartedAndAskedAbout)
{
    FunctionsGame g;
    g.run(QStringLiteral("scene_Ventures"));
    // The set of enabled ventures is optional, so its presence is asserted before it is
    // dereferenced.
    ASSERT_TRUE(g.player->enabledVentures().has_value());
    EXPECT_TRUE(g.player->enabledVentures()->contains(QStringLiteral("venture_Feast")));
    EXPECT_EQ(FunctionsGame::integer("watching"), 1);
    EXPECT_EQ(FunctionsGame::integer("feasting"), 0);
    EXPECT_EQ(FunctionsGame::integer("rotating"), 0) << "crop rotation is not under way";
    // One entry means that EnableVenture added none of its own. The assertion also guards the call
    // of front() below.
    ASSERT_EQ(g.player->ventures().size(), 1u);
    const ActiveVenture& started = *g.player->ventures().front();
    EXPECT_EQ(started.leader, g.leaders[0]);
    EXPECT_EQ(started.began, g.game->time());
    // Running a scene does not move the clock, so the time read now is still the turn in which the
    // venture began.
    EXPECT_EQ(started.ends, g.game->time() + 11);

    // This runs in the same game, because there must be an enabled Feast to take away.
    g.run(QStringLiteral("scene_NoFeast"));
    EXPECT_FALSE(g.player->enabledVentures()->contains(QStringLiteral("venture_Feast")));
}

TEST_F(PresentationFunctionsTest, AVentureThatDoesNotExistEndsTheScene)
{
    FunctionsGame g;
    LogCapture log;
    g.run(QStringLiteral("scene_NoSuchVenture"));
    EXPECT_TRUE(log.contains(QStringLiteral("EnableVenture invalid ID")));
    // The line after the failed call sets wentOn to 1, so 0 proves that the scene was broken off
    // there.
    EXPECT_EQ(FunctionsGame::integer("wentOn"), 0);
}

// The same scene runs in two games, first with no handler and then with one. The first game sits
// in its own block so that it is gone before the second is built.
TEST_F(PresentationFunctionsTest, ATutorialNoteGoesToTheInstalledTutorialAwayFromTheText)
{
    {
        FunctionsGame g;
        LogCapture log;
        g.run(QStringLiteral("scene_Tutorial"));
        EXPECT_TRUE(log.contains(QStringLiteral("tutorial note Herds"))) << "no tutorial: only logged";
    }
    FunctionsGame g;
    QStringList shown;
    // The handler joins the note and its side into one string, so a single comparison checks both
    // values and also that the note was sent once.
    TutorialNotes::install([&](const QString& note, int side) { shown.append(QStringLiteral("%1 %2").arg(note).arg(side)); });
    g.run(QStringLiteral("scene_Tutorial"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Herds 1")}) << "text on the right, the note on the left";
}

}  // namespace
