// Clans: the registry, creation from a template, the template's values, names, the drift rule
// and a computer clan's turn of values.
#include "ModelTestSupport.h"

#include "utilities/Log.h"

namespace {

// Fixture for the tests that build clans by hand: the base fixture is set up first, then the
// nursery, so each test starts from the same state and adds its own player clan.
class ClanTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        useFixtureNursery();
    }

    // The template name is the clan's name in lower case, so "Brannings" gets the template
    // "brannings". The tests below rely on that in templateName and in the bracketed part of debug
    // names. Values left out of the map take the template's defaults.
    Clan* makeClan(const QString& name, const QVariantMap& values = {})
    {
        return Clan::clanWithName(name, name + QStringLiteral(" folk"), ClanTemplate(name.toLower(), values));
    }
};

}  // namespace

TEST_F(ClanTest, TheRegistryCountsFromOneWithThePlayerClanFirst)
{
    // Index 0 breaks the rule that indices start at 1 and is refused by a parameter check. Line
    // order matters little here, but no clan exists yet, so the refusal does not depend on the
    // registry's contents.
    EXPECT_EQ(FailedAssertion([] { Clan::clanWithIndex(0); }), QStringLiteral("Invalid parameter not satisfying: aClanIndex > 0"));
    CouncilClan* player = makePlayerClan();
    Clan* second = makeClan(QStringLiteral("Brannings"));
    Clan* third = makeClan(QStringLiteral("Corlings"));
    // The list keeps the order of creation, and an index is the place in that list plus one. The
    // player clan must therefore be made first to be number 1.
    EXPECT_EQ(Clan::allClans(), (QList<Clan*>{player, second, third}));
    EXPECT_EQ(second->index(), 2);
    EXPECT_EQ(Clan::clanWithIndex(3), third);
    EXPECT_EQ(Clan::playerClan(), player);
    // With three clans, 4 is the first index past the end. The "IfAny" lookup answers null there,
    // while the plain lookup fails an assertion, so callers must choose by whether a missing clan
    // is legitimate.
    EXPECT_EQ(Clan::clanWithIndexIfAny(4), nullptr);
    EXPECT_FALSE(FailedAssertion([] { Clan::clanWithIndex(4); }).isEmpty());
    // Nobles: 8 for clan 1, 26 for every other (and the chief among the healthy leaders).
    EXPECT_EQ(player->estateSlot(estate_Nobles, health_Healthy), 8);
    EXPECT_EQ(second->estateSlot(estate_Nobles, health_Healthy), 26);
    // The estate slot leaves the chief out, but nobles() counts the chief: 26 + 1 = 27.
    EXPECT_EQ(second->nobles(), 27);
    Clan::reset();
    EXPECT_EQ(Clan::clanCount(), 0);
}

TEST_F(ClanTest, ANilPluralTakesTheName)
{
    makePlayerClan();
    // A null plural is replaced by the name.
    Clan* clan = Clan::clanWithName(QStringLiteral("Amberfolk"), QString(), ClanTemplate(QStringLiteral("amber")));
    EXPECT_EQ(clan->plural(), QStringLiteral("Amberfolk"));
    EXPECT_EQ(FailedAssertion([] { Clan::clanWithName(QString(), QString(), ClanTemplate(QStringLiteral("x"))); }),
              QStringLiteral("Invalid parameter not satisfying: !name.isNull()"));
    // Here the name is valid and the template is an empty map, so the name check passes and the
    // failure comes from the template.
    EXPECT_EQ(FailedAssertion([] { Clan::clanWithName(QStringLiteral("Nameless"), QString(), QVariantMap()); }),
              QStringLiteral("can reconstitute"));
}

TEST_F(ClanTest, CreationReadsTheTemplate)
{
    makePlayerClan();
    // A blessing's number is its place in this list, so "Rain Call" is 0, "Mysteries" 1 and "Storm
    // Arm" 2. The blessingLevel calls below use those numbers.
    world.blessings = {QStringLiteral("Rain Call"), QStringLiteral("Mysteries"), QStringLiteral("Storm Arm")};
    // The values mix ordinary amounts with edge cases: a negative herd, a zero used as a flag, and
    // a chief's rating given as a list of one.
    Clan* clan = makeClan(QStringLiteral("Brannings"),
                          {{QStringLiteral("goods"), 70},
                           {QStringLiteral("herds"), -5},
                           {QStringLiteral("horses"), 12},
                           {QStringLiteral("commoners"), 300},
                           {QStringLiteral("warriors"), 20},
                           {QStringLiteral("mainDeity"), 4},
                           {QStringLiteral("culture"), 5},
                           {QStringLiteral("raidable"), 0},
                           {QStringLiteral("chiefGuile"), QVariantList{7}}});
    EXPECT_TRUE(clan->isActive());
    EXPECT_FALSE(clan->isRaidableGroup());
    EXPECT_EQ(clan->culture(), 5);
    EXPECT_TRUE(clan->isGoldenCity());
    EXPECT_EQ(clan->mainDeity(), 4);
    EXPECT_EQ(clan->goods(), 70);
    // The template asks for -5 herds, and creation holds the store to 0.
    EXPECT_EQ(clan->herds(), 0);
    EXPECT_EQ(clan->horses(), 12);
    EXPECT_EQ(clan->commoners(), 300);
    EXPECT_EQ(clan->warriors(), 20);
    // The test pins only a band of 19 to 21 for each cohort, not one exact count.
    for (int year = 0; year < kCohortCount; ++year) {
        EXPECT_GE(clan->cohort(year), 19);
        EXPECT_LE(clan->cohort(year), 21);
    }
    // -1 marks a blessing the clan does not have, and 0 is a level of its own, so the two must not
    // be confused. Number 254 is far past the three listed blessings and also answers -1 instead
    // of failing.
    EXPECT_EQ(clan->blessingLevel(0), -1);
    EXPECT_EQ(clan->blessingLevel(1), 0);
    EXPECT_EQ(clan->blessingLevel(254), -1);
    EXPECT_EQ(clan->chiefGuile(), 7);
    // Guile is left out of this loop because the template fixes it at 7, beyond the 1 to 3 that
    // ratings absent from the template fall into.
    for (int rating : {clan->chiefDaring(), clan->chiefGenerosity(), clan->chiefPiety()}) {
        EXPECT_GE(rating, 1);
        EXPECT_LE(rating, 3);
    }
    // This is an ASSERT so that the test stops here instead of dereferencing null in the next two
    // checks.
    ASSERT_NE(clan->bigCheese(), nullptr);
    EXPECT_EQ(clan->bigCheese()->clan(), 2);
    EXPECT_EQ(clan->bigCheese()->index(), 1);

    Clan* inactive = makeClan(QStringLiteral("Hollins"), {{QStringLiteral("inactive"), true}});
    EXPECT_FALSE(inactive->isActive());
    // A group has no bigCheese, yet one leader is still counted. That is why its adults come to
    // the anonymous ones plus 1.
    Clan* group = makeClan(QStringLiteral("Ferrymen"), {{QStringLiteral("clanGroup"), 2}});
    EXPECT_TRUE(group->isGroup());
    EXPECT_EQ(group->bigCheese(), nullptr);
    EXPECT_EQ(group->leadersWithHealth(health_Total), 1);
    EXPECT_EQ(group->adults(), group->anonymousAdults() + 1);
}

TEST_F(ClanTest, TemplateValuesAndTheirDefaults)
{
    makePlayerClan();
    // "_proto" holds values to fall back on. The clan's own map has neither "council" nor
    // "missiles", so both must be found here.
    const QVariantMap proto{{QStringLiteral("council"), QStringLiteral("elders")},
                            {QStringLiteral("missiles"), QStringLiteral("sling stones")}};
    Clan* given = makeClan(QStringLiteral("Brannings"),
                           {{QStringLiteral("_proto"), proto},
                            {QStringLiteral("shortName"), QStringLiteral("Brans")},
                            {QStringLiteral("eliteName"), QStringLiteral("hearth guard")},
                            {QStringLiteral("terrify"), QStringLiteral("drums")},
                            {QStringLiteral("auxiliaryFraction"), 0.5},
                            {QStringLiteral("fatigue"), 2},
                            {QStringLiteral("hasHorses"), 1},
                            {QStringLiteral("foodMultiplier"), 2.0}});
    // This clan's template has no values, so each expectation in the plain column is a default.
    Clan* plain = makeClan(QStringLiteral("Corlings"));
    struct Case {
        const char* property;
        QVariant given;
        QVariant plain;
    };
    // Some values derive from others: councilCap capitalises council, and missileSingular turns
    // "sling stones" into "sling stone". The elite plural does not follow eliteName: with "hearth
    // guard" given it is still "elite warriors". For tradableFood, the multiplier of 2.0 turns the
    // default 42 into 84.
    const Case cases[] = {
        {"shortName", QStringLiteral("Brans"), QStringLiteral("Corlings")},
        {"council", QStringLiteral("elders"), QStringLiteral("rulers")},
        {"councilCap", QStringLiteral("Elders"), QStringLiteral("Rulers")},
        {"eliteName", QStringLiteral("hearth guard"), QStringLiteral("elite warrior")},
        {"elitePlural", QStringLiteral("elite warriors"), QStringLiteral("elite warriors")},
        {"regularName", QStringLiteral("warrior"), QStringLiteral("warrior")},
        {"regularPlural", QStringLiteral("warriors"), QStringLiteral("warriors")},
        {"missileType", QStringLiteral("sling stones"), QStringLiteral("missiles")},
        {"missileSingular", QStringLiteral("sling stone"), QStringLiteral("missile")},
        {"terrify", QStringLiteral("drums"), QStringLiteral("war whoops")},
        {"fatigue", 2, 0},
        {"willParley", 0, 0},
        {"hasHorses", true, false},
        {"hasChariots", false, false},
        {"tradableFood", 84, 42},
        {"templateName", QStringLiteral("brannings"), QStringLiteral("corlings")},
    };
    // The capture must begin before the loop, because the warnings about missing template values
    // are expected from the reads inside it.
    LogCapture log;
    for (const Case& c : cases) {
        // Comparing as text lets one table hold strings, numbers and flags. It also checks the
        // type of hasHorses: the template's 1 must come back as a bool, since a bool reads "true"
        // and a number would read "1".
        EXPECT_EQ(given->valueForKey(QLatin1String(c.property)).toString(), c.given.toString()) << c.property;
        EXPECT_EQ(plain->valueForKey(QLatin1String(c.property)).toString(), c.plain.toString()) << c.property;
    }
    EXPECT_FLOAT_EQ(given->auxiliaryFraction(), 0.5f);
    EXPECT_FLOAT_EQ(plain->auxiliaryFraction(), 0.2f);
    EXPECT_TRUE(log.contains(QStringLiteral("template for Corlings lacks missiles")));
    EXPECT_TRUE(log.contains(QStringLiteral("template for Corlings lacks terrify")));
    EXPECT_TRUE(plain->knownFor().isNull());
}

TEST_F(ClanTest, TemplatesAreFoundByTheirOwnNames)
{
    // Two entries answer to "hill", one by templateName and one by "osl", and their goods of 1 and
    // 2 show which was picked.
    const QVariantList templates{
        QVariantMap{{QStringLiteral("osl"), QStringLiteral("ourClan")}},
        QVariantMap{{QStringLiteral("templateName"), QStringLiteral("hill")}, {QStringLiteral("goods"), 1}},
        QVariantMap{{QStringLiteral("osl"), QStringLiteral("hill")}, {QStringLiteral("goods"), 2}},
    };
    // The entry with goods 1 wins; it is both the earlier one and the one with a templateName.
    EXPECT_EQ(Clan::templateWithName(QStringLiteral("hill"), templates)->value(QStringLiteral("goods")), 1);
    // An entry without a templateName is found by its "osl".
    EXPECT_EQ(Clan::templateWithName(QStringLiteral("ourClan"), templates)->value(QStringLiteral("osl")),
              QStringLiteral("ourClan"));
    // An unknown name gives an empty optional, so callers must check before dereferencing, as the
    // two lookups above do not.
    EXPECT_FALSE(Clan::templateWithName(QStringLiteral("sea"), templates).has_value());
}

TEST_F(ClanTest, NamesTakeTheirArticle)
{
    makePlayerClan();
    struct Case {
        const char* name;
        const char* an;
        const char* anCap;
    };
    // Only a capital vowel takes "an". The same word in lower case, a consonant and a digit all
    // take "a".
    for (const Case& c : {Case{"Eskelings", "an", "An"}, Case{"eskelings", "a", "A"}, Case{"Brannings", "a", "A"},
                          Case{"7 Oaks", "a", "A"}}) {
        // Each pass registers another clan after the player's, so "Eskelings" is number 2, the
        // index looked up after the loop.
        Clan* clan = makeClan(QString::fromUtf8(c.name));
        EXPECT_EQ(clan->an(), QLatin1String(c.an)) << c.name;
        EXPECT_EQ(clan->anCap(), QLatin1String(c.anCap)) << c.name;
    }
    // The debug name carries the clan's stereotype (its template's "osl" less "Clan").
    EXPECT_EQ(Clan::clanWithIndex(2)->debugDescription(), QStringLiteral("Eskelings (eskelings) [2]"));
    // "osl" = "Clan": a stereotype of nothing once "Clan" is taken out.
    Clan* plain = Clan::clanWithName(QStringLiteral("Hollins"), QStringLiteral("Hollin folk"), ClanTemplate(QStringLiteral("Clan")));
    // With the stereotype empty, the debug name is the bare name with no brackets.
    EXPECT_EQ(plain->debugName(), QStringLiteral("Hollins"));
}

TEST_F(ClanTest, EconomyValuesNeverFallBelowZero)
{
    makePlayerClan();
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("goods"), 10}, {QStringLiteral("herds"), 52},
                                                        {QStringLiteral("horses"), 20}});
    // 10 - 30 would be -20; the store stops at 0.
    clan->addGoodsFromTrade(-30);
    EXPECT_EQ(clan->goods(), 0);
    // Magic is the exception: it may go negative and keeps its -4.
    clan->setMagic(-4);
    EXPECT_EQ(clan->magic(), -4);
    clan->setGoods(71);
    // Wealth is the plain sum of goods, herds and horses, 143 here. The magic of -4 set above
    // takes nothing from it.
    EXPECT_EQ(clan->wealth(), 71 + 52 + 20);
    EXPECT_EQ(clan->tradableGoods(), 63);
    EXPECT_EQ(clan->tradableHerds(), 10);
    EXPECT_EQ(clan->tradableHorses(), 2);
    EXPECT_EQ(clan->ovicapridEquivalent(), 104);
    clan->setSlights(-2);
    clan->setScapegoat(-1);
    clan->setRaidsUnanswered(-9);
    // One sum checks all three setters: had any of them kept its negative value while the others
    // stopped at 0, the total would fall below 0.
    EXPECT_EQ(clan->slights() + clan->scapegoat() + clan->raidsUnanswered(), 0);
    clan->setChaos(3);
    // kingship() reads back what setChaos() stored.
    EXPECT_EQ(clan->kingship(), 3);
}

// --- The drift rule ------------------------------------------------------------------------------

TEST_F(ClanTest, TheDriftRuleClimbsAndFallsByItsDivisors)
{
    makePlayerClan();
    // The extra keys exist only to be named as the plus or times argument of the drift rule: a
    // factor of 1.5, an addition of 10, a factor of zero, and one so large that the product cannot
    // fit an int.
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("goodsMultiplier"), 1.5},
                                                        {QStringLiteral("bonus"), 10},
                                                        {QStringLiteral("none"), 0},
                                                        {QStringLiteral("huge"), 1e30}});
    Clan* group = makeClan(QStringLiteral("Ferrymen"), {{QStringLiteral("clanGroup"), 2}});
    const QString times = QStringLiteral("goodsMultiplier");
    struct Case {
        const char* what;
        Clan* clan;
        // up and down choose a divisor for the distance to the goal. Climbing, 1, 2 and 3 mean a
        // fifteenth, a tenth and a fifth; falling, they mean an eighteenth, a twelfth and a sixth.
        // When towards lies below base, the goal is the mean of the two: 40 and 60 give 50, so 10
        // climbs by 40 / 10 to 14.
        int value, towards, base, up, down;
        // These name template values, and an empty string leaves that part out. The factor applies
        // before the addition: 200 * 1.5 + 10 = 310, so 100 climbs by 210 / 10 to 121. Adding
        // first would make the goal 315 and the result 122.
        QString plus, times;
        // The step is rounded, ties to even. From 50 to 200 a tenth is 15, giving 65; a group
        // divides by 8 instead, and 18.75 rounds to 19, giving 69. From 175 the tenth is 2.5,
        // which rounds to 2, giving 177.
        int expected;
    };
    // With every die at its highest the skip roll never skips, a d2 gives 2 and a d3 gives 3.
    const Case cases[] = {
        {"climbs a tenth", clan, 50, 200, 60, 2, 1, {}, {}, 65},
        {"climbs a fifteenth", clan, 50, 200, 60, 1, 1, {}, {}, 60},
        {"climbs a fifth", clan, 50, 200, 60, 3, 1, {}, {}, 80},
        {"a group climbs faster", group, 50, 200, 60, 2, 1, {}, {}, 69},
        {"ties round to even", clan, 175, 200, 60, 2, 1, {}, {}, 177},
        {"the goal takes the multiplier", clan, 100, 200, 60, 2, 1, {}, times, 120},
        {"and the plus", clan, 100, 200, 60, 2, 1, QStringLiteral("bonus"), times, 121},
        {"a zero multiplier gives zero", clan, 100, 200, 60, 2, 1, {}, QStringLiteral("none"), 0},
        {"below the base the target is halved", clan, 10, 40, 60, 2, 1, {}, {}, 14},
        {"at the goal nothing moves", clan, 200, 200, 60, 2, 1, {}, {}, 200},
        {"one short moves only on a d2 of 1", clan, 199, 200, 60, 2, 1, {}, {}, 199},
        {"falls when the target is above the base", clan, 300, 200, 60, 2, 1, {}, {}, 294},
        {"falls by a sixth", clan, 300, 200, 60, 2, 3, {}, {}, 283},
        {"falls by a twelfth", clan, 300, 200, 60, 2, 2, {}, {}, 292},
        {"does not fall on a d3 of 3 below the base", clan, 100, 40, 60, 2, 1, {}, {}, 100},
        // Values no play makes (a damaged save, a chapter's data): the goal is held to the most a
        // clan can store, and nothing overflows on the way.
        {"towards the int32 limit", clan, 100, 2147483647, 60, 2, 1, {}, {}, 1000090},
        {"from the int32 limit", clan, 2147483647, 200, 60, 2, 1, {}, {}, kMaxClanStore},
        {"by a multiplier far beyond any store", clan, 100, 200, 60, 2, 1, {}, QStringLiteral("huge"), 1000090},
    };
    // The dice must be pinned before the table runs, as each expected value assumes them.
    Dice::setDicePreference(1);
    for (const Case& c : cases)
        EXPECT_EQ(c.clan->valueAdjustedTowards(c.value, c.towards, c.base, c.up, c.down, c.plus, c.times), c.expected)
            << c.what;
    // Every die at 1: the skip roll always skips.
    Dice::setDicePreference(-1);
    // The same call that gave 65 above now leaves 50 as it was.
    EXPECT_EQ(clan->valueAdjustedTowards(50, 200, 60, 2, 1, {}, {}), 50);
}

TEST_F(ClanTest, ChildrenAreHeldToWhatAClanCanHold)
{
    // One die per child: a count near the int32 limit would keep the dice rolling for ever.
    makePlayerClan();
    Clan* clan = makeClan(QStringLiteral("Brannings"));
    const struct {
        int asked, children;
    } cases[] = {{2147483647, kMaxClanPeople}, {kMaxClanPeople + 1, kMaxClanPeople}, {40, 40}, {-5, 0}};
    // One clan serves all the cases, so each call must replace the earlier count: -5 gives 0 even
    // though 40 children were there before.
    for (const auto& c : cases) {
        clan->setChildren(c.asked);
        EXPECT_EQ(clan->children(), c.children) << c.asked;
    }
}

TEST_F(ClanTest, SmallStepsAreLeftToTheDice)
{
    makePlayerClan();
    Clan* clan = makeClan(QStringLiteral("Brannings"));
    // Sets keep only the distinct results, so each one ends up holding the outcomes the rule can
    // produce for that input.
    QSet<int> up, down, belowBase;
    // The dice are not pinned here, and 400 rounds give each rare outcome ample chance to appear
    // at least once.
    for (int i = 0; i < 400; ++i) {
        // A tenth of a distance of 1 rounds to 0, so without the roll of a d2 a value one short
        // would never reach its goal.
        up.insert(clan->valueAdjustedTowards(199, 200, 60, 2, 1, {}, {}));
        down.insert(clan->valueAdjustedTowards(201, 200, 60, 2, 1, {}, {}));
        belowBase.insert(clan->valueAdjustedTowards(100, 40, 60, 2, 1, {}, {}));
    }
    EXPECT_EQ(up, (QSet<int>{199, 200}));
    EXPECT_EQ(down, (QSet<int>{200, 201}));
    EXPECT_EQ(belowBase, (QSet<int>{100, 97}));  // (40 + 60) / 2 = 50: a fall of 50 / 18, on a d3 of 1
}

// --- A computer clan's turn of values -----------------------------------------------------------

TEST_F(ClanTest, ThePlayerClanDoesNotDrift)
{
    CouncilClan* player = makePlayerClan({{QStringLiteral("goods"), 30}});
    // Turn 11 is Sacred Time, when a computer clan would be given new magic, so the zero checked
    // below shows that the player clan is passed over.
    world.setTurnInYear(11);
    player->adjustValues();
    EXPECT_EQ(player->goods(), 30);
    EXPECT_EQ(player->sacredTimeMagic(9), 0);
}

TEST_F(ClanTest, SacredTimeSetsMagicAndReleasesACaptive)
{
    makePlayerClan();
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("magicAdd"), 5}});
    Clan* group = makeClan(QStringLiteral("Ferrymen"), {{QStringLiteral("clanGroup"), 2}, {QStringLiteral("magicAdd"), 5}});
    clan->setChiefPiety(3);
    clan->setOurClanCaptives(2);
    world.setTurnInYear(11);
    // With every die at its highest, each area gets d4 - d2 = 4 - 2 = 2.
    Dice::setDicePreference(1);
    clan->adjustValues();
    EXPECT_EQ(clan->sacredTimeMagic(9), 2);
    EXPECT_EQ(clan->sacredTimeMagic(10), 2);
    EXPECT_EQ(clan->magic(), 5 - 4 + 4 + 1);
    // One captive is released, not both: 2 becomes 1.
    EXPECT_EQ(clan->ourClanCaptives(), 1);
    group->setChiefPiety(1);
    group->adjustValues();
    EXPECT_EQ(group->magic(), 5 + 1);

    // Each area rolls its d4 and then its d2, so a seed replays the same magic.
    Dice::setDicePreference(0);
    for (quint32 seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE(seed);
        SeedRandom(seed, 0);
        // The expected magic is worked out first by drawing from the same seed in the order the
        // clan must use, area 9 and then area 10.
        int expected[2];
        for (int& magic : expected) {
            // The d4 is stored before the d2 is rolled because C++ does not fix which operand of a
            // subtraction is evaluated first. Rolling both in one expression could swap the draws.
            const int d4 = Dice::rollSides(4);
            // A d4 of 1 against a d2 of 2 would give -1, so the result is held at 0.
            magic = qMax(0, d4 - Dice::rollSides(2));
        }
        // Seeding again rewinds the dice. The clan must make these rolls before any others in
        // adjustValues(), or the numbers would no longer line up.
        SeedRandom(seed, 0);
        clan->adjustValues();
        EXPECT_EQ(clan->sacredTimeMagic(9), expected[0]);
        EXPECT_EQ(clan->sacredTimeMagic(10), expected[1]);
    }
}

TEST_F(ClanTest, ARaidedClanLosesPeopleWarriorsAndHorses)
{
    makePlayerClan({{QStringLiteral("warriors"), 30}});
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("warriors"), 20}, {QStringLiteral("horses"), 50},
                                                        {QStringLiteral("commoners"), 100}});
    world.setTurnInYear(3);  // season 2, not the clan's own turn of the year
    LogCapture log;
    Dice::setDicePreference(-1);  // every skip roll skips, and the d20 shows 1
    // The count is taken before the turn so that only the rise is checked, whatever the clan
    // started with.
    const int wounded = clan->wounded();
    clan->adjustValues();
    // The log uses the debug name, so the stereotype in brackets is part of the expected text.
    EXPECT_TRUE(log.contains(QStringLiteral(" AI: Brannings (brannings) hit by random raid")));
    EXPECT_EQ(clan->wounded(), wounded + 2);
    EXPECT_EQ(clan->warriorsWithHealth(health_Total), 20 - 3);
    EXPECT_EQ(clan->horses(), 50);
}

TEST_F(ClanTest, AClanWithManyWoundedSacrificesToHealThem)
{
    makePlayerClan();
    // Goods well above the player clan's, which do not fall while its goods are below the base.
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("goods"), 200}, {QStringLiteral("commoners"), 100}});
    // The same 25 shows up three times below: in the log line, in the wounded who are healed, and
    // in the goods spent.
    clan->setEstateSlot(estate_Commoners, health_Wounded, 25);
    world.setTurnInYear(1);
    LogCapture log;
    Dice::setDicePreference(1);
    clan->adjustValues();
    EXPECT_TRUE(log.contains(QStringLiteral(" AI: Brannings (brannings) sacrificing to heal 25")));
    EXPECT_EQ(clan->estateSlot(estate_Commoners, health_Wounded), 0);
    // Each wounded person costs one of the goods: 200 - 25 = 175.
    EXPECT_EQ(clan->goods(), 175);
}

TEST_F(ClanTest, OnceAYearTheClanHasItsOwnSurprise)
{
    makePlayerClan({{QStringLiteral("warriors"), 10}});
    // This median is the goal the warriors drift towards, and it must match the 10 passed to
    // valueAdjustedTowards() below.
    world.setInteger(QStringLiteral("medianWarriorsPerClan"), 10);
    Clan* clan = makeClan(QStringLiteral("Brannings"), {{QStringLiteral("warriors"), 30}});
    world.setTurnInYear(2 % 11 + 1);  // the clan's own turn: its index mod 11 plus 1
    Dice::setDicePreference(1);       // the d8 shows 8: warriors - 5 unless scant
    const int before = clan->warriors();
    // The drift is worked out separately so that the surprise can be checked alone. The goal of 10
    // lies below the base of 15, and a d3 of 3 prevents a fall there, so 30 stays 30 and the
    // surprise leaves 25.
    const int drifted = clan->valueAdjustedTowards(before, 10, 15, 2, 1, {}, QStringLiteral("warriorsMultiplier"));
    clan->adjustValues();
    EXPECT_EQ(clan->warriors(), drifted - 5);
}
