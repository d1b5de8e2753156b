// The War screen's, the Fortify dialog's and the raid dialogs' remarks: a handful of councils
// and clans compared seat by seat with the golden files WarScreen.golden and RaidDialog.golden
// beside this test (VARNHOL_REGENERATE_GOLDEN=1 writes them anew), the rows whose choice the
// golden files would not show clearly, and every screen composed for a clan at play.
#include "RemarksTestSupport.h"
#include "chapters/GaldricIds.h"

#include "TestSupport.h"
#include "game/ConcernTypes.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "combat/CombatTypes.h"
#include "model/ClanTypes.h"
#include "script/Chapter.h"
#include "script/OSL.h"
#include "script/OSLValue.h"
#include "script/QueueKinds.h"
#include "utilities/RandomSource.h"

#include <functional>

namespace {

// The sample chapter has no battle blessings of its own: a test adds the ones the remarks ask
// after to the game's chapter, unknown to the clan until it sets their level, as blessings of the
// deity given (the spirits' by default).
void AddBlessings(Game& game, std::initializer_list<const char*> names, int deity = 501)
{
    QVariantList magic;
    for (const QVariantMap& entry : game.chapter().magic()) magic.append(entry);
    for (const char* name : names)
        magic.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(name)},
                                 {QStringLiteral("name"), QString::fromLatin1(name)},
                                 {QStringLiteral("deity"), deity}});
    game.chapter().setMagic(magic);
}

void SetWoundedWarriors(PlayerClan& us, int n) { us.setEstateSlot(estate_Warriors, health_Wounded, n); }
void SetWoundedCommoners(PlayerClan& us, int n) { us.setEstateSlot(estate_Commoners, health_Wounded, n); }

// A clan list variable.
void SetClans(const char* variable, std::initializer_list<int> indexes)
{
    OSLValue list;
    bool first = true;
    for (int index : indexes) {
        const OSLValue one = OSLValue::valueWithClan(OtherClan(index));
        if (first) list = one;
        else list.addValue(one);
        first = false;
    }
    Game::setVariableToValue(QString::fromLatin1(variable), list);
}

// Leaves only the listed clans raidable: every other clan and group becomes unknown and far off.
void OnlyRaidable(std::initializer_list<int> indexes)
{
    for (Clan* other : Clan::allClans()) {
        if (other->index() == 1) continue;
        const bool keep = std::find(indexes.begin(), indexes.end(), other->index()) != indexes.end();
        other->setIsClose(keep);
        other->setKnowledge(keep ? 2 : 0);
        other->setRaidable(keep);
    }
}

// Keeps the remarks every clan would hear out of the way of the rows a fixture is about: the
// Northern Wheel cannot be raided, and the clan raided this turn (no word on the years since).
void Quiet(PlayerClan& us)
{
    Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
    us.raided(7, type_Raid, kUs, 0);
}

// The sample's calendar: time 30 is the Storm Season, 32 Sacred Time, 33 the Sea Season. In its
// first year the raid list is, weakest first: the Casivari and Tiberoni (military 300), the
// Corlings and Peloreni (301).
const RemarksFixture kWarFixtures[] = {
    {"a settled clan at peace with fortifications to build, a healer, big temples and many temperaments",
     201,
     {{{"Aldo", kMale, 4, {}, {{skill_Combat, 5.0}, {skill_Leadership, 4.0}}},
       {"Bera", kFemale, 5, {}, {{skill_Magic, 4.0}}},
       {"Cato", kMale, 2, {trait_Insecure}, {}},
       {"Dara", kFemale, 2, {trait_GoldenCity, trait_AntiRam}, {{skill_Combat, 4.0}}},
       {"Edo", kMale, 2, {trait_Peaceful, trait_Teamwork}, {}},
       {"Fenn", kMale, 2, {trait_GoatFan, trait_Daring}, {}},
       {"Gara", kFemale, 2, {trait_Proverbial}, {{skill_Food, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(32);
         Quiet(us);
         us.setWarriors(40);
         us.setHorses(1000);
         us.setTempleSizeFor(4, 3);
         us.setTempleSizeFor(105, 1);
         us.setSacredTimeMagic(10, 2);
         SetWoundedWarriors(us, 8);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
     }},
    {"after the skyfall: few warriors and every fortification built",
     202,
     {{{"Hald", kMale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Irma", kFemale, 2, {trait_Pessimist, trait_Insecure}, {{skill_Lore, 5.0}, {skill_Magic, 5.0}}},
       {"Jens", kMale, 2, {trait_Insecure}, {{skill_Food, 4.0}}},
       {"Kari", kFemale, 2, {trait_Miser, trait_Warlike}, {}},
       {"Lars", kMale, 11, {trait_AntiRam}, {}},
       {"Mona", kFemale, 2, {trait_Warlike}, {{skill_Combat, 3.0}}},
       {"Nils", kMale, 2, {trait_Arbitrary}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         Quiet(us);
         us.setWarriors(12);
         us.setHorses(1000);
         us.setFortifications(us.buildableFortifications());
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToClan(QStringLiteral("destroyedClan"), OtherClan(4));
     }},
    {"after the skyfall with warriors enough, the destroyed clan unnamed, a feud in the Sea Season",
     203,
     {{{"Olaf", kMale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Pia", kFemale, 2, {trait_Xenophobe}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
       {"Quen", kFemale, 2, {trait_Pessimist}, {{skill_Magic, 5.0}, {skill_Lore, 5.0}}},
       {"Ragn", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Sif", kFemale, 2, {trait_Warlike}, {}},
       {"Tor", kMale, 2, {trait_Peaceful}, {{skill_Food, 4.0}}},
       {"Ulla", kFemale, 2, {trait_Daring}, {{skill_Combat, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(33);
         Quiet(us);
         us.setWarriors(40);
         us.setHorses(1000);
         us.setTempleSizeFor(4, 3);
         us.setTempleSizeFor(105, 1);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         OtherClan(3)->setHaveFeud(true);
     }},
    {"many warriors and few horses, the Beaver's blessing known but not bargained for, no feud",
     204,
     {{{"Vik", kMale, 2, {trait_Warlike}, {{skill_Combat, 5.0}}},
       {"Wyn", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Xan", kMale, 2, {trait_Xenophobe}, {{skill_Magic, 4.0}}},
       {"Yva", kFemale, 2, {trait_AntiRam}, {}},
       {"Zed", kMale, 2, {trait_AntiWheel, trait_Insecure}, {}},
       {"Abe", kMale, 2, {trait_Insecure}, {{skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Bea", kFemale, 2, {trait_Daring}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(32);
         Quiet(us);
         us.setWarriors(70);
         us.setHorses(20);
         us.setFortifications(64 | 8);
         us.setTempleSizeFor(4, 3);
         us.setTempleSizeFor(105, 1);
         AddBlessings(game, {"Builder"});
         us.setMagic(QStringLiteral("Builder"), 0);
     }},
    {"the Beaver's blessing at work, warriors short of the median, the Rams come, the White Goddess's omen, two feuds",
     205,
     {{{"Cai", kMale, 5, {}, {{skill_Leadership, 5.0}}},
       {"Dag", kMale, 2, {trait_AntiRam, trait_AntiWheel}, {{skill_Combat, 5.0}}},
       {"Eir", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Fro", kMale, 4, {}, {{skill_Lore, 5.0}, {skill_Magic, 4.0}}},
       {},
       {"Gyd", kFemale, 2, {trait_Merciful, trait_Warlike}, {}},
       {"Hod", kMale, 2, {trait_Proverbial}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(30);
         Quiet(us);
         us.setWarriors(35);
         us.setHorses(1000);
         us.setFortifications(64);
         us.setTempleSizeFor(4, 1);
         us.setTempleSizeFor(105, 1);
         us.setOmenOfConcern(concern_NoRaidOmen);
         SetWoundedWarriors(us, 3);
         SetWoundedCommoners(us, 9);
         AddBlessings(game, {"Builder"});
         us.setMagic(QStringLiteral("Builder"), 100);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         OtherClan(7)->setHaveFeud(true);
         OtherClan(9)->setHaveFeud(true);
     }},
};

const RemarksFixture kRaidFixtures[] = {
    {"a young clan that has never raided nor been raided, with a friend it must spare",
     301,
     {{{"Bork", kMale, 11, {}, {}},
       {"Cyra", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Dain", kMale, 2, {}, {{skill_Combat, 5.0}}},
       {"Elsa", kFemale, 2, {}, {{skill_Combat, 4.0}, {skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Finn", kMale, 2, {}, {{skill_Magic, 3.0}}},
       {"Gro", kFemale, 2, {}, {{skill_Diplomacy, 4.0}}},
       {"Hake", kMale, 2, {}, {{skill_Leadership, 5.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(21);
         Clan::clanWithStereotype(QStringLiteral("northernWheel"))->setRaidable(false);
         us.setHorses(1000);
         SetClans("peaceExpectation", {8});
     }},
    {"after the skyfall with the Rams come: raided before, few warriors and many of them wounded, a reprisal owed",
     302,
     {{{"Ivar", kMale, 2, {trait_Harsh}, {}},
       {"Jora", kFemale, 2, {trait_Peaceful}, {}},
       {"Knut", kMale, 2, {}, {{skill_Combat, 5.0}}},
       {"Liv", kFemale, 2, {}, {{skill_Magic, 4.0}}},
       {"Magn", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Nora", kFemale, 2, {}, {{skill_Food, 5.0}, {skill_Lore, 5.0}, {skill_Combat, 3.0}}},
       {"Odd", kMale, 2, {}, {{skill_Combat, 4.0}}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(41);
         Quiet(us);
         us.raidedBy(7, type_Raid, kThem, 3);
         us.setWarriors(15);
         us.setHorses(1000);
         SetWoundedWarriors(us, 7);
         Game::setVariableToInteger(QStringLiteral("cataclysmIsRecent"), 1);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         SetClans("reprisalWanted", {9});
         AddBlessings(game, {"Firearrow"}, Galdric::kBowDeity);
         AddBlessings(game, {"Morale"}, Galdric::kWarDeity);
         us.setMagic(QStringLiteral("Firearrow"), 0);
     }},
    {"one clan to raid, a reprisal owed to a clan out of reach, both battle blessings known, few horses",
     303,
     {{{"Pell", kMale, 2, {}, {{skill_Combat, 5.0}}},
       {"Rana", kFemale, 2, {}, {{skill_Combat, 4.0}}},
       {"Sven", kMale, 2, {}, {{skill_Food, 5.0}}},
       {"Tyra", kFemale, 2, {trait_Xenophobe}, {{skill_Magic, 5.0}}},
       {"Ulf", kMale, 2, {trait_Peaceful}, {}},
       {"Vigdis", kFemale, 2, {trait_Daring}, {}},
       {"Wulf", kMale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(43);
         us.raided(8, type_Raid, kUs, 0);
         OnlyRaidable({8});
         OtherClan(8)->setHerds(0);
         us.setHorses(10);
         Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
         SetClans("reprisalWanted", {9});
         AddBlessings(game, {"Firearrow"}, Galdric::kBowDeity);
         AddBlessings(game, {"Morale"}, Galdric::kWarDeity);
         us.setMagic(QStringLiteral("Firearrow"), 0);
         us.setMagic(QStringLiteral("Morale"), 0);
     }},
    {"no clan known and no raid recorded: nobody to name",
     304,
     {{{"Xavi", kMale, 11, {}, {{skill_Combat, 5.0}}},
       {"Yrsa", kFemale, 2, {}, {{skill_Diplomacy, 5.0}}},
       {"Zak", kMale, 2, {}, {{skill_Food, 5.0}, {skill_Lore, 5.0}}},
       {"Alva", kFemale, 2, {}, {{skill_Combat, 4.0}}},
       {"Bard", kMale, 2, {}, {{skill_Leadership, 5.0}}},
       {"Cora", kFemale, 2, {}, {{skill_Magic, 5.0}}},
       {"Dag", kMale, 2, {}, {}}}},
     [](PlayerClan& us, Game& game) {
         game.setTime(54);
         us.setHorses(1000);
         OnlyRaidable({});
         SetClans("reprisalWanted", {9});
     }},
};

}  // namespace

class WarRemarksTest : public RemarksTest {
protected:
    // A new game made up as the fixture says, and the screen's remarks.
    QString composed(const RemarksFixture& fixture, int screen)
    {
        makeUp(fixture);
        clan->determineAdviceForScreen(screen, 0);
        return QStringLiteral("== %1, screen %2\n").arg(QString::fromUtf8(fixture.name), ScreenDescription(screen)) +
               seatsText();
    }
    // The seat whose remark contains the text; -1 when nobody's does, 0 when several do.
    int seatSaying(const QString& text)
    {
        int found = -1;
        for (int s = 1; s <= kMaxRing; ++s)
            if (clan->ringHasAdvice(s) && clan->adviceForAdvisor(s).contains(text)) found = found == -1 ? s : 0;
        return found;
    }
};

TEST_F(WarRemarksTest, WarScreenAndFortifyDialogMatchTheGoldenFile)
{
    QString text;
    for (const RemarksFixture& fixture : kWarFixtures)
        for (const int screen : {int(screen_War), int(screen_Fortify)}) text += composed(fixture, screen);
    ExpectMatchesGolden(QStringLiteral("WarScreen.golden"), text);
}

TEST_F(WarRemarksTest, RaidDialogsMatchTheGoldenFile)
{
    QString text;
    for (const RemarksFixture& fixture : kRaidFixtures)
        for (const int screen : {int(screen_CattleRaid), int(screen_HonorRaid), int(screen_Raid)})
            text += composed(fixture, screen);
    ExpectMatchesGolden(QStringLiteral("RaidDialog.golden"), text);
}

// A council for the rows below: Ari leads in war, Cyd and Dev know magic; nobody else stands
// out. The Northern Wheel cannot be raided and the clan raided this turn, in Sacred Time.
class WarRowsTest : public WarRemarksTest {
protected:
    void SetUp() override
    {
        WarRemarksTest::SetUp();
        seatCouncil({{{"Ari", kMale, 2, {}, {{skill_Combat, 5.0}, {skill_Leadership, 5.0}}},
                      {"Bo", kMale, 2, {}, {}},
                      {"Cyd", kFemale, 2, {}, {{skill_Magic, 5.0}}},
                      {"Dev", kMale, 2, {}, {{skill_Magic, 4.0}}},
                      {"Ed", kMale, 2, {}, {}},
                      {"Fi", kFemale, 2, {}, {}},
                      {"Gu", kMale, 2, {}, {}}}});
        game->setTime(32);
        Quiet(*clan);
        clan->setWarriors(40);
        clan->setHorses(1000);
    }
    Person& member(int seat) { return *clan->ringMember(seat); }
    int saying(const QString& text)
    {
        int n = 0;
        for (const QString& remark : said()) n += remark.contains(text) ? 1 : 0;
        return n;
    }
};

TEST_F(WarRowsTest, WarriorsAgainstTheMedian)
{
    const struct {
        int warriors;
        const char* remark;
    } cases[] = {
        {20, "We urgently need more warriors."},
        {21, "We could use more warriors."},
        {39, "We could use more warriors."},
        {40, "It is not "},
        {59, "It is not "},
        {60, "We probably have enough warriors."},
    };
    for (const auto& c : cases) {
        clan->setWarriors(c.warriors);
        clan->determineAdviceForScreen(screen_War, 0);
        EXPECT_TRUE(said().at(0).startsWith(QString::fromUtf8(c.remark))) << c.warriors << ": " << said().at(0).toStdString();
    }
}

TEST_F(WarRowsTest, HealerOnTheWoundedAtTheThresholds)
{
    member(2).setDeity(5);
    const struct {
        int warriors;
        int commoners;
        const char* remark;  // null: the healer says nothing of the wounded
    } cases[] = {
        {6, 0, "We should heal our six wounded Swords."},
        {5, 5, nullptr},
        {5, 6, "Eleven of the clan are wounded. They won’t be able to defend us until we heal them."},
        {0, 11, "Eleven of the clan are wounded. They won’t be able to defend us until we heal them."},
        {0, 10, nullptr},
    };
    for (const auto& c : cases) {
        SetWoundedWarriors(*clan, c.warriors);
        SetWoundedCommoners(*clan, c.commoners);
        clan->determineAdviceForScreen(screen_War, 0);
        const QString healer = said().at(1);
        if (c.remark) EXPECT_EQ(healer, QString::fromUtf8(c.remark)) << c.warriors << "/" << c.commoners;
        else EXPECT_FALSE(healer.contains(QStringLiteral("wounded"))) << c.warriors << "/" << c.commoners << ": " << healer.toStdString();
    }
    // Without a member of the healer's religion nobody speaks of the wounded.
    member(2).setDeity(2);
    SetWoundedWarriors(*clan, 9);
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(saying(QStringLiteral("wounded")), 0) << said().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(WarRowsTest, BeaverSpiritOnTheWarScreenAndInTheFortifyDialog)
{
    AddBlessings(*game, {"Builder"});
    const QString bargain =
        QStringLiteral("If we bargained with the Beaver spirit, we could build fortifications with fewer resources than usual.");
    const QString thanks =
        QStringLiteral("Thanks to the Beaver spirit, we can build fortifications with fewer resources than usual.");

    // Known, not bargained for: the Fortify dialog offers it twice, the best in magic first.
    clan->setMagic(QStringLiteral("Builder"), 0);
    clan->determineAdviceForScreen(screen_Fortify, 0);
    EXPECT_EQ(said().at(2), bargain);
    EXPECT_EQ(saying(bargain), 2);
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(said().at(2), bargain);
    EXPECT_EQ(saying(bargain), 1);

    // At work: thanks on both screens, once.
    clan->setMagic(QStringLiteral("Builder"), 100);
    for (const int screen : {int(screen_War), int(screen_Fortify)}) {
        clan->determineAdviceForScreen(screen, 0);
        EXPECT_EQ(said().at(2), thanks) << screen;
        EXPECT_EQ(saying(bargain), 0) << screen;
    }

    // Nothing left to build: the spirit is not mentioned.
    clan->setFortifications(clan->buildableFortifications());
    for (const int level : {0, 100}) {
        clan->setMagic(QStringLiteral("Builder"), level);
        for (const int screen : {int(screen_War), int(screen_Fortify)}) {
            clan->determineAdviceForScreen(screen, 0);
            EXPECT_EQ(saying(QStringLiteral("Beaver")), 0) << screen << " level " << level;
        }
    }
}

// With every work the chapter offers built, the Fortify dialog lists nothing to build, and the
// council says as much, though kinds of work the chapter lacks stay unbuilt.
TEST_F(WarRowsTest, WithEveryOfferedWorkBuiltTheCouncilKnowsNothingIsLeftToBuild)
{
    int offered = 0;
    for (const QVariant& entry : game->chapter().fortData()) offered |= entry.toMap().value(QStringLiteral("fort")).toInt();
    ASSERT_NE(offered, 0);
    clan->setFortifications(offered);
    ASSERT_NE(clan->buildableFortifications(), 0) << "kinds of work the chapter lacks";
    member(5).setTraits(TraitMask(trait_Insecure));

    clan->determineAdviceForScreen(screen_Fortify, 0);
    EXPECT_EQ(said().at(0), QStringLiteral("There’s no need to build any more."));
    EXPECT_EQ(saying(QStringLiteral("I hope nobody harms our fortifications.")), 1) << said().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(saying(QStringLiteral("improve")), 0) << said().join(QStringLiteral(" | ")).toStdString();

    // The Beaver spirit's blessing has nothing to help build.
    AddBlessings(*game, {"Builder"});
    clan->setMagic(QStringLiteral("Builder"), 100);
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(saying(QStringLiteral("Beaver")), 0) << said().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(saying(QStringLiteral("improve our fortifications")), 0) << said().join(QStringLiteral(" | ")).toStdString();
    game->setCurrentSpirit(QStringLiteral("Beaver"));
    clan->determineAdviceForScreen(screen_Spirit, 0);
    EXPECT_EQ(saying(QStringLiteral("We don’t need Beaver now, since we don’t have anything to build.")), 1)
        << said().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(saying(QStringLiteral("finish our fortifications")), 0);
}

TEST_F(WarRowsTest, FeudRemarkByTemperamentAndSeason)
{
    OtherClan(3)->setHaveFeud(true);
    const QString peace = QStringLiteral("If we ended our feud with the Corlings, life would be more peaceful.");
    const QString crops = QStringLiteral("Let’s raid the Corlings while they are distracted with their crops.");
    const QString now = QStringLiteral("This is a good time to raid the Corlings.");
    const struct {
        std::initializer_list<int> traits;
        int deity;
        int time;
        const QString& remark;
    } cases[] = {
        {{trait_Peaceful}, 2, 30, peace},
        {{trait_Merciful}, 2, 33, peace},
        {{}, 5, 37, peace},
        {{trait_Warlike, trait_Peaceful}, 2, 33, peace},
        {{trait_Warlike}, 2, 33, crops},
        {{trait_Warlike}, 2, 37, crops},
        {{trait_Warlike}, 2, 35, now},
        {{trait_Warlike}, 2, 30, now},
    };
    for (const auto& c : cases) {
        quint64 traits = 0;
        for (int trait : c.traits) traits |= TraitMask(trait);
        member(7).setTraits(traits);
        member(7).setDeity(c.deity);
        game->setTime(c.time);
        clan->determineAdviceForScreen(screen_War, 0);
        EXPECT_EQ(said().at(6), c.remark) << "time " << c.time << ": " << said().join(QStringLiteral(" | ")).toStdString();
    }

    // Only the first silent member who cares speaks of the feud.
    game->setTime(30);
    member(6).setTraits(TraitMask(trait_Peaceful));
    member(7).setTraits(TraitMask(trait_Warlike));
    member(7).setDeity(2);
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(said().at(5), peace);
    EXPECT_EQ(saying(QStringLiteral("Corling")), 1);

    // Without a feud the warlike and the xenophobes shrug instead.
    OtherClan(3)->setHaveFeud(false);
    member(6).setTraits(TraitMask(trait_Xenophobe));
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(said().at(5), QStringLiteral("Any of those stupid clans are as good to raid as any other."));
    EXPECT_EQ(said().at(6), QStringLiteral("We don’t need to be feuding in order to raid."));
}

TEST_F(WarRowsTest, RamsAndWheelsByTheRamsArrival)
{
    const QString rams = QStringLiteral("I don’t see why we’re waiting. We know the Rams are going to raid us sooner or later.");
    member(6).setTraits(TraitMask(trait_AntiRam) | TraitMask(trait_AntiWheel));
    member(7).setTraits(TraitMask(trait_AntiWheel));
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(said().at(5), rams);
    EXPECT_TRUE(said().at(6).startsWith(QStringLiteral("There are so many "))) << said().at(6).toStdString();

    // Once the Rams have come, a member against them holds his tongue here, even against the Wheels.
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);
    clan->determineAdviceForScreen(screen_War, 0);
    EXPECT_EQ(saying(QStringLiteral("Rams are going")), 0);
    EXPECT_FALSE(said().at(5).startsWith(QStringLiteral("There are so many "))) << said().at(5).toStdString();
    EXPECT_TRUE(said().at(6).startsWith(QStringLiteral("There are so many "))) << said().at(6).toStdString();
}

// The raid rows that name a clan are left out when there is none to name: no clan known, no
// raid recorded, and clan variables that hold no clan.
TEST_F(WarRowsTest, RaidDialogsWithNoClanToName)
{
    OnlyRaidable({});
    Game::setVariableToInteger(QStringLiteral("peaceExpectation"), 1);
    Game::setVariableToInteger(QStringLiteral("reprisalWanted"), 1);
    ASSERT_TRUE(clan->clansWeCanRaid().isEmpty());
    ASSERT_TRUE(clan->clansWeCanHerdRaid().isEmpty());
    const LoggedErrors errors;
    for (const int screen : {int(screen_CattleRaid), int(screen_HonorRaid), int(screen_Raid)}) {
        for (const bool raidedBefore : {false, true}) {
            if (raidedBefore) clan->raidedBy(3, type_Raid, kThem, 1);
            ASSERT_NO_THROW(clan->determineAdviceForScreen(screen, 0)) << screen;
            for (const char* naming : {"weakest", "helped us out", "mistreated", "most cows", "largest herd", "most herds"})
                EXPECT_EQ(saying(QString::fromLatin1(naming)), 0) << screen << " " << naming;
            // The War screen's remarks still follow.
            EXPECT_EQ(saying(QStringLiteral("It is not ")), 1) << screen;
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.text();
}

// Every screen of these remarks composed after each turn of a played game: something for every
// seat (the War screen has no closing line: a member it leaves silent shows the seat's default
// line, and somebody still speaks), no error logged, and no script variable created by a remark
// that only reads it.
TEST(WarRemarksInPlay, EveryTurnOfSixYearsComposesWithoutError)
{
    PlayedGame played(4242, 17);
    ASSERT_NO_FATAL_FAILURE(played.playYears(6, [&](PlayerClan& clan) {
        for (const int screen : {int(screen_War), int(screen_Fortify), int(screen_CattleRaid), int(screen_HonorRaid),
                                 int(screen_Raid)}) {
            played.everySeatSpeaks(screen != screen_War);
            played.composeAndCheck(clan, screen, 0, ScreenContext(screen));
        }
    }));
    EXPECT_GE(played.turns(), 2 * 11) << "the clan lasted " << played.turns() << " turns";
}
