// The Clan screen's remarks for a handful of councils and clans, compared seat by seat with the
// golden file ClanScreen.golden beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes it anew).
// The dice are seeded before each clan is made up and again before the remarks are composed.
#include "RemarksTestSupport.h"

#include "TestSupport.h"

#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "script/OSLValue.h"
#include "utilities/RandomSource.h"

#include <algorithm>
#include <functional>

namespace {

// Each row pairs a council with a set-up step that runs once those members are seated, and the
// row's name states the situation the numbers below it must keep producing. Seats are filled in
// order from the first, which is the chief's, so an empty entry there means a clan without a
// chief. The golden file holds the resulting speech, so a change to a member, skill, trait or
// number here can change the expected text.
const RemarksFixture kClanFixtures[] = {
    {"a new clan in its first year, uneasy, a healer on the council",
     11,
     {{{"Aldric", kMale, 2, {trait_Bloodline}, {{skill_Leadership, 5.0}}},
       {"Brisa", kFemale, 5, {trait_Matriarchal}, {{skill_Magic, 4.0}}},
       {"Corvin", kMale, 104, {trait_Patriarchal}, {{skill_Food, 4.0}}},
       {"Dalla", kFemale, 2, {trait_Teamwork, trait_Optimist}, {{skill_Lore, 4.0}}},
       {"Eberth", kMale, 107, {trait_Waffler}, {{skill_Combat, 4.0}}},
       {"Fianna", kFemale, 109, {trait_Proverbial}, {}},
       {"Gorm", kMale, 10, {trait_Daring}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(12);
         us.setMood(-10);
         us.setAdults(100);
         // Two sick beside 100 adults is a mild case that gives the healer a reason to speak, in
         // contrast to the next row, where sick and wounded together are 38 beside 60 adults.
         us.setSick(2);
         Game::setVariableToInteger(QStringLiteral("expansiveness"), 2);
         // With 100 adults the clan stands far above a minimum of 10, so its size is no worry in
         // this row.
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 10);
     }},
    {"a troubled clan: no chief, too many sick and wounded, an unhappy people",
     22,
     {{{},
       {"Hesk", kMale, 5, {trait_Merciful}, {{skill_Leadership, 5.0}}},
       {"Ilsa", kFemale, 2, {trait_Patriarchal}, {{skill_Lore, 5.0}}},
       {"Jorun", kMale, 11, {}, {}},
       {"Kara", kFemale, 2, {trait_AntiEnemy}, {{skill_Magic, 5.0}}},
       {"Lothar", kMale, 2, {trait_ProEnemy, trait_Insecure}, {}},
       {"Mira", kFemale, 104, {trait_Pessimist}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         // The lowest mood in the table; the other rows that set one lie between -10 and 30.
         us.setMood(-60);
         us.setAdults(60);
         us.setSick(20);
         us.setWounded(18);
         Game::setVariableToInteger(QStringLiteral("expansiveness"), -5);
         // The 60 adults are under a third of this minimum, the reverse of the first row, where
         // 100 adults face a minimum of 10.
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 200);
         // The promise is plain text and not a link to a person, so the name in it must be kept in
         // step by hand with the member in the second seat.
         Game::setVariableToString(QStringLiteral("reorganizePromise"), QStringLiteral("Hesk will lead the raids"));
         Game::setVariableToString(QStringLiteral("slaveComplicit"), QStringLiteral("we keep thralls"));
         // The variable holds a clan value here. The last row of the table stores a bare number
         // under the same name to cover the case where no clan can be named.
         Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), OtherClan(2));
     }},
    {"the sky has fallen, and a trickster is chief",
     33,
     {{{"Nerys", kFemale, 11, {}, {}},
       {"Osric", kMale, 2, {trait_GodSeeker}, {{skill_Leadership, 5.0}}},
       {"Perra", kFemale, 5, {trait_GoldenCity, trait_Pessimist}, {{skill_Lore, 5.0}}},
       {"Quill", kMale, 2, {trait_Inarticulate, trait_Optimist}, {{skill_Combat, 5.0}}},
       {"Ryna", kFemale, 2, {trait_Insecure, trait_Pragmatic}, {}},
       {"Sten", kMale, 2, {trait_Merciful, trait_Harsh}, {}},
       {"Tova", kFemale, 2, {trait_ToldYouSo}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         us.setMood(20);
         us.setWarriors(8);
         // The flag and the destroyed clan are set together, so that remarks about the skyfall
         // have both the event and a clan to speak of. The later skyfall row does the same with
         // another clan and no warriors at all.
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToClan(QStringLiteral("destroyedClan"), OtherClan(3));
     }},
    {"nobody to speak of health: a trickster chief and a council without a healer or food-minded member",
     44,
     {{{"Ulf", kMale, 11, {}, {{skill_Leadership, 5.0}}},
       {"Vigga", kFemale, 2, {trait_Harsh}, {{skill_Leadership, 6.0}}},
       {"Wend", kMale, 2, {}, {}},
       {"Xara", kFemale, 2, {trait_Daring}, {}},
       {},
       {"Yorik", kMale, 2, {}, {}},
       {"Zelda", kFemale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         // The two keys are the numbers the seated members carry as their gods: 11 for Ulf and 2
         // for the other five. Giving a member another god would leave that god without a modifier
         // here.
         us.setReligionModifiers({{2, -2}, {11, -2}});
     }},
    {"a settled clan whose council keeps Tovik and Kethra from missions, with garbled speech",
     55,
     {{{"Tovik", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Kethra", kFemale, 5, {}, {}},
       {"Arn", kMale, 11, {}, {}},
       {"Bryn", kFemale, 2, {trait_Harsh}, {}},
       {"Cade", kMale, 2, {}, {}},
       {"Dora", kFemale, 104, {}, {}},
       {"Eryk", kMale, 2, {trait_Miser}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         us.setMood(30);
         us.setGoods(500);
         // Seats count from 1, so these are the first two council entries. The people must come
         // from the seated council, since the variables below have to refer to the same members
         // who will speak; reordering the council would put others under these names.
         Person* tovik = us.ringMember(1);
         Person* kethra = us.ringMember(2);
         Game::setVariableToPerson(QStringLiteral("tovik"), tovik, tovik->index());
         Game::setVariableToPerson(QStringLiteral("kethra"), kethra, kethra->index());
         // The value starts with one person and addValue joins the second to it, so the mission
         // exclusion covers both Tovik and Kethra.
         OSLValue excluded = OSLValue::valueWithPerson(tovik, tovik->index());
         excluded.addValue(OSLValue::valueWithPerson(kethra, kethra->index()));
         Game::setVariableToValue(QStringLiteral("missionExclusion"), excluded);
         // Only Tovik is kept from exploring, so the two exclusions differ by Kethra and a remark
         // that read the wrong one could show it.
         Game::setVariableToValue(QStringLiteral("explorationExclusion"), OSLValue::valueWithPerson(tovik, tovik->index()));
         us.ringMember(4)->setStance(1);
         us.setGarbleAdvice(true);
     }},
    {"a content clan at work on a venture, where temperaments speak",
     66,
     {{{"Hana", kFemale, 2, {trait_Matriarchal}, {}},
       {"Ivo", kMale, 2, {trait_Patriarchal}, {}},
       {"Jax", kMale, 109, {}, {{skill_Magic, 5.0}}},
       {"Kell", kMale, 2, {trait_GoldenCity}, {}, 60},
       {"Lise", kFemale, 2, {trait_Optimist}, {{skill_Magic, 4.0}}},
       {"Mott", kMale, 2, {trait_Insecure, trait_Pessimist}, {}},
       {"Nils", kMale, 107, {trait_Bloodline}, {{skill_Leadership, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(70);
         us.setMood(20);
         us.setAdults(300);
         us.setSacredTimeMagic(5, 3);
         // This is the flag that the few-children test below turns on to bring out the line about
         // raiding the Wheel. Setting it to false here keeps the row independent of what the
         // chapter's data gives.
         Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), 1, false);
         Game::setVariableToString(QStringLiteral("reorganizePromise"), QStringLiteral("Nils will speak for the clan"));
     }},
    {"after the skyfall, a trickster on the council and temperaments that speak of it",
     77,
     {{{"Orla", kFemale, 2, {}, {{skill_Leadership, 5.0}, {skill_Food, 4.0}}},
       {"Piet", kMale, 11, {}, {}},
       {"Quen", kFemale, 103, {trait_Inarticulate}, {}},
       {"Rolf", kMale, 2, {trait_Pessimist}, {}},
       {"Saga", kFemale, 2, {trait_Bloodline}, {}},
       {"Tam", kMale, 2, {trait_Teamwork}, {}},
       {"Una", kFemale, 2, {trait_Waffler}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(25);
         us.setAdults(200);
         // Zero is the edge case for remarks that weigh the clan's fighting strength; the other
         // skyfall row keeps eight warriors.
         us.setWarriors(0);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToClan(QStringLiteral("destroyedClan"), OtherClan(4));
     }},
    {"a hungry clan that can still start this year's venture",
     88,
     {{{"Vala", kFemale, 2, {trait_Arbitrary}, {{skill_Food, 5.0}}},
       {"Wulf", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Xeno", kMale, 2, {trait_GoatFan}, {}},
       {"Yrsa", kFemale, 104, {}, {}},
       {"Zane", kMale, 2, {trait_Miser}, {}},
       {"Ada", kFemale, 2, {trait_Teamwork}, {}},
       {"Bo", kMale, 2, {trait_Intuitive}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(80);
         us.setAdults(300);
         // Fifty food for 300 adults makes the clan hungry. No venture is started in this row,
         // unlike the ones at work, because it must still be free to start this year's.
         us.setFood(50);
         us.setSick(1);
     }},
    {"two ventures under way in a year with the clan hall complete",
     99,
     {{{"Cai", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Dag", kMale, 2, {}, {}},
       {"Eva", kFemale, 2, {trait_Waffler}, {}},
       {"Fox", kMale, 2, {trait_Xenophobe}, {}},
       {"Gil", kMale, 2, {trait_Inarticulate}, {}},
       {"Hel", kFemale, 2, {trait_Proverbial}, {}},
       {"Ivy", kFemale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(90);
         us.setAdults(300);
         // All three flags are needed for the complete hall that the row's name speaks of, so a
         // further stage of the hall would have to be added to this list.
         for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"})
             Game::setVariableToInteger(QString::fromLatin1(done), 1);
         // The organizer is passed on as an index, and both ventures below get the same one.
         // Calling first() requires that the clan has at least one leader by now.
         const int organizer = us.leaders().first()->index();
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), organizer, false);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Vigil")), organizer, false);
     }},
    {"a quiet year at work on a venture: thralls and the ancestral enemy on the members' minds",
     111,
     {{{"Jorn", kMale, 2, {trait_Merciful}, {}},
       {"Kaia", kFemale, 2, {trait_Merciful}, {{skill_Magic, 5.0}}},
       {"Lenn", kMale, 2, {trait_AntiEnemy}, {}},
       {"Mael", kMale, 2, {trait_ProEnemy}, {}},
       {"Nia", kFemale, 2, {trait_Xenophobe}, {}},
       {"Odd", kMale, 2, {trait_PureHorse}, {}},
       {"Pia", kFemale, 2, {}, {{skill_Leadership, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(70);
         us.setAdults(300);
         us.setMood(-3);
         // No head count can fall below a minimum of zero, so a warning about a clan too small to
         // last cannot take a seat from the remarks this row is after.
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 0);
         Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), us.leaders().first()->index(), false);
         Game::setVariableToString(QStringLiteral("slaveComplicit"), QStringLiteral("we keep thralls"));
         // This is the one setting that differs from the next row. Any other change made here must
         // be repeated there, or the two golden passages no longer show the effect of the
         // ancestral enemy alone.
         Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), OtherClan(2));
     }},
    {"the same year when the ancestral enemy names no clan: its remarks are left out",
     111,
     {{{"Jorn", kMale, 2, {trait_Merciful}, {}},
       {"Kaia", kFemale, 2, {trait_Merciful}, {{skill_Magic, 5.0}}},
       {"Lenn", kMale, 2, {trait_AntiEnemy}, {}},
       {"Mael", kMale, 2, {trait_ProEnemy}, {}},
       {"Nia", kFemale, 2, {trait_Xenophobe}, {}},
       {"Odd", kMale, 2, {trait_PureHorse}, {}},
       {"Pia", kFemale, 2, {}, {{skill_Leadership, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(70);
         us.setAdults(300);
         us.setMood(-3);
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 0);
         Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), us.leaders().first()->index(), false);
         Game::setVariableToString(QStringLiteral("slaveComplicit"), QStringLiteral("we keep thralls"));
         // A number in place of a clan: the variable is set, yet it yields no clan to name.
         // Council, dice number and all other settings repeat the row before, so whatever differs
         // in the speech comes from this line.
         Game::setVariableToInteger(QStringLiteral("qaAncestralEnemy"), 1);
     }},
};

}  // namespace

// Adds nothing to the shared fixture; the separate name gives these tests a suite of their own to
// be listed and filtered by.
class ClanRemarksTest : public RemarksTest {};

TEST_F(ClanRemarksTest, FixtureClansMatchTheGoldenFile)
{
    // All rows are composed into one text and compared with a single file, so adding or reordering
    // rows also means writing the golden file anew.
    ExpectMatchesGolden(QStringLiteral("ClanScreen.golden"), composeEach(kClanFixtures, screen_Clan));
}

// The council speaks of raiding the Northern Wheel "to get our children back" only where the
// Wheel can be raided as the kingdom that holds them: the sample chapter's Wheel is a clan of
// chariots that takes no children, so a new game's clan with few children hears what it can do
// for them instead.
TEST_F(ClanRemarksTest, FewChildrenAdviceIsHeardUnlessTheWheelHoldsOurChildren)
{
    const QString wheelLine = QStringLiteral("We can raid the Northern Wheel kingdom to get our children back.");
    // Whichever of its three endings the clan's knowledge of Bless Children gives.
    const QString childrenLine = QStringLiteral("We have few children.");
    // The two lines are held by reference to the strings above, which outlive the table. The cases
    // swap them, so each line is checked once as heard and once as unheard.
    const struct {
        const char* name;
        bool wheelHoldsChildren;  // whether the Wheel is made raidable, as a story that took them would
        const QString& heard;
        const QString& unheard;
    } cases[] = {
        {"the first management turn of a new game", false, childrenLine, wheelLine},
        {"the Wheel holding the clan's children", true, wheelLine, childrenLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up captures the case by reference, which holds because makeUp runs it within the
        // same pass of the loop.
        const RemarksFixture fixture{
            c.name,
            5,
            {{{"Asta", kFemale, 2, {}, {{skill_Leadership, 5.0}}},
              {"Bram", kMale, 2, {}, {{skill_Combat, 5.0}}},
              {"Cilla", kFemale, 2, {}, {{skill_Food, 5.0}}},
              {},
              {},
              {},
              {}}},
            [&c](PlayerClan& us, Game& game) {
                game.setTime(11);
                us.setAdults(400);
                // Sixty children to 400 adults is 0.15 for each adult, meant to count as few. The
                // assertion on fewChildren() after makeUp confirms it, so a changed threshold
                // fails there and not in the remarks.
                us.setChildren(60);
                Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 0);
                Clan* wheel = Clan::clanWithStereotype(QStringLiteral("northernWheel"));
                // A fatal assertion inside a lambda leaves only the lambda, which here protects
                // the next line from a null pointer. The test body has to look for the failure
                // itself once makeUp returns.
                ASSERT_NE(wheel, nullptr) << "the sample chapter has a Northern Wheel";
                // In the first case the flag is left as the new game has it, so the test would
                // also notice if the sample's Wheel became raidable by default.
                if (c.wheelHoldsChildren) wheel->setRaidable(true);
            }};
        makeUp(fixture);
        // Stops the test when the set-up failed, since its assertion could not end this function.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clan->fewChildren());
        clan->determineAdviceForScreen(screen_Clan, 0);
        // Compares only the start of each line, because the childrens' line has several endings,
        // and reads the seats anew at each call, so it must come after the advice is composed.
        const auto spoken = [this](const QString& start) {
            const QStringList lines = said();
            return std::any_of(lines.begin(), lines.end(), [&start](const QString& line) { return line.startsWith(start); });
        };
        EXPECT_TRUE(spoken(c.heard)) << seatsText().toStdString();
        EXPECT_FALSE(spoken(c.unheard)) << seatsText().toStdString();
    }
}

// The Clan screen's remarks composed after every turn of a played game (until its end):
// whatever the state, every seat has something to say and the composition logs no error.
TEST(ClanRemarksInPlay, EveryTurnOfTenYearsComposesWithoutError)
{
    // Fixed numbers make the played game repeat from run to run, so a failing turn can be found
    // again.
    PlayedGame played(2026, 99);
    played.checkVariables(false);
    // What a seat with nothing to say shows.
    const QStringList silent{QStringLiteral("I have no expertise in this field."), QStringLiteral("I don’t know what’s best."),
                             QStringLiteral("Ask someone else about this."), QStringLiteral("I have nothing to add."),
                             QStringLiteral("I don’t have anything to say right now."),
                             QStringLiteral("I have no specific advice to give."), QStringLiteral("I can’t think of anything else.")};
    // Counts turns, not seats: a turn adds one however many members speak. The final check
    // multiplies instead of dividing to avoid rounding; with 22 turns it needs 17 (68 against 66),
    // as 16 gives only 64.
    int spoken = 0;
    ASSERT_NO_FATAL_FAILURE(played.playYears(10, [&](PlayerClan& clan) {
        // Must come before the seats are read below, which hold the advice of this composition.
        played.composeAndCheck(clan, screen_Clan, 0, ScreenContext(screen_Clan));
        bool someoneSpoke = false;
        // A seat counts as silent only if its whole text equals one of the listed lines, so a new
        // or reworded stock line must be entered in the list or it would pass for speech.
        for (int s = 1; s <= kMaxRing; ++s) someoneSpoke = someoneSpoke || !silent.contains(clan.adviceForAdvisor(s));
        if (someoneSpoke) ++spoken;
    }));
    const int composed = played.turns();
    // The game may end before its ten years are over, so the bound is only 22 turns; it guards
    // against a run too short for the share of speaking turns to mean much.
    EXPECT_GE(composed, 2 * 11) << "the clan lasted " << composed << " turns";
    // The clan's screen always has something to talk about: in most turns someone says more than
    // that he has nothing to say.
    EXPECT_GE(spoken * 4, composed * 3) << "someone spoke in " << spoken << " of " << composed << " turns";
}
