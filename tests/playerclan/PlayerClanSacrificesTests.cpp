// Sacrifices: the worth of an offering, the chance it succeeds (one cap: a larger offering never
// does worse), what success and failure bring, the usual sacrifice of nothing; and curing the sick
// and healing the wounded by a value, with leaders beyond help counted only when they are
// among the ailing.
#include "PlayerClanTestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "model/PersonTypes.h"
#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "script/SceneQueue.h"
#include "utilities/RandomSource.h"

namespace {

QString SacS(const char* text) { return QString::fromLatin1(text); }

// A deity no test leader worships (the test councils worship 1 and 10 to 16).
constexpr int kThorn = 6;
// These two deities weigh an offering differently from the plain sum: kMeriel halves the cattle
// and kMolgra halves the goods.
constexpr int kMeriel = 5;
constexpr int kMolgra = 202;

// The chance's base by the offering's worth, as the rule tables it.
int BaseOf(int v) { return (v < 6 ? v : v <= 11 ? 2 * v : v <= 18 ? 3 * v : 4 * v) + 10; }

}  // namespace

// Starts each test from a council of new leaders, a stock of 200 goods and 500 cattle, and no
// magic or indifference, so that a chance or a payment can be worked out by hand. The helpers make
// leaders ail, fill the script's lists of those beyond help, and reset the clan's health between
// cases.
class PlayerClanSacrificeTest : public PlayerClanTest {
protected:
    void SetUp() override
    {
        PlayerClanTest::SetUp();
        councilOfNewLeaders();
        clan->setMagic(0);
        clan->setSacredTimeMagic(8, 0);
        clan->setGoods(200);
        clan->setHerds(500);
        // Ritual magic and indifference both change the chance of a sacrifice. If either were left
        // over, the expected numbers below would all be shifted, so the test stops here instead.
        ASSERT_EQ(clan->ritualMagic(), 0);
        ASSERT_EQ(clan->levelOfConcern(concern_DivineIndifference), 0);
    }
    void TearDown() override
    {
        // The preference forces the rolls, 1 for the highest face and -1 for the lowest, and it is
        // static. Left set, it would decide the rolls of later tests.
        Dice::setDicePreference(0);
        PlayerClanTest::TearDown();
    }

    // The answers to curing and healing can hold placeholders that are filled from script
    // variables, so a text should be expanded before another call changes those variables.
    QString expanded(const QString& text) const { return Game::replacePlaceholdersIn(text); }

    // A leader made sick (wounded) and left at home.
    Person& ailingLeader(bool sick, const char* name)
    {
        Person& person = addLeader(kFemale, 2, {}, SacS(name));
        if (sick) person.setSick(5);
        else person.setWounded(5);
        return person;
    }

    // Puts the persons in the script's list (the variable is 0 when there are none).
    void markBeyondHelp(const char* variable, const QList<const Person*>& persons)
    {
        // Cleared first, so that a case without anyone beyond help does not inherit the list of
        // the case before. The return that follows also protects the call to first(), which needs
        // a list that is not empty.
        Game::setVariableToInteger(SacS(variable), 0);
        if (persons.isEmpty()) return;
        OSLValue list = OSLValue::valueWithPerson(persons.first(), persons.first()->index());
        for (qsizetype i = 1; i < persons.size(); ++i) list.addValue(OSLValue::valueWithPerson(persons[i], persons[i]->index()));
        Game::setVariableToValue(SacS(variable), list);
    }

    // Every leader of the clan back to health, the cohorts' ailing set to the given numbers.
    void resetHealth(int sick, int wounded)
    {
        for (Person* leader : clan->leaders()) {
            leader->setSick(0);
            leader->setWounded(0);
        }
        // Both counts go to zero before either is set, so the new numbers start from healthy
        // cohorts and not from the previous case's ailing.
        clan->setSick(0);
        clan->setWounded(0);
        clan->setSick(sick);
        clan->setWounded(wounded);
    }
};

// For most deities tried here the worth is goods plus cattle. Halves are rounded down: 5 goods and
// 3 cattle are worth 2 + 3 = 5 to kMolgra, and 3 goods and 5 cattle are worth 3 + 2 = 5 to
// kMeriel.
TEST_F(PlayerClanSacrificeTest, AnOfferingsWorthDependsOnTheDeity)
{
    const struct {
        int deity, goods, herds, value;
    } cases[] = {
        {kThorn, 4, 1, 5},  {kMolgra, 4, 1, 3}, {kMolgra, 5, 3, 5},
        {kMeriel, 4, 1, 4}, {kMeriel, 3, 5, 5}, {kThorn, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerClan::sacrificeValue(c.deity, c.goods, c.herds), c.value) << c.deity << " " << c.goods << " " << c.herds;
}

TEST_F(PlayerClanSacrificeTest, TheChanceFromTheGiftTheCouncilTheMagicAndTheGodsMood)
{
    // The base rises by steps: a worth of 5 gives 15, 6 gives 22, 11 gives 32 and 12 gives 46. Two
    // levels of ritual magic add 10 and two levels of indifference take 10 away. Mysteries
    // multiply by one and a half, rounded down, so 15 becomes 22. A worth of 19 gives 86; less 10
    // for indifference it is 76, still cut to 49, where taking the 10 off after the cap would give
    // 39.
    const struct {
        const char* label;
        int deity, goods, herds;
        int clanMagic, ritualMagic, indifference;
        // The fraction of the skill is dropped: 3.5 adds 3 to the chance.
        double worshipperMagic;  // a worshipper of the deity on the council; 0 for none
        const char* effect;
        int chance;
    } cases[] = {
        {"small gift", kThorn, 4, 1, 0, 0, 0, 0, "Any", BaseOf(5)},
        {"cattle count for the earth goddess", kMolgra, 4, 1, 0, 0, 0, 0, "Any", BaseOf(3)},
        {"six", kThorn, 6, 0, 0, 0, 0, 0, "Any", BaseOf(6)},
        {"eleven", kThorn, 11, 0, 0, 0, 0, 0, "Any", BaseOf(11)},
        {"twelve", kThorn, 12, 0, 0, 0, 0, 0, "Any", BaseOf(12)},
        {"nineteen is past the cap", kThorn, 19, 0, 0, 0, 0, 0, "Any", 49},
        {"clan magic 7", kThorn, 4, 1, 7, 0, 0, 0, "Any", BaseOf(5) + 6},
        {"clan magic 15", kThorn, 4, 1, 15, 0, 0, 0, "Any", BaseOf(5) + 9},
        {"clan magic -3", kThorn, 0, 0, -3, 0, 0, 0, "Any", BaseOf(0) - 3},
        {"a negative total becomes 1", kThorn, 0, 0, -15, 0, 0, 0, "Any", 1},
        {"ritual magic", kThorn, 4, 1, 0, 2, 0, 0, "Any", BaseOf(5) + 10},
        {"mysteries", kThorn, 4, 1, 0, 0, 0, 0, "ThornMysteries", BaseOf(5) * 3 / 2},
        {"two levels of indifference", kThorn, 4, 1, 0, 0, 2, 0, "Any", BaseOf(5) - 10},
        {"indifference counts before the cap", kThorn, 19, 0, 0, 0, 2, 0, "Any", 49},
        {"a worshipper on the council", kThorn, 4, 1, 0, 0, 0, 3.5, "Any", BaseOf(5) + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each term is set again for every case, including those that are 0, so the terms are
        // tested one at a time.
        clan->setMagic(c.clanMagic);
        clan->setSacredTimeMagic(8, c.ritualMagic);
        // Old indifference is removed before the new level is added, since the assertion below
        // expects exactly the level of this case.
        for (const Concern* concern : clan->concernsWithID(concern_DivineIndifference)) clan->clearConcern(concern);
        if (c.indifference > 0)
            clan->addConcern(Concern::concernWithID(concern_DivineIndifference, QString(), c.indifference, 0, 0));
        ASSERT_EQ(clan->levelOfConcern(concern_DivineIndifference), c.indifference);
        // Remembered so that the seat can be given back after the case. Otherwise the worshipper
        // would raise the chance in a later case for the same deity.
        const int seat7 = clan->ring(7);
        if (c.worshipperMagic > 0) {
            Person& worshipper = addLeader(kMale, c.deity, {{skill_Magic, c.worshipperMagic}});
            // seat() takes the whole ring, so the other members are copied as they sit. Seats
            // count from 1 and the array from 0, which makes seat 7 the element at index 6.
            std::array<int, kMaxRing> seats{};
            for (int s = 1; s <= kMaxRing; ++s) seats[size_t(s - 1)] = clan->ring(s);
            seats[6] = worshipper.index();
            seat(seats);
        }
        EXPECT_EQ(clan->sacrificeChance(c.deity, SacS(c.effect), c.goods, c.herds), c.chance);
        if (c.worshipperMagic > 0) {
            std::array<int, kMaxRing> seats{};
            for (int s = 1; s <= kMaxRing; ++s) seats[size_t(s - 1)] = clan->ring(s);
            seats[6] = seat7;
            seat(seats);
        }
    }
}

TEST_F(PlayerClanSacrificeTest, ALargerOfferingNeverDoesWorse)
{
    // With each of these magics some offering lands exactly on 50 before the cap.
    for (int magic = 0; magic <= 3; ++magic)
    for (const int deity : {kThorn, kMeriel, kMolgra}) {
        clan->setMagic(magic);
        // Each offering is compared with one that has one more good or three more cattle. The
        // places to watch are the steps of the base and the cap: with no magic a worth of 13 gives
        // 49, while 14 would give 52 and must stay at 49 and not fall.
        for (int goods = 0; goods <= 60; ++goods) {
            for (int herds = 0; herds <= 60; herds += 3) {
                const int chance = clan->sacrificeChance(deity, SacS("Any"), goods, herds);
                ASSERT_LE(chance, 49) << "a roll of 50 always fails";
                ASSERT_GE(clan->sacrificeChance(deity, SacS("Any"), goods + 1, herds), chance) << deity << " " << goods;
                ASSERT_GE(clan->sacrificeChance(deity, SacS("Any"), goods, herds + 3), chance) << deity << " " << herds;
            }
        }
        // An offering of 60 and 60 is worth 120 to kThorn and 90 to the other two, far beyond what
        // the cap lets through.
        EXPECT_EQ(clan->sacrificeChance(deity, SacS("Any"), 60, 60), 49) << "every large gift reaches the one cap";
    }
    // The largest gift of all still fails on the die's highest face.
    Dice::setDicePreference(1);
    // The offering stays within the stock of 200 goods and 500 cattle, so the failure comes from
    // the roll of 50 against a chance of 49.
    clan->sacrificeTo(kThorn, SacS("WildPath"), 150, 400, true, false);
    EXPECT_EQ(Game::integerVariable(SacS("result")), 0);
}

TEST_F(PlayerClanSacrificeTest, ASuccessGrantsTheBlessingForAYear)
{
    Dice::setDicePreference(-1);  // every roll a 1
    clan->setMagic(SacS("FairWeights"), 0);
    // While its deity is unknown this blessing reads as unavailable whatever its stored level, so
    // the deity has to be known before the result is checked.
    clan->setDeityKnown(4, true);
    const int time = game->time();
    const QString text = clan->sacrificeTo(4, SacS("FairWeights"), 10, 20, true, false);
    EXPECT_EQ(Game::integerVariable(SacS("result")), 1);
    EXPECT_TRUE(clan->blessingActive(SacS("FairWeights")));
    // The favourable answer has alternative wordings, and either of them is right here.
    EXPECT_TRUE(text == SacS("Ciria of the Ways received our sacrifice favorably.")
                || text == SacS("Our sacrifice was favorably received."))
        << text.toStdString();
    EXPECT_EQ(clan->goods(), 190);
    EXPECT_EQ(clan->herds(), 480);
    EXPECT_TRUE(clan->haveRecentlySacrificedTo(4));
    // The entry per deity starts at eleven turns, one year.
    EXPECT_EQ(clan->sacrifices().value(4), 11);
    EXPECT_EQ(clan->lastSacrifice(), time);
    EXPECT_EQ(clan->lastSacrificeDialog(), time);

    // Deity 1 is answered for by the ancestors, and for TruthVirtue the answer promises a
    // divination instead of the usual sentence.
    EXPECT_EQ(clan->sacrificeTo(1, SacS("OathBinding"), 0, 0, false, false), SacS("The ancestors were pleased by our sacrifice."));
    EXPECT_EQ(clan->sacrificeTo(1, SacS("TruthVirtue"), 0, 0, false, false),
              SacS("The ancestors will provide a divination at Sacred Time."));
}

TEST_F(PlayerClanSacrificeTest, AFailureKeepsWhatWasGivenAndTellsItThroughTheFragment)
{
    Dice::setDicePreference(1);  // every roll a 50
    clan->setMagic(SacS("RainCall"), 0);
    // The offering is paid although the roll fails: 200 - 7 leaves 193 goods and 500 - 9 leaves
    // 491 cattle.
    const QString text = clan->sacrificeTo(2, SacS("RainCall"), 7, 9, true, false);
    EXPECT_EQ(Game::integerVariable(SacS("result")), 0);
    EXPECT_FALSE(clan->blessingActive(SacS("RainCall")));
    EXPECT_TRUE(text.contains(SacS("7 goods and 9 cattle"))) << text.toStdString();
    EXPECT_TRUE(text.contains(SacS("Esla"))) << text.toStdString();
    // The favourable answer of a success grants the blessing; a failure says that it was not.
    EXPECT_TRUE(text.contains(SacS("not granted"))) << text.toStdString();
    EXPECT_EQ(clan->goods(), 193);
    EXPECT_EQ(clan->herds(), 491);
    EXPECT_EQ(Game::stringVariable(SacS("argument")), SacS("RainCall"));
    EXPECT_TRUE(clan->haveRecentlySacrificedTo(2)) << "tried is tracked";

    // For a deity's mysteries the variable holds the word without the deity's name, unlike the
    // blessing above, which is passed on unchanged.
    clan->sacrificeTo(2, SacS("EslaMysteries"), 0, 0, false, false);
    EXPECT_EQ(Game::stringVariable(SacS("argument")), SacS("Mysteries"));
}

TEST_F(PlayerClanSacrificeTest, AForcedSacrificeRollsNoDie)
{
    // The ancestors' answer has no alternative wording, so nothing at all is drawn.
    clan->setMagic(SacS("StormArm"), 0);
    // Counted after the setup, so that a draw made there could not hide or imitate one made by the
    // sacrifice.
    const quint32 draws = RandomDrawCount();
    clan->sacrificeTo(1, SacS("StormArm"), 0, 0, false, true);
    EXPECT_EQ(RandomDrawCount(), draws);
    EXPECT_TRUE(clan->blessingActive(SacS("StormArm")));
}

TEST_F(PlayerClanSacrificeTest, TheUsualSacrificeTakesTheNextBlessingWithoutPaying)
{
    // Level 0 means learned but not in effect, which leaves these three blessings open to be
    // chosen.
    clan->setMagic(SacS("OathBinding"), 0);
    clan->setMagic(SacS("StormArm"), 0);
    clan->setMagic(SacS("ThunderVoice"), 0);
    // Asked before the sacrifice, because granting the blessing changes which one comes next.
    const QString next = clan->nextBlessingFor(1, false);
    ASSERT_FALSE(next.isNull());
    const quint32 draws = RandomDrawCount();
    clan->normalSacrificeTo(1);
    EXPECT_TRUE(clan->blessingActive(next));
    EXPECT_EQ(RandomDrawCount(), draws);
    EXPECT_EQ(clan->goods(), 200);
    EXPECT_EQ(clan->herds(), 500);
    EXPECT_EQ(clan->sacrifices().value(1), 11);
}

// A gift cures one and a half times its value, rounded down, and leaders come before the cohorts.
// Each sick leader beyond help uses up one cure without getting well. With value 4 and two of
// three leaders beyond help, 6 - 2 leaves 4 cures: the third leader and three of the cohorts,
// whose sick fall from 4 to 1.
TEST_F(PlayerClanSacrificeTest, CuringCountsOnlyTheLeadersItCouldReach)
{
    const struct {
        const char* label;
        int value;
        int cohortSick;
        int sickLeaders;       // sick leaders at home, in this order
        int beyondHelp;        // how many of them first are in "uncurableCharacters"
        bool healthyInList;    // a healthy leader is in the list too
        const char* text;
        int curedLeaders;
        int cohortSickAfter;
    } cases[] = {
        {"value 1 cures one leader", 1, 5, 2, 0, false, "Meriel cured 1 of our sick.", 1, 5},
        {"leaders first, then the cohorts", 4, 10, 2, 0, false, "Meriel cured 6 of our sick.", 2, 6},
        {"enough for all", 10, 3, 1, 0, false, "Merciful Meriel cured all our sick.", 1, 0},
        {"one beyond help", 2, 3, 2, 1, false, "Meriel could do nothing for Ailing0, but did cure 2 of our sick.", 1, 2},
        {"a healthy leader in the list takes nothing", 2, 3, 2, 1, true,
         "Meriel could do nothing for Ailing0, but did cure 2 of our sick.", 1, 2},
        {"more beyond help than the gift", 0, 3, 2, 2, false, "Unfortunately, Meriel could do nothing for our leaders.", 0, 3},
        {"one beyond help takes the whole gift", 0, 3, 1, 1, false, "Unfortunately, Meriel could do nothing for Ailing0.", 0, 3},
        {"several beyond help", 4, 4, 3, 2, false, "Several leaders could not be cured, but Meriel did cure 4 of our sick.", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetHealth(c.cohortSick, 0);
        QList<Person*> ailing;
        // The number in the name follows the order of creation, so Ailing0 is the first one marked
        // and the one the texts name.
        for (int i = 0; i < c.sickLeaders; ++i) ailing.append(&ailingLeader(true, QString(SacS("Ailing%1")).arg(i).toLatin1().constData()));
        QList<const Person*> marked;
        for (int i = 0; i < c.beyondHelp; ++i) marked.append(ailing[i]);
        // resetHealth has just made this council member healthy. Being in the list must not cost a
        // cure, so the result equals that of the case before.
        if (c.healthyInList) marked.append(clan->ringMember(1));
        markBeyondHelp("uncurableCharacters", marked);
        // Confirms that the sick leaders are not counted among the cohorts, which the two separate
        // expectations below depend on.
        ASSERT_EQ(clan->sickAmong(kAnonymousPopulation), c.cohortSick);

        const QString text = expanded(clan->cureWithSacrificeValue(c.value, kMeriel));
        EXPECT_EQ(text, SacS(c.text));
        // With value 0 and two leaders beyond help, plain subtraction would give -2, so the count
        // has to stop at zero.
        EXPECT_GE(Game::integerVariable(SacS("s")), 0) << "never a negative count";
        int cured = 0;
        for (int i = 0; i < ailing.size(); ++i) {
            if (!ailing[i]->isSick()) ++cured;
            if (i < c.beyondHelp) { EXPECT_TRUE(ailing[i]->isSick()) << "beyond help stays sick"; }
        }
        EXPECT_EQ(cured, c.curedLeaders);
        EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), c.cohortSickAfter);
        for (Person* person : ailing) person->setSick(0);
    }
}

// A gift with nobody to help gives a promise and not a count of zero. Giver 502 is named as the
// healing spirit, where a deity is named by its own name.
TEST_F(PlayerClanSacrificeTest, NobodySickOrWoundedIsToldAsAPromise)
{
    resetHealth(0, 0);
    EXPECT_EQ(expanded(clan->cureWithSacrificeValue(5, kMeriel)), SacS("Meriel would help the next time someone fell sick."));
    EXPECT_EQ(expanded(clan->healWithSacrificeValue(5, 502)),
              SacS("Our Healing spirit would help the next time someone was wounded."));
}

// Healing follows the same arithmetic as curing: value 2 heals three, here one leader and two of
// the six in the cohorts. The giver changes the wording and not the number, as the two cases with
// value 9 show.
TEST_F(PlayerClanSacrificeTest, HealingCountsOnlyTheLeadersItCouldReach)
{
    const struct {
        const char* label;
        int value;
        int giver;
        int cohortWounded;
        int woundedLeaders;
        int beyondHelp;
        const char* text;
        int healedLeaders;
        int cohortWoundedAfter;
    } cases[] = {
        {"some of the wounded", 2, kMeriel, 6, 1, 0, "Meriel healed three of our wounded.", 1, 4},
        {"all of them", 9, kMeriel, 3, 1, 0, "In her mercy, Meriel healed all our wounded.", 1, 0},
        {"all of them by the spirits", 9, 502, 3, 1, 0, "Our Healing spirit healed all our wounded.", 1, 0},
        {"one beyond help", 2, kMeriel, 4, 2, 1, "Meriel could do nothing for Wounded0, but did heal two of our wounded.", 1, 3},
        {"beyond help outnumber the gift", 0, kMeriel, 4, 2, 2, "Unfortunately, Meriel could do nothing for our leaders.", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetHealth(0, c.cohortWounded);
        QList<Person*> ailing;
        for (int i = 0; i < c.woundedLeaders; ++i)
            ailing.append(&ailingLeader(false, QString(SacS("Wounded%1")).arg(i).toLatin1().constData()));
        QList<const Person*> marked;
        for (int i = 0; i < c.beyondHelp; ++i) marked.append(ailing[i]);
        markBeyondHelp("unhealableCharacters", marked);
        ASSERT_EQ(clan->woundedAmong(kAnonymousPopulation), c.cohortWounded);
        EXPECT_EQ(expanded(clan->healWithSacrificeValue(c.value, c.giver)), SacS(c.text));
        // The healing text has its own count variable, which must not go below zero when more
        // leaders are beyond help than the gift could heal.
        EXPECT_GE(Game::integerVariable(SacS("w")), 0);
        int healed = 0;
        for (Person* person : ailing) healed += person->isWounded() ? 0 : 1;
        EXPECT_EQ(healed, c.healedLeaders);
        EXPECT_EQ(clan->woundedAmong(kAnonymousPopulation), c.cohortWoundedAfter);
        for (Person* person : ailing) person->setWounded(0);
    }
}

// healWounded takes a number of people, not the value of a gift. A leader beyond help costs
// nothing here, unlike in healWithSacrificeValue: of two heals one goes to Second and the other
// still reaches the cohorts.
TEST_F(PlayerClanSacrificeTest, HealingWoundedTakesLeadersFirstThenWarriors)
{
    resetHealth(0, 0);
    Person& first = ailingLeader(false, "First");
    Person& second = ailingLeader(false, "Second");
    clan->healWounded(1);
    EXPECT_FALSE(first.isWounded());
    EXPECT_TRUE(second.isWounded()) << "one heal, one leader";

    // A leader beyond help is passed over; what is left goes to the cohorts.
    first.setWounded(3);
    markBeyondHelp("unhealableCharacters", {&first});
    clan->changeHealth(4, health_Healthy, health_Wounded);
    // Counted after the change, so the check below measures only what healWounded did.
    const int cohorts = clan->woundedAmong(kAnonymousPopulation);
    clan->healWounded(2);
    EXPECT_TRUE(first.isWounded());
    EXPECT_FALSE(second.isWounded());
    EXPECT_EQ(clan->woundedAmong(kAnonymousPopulation), cohorts - 1);

    // The number has to be positive; zero is a caller's error and not a request to do nothing.
    EXPECT_THROW(clan->healWounded(0), NSInternalInconsistencyException);
}

TEST_F(PlayerClanSacrificeTest, ACuringSacrificeCuresByTheOfferingsWorth)
{
    Dice::setDicePreference(-1);
    resetHealth(8, 0);
    clan->setDeityKnown(kMeriel, true);
    clan->setMagic(SacS("Curing"), 0);
    Person& ailing = ailingLeader(true, "Ailing");
    // Two goods are worth 2 to kMeriel, which cures three: the leader and two of the eight in the
    // cohorts. The text comes back ready to read, so it is compared without being expanded.
    const QString text = clan->sacrificeTo(kMeriel, SacS("Curing"), 2, 0, true, false);
    EXPECT_EQ(text, SacS("Meriel cured 3 of our sick."));
    EXPECT_FALSE(ailing.isSick());
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), 6);
    EXPECT_TRUE(clan->blessingActive(SacS("Curing")));
}

TEST_F(PlayerClanSacrificeTest, TheDialogsSacrificeQueuesTheBlessingsSceneOnlyOnSuccess)
{
    clan->setMagic(SacS("RainCall"), 0);
    // The record has a name and a script but no key. The scene serves here as a marker for
    // success, whatever its own name says: it must be absent after the failed roll and queued
    // after the good one.
    const QVariantMap blessing{{SacS("name"), SacS("RainCall")}, {SacS("script"), SacS("fragment_SacrificeFailed")}};
    Dice::setDicePreference(1);
    clan->performSacrifice(2, blessing, 3, 4);
    EXPECT_FALSE(game->queue().isInQueue(SacS("fragment_SacrificeFailed"))) << "a failed sacrifice queues nothing";
    EXPECT_EQ(clan->goods(), 197) << "paid all the same";
    // The same offering is made again with the lowest roll, so the die is the one thing changed
    // between the two attempts.
    Dice::setDicePreference(-1);
    clan->performSacrifice(2, blessing, 3, 4);
    EXPECT_TRUE(clan->blessingActive(SacS("RainCall"))) << "the record's name stands for a missing key";
    EXPECT_TRUE(game->queue().isInQueue(SacS("fragment_SacrificeFailed")));
}

// A bargain is worth seven for each magnitude and then follows the sacrifice's arithmetic: 7 cures
// ten, and 21 heals thirty-one. An argument of 0 still counts as magnitude 1. The cohorts hold
// more ailing than that, so the worth and not the number of sick sets the limit.
TEST_F(PlayerClanSacrificeTest, ASpiritsBargainCuresAndHealsBySevenForEachMagnitude)
{
    clan->setSpiritKnown(SacS("Old Stag"), 3);
    resetHealth(20, 0);
    clan->bargainWithSpirit(SacS("Old Stag"), SacS("SpiritCuring"), 0);
    EXPECT_EQ(clan->sickAmong(kAnonymousPopulation), 20 - 10) << "magnitude 1: worth 7, ten cured";

    resetHealth(0, 40);
    const QString text = expanded(clan->bargainWithSpirit(SacS("Old Stag"), SacS("SpiritHealing"), 3));
    EXPECT_EQ(text, SacS("Our Healing spirit healed 31 of our wounded.")) << "magnitude 3: worth 21";
    EXPECT_EQ(clan->woundedAmong(kAnonymousPopulation), 40 - 31);
}
