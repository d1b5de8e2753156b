// The remarks of the Sacrifice and Build dialogs for a handful of councils, clans and deities,
// compared seat by seat with the golden files SacrificeDialog.golden and TempleDialog.golden
// beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes them anew); then the rows the golden
// files would not show clearly: the healer's opening words, the silent seats' passes and the
// passes they ask for (which always end), the sick and the wounded at their thresholds, the Law
// remarks giving way, the Build dialog's remarks on what the deity still needs and the Magic
// screen's remarks after them.
#include "RemarksTestSupport.h"

#include "TestSupport.h"

#include "chapters/GaldricIds.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "script/LoreRecords.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/Dice.h"
#include "utilities/RandomSource.h"
#include "utilities/TextPhrases.h"

#include <functional>

namespace {

struct DialogFixture {
    const char* name;
    quint32 seed;
    int deity;
    std::array<CouncilMember, kMaxRing> council;
    std::function<void(PlayerClan&, Game&)> setUp;
};

// A council of many religions and temperaments.
const std::array<CouncilMember, kMaxRing> kDevout{{
    {"Aud", kFemale, 5, {trait_Merciful}, {{skill_Magic, 5.0}}},
    {"Bard", kMale, 502, {}, {}},
    {"Cora", kFemale, 103, {trait_Miser}, {{skill_Leadership, 5.0}}},
    {"Dain", kMale, 2, {trait_GodSeeker}, {{skill_Lore, 4.0}}},
    {"Ebba", kFemale, 108, {trait_Inarticulate, trait_GoatFan}, {}},
    {"Finn", kMale, 4, {trait_Patriarchal}, {{skill_Combat, 5.0}}},
    {"Gro", kFemale, 3, {trait_Matriarchal}, {{skill_Food, 4.0}}},
}};

// A council where only the chief in seat 1 knows anything of magic, lore, food or fighting
// (Unschool below): most seats stay silent.
const std::array<CouncilMember, kMaxRing> kUnschooled{{
    {"Hall", kMale, 2, {}, {{skill_Magic, 3.0}}},
    {"Inga", kFemale, 2, {}, {}},
    {"Jon", kMale, 2, {}, {}},
    {"Kolla", kFemale, 2, {}, {}},
    {"Loki", kMale, 11, {trait_Waffler}, {}},
    {"Mist", kFemale, 2, {}, {}},
    {"Nef", kMale, 2, {}, {}},
}};

// The same council following the deity whose blessing the cows' milk is in the chapter.
const std::array<CouncilMember, kMaxRing> kUnschooledMilkers{{
    {"Hall", kMale, Galdric::kCattleDeity, {}, {{skill_Magic, 3.0}}},
    {"Inga", kFemale, Galdric::kCattleDeity, {}, {}},
    {"Jon", kMale, Galdric::kCattleDeity, {}, {}},
    {"Kolla", kFemale, Galdric::kCattleDeity, {}, {}},
    {"Loki", kMale, 11, {trait_Waffler}, {}},
    {"Mist", kFemale, Galdric::kCattleDeity, {}, {}},
    {"Nef", kMale, Galdric::kCattleDeity, {}, {}},
}};

// The milk row of the deity whose blessing the cows' milk is, as the chapter names it; the
// council above follows that deity.
QString MilkRow()
{
    const QVariantMap* milk = Game::sharedGame().blessing(QStringLiteral("CowMilk"));
    EXPECT_NE(milk, nullptr);
    const int deity = milk ? milk->value(QStringLiteral("deity")).toInt() : 0;
    EXPECT_EQ(deity, Galdric::kCattleDeity);
    return QStringLiteral("%1 Milk Blessing will help feed us. We should sacrifice to learn it.")
        .arg(possessiveOf(Game::sharedGame().nameOfDeity(deity, true), Game::sharedGame().nameOfDeity(deity, false)));
}

// Builders, herders and horse lovers.
const std::array<CouncilMember, kMaxRing> kBuilders{{
    {"Orri", kMale, 2, {trait_PureHorse}, {{skill_Food, 5.0}}},
    {"Pala", kFemale, 107, {}, {{skill_Magic, 5.0}, {skill_Lore, 5.0}}},
    {"Quist", kMale, 108, {trait_GoatFan}, {}},
    {"Runa", kFemale, 2, {trait_Warlike}, {{skill_Combat, 5.0}}},
    {"Snorri", kMale, 103, {trait_Waffler}, {{skill_Bargaining, 5.0}}},
    {"Tyra", kFemale, 502, {trait_ProRam}, {}},
    {"Vali", kMale, 4, {trait_Harsh, trait_Xenophobe}, {{skill_Leadership, 5.0}}},
}};

void AddSacrificeConcern(PlayerClan& us, int concernID, int value)
{
    us.addConcern(Concern::concernWithID(concernID, QStringLiteral("for the test"), value, 22));
}

// The deity becomes known, and its blessings named.
void Know(PlayerClan& us, int deity, std::initializer_list<const char*> blessings)
{
    us.setDeityKnown(deity, true);
    for (const char* blessing : blessings) us.setMagic(QString::fromLatin1(blessing), 0);
}

const DialogFixture kSacrifices[] = {
    {"the Cow Mother after the skyfall, her milk known", 11, 2, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Know(us, 108, {"CowMilk"});
     }},
    {"the Earth Mother, the clan's first goddess, with ritual magic from Sacred Time", 22, 3, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(45);
         Game::setVariableToInteger(QStringLiteral("qaFirstGod"), 3);
         us.setSacredTimeMagic(8, 2);
         us.setMagic(5);
     }},
    {"Sorvan while the gods are remote and the clan's magic is low", 33, 4, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(50);
         us.setMagic(-2);
         AddSacrificeConcern(us, concern_DivineIndifference, 2);
     }},
    {"the healer with many wounded, her Healing known, the gods close", 44, 5, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         us.setWounded(16);
         us.setSick(3);
         Know(us, 5, {"Healing"});
         AddSacrificeConcern(us, concern_DivineIndifference, -1);
     }},
    {"the healer with many sick, her Curing known, strong magic", 55, 5, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         us.setSick(20);
         us.setWounded(2);
         Know(us, 5, {"Curing"});
         us.setMagic(6);
     }},
    {"Vorstan when the clan is gloomy and his Law unknown", 66, 103, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(70);
         us.setMood(-20);
     }},
    {"Venlith, whose shrine the clan keeps", 77, 105, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(70);
         us.setTempleSizeFor(105, 1);
     }},
    {"Tirsa with a silent council: the silent pass", 88, 106, kUnschooled,
     [](PlayerClan& us, Game& game) {
         game.setTime(80);
         Unschool(us, {2, 3, 4, 5, 6, 7});
     }},
    {"Fennavel with a silent council, her milk unknown", 99, 108, kUnschooled, [](PlayerClan& us, Game& game) {
         game.setTime(80);
         Unschool(us, {2, 3, 4, 5, 6, 7});
     }},
    {"the Horse Mother with a silent council", 111, 102, kUnschooled,
     [](PlayerClan& us, Game& game) {
         game.setTime(80);
         Unschool(us, {2, 3, 4, 5, 6, 7});
     }},
    {"Perrith: the patriarch would rather have her husband", 122, 104, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(80);
     }},
    {"Solmira, her Market known", 133, 10, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(80);
         Know(us, 10, {"Market"});
     }},
    {"Harrek", 144, 6, kBuilders, [](PlayerClan& us, Game& game) { game.setTime(80); }},
};

// The temple fixtures' clans rode to the Other Side this year, so that the gods' warning of a
// ritual due does not take the place of the temple's own remarks.
const DialogFixture kTemples[] = {
    {"the Cow Mother's shrine can be built now, and the Goat Mother's too", 11, 2, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         Know(us, 2, {"RainCall"}); Know(us, 108, {"FatCattle"});
     }},
    {"the Cow Mother's temple needs another blessing before it becomes a great temple", 22, 2, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         us.setTempleSizeFor(2, 2);
         Know(us, 2, {"RainCall", "FullGranary"});
     }},
    {"the Earth Mother's temple is as large as it can be, and the clan is the Earth Mother's", 33, 3, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setTempleSizeFor(3, 2);
         Game::setVariableToInteger(QStringLiteral("qaFirstGod"), 3);
     }},
    {"Calvessan's shrine is as large as it can be", 44, 101, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setTempleSizeFor(101, 1);
     }},
    {"the Cow Mother's great temple", 55, 2, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setTempleSizeFor(2, 3);
     }},
    {"Sorvan, without the goods for a shrine", 66, 4, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(0);
         Know(us, 4, {"SafeRoad"});
     }},
    {"the healer, when worship can sustain no more holy places and the Worship venture runs", 77, 5, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         Know(us, 5, {"Healing"});
         us.setTempleSizeFor(1, 3);
         us.setTempleSizeFor(2, 3);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Worship")), us.ringMember(1)->index(), false);
     }},
    {"Vorstan's sprouted shrine can grow into a temple", 88, 103, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         us.setTempleSizeFor(103, 1);
         Know(us, 103, {"CityPeace", "Advice"});
         Game::setVariableToInteger(QStringLiteral("shrineSprouted"), 1);
     }},
    {"Fennavel's shrine can be built now", 99, 108, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         Know(us, 108, {"FatCattle"});
     }},
    {"Zeltan's shrine needs a blessing first", 111, 109, kBuilders,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
     }},
    {"the Horse Mother's shrine can be built now", 122, 102, kDevout,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setLastOtherworld(40);
         us.setGoods(500);
         Know(us, 102, {"SwiftHooves"}); Know(us, 108, {"FatCattle"});
     }},
};

// What each seat says, "" for one that has not spoken.
QStringList Said(PlayerClan& clan)
{
    QStringList texts;
    for (int s = 1; s <= kMaxRing; ++s) texts << (clan.ringHasAdvice(s) ? clan.adviceForAdvisor(s) : QString());
    return texts;
}

int SeatStartingWith(PlayerClan& clan, const QString& start)
{
    for (int s = 1; s <= kMaxRing; ++s)
        if (clan.ringHasAdvice(s) && clan.adviceForAdvisor(s).startsWith(start)) return s;
    return -1;
}

// The filler of a silent seat of the Sacrifice dialog, one of its three alternatives.
bool IsPass(const QString& text)
{
    return text == QStringLiteral("I have nothing to add right now.") ||
           text == QStringLiteral("Nothing else comes to mind.") || text == QStringLiteral("I can’t add to what’s been said.");
}

}  // namespace

class SacrificeRemarksTest : public RemarksTest {
protected:
    QString composeAll(const DialogFixture* fixtures, size_t count, int screen)
    {
        QString text;
        for (size_t i = 0; i < count; ++i) {
            const DialogFixture& fixture = fixtures[i];
            // The dialogs offer only deities the clan knows.
            makeUp(fixture, [&] { clan->setDeityKnown(fixture.deity, true); });
            clan->determineAdviceForScreen(screen, fixture.deity);
            text += QStringLiteral("== deity %1: %2\n").arg(fixture.deity).arg(QString::fromUtf8(fixture.name)) +
                    seatsText();
        }
        return text;
    }
    void TearDown() override
    {
        Dice::setDicePreference(0);
        RemarksTest::TearDown();
    }
};

TEST_F(SacrificeRemarksTest, SacrificeFixturesMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("SacrificeDialog.golden"),
                        composeAll(kSacrifices, std::size(kSacrifices), screen_Sacrifice));
}

TEST_F(SacrificeRemarksTest, TempleFixturesMatchTheGoldenFile)
{
    ExpectMatchesGolden(QStringLiteral("TempleDialog.golden"), composeAll(kTemples, std::size(kTemples), screen_Temple));
}

// The four-sided die picks the magician's opening words; the face that names a gift of seven
// cows in goods or livestock gives the healer the first words instead.
TEST_F(SacrificeRemarksTest, TheHealerNeverHearsTheSecondOpening)
{
    // A seed whose first draw shows face 2; the opening is the first draw of the dialog.
    quint32 seed = 0;
    for (quint32 candidate = 1; candidate < 200 && seed == 0; ++candidate) {
        SeedRandom(candidate, 0);
        if (Dice::rollSides(4) == 2) seed = candidate;
    }
    ASSERT_NE(seed, 0u);
    const QString second = QStringLiteral("A worthy gift for ");
    const QString first = QStringLiteral("As we spin, we should sacrifice at least ");
    for (const int deity : {4, 5}) {
        TearDown();
        SetUp();
        seatCouncil(kDevout);
        game->setTime(50);
        SeedRandom(seed, 0);
        clan->determineAdviceForScreen(screen_Sacrifice, deity);
        // The magician, Aud in seat 1, opens.
        const QString opening = clan->adviceForAdvisor(1);
        EXPECT_TRUE(opening.startsWith(deity == 5 ? first : second)) << deity << ": " << opening.toStdString();
    }
}

// The silent seats 1 to 6 either pass or, on the die's other face, ask for the remarks to be
// made over; every composition ends with seats 1 to 6 spoken, and seat 7 never passes. Each
// pass gives the milk remark to the next of the milk deity's members still silent, so the
// number of those remarks counts the passes: with fair dice some dialogs take one pass, some
// more.
TEST_F(SacrificeRemarksTest, SilentSeatsPassOrAskAgainAndTheLastSeatNeverPasses)
{
    const QString milk = MilkRow();
    int onePass = 0;
    int morePasses = 0;
    for (quint32 seed = 1; seed <= 60; ++seed) {
        TearDown();
        SetUp();
        seatCouncil(kUnschooledMilkers);
        Unschool(*clan, {2, 3, 4, 5, 6, 7});
        game->setTime(80);
        SeedRandom(seed, 0);
        clan->determineAdviceForScreen(screen_Sacrifice, Galdric::kCattleDeity);
        const QStringList said = Said(*clan);
        int passes = 0;
        for (int s = 1; s <= 6; ++s) {
            EXPECT_FALSE(said[s - 1].isEmpty()) << "seed " << seed << " seat " << s;
            if (said[s - 1] == milk) ++passes;
        }
        EXPECT_FALSE(IsPass(clan->adviceForAdvisor(7))) << "seed " << seed;
        EXPECT_GE(passes, 1) << "seed " << seed;
        (passes == 1 ? onePass : morePasses) += 1;
    }
    EXPECT_GT(onePass, 0);
    EXPECT_GT(morePasses, 0);
}

// With dice that always show 1 every silent seat asks for another pass. Each pass gives the
// milk deity's remark to the next of its members still silent, so the passes reach the
// last seat; the trickster in seat 5 is never given a remark, so every pass asks for another,
// and still the passes come to an end, leaving him the line of a seat with nothing to say.
TEST_F(SacrificeRemarksTest, PassesEndWhenTheDiceAlwaysAskForAnother)
{
    seatCouncil(kUnschooledMilkers);
    Unschool(*clan, {2, 3, 4, 5, 6, 7});
    game->setTime(80);
    Dice::setDicePreference(-1);
    clan->determineAdviceForScreen(screen_Sacrifice, Galdric::kCattleDeity);
    const QStringList said = Said(*clan);
    const QString milk = MilkRow();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("As we spin, we should sacrifice at least "))) << said[0].toStdString();
    for (const int s : {2, 3, 4, 6, 7}) EXPECT_EQ(said[s - 1], milk) << "seat " << s << "\n" << said.join('\n').toStdString();
    EXPECT_FALSE(clan->ringHasAdvice(5));
    const QString loki = clan->adviceForAdvisor(5);
    EXPECT_FALSE(loki.isEmpty());
    EXPECT_FALSE(IsPass(loki)) << loki.toStdString();
}

// The healer's remark on the sick and the wounded, at its thresholds; the wounded come first on
// a tie, and with anyone hurt the merciful and the leader add theirs.
TEST_F(SacrificeRemarksTest, HealerOnTheSickAndTheWoundedAtTheThresholds)
{
    struct Case {
        int sick;
        int wounded;
        bool healing;
        bool curing;
        const char* healer;  // what Aud (religion 5) says after the opening rows, or ""
    };
    const Case cases[] = {
        {8, 8, true, false, "We can offer Meriel goods in exchange for healing our wounded."},
        {0, 0, false, false, "We need to ask Meriel to reveal the secrets of her Healing blessing before we can ask her to tend to our wounded."},
        {0, 0, true, false, ""},
        {2, 7, true, false, ""},
        {2, 14, true, false, "We can offer Meriel goods in exchange for healing our wounded."},
        {2, 15, true, false, "We have many wounded. A larger sacrifice, of goods worth at least ten cows, would be a good idea."},
        {7, 3, false, false, ""},
        {8, 3, false, false, "We need to ask Meriel to reveal the secrets of her Curing blessing before we can ask her to tend to our sick."},
        {8, 3, false, true, "We can offer Meriel goods in exchange for curing our sick."},
        {14, 3, false, true, "We can offer Meriel goods in exchange for curing our sick."},
        {15, 3, false, true, "Many people are sick. A larger sacrifice, of goods worth at least ten cows, would be a good idea."},
        {15, 3, false, false, "We need to ask Meriel to reveal the secrets of her Curing blessing before we can ask her to tend to our sick."},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The healer has no magic, so she speaks only as the healer.
        seatCouncil({{{"Aud", kFemale, 5, {}, {{skill_Magic, 0.0}}},
                      {"Mage", kMale, 2, {}, {{skill_Magic, 6.0}, {skill_Lore, 6.0}}},
                      {"Kind", kFemale, 2, {trait_Merciful}, {}},
                      {"Chief", kMale, 2, {}, {{skill_Leadership, 6.0}}},
                      {"E", kFemale, 2, {}, {}},
                      {"F", kMale, 2, {}, {}},
                      {"G", kFemale, 2, {}, {}}}});
        Unschool(*clan, {1, 3, 4, 5, 6, 7});
        clan->ringMember(4)->setSkill(skill_Leadership, 6.0);
        clan->setDeityKnown(5, true);
        game->setTime(50);
        clan->setSick(c.sick);
        clan->setWounded(c.wounded);
        if (c.healing) Know(*clan, 5, {"Healing"});
        if (c.curing) Know(*clan, 5, {"Curing"});
        Dice::setDicePreference(1);  // every silent seat passes at once
        clan->determineAdviceForScreen(screen_Sacrifice, 5);
        const QString expected = QString::fromUtf8(c.healer);
        const QString aud = clan->adviceForAdvisor(1);
        if (expected.isEmpty())
            EXPECT_TRUE(IsPass(aud)) << c.sick << " sick " << c.wounded << " wounded: " << aud.toStdString();
        else
            EXPECT_EQ(aud, expected) << c.sick << " sick " << c.wounded << " wounded";
        const bool hurt = c.sick + c.wounded >= 1;
        EXPECT_EQ(clan->adviceForAdvisor(3).startsWith(QStringLiteral("We ")) &&
                      clan->adviceForAdvisor(3).endsWith(QStringLiteral("let our people suffer—ask Meriel to make them better.")),
                  hurt)
            << c.sick << " sick " << c.wounded << " wounded: " << clan->adviceForAdvisor(3).toStdString();
        EXPECT_EQ(clan->adviceForAdvisor(4).startsWith(QStringLiteral("There are always a few ")), hurt)
            << c.sick << " sick " << c.wounded << " wounded: " << clan->adviceForAdvisor(4).toStdString();
    }
}

// The lawgiver in a gloomy clan, in a chapter that gives him a Law blessing: the remark on it
// gives way, in the same seat, to the one on his mysteries while any are left; at a mood of -15
// there is no Law remark.
TEST_F(SacrificeRemarksTest, LawRemarkGivesWayToTheMysteries)
{
    for (const int mood : {-16, -15}) {
        for (const bool allKnown : {false, true}) {
            TearDown();
            SetUp();
            QVariantList magic;
            for (const QVariantMap& entry : game->chapter().magic()) magic.append(entry);
            magic.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("Law")},
                                     {QStringLiteral("name"), QStringLiteral("Law")},
                                     {QStringLiteral("deity"), 103},
                                     {QStringLiteral("priority"), 4}});
            game->chapter().setMagic(magic);
            const QString name = game->nameOfDeity(103, false);
            // All known, the Law blessing is known too: the row asks to call on it.
            const QString law = QStringLiteral("Sacrifice for Law so the clan mood");
            const QString mysteries = QStringLiteral("We don’t know all of %1’s mysteries!").arg(name);
            seatCouncil(kDevout);
            game->setTime(70);
            clan->setMood(mood);
            clan->setDeityKnown(103, true);
            if (allKnown) {
                Know(*clan, 103, {"CityPeace", "Advice", "Cooperation", "Law"});
                for (const MythInfo& myth : game->chapter().allMyths())
                    if (myth.deity == 103) clan->setMythKnown(myth.key, 3);
            }
            ASSERT_EQ(clan->mysteriesRemainFor(103, true), !allKnown);
            Dice::setDicePreference(1);
            clan->determineAdviceForScreen(screen_Sacrifice, 103);
            // Cora, of Vorstan's religion, sits in seat 3.
            const QString cora = clan->adviceForAdvisor(3);
            if (!allKnown) {
                EXPECT_EQ(cora, mysteries) << "mood " << mood;
            } else if (mood < -15) {
                EXPECT_TRUE(cora.startsWith(law)) << cora.toStdString();
            }
            for (int s = 1; s <= kMaxRing; ++s) {
                const QString text = clan->adviceForAdvisor(s);
                if (mood >= -15 || !allKnown) {
                    EXPECT_FALSE(text.contains(QStringLiteral("Law"))) << "mood " << mood << ": " << text.toStdString();
                }
                if (allKnown) {
                    EXPECT_NE(text, mysteries) << "mood " << mood;
                }
            }
        }
    }
}

// The Build dialog: with too few blessings known the deity's own rows come after the reason,
// then what to learn first (by the temple's size); a goat lover never asks for Fennavel in
// Fennavel's own dialog.
TEST_F(SacrificeRemarksTest, BuildDialogRowsByWhatTheDeityStillNeeds)
{
    const QString firstLearn = QStringLiteral("We can’t build a shrine until we learn one of ");
    const QString nextLearn = QStringLiteral("We can’t build a temple until we learn another of ");
    for (const int size : {0, 1, 2}) {
        TearDown();
        SetUp();
        seatCouncil(kDevout);
        game->setTime(40);
        clan->setGoods(500);
        clan->setTempleSizeFor(2, size);
        static const char* const kBlessings[] = {"RainCall", "FullGranary"};
        for (int b = 0; b < size; ++b) Know(*clan, 2, {kBlessings[b]});
        ASSERT_EQ(clan->canImproveTemple(2), -3) << size;
        SeedRandom(3, 0);
        clan->determineAdviceForScreen(screen_Temple, 2);
        EXPECT_EQ(SeatStartingWith(*clan, firstLearn) != -1, size == 0) << size << "\n" << seatsText().toStdString();
        EXPECT_EQ(SeatStartingWith(*clan, nextLearn) != -1, size == 1) << size << "\n" << seatsText().toStdString();
        // The reason names the next building: "build" or "build a shrine" for none yet.
        EXPECT_NE(SeatStartingWith(*clan, QStringLiteral("We need to sacrifice to Esla and learn ")), -1) << size;
        // Dain (religion 2, seat 4) speaks for his goddess: the reason, then her own row.
        EXPECT_TRUE(clan->adviceForAdvisor(4).startsWith(QStringLiteral("We need to sacrifice to Esla and learn ")))
            << clan->adviceForAdvisor(4).toStdString();
    }

    // With two goat lovers and a shrine to the goats' deity (whose blessing the goats' milk is in
    // the chapter) that can be built, the second goat lover asks to build for it in another
    // deity's dialog, never in its own.
    const QVariantMap* goatMilk = game->blessing(QStringLiteral("GoatMilk"));
    ASSERT_NE(goatMilk, nullptr);
    const int goatGod = goatMilk->value(QStringLiteral("deity")).toInt();
    ASSERT_NE(goatGod, 2);
    const QString goatName = game->nameOfDeity(goatGod, false);
    for (const int deity : {2, goatGod}) {
        TearDown();
        SetUp();
        seatCouncil({{{"Herd", kMale, 2, {}, {{skill_Magic, 5.0}, {skill_Food, 5.0}}},
                      {"Goat1", kFemale, 3, {trait_GoatFan}, {}},
                      {"Goat2", kMale, 3, {trait_GoatFan}, {}},
                      {"D", kFemale, 2, {}, {}},
                      {"E", kMale, 2, {}, {}},
                      {"F", kFemale, 2, {}, {}},
                      {"G", kMale, 2, {}, {}}}});
        Unschool(*clan, {2, 3});
        game->setTime(40);
        clan->setGoods(500);
        Know(*clan, 2, {"RainCall"});
        clan->setDeityKnown(goatGod, true);
        // The goats' deity's first blessing, which its shrine needs.
        Know(*clan, goatGod, {"SwiftHooves"});
        ASSERT_EQ(clan->canImproveTemple(2), 1);
        ASSERT_EQ(clan->canImproveTemple(goatGod), 1);
        SeedRandom(3, 0);
        clan->determineAdviceForScreen(screen_Temple, deity);
        const QString goat1 = clan->adviceForAdvisor(2);
        const QString goat2 = clan->adviceForAdvisor(3);
        if (deity == 2) {
            EXPECT_EQ(goat1, QStringLiteral("First we should honor %1, who makes the goats thrive.").arg(goatName));
            EXPECT_EQ(goat2, QStringLiteral("Instead of %1, we should be building for %2.").arg(game->nameOfDeity(2, false), goatName));
        } else {
            EXPECT_EQ(goat1, QStringLiteral("Of course we need a shrine to %1.").arg(game->nameOfDeity(goatGod, true)));
            EXPECT_FALSE(goat2.startsWith(QStringLiteral("Instead of "))) << goat2.toStdString();
        }
    }
}

// The upkeep remark names the holy places as the clan has them: one shrine is not "temples".
TEST_F(SacrificeRemarksTest, TempleUpkeepNamesTheHolyPlacesTheClanHas)
{
    struct Case {
        std::initializer_list<std::pair<int, int>> sizes;  // deity, size
        const char* places;
    };
    const Case cases[] = {
        {{{4, 1}}, "shrine"},
        {{{4, 2}}, "temple"},
        {{{4, 1}, {2, 1}}, "shrines"},
        {{{4, 3}, {2, 2}}, "temples"},
        {{{4, 1}, {2, 2}}, "shrines and temples"},
    };
    for (const Case& c : cases) {
        for (const int screen : {screen_Temple, screen_Magic}) {
            TearDown();
            SetUp();
            seatCouncil(kDevout);
            game->setTime(40);
            clan->setGoods(500);
            for (const int deity : clan->templeDeities()) clan->setTempleSizeFor(deity, 0);
            for (const auto& [deity, size] : c.sizes) clan->setTempleSizeFor(deity, size);
            clan->setDeityKnown(4, true);
            SeedRandom(5, 0);
            clan->determineAdviceForScreen(screen, 4);
            const QString expected = (screen == screen_Temple ? QStringLiteral("To maintain our current %1, we’re devoting ")
                                                              : QStringLiteral("To maintain our %1, we’re currently devoting "))
                                         .arg(QString::fromUtf8(c.places));
            EXPECT_NE(SeatStartingWith(*clan, expected), -1)
                << c.places << " on screen " << screen << "\n" << seatsText().toStdString();
        }
    }
}

// The Sacrifice dialog's remarks for the deity of number 4 name that deity as the chapter has it,
// and call it the clan's main deity only when it is.
TEST_F(SacrificeRemarksTest, TheWayfarersRemarksNameTheChaptersOwnDeity)
{
    const QString name = game->nameOfDeity(4, false);
    const QString pronoun = game->genderOfDeity(4) == kMale ? QStringLiteral("his") : QStringLiteral("her");
    const QString main = QStringLiteral("%1 is our main deity, but we don’t know all of %2 mysteries!").arg(name, pronoun);
    const QString useful =
        QStringLiteral("All of %1’s blessings are useful, and we should know all of them. Sacrifice for Mysteries.").arg(name);
    for (const bool ourMain : {false, true}) {
        TearDown();
        SetUp();
        seatCouncil(kDevout);
        game->setTime(40);
        clan->setGoods(500);
        clan->setDeityKnown(4, true);
        clan->setMainDeity(ourMain ? 4 : 1);
        ASSERT_TRUE(clan->mysteriesRemainFor(4, true));
        SeedRandom(6, 0);
        clan->determineAdviceForScreen(screen_Sacrifice, 4);
        EXPECT_NE(SeatStartingWith(*clan, useful), -1) << seatsText().toStdString();
        EXPECT_EQ(SeatStartingWith(*clan, main) != -1, ourMain) << ourMain << "\n" << seatsText().toStdString();
    }
}

// The Build dialog ends with the Magic screen's remarks: the seats its own rows leave silent
// hear them (here the remark on the respect owed to a member's own goddess, a Magic screen
// row), the seats that spoke keep what they said.
TEST_F(SacrificeRemarksTest, BuildDialogEndsWithTheMagicRemarksForSilentSeats)
{
    seatCouncil(kUnschooled);
    Unschool(*clan, {2, 3, 4, 5, 6, 7});
    game->setTime(80);
    clan->setGoods(500);
    clan->setDeityKnown(2, true);
    clan->setDeityKnown(5, true);
    clan->setMagic(QStringLiteral("RainCall"), 0);
    ASSERT_EQ(clan->canImproveTemple(2), 1);
    SeedRandom(4, 0);
    clan->determineAdviceForScreen(screen_Temple, 5);
    const QStringList said = Said(*clan);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("We need to sacrifice to Meriel and learn a blessing before we can ")))
        << said[0].toStdString();
    EXPECT_TRUE(said[4].startsWith(QStringLiteral("Do we have to decide "))) << said[4].toStdString();
    for (const int s : {2, 3, 4, 6, 7})
        EXPECT_TRUE(said[s - 1].startsWith(QStringLiteral("We are not giving Esla enough ")))
            << "seat " << s << ": " << said[s - 1].toStdString();
}

// Both dialogs composed for every known deity after every turn of a played game: each seat
// has its line, nothing is logged as an error, and no script variable is created beyond the
// one-letter ones the templates name.
TEST(SacrificeRemarksInPlay, EveryTurnOfFiveYearsComposesWithoutError)
{
    PlayedGame played(777, 55);
    int composed = 0;
    ASSERT_NO_FATAL_FAILURE(played.playYears(5, [&](PlayerClan& clan) {
        for (const int deity : clan.deities(3)) {
            for (const int screen : {int(screen_Sacrifice), int(screen_Temple)}) {
                played.composeAndCheck(clan, screen, deity, ScreenContext(screen) + " deity " + std::to_string(deity));
                ++composed;
            }
        }
    }));
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
    EXPECT_GE(composed, 2 * played.turns()) << "composed " << composed << " times";
}
