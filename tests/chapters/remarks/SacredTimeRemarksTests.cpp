// The Sacred Time screen's remarks: a handful of councils and clans at Sacred Time compared seat
// by seat with SacredTimeScreen.golden beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes it
// anew), then the rows whose choice the golden file would not show plainly, and the remarks
// composed at every Sacred Time of a played game.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "model/Lineage.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"

#include <functional>

namespace {

// The Sacred Time turn of the game's year.
int SacredTimeOfYear(int year) { return 11 * year + 10; }

// A concern the screen lists, with its reason.
void AddScreenConcern(PlayerClan& us, int screen, int id, int value, const char* name, const char* why)
{
    auto concern = std::make_unique<Concern>();
    concern->setConcernID(id);
    concern->setType(kOngoingConcern);
    concern->setScreen(screen);
    concern->setJustWhy(0);
    concern->setValue(value);
    concern->setLastChangeText(QStringLiteral("%1|%2").arg(QString::fromUtf8(name), QString::fromUtf8(why)));
    concern->setEnds(Game::sharedGame().time() + 20);
    us.addConcern(std::move(concern));
}

// The clan knows no deity, so no mysteries are left to speak of.
void ForgetEveryDeity(PlayerClan& us, Game& game)
{
    for (auto it = game.allDeities().cbegin(); it != game.allDeities().cend(); ++it) us.setDeityKnown(it.key(), false);
}

const RemarksFixture kSacredTimeFixtures[] = {
    {"the first Sacred Time in the new land, prepared for by the ancestors' rites",
     11,
     {{{"Aldric", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Brisa", kFemale, 5, {trait_Matriarchal}, {{skill_Magic, 5.0}}},
       {"Corvin", kMale, 502, {}, {{skill_Magic, 4.0}}},
       {"Dalla", kFemale, 2, {trait_Optimist}, {{skill_Food, 5.0}}},
       {"Eberth", kMale, 10, {trait_Miser}, {}},
       {"Fianna", kFemale, 109, {}, {{skill_Lore, 4.0}}},
       {"Gorm", kMale, 4, {trait_Warlike}, {{skill_Combat, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(0));
         us.setMagic(8);
         Game::setVariableToInteger(QStringLiteral("qaDivision"), 4);
     }},
    {"a year without magic under a trickster chief, and the temperaments that lament it",
     22,
     {{{"Nerys", kFemale, 11, {}, {}},
       {"Osric", kMale, 2, {trait_ToldYouSo}, {}},
       {"Perra", kFemale, 2, {trait_Pessimist}, {{skill_Magic, 5.0}}},
       {"Quill", kMale, 502, {}, {{skill_Leadership, 5.0}}},
       {"Ryna", kFemale, 106, {}, {}},
       {"Sten", kMale, 103, {trait_Xenophobe}, {}},
       {"Tova", kFemale, 104, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(4));
         us.setMagic(0);
         us.setHerds(5000);
         us.setHorses(5000);
         us.setReligionModifiers({{104, -5}});
     }},
    {"after the skyfall: the sick, scant herds and horses, an empty seat",
     33,
     {{{"Ulf", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Vigga", kFemale, 5, {}, {{skill_Magic, 5.0}}},
       {"Wend", kMale, 2, {}, {{skill_Magic, 4.0}, {skill_Lore, 5.0}}},
       {},
       {"Xara", kFemale, 104, {trait_Daring}, {{skill_Food, 4.0}}},
       {"Yorik", kMale, 2, {trait_GoatFan}, {}},
       {"Zelda", kFemale, 102, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(3));
         us.setMagic(3);
         us.setSick(16);
         us.setHerds(10);
         us.setHorses(0);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
     }},
    {"magic of one, only men on the council, contradictory omens, the smith god brought along",
     44,
     {{{"Arn", kMale, 2, {trait_Arbitrary}, {{skill_Leadership, 5.0}}},
       {"Bram", kMale, 108, {}, {{skill_Magic, 5.0}}},
       {"Cade", kMale, 2, {trait_Pessimist}, {}},
       {"Dag", kMale, 102, {}, {{skill_Bargaining, 5.0}}},
       {"Egil", kMale, 3, {}, {{skill_Magic, 4.0}}},
       {"Finn", kMale, 108, {}, {}},
       {"Gunn", kMale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(6));
         us.setMagic(1);
         us.setOmenOfConcern(concern_ContradictoryOmen);
         us.setReligionModifiers({{2, -3}, {3, -3}, {102, -3}, {108, -3}});
         ForgetEveryDeity(us, game);
         Game::setVariableToInteger(QStringLiteral("qaPreserved"), 2);
     }},
    {"a rich year where the faithful speak: a vague omen read by a bloodline, every area open",
     55,
     {{{"Hana", kFemale, 5, {}, {}},
       {"Ivo", kMale, 10, {}, {}},
       {"Jax", kMale, 4, {trait_Bloodline}, {}},
       {"Kell", kMale, 109, {}, {}},
       {"Lise", kFemale, 107, {trait_Matriarchal}, {}},
       {"Mott", kMale, 108, {trait_Miser}, {}},
       {"Nils", kMale, 103, {trait_GoatFan}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(8));
         us.setMagic(10);
         us.setHerds(10000);
         us.setHorses(10000);
         us.setOmenOfConcern(concern_Vague5Omen);
         us.setReligionModifiers({{5, -5}, {10, -5}, {4, -5}, {109, -5}, {107, -5}, {108, -5}, {103, -5}});
         us.ringMember(3)->assignFamily(Lineage::allLineages().first());
     }},
    {"no chief, the Pastures closed by the omen, many wounded and pastures too small",
     66,
     {{{},
       {"Orla", kFemale, 2, {}, {{skill_Leadership, 5.0}, {skill_Food, 5.0}}},
       {"Piet", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Quen", kFemale, 4, {}, {{skill_Magic, 5.0}}},
       {"Rolf", kMale, 5, {}, {}},
       {"Saga", kFemale, 2, {}, {}},
       {"Tam", kMale, 109, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(10));
         us.setMagic(4);
         us.setWounded(25);
         us.setHerds(10);
         us.setOmenOfConcern(concern_NoHerdMagicOmen);
         us.addOngoingStress(concern_SmallPastures, 1);
         us.setReligionModifiers({{2, -3}, {4, -3}, {5, -3}, {109, -3}});
         ForgetEveryDeity(us, game);
     }},
    {"a questing year in the third year while the gods are at war, the Earth Mother's shrine built",
     77,
     {{{"Cai", kMale, 3, {}, {{skill_Leadership, 5.0}}},
       {"Dora", kFemale, 2, {trait_Matriarchal}, {{skill_Magic, 5.0}, {skill_Lore, 5.0}}},
       {"Eva", kFemale, 5, {}, {{skill_Magic, 3.0}}},
       {"Fox", kMale, 2, {trait_Spendthrift}, {{skill_Food, 5.0}}},
       {"Gil", kMale, 104, {}, {}},
       {"Hel", kFemale, 102, {}, {}},
       {"Ivy", kFemale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(2));
         us.setMagic(5);
         us.setSick(12);
         us.setWounded(9);
         us.setTempleSize(1, 3, false);
         us.setOmenOfConcern(concern_QuestingGoodOmen);
         us.addTransientStress(concern_GodsWarRages, 2, 11, 0);
     }},
    {"a large clan in a modest year, where temperaments speak of the late areas and reserves",
     88,
     {{{"Rhun", kFemale, 107, {}, {}},
       {"Sorn", kMale, 2, {trait_Warlike}, {}},
       {"Tarn", kMale, 4, {}, {}},
       {"Ulla", kFemale, 2, {trait_ProRam}, {}},
       {"Vey", kMale, 2, {trait_Spendthrift}, {}},
       {"Wynn", kFemale, 2, {trait_Miser}, {}},
       {"Yara", kFemale, 2, {trait_Waffler}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(SacredTimeOfYear(5));
         us.setMagic(5);
         us.setAdults(2500);
         us.setHerds(10000);
         us.setHorses(10000);
         us.setReligionModifiers({{2, -5}, {4, -5}, {107, -5}});
         ForgetEveryDeity(us, game);
     }},
};

}  // namespace

class SacredTimeRemarksTest : public RemarksTest {
protected:
    // The seat whose remark starts with the text; 0 for none.
    int seatSaying(const QString& start)
    {
        const QStringList texts = said();
        for (int s = 1; s <= kMaxRing; ++s)
            if (texts[s - 1].startsWith(start)) return s;
        return 0;
    }
    void compose() { clan->determineAdviceForScreen(screen_SacredTime, 0); }
};

TEST_F(SacredTimeRemarksTest, FixtureClansMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("SacredTimeScreen.golden"), composeEach(kSacredTimeFixtures, screen_SacredTime));
}

// The health remark by the numbers of sick and wounded at the edges of its thresholds, with and
// without a shrine to the healer; the healer's worshipper speaks it even when another member is
// better in Magic.
TEST_F(SacredTimeRemarksTest, HealthRemarkByTheSickAndWoundedAtTheirEdges)
{
    seatCouncil({{{"Ansa", kFemale, 2, {}, {{skill_Magic, 5.0}}},
                  {"Bork", kMale, 2, {}, {}},
                  {"Cila", kFemale, 5, {}, {}},
                  {"Dorn", kMale, 2, {}, {}},
                  {"Elle", kFemale, 2, {}, {}},
                  {"Fasti", kMale, 2, {}, {}},
                  {"Gyda", kFemale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    clan->setMagic(1);
    const QString sick = QStringLiteral("Many people are sick. Devote some of our magic to Health rituals.");
    const QString both =
        QStringLiteral("Many of our people are suffering from disease and wounds. Devote some of our magic to Health rituals.");
    const QString wounds =
        QStringLiteral("We have a lot of people suffering from wounds. Devote some of our magic to Health rituals.");
    const struct {
        int sick;
        int wounded;
        bool shrine;
        QString remark;  // "" for none
    } cases[] = {
        {15, 0, true, sick},
        {15, 0, false, sick + QStringLiteral(" Then as soon as we can, build a shrine to Meriel.")},
        {15, 30, true, sick},
        {14, 22, true, wounds},
        {0, 22, false, wounds},
        {14, 6, true, both},
        {14, 6, false, both + QStringLiteral(" Then we need to build a shrine to Meriel.")},
        {0, 21, true, both},
        {14, 5, true, QString()},
        {0, 19, false, QString()},
    };
    for (const auto& c : cases) {
        clan->setSick(c.sick);
        clan->setWounded(c.wounded);
        clan->setTempleSize(c.shrine ? 1 : 0, 5, false);
        compose();
        const QString context = QStringLiteral("sick %1 wounded %2 shrine %3").arg(c.sick).arg(c.wounded).arg(c.shrine);
        const int healer = seatSaying(QStringLiteral("Many ")) ? seatSaying(QStringLiteral("Many "))
                                                                : seatSaying(QStringLiteral("We have a lot of people"));
        if (c.remark.isEmpty()) {
            EXPECT_EQ(healer, 0) << context.toStdString();
            continue;
        }
        ASSERT_EQ(healer, 3) << context.toStdString();
        EXPECT_EQ(clan->adviceForAdvisor(3), c.remark) << context.toStdString();
    }

    // Without the healer's worshipper the best in Magic speaks; with the Health area closed by the
    // year's omen nobody does.
    clan->setSick(15);
    clan->setWounded(0);
    clan->ringMember(3)->setDeity(2);
    compose();
    EXPECT_EQ(seatSaying(sick), 1);
    clan->setOmenOfConcern(concern_NoHealthMagicOmen);
    compose();
    EXPECT_EQ(seatSaying(QStringLiteral("Many ")), 0);
}

// How much magic there is decides the remarks on concentrating it, on the reserve, the miser's
// view of the reserve and the closing lines of the silent members.
TEST_F(SacredTimeRemarksTest, MagicLevelsDecideTheReserveRemarksAndTheClosingLines)
{
    seatCouncil({{{"Ada", kFemale, 4, {}, {{skill_Magic, 5.0}}},
                  {"Bo", kMale, 4, {}, {{skill_Magic, 4.0}}},
                  {"Cy", kMale, 2, {trait_Miser}, {}},
                  {"Di", kFemale, 2, {}, {}},
                  {"Ev", kFemale, 108, {}, {}},
                  {"Fy", kMale, 102, {}, {}},
                  {"Gy", kFemale, 3, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    // The Crafts area is closed, so the miser keeps his words for the reserve.
    clan->setOmenOfConcern(concern_NoTradeMagicOmen);
    clan->setReligionModifiers({{2, -5}, {108, -5}, {102, -5}, {3, -5}});
    clan->setHerds(10000);
    clan->setHorses(10000);
    ForgetEveryDeity(*clan, *game);
    const QString concentrate = QStringLiteral("Often it’s better to concentrate our magic in a few areas.");
    const QString tooLow = QStringLiteral("With our magic so low, we can’t ");
    const QString reserve = QStringLiteral("Leave ");
    const QString conserve = QStringLiteral("Our magic is so low that we’re probably best conserving it for emergencies.");
    const QString noLimit = QStringLiteral("There is no limit as to how much clan magic we can reserve.");
    const QString enough = QStringLiteral(
        "We might have enough magic to use some this year. But there is no limit as to how much clan magic we can reserve.");
    const struct {
        int magic;
        bool concentrate, tooLow, reserve, conserve;
        QString miser;  // "" for silence on the reserve
        QString closing;  // the plain deity-2 member's line
    } cases[] = {
        {-1, false, true, false, false, QString(), QStringLiteral("We have no magic to allocate this year.")},
        {0, false, true, false, false, QString(), QStringLiteral("We have no magic to allocate this year.")},
        {1, false, false, false, true, noLimit, QStringLiteral("Our cows need better pastures.")},
        {2, true, false, true, false, noLimit, QStringLiteral("Our cows need better pastures.")},
        {7, true, false, true, false, noLimit, QStringLiteral("Our cows need better pastures.")},
        {8, true, false, true, false, enough, QStringLiteral("Our cows need better pastures.")},
    };
    for (const auto& c : cases) {
        clan->setMagic(c.magic);
        compose();
        const std::string context = "magic " + std::to_string(c.magic);
        EXPECT_EQ(seatSaying(concentrate) != 0, c.concentrate) << context;
        EXPECT_EQ(seatSaying(tooLow) != 0, c.tooLow) << context;
        EXPECT_EQ(seatSaying(reserve) != 0, c.reserve) << context;
        EXPECT_EQ(seatSaying(conserve) != 0, c.conserve) << context;
        EXPECT_EQ(seatSaying(noLimit) + seatSaying(enough) != 0, !c.miser.isEmpty()) << context;
        if (!c.miser.isEmpty()) {
            EXPECT_EQ(clan->adviceForAdvisor(3), c.miser) << context;
        }
        EXPECT_EQ(clan->adviceForAdvisor(4), c.closing) << context;
        if (c.magic >= 1) {
            EXPECT_EQ(clan->adviceForAdvisor(5), QStringLiteral("Our goats need better pastures.")) << context;
            EXPECT_EQ(clan->adviceForAdvisor(6), QStringLiteral("Our horses need better pastures.")) << context;
            EXPECT_TRUE(clan->adviceForAdvisor(7).startsWith(QStringLiteral("Pastures rituals "))) << context;
        }
    }
}

// In the first Sacred Time the best in Magic speaks of the ancestors' rites and the next best of
// the Ritual area; with nobody else good at Magic that remark is dropped and the Pastures remark
// still follows.
TEST_F(SacredTimeRemarksTest, FirstSacredTimeGivesTheRitualRemarkToTheNextBestInMagic)
{
    seatCouncil({{{"Ari", kMale, 4, {}, {{skill_Food, 5.0}}},
                  {"Bea", kFemale, 5, {}, {{skill_Magic, 5.0}}},
                  {"Col", kMale, 3, {}, {{skill_Food, 5.0}}},
                  {"Dyn", kFemale, 10, {}, {{skill_Magic, 4.0}}},
                  {"Edd", kMale, 2, {}, {}},
                  {"Fen", kFemale, 2, {}, {}},
                  {"Gus", kMale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(0));
    clan->setMagic(6);
    Game::setVariableToInteger(QStringLiteral("qaDivision"), 4);
    // Col is good for food only.
    clan->setReligionModifiers({{3, -3}});
    const QString rites = QStringLiteral("We have more magic than usual, since we prepared for the migration");
    const QString ritual = QStringLiteral("Allocate magic to Ritual so we can then sacrifice for Mysteries.");
    const QString pastures = QStringLiteral("Pastures magic will help all our livestock");
    compose();
    EXPECT_EQ(seatSaying(rites), 2);
    EXPECT_EQ(seatSaying(QStringLiteral("We need to ")), 4);
    EXPECT_TRUE(clan->adviceForAdvisor(4).endsWith(ritual));
    EXPECT_EQ(seatSaying(pastures), 3) << said().join(QLatin1Char('\n')).toStdString();

    // Nobody but the first is any good at Magic now.
    clan->setReligionModifiers({{2, -5}, {3, -3}, {10, -5}});
    compose();
    EXPECT_EQ(seatSaying(rites), 2);
    for (const QString& text : said()) EXPECT_FALSE(text.endsWith(ritual)) << text.toStdString();
    EXPECT_EQ(seatSaying(pastures), 3) << said().join(QLatin1Char('\n')).toStdString();

    // Another year: none of it.
    game->setTime(SacredTimeOfYear(1));
    compose();
    EXPECT_EQ(seatSaying(rites), 0);
    EXPECT_EQ(seatSaying(pastures), 0);
}

// The mysteries remark by what is left to learn: one deity with mysteries, several, or only
// sacred stories; nothing when no known deity has anything left.
TEST_F(SacredTimeRemarksTest, MysteriesRemarkByWhatIsLeftToLearn)
{
    seatCouncil({{{"Ama", kFemale, 2, {}, {{skill_Lore, 5.0}, {skill_Magic, 4.0}}},
                  {"Bel", kMale, 2, {}, {{skill_Magic, 5.0}}},
                  {"Cor", kMale, 2, {}, {}},
                  {"Dag", kFemale, 2, {}, {}},
                  {"Eli", kMale, 2, {}, {}},
                  {"Fia", kFemale, 2, {}, {}},
                  {"Gro", kMale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    clan->setMagic(3);
    const auto knowOnly = [&](const QList<int>& deities) {
        ForgetEveryDeity(*clan, *game);
        for (int deity : deities) clan->setDeityKnown(deity, true);
    };
    // What each deity has left, with every deity known.
    QList<int> all;
    for (auto it = game->allDeities().cbegin(); it != game->allDeities().cend(); ++it) all << it.key();
    knowOnly(all);
    const QList<int> withMysteries = clan->deitiesWithMysteriesRemainingIncludingMyths(false);
    QList<int> storiesOnly;
    for (int deity : clan->deitiesWithMysteriesRemainingIncludingMyths(true))
        if (!withMysteries.contains(deity)) storiesOnly << deity;
    ASSERT_GE(withMysteries.size(), 2) << "the sample chapter has deities with mysteries";

    const QString one = QStringLiteral("If we allocate magic to Ritual, we can sacrifice to %1 to deepen our understanding of ");
    const QString several = QStringLiteral("Ritual magic will make it easier to ask ");
    const QString stories = QStringLiteral("By devoting magic to rituals, we’ll make it easier to learn more of ");
    const auto name = [&](int deity) { return game->nameOfDeity(deity, true); };

    knowOnly({withMysteries.first()});
    compose();
    // The best in Mythology after the best in Magic has spoken.
    ASSERT_EQ(seatSaying(one.arg(name(withMysteries.first()))), 1) << said().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(clan->adviceForAdvisor(1).endsWith(QStringLiteral(" mysteries.")));

    knowOnly({withMysteries.first(), withMysteries.last()});
    compose();
    const int seat = seatSaying(several);
    ASSERT_EQ(seat, 1);
    EXPECT_TRUE(clan->adviceForAdvisor(1).contains(name(withMysteries.first())) ||
                clan->adviceForAdvisor(1).contains(name(withMysteries.last())));
    EXPECT_TRUE(clan->adviceForAdvisor(1).endsWith(QStringLiteral(" and the other gods to share some of their mysteries.")));

    if (!storiesOnly.isEmpty()) {
        knowOnly({storiesOnly.first()});
        compose();
        EXPECT_EQ(seatSaying(stories + name(storiesOnly.first())), 1);
    }

    knowOnly({});
    compose();
    EXPECT_EQ(seatSaying(one.arg(QString())) + seatSaying(several) + seatSaying(stories), 0);
    // With no magic nobody speaks of mysteries either.
    knowOnly(all);
    clan->setMagic(0);
    compose();
    for (const QString& text : said())
        EXPECT_FALSE(text.contains(QStringLiteral("mysteries")) || text.contains(QStringLiteral("sacred stories")))
            << text.toStdString();
}

// The vague omen is read as the destiny of the bloodline member's family; a member of no family
// says nothing of it (and speaks later instead), and nothing is logged.
TEST_F(SacredTimeRemarksTest, VagueOmenNamesTheBloodlineFamilyOrIsLeftOut)
{
    seatCouncil({{{"Asa", kMale, 2, {}, {}},
                  {"Bex", kFemale, 2, {trait_Bloodline}, {}},
                  {"Cam", kMale, 2, {}, {}},
                  {"Dot", kFemale, 2, {}, {}},
                  {"Ebb", kMale, 2, {}, {}},
                  {"Fay", kFemale, 2, {}, {}},
                  {"Gil", kMale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    clan->setMagic(3);
    clan->setOmenOfConcern(concern_Vague5Omen);
    clan->setReligionModifiers({{2, -5}});
    LogCapture log;
    compose();
    EXPECT_EQ(seatSaying(QStringLiteral("Members of the ")), 0);
    EXPECT_TRUE(clan->ringHasAdvice(2));
    EXPECT_FALSE(log.contains(QStringLiteral("rror"))) << log.lines().join(QLatin1Char('\n')).toStdString();

    Lineage* family = Lineage::allLineages().last();
    clan->ringMember(2)->assignFamily(family);
    compose();
    EXPECT_EQ(clan->adviceForAdvisor(2),
              QStringLiteral("Members of the %1 family always have great destinies.").arg(family->name()));

    // Another omen: the family is not spoken of.
    clan->setOmenOfConcern(concern_Vague4Omen);
    compose();
    EXPECT_EQ(seatSaying(QStringLiteral("Members of the ")), 0);
}

// The d2 of the council's families: on a 1 its remark comes before the magic screen's concerns
// and the best in Leadership, who is also best in Mythology, speaks of the families; on a 2 that
// member sums up the concerns and the families' remark falls to another. Seeds give both.
TEST_F(SacredTimeRemarksTest, FamiliesRemarkBeforeOrAfterTheMagicConcernsByTheRoll)
{
    seatCouncil({{{"Ulla", kFemale, 2, {}, {{skill_Leadership, 6.0}, {skill_Lore, 6.0}}},
                  {"Varr", kMale, 2, {}, {{skill_Magic, 5.0}}},
                  {"Wyn", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}},
                  {"Xan", kMale, 2, {}, {{skill_Leadership, 3.0}, {skill_Lore, 3.0}}},
                  {"Yde", kFemale, 2, {}, {}},
                  {"Zor", kMale, 2, {}, {}},
                  {"Ath", kFemale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    clan->setMagic(1);
    clan->setHerds(10000);
    clan->setHorses(10000);
    ForgetEveryDeity(*clan, *game);
    AddScreenConcern(*clan, screen_Magic, concern_RitualMagicStress, 2, "rites", "the rites went well");
    const QString summary = QStringLiteral("We have rites because the rites went well.");
    const auto isFamiliesRemark = [](const QString& text) {
        return text.startsWith(QStringLiteral("Because ")) || text.contains(QStringLiteral("members represent their deities")) ||
               text.startsWith(QStringLiteral("The membership of the "));
    };
    int before = 0;
    int after = 0;
    for (quint32 seed = 1; seed <= 24; ++seed) {
        SeedRandom(seed, 0);
        compose();
        const QStringList texts = said();
        int familiesSeat = 0;
        for (int s = 1; s <= kMaxRing; ++s)
            if (isFamiliesRemark(texts[s - 1])) familiesSeat = s;
        ASSERT_NE(familiesSeat, 0) << "seed " << seed << ": " << texts.join(QLatin1Char('\n')).toStdString();
        const int summarySeat = seatSaying(summary);
        if (familiesSeat == 1) {
            EXPECT_EQ(summarySeat, 4) << "seed " << seed;
            ++before;
        } else {
            EXPECT_EQ(summarySeat, 1) << "seed " << seed;
            EXPECT_EQ(familiesSeat, 4) << "seed " << seed;
            ++after;
        }
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
}

// The Sacred Time remarks at every Sacred Time of a played game: every seat has something to
// say, nothing is logged as an error and no variable the remarks only read is created.
TEST(SacredTimeRemarksInPlay, EverySacredTimeOfAPlayedGameComposesWithoutError)
{
    PlayedGame played(2027, 77);
    // The names the remarks write for their texts.
    played.allowVariables({QStringLiteral("family1")});
    int composed = 0;
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        if (played.game().season() != 6) return;
        played.composeAndCheck(clan, screen_SacredTime, 0, ScreenContext(screen_SacredTime));
        ++composed;
    }));
    EXPECT_GE(composed, 3) << "the clan saw " << composed << " Sacred Times";
}

// The concerns of the Sacred Time screen are summed up by the best in Magic who has not spoken;
// those of the magic screen by the best in Mythology.
TEST_F(SacredTimeRemarksTest, ConcernsOfBothScreensAreSummedUpByTheirSkills)
{
    seatCouncil({{{"Hild", kFemale, 4, {}, {{skill_Magic, 5.0}}},
                  {"Ivar", kMale, 4, {}, {{skill_Magic, 4.0}}},
                  {"Jora", kFemale, 3, {}, {{skill_Lore, 5.0}, {skill_Magic, 1.0}, {skill_Diplomacy, 1.0}, {skill_Leadership, 1.0}}},
                  {"Knut", kMale, 2, {}, {}},
                  {"Liv", kFemale, 2, {}, {}},
                  {"Magn", kMale, 2, {}, {}},
                  {"Nan", kFemale, 2, {}, {}}}});
    game->setTime(SacredTimeOfYear(6));
    clan->setMagic(3);
    clan->setHerds(10000);
    clan->setHorses(10000);
    // Jora is good for nothing but sacred stories.
    clan->setReligionModifiers({{2, -5}, {3, -1}});
    ForgetEveryDeity(*clan, *game);
    AddScreenConcern(*clan, screen_SacredTime, concern_HealthMagicStress, -2, "healing", "our healers tire");
    AddScreenConcern(*clan, screen_SacredTime, concern_RitualMagicStress, 2, "rites", "the rites went well");
    AddScreenConcern(*clan, screen_Magic, concern_ExtraWorshippers, 1, "worshippers", "many came to the rites");
    compose();
    // The best in Magic speaks of concentrating the magic first.
    EXPECT_TRUE(clan->adviceForAdvisor(1).startsWith(QStringLiteral("Often it’s better")));
    // Both concerns of the screen, in the clan's order, the second joined by "And".
    const QString sacredTime = clan->adviceForAdvisor(2);
    EXPECT_TRUE(sacredTime.startsWith(QStringLiteral("We have "))) << sacredTime.toStdString();
    EXPECT_TRUE(sacredTime.contains(QStringLiteral(" And we have "))) << sacredTime.toStdString();
    EXPECT_TRUE(sacredTime.contains(QStringLiteral("healing because our healers tire."))) << sacredTime.toStdString();
    EXPECT_TRUE(sacredTime.contains(QStringLiteral("rites because the rites went well."))) << sacredTime.toStdString();
    EXPECT_EQ(clan->adviceForAdvisor(3), QStringLiteral("We have worshippers because many came to the rites."));
}

