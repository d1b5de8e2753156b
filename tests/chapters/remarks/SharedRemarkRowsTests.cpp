// The rows of the remarks several screens share, one table per remark method: what is set, which
// seat speaks (or that nobody does) and the remark it gives, whatever the dice chose.
#include "RemarkTemplatePattern.h"
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "model/Lineage.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"

#include <QTemporaryDir>

namespace {

// The ventures the shared remarks ask after, in place of the sample's. Each must be enabled
// before it may be performed, so that a row enables exactly those it needs.
const char* const kSharedRowVentures = R"(return {
  { ventureID = "venture_Watch", name = "Keep the border watch", skill = 12 },
  { ventureID = "venture_ForageForFood", name = "Forage for food", skill = 11, mustBeEnabled = true },
  { ventureID = "venture_HuntForFood", name = "Hunt for food", skill = 11, mustBeEnabled = true },
  { ventureID = "venture_TrapForFur", name = "Trap for furs", skill = 11, mustBeEnabled = true },
  { ventureID = "venture_GuardHerds", name = "Guard the herds", skill = 12, mustBeEnabled = true },
  { ventureID = "venture_Ceremony", name = "Hold a ceremony", skill = 18, mustBeEnabled = true },
  { ventureID = "venture_RestorePastures", name = "Restore the pastures", skill = 11, mustBeEnabled = true },
  { ventureID = "venture_RestoreReputation", name = "Restore our name", skill = 13, mustBeEnabled = true },
  { ventureID = "venture_ReligiousDenounce", name = "Denounce the heresy", skill = 18, mustBeEnabled = true },
  { ventureID = "venture_ReligiousSpread", name = "Spread the word", skill = 18, mustBeEnabled = true },
  { ventureID = "venture_ShareExploration", name = "Share what we found", skill = 13, mustBeEnabled = true },
})";

// A row: what is set before the method runs, the seat that gives the remark (0: any seat), and
// the remark as stored; a null remark means that nobody says anything.
struct SharedRow {
    // SCOPED_TRACE prints it, so a failure inside checkRows names the row it came from.
    const char* label;
    // Runs after the fixture's SetUp, so it states just what differs from that quiet baseline. An
    // empty function ({}) is allowed: checkRows skips it and the row tests the baseline itself.
    std::function<void()> setUp;
    // Seats count from 1, while the list said() returns counts from 0. With a null remark this
    // number is not read.
    int seat;
    // A UTF-8 template rather than exact words: alternatives stand in angle brackets split by
    // slashes, and nested ones in braces split by a backslash, doubled here for C++. IsWordingOf
    // decides whether a text fits it.
    const char* remark;
};

}  // namespace

// The fixture behind the tables. SetUp builds a council and a clan about which the tested methods
// have little to say, a row's set-up changes one circumstance, and checkRows then runs one
// AdviceGaldric method and looks for the expected template among the seats. Some tests skip
// checkRows and repeat its TearDown, SetUp, clearAdvice cycle by hand, where they must read the
// text itself.
class SharedRemarkRowsTest : public RemarksTest {
protected:
    // Runs once for the test and again for each row, so it must rebuild all the state a row may
    // change. Tests rely on its numbers: a changed stock, skill or date here can make a row speak,
    // or fall silent, for a reason its label does not give.
    void SetUp() override
    {
        RemarksTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("SharedRowVentures.lua"));
        // Written anew on each SetUp to the same path; the directory outlives the cycle, so the
        // file is just replaced.
        WriteFileBytes(path, kSharedRowVentures);
        // The ventures are held statically, outside the game object, so the base class's SetUp
        // does not replace them. They are dropped first and the rows' own table loaded after.
        Venture::resetForTesting();
        Venture::loadVenturesFrom(path);
        // Each seat has one skill above the rest; nobody holds a trait until a row gives one.
        seatCouncil({{{"Aldo", kMale, 2, {}, {{skill_Leadership, 5.0}}},
                      {"Bera", kFemale, 5, {}, {{skill_Magic, 5.0}}},
                      {"Cato", kMale, 103, {}, {{skill_Diplomacy, 5.0}}},
                      {"Dara", kFemale, 2, {}, {{skill_Food, 5.0}}},
                      {"Edo", kMale, 2, {}, {{skill_Combat, 5.0}}},
                      {"Fenn", kMale, 2, {}, {}},
                      {"Gara", kFemale, 2, {}, {}}}});
        // Stocks between the extremes the rows ask for. Food of 500 brings no call for hunters,
        // where 10 does; goods of 50 are enough to finish houses but are not yet the wealth that
        // 500 is; one head of cattle for each person counts as neither small nor large herds.
        clan->setFood(500);
        clan->setGoods(50);
        clan->setHerds(clan->population());
        clan->setWarriors(30);
        clan->setMagic(3);
        // -1 stands for no omen; the "no omen" row of RaidOmens sets the same value and expects
        // silence.
        clan->setOmenOfConcern(-1);
        while (!clan->concerns().empty()) clan->clearConcern(clan->concerns().front().get());
        // Level 0 is the quiet one: 1 or more brings the bandit remarks and the venture suggestion
        // to scour the valley.
        Game::setVariableToInteger(QStringLiteral("banditThreat"), 0);
        // A year has 11 turns counted from 0, so 11 * 4 + 9 = 53 is the tenth turn of its year.
        game->setTime(11 * 4 + 9);  // the Storm season of year 4: no season remark
        // A raid this turn, and the northern kingdom out of reach: no raid remark unless a row asks.
        clan->raided(2, type_Raid, 1, 0);
        // The lookup may give null, so the kingdom is changed only when it exists. The row on the
        // northern kingdom switches it back to raidable.
        if (Clan* wheel = Clan::clanWithStereotype(QStringLiteral("northernWheel"))) wheel->setRaidable(false);
    }
    void TearDown() override
    {
        // The preference is static and some rows leave it set while the method speaks, as the
        // families and faiths do. Without this reset it would steer the dice of the next row and
        // of later tests.
        Dice::setDicePreference(0);
        RemarksTest::TearDown();
        // The next game reads the sample's ventures again.
        Venture::resetForTesting();
    }

    // Takes one trait constant and turns it into the mask that setTraits expects.
    void giveTrait(int seat, int trait) { clan->ringMember(seat)->setTraits(TraitMask(trait)); }
    void setDeity(int seat, int deity) { clan->ringMember(seat)->setDeity(deity); }
    // Stores a list of clans under a script variable. The indexes go through OtherClan when the
    // set-up runs, so they resolve in the row's own game and not in one already torn down.
    void setClans(const char* variable, std::initializer_list<int> indexes)
    {
        OSLValue clans = OSLValue::value();
        for (const int index : indexes) clans.addValue(OSLValue::valueWithClan(OtherClan(index)));
        Game::setVariableToValue(QLatin1String(variable), clans);
    }

    // Each row on a new game: its set-up, the method, and who said what.
    void checkRows(const std::vector<SharedRow>& rows, const std::function<void(AdviceGaldric&)>& give)
    {
        for (const SharedRow& row : rows) {
            SCOPED_TRACE(row.label);
            TearDown();
            SetUp();
            if (row.setUp) row.setUp();
            // Whatever the set-up caused to be said is dropped, so the texts below come from the
            // method under test.
            clan->clearAdvice();
            AdviceGaldric remarks(*clan);
            give(remarks);
            const QStringList texts = said();
            const std::string all = texts.join(QStringLiteral(" | ")).toStdString();
            // Silence is required of each seat, not just of the one named. The loop then moves on,
            // since there is no speaker to look for.
            if (!row.remark) {
                for (const QString& text : texts) EXPECT_TRUE(text.isEmpty()) << all;
                continue;
            }
            const QString remark = QString::fromUtf8(row.remark);
            // -1 means not found. The search ends at the lowest seat whose text fits, so if two
            // seats gave the same remark the first would be compared with row.seat. Other seats
            // may say something else without failing the row, which lets two rows share one set-up
            // and check different speakers.
            int speaker = -1;
            for (int s = 1; s <= kMaxRing && speaker == -1; ++s)
                if (IsWordingOf(texts.at(s - 1), remark)) speaker = s;
            // An ASSERT leaves checkRows at once, so the rows after a missing remark are not run.
            // A wrong seat is an EXPECT and lets them go on.
            ASSERT_NE(speaker, -1) << "nobody said it: " << all;
            // Seat 0 accepts any speaker, for remarks whose seat the table does not fix.
            if (row.seat > 0) {
                EXPECT_EQ(speaker, row.seat) << all;
            }
        }
    }

    // Belongs to the fixture object and not to the SetUp and TearDown cycle, so the path stays
    // valid through all rows of a test and the directory is removed with the fixture.
    QTemporaryDir m_dir;
};

// The flag decides whether a low threat is worth a remark. Levels 2 and 1 give the same warning
// under either flag's table, while level 0 gives the reassurance with true and silence with false.
TEST_F(SharedRemarkRowsTest, Banditry)
{
    const char* const threat = "<The valley is {plagued\\infested} with bandits/Bandits pose a threat to our missions/"
                               "Bandits are becoming a real threat>. We could assign a larger escort, or first devote "
                               "some time to scouring the area for bandits.";
    const char* const low = "<We should be safe from bandits/The threat of banditry is low>.";
    // Returns a set-up instead of setting the level at once: the value must be written after
    // checkRows has rebuilt the game.
    const auto banditThreat = [](int level) {
        return [level] { Game::setVariableToInteger(QStringLiteral("banditThreat"), level); };
    };
    checkRows({{"a threat", banditThreat(2), 0, threat}, {"low", banditThreat(0), 0, low}},
              [](AdviceGaldric& a) { a.giveBanditryAdviceIncludingLow(true); });
    checkRows({{"a threat, the low left out", banditThreat(1), 0, threat}, {"low, left out", banditThreat(0), 0, nullptr}},
              [](AdviceGaldric& a) { a.giveBanditryAdviceIncludingLow(false); });
}

// The "quelmir" variable selects the sentence: 1 secret, 2 spread, 3 opposed, 5 for a gift, 6
// accepted, 8 open. Values 4 and 7 give silence.
TEST_F(SharedRemarkRowsTest, TheQuelmirQuestion)
{
    // For value 2 the list of rejecters tells success from a mere attempt: with clan 2 in it the
    // council says \"We spread\", and without it \"We attempted to spread\".
    const auto quelmir = [this](int value, bool spread = false) {
        return [this, value, spread] {
            Game::setVariableToInteger(QStringLiteral("quelmir"), value);
            if (spread) setClans("quelmirRejecterClans", {2});
        };
    };
    // Religion 103 (seat 3) speaks for the revelation.
    checkRows({{"kept secret", quelmir(1), 3, "We keep the Quelmir Revelation as our holy secret."},
               {"spread", quelmir(2, true), 3, "We spread the Quelmir Revelation."},
               {"spread to nobody", quelmir(2), 3, "We attempted to spread the Quelmir Revelation."},
               {"opposed", quelmir(3), 3, "We oppose the Quelmir Heresy."},
               {"indifferent before the scene", quelmir(4), 0, nullptr},
               {"for a gift", quelmir(5), 3,
                "We are willing to share the secrets of the Quelmir Revelation in exchange for a gift."},
               {"accepted", quelmir(6), 3, "We accept the Quelmir Revelation."},
               {"open", quelmir(8), 3, "We are open to hearing more about Quelmir."},
               {"no word for 7", quelmir(7), 0, nullptr},
               {"a union silences it",
                [&] {
                    // The trailing parentheses run the set-up that quelmir(1) returns. Alone it
                    // gives the \"kept secret\" remark, so the silence expected here is the work
                    // of believerUnion.
                    quelmir(1)();
                    Game::setVariableToInteger(QStringLiteral("believerUnion"), 1);
                },
                0, nullptr},
               {"without the revelation's priest, the best at Prophecy",
                [&] {
                    quelmir(6)();
                    // Seat 3 is moved to another god, leaving no worshipper of 103 on the council.
                    // The sentence must still be spoken, but by whoever is chosen instead, hence
                    // seat 0.
                    setDeity(3, 2);
                },
                0, "We accept the Quelmir Revelation."}},
              [](AdviceGaldric& a) { a.giveQuelmirAdvice(); });
}

// Each row gives the clan one concern and expects the matching proposal. A venture already begun
// turns the proposal for fields or pastures into one for next year.
TEST_F(SharedRemarkRowsTest, EarlyVentures)
{
    // The defaults describe the plain case: no venture begun and the 50 goods of SetUp. The goods
    // matter to the houses rows, which test both sides of the bound: 25 is enough to finish them,
    // 24 is not.
    const auto concern = [this](int id, bool ventureBegun = false, int goods = 50) {
        return [this, id, ventureBegun, goods] {
            clan->addConcern(Concern::concernWithID(id, QString(), 2, 0, 0));
            clan->setGoods(goods);
            // The border watch is the one venture in the table that needs no enabling, so it can
            // be started directly. What it does is beside the point; it uses up the year's
            // venture.
            if (ventureBegun) clan->startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), clan->ring(6), false);
        };
    };
    checkRows({{"small fields", concern(concern_SmallFields), 0,
                "I would be happy to lead the entire clan in <preparing more/expanding our> fields."},
               {"small fields, this year's venture begun", concern(concern_SmallFields, true), 0,
                "When we can start another venture next year, I would be happy to lead the entire clan in <preparing "
                "more/expanding our> fields."},
               {"small pastures", concern(concern_SmallPastures), 0,
                "Our <animals need/herds need/livestock needs> more <pastures to graze in/pasture land>."},
               {"small pastures, this year's venture begun", concern(concern_SmallPastures, true), 0,
                "Although our <animals need/herds need/livestock needs> more <pastures to graze in/pasture land>, we "
                "will have to wait until next year to clear more <land/pastures>."},
               {"unfinished houses, wealth enough", concern(concern_UnfinishedHouses, false, 25), 1,
                "<People have lived with partially done houses long enough/It’s time for the clan to finish their "
                "houses>."},
               {"unfinished houses, too little wealth", concern(concern_UnfinishedHouses, false, 24), 1,
                "<As soon as we have enough wealth, we should set the clan to finishing our houses/We should be sure to "
                "set aside enough wealth to finish our houses>."},
               {"tired fields", concern(concern_FieldsStress), 0,
                "It is time <to prepare new fields/to turn some of our pastures into fields>."},
               {"nothing to do", {}, 0, nullptr}},
              [](AdviceGaldric& a) { a.giveEarlyVentureAdvice(); });
}

// A remark here is put together from parts: a sentence on our standing, then perhaps one on herds
// or wealth, or one on the clans that share our view of Quelmir. The two tables check the two
// kinds of second sentence.
TEST_F(SharedRemarkRowsTest, OurStandingAmongTheRiders)
{
    // Opening sentences shared by the rows below. They are chosen by saskaronGestalt, whose values
    // do not run from worst to best: 0 is low, 2 is fair and 1 is good.
    const char* const low = "<Overall/In general/As a whole>, other Rider clans <hold us in little regard/think poorly of us>.";
    const char* const fair =
        "Our <prestige within/{general\\overall} respect among/standing with> Rider clans is <reasonable/fair>.";
    const char* const good = "Our <prestige within/{general\\overall} respect among/standing with> Rider clans is good.";
    // Sets all three inputs each time, so that a row about herds cannot pick up the wealth
    // sentence by accident, nor the other way round.
    const auto standing = [this](int gestalt, int herds, int goods) {
        return [this, gestalt, herds, goods] {
            Game::setVariableToInteger(QStringLiteral("saskaronGestalt"), gestalt);
            clan->setHerds(herds);
            clan->setGoods(goods);
        };
    };
    // Read once as a plain number, before checkRows replaces the game, and valid afterwards
    // because each SetUp starts from the same clan. Herds equal to it bring no herds sentence, 0
    // brings the small-herds one, and twice the number the large-herds one.
    const int people = clan->population();
    // The rows keep bare pointers from constData(), so each joined text must be a named variable
    // that lives until checkRows returns. A temporary in the row would leave the pointer dangling.
    const auto with = [](const char* start, const char* rest) { return QByteArray(start) + rest; };
    const QByteArray lowSmall = with(low, " Nor are they impressed by our small herds.");
    const QByteArray fairSmall = with(fair, " But they are not impressed by our small herds.");
    const QByteArray goodSmall = with(good, " But they are not impressed by our small herds.");
    const QByteArray goodHerds = with(good, " And our large herds also help our reputation.");
    const QByteArray goodWealth = with(good, " Our store of wealth also helps our reputation.");
    // The diplomat (seat 3) speaks.
    checkRows({{"low", standing(0, people, 50), 3, low},
               {"low, small herds", standing(0, 0, 50), 3, lowSmall.constData()},
               {"fair", standing(2, people, 50), 3, fair},
               {"fair, small herds", standing(2, 0, 50), 3, fairSmall.constData()},
               {"good, small herds", standing(1, 0, 50), 3, goodSmall.constData()},
               {"good, large herds", standing(1, 2 * people, 50), 3, goodHerds.constData()},
               {"good, wealthy", standing(1, people, 500), 3, goodWealth.constData()},
               {"good", standing(1, people, 50), 3, good},
               {"small herds after the skyfall are no shame",
                [&] {
                    // The same inputs as \"low, small herds\", which adds a sentence on the herds.
                    // With cataclysmIsRecent set, just the opening sentence may remain.
                    standing(0, 0, 50)();
                    Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
                },
                3, low}},
              [](AdviceGaldric& a) { a.giveGestaltAdvice(); });

    // The clans of our faith: how they think of us, or that there are none.
    const auto faith = [this, standing, people](int quelmir, int gestalt, const char* clans, const char* groupGestalt,
                                                int groupValue, bool others) {
        // Captures by copy, because the set-up runs after faith has returned. The variable names
        // are kept as pointers, which is enough for string literals.
        return [=, this] {
            // Average herds and goods first, so that no sentence on herds or wealth takes the
            // place of the one on the clans of our faith.
            standing(gestalt, people, 50)();
            Game::setVariableToInteger(QStringLiteral("quelmir"), quelmir);
            // Without others the list stays unset, and the remark becomes that no other clan
            // shares our view, even though the group's gestalt is 1.
            if (others) setClans(clans, {2, 3});
            Game::setVariableToInteger(QLatin1String(groupGestalt), groupValue);
        };
    };
    // The link word follows from comparing two gestalts on the same scale (0 low, 1 good, 2 fair).
    // Riders good and group low give \"But\"; both low give \"The clans\"; Riders low and group
    // good give \"At least\"; Riders fair and group good give plain \"Clans\"; both good give
    // \"And\".
    const QByteArray decent = with(fair, " We have a decent reputation within clans <who/that> <accept/acknowledge> the "
                                         "Quelmir Revelation.");
    const QByteArray but = with(good, " But clans <who/that> <accept/acknowledge> the Quelmir Revelation don’t think well "
                                      "of us.");
    const QByteArray the = with(low, " The clans <who/that> reject the Quelmir heresy don’t think well of us.");
    const QByteArray atLeast = with(low, " At least the clans <who/that> <accept/acknowledge> the Quelmir Revelation "
                                         "think well of us.");
    const QByteArray clansThat = with(fair, " Clans <who/that> reject the Quelmir heresy think well of us.");
    // The trailing underscore is needed because \"and\" is an operator keyword in C++.
    const QByteArray and_ = with(good, " And clans <who/that> <accept/acknowledge> the Quelmir Revelation think well of us.");
    const QByteArray alone = with(good, " <Sadly/Unfortunately> no other clans believe the Quelmir Revelation.");
    const QByteArray aloneAgainst = with(good, " <Sadly/Unfortunately> no other clans oppose the Quelmir Heresy.");
    // With quelmir at 1 the group is the believers, read from quelmirBelieverClans and
    // believerGestalt; with 3 it is the rejecters and their own pair of variables. Each row must
    // fill the pair that fits its quelmir value.
    checkRows({{"believers think it decent", faith(1, 2, "quelmirBelieverClans", "believerGestalt", 2, true), 3,
                decent.constData()},
               {"believers think little of us", faith(1, 1, "quelmirBelieverClans", "believerGestalt", 0, true), 3,
                but.constData()},
               {"rejecters think little of us", faith(3, 0, "quelmirRejecterClans", "rejecterGestalt", 0, true), 3,
                the.constData()},
               {"believers think well, the Riders not", faith(1, 0, "quelmirBelieverClans", "believerGestalt", 1, true), 3,
                atLeast.constData()},
               {"rejecters think well", faith(3, 2, "quelmirRejecterClans", "rejecterGestalt", 1, true), 3,
                clansThat.constData()},
               {"believers and Riders think well", faith(1, 1, "quelmirBelieverClans", "believerGestalt", 1, true), 3,
                and_.constData()},
               {"no other believer", faith(1, 1, "quelmirBelieverClans", "believerGestalt", 1, false), 3, alone.constData()},
               {"no other rejecter", faith(3, 1, "quelmirRejecterClans", "rejecterGestalt", 1, false), 3,
                aloneAgainst.constData()}},
              [](AdviceGaldric& a) { a.giveGestaltAdvice(); });
}

// One exclusion can be explained by two voices: the leader in seat 1 speaks about the member, and
// the member kept back speaks for himself or herself. Rows with the same set-up but different
// seats check both.
TEST_F(SharedRemarkRowsTest, MembersKeptFromMissions)
{
    // Tovik sits in seat 6, Kethra in seat 7.
    const auto keep = [this](const char* list, std::initializer_list<int> seats) {
        // Each list entry pairs the person with the number clan->ring gives for the seat, the same
        // pair that setVariableToPerson takes below.
        OSLValue kept = OSLValue::value();
        for (const int s : seats) kept.addValue(OSLValue::valueWithPerson(clan->ringMember(s), clan->ring(s)));
        Game::setVariableToValue(QLatin1String(list), kept);
    };
    // Names the two people without keeping either back. The \"nobody kept\" row uses it alone and
    // expects silence, so being named is not enough to cause a remark.
    const auto tovikAndKethra = [this] {
        Game::setVariableToPerson(QStringLiteral("tovik"), clan->ringMember(6), clan->ring(6));
        Game::setVariableToPerson(QStringLiteral("kethra"), clan->ringMember(7), clan->ring(7));
    };
    // The queued script supplies the reason: the wedding plans, the proposal to Imbrela, or, with
    // nullptr, nothing known, which yields the talk of his moods.
    const auto tovikKept = [=, this](const char* queued) {
        return [=, this] {
            tovikAndKethra();
            keep("missionExclusion", {6});
            if (queued) game->queueScript(QLatin1String(queued), 5);
        };
    };
    checkRows({{"the wedding", tovikKept("scene_131WeddingPlans"), 1,
                "Tovik is so distracted by his upcoming wedding that I wouldn’t want him representing the clan right now."},
               {"the proposal", tovikKept("code_124ImbrelaProposal"), 1,
                "Tovik is so distracted by thoughts of proposing to Imbrela that I wouldn’t want him representing the "
                "clan right now."},
               {"moody", tovikKept(nullptr), 1, "Tovik has been <down at the mouth/acting moody> lately. He’s often away on long rides."},
               {"moody, his own word on a mission", tovikKept(nullptr), 6,
                "<I’m sorry, I/I/I apologize, but I> have too <much to think about/many other things on my mind> "
                "<lately/these days/just now>. I wouldn’t be able to represent <the clan/the {.plural}> <properly/at all "
                "well>."},
               {"with child",
                [=] {
                    tovikAndKethra();
                    // The same list that holds Tovik in the rows above; the reason given depends
                    // on who is in it. Kethra is said to be with child without any script being
                    // queued.
                    keep("missionExclusion", {7});
                },
                1, "Kethra is with child, and shouldn’t go on missions."},
               {"with child, her own word",
                [=] {
                    tovikAndKethra();
                    keep("missionExclusion", {7});
                },
                7, "The midwives say I should not travel. I think they’re wrong, but I promised I’d listen."},
               {"not for exploring",
                [=] {
                    tovikAndKethra();
                    // A separate list from missionExclusion. Being kept from exploring brings its
                    // own remark, and here it comes from the leader.
                    keep("explorationExclusion", {6});
                },
                1, "Tovik shouldn’t go exploring right now. His mind wouldn’t be on it."},
               {"nobody kept", tovikAndKethra, 0, nullptr}},
              [](AdviceGaldric& a) { a.giveIndividualAdviceInMission(true); });
    // False means that no mission is being chosen. Tovik then admits to being distracted but
    // leaves out the apology for not representing the clan.
    checkRows({{"moody, his own word at home", tovikKept(nullptr), 6, "<I’m sorry, I/I> have a lot <to think about lately/on my mind>."}},
              [](AdviceGaldric& a) { a.giveIndividualAdviceInMission(false); });
}

// The method has two subjects and rolls for one of them, so each set-up fixes the dice as well as
// the council. The speaker is the same for both.
TEST_F(SharedRemarkRowsTest, TheCouncilsFamiliesAndFaiths)
{
    // The leader (seat 1) speaks. A roll of 1 speaks of the families, a roll of 2 of the faiths.
    const auto families = [this](bool all, int magic) {
        return [this, all, magic] {
            // -1 pushes the roll to its low end, here 1, and so to the families; faiths uses 1 for
            // the high end, here 2. The preference must still hold when the method runs, so it is
            // left for TearDown to clear.
            Dice::setDicePreference(-1);
            const QList<Lineage*> lineages = Lineage::allLineages();
            // Guards the indexing below, which needs one lineage for each seat. Inside this lambda
            // the ASSERT ends just the set-up, though the test is still marked as failed.
            ASSERT_GE(lineages.size(), kMaxRing);
            // With all set, seat 1 takes lineage 0 and so on up to seat 7 with lineage 6, giving
            // seven different families. Otherwise all seats share lineage 0.
            for (int s = 1; s <= kMaxRing; ++s) clan->ringMember(s)->assignFamily(lineages.at(all ? s - 1 : 0));
            clan->setMagic(magic);
        };
    };
    const auto faiths = [this](int deity, int speakerDeity) {
        return [this, deity, speakerDeity] {
            Dice::setDicePreference(1);
            // The order matters: seats 2 to 7 get deity 2, seat 1 its own, and then seat 4 may be
            // overwritten. So faiths(3, 2) leaves one worshipper of 3 among followers of 2, while
            // a deity of 0 leaves seat 4 with the rest.
            for (int s = 2; s <= kMaxRing; ++s) setDeity(s, 2);
            setDeity(1, speakerDeity);
            if (deity != 0) setDeity(4, deity);
        };
    };
    const char* const ritualsThanksTo = "<{.councilCap}/Council> members represent their deities. We can "
                                        "<conduct/perform> more <r> rituals <thanks to {w}’s worship of {g}/because {w} "
                                        "worships {g}>.";
    // Families count through clan magic: all seven present with magic 0 gives silence, since there
    // is no gain to speak of. For the faiths, 109 in seat 4 is named when the speaker follows 2,
    // but when the speaker worships 109 too the general sentence is used.
    checkRows({{"all seven families", families(true, 3), 1,
                "Because <all seven families are represented on the {.council}/we have members of each of the Seven "
                "Families on the {.council}>, we have more clan magic."},
               {"all seven families, no magic", families(true, 0), 0, nullptr},
               {"one family", families(false, 3), 1,
                "Because <not all seven families are represented on the {.council}/we don’t have members of each of the "
                "Seven Families on the {.council}>, we have less clan magic than we might."},
               {"a worshipper of the crops", faiths(3, 2), 1, ritualsThanksTo},
               {"a worshipper of the wanderers' god", faiths(109, 2), 1, ritualsThanksTo},
               {"the speaker worships the wanderers' god", faiths(109, 109), 1,
                "The membership of the <council/{.council}> lets us devote more magic to certain areas."},
               {"no faith of an area", faiths(0, 2), 1,
                "The membership of the <council/{.council}> lets us devote more magic to certain areas."}},
              [](AdviceGaldric& a) { a.giveMembershipAdvice(); });
    // The area named is the first faith of the list held on the council.
    TearDown();
    // A game by hand, as in checkRows. The table above matches a template in which the area is
    // still the placeholder <r>, so it cannot tell which rituals were named.
    SetUp();
    faiths(3, 2)();
    AdviceGaldric(*clan).giveMembershipAdvice();
    // Deity 3 in seat 4 must come out as the word \"crop\". The spaces around the phrase make sure
    // that it stands as whole words.
    EXPECT_TRUE(clan->adviceForAdvisor(1).contains(QStringLiteral(" crop rituals "))) << clan->adviceForAdvisor(1).toStdString();
}

// The same omen is judged differently by each raid screen, so there is a table for each. Seat 2,
// strongest in Magic, reads most omens; seat 5, strongest in Combat, speaks of the ravens.
TEST_F(SharedRemarkRowsTest, RaidOmens)
{
    // The harsh flag gives seat 6 a trait that makes it object to the call for peace. The omen is
    // the same in both rows, so the trait alone brings in the second voice.
    const auto omen = [this](int id, bool harsh = false) {
        return [this, id, harsh] {
            clan->setOmenOfConcern(id);
            if (harsh) giveTrait(6, trait_Harsh);
        };
    };
    // Binds the screen to the method call, so that a table states it once. The inner lambda copies
    // screen, and checkRows uses it before returning.
    const auto forScreen = [&](int screen, const std::vector<SharedRow>& rows) {
        checkRows(rows, [screen](AdviceGaldric& a) { a.giveRaidOmenAdviceFor(screen); });
    };
    // For a herd raid, the omen of general raid luck is played down and the omen of herd-raid luck
    // is advice on numbers. The War and Raid tables turn the first into encouragement.
    forScreen(screen_CattleRaid,
              {{"no raids, even on herds", omen(concern_NoRaidOmen), 2,
                "The White Goddess asked us not to raid. That includes raids on herds."},
               {"the harsh one disagrees", omen(concern_NoRaidOmen, true), 6,
                "Lenvara is always going on about peacefulness. Why should we listen to her this year?"},
               {"luck that spares the herds", omen(concern_RaidLuckOmen), 2, "The omen didn’t really apply to herd raids."},
               {"herd-raid luck", omen(concern_CattleRaidLuckOmen), 2,
                "No more than a dozen warriors and this raid should go well."},
               {"a free raid", omen(concern_FreeRaidOmen), 2, "That omen about elk outracing a wolf is a good one for raiding."},
               {"no omen", omen(-1), 0, nullptr}});
    forScreen(screen_War,
              {{"no raids", omen(concern_NoRaidOmen), 2,
                "The White Goddess asked us not to raid. We should honor her respect for life."},
               {"raid luck", omen(concern_RaidLuckOmen), 2,
                "Nothing in battle is certain, but the omens for raiding are <positive/favorable>."},
               {"ravens", omen(concern_Ravens1Omen), 5,
                "The omens suggest we will be raided. We should prepare for that, rather than <go raiding/send out a "
                "raiding party>."}});
    forScreen(screen_Raid,
              {{"raid luck", omen(concern_RaidLuckOmen), 2,
                "Nothing in battle is certain, but the omens are certainly favorable."},
               {"herd-raid luck", omen(concern_CattleRaidLuckOmen), 2, "The omens spoke of successful herd raiding."},
               {"ravens", omen(concern_Ravens1Omen), 5,
                "If the omens about being raided are right, we might want to hold off on sending out warriors out."}});
}

// One method covers the season, standing promises and the time since the last raid. SetUp silences
// all three, with a tenth turn, no variables and a raid this very turn, so that each row wakes one
// of them.
TEST_F(SharedRemarkRowsTest, TheRaidingSeasonAndOurPromises)
{
    // Takes the turn counted from 1, while game time counts from 0, hence the - 1. season(1) gives
    // 44, the first turn of year 4, and season(11) gives 54, the last.
    const auto season = [this](int turnInYear) { return [this, turnInYear] { game->setTime(11 * 4 + turnInYear - 1); }; };
    const auto kethraFoe = [this](bool seated) {
        return [this, seated] {
            // Fetched before the seat may be vacated, since afterwards seat 7 no longer leads to
            // her. The variable therefore names Kethra in both cases; what changes is whether she
            // can speak for herself.
            Person* kethra = clan->ringMember(7);
            Game::setVariableToPerson(QStringLiteral("kethra"), kethra, kethra->index());
            Game::setVariableToClan(QStringLiteral("kethraFoe"), OtherClan(2));
            game->queueScript(QStringLiteral("news_290RaidCheck"), 3);
            if (!seated) clan->vacateRing(7);
            // Given in both cases, but the row that expects seat 6 to speak is the one where
            // Kethra has left the council.
            giveTrait(6, trait_Matriarchal);
        };
    };
    // Sets any number of integer variables and clan lists in one go, for rows whose promise needs
    // both, such as a pact flag together with the clans it covers.
    const auto set = [this](std::initializer_list<std::pair<const char*, int>> integers,
                            std::initializer_list<std::pair<const char*, std::vector<int>>> clanLists = {}) {
        // Copied into vectors because the array behind an initializer_list is gone once the row
        // has been built, long before the set-up runs.
        std::vector<std::pair<const char*, int>> numbers(integers);
        std::vector<std::pair<const char*, std::vector<int>>> lists(clanLists);
        return [this, numbers, lists] {
            for (const auto& [name, value] : numbers) Game::setVariableToInteger(QLatin1String(name), value);
            for (const auto& [name, indexes] : lists) {
                OSLValue clans = OSLValue::value();
                for (const int index : indexes) clans.addValue(OSLValue::valueWithClan(OtherClan(index)));
                Game::setVariableToValue(QLatin1String(name), clans);
            }
        };
    };
    // Puts the clock at turn 11 * 20 + 9 = 229, records a raid there, then moves on by whole
    // years: with 3 years the time is 262. The raid falls after the one from SetUp, in year 4, and
    // whole years keep the turn in the year the same, so no season remark appears.
    const auto yearsSinceRaid = [this](int years) {
        return [this, years] {
            game->setTime(11 * 20 + 9);
            clan->raided(2, -4, 1, 0);
            game->setTime(11 * 20 + 9 + 11 * years);
        };
    };
    // Taken from the chapter rather than written as a number, so that the rows below follow it:
    // one year more gives the reproach, one year less the milder warning. The assertion keeps the
    // lower figure from going below zero.
    const int disrespect = game->chapter().yearsWithoutRaidsLeadsToDisrespect();
    ASSERT_GE(disrespect, 1);
    // The set-ups of a promise and its variants differ by little. With both warPromise and
    // weDontRaid filled, one sentence must name both; with a single list, the shorter sentence is
    // used. Most promises come from the leader in seat 1, food and season from seat 4, and respect
    // among clans from seat 3.
    checkRows({{"Sea: plant first", season(1), 4,
                "<We need to finish planting before we raid/This is the season to plant, not to raid>."},
               {"Earth: the harvest", season(5), 4,
                "<It’s harvest time, and we need all hands to bring it in/We must take in the harvest, not send the "
                "reapers off to war>."},
               {"Fire: the crops ripen", season(3), 4,
                "<We can raid while our crops ripen/Our crops can grow while we raid>, if we choose to."},
               {"Dark: the cold", season(7), 4,
                "<The world keeps getting colder, so I can’t say if we will be able to raid now/Raiding during the cold "
                "season is risky>."},
               {"Sacred Time: no season remark", season(11), 0, nullptr},
               {"Kethra's foe, from her own seat", kethraFoe(true), 7, "Raid the insolent <kethraFoe.plural>."},
               {"Kethra's foe, the promise", kethraFoe(true), 1,
                "We promised to raid the first clan that mocked Kethra. So we need to raid the <kethraFoe.plural>."},
               {"Kethra's foe, the matriarch", kethraFoe(false), 6, "Raid the <kethraFoe> clan, which mocks our Kethra."},
               {"the northern kingdom",
                [] { Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(true); }, 1,
                "We can raid the Northern Wheel kingdom to get our children back."},
               {"the Wheel king's peace", set({{"wheelPayoff", 1}}), 1,
                "We shouldn’t raid any of the Wheel clans, because we bought peace from their king. At least they "
                "shouldn’t be raiding us."},
               {"both promises", set({}, {{"warPromise", {2}}, {"weDontRaid", {3, 4}}}), 1,
                "We promised to raid the <r.plural>, and that we would not raid the <n.commaPlurals>."},
               {"a war promise", set({}, {{"warPromise", {2}}}), 1, "We promised our people we’d raid the <r.plural>."},
               {"a peace promise", set({}, {{"weDontRaid", {3}}}), 1, "We promised <we wouldn’t/not to> raid the <n.commaPlurals>."},
               {"the believers' pact", set({{"believerPact", 1}}, {{"quelmirBelieverClans", {2}}}), 1,
                "We agreed not to raid clans that accept the Quelmir Revelation."},
               {"the rejecters' pact", set({{"rejecterPact", 1}}, {{"quelmirRejecterClans", {2}}}), 1,
                "We agreed not to raid clans that reject the Quelmir Heresy."},
               {"a bounty", set({}, {{"bountyClans", {2, 3}}, {"alliedBountyPayer", {4}}}), 1,
                "If we raid the <r> or <t> clans, the <alliedBountyPayer.plural> will pay us a bounty."},
               {"the helpers expect peace", set({}, {{"peaceExpectation", {2}}}), 3,
                "The <c.plural> helped us, and would be offended if we paid them back with a raid."},
               {"long without a raid", yearsSinceRaid(disrespect + 1), 3,
                "It has been <~y> <year#years> since our last raid for more than herds. We are losing the respect of the other "
                "clans in the Valley."},
               {"a while without a raid", yearsSinceRaid(disrespect - 1), 3,
                "It has been <~y> <year#years> since we <last raided/sent out raiders> for more than herds. Other clans are "
                "<beginning to think less of us/starting to doubt our might>."}},
              [](AdviceGaldric& a) { a.giveRaidSeasonAndPromiseAdvice(); });

    // The omen that asks for a raid speaks its own saga.
    TearDown();
    // Done by hand because the expected text is the concern's own saga and not one of the method's
    // templates.
    SetUp();
    auto omen = std::make_unique<Concern>();
    omen->setConcernID(concern_ShouldRaid1Omen);
    omen->setType(kOmenConcern);
    omen->setOmenSaga(QStringLiteral("The wolves howled for blood, and the young ones sharpened their spears."));
    // One year ahead of the current time, so the omen is still running when the method looks at
    // it.
    omen->setEnds(game->time() + 11);
    // The move hands the concern to the clan; omen is null from here on and must not be used
    // again.
    clan->addConcern(std::move(omen));
    // The concern carries the saga, and this marks it as the omen that counts. SetUp cleared both,
    // so both are set here.
    clan->setOmenOfConcern(concern_ShouldRaid1Omen);
    clan->clearAdvice();
    AdviceGaldric(*clan).giveRaidSeasonAndPromiseAdvice();
    // QStringList::contains compares whole entries: some seat must say exactly the saga, with
    // nothing added.
    EXPECT_TRUE(said().contains(QStringLiteral("The wolves howled for blood, and the young ones sharpened their spears.")))
        << said().join(QStringLiteral(" | ")).toStdString();
}

// The years since the last raid as the council says them: "year" for one, "years" for more, in
// both the warning and the reproach.
TEST_F(SharedRemarkRowsTest, TheYearsWithoutARaidReadInTheirNumber)
{
    const int disrespect = game->chapter().yearsWithoutRaidsLeadsToDisrespect();
    // One year and two stand within the warning's years, five beyond them.
    ASSERT_LE(disrespect - 2, 1);
    // Together the three assertions leave 2 or 3 as the chapter's figure. If the chapter changes
    // beyond that, the test stops here instead of comparing a year with the wrong kind of
    // sentence.
    ASSERT_GE(disrespect, 2);
    ASSERT_LT(disrespect, 5);
    struct Case {
        int years;
        // Just the beginning is compared. The warning goes on with one of several wordings after
        // \"since we\", while the reproach, expected at five years, reads \"since our last raid\".
        const char* starts;
    };
    const Case cases[] = {
        {1, "It has been one year since we "},
        {2, "It has been two years since we "},
        {5, "It has been five years since our last raid for more than herds. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.years);
        TearDown();
        SetUp();
        game->setTime(11 * 20 + 9);
        clan->raided(2, -4, 1, 0);
        // Whole years after the raid: for two years, 229 + 22 = 251.
        game->setTime(11 * 20 + 9 + 11 * c.years);
        clan->clearAdvice();
        AdviceGaldric(*clan).giveRaidSeasonAndPromiseAdvice();
        // said() counts from 0, so seat 3 is at index 2; the subtraction keeps the seat number
        // readable.
        const QString remark = said().at(3 - 1);  // the best diplomat's seat
        EXPECT_TRUE(remark.startsWith(QString::fromUtf8(c.starts))) << remark.toStdString();
    }
}

// A herd raid sent a season ago, fought or ended before a fight (the herds driven off unseen, or the
// raiders seen and home), leaves the years without a raid counting on, and the council, with
// every wording the dice may pick, never says that no raiders went out: the sentence that counts
// the years sets herds aside.
TEST_F(SharedRemarkRowsTest, AHerdRaidSentIsNeverDeniedByTheYearsWithoutARaid)
{
    const int disrespect = game->chapter().yearsWithoutRaidsLeadsToDisrespect();
    ASSERT_GE(disrespect, 1);
    struct HerdRaid {
        const char* label;
        // Takes the clan as an argument because the table is built once while each pass makes a
        // new game. A captured clan would be gone after the first TearDown.
        std::function<void(PlayerClan&)> send;
    };
    const HerdRaid herdRaids[] = {
        {"fought and won", [](PlayerClan& c) { c.raided(2, type_CattleRaid, 1, 0); }},
        {"the herds driven off unseen", [](PlayerClan& c) { c.herdRaidEndedUnfought(2, false); }},
        {"the raiders seen and home", [](PlayerClan& c) { c.herdRaidEndedUnfought(2, true); }},
    };
    for (const HerdRaid& herdRaid : herdRaids) {
        // One year under the chapter's figure for the warning and one over it for the reproach.
        // With three herd raids and two dice preferences that makes twelve games.
        for (const int years : {disrespect - 1, disrespect + 1}) {
            // -1 and 1 push a choice to its two ends, which covers both wordings of a two-way
            // alternative such as \"last raided/sent out raiders\".
            for (const int preference : {-1, 1}) {
                SCOPED_TRACE(testing::Message() << herdRaid.label << ", " << years << " years, dice " << preference);
                TearDown();
                SetUp();
                const int raidTurn = 11 * 20 + 9;
                game->setTime(raidTurn);
                // A full raid of type_Raid starts the count. The herd raid below has another type
                // or ends unfought, and must not start it afresh.
                clan->raided(2, type_Raid, 1, 0);
                const int now = raidTurn + 11 * years;
                // The herd raid is sent one turn before the council speaks, then the clock moves
                // to the full number of years. If it counted as a raid, the gap would be a single
                // turn and nothing would be said.
                game->setTime(now - 1);
                herdRaid.send(*clan);
                game->setTime(now);
                clan->clearAdvice();
                AdviceGaldric(*clan).giveRaidSeasonAndPromiseAdvice();
                const QString remark = said().at(3 - 1);  // the best diplomat's seat
                // Checked before the wording, since an empty remark has a cause of its own: the
                // count was restarted.
                ASSERT_FALSE(remark.isEmpty()) << "the herd raid stopped the count: " << said().join(QStringLiteral(" | ")).toStdString();
                // Set after the remark was given, so it steers just the choice of wording in
                // replacePlaceholdersIn and not the method's own rolls. It goes back to 0 straight
                // afterwards, before an expectation or the next game.
                Dice::setDicePreference(preference);
                const QString spoken = Game::replacePlaceholdersIn(remark);
                Dice::setDicePreference(0);
                // The text before the first full stop, which is the sentence that counts the
                // years. Looking for \"herds\" in the whole remark would also accept the word in a
                // later sentence.
                const QString counting = spoken.section(QLatin1Char('.'), 0, 0);
                EXPECT_TRUE(counting.startsWith(QStringLiteral("It has been "))) << spoken.toStdString();
                EXPECT_TRUE(counting.contains(QStringLiteral("herds"))) << spoken.toStdString();
            }
        }
    }
}

// The second table asks through screen_Magic and the first through screen_Temple, and the wording
// differs: the Magic screen speaks of a shrine and says \"currently\".
TEST_F(SharedRemarkRowsTest, TempleUpkeep)
{
    const auto temples = [this](std::initializer_list<std::pair<int, int>> sizes) {
        std::vector<std::pair<int, int>> kept(sizes);
        return [this, kept] {
            // Existing temples are brought to size 0 first, so the list given is all the clan has.
            // That is what makes temples({}) mean none at all.
            for (const int deity : clan->templeDeities()) clan->setTempleSizeFor(deity, 0);
            // The pairs are deity and size: {2, 3} is read as a temple and {2, 1} as a shrine.
            for (const auto& [deity, size] : kept) clan->setTempleSizeFor(deity, size);
        };
    };
    checkRows({{"a great temple", temples({{2, 3}}), 4,
                "To maintain our current temple, we’re devoting <c> cows and <g> goods to the gods each year."},
               {"none", temples({}), 4, "We have no shrines or temples at all. The gods will think we have abandoned them!"}},
              [](AdviceGaldric& a) { a.giveTempleMaintenanceAdviceFor(screen_Temple); });
    checkRows({{"a shrine", temples({{2, 1}}), 4,
                "To maintain our shrine, we’re currently devoting <c> cows and <g> goods to the gods each year."}},
              [](AdviceGaldric& a) { a.giveTempleMaintenanceAdviceFor(screen_Magic); });
}

// Some suggestions need their venture enabled and others follow from the clan's state alone. The
// row with magic 0 and no venture_Ceremony shows the difference: the need is there, but nothing is
// said.
TEST_F(SharedRemarkRowsTest, VentureSuggestions)
{
    // Enables the ventures first and then runs the optional extra step. The ids are copied out of
    // the initializer_list, whose array does not outlive the row's construction; the literals they
    // point to do.
    const auto enable = [this](std::initializer_list<const char*> ventures, std::function<void()> more = {}) {
        std::vector<const char*> ids(ventures);
        return [this, ids, more] {
            for (const char* id : ids) clan->enableVenture(QLatin1String(id));
            if (more) more();
        };
    };
    checkRows({{"scant food", [this] { clan->setFood(10); }, 4,
                "To help feed the clan, we could send out <hunters/foragers>."},
               {"the pastures", enable({"venture_RestorePastures"}), 4,
                "We can try restoring our pastures, if we don’t want our herds to starve."},
               {"our name", enable({"venture_RestoreReputation"}), 3,
                "We can send out diplomats to improve our reputation among our neighbors."},
               {"denouncing", enable({"venture_ReligiousDenounce"}), 0,
                "We should send out our <most devout/most pious> speakers to denounce the Quelmir heresy."},
               {"spreading", enable({"venture_ReligiousSpread"}), 0,
                "We should send out our <most devout/most pious> speakers to spread the word about Quelmir."},
               {"what we found", [] { Game::setVariableToInteger(QStringLiteral("explorationTickets"), 1); }, 0,
                "Other clans would be interested to hear what we learned by exploring. They will be impressed and might "
                "<share what they have found/tell us a few things in return>. I suggest a venture."},
               {"a marvel we found",
                [] {
                    // Both variables are needed: the tickets bring up the sharing of discoveries,
                    // and the marvel replaces the general sentence with one that names it. The row
                    // above has the tickets alone.
                    Game::setVariableToInteger(QStringLiteral("explorationTickets"), 1);
                    Game::setVariableToString(QStringLiteral("marvel"), QStringLiteral("the singing stones"));
                },
                0,
                "Other clans would be interested to hear about <marvel>. Let’s share what we learned by exploring. We can "
                "set everyone to this venture."},
               {"the bandits", [] { Game::setVariableToInteger(QStringLiteral("banditThreat"), 1); }, 0,
                "Scouring the valley for bandits will make all our missions safer."},
               {"low magic", enable({"venture_Ceremony"}, [this] { clan->setMagic(0); }), 2,
                "Our clan magic is low, so we should perform the Ceremony venture."},
               {"the questing omen", enable({"venture_Ceremony"}, [this] { clan->setOmenOfConcern(concern_QuestingGoodOmen); }),
                2,
                "This is a good year to ride to the Gods War, but we can help our chances by first performing the "
                "Ceremony venture."},
               {"the otherworld omen",
                enable({"venture_Ceremony"}, [this] { clan->setOmenOfConcern(concern_VisitOtherworldOmen); }), 2,
                "To help with a ride to the Other Side, we should perform the Ceremony venture."},
               {"no ceremony without its venture", [this] { clan->setMagic(0); }, 0, nullptr},
               {"nothing to suggest", {}, 0, nullptr}},
              [](AdviceGaldric& a) { a.giveVentureAdvice(); });
}

// These remarks come from omens, traits and gods rather than from need. Several rows pair a
// speaker or omen with its venture and then leave the venture out, to show which remarks depend on
// it.
TEST_F(SharedRemarkRowsTest, MoreVentureSuggestions)
{
    // An omen is spoken of when a matching venture is enabled. The good foraging omen gives a
    // remark with venture_ForageForFood and silence without it, while the good hunting omen is
    // also satisfied by trapping.
    const auto omenWith = [this](int omen, std::initializer_list<const char*> ventures) {
        std::vector<const char*> ids(ventures);
        return [this, omen, ids] {
            clan->setOmenOfConcern(omen);
            for (const char* id : ids) clan->enableVenture(QLatin1String(id));
        };
    };
    // The ventures may be left out. For the goat lover this changes the words and not the speaker:
    // with venture_GuardHerds the herds are to be guarded, without it the herders are to take
    // special care.
    const auto trait = [this](int seat, int t, std::initializer_list<const char*> ventures = {}) {
        std::vector<const char*> ids(ventures);
        return [this, seat, t, ids] {
            giveTrait(seat, t);
            for (const char* id : ids) clan->enableVenture(QLatin1String(id));
        };
    };
    const auto deity = [this](int seat, int d) { return [this, seat, d] { setDeity(seat, d); }; };
    checkRows({{"poor foraging", omenWith(concern_ForagingBadOmen, {"venture_ForageForFood"}), 0,
                "Foraging is harder than usual this year."},
               {"good foraging", omenWith(concern_ForagingGoodOmen, {"venture_ForageForFood"}), 0,
                "This is the perfect year to forage."},
               {"poor hunting", omenWith(concern_HuntingBadOmen, {"venture_HuntForFood"}), 0,
                "The omens suggest we should not hunt."},
               {"good trapping", omenWith(concern_HuntingGoodOmen, {"venture_TrapForFur"}), 0,
                "This is a good year to hunt for food or furs."},
               {"no foraging to do", omenWith(concern_ForagingGoodOmen, {}), 0, nullptr},
               {"the arbitrary one", trait(5, trait_Arbitrary), 5, "Emphasize <hunting/foraging/archery>, I always say."},
               // The sample has no trading venture: neither speaks of one.
               {"the trader's god, no trading venture", deity(6, 10), 0, nullptr},
               {"the miser, no trading venture", trait(6, trait_Miser), 0, nullptr},
               {"the goats guarded", trait(6, trait_GoatFan, {"venture_GuardHerds"}), 6, "Guard the goats!"},
               {"the goats minded", trait(6, trait_GoatFan), 6, "Make sure the herders spend special attention on our goats."},
               {"the hunters' god", [this] {
                    // Seat 7 speaks as a worshipper of 104, and the venture must be enabled as
                    // well; the next row leaves it out and expects silence.
                    setDeity(7, 104);
                    clan->enableVenture(QStringLiteral("venture_ForageForFood"));
                }, 7, "A Foraging venture never hurts."},
               {"the hunters' god, no foraging venture", deity(7, 104), 0, nullptr},
               {"nobody has a word", {}, 0, nullptr}},
              [](AdviceGaldric& a) { a.giveVentureAdvicePart2(); });
}

// The remark belongs to whoever leads the venture. Seat 5 is handed the border watch, which needs
// no enabling, and must be the one to mention it; with no venture begun nobody speaks.
TEST_F(SharedRemarkRowsTest, VenturesUnderWay)
{
    checkRows({{"the leader of a venture", [this] {
                    clan->startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), clan->ring(5), false);
                },
                5, "I’m currently <organizing/leading/coordinating> the <v> venture."},
               {"no venture", {}, 0, nullptr}},
              [](AdviceGaldric& a) { a.giveVentureCoordinationAdvice(); });
}
