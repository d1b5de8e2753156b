// The Magic screen's remarks for a handful of councils and clans, compared seat by seat with the
// golden file MagicScreen.golden beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes it anew),
// then the rows whose choice the golden file would not show clearly: the level of the clan's
// magic, the years before the gods or the spirits turn away, the worship the clan can sustain,
// the trickster chief, the one bargainer, the trainer, and members of deities the chapter lacks.
#include "RemarksTestSupport.h"

#include "TestSupport.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "game/Venture.h"
#include "model/Clan.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "utilities/RandomSource.h"

#include <functional>

namespace {

constexpr int kRitualBegun = 0;  // what a ritual's scene reports as it begins

// A shortcut for the fixtures: the caller picks the concern and its value, while the reason text
// and the last argument, 22, stay the same for each concern added this way.
void AddMagicConcern(PlayerClan& us, int concernID, int value)
{
    us.addConcern(Concern::concernWithID(concernID, QStringLiteral("for the test"), value, 22));
}

// The second entry of a fixture is its random seed and the last a function that alters the clan
// and game. The functions set the time first and, apart from skills written back afterwards, call
// Unschool last. New fixtures should keep that order.
const RemarksFixture kMagicFixtures[] = {
    {"the sky has just fallen: a trickster chief, a follower of the spirits, holy places lost",
     101,
     {{{"Raska", kFemale, 11, {}, {}},
       {"Olm", kMale, 502, {}, {}},
       {"Brand", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Eir", kFemale, 5, {trait_Pessimist}, {{skill_Lore, 4.0}}},
       {"Hald", kMale, 103, {trait_GoldenCity}, {}},
       {"Siv", kFemale, 2, {trait_Teamwork}, {}},
       {"Tor", kMale, 1, {trait_ToldYouSo}, {{skill_Bargaining, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         us.setMagic(2);
         // This flag together with the deity 11 chief in seat 1 calls up the remarks about Raven,
         // which TricksterChiefsCallReplacesTheSeatsEarlierRemark examines on their own.
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToString(QStringLiteral("lostTemples"), QStringLiteral("shrine to Esla"));
         Game::setVariableToInteger(QStringLiteral("extraSpirits"), 1);
         Unschool(us, {5, 6});
     }},
    {"a lean first year, with plenty of magic, mysteries everywhere and an omen to explore the mountains",
     202,
     {{{"Asgar", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Bryndis", kFemale, 3, {trait_GodSeeker}, {{skill_Food, 5.0}}},
       {"Calder", kMale, 4, {}, {{skill_Magic, 5.0}, {skill_Lore, 4.0}}},
       {"Dagny", kFemale, 2, {trait_AntiRam}, {}},
       {"Egil", kMale, 6, {}, {{skill_Leadership, 4.0}}},
       {"Frida", kFemale, 5, {trait_Pessimist}, {}},
       {"Gunnar", kMale, 2, {}, {{skill_Bargaining, 3.5}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(12);
         // Level 5 lies well inside the "plenty" band, which ClanMagicByLevelAndRitual finds at 3.
         us.setMagic(5);
         us.setOmenOfConcern(concern_ExploreSkelmOmen);
         AddMagicConcern(us, concern_FoodStress, 10);
         Unschool(us, {4, 7});
         // Seat 7 was just passed to Unschool, so the bargaining skill from the council table is
         // written again here. Placed before that call, it would not be the last word on the
         // skill.
         us.ringMember(7)->setSkill(skill_Bargaining, 3.5);
     }},
    {"many wounded after a ritual spent the clan's magic; the healer's blessing known, one spirit sworn lately",
     303,
     {{{"Harek", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Idun", kFemale, 5, {}, {{skill_Magic, 5.0}}},
       {"Jarl", kMale, 502, {}, {}},
       {"Kari", kFemale, 2, {trait_Teamwork}, {}},
       {"Leif", kMale, 104, {}, {{skill_Food, 4.0}}},
       {"Maren", kFemale, 2, {}, {}},
       {"Njal", kMale, 2, {trait_GoldenCity}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(60);
         // The one-argument setMagic sets the level of the clan's magic. The form below that takes
         // a name concerns a single blessing, so the two calls do not overwrite each other.
         us.setMagic(0);
         us.setDeityKnown(5, true);
         us.setMagic(QStringLiteral("Healing"), 0);
         us.setWounded(12);
         AddMagicConcern(us, concern_WoundsWarning, 1);
         // With the level already at 0, a ritual just begun leads the magician to explain the
         // shortage by the ritual instead of merely stating it.
         us.performedRitualForMyth(1, kRitualBegun);
         us.setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
         us.setSpiritUseComplaint(55);
         us.setOmenOfConcern(concern_ShouldSearchSpirits);
         Unschool(us, {6, 7});
     }},
    {"sickness, no worship left for another holy place while the Worship venture runs, a spirit-hunting omen",
     404,
     {{{"Oddny", kFemale, 2, {trait_AntiRam}, {{skill_Leadership, 5.0}}},
       {"Pall", kMale, 3, {}, {{skill_Magic, 5.0}}},
       {"Ragna", kFemale, 5, {}, {}},
       {"Sigurd", kMale, 2, {trait_Teamwork}, {}},
       {"Thora", kFemale, 2, {}, {{skill_Food, 4.0}}},
       {"Ulfar", kMale, 10, {}, {}},
       {"Vigdis", kFemale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(75);
         us.setMagic(-1);
         us.setSick(14);
         AddMagicConcern(us, concern_SicknessWarning, 1);
         us.setTempleSizeFor(1, 3);
         us.setTempleSizeFor(4, 2);
         us.setTempleSizeFor(6, 2);
         // The leader is given by the member's own index, not by the seat number. Because the
         // venture runs, the remark on full worship has to suggest allies or relics rather than
         // the venture itself.
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Worship")), us.ringMember(1)->index(), false);
         us.setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
         // The spirit is made known before the bargain is struck, so this clan has both a sworn
         // spirit and a recent dealing with one.
         us.bargainWithSpirit(QStringLiteral("Bramblewife"), QStringLiteral("FoxCunning"), 0);
         us.setSpiritUseComplaint(40);
         us.setOmenOfConcern(concern_MoreSpiritsOmen);
         Unschool(us, {1, 4});
     }},
    {"room for a holy place: the last magician's own goddess's shrine can grow, and the silent speak by temperament",
     505,
     {{{"Yngvar", kMale, 2, {}, {{skill_Magic, 6.0}, {skill_Food, 6.0}}},
       {"Astrid", kFemale, 4, {trait_GoldenCity}, {}},
       {"Bjorn", kMale, 2, {}, {{skill_Magic, 6.0}}},
       {"Dalla", kFemale, 2, {}, {{skill_Magic, 6.0}}},
       {"Erling", kMale, 1, {}, {}},
       {"Gyda", kFemale, 3, {}, {}},
       {"Hrafn", kMale, 2, {}, {{skill_Magic, 6.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(90);
         us.setMagic(3);
         us.setGoods(500);
         us.setDeityKnown(2, true);
         // A shrine of size 1 to a known deity, with 500 goods at hand, leaves something to
         // enlarge. Without the goods or the knowledge the remarks about growing a shrine could
         // lose their subject.
         us.setTempleSizeFor(2, 1);
         for (const char* blessing : {"RainCall", "FullGranary"}) us.setMagic(QString::fromLatin1(blessing), 0);
         Unschool(us, {2, 5, 6});
         // Seats 5 and 6 get the same skill, above the threshold of 3, after Unschool has dealt
         // with them. They compete for the remark about the cheaper shrine, and the lower seat
         // should win.
         us.ringMember(5)->setSkill(skill_Bargaining, 4.0);
         us.ringMember(6)->setSkill(skill_Bargaining, 4.0);
     }},
    {"a lean year with the barley blessed; sworn spirits left alone for two years, the Otherworld not visited for a "
     "year less than the gods allow, no follower of the spirits outside the last seat",
     606,
     {{{"Ketil", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Lofn", kFemale, 11, {}, {}},
       {"Mord", kMale, 2, {}, {{skill_Magic, 5.0}}},
       {"Nanna", kFemale, 2, {trait_GodSeeker}, {{skill_Lore, 5.0}}},
       {"Orm", kMale, 108, {}, {}},
       {"Ragnhild", kFemale, 2, {}, {}},
       {"Sindri", kMale, 502, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(100);
         us.setMagic(1);
         us.setSpiritKnowledge(QStringLiteral("Bramblewife"), 3);
         us.setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
         // A year is 11 turns, so 22 turns back is two whole years: the last bargain falls on turn
         // 78.
         us.setLastBargain(100 - 22);
         // The date is worked out from the chapter's limit so that it stays within the warning
         // period if the limit changes. With a limit of 5, for example, it is 100 - 11 * 4 = turn
         // 56, four years ago and one short of the limit.
         us.setLastOtherworld(100 - 11 * (game.chapter().yearsWithoutRitualsLeadsToDisfavor() - 1));
         us.setSpiritUseComplaint(70);
         us.setOmenOfConcern(concern_IncreaseTreasuresOmen);
         AddMagicConcern(us, concern_FoodStress, 10);
         us.setDeityKnown(202, true);
         us.setDeityKnown(108, true);
         // The barley blessing is given the current turn, 100, which sets it apart from CowMilk
         // below, given 0.
         us.setMagic(QStringLiteral("Bless Barley"), 100);
         us.setMagic(QStringLiteral("CowMilk"), 0);
         Unschool(us, {2});
     }},
};

// The text of the seat that gave the remark, or "" when nobody did.
QString SeatSaying(PlayerClan& clan, const QString& text)
{
    // The result is the speaker's name, not the remark. The whole text must match, and the lowest
    // seat wins if several say the same, so a caller that cares about repeats has to count them
    // itself. A seat with advice must have a member, whose name is read without a check.
    for (int s = 1; s <= kMaxRing; ++s)
        if (clan.ringHasAdvice(s) && clan.adviceForAdvisor(s) == text) return clan.ringMember(s)->name();
    // A null QString compares equal to an empty one, so callers may compare the result with
    // QString() to state that nobody spoke.
    return QString();
}

// This relies on members having names: a speaker with an empty name would count as nobody.
bool AnySeatSays(PlayerClan& clan, const QString& text) { return !SeatSaying(clan, text).isEmpty(); }

}  // namespace

// Seats a council, composes the Magic screen's remarks for it and looks for known sentences among
// the seats. The tests set up the clan after seating the council and before compose(), because the
// remarks are drawn from the state at that moment. Tests that loop over cases call TearDown and
// SetUp themselves, which gives each case a new game, so nothing taken from the old game may be
// kept across that pair.
class MagicRemarksTest : public RemarksTest {
protected:
    // Seven plain members, every base skill 2, the magician in seat 3.
    void seatPlainCouncil()
    {
        // Magic 6 against a base of 2 leaves no doubt about who is the magician, and the shared
        // deity 2 with no traits keeps religion and temperament from adding differences between
        // the seats.
        seatCouncil({{{"Arne", kMale, 2, {}, {{skill_Leadership, 5.0}}},
                      {"Bodil", kFemale, 2, {}, {}},
                      {"Carl", kMale, 2, {}, {{skill_Magic, 6.0}}},
                      {"Dis", kFemale, 2, {}, {}},
                      {"Eyvind", kMale, 2, {}, {}},
                      {"Freya", kFemale, 2, {}, {}},
                      {"Geir", kMale, 2, {}, {}}}});
    }
    void compose()
    {
        // The seed is set right before composing, so random choices among remarks do not depend on
        // how many numbers the setup used up. Seeding any earlier would let a change in the setup
        // alter who says what.
        SeedRandom(5, 0);
        clan->determineAdviceForScreen(screen_Magic, 0);
    }
};

TEST_F(MagicRemarksTest, FixtureClansMatchTheGoldenFile)
{
    // The fixtures are compared together, so adding, reordering or rewording one changes the
    // golden text even when the remarks' rules stay the same.
    ExpectMatchesGolden(QStringLiteral("MagicScreen.golden"), composeEach(kMagicFixtures, screen_Magic, 2));
}

// The magician speaks of the clan's magic by its level, and of the ritual that spent it.
TEST_F(MagicRemarksTest, ClanMagicByLevelAndRitual)
{
    struct Case {
        int magic;
        bool ritual;
        const char* says;   // a part of the remark that only it has
        const char* lacks;  // or null
    };
    // The fragments are cut to tell neighbouring remarks apart, down to their punctuation. At
    // level 2 "comes up or we " belongs to the clan without a ritual and "comes up." to the one
    // that has just begun one. At level 0, " because we just " would also fit the remark for -1,
    // so that row excludes "seriously". Levels 1 and 2 share a remark, and 3 is where plenty
    // begins.
    const Case cases[] = {
        {-1, false, "Our clan magic is seriously depleted. We won’t be able to use it in emergencies or raids", nullptr},
        {-1, true, "Our clan magic is seriously depleted because we just", nullptr},
        {0, false, ". We won’t be able to use it in emergencies, Otherworld rituals, or raids.", nullptr},
        {0, true, " because we just ", "seriously"},
        {1, false, "Clan magic is at an adequate level, in case something comes up or we ", nullptr},
        {2, false, "Clan magic is at an adequate level, in case something comes up or we ", nullptr},
        {2, true, "Clan magic is at an adequate level, in case something comes up.", nullptr},
        {3, false, "We have plenty of clan magic. This would help us ", nullptr},
        {3, true, "We have plenty of clan magic. We should be able to ", nullptr},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp before the body, so the pair starts with TearDown.
        // The framework's own TearDown then matches the last SetUp. Without a new game, the ritual
        // of one row would still be on record in the next.
        TearDown();
        SetUp();
        seatPlainCouncil();
        game->setTime(50);
        clan->setMagic(c.magic);
        if (c.ritual) clan->performedRitualForMyth(1, kRitualBegun);
        compose();
        int matching = 0;
        for (int s = 1; s <= kMaxRing; ++s) {
            const QString said = clan->adviceForAdvisor(s);
            // A null lacks must be tested first, since it means there is nothing to exclude. The
            // text is decoded as UTF-8 because the remarks contain curly apostrophes.
            if (said.contains(QString::fromUtf8(c.says)) && !(c.lacks && said.contains(QString::fromUtf8(c.lacks))))
                ++matching;
        }
        // Exactly one seat is required: 0 means the remark is missing or worded for another level,
        // and 2 means that two members repeat it.
        EXPECT_EQ(matching, 1) << "magic " << c.magic << " ritual " << c.ritual << "\n" << seatsText().toStdString();
    }
}

// The warning of the gods' disfavour comes in the two years before the chapter's limit, and
// that of the spirits' peevishness likewise (for a clan with sworn spirits only).
TEST_F(MagicRemarksTest, WarningsInTheTwoYearsBeforeTheLimits)
{
    const int ritualLimit = game->chapter().yearsWithoutRitualsLeadsToDisfavor();
    const int bargainLimit = game->chapter().yearsWithoutBargainLeadsToStress();
    // Both limits must be at least 2, or the first year of the warning period, limit - 2, would be
    // negative and the loop could not reach it.
    ASSERT_GE(ritualLimit, 2);
    ASSERT_GE(bargainLimit, 2);
    const QString ritualWarning = QStringLiteral(
        "It’s been years since we rode to the Other Side to visit the gods. If we don’t perform such a ritual fairly "
        "soon, they will withhold favor from us.");
    const QString peevish = QStringLiteral("They will become peevish if we continue to ignore them.");
    const int now = 200;
    // The cap of 8 keeps the dates positive: the earliest is 200 - 88 - 10 = turn 102. A ritual
    // limit beyond the last year tried would leave part of its warning period unchecked.
    for (int years = 0; years <= bargainLimit + 2 && years <= 8; ++years) {
        // Years are counted whole, so 10 extra turns must change nothing. Three years and 10 turns
        // are 43 turns, still 3 years of 11, while one more turn would make it 4.
        for (const int extraTurns : {0, 10}) {
            TearDown();
            SetUp();
            seatPlainCouncil();
            game->setTime(now);
            // Both dates are moved together, so each pass checks the two warnings at the same age,
            // though their limits may differ.
            clan->setLastOtherworld(now - 11 * years - extraTurns);
            clan->setLastBargain(now - 11 * years - extraTurns);
            clan->setSpiritKnowledge(QStringLiteral("Old Stag"), 3);
            compose();
            // The period is two years long and ends before the limit. With a limit of 5 the
            // warning is due at 3 and 4 years, and is gone again at 5.
            const bool ritualDue = years == ritualLimit - 2 || years == ritualLimit - 1;
            const bool bargainDue = years == bargainLimit - 2 || years == bargainLimit - 1;
            EXPECT_EQ(AnySeatSays(*clan, ritualWarning), ritualDue) << years << " years " << extraTurns << " turns";
            bool peevishSaid = false;
            // The beginning of this remark is not fixed here, so the ending is compared and
            // AnySeatSays, which needs the whole text, cannot be used.
            for (int s = 1; s <= kMaxRing; ++s)
                if (clan->adviceForAdvisor(s).endsWith(peevish)) peevishSaid = true;
            EXPECT_EQ(peevishSaid, bargainDue) << years << " years " << extraTurns << " turns";
        }
    }
    // Without a sworn spirit there is no warning of peevishness.
    TearDown();
    SetUp();
    seatPlainCouncil();
    game->setTime(now);
    // One year short of the limit is inside the warning period, so silence here can be put down to
    // the missing spirit and not to the date.
    clan->setLastBargain(now - 11 * (bargainLimit - 1));
    compose();
    for (int s = 1; s <= kMaxRing; ++s) EXPECT_FALSE(clan->adviceForAdvisor(s).endsWith(peevish)) << s;
}

// Another holy place needs five worship points to spare: with four the magician says none can be
// sustained (naming the Worship venture when it does not run); with five the god-seeker speaks of
// more temples and the temple remarks follow.
TEST_F(MagicRemarksTest, WorshipToSpareDecidesWhetherMoreHolyPlacesAreSuggested)
{
    const QString full = QStringLiteral(
        "We have as many shrines and temples as our worshipers can sustain. We could support another if we performed "
        "the Worship venture, or had more allies.");
    const QString fullWithVenture = QStringLiteral(
        "We have as many shrines and temples as our worshipers can sustain. We could support another if we had more "
        "allies, or found holy relics.");
    const QString seeker = QStringLiteral("The more temples and shrines we build, the more likely the gods will visit.");
    const QString build = QStringLiteral("Building shrines or temples would give us a stronger connection to the divine.");
    const QString spirits = QStringLiteral("We cannot sustain more shrines, so we should look to our spirits.");
    for (const int spare : {3, 4, 5}) {
        for (const bool venture : {false, true}) {
            TearDown();
            SetUp();
            // Two great temples to deity 1 cost 25 worship each; every member of deity 1 on the
            // council saves one.
            for (const int deity : clan->templeSize().keys()) clan->setTempleSizeFor(deity, 0);
            // The points are read after the temples are cleared and before the council is seated;
            // the number of members needed follows from them.
            const int points = clan->worshipPoints();
            // The two temples cost 50 less one for each member of deity 1, so spare = points - (50
            // - members). With 52 points and 3 to spare, 1 member is needed: 52 - 49 = 3.
            const int members = 50 + spare - points;
            // Seats 3 to 7 are the five that can change deity. For the three values of spare to
            // fit, the clan's points must lie between 50 and 53.
            ASSERT_GE(members, 0) << "points " << points;
            ASSERT_LE(members, 5) << "points " << points;
            std::array<CouncilMember, kMaxRing> council{{{"Seeker", kMale, 3, {trait_GodSeeker}, {}},
                                                          {"Mage", kFemale, 3, {}, {{skill_Magic, 6.0}}},
                                                          {"A", kMale, 3, {}, {}},
                                                          {"B", kMale, 3, {}, {}},
                                                          {"C", kMale, 3, {}, {}},
                                                          {"D", kMale, 3, {}, {}},
                                                          {"E", kMale, 3, {}, {}}}};
            // The array counts from 0, so index 2 is seat 3. The Seeker and the Mage keep deity 3
            // and save nothing.
            for (int m = 0; m < members; ++m) council[size_t(2 + m)].deity = 1;
            seatCouncil(council);
            // The god-seeker must have no skill to speak from, so that temperament decides what
            // seat 1 says.
            Unschool(*clan, {1});
            game->setTime(50);
            clan->setTempleSizeFor(1, 3);
            clan->setTempleSizeFor(2, 3);
            // This confirms the sum above with the council actually seated. It comes before the
            // venture starts, so the figure is that of the clan without it.
            ASSERT_EQ(clan->worshipPoints() - clan->worshipPointsUsed(), spare);
            if (venture)
                clan->startVenture(Venture::ventureWithID(QStringLiteral("venture_Worship")), clan->ringMember(3)->index(),
                                   false);
            compose();
            // Five points is the smallest surplus that allows another holy place. The venture
            // changes the wording for a full clan but does not make room, so the last three checks
            // below do not depend on it.
            const bool room = spare >= 5;
            EXPECT_EQ(AnySeatSays(*clan, full), !room && !venture)
                << "spare " << spare << " venture " << venture << "\n" << seatsText().toStdString();
            EXPECT_EQ(AnySeatSays(*clan, fullWithVenture), !room && venture)
                << "spare " << spare << " venture " << venture;
            EXPECT_EQ(SeatSaying(*clan, seeker), room ? QStringLiteral("Seeker") : QString()) << "spare " << spare;
            EXPECT_EQ(AnySeatSays(*clan, build), room) << "spare " << spare;
            EXPECT_EQ(AnySeatSays(*clan, spirits), !room) << "spare " << spare;
        }
    }
}

// A trickster chief's call to feed Raven replaces what the chief's seat said before it, even
// a remark for the trickster religion; another seat of the trickster religion keeps its own.
TEST_F(MagicRemarksTest, TricksterChiefsCallReplacesTheSeatsEarlierRemark)
{
    const QString raven = QStringLiteral("It’s a funny world when Raven is more reliable than the sky!");
    // Crow in seat 2 follows deity 11 both times, so the chief's religion is the one thing that
    // differs between the two runs.
    for (const int chiefDeity : {11, 2}) {
        TearDown();
        SetUp();
        seatCouncil({{{"Chief", kFemale, chiefDeity, {}, {}},
                      {"Crow", kMale, 11, {}, {}},
                      {"Mage", kMale, 2, {}, {{skill_Magic, 6.0}}},
                      {"D", kFemale, 2, {}, {}},
                      {"E", kMale, 2, {}, {}},
                      {"F", kFemale, 2, {}, {}},
                      {"G", kMale, 2, {}, {}}}});
        game->setTime(30);
        Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
        compose();
        const QString chiefSays = clan->adviceForAdvisor(1);
        if (chiefDeity == 11) {
            // The call has two wordings, and either is accepted, so the check does not hang on
            // which one is picked.
            EXPECT_TRUE(chiefSays.startsWith(QStringLiteral("Let’s feed Raven!")) ||
                        chiefSays.startsWith(QStringLiteral("If we honor Raven for seven years")))
                << chiefSays.toStdString();
            // The remark on Raven's reliability is lost, not handed on: when the chief's call
            // takes its place, Crow does not say it instead. With an ordinary chief, Crow is the
            // one who does.
            EXPECT_FALSE(AnySeatSays(*clan, raven)) << seatsText().toStdString();
        } else {
            EXPECT_EQ(SeatSaying(*clan, raven), QStringLiteral("Crow")) << seatsText().toStdString();
        }
    }
}

// Members of the trickster religion and of the spirits, whose deities hold no holy places in
// this chapter, are passed over by the remark on the respect owed to a member's deity, instead
// of failing; a member of a known deity whose shrine could be built hears it.
TEST_F(MagicRemarksTest, RespectRemarkOnlyForDeitiesWithHolyPlaces)
{
    // The Mage leads in Magic and Food and so draws the skilled remarks, which leaves the others
    // free for remarks about their religion. The last two seats follow deity 2 and are there to
    // receive the remark.
    seatCouncil({{{"Mage", kMale, 2, {}, {{skill_Magic, 6.0}, {skill_Food, 6.0}}},
                  {"Crow", kMale, 11, {}, {}},
                  {"Shaman", kFemale, 502, {}, {}},
                  {"Crow2", kMale, 11, {}, {}},
                  {"Shaman2", kFemale, 502, {}, {}},
                  {"Hearth", kMale, 2, {}, {}},
                  {"Hearth2", kFemale, 2, {}, {}}}});
    Unschool(*clan, {2, 3, 4, 5, 6, 7});
    game->setTime(50);
    clan->setGoods(500);
    clan->setDeityKnown(2, true);
    clan->setMagic(QStringLiteral("RainCall"), 0);
    // These conditions are asserted because the result would mean little without them: deity 2
    // must have a shrine to build, and deities 11 and 502 must have no record, which is the case
    // the remark has to step over.
    ASSERT_EQ(clan->canImproveTemple(2), 1);
    ASSERT_EQ(game->infoForDeity(11), nullptr);
    ASSERT_EQ(game->infoForDeity(502), nullptr);
    EXPECT_NO_THROW(compose());
    int respect = 0;
    for (int s = 1; s <= kMaxRing; ++s) {
        const Person* member = clan->ringMember(s);
        const QString said = clan->adviceForAdvisor(s);
        if (!said.startsWith(QStringLiteral("We are not giving "))) continue;
        ++respect;
        // The Mage follows deity 2 as well, so hearing the remark there is also allowed. What
        // matters is that no seat of deity 11 or 502 does.
        EXPECT_EQ(member->deity(), 2) << member->name().toStdString() << ": " << said.toStdString();
    }
    // Without this, a council that never hears the remark would pass the check in the loop.
    EXPECT_GE(respect, 1) << seatsText().toStdString();
}

// Of the silent members who bargain well (3 or more) only the first speaks of the cheaper shrine.
TEST_F(MagicRemarksTest, TheFirstSilentBargainerSpeaks)
{
    const QString cheaper = QStringLiteral(
        "It will cost us less each year to have a shrine, rather than sacrifice to gain the attention of a god.");
    seatCouncil({{{"Mage", kMale, 2, {}, {{skill_Magic, 6.0}, {skill_Food, 6.0}, {skill_Leadership, 6.0}}},
                  {"Low", kFemale, 1, {}, {}},
                  {"First", kMale, 1, {}, {}},
                  {"Second", kFemale, 1, {}, {}},
                  {"Third", kMale, 1, {}, {}},
                  {"F", kFemale, 1, {}, {}},
                  {"G", kMale, 1, {}, {}}}});
    Unschool(*clan, {2, 3, 4, 5, 6, 7});
    // Seats 2 to 5 in order: 2.9 just misses the threshold, 3.0 just meets it, and 5.0 and 4.0 are
    // better but sit later. The choice therefore goes by seat and not by the highest skill. The
    // values are set after Unschool so that they stand.
    const double bargaining[] = {2.9, 3.0, 5.0, 4.0};
    for (int s = 2; s <= 5; ++s) clan->ringMember(s)->setSkill(skill_Bargaining, bargaining[s - 2]);
    game->setTime(50);
    compose();
    int said = 0;
    for (int s = 1; s <= kMaxRing; ++s)
        if (clan->adviceForAdvisor(s) == cheaper) ++said;
    // The count is needed beside the name, because SeatSaying stops at the first match and would
    // not notice Second or Third repeating the line.
    EXPECT_EQ(said, 1) << seatsText().toStdString();
    EXPECT_EQ(SeatSaying(*clan, cheaper), QStringLiteral("First")) << seatsText().toStdString();
}

// In the trainer the spirits' remarks are left out; in the chapter the same clan hears them.
TEST(MagicRemarksInTrainer, SpiritRemarksAreLeftOut)
{
    const QString noSpirits = QStringLiteral("We have no sworn spirits. Send out an expedition to find some.");
    const QString idle = QStringLiteral("None of our sworn spirits are helping us right now.");
    // The two runs share seeds and setup, so the chapter is what makes the difference. The games
    // are started by hand because each needs its own chapter.
    for (const char* chapter : {"Galdric", "GaldricTrainer"}) {
        Game::setSeedForNextGame(31);
        Game& game = Game::startUnitTestWithChapterID(QString::fromLatin1(chapter), QString());
        PlayerClan* clan = PlayerClan::playerClan();
        ASSERT_NE(clan, nullptr);
        const bool trainer = game.chapter().isTrainer();
        EXPECT_EQ(trainer, QByteArray(chapter) == "GaldricTrainer");
        // Spirits are cleared under the name "*", and the assertions below confirm that none but
        // possibly Raven remains known.
        clan->setSpiritKnown(QStringLiteral("*"), 0);
        Game::setVariableToInteger(QStringLiteral("extraSpirits"), 0);
        // Followers of the spirits in seats 2 and 3, who know nothing else, would say both.
        for (int s = 1; s <= kMaxRing; ++s)
            if (Person* member = clan->ringMember(s)) member->setLocation(loc_Home);
        for (const int s : {2, 3}) {
            clan->ringMember(s)->setDeity(502);
            // With the traits removed and the skills taken away, religion is what is left for
            // these two seats to speak from.
            clan->ringMember(s)->setTraits(0);
        }
        Unschool(*clan, {2, 3});
        ASSERT_TRUE(clan->spiritsKnownExceptRaven().isEmpty());
        ASSERT_EQ(clan->spiritBargainsInEffect(), 0);
        SeedRandom(9, 0);
        clan->determineAdviceForScreen(screen_Magic, 0);
        QStringList said;
        // Silent seats are added too; contains compares whole entries, so they cannot match either
        // remark.
        for (int s = 1; s <= kMaxRing; ++s) said << clan->adviceForAdvisor(s);
        EXPECT_EQ(said.contains(noSpirits), !trainer) << chapter << "\n" << said.join('\n').toStdString();
        EXPECT_EQ(said.contains(idle), !trainer) << chapter;
        // The game is closed before the next chapter starts, so that neither run sees the other's
        // clan or variables.
        Game::reset();
    }
    // Clearing the seed keeps later tests in the same process from starting their games with 31.
    Game::setSeedForNextGame(std::nullopt);
}

// The Magic screen's remarks composed after every turn of a played game: each seat has its
// line, the composition logs no error and creates no script variable beyond its templates'.
TEST(MagicRemarksInPlay, EveryTurnOfSixYearsComposesWithoutError)
{
    PlayedGame played(4242, 77);
    // A fatal failure inside playYears would leave only that function; the macro carries it on and
    // ends the test here.
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        played.composeAndCheck(clan, screen_Magic, 0, ScreenContext(screen_Magic));
    }));
    // Six years are asked for, but a clan may fall sooner. At least 22 turns, two years, are
    // required so that an early end does not pass with hardly any remarks checked.
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}
