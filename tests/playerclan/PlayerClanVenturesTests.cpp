// Ventures: what each venture needs before it may be chosen, which are offered, the year's budget
// with and without the clan hall and feast magic, starting one (its scene, the hall's three
// steps, a clan that has lost its cohesion) and the clan screen's line on those under way.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Saga.h"
#include "game/Venture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

// Each byte becomes one character, so the texts given here must stay within Latin-1; a UTF-8
// letter of two bytes would turn into two characters and match nothing.
QString VenS(const char* text) { return QString::fromLatin1(text); }

// The id is looked up among the ventures loaded at that moment, so it must belong to the sample,
// or to the list of OtherVentures while that one stands in.
std::shared_ptr<const Venture> V(const char* id)
{
    std::shared_ptr<const Venture> venture = Venture::ventureWithID(VenS(id));
    EXPECT_NE(venture, nullptr) << id;
    return venture;
}

// All three steps are written on each call, so no step set by an earlier call can linger and make
// the hall look complete.
void SetHall(bool decorated, bool feasted, bool sacrificed)
{
    Game::setVariableToInteger(VenS("hallDecorated"), decorated ? 1 : 0);
    Game::setVariableToInteger(VenS("hallFeasted"), feasted ? 1 : 0);
    Game::setVariableToInteger(VenS("hallSacrificed"), sacrificed ? 1 : 0);
}

}  // namespace

class PlayerClanVentureTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use its clan and
        // game.
        PlayerClanTest::SetUp();
        // A clan with nothing to spare: every need is set by the case itself.
        clan->setGoods(0);
        clan->setFood(0);
        clan->setWarriors(0);
        clan->setMagic(VenS("Hospitality"), 0);
        SetHall(false, false, false);
        // A year is 11 steps of time, so this is 56. One year back is 45, in year 4, which the
        // budget tests use for last year's ventures.
        game->setTime(5 * 11 + 1);  // early in year 5
        leader = addLeader(kMale, 1, {}, VenS("Brand")).index();
    }

    // Starts the venture at that time without its scene.
    ActiveVenture& startAt(const char* id, int time)
    {
        // startVenture takes its start from the game's clock, so the clock is moved for the call
        // and then put back. The needs of the venture are not checked, so a clan with nothing can
        // start any of them here.
        const int now = game->time();
        game->setTime(time);
        clan->startVenture(V(id), leader, false);
        game->setTime(now);
        // A new venture is added at the end of the list, so the last one is the one just started.
        return *clan->ventures().back();
    }

    // The leader is kept as an index, the form startVenture takes and ActiveVenture stores; 0 only
    // stands here until SetUp fills it in.
    int leader = 0;
};

TEST_F(PlayerClanVentureTest, EachVentureWaitsForWhatItNeeds)
{
    using Setup = std::function<void(PlayerClan&)>;
    // Most needs are tried on both sides of their limit: crafting refuses 10 goods and allows 11,
    // while the hall's decoration refuses 29 and allows 30.
    const struct {
        const char* id;
        Setup setup;
        bool allowed;
        const char* label;
    } cases[] = {
        {"venture_Crafting", [](PlayerClan& c) { c.setGoods(10); }, false, "ten goods"},
        {"venture_Crafting", [](PlayerClan& c) { c.setGoods(11); }, true, "eleven goods"},
        {"venture_CombatTraining", [](PlayerClan& c) { c.setWarriors(10); }, false, "ten warriors"},
        {"venture_CombatTraining", [](PlayerClan& c) { c.setWarriors(11); }, true, "eleven warriors"},
        {"venture_ClanHallDecoration", [](PlayerClan& c) { c.setGoods(29); }, false, "below the hall's goods"},
        {"venture_ClanHallDecoration", [](PlayerClan& c) { c.setGoods(30); }, true, "the hall's goods"},
        {"venture_ClanHallFeast", [](PlayerClan& c) { c.setFood(39); }, false, "short of a season's food"},
        {"venture_ClanHallFeast", [](PlayerClan& c) { c.setFood(40); }, true, "a season's food"},
        {"venture_Feast", [](PlayerClan& c) { c.setFood(4); }, false, "four food"},
        {"venture_Feast", [](PlayerClan& c) { c.setFood(5); }, true, "five food"},
        {"venture_ExpandFields", [](PlayerClan&) {}, false, "the fields are large enough"},
        {"venture_ExpandFields",
         [](PlayerClan& c) { c.addConcern(Concern::concernWithID(concern_SmallFields, QString(), 1, 0, 0)); }, true,
         "the fields are too small"},  // the concern stays: keep this case last but one
        {"venture_Worship", [](PlayerClan&) {}, true, "worship needs nothing"},
    };
    for (const auto& c : cases) {
        // Goods, food and warriors go back to 0 before each case, so a setup gives only what its
        // venture needs. Concerns are not cleared, which is why the order of the cases matters.
        clan->setGoods(0);
        clan->setFood(0);
        clan->setWarriors(0);
        c.setup(*clan);
        // The filler text shows that the reason is really written: an allowed venture must empty
        // it, and a refused one must replace it with its own whyNot.
        QString why = VenS("stale");
        EXPECT_EQ(clan->canPerformVenture(*V(c.id), &why), c.allowed) << c.label;
        EXPECT_EQ(clan->canPerformVentureWithID(VenS(c.id)), c.allowed) << c.label;
        EXPECT_EQ(why, c.allowed ? QString() : V(c.id)->whyNot()) << c.label;
    }
}

TEST_F(PlayerClanVentureTest, FeastingTheNeighboursMustBeEnabledAndNeedsFeastMagic)
{
    const auto neighbours = V("venture_FeastNeighbors");
    // There is food enough from the start, so the first refusal comes from the venture not being
    // enabled and the second from the missing magic.
    clan->setFood(20);
    QString why = VenS("stale");
    EXPECT_FALSE(clan->canPerformVenture(*neighbours, &why));
    EXPECT_TRUE(why.isEmpty()) << "a venture not offered gives no reason";

    clan->enableVenture(neighbours->ventureID());
    EXPECT_FALSE(clan->canPerformVenture(*neighbours, &why)) << "no feast magic";
    EXPECT_EQ(why, neighbours->whyNot());
    clan->setMagic(VenS("Hospitality"), 1);
    EXPECT_TRUE(clan->canPerformVenture(*neighbours, &why));
    // One below the 20 food that was just enough, with the venture enabled and the magic in place.
    clan->setFood(19);
    EXPECT_FALSE(clan->canPerformVenture(*neighbours, &why));

    // Under way it is refused as ongoing, even once it is no longer offered.
    clan->setFood(20);
    startAt("venture_FeastNeighbors", game->time());
    // A disabled venture gave an empty reason above, so the check for one under way has to come
    // before the check for one on offer, or this text would be lost.
    clan->disableVenture(neighbours->ventureID());
    EXPECT_FALSE(clan->canPerformVenture(*neighbours, &why));
    EXPECT_EQ(why, VenS("The venture is still ongoing"));
}

TEST_F(PlayerClanVentureTest, OfferedVenturesAreSortedByNameAndIncludeThoseUnderWay)
{
    // The list is asked for anew on each call, so the same helper shows the effect of enabling,
    // starting and disabling.
    auto ids = [this] {
        QStringList list;
        for (const auto& venture : clan->availableVentures()) list.append(venture->ventureID());
        return list;
    };
    QStringList names;
    for (const auto& venture : clan->availableVentures()) names.append(venture->name());
    QStringList sorted = names;
    // The order is that of the shown names as the locale compares them, not that of the ids; a
    // plain comparison could place accented or capital letters differently.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_FALSE(ids().contains(VenS("venture_FeastNeighbors"))) << "it must be enabled first";
    EXPECT_TRUE(ids().contains(VenS("venture_Worship")));

    clan->enableVenture(VenS("venture_FeastNeighbors"));
    EXPECT_TRUE(ids().contains(VenS("venture_FeastNeighbors")));
    startAt("venture_FeastNeighbors", game->time());
    clan->disableVenture(VenS("venture_FeastNeighbors"));
    EXPECT_TRUE(ids().contains(VenS("venture_FeastNeighbors"))) << "shown while under way";
}

TEST_F(PlayerClanVentureTest, TheClanHallIsCompleteOnlyWithAllThreeSteps)
{
    for (int mask = 0; mask < 8; ++mask) {
        // Each bit is one step: 1 decorated, 2 feasted, 4 sacrificed. Mask 6, for example, is a
        // feast and a sacrifice without the decoration, which leaves the hall incomplete and the
        // budget at 1.
        SetHall(mask & 1, mask & 2, mask & 4);
        EXPECT_EQ(clan->clanHallComplete(), mask == 7) << mask;
        EXPECT_EQ(clan->maxPossibleVentures(), mask == 7 ? 2 : 1) << mask;
    }
}

TEST_F(PlayerClanVentureTest, TheYearsBudgetCountsOnlyThisYearsVentures)
{
    const int now = game->time();
    // An empty id asks whether any venture at all could start now, without naming one.
    EXPECT_TRUE(clan->canNowPerformVentureWithID(QString()));
    // It starts at 56 - 11 = 45, in year 4, so the one place of year 5 stays free.
    startAt("venture_Crafting", now - 11);  // last year's: not counted
    EXPECT_TRUE(clan->canNowPerformVentureWithID(QString()));
    startAt("venture_Worship", now);
    EXPECT_FALSE(clan->canNowPerformVentureWithID(QString())) << "one a year without the hall";
    EXPECT_FALSE(clan->canNowPerformVentureWithID(VenS("venture_CombatTraining")));

    SetHall(true, true, true);
    EXPECT_TRUE(clan->canNowPerformVentureWithID(QString())) << "two a year with the hall";
    startAt("venture_CombatTraining", now);
    EXPECT_FALSE(clan->canNowPerformVentureWithID(QString())) << "the third is refused";

    // With feast magic a feast may still start, and feasts do not use the budget.
    clan->setMagic(VenS("Hospitality"), 1);
    clan->setFood(5);
    EXPECT_TRUE(clan->canNowPerformVentureWithID(VenS("venture_Feast")));
    // Both places of the year are taken, but the empty id also covers feasts, and one can still
    // start with the magic and 5 food.
    EXPECT_TRUE(clan->canNowPerformVentureWithID(QString()));
    // The id "*" leaves feasts out, so here the spent budget decides: two used of two.
    EXPECT_FALSE(clan->canNowPerformVentureWithID(VenS("*"))) << "any venture but a feast";
    clan->setFood(4);
    EXPECT_FALSE(clan->canNowPerformVentureWithID(VenS("venture_Feast"))) << "the feast's own need still holds";
}

TEST_F(PlayerClanVentureTest, FeastsDoNotUseTheBudgetWithFeastMagic)
{
    clan->setMagic(VenS("Hospitality"), 1);
    startAt("venture_Feast", game->time());
    EXPECT_TRUE(clan->canNowPerformVentureWithID(VenS("*")));
    // The magic is looked at when the question is asked, not when the feast began. The same feast
    // counts as none of one place with it and as one of one without it.
    clan->setMagic(VenS("Hospitality"), 0);
    EXPECT_FALSE(clan->canNowPerformVentureWithID(VenS("*"))) << "without the magic a feast is a venture like any";
}

TEST_F(PlayerClanVentureTest, AVentureFromTheGamesSetUpClosesTheBudget)
{
    // Time 1 lies years before the present one, so counting by year would leave both of the hall's
    // places open. A venture begun that early closes the budget all the same.
    startAt("venture_Worship", 1);
    SetHall(true, true, true);
    EXPECT_FALSE(clan->canNowPerformVentureWithID(QString()));
}

TEST_F(PlayerClanVentureTest, TheLineOnVenturesUnderWay)
{
    EXPECT_EQ(clan->ventureText(), VenS("There is no venture in progress."));
    const int now = game->time();
    // The hall gives two places, so after the first venture the line can still offer another.
    SetHall(true, true, true);
    startAt("venture_Worship", now);
    EXPECT_EQ(clan->ventureText(), VenS("Ongoing venture: Hold a great worship. We can start another."));
    startAt("venture_Crafting", now);
    // With two under way the opening shortens to "Ongoing:", and with both places used the line
    // has no ending.
    EXPECT_EQ(clan->ventureText(), VenS("Ongoing: Hold a great worship, Work the winter crafts."));
    clan->setMagic(VenS("Hospitality"), 1);
    clan->setFood(5);
    EXPECT_EQ(clan->ventureText(), VenS("Ongoing: Hold a great worship, Work the winter crafts. We can still feast."));
    // Four or more under way: the shorter ending.
    startAt("venture_ExpandFields", now - 11);
    startAt("venture_CombatTraining", now - 11);
    EXPECT_EQ(clan->ventureText(), VenS("Ongoing: Hold a great worship, Work the winter crafts, Expand the fields, "
                                     "Train the warriors; can still feast."));
    // Without the hall and the magic the budget is back to one, and no feast can be offered
    // outside it.
    SetHall(false, false, false);
    clan->setMagic(VenS("Hospitality"), 0);
    // The clock moves from 56 to 67, in year 6, where no venture has begun yet. Setting the time
    // does not by itself take ventures off the list, so all four are still named.
    game->setTime(now + 11);  // a new year: the budget is whole again
    EXPECT_EQ(clan->ventureText(), VenS("Ongoing: Hold a great worship, Work the winter crafts, Expand the fields, "
                                     "Train the warriors; can start another."));
}

TEST_F(PlayerClanVentureTest, StartingRunsTheVenturesSceneForAYearUnderItsLeader)
{
    clan->setFood(40);
    const int now = game->time();
    // With the last argument true the scene is run and its news is returned, here naming the
    // leader.
    const QString text = clan->startVenture(V("venture_ClanHallFeast"), leader, true);
    EXPECT_TRUE(text.contains(VenS("Brand"))) << text.toStdString();
    // This must be an ASSERT: front() below is undefined on an empty list.
    ASSERT_EQ(clan->ventures().size(), 1u);
    const ActiveVenture& active = *clan->ventures().front();
    EXPECT_EQ(active.began, now);
    // Begun at 56, it runs until 67, one full year of 11 steps.
    EXPECT_EQ(active.ends, now + 11);
    EXPECT_EQ(active.leader, leader);
    EXPECT_TRUE(clan->leaderIsOrganizingVenture(leader));
    // SetUp cleared this step, so only the venture's scene can have set it.
    EXPECT_TRUE(Game::booleanVariable(VenS("hallFeasted")));
    EXPECT_EQ(Game::integerVariable(VenS("sceneBonus")), 0);

    // Without running its scene nothing of the scene happens.
    EXPECT_TRUE(clan->startVenture(V("venture_ClanHallDecoration"), leader, false).isEmpty());
    EXPECT_FALSE(Game::booleanVariable(VenS("hallDecorated")));
}

TEST_F(PlayerClanVentureTest, TheHallsThreeVenturesOpenASecondVentureAYear)
{
    EXPECT_EQ(clan->maxPossibleVentures(), 1);
    for (const char* id : {"venture_ClanHallDecoration", "venture_ClanHallFeast", "venture_Worship"})
        clan->startVenture(V(id), leader, true);
    EXPECT_TRUE(clan->clanHallComplete());
    EXPECT_EQ(clan->maxPossibleVentures(), 2);
}

// A venture runs on after its start, so its news speaks of what its year will bring in the future:
// each sentence of a start text that names the time the work takes says "will", names the year the
// venture runs (the Clan page calls it ongoing until then), and never a shorter span.
TEST_F(PlayerClanVentureTest, StartNewsTellsTheWorkToComeAsNotYetDone)
{
    const QRegularExpression shorter(QStringLiteral("end of the year|year's end|season is out|dark months|this season"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression wholeYear(QStringLiteral("this time next year|the coming year|whole year"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Counts the sentences that were really checked; without it the test would pass even if no
    // news matched the pattern.
    int spoken = 0;
    for (const auto& venture : Venture::allVentures()) {
        // Names the venture in each failure below, as the loop runs the same checks for all of
        // them.
        SCOPED_TRACE(venture->ventureID().toStdString());
        const int now = game->time();
        const QString text = clan->startVenture(venture, leader, true);
        // The clock stands still through the loop, so the ventures pile up with the same end, and
        // the last in the list is the one just started.
        EXPECT_EQ(clan->ventures().back()->ends, now + 11) << "a venture runs a year";
        EXPECT_TRUE(clan->ventureText().startsWith(VenS("Ongoing"))) << clan->ventureText().toStdString();
        EXPECT_FALSE(shorter.match(text).hasMatch()) << "a span shorter than the venture's year: " << text.toStdString();
        // Splits at the white space after a full stop, exclamation or question mark. The
        // look-behind keeps the mark with its sentence, so "We dig. They will sow!" gives "We
        // dig." and "They will sow!".
        for (const QString& sentence : text.split(QRegularExpression(QStringLiteral("(?<=[.!?])\\s+")))) {
            if (!wholeYear.match(sentence).hasMatch()) continue;
            ++spoken;
            // The blanks around the word keep out longer ones such as "willing".
            EXPECT_TRUE(sentence.contains(VenS(" will "))) << sentence.toStdString();
        }
    }
    // The clearing's, the drill's and the crafts' news name the time their work takes.
    EXPECT_GE(spoken, 3);
}

// Every venture the clan starts is written into the year's saga, with the leader who began it
// where the line names one.
TEST_F(PlayerClanVentureTest, EveryVentureStartedIsToldInTheSaga)
{
    for (const auto& venture : Venture::allVentures()) {
        SCOPED_TRACE(venture->ventureID().toStdString());
        // Closes the entry still open, so that what was told earlier is already in the text taken
        // before the start.
        game->saga().finishEntry();
        const QString before = game->saga().textOfYear(game->year());
        clan->startVenture(venture, leader, true);
        // The venture's own entry has to be closed as well before the year's text is read again
        // and compared by length.
        game->saga().finishEntry();
        const QString after = game->saga().textOfYear(game->year());
        EXPECT_GT(after.size(), before.size()) << "nothing was told: " << after.toStdString();
    }
}

TEST_F(PlayerClanVentureTest, AClanThatLostItsCohesionFailsItsVentureOnce)
{
    Game::setVariableToInteger(VenS("cohesionLost"), 1);
    const int now = game->time();
    const QString failed = clan->startVenture(V("venture_Crafting"), leader, true);
    EXPECT_TRUE(failed.contains(VenS("Work the winter crafts"))) << failed.toStdString();
    // Its end equals its start, so the failed venture takes up no time at all.
    EXPECT_EQ(clan->ventures().back()->ends, now) << "the venture ends at once";

    // Nothing here resets cohesionLost between the two starts, so the first failure itself uses it
    // up and the second venture runs its full year.
    const QString worked = clan->startVenture(V("venture_CombatTraining"), leader, true);
    EXPECT_TRUE(worked.contains(VenS("drilling"))) << worked.toStdString();
    EXPECT_EQ(clan->ventures().back()->ends, now + 11);
}

namespace {

// Ventures of a larger chapter than the sample, in place of the sample's while the test runs.
class OtherVentures {
public:
    // Writes a small list of ventures to a temporary file and loads it in place of the sample's,
    // so an object of this class must live as long as the test needs those ids.
    OtherVentures()
    {
        const QString path = m_dir.filePath(VenS("Ventures.lua"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(return {
  { ventureID = "venture_ClearForest", name = "Clear the forest", skill = 11, whyNot = "No pasture is short." },
  { ventureID = "venture_FinishHouses", name = "Finish the houses", skill = 11, whyNot = "Nothing to finish." },
  { ventureID = "venture_ScourForChaos", name = "Scour for chaos", skill = 12, whyNot = "No hunters." },
  { ventureID = "venture_RiteVsOozeHexes", name = "Rite against the ooze", skill = 18, whyNot = "Busy." },
  { ventureID = "venture_RiteVsOozeInfestation", name = "Rite against the infestation", skill = 18, whyNot = "Busy." },
  { ventureID = "venture_SpiritsVsOozeHexes", name = "Spirits against the ooze", skill = 18, whyNot = "Busy." },
  { ventureID = "venture_SpiritsVsOozeInfestation", name = "Spirits against the infestation", skill = 18, whyNot = "Busy." },
})");
        // Closing writes out what is still buffered; the loader opens the same path by itself and
        // might otherwise find the file incomplete.
        file.close();
        // The ventures already loaded are dropped first, so that the list read next takes their
        // place.
        Venture::resetForTesting();
        Venture::loadVenturesFrom(path);
    }
    // The next game reads the sample's ventures again.
    ~OtherVentures() { Venture::resetForTesting(); }

private:
    // Removes the directory and the file when the object goes. Members are destroyed after the
    // destructor's body, so the ventures are reset before the file disappears.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(PlayerClanVentureTest, TheRulesOfVenturesTheSampleDoesNotHave)
{
    // Has to stand before the first lookup, since the ids below are found only in its list.
    OtherVentures ventures;
    auto can = [this](const char* id) { return clan->canPerformVentureWithID(VenS(id)); };

    EXPECT_FALSE(can("venture_ClearForest"));
    clan->addConcern(Concern::concernWithID(concern_SmallPastures, QString(), 1, 0, 0));
    EXPECT_TRUE(can("venture_ClearForest"));

    // The goods are enough from the start, so the first refusal can only come from the missing
    // concern; later 24 goods fail with the concern present.
    clan->setGoods(25);
    EXPECT_FALSE(can("venture_FinishHouses")) << "no unfinished houses";
    clan->addConcern(Concern::concernWithID(concern_UnfinishedHouses, QString(), 1, 0, 0));
    EXPECT_TRUE(can("venture_FinishHouses"));
    clan->setGoods(24);
    EXPECT_FALSE(can("venture_FinishHouses"));

    clan->setWarriors(11);
    EXPECT_FALSE(can("venture_ScourForChaos")) << "no holy place of the chaos hunter";
    // A temple of the smallest size for 208 is enough. The 11 warriors were already there, and
    // with 10 the venture is refused again in spite of the temple.
    clan->setTempleSizeFor(208, 1);
    EXPECT_TRUE(can("venture_ScourForChaos"));
    clan->setWarriors(10);
    EXPECT_FALSE(can("venture_ScourForChaos"));

    // One of the four rites against the ooze at a time.
    const char* const ooze[] = {"venture_RiteVsOozeHexes", "venture_RiteVsOozeInfestation",
                                "venture_SpiritsVsOozeHexes", "venture_SpiritsVsOozeInfestation"};
    for (const char* id : ooze) EXPECT_TRUE(can(id)) << id;
    // One rite under way bars all four, itself included, though each was allowed a moment ago.
    startAt("venture_SpiritsVsOozeHexes", game->time());
    for (const char* id : ooze) EXPECT_FALSE(can(id)) << id;
    QString why;
    EXPECT_FALSE(clan->canPerformVenture(*V("venture_RiteVsOozeHexes"), &why));
    // This rite is not the one under way, so the reason is its own whyNot and not the text for an
    // ongoing venture.
    EXPECT_EQ(why, VenS("Busy."));
}
