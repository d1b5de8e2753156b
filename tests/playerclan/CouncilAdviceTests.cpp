// Council advice in a started game of the sample chapter: which seat says which remark, by rule
// and condition, the skill passes, the default and stock lines, garbling, expeditions and the
// recommended responses.
#include "GameTestSupport.h"
#include "game/Game.h"
#include "game/TreasureTable.h"
#include "model/Person.h"
#include "playerclan/CouncilAdvice.h"
#include "playerclan/PlayerClan.h"
#include "model/Lineage.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"
#include "script/ResponseList.h"
#include "platform/RunningUnitTests.h"
#include "TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

AdviceWords remark(char type, const char* text, qint32 suggestions = 0, qint32 what = 0, qint16 value = 0,
                   qint16 condition = 0, bool priority = false)
{
    AdviceWords words;
    words.type = qint16(type);
    words.text = QString::fromUtf8(text);
    words.suggestions = suggestions;
    words.what = what;
    words.value = value;
    words.condition = condition;
    words.priority = priority;
    return words;
}

class CouncilAdviceTest : public SampleGameTest {
protected:
    void SetUp() override
    {
        game = &start(31);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // The seven members of the clan's ring, made alike: women in the odd seats, men in the
        // even ones, all skills 1.5, no god, trait, stance, faction or family of their own.
        for (int seat = 1; seat <= 7; ++seat) {
            Person* person = us->ringMember(seat);
            ASSERT_NE(person, nullptr) << "seat " << seat;
            person->setGender(seat % 2 ? 'F' : 'M');
            for (int skill = 1; skill <= 7; ++skill) person->setSkill(skill, 1.5);
            person->setDeity(0);
            person->setTraits(0);
            person->setStance(0);
            person->setFaction(0);
            person->assignFamily(nullptr);
            ASSERT_TRUE(person->isAvailableOrOnScreen()) << "seat " << seat;
            members.push_back(person);
        }
        us->setRoyal(false);
        // The council blessing is its god's: the clan knows the god, and holds the blessing when a test says.
        us->setDeityKnown(game->chapter().blessing(QStringLiteral("Advice"))->value(QStringLiteral("deity")).toInt(), true);
        us->setMagic(QStringLiteral("Advice"), 0);
        SeedRandom(31, 0);
        CouncilAdvice::resetStockLinesForTesting();
    }
    void TearDown() override
    {
        CouncilAdvice::resetStockLinesForTesting();
        UnseedRandomForTesting();
        SampleGameTest::TearDown();
    }

    Person& member(int seat) { return *members[size_t(seat - 1)]; }
    void setPersonVariable(const QString& name, int seat)
    {
        osl.setObject(OSLValue::shared(OSLValue::valueWithPerson(&member(seat), member(seat).index())), name);
    }
    // Advice in a scene of the sample chapter that is not heard plainly.
    void determine(const QList<AdviceWords>& remarks) { council.determineAdvice(remarks, osl, QStringLiteral("scene_18NeighborOffersAid")); }
    QString says(int seat) const { return council.adviceForAdvisor(seat); }
    // Whether a seat's text is one of the stock lines.
    static bool isStockLine(const QString& text)
    {
        return QStringList{QStringLiteral("Whatever the rest of you decide."), QStringLiteral("This is a tough one."),
                           QStringLiteral("I don’t have an opinion on this."), QStringLiteral("I have nothing to add."),
                           QStringLiteral("I don’t know."), QStringLiteral("I’m not sure about this.")}
                   .contains(text) ||
               text.startsWith(QStringLiteral("I’ll go along with the "));
    }

    Game* game = nullptr;
    PlayerClan* us = nullptr;
    std::vector<Person*> members;
    OSL osl;
    CouncilAdvice council;
};

}  // namespace

TEST_F(CouncilAdviceTest, NoRemarksNoAdvice)
{
    determine({});
    EXPECT_FALSE(council.hasAdvice());
    ResponseList responses;
    for (int seat = 1; seat <= 7; ++seat) {
        EXPECT_TRUE(says(seat).isNull());
        EXPECT_EQ(council.suggestionsForAdvisor(seat, responses), 0);
    }
    EXPECT_FAILURE_CONTAINS(council.adviceForAdvisor(0), "anIndex >= 1 && anIndex <= kMaxRing");
    EXPECT_FAILURE_CONTAINS(council.adviceForAdvisor(8), "anIndex >= 1 && anIndex <= kMaxRing");
}

TEST_F(CouncilAdviceTest, RulesPlaceRemarksWithTheirSpeakers)
{
    member(3).setDeity(2);
    member(4).addTrait(10);
    us->setRoyal(true);
    us->setKing(member(5).index());
    setPersonVariable(QStringLiteral("hero1"), 6);
    setPersonVariable(QStringLiteral("rival"), 7);
    determine({remark('C', "As chief I say fight.", 0x1), remark('R', "Esla wants peace.", 0x2, 2),
               remark('T', "Let me handle it.", 0x3, 10), remark('K', "The king agrees.", 0x1),
               remark('1', "I will go myself.", 0x2), remark('V', "rival|I never liked them.", 0x3)});
    EXPECT_TRUE(council.hasAdvice());
    EXPECT_EQ(says(1), QStringLiteral("As chief I say fight."));
    EXPECT_EQ(says(3), QStringLiteral("Esla wants peace."));
    EXPECT_EQ(says(4), QStringLiteral("Let me handle it."));
    EXPECT_EQ(says(5), QStringLiteral("The king agrees."));
    EXPECT_EQ(says(6), QStringLiteral("I will go myself."));
    EXPECT_EQ(says(7), QStringLiteral("I never liked them."));
    EXPECT_TRUE(isStockLine(says(2))) << says(2).toStdString();
    EXPECT_EQ(osl.personVariable(QStringLiteral("advisor")) >= 1, true);
}

TEST_F(CouncilAdviceTest, SkillRemarksGoToTheBestAdviser)
{
    member(2).setDiplomacy(5.2);
    const QList<AdviceWords> remarks{remark('S', "Talk first.", 0x1, 3, 4), remark('S', "Offer a marriage.", 0x2, 3, 6)};
    determine(remarks);
    EXPECT_EQ(says(2), QStringLiteral("Talk first."));
    member(2).setDiplomacy(5.6);
    determine(remarks);
    EXPECT_EQ(says(2), QStringLiteral("Talk first."));  // 5.6 is short of 6 without the blessing
    us->setMagic(QStringLiteral("Advice"), 100);
    determine(remarks);
    EXPECT_EQ(says(2), QStringLiteral("Offer a marriage."));
    osl.setInteger(-2, QStringLiteral("badAdvice"));
    determine(remarks);
    EXPECT_EQ(says(2), QStringLiteral("Talk first."));  // 5.6 + 0.5 - 2 still reaches 4 in the first pass
    osl.setInteger(1, QStringLiteral("badAdvice"));
    EXPECT_FAILURE_CONTAINS(determine(remarks), "needs to be a penalty");
}

TEST_F(CouncilAdviceTest, TheFirstSkillPassWantsTheMembersOwnBestSkill)
{
    // Only the first pass adds the blessing's half point: a remark of level 5 reaches a member of
    // Diplomacy 4.6 there, and only there.
    us->setMagic(QStringLiteral("Advice"), 100);
    member(4).setDiplomacy(4.6);
    const QList<AdviceWords> remarks{remark('S', "Send gifts.", 0x1, 3, 5), remark('S', "Send word.", 0x2, 3, 4)};
    determine(remarks);
    EXPECT_EQ(says(4), QStringLiteral("Send gifts."));
    member(4).setLeadership(5);  // better at leading: the first pass passes the member over
    determine(remarks);
    EXPECT_EQ(says(4), QStringLiteral("Send word."));  // the second pass, without the bonus
    EXPECT_EQ(council.bestAdvisorForSkill(3, false), -1);  // every seat has spoken since
}

TEST_F(CouncilAdviceTest, OneDefaultRemarkPerDetermination)
{
    // Condition: female members only (seats 1, 3, 5, 7), not the chief's seat.
    const qint16 femaleNotChief = 0x2000 | 0x100;
    determine({remark('D', "We could wait.", 0, 0, 0, femaleNotChief)});
    EXPECT_EQ(says(3), QStringLiteral("We could wait."));
    EXPECT_TRUE(isStockLine(says(5)));
    EXPECT_TRUE(isStockLine(says(7)));

    const QList<AdviceWords> two{remark('D', "We could wait.", 0, 0, 0, femaleNotChief),
                                 remark('D', "Or we could leave.", 0, 0, 0, femaleNotChief)};
    determine(two);  // under the test runner every default remark that fits is placed
    EXPECT_EQ(says(3), QStringLiteral("We could wait."));
    EXPECT_EQ(says(5), QStringLiteral("Or we could leave."));
    SetRunningUnitTests(false);
    determine(two);
    SetRunningUnitTests(true);
    EXPECT_EQ(says(3), QStringLiteral("We could wait."));
    EXPECT_TRUE(isStockLine(says(5)));
}

// A game started from a seed says the same stock lines as another game started from that seed,
// whatever lines the games before it in the process said; none is drawn from the game's random
// source. (The first line was drawn at random, and the next game went on where the last stopped:
// two plays of one seeded game logged different councils.)
TEST_F(CouncilAdviceTest, AGameStartedAgainFromItsSeedSaysTheSameStockLines)
{
    const auto linesOfAGameFrom = [this](quint32 seed, int scenesBefore) {
        start(seed);
        PlayerClan::playerClan()->setRoyal(false);
        const quint32 draws = RandomDrawCount();
        QStringList said;
        for (int scene = 0; scene <= scenesBefore; ++scene) {
            said.clear();
            determine({remark('K', "Nobody says this.")});
            for (int seat = 1; seat <= 7; ++seat) said << says(seat);
        }
        EXPECT_EQ(RandomDrawCount(), draws) << "a stock line drew from the game's random source";
        return said;
    };
    const QStringList first = linesOfAGameFrom(77, 0);
    ASSERT_EQ(first.size(), 7);
    for (const QString& line : first) EXPECT_TRUE(isStockLine(line)) << line.toStdString();
    // Another game in between, and scenes of its own; then the first seed again.
    linesOfAGameFrom(78, 3);
    EXPECT_EQ(linesOfAGameFrom(77, 0), first);
    linesOfAGameFrom(77, 5);
    EXPECT_EQ(linesOfAGameFrom(77, 0), first);
}

TEST_F(CouncilAdviceTest, StockLinesRotate)
{
    const char* const lines[] = {"", "Whatever the rest of you decide.", "", "This is a tough one.",
                                 "I don’t have an opinion on this.", "I have nothing to add.", "I don’t know.",
                                 "I’m not sure about this.", "I have nothing to add."};
    // Counters of the seven open seats in two scenes in a row: after line 8 comes line 1, and
    // in the second scene line 8 is passed over, since seat 1 already says its words (line 5).
    const int counters[2][7] = {{6, 7, 8, 1, 2, 3, 4}, {5, 6, 7, 1, 2, 3, 4}};
    CouncilAdvice::resetStockLinesForTesting(5);
    for (const auto& round : counters) {
        determine({remark('K', "Nobody says this.")});
        for (int seat = 1; seat <= 7; ++seat) {
            const int counter = round[seat - 1];
            if (counter != 2) EXPECT_EQ(says(seat), QString::fromUtf8(lines[counter])) << "counter " << counter;
            else EXPECT_FALSE(says(seat).contains(QLatin1Char('<'))) << says(seat).toStdString();
        }
    }
    // The first line of a run is picked without touching the game's random source.
    CouncilAdvice::resetStockLinesForTesting();
    const quint32 draws = RandomDrawCount();
    determine({remark('K', "Nobody says this.")});
    EXPECT_EQ(RandomDrawCount(), draws);
    EXPECT_TRUE(isStockLine(says(1))) << says(1).toStdString();
}

// No two seats of one scene say the same stock line while a line is left that no seat says,
// wherever the rotation stands: seven open seats and seven different lines among the eight,
// and a seat whose remark is a stock line's words keeps the other seats off that line.
TEST_F(CouncilAdviceTest, NoTwoSeatsSayTheSameStockLine)
{
    for (int start = 1; start <= 8; ++start) {
        CouncilAdvice::resetStockLinesForTesting(start);
        determine({remark('K', "Nobody says this.")});
        QStringList said;
        for (int seat = 1; seat <= 7; ++seat) said << says(seat);
        EXPECT_EQ(QSet<QString>(said.cbegin(), said.cend()).size(), 7)
            << "from counter " << start << ": " << said.join(QStringLiteral(" | ")).toStdString();
        for (const QString& line : said) EXPECT_TRUE(isStockLine(line)) << line.toStdString();
    }
    // The chief says "I don’t know." (line 6); the six open seats say the six other lines.
    for (int start = 1; start <= 8; ++start) {
        CouncilAdvice::resetStockLinesForTesting(start);
        determine({remark('C', "I don’t know.")});
        ASSERT_EQ(says(1), QStringLiteral("I don’t know."));
        QStringList said;
        for (int seat = 2; seat <= 7; ++seat) said << says(seat);
        EXPECT_FALSE(said.contains(QStringLiteral("I don’t know."))) << "from counter " << start;
        EXPECT_EQ(QSet<QString>(said.cbegin(), said.cend()).size(), 6)
            << "from counter " << start << ": " << said.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_F(CouncilAdviceTest, AnEmptyRemarkRepeatsTheOneBeforeIt)
{
    member(4).addTrait(10);
    member(6).addTrait(12);
    determine({remark('K', "Heed the old ways.", 0x2), remark('T', "", 0x3, 10), remark('T', "", 0x1, 12)});
    EXPECT_EQ(says(4), QStringLiteral("Heed the old ways."));
    EXPECT_EQ(says(6), QStringLiteral("Heed the old ways."));
    for (const Advice& advice : council.advice()) EXPECT_TRUE(advice.given) << advice.description().toStdString();
    ResponseList responses;
    for (int label = 1; label <= 3; ++label) responses.addResponse(Response(label, QStringLiteral("r"), 0));
    EXPECT_EQ(council.suggestionsForAdvisor(4, responses), 0b10);  // the earlier remark's response 2

    LogCapture log;
    determine({remark('T', "", 0x3, 10)});
    EXPECT_TRUE(log.contains(QStringLiteral("First Advice in List had no text")));
    EXPECT_EQ(says(4), QStringLiteral(""));
}

TEST_F(CouncilAdviceTest, SuggestionsByActivePosition)
{
    member(1).setDeity(4);
    determine({remark('C', "Choose well.", 0x31)});
    ResponseList responses;
    for (int label = 1; label <= 3; ++label) responses.addResponse(Response(label, QStringLiteral("r"), 0));
    EXPECT_EQ(council.suggestionsForAdvisor(1, responses), 0b101);
    responses.responseLabeled(2)->setActive(false);
    EXPECT_EQ(council.suggestionsForAdvisor(1, responses), 0b11);
    EXPECT_EQ(council.suggestionsForAdvisor(2, responses), 0);  // a stock line recommends nothing
}

TEST_F(CouncilAdviceTest, OnAnExpeditionOnlyTheLeaderAdvises)
{
    osl.setInteger(1, QStringLiteral("expeditionAdvice"));
    setPersonVariable(QStringLiteral("expeditionLeader"), 5);
    // The leader sits in seat 0, so a chief's remark would reach it before the expedition's own
    // (step 10 before 11); a priority remark for the leader comes first.
    determine({remark('E', "The ford is this way.", 0x1, 0, 0, 0, true), remark('C', "Not me, I stayed home.")});
    EXPECT_TRUE(council.expeditionAdvice());
    EXPECT_EQ(says(1), QStringLiteral("The ford is this way."));
    for (int seat = 2; seat <= 7; ++seat) EXPECT_TRUE(says(seat).isNull()) << seat;
    EXPECT_EQ(osl.personVariable(QStringLiteral("advisor")), member(5).index());
}

TEST_F(CouncilAdviceTest, GarbledAdvice)
{
    osl.setInteger(1, QStringLiteral("garbled"));
    member(2).setLore(6);
    member(3).setDeity(11);  // a trickster speaks plainly
    determine({remark('C', "Fight!"), remark('R', "Ha, listen to me.", 0, 11), remark('S', "The old tale says so.", 0, 6, 3)});
    EXPECT_TRUE(council.garbleAdvice());
    EXPECT_TRUE(says(1).isNull());  // the default hook garbles to nothing
    EXPECT_EQ(says(3), QStringLiteral("Ha, listen to me."));
    EXPECT_EQ(says(2), QStringLiteral("The old tale says so."));  // skill remarks are never garbled
    EXPECT_TRUE(says(4).isNull());

    // This chapter garbles to nothing, so a garbled seat recommends nothing either (a chapter whose
    // garbled line holds "#1" would recommend the first response: no chapter we ship has one).
    determine({remark('C', "Fight!", 0x2)});
    EXPECT_TRUE(says(1).isNull());
    ResponseList responses;
    responses.addResponse(Response(1, QStringLiteral("r"), 0));
    responses.addResponse(Response(2, QStringLiteral("r"), 0));
    EXPECT_EQ(council.suggestionsForAdvisor(1, responses), 0);

    // A scene tagged "@garbled" is heard plainly.
    council.determineAdvice({remark('C', "Fight!")}, osl, QStringLiteral("scene_ShowcaseTraders"));
    EXPECT_FALSE(council.garbleAdvice());
    EXPECT_EQ(says(1), QStringLiteral("Fight!"));
}

TEST_F(CouncilAdviceTest, Conditions)
{
    Advice advice;
    const auto meets = [&](int seat, qint32 condition) {
        advice.condition = condition;
        return council.ringMemberMeetsConditionFor(seat - 1, &advice);
    };
    determine({remark('K', "-")});
    EXPECT_TRUE(meets(1, 0x80));
    EXPECT_FALSE(meets(2, 0x80));
    EXPECT_FALSE(meets(1, 0x100));
    EXPECT_TRUE(meets(3, 0x2000));
    EXPECT_FALSE(meets(3, 0x4000));
    setPersonVariable(QStringLiteral("person1"), 4);
    EXPECT_TRUE(meets(4, 0x200));
    EXPECT_FALSE(meets(5, 0x200));
    EXPECT_FALSE(meets(4, 0x800));
    EXPECT_TRUE(meets(5, 0x800));
    member(2).setFaction(32);
    EXPECT_TRUE(meets(2, 0x2));   // one faction bit: that faction
    EXPECT_FALSE(meets(3, 0x2));
    EXPECT_TRUE(meets(3, 0x4));   // faction 0
    EXPECT_TRUE(meets(3, 0x6));   // two bits: no faction test
    // This chapter has families: a member without one belongs to every family and is outside none.
    osl.setInteger(7, QStringLiteral("family1"));
    EXPECT_TRUE(meets(3, 0x6));
    EXPECT_FALSE(meets(3, 0x10));
    Lineage family;
    family.setKey(7);
    member(5).assignFamily(&family);
    osl.setInteger(7, QStringLiteral("family2"));
    EXPECT_TRUE(meets(5, 0x2 | 0x4));    // of families 1 and 2; two faction bits: no faction test
    EXPECT_FALSE(meets(5, 0x2 | 0x8));   // family 3 is 0
    EXPECT_TRUE(meets(5, 0x40));         // outside family 3
    EXPECT_FALSE(meets(5, 0x10));
    member(5).assignFamily(nullptr);
    EXPECT_FAILURE_CONTAINS(council.ringMemberMeetsConditionFor(7, &advice), "anIndex >= 0 && anIndex < 7");
    EXPECT_FAILURE_CONTAINS(council.ringMemberMeetsConditionFor(0, nullptr), "anAdvice != nil");
}

TEST_F(CouncilAdviceTest, AbsentMembersAndStorytelling)
{
    member(2).setLocation(5);  // away from home: not available
    determine({remark('*', "Let me tell the tale of the ford."), remark('*', "And I the tale of the hill.")});
    EXPECT_TRUE(says(2).isNull() || says(2) != QStringLiteral("Let me tell the tale of the ford."));
    EXPECT_EQ(says(1), QStringLiteral("Let me tell the tale of the ford."));
    int told = 0;
    for (int seat = 1; seat <= 7; ++seat) told += says(seat).contains(QLatin1String("tale"));
    EXPECT_EQ(told, 1);  // one storytelling remark per determination
    EXPECT_FAILURE_CONTAINS(council.validateAdvice(QStringLiteral("scene_Test")), "scene_Test has multiple Storytelling");
}

TEST_F(CouncilAdviceTest, PriorityRemarksAndTheSilencedHero)
{
    setPersonVariable(QStringLiteral("hero13"), 3);
    game->treasureTable().loadDefinitions({QVariantMap{{QStringLiteral("key"), 1562}, {QStringLiteral("name"), QStringLiteral("Gag")},
                                                       {QStringLiteral("summary"), QStringLiteral("a gag")}}},
                                          QStringLiteral("GD-Treasure.lua"));
    us->treasures().addTreasure(game->treasureTable().treasureForKey(1562));
    // Gagged, the hero says the chapter's garbled line, which in this chapter is nothing.
    determine({remark('d', "I must speak!", 0x1, 0, 0, 0, true), remark('C', "Chief first.", 0, 0, 0, 0, true)});
    EXPECT_TRUE(says(3).isNull());
    EXPECT_EQ(says(1), QStringLiteral("Chief first."));
    us->loseTreasure(us->treasures().treasureForKey(1562));
    determine({remark('d', "I must speak!", 0x1, 0, 0, 0, true)});
    EXPECT_EQ(says(3), QStringLiteral("I must speak!"));
}
