// The council's remarks speak of the sample chapter's own gods and places: a row that names a god
// names the chapter's deity of that number or blessing, a row about a god the chapter lacks (or
// about what its god of that number does not do) is not said, and no remark heard in a few played
// games names a god or a city of another land.
#include "RemarksTestSupport.h"

#include "TestSupport.h"

#include "chapters/GaldricIds.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Lineage.h"
#include "model/Clan.h"
#include "script/Chapter.h"
#include "utilities/RandomSource.h"
#include "utilities/TextPhrases.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gods and a city of another land, the smith god no clan of the sample brought with it, the
// epithets of gods the sample has not, rivers and a people of another land, and ventures the
// sample does not offer.
const char* const kForeignNames[] = {"Sorvan", "Kasmar", "Ombrisa", "Taldrun", "Tirsa", "Ruvalos", "Venlith",
                                     "Barley Goddess", "Earth Mother", "Calvessa", "Hethra", "Fennavel", "Solmira",
                                     "Vorstan", "Perrith", "Harrek", "Cow Mother", "Goat Mother",
                                     "Black Eel", "Dunmara", "Vellin", "Saskarons", "Trade venture",
                                     "Foraging venture"};

// The first foreign name the text holds; empty when none.
std::string ForeignNameIn(const QString& text)
{
    for (const char* name : kForeignNames)
        if (text.contains(QLatin1String(name))) return name;
    return {};
}

QString ChapterDeityName(int deity) { return Game::sharedGame().nameOfDeity(deity, false); }

struct NamesCase {
    const char* name;
    int screen;
    int deity;
    std::array<CouncilMember, kMaxRing> council;
    std::function<void(PlayerClan&, Game&)> setUp;
    // A text one seat must hold, made from the chapter's names; empty for none.
    std::function<QString()> expected;
    // Texts no seat may hold: the rows that must not be said in the sample.
    std::vector<const char*> absent;
};

// A council whose members follow the gods the rows name, with the skills their pickers ask for.
const std::array<CouncilMember, kMaxRing> kFollowers{{
    {"Finn", kMale, 4, {trait_Warlike}, {{skill_Magic, 6.0}, {skill_Combat, 6.0}}},
    {"Gro", kFemale, 3, {trait_PureHorse}, {{skill_Food, 6.0}}},
    {"Hild", kFemale, 107, {trait_GoldenCity}, {{skill_Lore, 6.0}}},
    {"Ivar", kMale, 2, {trait_Proverbial}, {{skill_Leadership, 5.0}}},
    {"Jorun", kFemale, 106, {}, {{skill_Food, 5.0}}},
    {"Ketil", kMale, 5, {}, {{skill_Diplomacy, 5.0}}},
    {"Lif", kFemale, 10, {trait_GodSeeker}, {}},
}};

// Two defenders, and a follower of the god of number 4 whom no skill picker chooses before his row.
const std::array<CouncilMember, kMaxRing> kFortifiers{{
    {"Nial", kMale, 1, {}, {{skill_Combat, 6.0}}},
    {"Orri", kMale, 1, {}, {{skill_Combat, 4.0}}},
    {"Finn", kMale, 4, {}, {{skill_Bargaining, 1.0}, {skill_Combat, 1.0}, {skill_Diplomacy, 1.0}, {skill_Food, 1.0},
                             {skill_Leadership, 1.0}, {skill_Lore, 1.0}, {skill_Magic, 1.0}}},
    {}, {}, {}, {},
}};

void KnowBlessings(PlayerClan& us, int deity, std::initializer_list<const char*> blessings)
{
    us.setDeityKnown(deity, true);
    for (const char* blessing : blessings) us.setMagic(QString::fromLatin1(blessing), 0);
}

const NamesCase kNameCases[] = {
    {"the Build dialog of the god who led the clan over the mountains", screen_Temple, 4, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
         Game::setVariableToInteger(QStringLiteral("qaFirstGod"), 311);
     },
     [] { return QStringLiteral("%1 led us over the mountains.").arg(ChapterDeityName(4)); },
     {"help us in combat", "help us fight", "improve our war magic"}},
    {"the Build dialog of the sun of the Golden City", screen_Temple, 101, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
         KnowBlessings(us, 101, {});
     },
     [] { return QStringLiteral("clans brought %1 with them out of the Golden City.").arg(ChapterDeityName(101)); }, {}},
    {"the Build dialog of a god who is not the barley's", screen_Temple, 106, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
         KnowBlessings(us, 106, {});
     },
     {}, {"help feed us", "has no need for"}},
    {"the Sacrifice dialog of a god who is not the barley's", screen_Sacrifice, 106, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
         KnowBlessings(us, 106, {});
     },
     {}, {"arley"}},
    {"the Sacrifice dialog of the earth god, whose Hospitality it is not", screen_Sacrifice, 3, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
     },
     {}, {"Hospitality, we can improve"}},
    {"the Sacrifice dialog after the skyfall", screen_Sacrifice, 2, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
     },
     [] { return QStringLiteral("The sky has fallen, but the gods still hear us."); }, {}},
    {"the Fortify dialog, a follower of the god of number 4", screen_Fortify, 0, kFortifiers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setGoods(500);
     },
     [] { return QStringLiteral("%1 watches over us, but fortifications won’t hurt.").arg(ChapterDeityName(4)); }, {}},
    {"the War screen without a war god's shrine", screen_War, 0, kFollowers,
     [](PlayerClan& us, Game& game) {
         game.setTime(40);
         us.setTempleSizeFor(4, 0);
     },
     {}, {"would provide battle magic", "more battle magic"}},
    {"the Clan screen's herd gods, none of them on the council", screen_Clan, 0,
     {{{"Aki", kMale, 1, {}, {}},
       {"Bo", kMale, 1, {}, {}},
       {"Cai", kFemale, 1, {}, {}},
       {"Dag", kMale, 1, {}, {}},
       {"Eir", kFemale, 1, {}, {}},
       {"Frey", kMale, 1, {}, {}},
       {"Mord", kMale, 1, {}, {{skill_Food, 6.0}}}}},
     [](PlayerClan&, Game& game) { game.setTime(40); },
     [] {
         return QStringLiteral("a representative of %1, %2, or %3 on the")
             .arg(ChapterDeityName(2), ChapterDeityName(102), ChapterDeityName(108));
     },
     {}},
    {"a raid, no blessings of battle known", screen_Raid, 0, kFollowers,
     [](PlayerClan&, Game& game) { game.setTime(40); },
     {}, {"Firearrow", "Morale"}},
};

}  // namespace

class ChapterNamesRemarksTest : public RemarksTest {};

TEST_F(ChapterNamesRemarksTest, RowsNameTheChaptersOwnGodsOrAreNotSaid)
{
    for (const NamesCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SeedRandom(5, 0);
        seatCouncil(c.council);
        c.setUp(*clan, *game);
        SeedRandom(5, 0);
        clan->determineAdviceForScreen(c.screen, c.deity);
        const QString seats = seatsText();
        EXPECT_EQ(ForeignNameIn(seats), "") << seats.toStdString();
        if (c.expected) {
            EXPECT_TRUE(seats.contains(c.expected())) << c.expected().toStdString() << "\n" << seats.toStdString();
        }
        for (const char* text : c.absent) EXPECT_FALSE(seats.contains(QString::fromUtf8(text))) << text << "\n" << seats.toStdString();
    }
}

// The god of number 4 is spoken of as giving battle magic, and asked for help in combat, only
// where one of its blessings works in war: the sample's god of that number guides travellers.
TEST_F(ChapterNamesRemarksTest, TheGodOfNumberFourHelpsInBattleOnlyWithABlessingOfWar)
{
    for (const bool warBlessing : {false, true}) {
        TearDown();
        SetUp();
        SeedRandom(9, 0);
        seatCouncil(kFollowers);
        game->setTime(40);
        clan->setGoods(500);
        clan->setTempleSizeFor(4, 0);
        KnowBlessings(*clan, 4, {"SafeRoad"});
        if (warBlessing) {
            QVariantList magic;
            for (const QVariantMap& entry : game->chapter().magic()) magic.append(entry);
            magic.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("Spearwall")},
                                     {QStringLiteral("name"), QStringLiteral("Spearwall")},
                                     {QStringLiteral("deity"), 4},
                                     {QStringLiteral("screen"), screen_War},
                                     {QStringLiteral("priority"), 4}});
            game->chapter().setMagic(magic);
        }
        const std::string context = warBlessing ? "with a blessing of war" : "without";
        clan->determineAdviceForScreen(screen_War, 0);
        const QString shrine = QStringLiteral("A shrine to %1 would provide battle magic.").arg(ChapterDeityName(4));
        EXPECT_EQ(seatsText().contains(shrine), warBlessing) << context << "\n" << seatsText().toStdString();

        clan->determineAdviceForScreen(screen_Temple, 4);
        const QString combat = QStringLiteral(" to %1 will help us ").arg(ChapterDeityName(4));
        EXPECT_EQ(seatsText().contains(combat), warBlessing) << context << "\n" << seatsText().toStdString();
    }
}

// The Fortify dialog is about walls, not raids: in the planting season its council does not weigh
// a raid against the fields, while the War screen's does.
TEST_F(ChapterNamesRemarksTest, FortifyInThePlantingSeasonNamesNoRaid)
{
    const QRegularExpression ourRaid(QStringLiteral("\\b(we|to) raid\\b|\\bplant"), QRegularExpression::CaseInsensitiveOption);
    for (const int screen : {screen_Fortify, screen_War}) {
        TearDown();
        SetUp();
        seatCouncil({{{"Mord", kMale, 1, {}, {{skill_Food, 6.0}}},
                      {"Nial", kMale, 1, {}, {{skill_Combat, 6.0}}},
                      {"Osk", kFemale, 1, {}, {}},
                      {"Pal", kMale, 1, {}, {}},
                      {"Quen", kFemale, 1, {}, {}},
                      {"Rolf", kMale, 1, {}, {}},
                      {"Sunna", kFemale, 1, {}, {}}}});
        game->setTime(12);
        ASSERT_EQ(game->season(), kSeaSeason);
        clan->determineAdviceForScreen(screen, 0);
        const QString seats = seatsText();
        bool speaksOfRaiding = false;
        for (int s = 1; s <= kMaxRing; ++s)
            if (clan->ringHasAdvice(s) && ourRaid.match(clan->adviceForAdvisor(s)).hasMatch()) speaksOfRaiding = true;
        EXPECT_EQ(speaksOfRaiding, screen == screen_War) << "screen " << screen << "\n" << seats.toStdString();
        // Seven seats, so that one is still silent when the season's line comes (the old dialog
        // heard it there); the dialog speaks of its walls.
        if (screen == screen_Fortify) {
            EXPECT_TRUE(seats.contains(QStringLiteral("fortifications"))) << seats.toStdString();
        }
    }
}

// The first year's farmer says how long the stockpile lasts on its own as the stockpile shows it,
// and the year or two with what the herds and fields bring in.
TEST_F(ChapterNamesRemarksTest, TheFirstYearsStockpileAgreesWithWhatItShows)
{
    for (const int food : {150, 110, 60, 300}) {
        TearDown();
        SetUp();
        // The farmer sits last, so that the rows before ask the others first.
        seatCouncil({{{"Aki", kMale, 1, {}, {}},
                      {"Bo", kMale, 1, {}, {}},
                      {"Cai", kFemale, 1, {}, {}},
                      {"Dag", kMale, 1, {}, {}},
                      {"Eir", kFemale, 1, {}, {}},
                      {"Frey", kMale, 1, {}, {}},
                      {"Mord", kMale, 1, {}, {{skill_Food, 6.0}}}}});
        game->setTime(12);
        ASSERT_EQ(game->year(), 1);
        clan->setFood(food);
        clan->determineAdviceForScreen(screen_Wealth, 0);
        const QString said = clan->adviceForAdvisor(7);
        const QString shown = clan->foodText();
        if (food <= 219) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Our stockpile alone would feed us for %1, ").arg(shown.toLower())))
                << food << ": " << said.toStdString();
        } else {
            EXPECT_EQ(shown, QStringLiteral("At least a year"));
            EXPECT_FALSE(said.contains(QStringLiteral("alone"))) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("a year or"))) << food << ": " << said.toStdString();
    }
}

// The names above are foreign to the sample indeed: none is a god, clan, family, place or
// venture of its data, so that the checks below never forbid a name the chapter has.
TEST_F(ChapterNamesRemarksTest, TheForeignNamesAreNoneOfTheChaptersOwn)
{
    QStringList own;
    for (auto it = game->allDeities().cbegin(); it != game->allDeities().cend(); ++it) {
        own << game->nameOfDeity(it.key(), false) << game->nameOfDeity(it.key(), true);
    }
    for (const QVariant& record : game->chapter().clans()) own << record.toMap().value(QStringLiteral("name")).toString();
    for (const Clan* other : Clan::allClans()) own << other->name() << other->plural();
    for (const Lineage* family : Lineage::allLineages()) own << family->name();
    for (const auto& venture : Venture::allVentures()) own << venture->name() << venture->ventureID();
    for (const MapZone* zone : WorldMap::sharedMap()->allZones()) own << zone->label() << zone->name();
    ASSERT_GT(own.size(), 20);
    for (const char* name : kForeignNames) {
        const QString foreign = QString::fromLatin1(name);
        for (const QString& ours : own) EXPECT_FALSE(ours.contains(foreign)) << name << " in " << ours.toStdString();
    }
}

// Every screen's remarks after each turn of a few played games, and each deity dialog for every
// deity the clan knows: nothing names a god or a city of another land.
TEST(ChapterNamesInPlay, NoRemarkOfAPlayedGameNamesAForeignGod)
{
    const int screens[] = {screen_Clan,     screen_Magic,      screen_Relations, screen_War,      screen_Fortify,
                           screen_Wealth,   screen_SacredTime, screen_Venture,   screen_Emissary, screen_Ritual,
                           screen_Sacrifice, screen_Spirit,    screen_Temple,    screen_CattleRaid, screen_HonorRaid,
                           screen_Raid,     screen_Warriors,   screen_Caravan};
    const int deityScreens[] = {screen_Magic, screen_Sacrifice, screen_Temple};
    for (const quint32 seed : {4242u, 99u}) {
        PlayedGame played(seed, seed + 1);
        int compositions = 0;
        ASSERT_NO_FATAL_FAILURE(played.playYears(3, [&](PlayerClan& clan) {
            for (const int screen : screens) {
                const bool perDeity = std::find(std::begin(deityScreens), std::end(deityScreens), screen) != std::end(deityScreens);
                QList<int> deities{0};
                if (perDeity) {
                    deities.clear();
                    for (auto it = Game::sharedGame().allDeities().cbegin(); it != Game::sharedGame().allDeities().cend(); ++it)
                        if (clan.deityKnown(it.key())) deities << it.key();
                }
                for (const int deity : deities) {
                    clan.determineAdviceForScreen(screen, deity);
                    ++compositions;
                    for (int s = 1; s <= kMaxRing; ++s) {
                        if (!clan.ringHasAdvice(s)) continue;
                        const QString text = clan.adviceForAdvisor(s);
                        EXPECT_EQ(ForeignNameIn(text), "") << "seed " << seed << " time " << Game::sharedGame().time()
                                                           << " screen " << screen << " deity " << deity << ": "
                                                           << text.toStdString();
                    }
                }
            }
        }));
        EXPECT_GT(compositions, 0);
    }
}

// The Magic screen's warning of the gods' disfavour tells the time since the last ride to the Other
// Side as the clan lived it: a clan that never rode has not been in the land for years.
TEST_F(ChapterNamesRemarksTest, TheTimeSinceTheLastRideReadsByTheClansAge)
{
    struct RideCase {
        int time;
        int lastRide;  // 0: never
        const char* expected;
    };
    const RideCase cases[] = {
        {23, 0, "We have not yet ridden to the Other Side"},
        {34, 0, "We have not yet ridden to the Other Side"},
        {43, 12, "It’s been years since we rode to the Other Side"},
    };
    for (const RideCase& c : cases) {
        SCOPED_TRACE(c.time);
        TearDown();
        SetUp();
        // Magicians enough that one is still silent when the row comes.
        seatCouncil({{{"Mord", kMale, 1, {}, {{skill_Magic, 6.0}}},
                      {"Nial", kMale, 1, {}, {{skill_Magic, 5.0}}},
                      {"Osk", kFemale, 1, {}, {{skill_Magic, 4.0}}},
                      {"Pal", kMale, 1, {}, {{skill_Magic, 3.0}}},
                      {}, {}, {}}});
        game->setTime(c.time);
        clan->setLastOtherworld(c.lastRide);
        clan->determineAdviceForScreen(screen_Magic, 0);
        const QString seats = seatsText();
        EXPECT_TRUE(seats.contains(QString::fromUtf8(c.expected))) << seats.toStdString();
        if (c.lastRide == 0) {
            EXPECT_FALSE(seats.contains(QStringLiteral("been years"))) << seats.toStdString();
        }
    }
}

// A member who hates the Wheels asks for the warriors' drill against them by a clan of theirs the
// clan has met, so that the player learns whom the name means; before any is met the row is not
// said, and no clan the clan has not met is named.
TEST_F(ChapterNamesRemarksTest, TheDrillAgainstTheWheelsNamesAWheelClanWeHaveMet)
{
    for (const int met : {-1, 0, 1}) {
        SCOPED_TRACE(met);
        TearDown();
        SetUp();
        QList<Clan*> wheels;
        for (Clan* other : Clan::allClans())
            if (other != clan && other->culture() == Galdric::kWheelsCulture) wheels.append(other);
        ASSERT_GE(wheels.size(), 2) << "the sample has Wheel clans";
        SeedRandom(5, 0);
        // The followers speak the rows their skills are asked for; the seventh seat, who has the
        // least of every skill, hates the Wheels.
        std::array<CouncilMember, kMaxRing> council = kFollowers;
        council[6] = {"Bera", kFemale, 4, {trait_AntiWheel}, {}};
        seatCouncil(council);
        Unschool(*clan, {7});
        game->setTime(11 * 4);  // the Sea season: no ventures are overdue
        clan->setWarriors(40);
        for (Clan* wheel : wheels) wheel->setKnowledge(0);
        if (met >= 0) wheels.at(met)->setKnowledge(1);
        ASSERT_TRUE(clan->canPerformVentureWithID(QStringLiteral("venture_CombatTraining")));
        AdviceGaldric remarks(*clan);
        remarks.determineAdviceForScreen(screen_Venture, 0);
        const QString seats = seatsText();
        if (met < 0) {
            EXPECT_FALSE(seats.contains(QStringLiteral("Wheels"))) << seats.toStdString();
            continue;
        }
        EXPECT_TRUE(seats.contains(
            QStringLiteral("Train to fight the %1 and the other chariot clans of the Wheels.").arg(wheels.at(met)->plural())))
            << seats.toStdString();
    }
}
