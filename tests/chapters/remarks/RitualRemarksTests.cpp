// The Ritual and Venture dialogs' remarks: a handful of councils and clans compared seat by seat
// with the golden files RitualDialog.golden and VentureDialog.golden beside this test
// (VARNHOL_REGENERATE_GOLDEN=1 writes them anew), who speaks where rows compete or thresholds
// meet, and both dialogs composed every turn of a played game. The clans here know the stories
// and may start the ventures the remarks name, which the sample chapter lacks; the dice are seeded
// before each clan is made up and again before the remarks are composed.
#include "RemarksTestSupport.h"

#include "TestSupport.h"
#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "script/LoreRecords.h"
#include "game/Venture.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <span>

namespace {

// Decodes as UTF-8 because the remarks and story names hold curly quotes and apostrophes, which a
// Latin-1 conversion would turn into other characters, and then no comparison with a spoken text
// could match.
QString RS(const char* text) { return QString::fromUtf8(text); }

// The stories of the Riders' gods whose rituals the remarks name, beside the sample's own.
// Knowledge 2 makes a story performable; 1 lists it without being enough to ride.
QVariantList RiteStories()
{
    // Builds one story as a run of fifteen fields: the key comes first and again in ninth place,
    // the quest name is tenth. The remarks quote the quest name and not the story's own, which is
    // why the tests look for "Harrek’s Hunt" where the story is called "Harrek in the Forest".
    const auto story = [](int key, const char* name, const char* quest, int deity = 1) {
        return QVariantList{key, RS(name), 0, 3, QStringLiteral("Myth%1").arg(key), deity, 1, QString(), key,
                            RS(quest), QStringLiteral("quest_%1").arg(key), QString(), 0, 7, QString()};
    };
    QVariantList myths;
    // Streaming a list into a QVariantList appends its elements and does not nest it, so the
    // result is one flat list: nine stories of fifteen fields make 135 entries. A record with a
    // field too many or too few would shift each story after it.
    myths << story(101, "Calvessa and the First Herd", "Calvessa’s Herd") << story(102, "Harrek in the Forest", "Harrek’s Hunt")
          << story(103, "Four Trades", "Four Trades") << story(106, "The Horse Mother", "The Horse Mother")
          << story(108, "Perrith Gathers", "Perrith’s Gathering") << story(109, "The Tablets of Vorstan", "The Tablets")
          << story(110, "The Grain Story", "The Grain Story", 3) << story(115, "Taldrun Tames the River", "The River Taming");
    // The sample's own quest.
    myths << QVariantList{3, QString(), 0, 2, RS("MythLongWalk"), 4, 3, RS("PicLongWalk"), 3, RS("The Long Walk"),
                          RS("quest_LongWalk"), QString(), 0, 14, QString()};
    return myths;
}

// The ventures the Venture dialog's remarks ask after, in place of the sample's.
const char* const kRemarkVentures = R"(return {
  { ventureID = "venture_Feast", name = "Hold a feast", skill = 17 },
  { ventureID = "venture_FeastNeighbors", name = "Feast the neighbours", skill = 13 },
  { ventureID = "venture_Ceremony", name = "Hold a ceremony", skill = 18 },
  { ventureID = "venture_TrapForFur", name = "Trap for furs", skill = 11 },
  { ventureID = "venture_HuntForFood", name = "Hunt for food", skill = 11 },
  { ventureID = "venture_ForageForFood", name = "Forage for food", skill = 11 },
  { ventureID = "venture_CombatTraining", name = "Train the warriors", skill = 12 },
  { ventureID = "venture_Defense", name = "Patrol the borders", skill = 12 },
  { ventureID = "venture_Fletchery", name = "Make arrows", skill = 12 },
  { ventureID = "venture_SearchSpiritRocks", name = "Search for spirit rocks", skill = 18 },
  { ventureID = "venture_Watch", name = "Keep the border watch", skill = 12 },
  { ventureID = "venture_Vigil", name = "Hold a vigil", skill = 18 },
})";

// Whether the text is a wording of the remark: each "<a/b>" one of its choices, each placeholder
// ("<v>", "<~n>") some text.
bool Expands(const QString& text, const QString& remark)
{
    // Walks the template from left to right and turns it into one regular expression. For example
    // "We <rode/traveled> for <~y> years." becomes "We (?:rode|traveled) for .+? years\." with its
    // plain characters escaped one by one.
    QString pattern;
    for (qsizetype i = 0; i < remark.size();) {
        // A "<" without a ">" after it gives -1 just as an ordinary character does, so it is
        // matched as itself.
        const qsizetype close = remark.at(i) == QLatin1Char('<') ? remark.indexOf(QLatin1Char('>'), i) : -1;
        if (close == -1) {
            // The escape matters even for plain prose: an unescaped full stop would match any
            // character, and parentheses or question marks would change the pattern.
            pattern += QRegularExpression::escape(QString(remark.at(i)));
            ++i;
            continue;
        }
        const QString inner = remark.mid(i + 1, close - i - 1);
        if (inner.contains(QLatin1Char('/'))) {
            // A slash marks a choice, and the parts are taken as plain text. The non-capturing
            // group keeps the bars from splitting the whole pattern into alternatives.
            QStringList choices;
            for (const QString& choice : inner.split(QLatin1Char('/'))) choices << QRegularExpression::escape(choice);
            pattern += QStringLiteral("(?:") + choices.join(QLatin1Char('|')) + QStringLiteral(")");
        } else {
            // A placeholder must stand for at least one character, so a remark whose variable came
            // out empty does not count as a wording of its template.
            pattern += QStringLiteral(".+?");
        }
        i = close + 1;
    }
    // The anchors make the template account for the whole text. Without them a short remark would
    // also be found inside a longer one that begins with the same words.
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text).hasMatch();
}

// The clan knows exactly these stories, at these levels.
void KnowStories(PlayerClan& us, std::initializer_list<std::pair<int, int>> knowledge)
{
    // Clears each story of the current chapter before the given levels are set, so nothing carries
    // over from an earlier call. Since it goes by the chapter's own list, a test that changes that
    // list with setMyths must do so before calling this.
    for (const MythInfo& myth : Game::sharedGame().chapter().allMyths()) us.setMythKnown(myth.key, 0);
    for (const auto& [myth, level] : knowledge) us.setMythKnown(myth, level);
}

// A faith (the storm god's) that no remark of these dialogs asks after.
constexpr int kNeutralFaith = 1;

}  // namespace

// Runs each test on a fresh game with the remarks' own ventures and stories and an untroubled
// clan, so that a test sets just what it is about. SetUp and TearDown are virtual, so makeUp in
// the base class also goes through the versions here, and each golden fixture starts from the same
// ground.
class RitualRemarksTest : public RemarksTest {
protected:
    void SetUp() override
    {
        // The base class must come first: it starts the game and fills in `game` and `clan`, which
        // nearly every line below uses.
        RemarksTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("RemarkVentures.lua"));
        QFile file(path);
        // Tests that loop over cases call SetUp several times with the same directory. Opening for
        // writing alone truncates the file, so each round leaves the same contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRemarkVentures);
        // Closing flushes the text to disk; the loader opens the file by its path and could
        // otherwise read it empty or cut short.
        file.close();
        // The reset goes before the load so that the definitions written above stand in place of
        // the sample's.
        Venture::resetForTesting();
        Venture::loadVenturesFrom(path);
        // The stories go into the chapter before KnowStories runs below, because that function
        // clears the levels of the stories it finds there.
        game->chapter().setMyths(RiteStories());
        // Two years is the starting point for the remarks on the last ride. Tests and fixtures
        // that need another limit set it again after this.
        game->chapter().setValueForKey(2, QStringLiteral("yearsWithoutRitualsLeadsToDisfavor"));
        KnowStories(*clan, {});
        // From here on the values keep the clan out of trouble: food 120 is well above the 40 at
        // which the Ritual remarks call it dire, the herds are ample, no bandits are about, and a
        // minimum population of 0 cannot be undercut. Lowering one of them here may bring new
        // remarks into tests that rely on silence, and into the golden files.
        clan->setWarriors(20);
        clan->setMood(0);
        Game::setVariableToInteger(QStringLiteral("banditThreat"), 0);
        Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 0);
        Game::setVariableToInteger(QStringLiteral("fallowWarning"), 550);
        clan->setFood(120);
        clan->setGoods(100);
        clan->setHerds(5000);
        clan->setMagic(3);
    }
    // Runs at the end of a test and also between the cases of tests that restart the game, each
    // time followed by a new SetUp.
    void TearDown() override
    {
        RemarksTest::TearDown();
        // The next game reads the sample's ventures again.
        Venture::resetForTesting();
    }

    void knowStories(std::initializer_list<std::pair<int, int>> knowledge) { KnowStories(*clan, knowledge); }
    // Starts a venture as if it had begun on turn `began`, by moving the clock there and back.
    // `leaderSeat` counts from 1; 0 takes the clan's first leader, for cases where it does not
    // matter who leads. A test must set the current time before calling it, since that is the time
    // it puts back.
    void start(const char* ventureID, int leaderSeat, int began)
    {
        // The ID has to be one of kRemarkVentures. A failed assertion leaves this helper alone,
        // not the calling test, which goes on without the venture.
        const std::shared_ptr<const Venture> venture = Venture::ventureWithID(RS(ventureID));
        ASSERT_NE(venture, nullptr) << ventureID;
        const int leader = leaderSeat > 0 ? clan->ring(leaderSeat) : clan->leaders().first()->index();
        const int now = game->time();
        // The turn decides which year's budget the venture counts against. With the clock at 68, a
        // start on 66 belongs to this year and one on 65 to the last, because years are eleven
        // turns long and year 6 begins at 66.
        game->setTime(began);
        clan->startVenture(venture, leader, false);
        game->setTime(now);
    }
    void addConcern(int concernID, int value)
    {
        clan->addConcern(Concern::concernWithID(concernID, QString(), value, 0, 0));
    }
    // Level 100 stands for the blessing in force and 0 for none. The index is looked up by name in
    // the running chapter, so call this after SetUp and again after each restart.
    void setHospitality(bool active)
    {
        clan->setBlessingLevel(game->chapter().indexOfBlessing(QStringLiteral("Hospitality")), active ? 100 : 0);
    }
    // The first seat that said the remark (in any of its wordings); 0 when none did.
    int seatSaying(const char* remark)
    {
        // Seats are tried in order, so when two seats say the same remark the lower one is
        // reported. Seats without advice are passed over, and no text left in them can count.
        for (int s = 1; s <= kMaxRing; ++s)
            if (clan->ringHasAdvice(s) && Expands(clan->adviceForAdvisor(s), RS(remark))) return s;
        // Seats start at 1, which leaves 0 free to mean nobody; said() and the tests that expect
        // silence depend on that.
        return 0;
    }
    // Hides the said() of RemarksTest, which takes no argument and returns all seven texts. A test
    // in this class that wants that one has to name the base class.
    bool said(const char* remark) { return seatSaying(remark) != 0; }
    // Seven members of no remarked temperament or faith: seats 1 to 3 and 5 ranked in magic, seat 2
    // the best leader, seat 3 the best with food, seat 4 the scout.
    void seatPlainCouncil()
    {
        // The magic skills 6, 5, 4 and 3 have no ties, and addMember leaves the remaining seats at
        // 2, so the order of the magicians does not depend on the dice. Tests name seat 1 as the
        // best magician and seat 2 as the best leader on the strength of these numbers.
        seatCouncil({{{"Asa", kMale, kNeutralFaith, {}, {{skill_Magic, 6.0}, {skill_Lore, 5.0}}},
                      {"Bey", kFemale, kNeutralFaith, {}, {{skill_Magic, 5.0}, {skill_Leadership, 6.0}}},
                      {"Cid", kMale, kNeutralFaith, {}, {{skill_Magic, 4.0}, {skill_Food, 6.0}}},
                      {"Dot", kFemale, kNeutralFaith, {}, {{skill_Bargaining, 5.0}, {skill_Combat, 5.0}}},
                      {"Eli", kMale, kNeutralFaith, {}, {{skill_Magic, 3.0}}},
                      {"Fay", kFemale, kNeutralFaith, {}, {}},
                      {"Gus", kMale, kNeutralFaith, {}, {}}}});
    }

    // Belongs to the test object, so the directory outlasts each restart within a test and is
    // deleted with its contents when the test ends.
    QTemporaryDir m_dir;
};

// --- Golden files -------------------------------------------------------------------------------------

namespace {

// Each entry gives a name, a seed, the seven seats in order and the changes made once the council
// is seated. The names and their order are written into the golden file as "== name" headings, so
// renaming, moving or adding an entry means writing that file anew, as does changing a seed.
const RemarksFixture kRitualFixtures[] = {
    {"a hungry clan with thin herds that knows the grain, foraging, hunting and river stories: the gods' followers speak",
     201,
     {{{"Aud", kMale, 3, {trait_GodSeeker}, {{skill_Food, 5.0}}},
       {"Brand", kMale, 104, {trait_Optimist}, {{skill_Food, 4.0}}},
       {"Cwen", kFemale, 6, {trait_Pessimist}, {{skill_Combat, 5.0}}},
       {"Dunn", kMale, 2, {trait_GoatFan}, {{skill_Magic, 6.0}}},
       {"Elva", kFemale, kNeutralFaith, {trait_Teamwork}, {{skill_Magic, 5.0}, {skill_Lore, 6.0}}},
       {"Finn", kMale, 107, {trait_Daring}, {{skill_Magic, 4.0}}},
       {"Gyda", kFemale, kNeutralFaith, {trait_AntiWheel, trait_Waffler}, {}}}},
     [](PlayerClan& us, Game& game) {
         // Turn 60 with the last ride on 45 makes 15 turns, one full year of eleven. The year
         // remarks round down in this way throughout.
         game.setTime(60);
         // Food 30 is under the 40 that counts as dire, and with the herds at 10 it gives the
         // followers of the food and herd gods something to speak about.
         us.setFood(30);
         us.setHerds(10);
         us.setMagic(5);
         us.setLastOtherworld(45);
         us.setSacredTimeMagic(8, 3);
         // Story 101 is known at level 1, which is too little to ride, while the others can be
         // performed. The fixture thus covers both a god who can be asked and one whose story
         // should be known better.
         KnowStories(us, {{110, 2}, {108, 2}, {102, 2}, {101, 1}, {115, 2}});
         Game::setVariableToInteger(QStringLiteral("tamedBlackEel"), 1);
     }},
    {"this year's ride is done; the sky fell; the omens are bad and little magic is left",
     202,
     {{{"Hild", kFemale, kNeutralFaith, {}, {{skill_Magic, 6.0}}},
       {"Ivar", kMale, kNeutralFaith, {}, {{skill_Magic, 5.0}}},
       {"Jutta", kFemale, kNeutralFaith, {}, {{skill_Magic, 4.0}}},
       {"Knut", kMale, kNeutralFaith, {trait_PureHorse}, {{skill_Magic, 3.5}, {skill_Lore, 6.0}}},
       {"Liv", kFemale, 103, {}, {{skill_Bargaining, 6.0}}},
       {"Magni", kMale, kNeutralFaith, {trait_Optimist}, {}},
       {"Nanna", kFemale, kNeutralFaith, {trait_Pessimist}, {}}}},
     [](PlayerClan& us, Game& game) {
         // The clock is set first, because the ritual recorded below counts as begun on the
         // current turn. The last ride on 56 is then one turn ago.
         game.setTime(57);
         us.setMagic(1);
         us.setGoods(10);
         us.performedRitualForMyth(101, 0);  // begun this turn
         us.setLastOtherworld(56);
         KnowStories(us, {{101, 2}, {106, 2}, {115, 2}});
         us.addConcern(Concern::concernWithID(concern_QuestingBadOmen));
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
     }},
    {"never rode to the Other Side, three stories known, a good omen and few goods",
     203,
     {{{"Odd", kMale, 10, {}, {{skill_Bargaining, 6.0}}},
       {"Pal", kMale, 2, {}, {{skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Ragna", kFemale, kNeutralFaith, {}, {{skill_Magic, 6.0}, {skill_Lore, 6.0}}},
       {"Sif", kFemale, 109, {trait_PureHorse}, {{skill_Magic, 5.0}}},
       {"Tore", kMale, kNeutralFaith, {trait_Daring, trait_Teamwork}, {}},
       {"Ulla", kFemale, 107, {}, {}},
       {"Vali", kMale, kNeutralFaith, {trait_GoatFan}, {}}}},
     [](PlayerClan& us, Game& game) {
         // No last ride is set, so the years are counted from the beginning of time: 40 turns make
         // three full years, more than the two that SetUp allows before disfavor.
         game.setTime(40);
         us.setGoods(20);
         us.setMagic(2);
         // The fourth story, 109, is at level 1 and does not count among those that can be
         // performed.
         KnowStories(us, {{101, 2}, {103, 2}, {106, 2}, {109, 1}});
         us.addConcern(Concern::concernWithID(concern_QuestingGoodOmen));
     }},
    {"four years since the ride where disfavor comes after five; four stories known, no clan magic",
     204,
     {{{"Wigg", kMale, kNeutralFaith, {}, {{skill_Magic, 6.0}}},
       {"Xan", kMale, kNeutralFaith, {trait_GodSeeker, trait_Waffler}, {{skill_Lore, 6.0}}},
       {"Ylva", kFemale, kNeutralFaith, {}, {{skill_Magic, 5.0}}},
       {"Zorn", kMale, kNeutralFaith, {trait_AntiWheel}, {}},
       {"Aki", kMale, kNeutralFaith, {trait_Teamwork}, {{skill_Magic, 4.0}}},
       {"Bodil", kFemale, kNeutralFaith, {trait_Daring}, {}},
       {"Cato", kMale, 107, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         // From turn 50 to 99 is 49 turns, or four full years (44 turns) and a bit. With the limit
         // raised to five below, the clan is one year short of disfavor.
         game.setTime(99);
         us.setMagic(0);
         us.setLastOtherworld(50);
         game.chapter().setValueForKey(5, QStringLiteral("yearsWithoutRitualsLeadsToDisfavor"));
         KnowStories(us, {{101, 2}, {102, 2}, {103, 2}, {109, 2}, {115, 2}});
         Game::setVariableToInteger(QStringLiteral("tamedBlackEel"), 1);
         Game::setVariableToInteger(QStringLiteral("tamedDunmar"), 1);
     }},
    {"the sample's own quest known well, two years since the ride; a vacant seat and a member away",
     205,
     {{{"Dag", kMale, kNeutralFaith, {}, {{skill_Magic, 6.0}}},
       {},
       {"Erna", kFemale, 103, {}, {{skill_Lore, 6.0}}},
       {"Frode", kMale, kNeutralFaith, {trait_Pessimist}, {{skill_Magic, 5.0}}},
       {"Gro", kFemale, kNeutralFaith, {}, {}},
       {"Hakon", kMale, kNeutralFaith, {trait_Optimist}, {}},
       {"Inga", kFemale, kNeutralFaith, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         // From turn 10 to 35 is 25 turns, two full years, which is just the limit set by SetUp.
         game.setTime(35);
         KnowStories(us, {{3, 2}});
         us.setLastOtherworld(10);
         // The member keeps the seat but is away, which is a different case from seat 2, left
         // vacant by the empty entry in the council. It can be done here because the council is
         // seated before this function runs.
         us.ringMember(5)->setLocation(loc_Away);
     }},
};

// The turn fixes the season through its remainder by eleven: 67 leaves 1 (Sea), 68 leaves 2
// (Fire), 51 leaves 7 (Dark) and 74 leaves 8 (Storm). Ventures have to be started after setTime,
// or they would count for another year. As with the Ritual fixtures, names and order are part of
// the golden file.
const RemarksFixture kVentureFixtures[] = {
    {"two ventures this year and no room for a third: the organizers speak, the rest are busy",
     301,
     {{{"Ake", kMale, kNeutralFaith, {}, {{skill_Leadership, 6.0}}},
       {"Bera", kFemale, kNeutralFaith, {trait_Teamwork}, {}},
       {"Cnut", kMale, kNeutralFaith, {}, {}},
       {"Disa", kFemale, kNeutralFaith, {trait_Waffler}, {}},
       {"Egil", kMale, kNeutralFaith, {}, {{skill_Leadership, 5.0}}},
       {"Frid", kFemale, kNeutralFaith, {}, {}},
       {}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(56);
         // The three flags together make the clan hall complete, which raises the year's budget
         // from one venture to two.
         for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"})
             Game::setVariableToInteger(QString::fromLatin1(done), 1);
         // With the two ventures below, both begun on turn 56, the budget of two is used up. Seats
         // 3 and 6 lead them.
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), us.ring(3), false);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Vigil")), us.ring(6), false);
     }},
    {"this year's one venture under way without the clan hall",
     302,
     {{{"Geir", kMale, kNeutralFaith, {}, {{skill_Leadership, 6.0}}},
       {"Hege", kFemale, kNeutralFaith, {trait_Waffler}, {}},
       {"Ingi", kMale, kNeutralFaith, {}, {{skill_Leadership, 5.0}}},
       {"Jora", kFemale, kNeutralFaith, {}, {}},
       {"Kol", kMale, kNeutralFaith, {}, {}},
       {"Lina", kFemale, kNeutralFaith, {}, {}},
       {"Mord", kMale, kNeutralFaith, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(68);
         // None of the hall flags is set in this fixture, so this one venture spends the whole
         // budget for the year.
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Feast")), us.ring(4), false);
     }},
    {"Sea season after the skyfall with Ombrisa's feasts: the feast lovers speak",
     303,
     {{{"Njal", kMale, 11, {trait_AntiRam}, {{skill_Food, 6.0}}},
       {"Olof", kMale, 3, {trait_AntiWheel, trait_Teamwork}, {{skill_Leadership, 6.0}}},
       {"Pia", kFemale, 105, {trait_Warlike, trait_Waffler}, {}},
       {"Rune", kMale, 502, {trait_Insecure}, {{skill_Magic, 6.0}}},
       {"Saga", kFemale, 10, {trait_Individual, trait_Waffler}, {{skill_Food, 5.0}}},
       {"Tyr", kMale, 104, {trait_Teamwork, trait_GoatFan}, {}},
       {"Una", kFemale, kNeutralFaith, {trait_Arbitrary, trait_Miser}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(67);
         us.setWarriors(30);
         // Plenty of food is needed here, for scant stores keep members from proposing a feast
         // even when the blessing would allow one.
         us.setFood(200);
         // This venture uses up the budget of one. It is the blessing set on the next line that
         // leaves feasts open and so keeps the rest of the dialog's remarks in play.
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Watch")), us.ring(7), false);
         us.setBlessingLevel(game.chapter().indexOfBlessing(QStringLiteral("Hospitality")), 100);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToInteger(QStringLiteral("banditThreat"), 0);
     }},
    {"Dark season with no venture yet: small fields and pastures and tired fields",
     304,
     {{{"Vak", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}, {skill_Lore, 6.0}}},
       {"Wala", kFemale, kNeutralFaith, {}, {{skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Yngve", kMale, kNeutralFaith, {trait_Waffler}, {}},
       {"Zia", kFemale, kNeutralFaith, {}, {{skill_Food, 4.0}, {skill_Lore, 4.0}}},
       {"Arne", kMale, kNeutralFaith, {}, {{skill_Food, 3.0}, {skill_Lore, 3.0}}},
       {"Brita", kFemale, kNeutralFaith, {}, {}},
       {"Carl", kMale, kNeutralFaith, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(51);
         us.addConcern(Concern::concernWithID(concern_SmallFields, QString(), 2, 0, 0));
         us.addConcern(Concern::concernWithID(concern_SmallPastures, QString(), 1, 0, 0));
         us.addConcern(Concern::concernWithID(concern_FieldsStress, QString(), 1, 0, 0));
     }},
    {"Fire season with no venture yet: bandits about, an unhappy clan short of food, warriors and grown folk",
     306,
     {{{"Dan", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}}},
       {"Embla", kFemale, kNeutralFaith, {}, {{skill_Bargaining, 6.0}, {skill_Combat, 6.0}}},
       {"Falk", kMale, kNeutralFaith, {}, {{skill_Combat, 5.0}}},
       {"Gerd", kFemale, kNeutralFaith, {}, {{skill_Leadership, 6.0}}},
       {"Hrolf", kMale, kNeutralFaith, {}, {{skill_Leadership, 5.0}}},
       {"Ilse", kFemale, kNeutralFaith, {}, {{skill_Food, 5.0}}},
       {"Jon", kMale, kNeutralFaith, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(68);
         // Four warriors against the usual 20, together with the low mood, scant food and bandits
         // below, give several rows of remarks a reason to compete for the seven seats.
         us.setWarriors(4);
         us.setMood(-20);
         us.setFood(50);
         Game::setVariableToInteger(QStringLiteral("banditThreat"), 2);
         // A minimum far above the size of the clan makes it count as short of grown folk,
         // whatever its exact numbers are.
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 100000);
     }},
    {"Fire season with warriors enough to train: the members' favourite ventures",
     307,
     {{{"Kari", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}}},
       {"Lif", kFemale, kNeutralFaith, {trait_Daring}, {{skill_Bargaining, 6.0}, {skill_Combat, 6.0}}},
       {"Mani", kMale, kNeutralFaith, {trait_AntiRam}, {}},
       {"Nott", kFemale, kNeutralFaith, {trait_AntiWheel}, {}},
       {"Orm", kMale, kNeutralFaith, {trait_Insecure, trait_Warlike}, {}},
       {"Ran", kFemale, 105, {}, {}},
       {"Sol", kMale, 502, {trait_Individual}, {}}}},
     [](PlayerClan& us, Game& game) {
         // The same turn as the fixture before, but with warriors and food to spare, so needs give
         // way to the members' own likings.
         game.setTime(68);
         us.setWarriors(30);
         us.setFood(200);
     }},
    {"Storm season with the clan hall complete and this year's ceremony under way; old fields, a small clan",
     305,
     {{{"Dyre", kMale, kNeutralFaith, {trait_Waffler}, {{skill_Food, 6.0}}},
       {"Eir", kFemale, kNeutralFaith, {trait_Waffler}, {{skill_Leadership, 6.0}}},
       {"Frey", kMale, kNeutralFaith, {}, {{skill_Food, 5.0}, {skill_Lore, 6.0}}},
       {"Gudrun", kFemale, kNeutralFaith, {}, {}},
       {"Halk", kMale, kNeutralFaith, {}, {}},
       {"Idun", kFemale, kNeutralFaith, {}, {}},
       {"Jarl", kMale, kNeutralFaith, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(74);
         // The complete hall allows two ventures, so the ceremony started below leaves room for
         // one more and the dialog stays open.
         for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"})
             Game::setVariableToInteger(QString::fromLatin1(done), 1);
         us.startVenture(Venture::ventureWithID(QStringLiteral("venture_Ceremony")), us.ring(4), false);
         us.setValueForKey(600, QStringLiteral("totalFields"));
         us.setFood(200);
         us.setAdults(300);
         us.setChildren(100);
         us.setWarriors(20);
         Game::setVariableToInteger(QStringLiteral("minimumViablePopulation"), 250);
         us.setMagic(0);
     }},
};

}  // namespace

// Composes both sets of fixtures and compares each set with its file as one text. Since
// composeEach restarts the game for each fixture, the fixtures cannot influence one another.
TEST_F(RitualRemarksTest, FixtureClansMatchTheGoldenFiles)
{
    struct Dialog {
        const char* golden;
        int screen;
        // A span lets arrays of different lengths share one table.
        std::span<const RemarksFixture> fixtures;
    };
    const Dialog dialogs[] = {
        {"RitualDialog.golden", screen_Ritual, kRitualFixtures},
        {"VentureDialog.golden", screen_Venture, kVentureFixtures},
    };
    // An assertion that fails inside ExpectMatchesGolden returns from that function alone, so
    // trouble with the first file does not keep the second from being compared.
    for (const Dialog& dialog : dialogs)
        ExpectMatchesGolden(QString::fromLatin1(dialog.golden), composeEach(dialog.fixtures, dialog.screen));
}

// --- The Ritual dialog --------------------------------------------------------------------------------

namespace {

// These remarks on the last ride exclude one another; the test below expects one of them or none.
// They must agree with the wording in play to the letter, apart from the alternatives and
// placeholders.
const char* const kLessThanAYear = "It has been less than a year since we <rode/traveled> to the <Other Side/Gods War>.";
const char* const kAYear = "It’s only been a year since we <rode/traveled> to the <Other Side/Gods War>.";
// The placeholder could take in "been two" from the longer remarks below, but the full stop right
// after "Other Side" has to end the text, so this template does not match them.
const char* const kYears = "It’s <~y> years since we <rode/traveled> to the <Other Side/Gods War>.";
const char* const kFairlySoon = "It’s been <~y> years since we rode to the Other Side to visit the gods. If we don’t perform "
                                "such a ritual fairly soon, they will withhold favor from us.";
const char* const kOrDisfavor = "It’s been <~y> years since we rode to the Other Side to visit the gods. We need to perform "
                                "a ritual so they don’t withhold favor from us.";
const char* const kRestoreFavor = "It’s been <~y> years since we rode to the Other Side to visit the gods. We need to "
                                  "perform a ritual to restore their favor.";

}  // namespace

// Checks the remark on the last ride at the turns where it changes. Elapsed turns are divided by
// eleven, rounding down, and the result is compared with the years after which the gods show
// disfavor.
TEST_F(RitualRemarksTest, TheTimeSinceTheLastRideByItsEdges)
{
    struct Case {
        int lastOtherworld;
        int time;
        int yearsToDisfavor;
        const char* remark;  // null: none of the remarks on the last ride
        int years;           // what "y" says, when it is said
    };
    // Examples: 50 to 60 is 10 turns, less than a year; 49 to 60 is 11, one year; 38 to 60 is 22,
    // two years. With two years gone, a limit of 5 gives the plain remark, 4 or 3 the gentle
    // warning, 2 the urgent one and 1 the call to win favor back. A last ride later than the
    // present turn is treated like a recent one.
    const Case cases[] = {
        {50, 60, 2, kLessThanAYear, 0},  {70, 60, 2, kLessThanAYear, 0},  // ten turns either way
        {49, 60, 2, kAYear, 0},          {39, 60, 2, kAYear, 0},
        {38, 60, 5, kYears, 2},          {38, 60, 4, kFairlySoon, 2},     {38, 60, 3, kFairlySoon, 2},
        {38, 60, 2, kOrDisfavor, 2},     {38, 60, 1, kRestoreFavor, 2},   {16, 60, 2, kRestoreFavor, 4},
        // A clan that never rode counts from the beginning of time, once that is long enough ago.
        {0, 21, 2, nullptr, 0},          {0, 22, 2, kOrDisfavor, 2},      {0, 40, 6, kYears, 3},
    };
    // One council serves for all cases, as nothing but the clock, the last ride and the limit
    // differs between them.
    seatPlainCouncil();
    for (const Case& c : cases) {
        game->setTime(c.time);
        clan->setLastOtherworld(c.lastOtherworld);
        game->chapter().setValueForKey(c.yearsToDisfavor, QStringLiteral("yearsWithoutRitualsLeadsToDisfavor"));
        clan->determineAdviceForScreen(screen_Ritual, 0);
        const QString context = QStringLiteral("last ride %1, now %2, disfavor after %3")
                                    .arg(c.lastOtherworld)
                                    .arg(c.time)
                                    .arg(c.yearsToDisfavor);
        // The comparison with c.remark is one of pointers, not of text. It works because the table
        // and this list use the same constants; a string literal typed out again in either place
        // need not compare equal. A null remark equals none of them, so all six must then be
        // absent.
        for (const char* remark : {kLessThanAYear, kAYear, kYears, kFairlySoon, kOrDisfavor, kRestoreFavor})
            EXPECT_EQ(said(remark), remark == c.remark) << context.toStdString() << ": " << remark;
        // The script variable keeps its value between compositions, so it is read just for the
        // cases whose remark writes it. A 0 in the table means there is nothing to read.
        if (c.years != 0) {
            EXPECT_EQ(Game::variable(QStringLiteral("y"))->integerValue(), c.years) << context.toStdString();
        }
    }
}

// The river taming is spoken of only in a chapter that has that story: one without it hears no
// word of the river's god or of the gods who tell it.
TEST_F(RitualRemarksTest, TheRiverTamingOnlyWhereTheChapterTellsIt)
{
    // The two river remarks depend on what the clan knows: this one belongs to level 0, the next
    // to level 2. Both contain the name Taldrun, which the last check of the test searches for.
    const char* const notKnown = "Although we no longer worship Taldrun since we left his Golden City, Sorvan can tell us "
                                 "the details of his son’s river taming story.";
    const char* const simple = "The story of Taldrun taming the Vellin River is one of the simpler rituals to perform.";
    seatPlainCouncil();
    game->setTime(12);
    Game::setVariableToInteger(QStringLiteral("tamedBlackEel"), 1);
    Game::setVariableToInteger(QStringLiteral("tamedDunmar"), 1);
    struct Case {
        bool chapterTellsIt;
        int knowledge;
        const char* remark;  // the river remark, or null for none
    };
    const Case cases[] = {{true, 0, notKnown}, {true, 2, simple}, {false, 0, nullptr}};
    for (const Case& c : cases) {
        // The stories are one flat list, fifteen fields to a story, its key first.
        constexpr qsizetype kStride = 15;
        // Copies the stories one record at a time and leaves out 115, the river taming, where the
        // chapter is not to tell it: nine records, or 135 fields, become eight, or 120.
        const QVariantList all = RiteStories();
        QVariantList myths;
        for (qsizetype i = 0; i + kStride <= all.size(); i += kStride)
            if (c.chapterTellsIt || all.at(i).toInt() != 115) myths << all.mid(i, kStride);
        // The chapter gets its list before KnowStories, which walks through that very list.
        game->chapter().setMyths(myths);
        KnowStories(*clan, {});
        if (c.knowledge != 0) clan->setMythKnown(115, c.knowledge);
        clan->determineAdviceForScreen(screen_Ritual, 0);
        const std::string context = std::string(c.chapterTellsIt ? "told" : "not told") + ", knowledge " +
                                    std::to_string(c.knowledge);
        // Pointers are compared here, so the row with a null remark requires both remarks to be
        // absent.
        EXPECT_EQ(said(notKnown), c.remark == notKnown) << context;
        EXPECT_EQ(said(simple), c.remark == simple) << context;
        // Looks beyond the two templates: without the story no seat may mention the god at all, in
        // whatever remark.
        for (int s = 1; s <= kMaxRing; ++s)
            if (clan->ringHasAdvice(s) && !c.chapterTellsIt) {
                EXPECT_FALSE(clan->adviceForAdvisor(s).contains(QStringLiteral("Taldrun")))
                    << context << ": " << clan->adviceForAdvisor(s).toStdString();
            }
    }
}

// Counts the stories known at level 2 and checks which remarks follow. One or two stories are
// named in a remark; with three or more neither form is used. The advice to sacrifice for
// Mysteries comes in two forms, one given up to three known stories and one up to two.
TEST_F(RitualRemarksTest, TheStoriesKnownWellEnoughByHowMany)
{
    // The templates for one and for two stories cannot match each other's text, as one continues
    // with a quotation mark after "the" and the other with the word "stories".
    const char* const one =
        "We know the “<m>” story well enough to be able to <ride/travel> to the Other Side and reenact it.";
    const char* const two =
        "We know the stories “<m>” and “<n>” well enough to be able to <ride/travel> to the Other Side and reenact.";
    const char* const fewer = "It would be a good idea to sacrifice for Mysteries, so we could perform more rituals.";
    const char* const fewest = "We can sacrifice for Mysteries and learn the specifics of more rituals.";
    struct Case {
        std::initializer_list<std::pair<int, int>> knowledge;
        const char* remark;  // one, two or null
        const char* named;   // the stories named, in the order the clan lists its myths
        bool mysteries;      // row "fewer"
        bool moreMysteries;  // row "fewest"
    };
    // In the fourth row the knowledge lists 110 before 102, yet Harrek’s Hunt is expected first,
    // so the order comes from the clan's list and not from the order in which stories were
    // learned.
    const Case cases[] = {
        {{}, nullptr, "", true, true},
        {{{110, 2}}, one, "The Grain Story", true, true},
        {{{110, 2}, {101, 1}}, one, "The Grain Story", true, true},  // a story known in part is not enough
        {{{110, 2}, {102, 2}}, two, "Harrek’s Hunt|The Grain Story", true, true},
        {{{110, 2}, {102, 2}, {3, 2}}, nullptr, "", true, false},
        {{{110, 2}, {102, 2}, {3, 2}, {101, 2}}, nullptr, "", false, false},
    };
    seatPlainCouncil();
    game->setTime(12);
    for (const Case& c : cases) {
        // Clears the row before as well as setting this one, so the rows may stand in any order.
        KnowStories(*clan, c.knowledge);
        clan->determineAdviceForScreen(screen_Ritual, 0);
        const std::string context = std::to_string(c.knowledge.size()) + " stories known";
        EXPECT_EQ(said(one), c.remark == one) << context;
        EXPECT_EQ(said(two), c.remark == two) << context;
        // The variables "m" and "n" are read just when the remark that fills them is expected,
        // since they may still hold names from an earlier row.
        if (c.remark == one) {
            EXPECT_EQ(Game::stringVariable(QStringLiteral("m")), RS(c.named)) << context;
        } else if (c.remark == two) {
            EXPECT_EQ(Game::stringVariable(QStringLiteral("m")) + QStringLiteral("|") + Game::stringVariable(QStringLiteral("n")),
                      RS(c.named))
                << context;
        }
        EXPECT_EQ(said(fewer), c.mysteries) << context;
        EXPECT_EQ(said(fewest), c.moreMysteries) << context;
    }
}

// Follows two needs, food and herds, through four stages: no need, need with the stories unknown,
// need with the stories known, and need with the gods' followers away. It ends at the food level
// where the need stops.
TEST_F(RitualRemarksTest, WhoSpeaksForTheGodsOfFoodAndHerds)
{
    // The grain story is the earth god's: the remarks name him as the chapter does.
    const QString earth = game->nameOfDeity(3, false);
    const QString him = game->genderOfDeity(3) == kFemale ? QStringLiteral("her") : QStringLiteral("him");
    const std::string ombrisaText =
        QStringLiteral("With our food situation, we should ride to %1 and ask %2 to bless our grain.").arg(earth, him).toStdString();
    const std::string ombrisaUnknownText =
        QStringLiteral("If we knew %1’s story better, we could help our food situation by reenacting it.").arg(earth).toStdString();
    // The pointers borrow from the strings above, which have to stay named variables for as long
    // as the pointers are used.
    const char* const ombrisa = ombrisaText.c_str();
    const char* const ombrisaUnknown = ombrisaUnknownText.c_str();
    const char* const calvessa = "Calvessa can help our herds.";
    const char* const calvessaUnknown = "If we knew her story better, Calvessa could help our herds.";
    // Seat 6 follows Ombrisa and seat 7 Calvessa; seat 3 is best with food, and so with crops and herds.
    seatCouncil({{{"Asa", kMale, kNeutralFaith, {}, {{skill_Magic, 6.0}}},
                  {"Bey", kFemale, kNeutralFaith, {}, {{skill_Lore, 6.0}}},
                  {"Cid", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}, {skill_Lore, 5.0}}},
                  {"Dot", kFemale, kNeutralFaith, {}, {}},
                  {"Eli", kMale, kNeutralFaith, {}, {}},
                  {"Fay", kFemale, 3, {}, {}},
                  {"Gus", kMale, 2, {}, {}}}});
    // Five turns since the last ride, so the clan is well within its first year and far from
    // disfavor.
    game->setTime(60);
    clan->setLastOtherworld(55);

    // Enough food and herds: neither god is spoken of.
    clan->determineAdviceForScreen(screen_Ritual, 0);
    for (const char* remark : {ombrisa, ombrisaUnknown, calvessa, calvessaUnknown}) EXPECT_FALSE(said(remark)) << remark;

    // Dire food (below 40) and scant herds: the followers speak, on what the clan knows.
    clan->setFood(39);
    clan->setHerds(0);
    clan->determineAdviceForScreen(screen_Ritual, 0);
    // SetUp left all stories unknown, so the followers can do no more than wish the clan knew them
    // better.
    EXPECT_EQ(seatSaying(ombrisaUnknown), 6);
    EXPECT_EQ(seatSaying(calvessaUnknown), 7);
    // Level 2 for both stories turns the wish into a proposal, with the same two seats speaking.
    knowStories({{110, 2}, {101, 2}});
    clan->determineAdviceForScreen(screen_Ritual, 0);
    EXPECT_EQ(seatSaying(ombrisa), 6);
    EXPECT_EQ(seatSaying(calvessa), 7);
    EXPECT_FALSE(said(ombrisaUnknown));

    // Without the followers the best at crops and at herding speak.
    clan->ringMember(6)->setLocation(loc_Away);
    clan->ringMember(7)->setLocation(loc_Away);
    clan->determineAdviceForScreen(screen_Ritual, 0);
    // A member who is away keeps the seat but does not speak, and the grain remark passes to seat
    // 3, the best with food.
    EXPECT_EQ(seatSaying(ombrisa), 3);
    // A seat holds one text, and that of seat 3 has gone to the grain, so another seat must speak
    // for the herds. Which one is left open.
    EXPECT_NE(seatSaying(calvessa), 0);

    // Food at 40 is not dire.
    clan->setFood(40);
    // The herds are still at 0 and the stories still known, so the changed food alone accounts for
    // the grain remark falling silent.
    clan->determineAdviceForScreen(screen_Ritual, 0);
    EXPECT_FALSE(said(ombrisa));
}

// Tries the clan's magic on both sides of each step: -1 is treated like 0, 1 is low, 2 and 3 are
// adequate, and 4 is plenty.
TEST_F(RitualRemarksTest, ClanMagicByItsLevel)
{
    struct Case {
        int magic;
        const char* remark;
    };
    const Case cases[] = {
        {-1, "Our clan magic is <exhausted/depleted>. We cannot <ride to the Otherworld/perform a Gods War ritual>."},
        {0, "Our clan magic is <exhausted/depleted>. We cannot <ride to the Otherworld/perform a Gods War ritual>."},
        {1, "Our clan magic is low. A ritual will deplete it further."},
        {2, "Clan magic is at an adequate level, but a ritual will probably deplete it."},
        {3, "Clan magic is at an adequate level, but a ritual will probably deplete it."},
        {4, "We have plenty of clan magic. We will probably still have some after a ritual."},
    };
    seatPlainCouncil();
    for (const Case& c : cases) {
        // The clan's magic is all that differs between the rows, so one council and one turn serve
        // for the whole table.
        clan->setMagic(c.magic);
        clan->determineAdviceForScreen(screen_Ritual, 0);
        // The best magician speaks of it first.
        EXPECT_EQ(seatSaying(c.remark), 1) << "magic " << c.magic;
    }
}

// --- The Venture dialog -------------------------------------------------------------------------------

namespace {

// Closing remark for seats with nothing else to say when no venture can begin. In the tests below
// it falls to odd seats, while even seats say that the clan is busy.
const char* const kCannotBegin = "We can’t <begin/start/perform> another venture <until next year/this year/now>.";
const char* const kAlreadyCoordinated = "We have already coordinated as many ventures as we can this year.";
const char* const kBegunThisYear = "We <have already begun/are performing> the <v> venture this year.";
const char* const kStillPerforming =
    "We are still performing the <v> venture, and will have to wait a while before we can start another one.";
// The singular is expected where the year's budget is one venture, the plural in the next line
// where the clan hall allows two.
const char* const kBusyWithOne = "We are <busy performing/occupied with> a venture.";
const char* const kBusyWithSome = "We are <busy performing/occupied with> ventures.";
const char* const kTogether = "Ventures are a great way for the entire clan to work together to one goal.";

}  // namespace

// Checks which part of the dialog is shown for each state of the budget: one venture a year, two
// with a complete clan hall, and no closing of the dialog while the Hospitality blessing is in
// force.
TEST_F(RitualRemarksTest, WhichVentureRemarksByTheYearsBudget)
{
    // Names the part of the dialog a case should reach: no room left of two, the single venture of
    // the year used, or room to begin something.
    enum Part { kFull, kOneUnderWay, kOpen };
    struct Case {
        const char* name;
        bool hall;
        bool hospitality;
        std::initializer_list<std::pair<const char*, int>> ventures;  // id and the turn it began
        Part part;
    };
    // The clock will stand at 68 in year 6, which began on turn 66. Ventures begun on 66 or 67
    // count against the budget, and the one from 65 belongs to year 5 and does not.
    const Case cases[] = {
        {"no venture yet", false, false, {}, kOpen},
        {"this year's one venture, no clan hall", false, false, {{"venture_Watch", 66}}, kOneUnderWay},
        {"last year's venture does not count", false, false, {{"venture_Watch", 65}}, kOpen},
        {"the clan hall allows a second", true, false, {{"venture_Watch", 66}}, kOpen},
        {"two with the clan hall", true, false, {{"venture_Watch", 66}, {"venture_Vigil", 67}}, kFull},
        {"Ombrisa's feasts need no budget", false, true, {{"venture_Watch", 66}}, kOpen},
    };
    for (const Case& c : cases) {
        // Ventures, hall flags and blessing live in the game, so each row starts a new one. The
        // council goes with the old game and is seated again below.
        TearDown();
        SetUp();
        // Two members of the clan's spirit: one may speak of a feast, the other of ventures.
        seatCouncil({{{"Ake", kMale, kNeutralFaith, {}, {{skill_Leadership, 6.0}}},
                      {"Bera", kFemale, kNeutralFaith, {trait_Teamwork}, {}},
                      {"Cnut", kMale, kNeutralFaith, {trait_Teamwork}, {}},
                      {"Disa", kFemale, kNeutralFaith, {}, {{skill_Food, 6.0}}},
                      {"Egil", kMale, kNeutralFaith, {}, {{skill_Bargaining, 6.0}, {skill_Combat, 6.0}}},
                      {"Frid", kFemale, kNeutralFaith, {}, {}},
                      {"Gorm", kMale, kNeutralFaith, {}, {}}}});
        // Has to come before start(), which returns the clock to the time it found.
        game->setTime(68);
        for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"})
            Game::setVariableToInteger(RS(done), c.hall ? 1 : 0);
        setHospitality(c.hospitality);
        // Leader seat 0 leaves the choice to start(), because the case is about the number of
        // ventures and not about who leads them.
        for (const auto& [id, began] : c.ventures) start(id, 0, began);
        clan->determineAdviceForScreen(screen_Venture, 0);

        EXPECT_EQ(said(kAlreadyCoordinated), c.part == kFull) << c.name;
        EXPECT_EQ(said(kBegunThisYear), c.part == kOneUnderWay) << c.name;
        EXPECT_FALSE(said(kStillPerforming)) << c.name;
        // The rest of the open dialog is not given when nothing can begin.
        EXPECT_EQ(said(kTogether), c.part == kOpen) << c.name;
        // Nothing can begin: the seats still silent at the end say so, each in its way.
        for (int s = 2; s <= kMaxRing; ++s) {
            const QString text = clan->adviceForAdvisor(s);
            const QString context = QStringLiteral("%1, seat %2: %3").arg(RS(c.name)).arg(s).arg(text);
            if (c.part == kFull) {
                // Seat 2 is exempt when both ventures are spent, as it may then have a remark of
                // its own; the others must use the closing line.
                EXPECT_TRUE(Expands(text, RS(kCannotBegin)) || s == 2) << context.toStdString();
            } else if (c.part == kOneUnderWay) {
                // With one venture under way the silent seats take turns by number: 2, 4 and 6 say
                // the clan is busy, 3, 5 and 7 that nothing more can begin.
                EXPECT_TRUE(Expands(text, RS(s % 2 == 0 ? kBusyWithOne : kCannotBegin))) << context.toStdString();
            } else {
                EXPECT_FALSE(Expands(text, RS(kCannotBegin)) || Expands(text, RS(kBusyWithOne))) << context.toStdString();
            }
        }
    }
}

// Covers the one state the budget table leaves out, in which a venture still blocks the next
// although the hall would give room for two.
TEST_F(RitualRemarksTest, AVentureThatCannotYetBeginWithRoomForTwo)
{
    // A venture begun in the first turns of the game holds the budget until the year is out,
    // though the clan hall would allow two.
    seatPlainCouncil();
    // Turn 9 lies in the very first year, turns 0 to 10, and the venture started below began on
    // turn 1.
    game->setTime(9);
    for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"}) Game::setVariableToInteger(RS(done), 1);
    start("venture_Watch", 0, 1);
    // Checks the premise. If a venture could begin now, the open dialog would be composed and the
    // expectations below would fail for a reason that has nothing to do with the wording.
    ASSERT_FALSE(clan->canNowPerformVentureWithID(QString()));
    clan->determineAdviceForScreen(screen_Venture, 0);
    // Leadership 6 makes this seat the speaker on the budget, so the closing lines are checked for
    // the seats after it.
    EXPECT_EQ(seatSaying(kStillPerforming), 2);  // the best leader
    EXPECT_EQ(Game::stringVariable(QStringLiteral("v")), QStringLiteral("Keep the border watch"));
    EXPECT_FALSE(said(kBegunThisYear));
    // Even seats use the plural here, since the hall is complete, although a single venture is
    // under way.
    for (const int s : {4, 6}) EXPECT_TRUE(Expands(clan->adviceForAdvisor(s), RS(kBusyWithSome))) << s;
    for (const int s : {3, 5, 7}) EXPECT_TRUE(Expands(clan->adviceForAdvisor(s), RS(kCannotBegin))) << s;
}

// Sends the clan through a save and a load marked as coming from an earlier chapter, and then
// composes the dialog for the clan that was read back.
TEST_F(RitualRemarksTest, AVentureBroughtFromAnEarlierChapterIsNotNamed)
{
    // A clan taken over from an earlier chapter keeps its ventures under way, whose definitions
    // this chapter may lack: the remarks on this year's venture leave it unnamed.
    seatPlainCouncil();
    game->setTime(68);
    start("venture_Watch", 0, 68);
    SaveFile out;
    out.openForSaveToMemory(QStringLiteral("player clan"));
    clan->saveTo(out);
    // The saving side is closed before its bytes are taken for loading, so that the whole clan has
    // been written.
    out.close();
    SaveFile in;
    in.openForLoadFromBytes(out.savedBytes(), QStringLiteral("player clan"));
    // The mark is set before the clan is read, as it governs how initFrom treats what it finds.
    in.setPreviousChapter(true);
    // The clan read takes the first place of the registry, as the game's player clan does.
    Clan::reset();
    // Ownership passes to the registry of clans, which is why the test goes on with a plain
    // pointer and does not delete it.
    auto* imported = static_cast<PlayerClan*>(Clan::adopt(std::make_unique<PlayerClan>()));
    // The fixture's pointer must follow at once: it still refers to the clan from before the
    // reset, and the fixture's helpers use it.
    clan = imported;
    imported->initFrom(in);
    in.close();
    // These three checks establish the case: the venture survived the load, it has no definition,
    // and it still keeps another from beginning.
    ASSERT_EQ(imported->ventures().size(), size_t(1));
    ASSERT_EQ(imported->ventures().front()->venture(), nullptr);
    ASSERT_FALSE(imported->canNowPerformVentureWithID(QString()));

    imported->determineAdviceForScreen(screen_Venture, 0);
    // All seven seats are checked, in contrast to the budget test. No remark names the venture, so
    // seat 1 too has nothing but the closing line, and the usual turn by odd and even numbers
    // starts with it.
    for (int s = 1; s <= kMaxRing; ++s) {
        const QString text = imported->adviceForAdvisor(s);
        EXPECT_FALSE(Expands(text, RS(kBegunThisYear))) << s << ": " << text.toStdString();
        EXPECT_TRUE(Expands(text, RS(s % 2 == 0 ? kBusyWithOne : kCannotBegin))) << s << ": " << text.toStdString();
    }
}

// Moves through the year turn by turn and checks which remark on the season seat 1 gives, with and
// without a venture already begun.
TEST_F(RitualRemarksTest, TheTimeOfYearOnTheVentureDialog)
{
    const char* const noRush = "We have <until the end of the/all> year to <figure out/commit to/decide on> a venture. "
                               "<There’s no need to rush/We can see how things develop/We can wait>.";
    const char* const early = "It is still early in the year. We could <hold off/wait a little while before/wait before> "
                              "<conducting/starting/deciding on> a venture.";
    const char* const foragers = "We should decide on a venture. It’s almost too late to send out foragers.";
    const char* const darkNone = "It is already Dark season and we have not performed a venture. It would be a good time "
                                 "to do some fur trapping.";
    const char* const darkMore = "It is Dark season and we can still perform a venture. It would be a good time to do "
                                 "some fur trapping.";
    const char* const lateNone = "The year is almost over, and we have not yet <started/performed> a venture.";
    const char* const lateMore = "The year is almost over. We should <start/perform> another venture.";
    const char* const choices = "We have lots of good choices.";
    struct Case {
        int time;                 // year 6 began at 66
        const char* venture;      // begun this year at 66, or null
        const char* season;       // the remark on the season, or null
        bool noRushToo;
    };
    // Counted from 66, turns 0 to 3 are early, 4 is nearly too late for foragers, 6 and 7 are Dark
    // season, 8 and 9 are Storm season, and 10 is Sacred Time. The remark that there is no rush is
    // absent in Storm season and returns in Sacred Time.
    const Case cases[] = {
        {66, nullptr, early, true},         {69, nullptr, early, true},      {70, nullptr, foragers, true},
        {72, nullptr, darkNone, true},      {73, "venture_Watch", darkMore, true},
        {73, "venture_TrapForFur", nullptr, true},  // the fur trapping is under way already
        {74, nullptr, lateNone, false},     {75, "venture_Watch", lateMore, false},
        {76, nullptr, lateNone, true},      {76, "venture_Watch", lateMore, true},  // Sacred Time
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Seat 1 minds the food; two members waffle.
        seatCouncil({{{"Dyre", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}}},
                      {"Eir", kFemale, kNeutralFaith, {trait_Waffler}, {}},
                      {"Frey", kMale, kNeutralFaith, {trait_Waffler}, {}},
                      {"Gudrun", kFemale, kNeutralFaith, {}, {}},
                      {"Halk", kMale, kNeutralFaith, {}, {}},
                      {"Idun", kFemale, kNeutralFaith, {}, {}},
                      {"Jarl", kMale, kNeutralFaith, {}, {}}}});
        // With the hall complete, a row that has a venture still has room for another. Otherwise
        // those rows would show the closed dialog, without any remark on the season.
        for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"}) Game::setVariableToInteger(RS(done), 1);
        game->setTime(c.time);
        if (c.venture) start(c.venture, 4, 66);
        clan->determineAdviceForScreen(screen_Venture, 0);
        const std::string context = "time " + std::to_string(c.time) + (c.venture ? " with a venture" : "");
        // As pointers are compared, a row with no season expects 0 for all six templates. The
        // others expect seat 1 for their own template and 0 for the rest.
        for (const char* remark : {early, foragers, darkNone, darkMore, lateNone, lateMore})
            EXPECT_EQ(seatSaying(remark), remark == c.season ? 1 : 0) << context << ": " << remark;
        EXPECT_EQ(said(noRush), c.noRushToo) << context;
        // This remark goes with the two on the end of the year. In Sacred Time it is expected
        // together with the one on not rushing, and as a seat gives one remark at a time, that
        // takes two waffling members.
        EXPECT_EQ(said(choices), c.season == lateNone || c.season == lateMore) << context;
    }
}

// The feasts of the Hospitality blessing, thanked to the deity whose blessing it is in the chapter.
TEST_F(RitualRemarksTest, OmbrisasFeastsWhenTheBudgetIsSpent)
{
    // The name of the host is taken from the chapter's own blessing, so the test does not depend
    // on which deity grants it.
    const QVariantMap* hospitality = game->blessing(QStringLiteral("Hospitality"));
    ASSERT_NE(hospitality, nullptr);
    const int host = hospitality->value(QStringLiteral("deity")).toInt();
    const QString hostName = game->nameOfDeity(host, false);
    const std::string stillFeastText = QStringLiteral("We can still hold a feast this year, thanks to %1.").arg(hostName).toStdString();
    const std::string easilyText = QStringLiteral("%1’s blessing means we can easily hold feasts.").arg(hostName).toStdString();
    // Points into the string above, which therefore has to live until the end of the test.
    const char* const stillFeast = stillFeastText.c_str();
    const char* const goodFeast = "Nothing like a good feast!";
    struct Case {
        const char* name;
        bool hospitality;
        std::initializer_list<const char*> ventures;  // begun this year
        bool feastOK;
    };
    // The remarks need both the blessing and a spent budget. No hall flags are set in this test,
    // so one venture spends it, and the last row shows that a feast already held does not rule out
    // the next.
    const Case cases[] = {
        {"no feast blessing", false, {}, false},
        {"the budget is not spent", true, {}, false},
        {"the budget is spent", true, {"venture_Watch"}, true},
        {"the budget is spent and one feast held", true, {"venture_Watch", "venture_Feast"}, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Seat 1 minds the food and seat 4 next; seat 5 scouts.
        seatCouncil({{{"Njal", kMale, 11, {}, {{skill_Food, 6.0}}},
                      {"Olof", kMale, 3, {}, {}},
                      {"Pia", kFemale, 11, {}, {}},
                      {"Rune", kMale, kNeutralFaith, {}, {{skill_Food, 5.0}}},
                      {"Saga", kFemale, kNeutralFaith, {}, {{skill_Bargaining, 6.0}, {skill_Combat, 6.0}}},
                      {"Tyr", kMale, kNeutralFaith, {}, {}},
                      {"Una", kFemale, kNeutralFaith, {}, {}}}});
        game->setTime(67);
        clan->setFood(200);
        setHospitality(c.hospitality);
        // Seat 5 leads the ventures, which keeps seats 1 and 3, whose words are checked below,
        // clear of that duty.
        for (const char* id : c.ventures) start(id, 5, 67);
        clan->determineAdviceForScreen(screen_Venture, 0);
        // Seat 1 is the best with food and gives this remark. It follows the same deity as seat 3,
        // but its one remark is then taken, so the delight in feasts checked last falls to seat 3.
        EXPECT_EQ(seatSaying(stillFeast), c.feastOK ? 1 : 0) << c.name;
        EXPECT_EQ(said(easilyText.c_str()), c.feastOK) << c.name;
        // The trickster's follower relishes a feast that can still be held.
        EXPECT_EQ(seatSaying(goodFeast), c.feastOK ? 3 : 0) << c.name;
    }
}

// Checks what seats say when no other row wants them: a feast, a ceremony or a word on plenty,
// depending on food and on ventures under way. The dice choose among those possible, so several
// seeds are tried.
TEST_F(RitualRemarksTest, SilentSeatsSpeakOfFeastsCeremoniesOrPlenty)
{
    const char* const feast = "<We should hold a feast/People always love feasts>.";
    const char* const ceremony = "<When in doubt, more clan magic/Clan magic never hurts/Ceremony is always a good "
                                 "choice/No one can have too much magic>.";
    const char* const plenty = "No one can have too <much food/many well-crafted goods>.";
    struct Case {
        const char* name;
        int food;
        bool ceremonyUnderWay;
        std::initializer_list<const char*> allowed;
    };
    // Food 200 allows both a feast and a ceremony, and 79 is too little for a feast. In the last
    // row the food rules out the feast and the running ceremony rules out another, which leaves
    // the remark on plenty.
    const Case cases[] = {
        {"food to spare", 200, false, {feast, ceremony}},
        {"scant food: no feast, though a coin is tossed", 79, false, {ceremony}},
        {"no food for a feast and the ceremony under way", 4, true, {plenty}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Seat 1 speaks of the season, seat 2 of scant food, seat 3 of bandits; seats 4 to 7
        // have nothing else to say.
        seatCouncil({{{"Asa", kMale, kNeutralFaith, {}, {{skill_Food, 6.0}}},
                      {"Bey", kFemale, kNeutralFaith, {}, {{skill_Food, 5.0}}},
                      {"Cid", kMale, kNeutralFaith, {}, {{skill_Bargaining, 6.0}, {skill_Combat, 6.0}}},
                      {"Dot", kFemale, kNeutralFaith, {}, {}},
                      {"Eli", kMale, kNeutralFaith, {}, {}},
                      {"Fay", kFemale, kNeutralFaith, {}, {}},
                      {"Gus", kMale, kNeutralFaith, {}, {}}}});
        game->setTime(67);
        clan->setFood(c.food);
        clan->setWarriors(20);
        clan->setMood(0);
        // The complete hall keeps the dialog open in the row where the ceremony is already under
        // way; with a budget of one, the closing lines would take these seats.
        for (const char* done : {"hallDecorated", "hallFeasted", "hallSacrificed"}) Game::setVariableToInteger(RS(done), 1);
        if (c.ceremonyUnderWay) start("venture_Ceremony", 0, 67);
        // Gathers the templates heard, not the texts, so two wordings of one remark count once.
        QSet<QString> kinds;
        // Eight seeds and four seats give 32 remarks to a row. The seeds are fixed, so a run can
        // be repeated exactly, and a change in how often the dice are thrown may alter which
        // remarks come up.
        for (quint32 seed = 1; seed <= 8; ++seed) {
            SeedRandom(seed, 0);
            clan->determineAdviceForScreen(screen_Venture, 0);
            for (int s = 4; s <= kMaxRing; ++s) {
                const QString text = clan->adviceForAdvisor(s);
                bool matched = false;
                for (const char* remark : c.allowed)
                    if (Expands(text, RS(remark))) {
                        matched = true;
                        kinds.insert(RS(remark));
                    }
                // Anything outside the allowed list fails here, while the count after the loops
                // makes sure that nothing on the list goes unheard.
                EXPECT_TRUE(matched) << c.name << ", seat " << s << ": " << text.toStdString();
            }
        }
        // Over a few tosses each allowed kind comes up.
        EXPECT_EQ(kinds.size(), qsizetype(c.allowed.size())) << c.name;
    }
}

// --- A played game ------------------------------------------------------------------------------------

// Both dialogs composed after every turn of a played game on the sample chapter: every seat has
// something to say, nothing is logged as an error, and no script variable is made by reading it.
TEST(RitualRemarksInPlay, BothDialogsComposeEveryTurnWithoutError)
{
    // Runs on the sample chapter as it is, with its own stories and ventures, since this test does
    // not use the fixture class above. The first number seeds the game and the second the
    // session's choices.
    PlayedGame played(2027, 7);
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        // The conversion to int gives the list one element type, the one composeAndCheck takes for
        // a screen.
        for (const int screen : {int(screen_Ritual), int(screen_Venture)})
            played.composeAndCheck(clan, screen, 0, ScreenContext(screen));
    }));
    // The game may be won or lost before six years are over, and the play would stop early without
    // a failure. Requiring two years of eleven turns, 22 in all, makes sure that a fair number of
    // turns was checked.
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}
