// The warnings the game puts on the player clan: each condition alone, the order they come in,
// and the food warnings with their priority by the turn of the year.
#include "GameTestSupport.h"
#include "game/ConcernTypes.h"
#include "model/Clan.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// A player clan that answers the player clan's own questions as the test sets them and records
// the warnings it is given ("<id>/<priority>") and when its food warnings are cleared ("-food").
class WarningClan : public Clan {
public:
    bool isPlayerClan() const override { return true; }
    // Both recorders append to the one list, so a test sees where the clearing of food warnings
    // falls among the warnings given.
    void addWarning(int concernID, int priority) override { given << QStringLiteral("%1/%2").arg(concernID).arg(priority); }
    void removeFoodWarnings() override { given << QStringLiteral("-food"); }
    int ringStatus() const override { return ring; }
    int ventureCount() const override { return ventures; }
    int maxPossibleVentures() const override { return possibleVentures; }
    int food() const override { return stock; }
    // Scant starts below 80: a stock of 79 is scant, 80 is not, and the default of 500 is far from
    // it.
    bool foodIsScant() const override { return stock < 80; }

    QStringList given;
    int ring = 0;
    int ventures = 0;
    int possibleVentures = 0;
    int stock = 500;
};

class GameWarningsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        begin();
    }
    // A new game whose player clan is in good shape, in turn 3 of the year.
    void begin()
    {
        game = &Game::startUnitTest();
        Clan::reset();
        // adopt takes over the new clan through the unique_ptr, so clan is a plain pointer that
        // must be set afresh by every begin(). The cast holds because the object is made here as a
        // WarningClan.
        clan = static_cast<WarningClan*>(Clan::adopt(std::make_unique<WarningClan>()));
        clan->setCommoners(300);
        clan->setWarriors(100);
        clan->setHerds(1000);
        clan->setChildren(300);
        Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), 20);
        Game::setVariableToInteger(QStringLiteral("minimumViableHerds"), 20);
        game->setTime(2);  // turn 3 of the year
    }
    void TearDown() override
    {
        Clan::reset();
        Game::reset();
    }
    QStringList warnings()
    {
        // The list keeps growing from call to call, so it is emptied first to hold just this run's
        // records.
        clan->given.clear();
        game->generateWarnings();
        return clan->given;
    }

    Game* game = nullptr;
    WarningClan* clan = nullptr;
};

}  // namespace

TEST_F(GameWarningsTest, EachConditionGivesItsWarningInOrder)
{
    ASSERT_EQ(warnings(), QStringList{QStringLiteral("-food")}) << "a clan in good shape gets none";

    struct Case {
        const char* name;
        std::function<void(WarningClan&, Game&)> change;
        // The place of "-food" matters: sickness, wounds, ring, children and ventures warn before
        // the food warnings are cleared, while food, workers, warriors, herds and promises warn
        // after it.
        QStringList expected;
    };
    const Case cases[] = {
        {"sickness", [](WarningClan& clan, Game& game) { clan.setSick(34); }, {"121/0", "-food"}},
        {"wounds", [](WarningClan& clan, Game& game) { clan.setWounded(34); }, {"122/0", "-food"}},
        {"no chief", [](WarningClan& clan, Game& game) { clan.ring = 3; }, {"124/0", "-food"}},
        {"an empty seat", [](WarningClan& clan, Game& game) { clan.ring = 2; }, {"125/0", "-food"}},
        {"few children", [](WarningClan& clan, Game& game) { clan.setChildren(0); }, {"123/-2", "-food"}},
        {"idle hands late in the year",
         [](WarningClan& clan, Game& game) {
             clan.possibleVentures = 2;
             game.setTime(9);  // turn 10
         },
         {"126/-2", "-food"}},
        {"hands to spare",
         [](WarningClan& clan, Game& game) {
             // Three ventures possible and one under way leave two to spare in turn 8. The case
             // before also has two to spare, with none under way and in turn 10, and expects a
             // different warning.
             clan.possibleVentures = 3;
             clan.ventures = 1;
             game.setTime(7);  // turn 8
         },
         {"127/-2", "-food"}},
        {"food running low", [](WarningClan& clan, Game& game) { clan.stock = 10; }, {"-food", "624/1"}},
        {"food gone", [](WarningClan& clan, Game& game) { clan.stock = 0; }, {"-food", "627/1"}},
        {"too few workers",
         [](WarningClan& clan, Game& game) {
             // Two healthy and eight sick commoners: the lack of workers is reported, but eight
             // sick do not bring the sickness warning that 34 bring.
             clan.setEstateSlot(estate_Commoners, health_Healthy, 2);
             clan.setEstateSlot(estate_Commoners, health_Sick, 8);
         },
         {"-food", "621/1"}},
        {"too few warriors", [](WarningClan& clan, Game& game) { clan.setWarriors(0); }, {"-food", "521/0"}},
        {"too few herds", [](WarningClan& clan, Game& game) { clan.setHerds(39); }, {"-food", "628/0"}},
        {"a promise of war", [](WarningClan&, Game&) { Game::setVariableToInteger(QStringLiteral("warPromise"), 1); },
         {"-food", "524/0"}},
        {"an oath not to raid", [](WarningClan&, Game&) { Game::setVariableToInteger(QStringLiteral("weDontRaid"), 1); },
         {"-food", "522/-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new game and clan, or the changes would add up: warPromise set by one
        // case would bring 524 into the next, which expects 522 alone.
        begin();
        c.change(*clan, *game);
        EXPECT_EQ(warnings(), c.expected);
    }
}

TEST_F(GameWarningsTest, FoodWarningsAreUrgentExceptInTurnsFourAndFive)
{
    clan->stock = 20;
    // Times count from zero, so 3 and 4 are turns 4 and 5, with priority 0. Their neighbours 2 and
    // 5, turns 3 and 6, check both edges with priority 1.
    for (const auto& [time, priority] : {std::pair{2, 1}, std::pair{3, 0}, std::pair{4, 0}, std::pair{5, 1}}) {
        SCOPED_TRACE(time);
        game->setTime(time);
        clan->given.clear();
        // Called directly and not through generateWarnings(), so no "-food" entry is expected
        // ahead of the warning.
        game->generateFoodWarnings();
        EXPECT_EQ(clan->given, QStringList{QStringLiteral("624/%1").arg(priority)});
    }
    // The lowest stock that is not scant: 80 < 80 is false, so no warning may come.
    clan->stock = 80;
    clan->given.clear();
    game->generateFoodWarnings();
    EXPECT_TRUE(clan->given.isEmpty());
}
