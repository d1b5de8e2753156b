// The framework and the remarks several screens share, on one council: who speaks and what,
// the screens without remarks, the sentence on the concerns, the fortification remark, and the
// remarks that name a clan when there is none to name.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/ErrorContext.h"
#include "utilities/SaveFile.h"

#include <tuple>

namespace {

// The seven lines a seat with nothing to say chooses from.
bool IsSilentLine(const QString& text)
{
    static const QStringList lines = {
        QStringLiteral("I have no expertise in this field."), QStringLiteral("I don’t know what’s best."),
        QStringLiteral("Ask someone else about this."),       QStringLiteral("I have nothing to add."),
        QStringLiteral("I don’t have anything to say right now."), QStringLiteral("I have no specific advice to give."),
        QStringLiteral("I can’t think of anything else."),
    };
    return lines.contains(text);
}

}  // namespace

class SharedRemarksTest : public RemarksTest {
protected:
    void SetUp() override
    {
        RemarksTest::SetUp();
        seatCouncil({{{"Aldo", kMale, 2, {trait_Harsh}, {{skill_Leadership, 5.0}, {skill_Combat, 2.0}}},
                      {"Bera", kFemale, 5, {}, {{skill_Magic, 5.0}, {skill_Combat, 3.0}}},
                      {"Cato", kMale, 103, {}, {{skill_Diplomacy, 5.0}}},
                      {"Dara", kFemale, 2, {}, {{skill_Food, 5.0}}},
                      {"Edo", kMale, 2, {}, {}},
                      {"Fenn", kMale, 2, {}, {}},
                      {"Gara", kFemale, 2, {}, {}}}});
        ASSERT_TRUE(clan->clearAdvice());
    }
    // What each seat said, "" for a seat that has not spoken.
    QStringList said()
    {
        QStringList texts;
        for (int s = 1; s <= kMaxRing; ++s) texts << (clan->ringHasAdvice(s) ? clan->adviceForAdvisor(s) : QString());
        return texts;
    }
    AdviceGaldric advice() { return AdviceGaldric(*clan); }
};

TEST_F(SharedRemarksTest, ScreensWithoutRemarksOnlyClearTheSeats)
{
    clan->assignAdvice(QStringLiteral("Left over."), 3);
    clan->ringMember(5)->setSick(2);
    PushErrorContext(QStringLiteral("outside"));
    for (const int screen : {0, int(screen_Map), int(screen_Lore), int(screen_Reorganize)}) {
        clan->determineAdviceForScreen(screen, 0);
        for (int s = 1; s <= kMaxRing; ++s) {
            EXPECT_EQ(clan->ringHasAdvice(s), s == 5) << "screen " << screen << " seat " << s;
            EXPECT_TRUE(IsSilentLine(clan->adviceForAdvisor(s))) << "screen " << screen << " seat " << s;
        }
    }
    // The composition's error context is gone again.
    EXPECT_EQ(ErrorContextDescription(QStringLiteral("x")), QStringLiteral("x in outside"));
    PopErrorContext();
}

TEST_F(SharedRemarksTest, NobodyAvailableComposesNothing)
{
    for (int s = 1; s <= kMaxRing; ++s) clan->ringMember(s)->setLocation(loc_Away);
    clan->determineAdviceForScreen(screen_Clan, 0);
    for (int s = 1; s <= kMaxRing; ++s) {
        EXPECT_TRUE(clan->ringHasAdvice(s)) << s;
        EXPECT_TRUE(IsSilentLine(clan->adviceForAdvisor(s))) << s;
    }
}

TEST_F(SharedRemarksTest, ReadingTheClansVariablesCreatesNone)
{
    const QStringList before = game->osl().allVariableNames();
    clan->determineAdviceForScreen(screen_Clan, 0);
    QStringList created;
    for (const QString& name : game->osl().allVariableNames())
        if (!before.contains(name) && name.size() > 1) created << name;
    EXPECT_TRUE(created.isEmpty()) << created.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SharedRemarksTest, ConcernSummaryWordsEachKeptConcernByItsPlace)
{
    const auto add = [&](int id, int type, int justWhy, int value, const char* name, const char* why) {
        auto concern = std::make_unique<Concern>();
        concern->setConcernID(id);
        concern->setType(type);
        concern->setScreen(screen_Clan);
        concern->setJustWhy(justWhy);
        concern->setValue(value);
        // A reason of the form "name|why" names the concern itself.
        concern->setLastChangeText(QStringLiteral("%1|%2").arg(QString::fromUtf8(name), QString::fromUtf8(why)));
        concern->setEnds(game->time() + 20);
        clan->addConcern(std::move(concern));
    };
    // Nobody good at Exploring above the rest still has a positive score: the summary goes to the
    // best at Leadership when asked for it, and says nothing without kept concerns.
    AdviceGaldric remarks = advice();
    remarks.commentOnConcernsFor(screen_Clan, skill_Leadership);
    EXPECT_FALSE(clan->ringHasAdvice(1));

    add(concern_HealthStress, kOngoingConcern, 2, 2, "sickness", "the well went foul");
    add(concern_SizeStress, kOngoingConcern, 2, 2, "size", "we are too many");
    add(concern_ChildrenBadOmen, kOmenConcern, 2, 2, "an omen", "the birds flew low");
    remarks.commentOnConcernsFor(screen_Clan, skill_Leadership);
    EXPECT_EQ(clan->adviceForAdvisor(1), QStringLiteral("The well went foul."));

    // The middle concern, worse than none, says what it is; the last joins with "And".
    add(concern_HarmonyMagicStress, kOngoingConcern, 0, -3, "strife", "quarrels");
    add(concern_PopulationStress, kOngoingConcern, 0, -1, "numbers", "falling");
    clan->clearAdvice();
    remarks.commentOnConcernsFor(screen_Clan, skill_Leadership);
    EXPECT_EQ(clan->adviceForAdvisor(1),
              QStringLiteral("The well went foul. Our strife is because quarrels. And we have numbers because falling."));
}

TEST_F(SharedRemarksTest, ConcernSummaryTellsTheMenusNamesWithASmallLetterInsideTheSentence)
{
    for (const auto& [id, name, why] : {std::tuple{concern_HealthStress, "Poor crops", "we raided during planting time"},
                                        std::tuple{concern_PopulationStress, "ABC feuds", "of the ford"}}) {
        auto concern = std::make_unique<Concern>();
        concern->setConcernID(id);
        concern->setType(kOngoingConcern);
        concern->setScreen(screen_Clan);
        concern->setValue(2);
        concern->setLastChangeText(QStringLiteral("%1|%2").arg(QString::fromUtf8(name), QString::fromUtf8(why)));
        concern->setEnds(game->time() + 20);
        clan->addConcern(std::move(concern));
    }
    AdviceGaldric remarks = advice();
    remarks.commentOnConcernsFor(screen_Clan, skill_Leadership);
    // A first word written in capitals stays as it is.
    EXPECT_EQ(clan->adviceForAdvisor(1),
              QStringLiteral("We have poor crops because we raided during planting time. And we have ABC feuds because of the ford."));
}

namespace {

// A chapter that offers every work the rule knows, at 20 goods each.
QVariantList EveryWork()
{
    QVariantList works;
    for (const int bit : {1, 4, 8, 16, 32, 64})
        works << QVariantMap{{QStringLiteral("fort"), bit}, {QStringLiteral("name"), QStringLiteral("Work %1").arg(bit)},
                             {QStringLiteral("cost"), 20}};
    return works;
}

}  // namespace

TEST_F(SharedRemarksTest, FortificationRemarkByWhatTheClanLacks)
{
    game->chapter().setValueForKey(EveryWork(), QStringLiteral("fortData"));
    AdviceGaldric remarks = advice();
    const struct {
        const char* label;
        int seat;
        int fortifications;
        int goods;
        bool given;
        const char* remark;
    } cases[] = {
        {"a combat of 2 says nothing", 1, 0, 100, false, nullptr},
        {"nobody", -1, 0, 100, false, nullptr},
        {"the watch tower first", 2, 0, 100, true,
         "We should build a watch tower, to help spot raids and give us time to respond."},
        {"the ditch, affordable", 2, 64 | 8, 20, true,
         "A ditch will slow attackers, and perhaps give us time to hide some of our wealth if we’re defeated in battle."},
        {"the ditch, one good short", 2, 64 | 8, 19, true, nullptr},
        {"all six built", 2, 125, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        clan->clearAdvice();
        clan->setFortifications(c.fortifications);
        clan->setGoods(c.goods);
        EXPECT_EQ(remarks.fortificationAdviceFor(c.seat), c.given) << c.label;
        if (c.remark) { EXPECT_EQ(clan->adviceForAdvisor(c.seat), QString::fromUtf8(c.remark)) << c.label; }
    }
    EXPECT_TRUE(clan->adviceForAdvisor(2).contains(QStringLiteral("defenses")) ||
                clan->adviceForAdvisor(2).contains(QStringLiteral("fortifications")));
    clan->clearAdvice();
    clan->setFortifications(64 | 8);
    clan->setGoods(19);
    remarks.fortificationAdviceFor(2);
    EXPECT_TRUE(clan->adviceForAdvisor(2).startsWith(QStringLiteral("A ditch will slow attackers, so we should dig one ")));
    // A seat that has spoken is left alone.
    EXPECT_FALSE(remarks.fortificationAdviceFor(2));
}

// The council advises only works the Fortify dialog can build: those of the chapter's table.
TEST_F(SharedRemarksTest, FortificationRemarkNamesOnlyWorksTheChapterOffers)
{
    AdviceGaldric remarks = advice();
    // The sample chapter's own table: its works, and the one the dialog offers first.
    QStringList offered;
    int firstBuildable = 0;
    for (const QVariant& entry : game->chapter().fortData()) {
        const QVariantMap work = entry.toMap();
        const int bit = work.value(QStringLiteral("fort")).toInt();
        if (bit & clan->buildableFortifications()) {
            offered << work.value(QStringLiteral("name")).toString().toLower();
            if (!firstBuildable) firstBuildable = bit;
        }
    }
    ASSERT_NE(firstBuildable, 0) << "the sample chapter offers a work to build";
    const QStringList notOffered{QStringLiteral("watch tower"), QStringLiteral("stake perimeter"), QStringLiteral("ditch"),
                                 QStringLiteral("stockade"), QStringLiteral("ramparts"), QStringLiteral("stone wall")};
    for (const int goods : {0, 1000}) {
        clan->clearAdvice();
        clan->setFortifications(0);
        clan->setGoods(goods);
        ASSERT_TRUE(remarks.fortificationAdviceFor(2)) << goods << " goods";
        const QString text = clan->adviceForAdvisor(2);
        EXPECT_TRUE(text.contains(offered.first())) << text.toStdString();
        for (const QString& other : notOffered)
            if (!offered.contains(other)) {
                EXPECT_FALSE(text.contains(other)) << text.toStdString();
            }
    }
    // Every work the chapter offers built: the council says so, though other kinds stay unbuilt.
    int all = 0;
    for (const QVariant& entry : game->chapter().fortData()) all |= entry.toMap().value(QStringLiteral("fort")).toInt();
    clan->clearAdvice();
    clan->setFortifications(all);
    ASSERT_NE(clan->buildableFortifications(), 0);
    EXPECT_TRUE(remarks.fortificationAdviceFor(2));
    EXPECT_TRUE(clan->adviceForAdvisor(2).contains(QStringLiteral("defenses")) ||
                clan->adviceForAdvisor(2).contains(QStringLiteral("fortifications")))
        << clan->adviceForAdvisor(2).toStdString();

    // A chapter's record words the advice its own way, by what the goods allow; one without
    // words of its own has the rule's.
    QVariantList works = EveryWork();
    QVariantMap tower = works.last().toMap();
    tower.insert(QStringLiteral("advice"), QStringLiteral("Raise the beacon post."));
    tower.insert(QStringLiteral("adviceTooDear"), QStringLiteral("The beacon post must wait for goods."));
    works.last() = tower;
    game->chapter().setValueForKey(works, QStringLiteral("fortData"));
    const struct {
        int fortifications;
        int goods;
        const char* remark;
    } worded[] = {
        {0, 20, "Raise the beacon post."},
        {0, 19, "The beacon post must wait for goods."},
        {64 | 8, 20,
         "A ditch will slow attackers, and perhaps give us time to hide some of our wealth if we’re defeated in battle."},
    };
    for (const auto& c : worded) {
        clan->clearAdvice();
        clan->setFortifications(c.fortifications);
        clan->setGoods(c.goods);
        EXPECT_TRUE(remarks.fortificationAdviceFor(2));
        EXPECT_EQ(clan->adviceForAdvisor(2), QString::fromUtf8(c.remark));
    }

    // A chapter that offers no works: nothing to advise, not even that all are built.
    game->chapter().setValueForKey(QVariantList(), QStringLiteral("fortData"));
    clan->clearAdvice();
    clan->setFortifications(0);
    EXPECT_FALSE(remarks.fortificationAdviceFor(2));
    EXPECT_FALSE(clan->ringHasAdvice(2));
}

TEST_F(SharedRemarksTest, RaidRemarksNameOnlyClansThatExist)
{
    AdviceGaldric remarks = advice();
    Clan* other = Clan::clanWithIndexIfAny(2);
    ASSERT_NE(other, nullptr);
    game->setTime(11 * 3 + 9);  // the Storm season: no season remark
    ASSERT_EQ(game->season(), kStormSeason);
    Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
    Game::setVariableToInteger(QStringLiteral("warPromise"), 1);  // a promise without a clan
    remarks.giveRaidSeasonAndPromiseAdvice();
    for (const QString& text : said()) EXPECT_FALSE(text.contains(QStringLiteral("promised"))) << text.toStdString();

    clan->clearAdvice();
    Game::setVariableToClan(QStringLiteral("warPromise"), other);
    Game::setVariableToClan(QStringLiteral("bountyClans"), other);  // one clan: no bounty remark
    remarks.giveRaidSeasonAndPromiseAdvice();
    EXPECT_EQ(clan->adviceForAdvisor(1), QStringLiteral("We promised our people we’d raid the %1.").arg(other->plural()));
    for (const QString& text : said()) EXPECT_FALSE(text.contains(QStringLiteral("bounty"))) << text.toStdString();

    // The Sea season's remark goes to the best at Food; an omen the clan does not hold is logged.
    clan->clearAdvice();
    game->setTime(11 * 3 + 11);
    ASSERT_EQ(game->season(), kSeaSeason);
    clan->setOmenOfConcern(concern_ShouldRaid1Omen);
    LogCapture log;
    remarks.giveRaidSeasonAndPromiseAdvice();
    EXPECT_TRUE(clan->adviceForAdvisor(4).contains(QStringLiteral("plant"))) << clan->adviceForAdvisor(4).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn’t find omen 557")));
}

TEST_F(SharedRemarksTest, WhoSpeaksTheSharedRemarks)
{
    AdviceGaldric remarks = advice();
    // The raid omen of peace: the healer's religion, then the harsh one disagrees.
    clan->setOmenOfConcern(concern_NoRaidOmen);
    remarks.giveRaidOmenAdviceFor(screen_CattleRaid);
    EXPECT_EQ(clan->adviceForAdvisor(2), QStringLiteral("The White Goddess asked us not to raid. That includes raids on herds."));
    EXPECT_EQ(clan->adviceForAdvisor(1),
              QStringLiteral("Lenvara is always going on about peacefulness. Why should we listen to her this year?"));

    // Quelmir: religion 103 speaks before the best at Prophecy.
    clan->clearAdvice();
    Game::setVariableToInteger(QStringLiteral("quelmir"), 2);
    Game::setVariableToClan(QStringLiteral("quelmirBelieverClans"), Clan::clanWithIndexIfAny(2));
    remarks.giveQuelmirAdvice();
    EXPECT_EQ(clan->adviceForAdvisor(3), QStringLiteral("We spread the Quelmir Revelation."));
    Game::setVariableToInteger(QStringLiteral("schismTruce"), 1);
    clan->clearAdvice();
    remarks.giveQuelmirAdvice();
    EXPECT_FALSE(clan->ringHasAdvice(3)) << "a truce silences the question";

    // Banditry: the best explorer; the low threat only when asked for.
    clan->clearAdvice();
    remarks.giveBanditryAdviceIncludingLow(false);
    for (const QString& text : said()) EXPECT_TRUE(text.isEmpty());
    const int scout = clan->availableRingMemberWithBest(skill_Exploring);
    ASSERT_NE(scout, -1);
    remarks.giveBanditryAdviceIncludingLow(true);
    EXPECT_TRUE(clan->adviceForAdvisor(scout) == QStringLiteral("We should be safe from bandits.") ||
                clan->adviceForAdvisor(scout) == QStringLiteral("The threat of banditry is low."))
        << clan->adviceForAdvisor(scout).toStdString();
    EXPECT_EQ(said().filter(QStringLiteral("bandit")).size(), 1);
    Game::setVariableToInteger(QStringLiteral("banditThreat"), 2);
    clan->clearAdvice();
    remarks.giveBanditryAdviceIncludingLow(false);
    EXPECT_EQ(said().filter(QStringLiteral("We could assign a larger escort")).size(), 1);

    // Scant food is a suggestion whether or not a venture remark follows.
    clan->clearAdvice();
    clan->setFood(10);
    EXPECT_TRUE(remarks.giveVentureAdvice());
    EXPECT_TRUE(clan->adviceForAdvisor(4).startsWith(QStringLiteral("To help feed the clan, we could send out ")));
    clan->setFood(500);
    clan->clearAdvice();
    EXPECT_FALSE(remarks.giveVentureAdvice());

    // Temple upkeep by the best at Food: none, then a shrine and a temple.
    for (const int deity : clan->templeDeities()) clan->setTempleSizeFor(deity, 0);
    clan->clearAdvice();
    remarks.giveTempleMaintenanceAdviceFor(screen_Temple);
    EXPECT_EQ(clan->adviceForAdvisor(4),
              QStringLiteral("We have no shrines or temples at all. The gods will think we have abandoned them!"));
    clan->setTempleSizeFor(5, 1);
    clan->setTempleSizeFor(103, 2);
    clan->clearAdvice();
    remarks.giveTempleMaintenanceAdviceFor(screen_Temple);
    // A shrine costs 2 cows and 4 goods a year, a temple 5 and 10, and both are named; the clan holds no treasure
    // that lowers them.
    EXPECT_EQ(clan->adviceForAdvisor(4),
              QStringLiteral("To maintain our current shrines and temples, we’re devoting 7 cows and 14 goods to the gods each year."));
    clan->clearAdvice();
    remarks.giveTempleMaintenanceAdviceFor(screen_Magic);
    EXPECT_EQ(clan->adviceForAdvisor(4),
              QStringLiteral("To maintain our shrines and temples, we’re currently devoting 7 cows and 14 goods to the gods each year."));

    // The leader of a venture under way says so from their own seat.
    clan->clearAdvice();
    const std::shared_ptr<const Venture> watch = Venture::ventureWithID(QStringLiteral("venture_Watch"));
    ASSERT_NE(watch, nullptr);
    clan->startVenture(watch, clan->ring(6), false);
    remarks.giveVentureCoordinationAdvice();
    const QString coordinating = clan->adviceForAdvisor(6);
    EXPECT_TRUE(coordinating.startsWith(QStringLiteral("I’m currently "))) << coordinating.toStdString();
    EXPECT_TRUE(coordinating.endsWith(QStringLiteral("the %1 venture.").arg(watch->name()))) << coordinating.toStdString();
}

TEST_F(SharedRemarksTest, ARemarkForAMembersOwnSeatReplacesWhatTheySaid)
{
    AdviceGaldric remarks = advice();
    Person* tovik = clan->ringMember(6);
    Person* kethra = clan->ringMember(7);
    Game::setVariableToPerson(QStringLiteral("tovik"), tovik, tovik->index());
    Game::setVariableToPerson(QStringLiteral("kethra"), kethra, kethra->index());
    OSLValue kept = OSLValue::valueWithPerson(tovik, tovik->index());
    kept.addValue(OSLValue::valueWithPerson(kethra, kethra->index()));
    Game::setVariableToValue(QStringLiteral("missionExclusion"), kept);
    clan->assignAdvice(QStringLiteral("Earlier."), 6);
    clan->assignAdvice(QStringLiteral("Earlier."), 7);

    remarks.giveIndividualAdviceInMission(true);
    // Others speak of them: the first members who have not spoken.
    EXPECT_TRUE(clan->adviceForAdvisor(1).startsWith(QStringLiteral("Tovik has been "))) << clan->adviceForAdvisor(1).toStdString();
    EXPECT_EQ(clan->adviceForAdvisor(2), QStringLiteral("Kethra is with child, and shouldn’t go on missions."));
    // And they answer from their own seats, replacing what they said.
    EXPECT_TRUE(clan->adviceForAdvisor(6).contains(QStringLiteral("I wouldn’t be able to represent "))) << clan->adviceForAdvisor(6).toStdString();
    EXPECT_EQ(clan->adviceForAdvisor(7),
              QStringLiteral("The midwives say I should not travel. I think they’re wrong, but I promised I’d listen."));

    // Away from home, Tovik is not spoken of; outside a mission he says the shorter line.
    clan->clearAdvice();
    remarks.giveIndividualAdviceInMission(false);
    EXPECT_TRUE(clan->adviceForAdvisor(6).contains(QStringLiteral(" have a lot "))) << clan->adviceForAdvisor(6).toStdString();
    clan->clearAdvice();
    tovik->setLocation(loc_Away);
    remarks.giveIndividualAdviceInMission(false);
    for (const QString& text : said()) EXPECT_FALSE(text.contains(QStringLiteral("Tovik"))) << text.toStdString();
}

TEST_F(SharedRemarksTest, VentureRemarksFollowTheYearsBudgetAndTheClanHall)
{
    AdviceGaldric remarks = advice();
    game->setTime(11 * 4 + 3);
    clan->addOngoingStress(concern_SmallFields, 2);
    ASSERT_GE(clan->levelOfConcern(concern_SmallFields), 1);
    const int farmer = clan->availableRingMemberWithBest(skill_Farming);
    ASSERT_NE(farmer, -1);
    ASSERT_TRUE(clan->canNowPerformVentureWithID(QString()));
    remarks.giveEarlyVentureAdvice();
    EXPECT_TRUE(clan->adviceForAdvisor(farmer).startsWith(QStringLiteral("I would be happy to lead the entire clan in ")))
        << clan->adviceForAdvisor(farmer).toStdString();

    // A venture begun this year uses up the year's one venture.
    const std::shared_ptr<const Venture> watch = Venture::ventureWithID(QStringLiteral("venture_Watch"));
    ASSERT_NE(watch, nullptr);
    clan->startVenture(watch, clan->leaders().first()->index(), false);
    ASSERT_FALSE(clan->canNowPerformVentureWithID(QString()));
    clan->clearAdvice();
    remarks.giveEarlyVentureAdvice();
    EXPECT_TRUE(clan->adviceForAdvisor(farmer).startsWith(QStringLiteral("When we can start another venture next year, ")))
        << clan->adviceForAdvisor(farmer).toStdString();

    // The clan hall: what may still be done to it, one of them at random; nothing when neither may.
    Game::setVariableToInteger(QStringLiteral("clanHallGoods"), 30);
    clan->setGoods(10);
    clan->setFood(10);
    EXPECT_EQ(remarks.clanHallVenture(), QString(QLatin1String("")));
    clan->setFood(200);
    EXPECT_EQ(remarks.clanHallVenture(), QStringLiteral("We haven’t yet held a feast to inaugurate it."));
    clan->setGoods(100);
    QSet<QString> sentences;
    for (int i = 0; i < 30; ++i) sentences.insert(remarks.clanHallVenture());
    EXPECT_EQ(sentences, (QSet<QString>{QStringLiteral("We haven’t yet held a feast to inaugurate it."),
                                        QStringLiteral("We still need to <properly decorate/decorate> <the inside of "
                                                       "it/its inside>.")}));
}

// A clan taken over from an earlier chapter keeps its ventures under way, whose definitions this
// chapter may lack: their leaders do not speak of a venture without a name.
TEST_F(SharedRemarksTest, AVentureThisChapterDoesNotDefineIsNotCoordinated)
{
    game->setTime(11 * 4 + 3);
    const std::shared_ptr<const Venture> watch = Venture::ventureWithID(QStringLiteral("venture_Watch"));
    ASSERT_NE(watch, nullptr);
    clan->startVenture(watch, clan->ring(6), false);
    SaveFile out;
    out.openForSaveToMemory(QStringLiteral("player clan"));
    clan->saveTo(out);
    out.close();
    SaveFile in;
    in.openForLoadFromBytes(out.savedBytes(), QStringLiteral("player clan"));
    in.setPreviousChapter(true);
    Clan::reset();
    auto* imported = static_cast<PlayerClan*>(Clan::adopt(std::make_unique<PlayerClan>()));
    clan = imported;
    imported->initFrom(in);
    in.close();
    ASSERT_EQ(imported->ventures().size(), size_t(1));
    ASSERT_EQ(imported->ventures().front()->venture(), nullptr);

    imported->clearAdvice();
    AdviceGaldric(*imported).giveVentureCoordinationAdvice();
    for (int s = 1; s <= kMaxRing; ++s) EXPECT_FALSE(imported->ringHasAdvice(s)) << s << ": " << imported->adviceForAdvisor(s).toStdString();
}
