// The clan list: its filter names and strip, the rows of each relation, the rows that leave
// and enter when the filter changes, and what a clan's row shows and speaks.
#include "GameUiTest.h"

#include "script/OSLValue.h"
#include "utilities/ModelSorting.h"
#include "ui/toolkit/ClanDataSource.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>

namespace {

// Checks the clan list's data source against a sample game whose relations, raids and script
// variables the tests set themselves. A filter, chosen by value or by its place on the strip,
// makes the source gather clans from the player's clan or from a script variable. The source then
// reports which rows entered or left and builds the cell for a row. Lists kept in script variables
// are written with the fixture's helper before the source is asked for them.
class ClanDataSourceTest : public GameUiTest {
protected:
    void setClanList(const QString& variable, const QList<Clan*>& clans)
    {
        OSLValue list;
        for (Clan* c : clans) list.addClan(c);
        Game::setVariableToValue(variable, list);
    }
};

TEST_F(ClanDataSourceTest, FilterNamesComeFromTheDeclaration)
{
    // The values count up from 0 to filter_AllTribes at 20, then jump to 101 for filter_ChaosNest
    // and go on to 104. Inserting a name in the middle would shift all that follow it up to the
    // next explicit value.
    EXPECT_EQ(FilterByDeclaration(),
              QStringLiteral("filter_Array, filter_KnownClans, filter_AlliedClans, filter_FavorsWeOwe, filter_FavorsDueUs, "
                             "filter_FeudingClans, filter_OurTribe, filter_LikeUs, filter_HateUs, filter_FearUs, "
                             "filter_MockUs, filter_TradeWithUs, filter_RaidedUs, filter_WeRaided, "
                             "filter_HerdRaidableClans, filter_RaidableClans, filter_DebutedClans, filter_Believers, "
                             "filter_Rejecters, filter_FederatedClans, filter_AllTribes, filter_ChaosNest = 101, "
                             "filter_OozedTerritory, filter_Duneland, filter_Uninhabited"));
    // 21 and 100 are the two edges of the gap between the runs, where a value has no name and the
    // description gives the number instead.
    const struct {
        int value;
        const char* name;
    } cases[] = {{0, "filter_Array"},          {16, "filter_DebutedClans"},   {20, "filter_AllTribes"},
                 {101, "filter_ChaosNest"},    {104, "filter_Uninhabited"},   {21, "<unknown FilterBy: 21>"},
                 {100, "<unknown FilterBy: 100>"}};
    for (const auto& c : cases) EXPECT_EQ(FilterByDescription(c.value), QString::fromLatin1(c.name));
    EXPECT_EQ(filter_Duneland, 103);

    ClanDataSource source(QStringLiteral("ClanCell"));
    source.setClans(others.mid(0, 3));
    source.setFilterAnimated(filter_LikeUs, false);
    // Only the ending is compared, so the text in front of it is left open.
    EXPECT_TRUE(source.description().endsWith(QStringLiteral(" clans filter_LikeUs")));
}

TEST_F(ClanDataSourceTest, TheStripOffersFederationAndTheSchismOnlyWhenTheyExist)
{
    ClanDataSource source(QStringLiteral("ClanCell"));
    const QStringList base = {QStringLiteral("Known Clans"), QStringLiteral("Like Us"), QStringLiteral("Hate Us"),
                              QStringLiteral("Fear Us"), QStringLiteral("Mock Us"), QStringLiteral("Favors we Owe"),
                              QStringLiteral("Favors Due")};
    // Seven titles are offered when neither list exists. The same source is asked again below
    // after the variables change, so the names must be worked out on each call and not stored.
    EXPECT_EQ(source.activeFilterNames(), base);
    EXPECT_TRUE(source.note().isNull());

    setClanList(QStringLiteral("federationClans"), {others[0]});
    EXPECT_EQ(source.activeFilterNames(), base + QStringList{QStringLiteral("Federation")});

    // The schism's titles belong to chapter 1 only.
    setClanList(QStringLiteral("quelmirBelieverClans"), {others[1]});
    // The same believers add two titles and a note in chapter 1, and nothing in any other, so the
    // expectation follows the chapter that the fixture loaded.
    const bool chapterOne = game->chapterCode() == 1;
    const QStringList withSchism =
        base + QStringList{QStringLiteral("Federation"), QStringLiteral("Believers"), QStringLiteral("Rejecters")};
    EXPECT_EQ(source.activeFilterNames(), chapterOne ? withSchism : base + QStringList{QStringLiteral("Federation")});
    EXPECT_EQ(source.note(), chapterOne ? QStringLiteral("QuelmirSchism") : QString());
}

TEST_F(ClanDataSourceTest, StripIndexesSkipTheMissingFederationAndStayInTheirTable)
{
    struct Case {
        bool federation;
        qint64 index;
        int filter;  // the filter selected; -1: the index is ignored
    };
    // Federation has place 7. When there is none, places from 7 up move on by one: 7 is Believers
    // without a federation and the federated clans with one, and Rejecters moves from 8 to 9. That
    // makes 9 valid with a federation but past the end without. Place 0, titled Known Clans,
    // selects filter_DebutedClans.
    const Case cases[] = {
        {false, 0, filter_DebutedClans}, {false, 1, filter_LikeUs},    {false, 6, filter_FavorsDueUs},
        {false, 7, filter_Believers},    {false, 8, filter_Rejecters}, {true, 7, filter_FederatedClans},
        {true, 9, filter_Rejecters},     {false, 9, -1},               {true, 10, -1},
        {false, -1, -1},                 {true, 1000, -1},
    };
    for (const Case& c : cases) {
        // Clears the list left by an earlier case, which would otherwise shift the places of this
        // one.
        Game::setVariableToInteger(QStringLiteral("federationClans"), 0);
        if (c.federation) setClanList(QStringLiteral("federationClans"), {others[0]});
        ClanDataSource source(QStringLiteral("ClanCell"));
        source.setFilterFromIndex(c.index);
        // A new source starts at filter_Array, so an ignored index shows up as that value.
        EXPECT_EQ(source.filter(), c.filter == -1 ? int(filter_Array) : c.filter)
            << "index " << c.index << (c.federation ? " with" : " without") << " a federation";
    }
}

TEST_F(ClanDataSourceTest, EachFilterListsItsRelation)
{
    // The first list holds the clans that like us, the second those that hate us.
    setAttitudes({others[0], others[1]}, {others[2]});
    others[3]->setHaveAlliance(true);
    // Given as 3, then 0, so that the name order expected below comes from the source and not from
    // the variable.
    setClanList(QStringLiteral("federationClans"), {others[3], others[0]});
    setClanList(QStringLiteral("believerUnion"), {others[2]});
    struct Case {
        int filter;
        QList<Clan*> rows;
    };
    // The relations are asked of the player's clan, because the sample game may add clans of its
    // own to them. The federation and schism rows depend only on the variables set above and are
    // written out.
    const Case cases[] = {
        {filter_LikeUs, us->clansThatLikeUs()},
        {filter_HateUs, us->clansThatHateUs()},
        {filter_AlliedClans, us->clansAlliedWithUs()},
        {filter_KnownClans, us->clansKnown()},
        {filter_DebutedClans, us->clansDebuted()},
        {filter_FederatedClans, QList<Clan*>{others[0], others[3]}},  // sorted by name below
        {filter_Believers, QList<Clan*>{others[2]}},                  // the union when no believers
        {filter_Rejecters, QList<Clan*>{}},
    };
    for (const Case& c : cases) {
        ClanDataSource source(QStringLiteral("ClanCell"));
        source.setFilterAnimated(c.filter, false);
        QList<Clan*> expected = c.rows;
        // The other lists are compared in the order they arrive in; only the federation's has to
        // be put in name order first.
        if (c.filter == filter_FederatedClans) sortByClanName(expected);
        EXPECT_EQ(source.clans(), expected) << FilterByDescription(c.filter).toStdString();
        EXPECT_EQ(source.count(), expected.size());
    }
    // Without these checks the Like and Hate cases could pass by comparing two empty lists.
    ASSERT_FALSE(us->clansThatLikeUs().isEmpty());
    ASSERT_FALSE(us->clansThatHateUs().isEmpty());

    // A filter without a query keeps the rows it had.
    ClanDataSource source(QStringLiteral("ClanCell"));
    source.setClans({others[1]});
    // The row set by hand has to survive each of these filters in turn, so a filter that cleared
    // the list would fail here.
    for (int filter : {int(filter_OurTribe), int(filter_AllTribes), int(filter_ChaosNest), int(filter_Uninhabited)}) {
        source.setFilterAnimated(filter, false);
        EXPECT_EQ(source.clans(), QList<Clan*>{others[1]}) << filter;
    }
}

TEST_F(ClanDataSourceTest, TheRaidFiltersListTheRaidHistoryAndTheClansWithinReach)
{
    setAttitudes({}, {});
    for (Clan* c : others) {
        // Puts these clans on an equal footing, none of them close, so that the raids and the two
        // changes below are what tells them apart.
        c->setCulture(4);
        c->setIsClose(false);
        c->setActive(true);
    }
    // Raids on us by 0 (long ago) and 1; raids by us on 2 (long ago) and 3.
    game->setTime(100);
    us->raidedBy(others[0]->index(), -4, 1, 0);
    us->raided(others[2]->index(), -4, 1, 0);
    // The clock moves on by 30, which makes the first two raids too old to list: clans 0 and 2
    // drop out, while 1 and 3, whose raids happen now, remain.
    game->setTime(130);
    us->raidedBy(others[1]->index(), -9, -1, 2);
    us->raided(others[3]->index(), -4, 0, 1);
    // Within reach: 4 is close, 5 is at feud; only the close one may be herd-raided.
    others[4]->setIsClose(true);
    // A feud brings clan 5 within reach of a raid although it is not close, but not of a herd
    // raid. So the herd filter gives clan 4 alone and the raid filter gives 4 and 5.
    others[5]->setHaveFeud(true);

    struct Case {
        int filter;
        QList<Clan*> rows;
    };
    const Case cases[] = {
        {filter_RaidedUs, {others[1]}},
        {filter_WeRaided, {others[3]}},
        {filter_HerdRaidableClans, {others[4]}},
        {filter_RaidableClans, {others[4], others[5]}},
    };
    for (const Case& c : cases) {
        ClanDataSource source(QStringLiteral("ClanCell"));
        source.setFilterAnimated(c.filter, false);
        QList<Clan*> expected = c.rows;
        // The source's rows are not sorted here, so the comparison also checks that they come in
        // name order.
        sortByClanName(expected);
        QList<Clan*> rows;
        for (Clan* row : source.clans())
            if (others.contains(row)) rows.append(row);  // the sample chapter's groups may be raidable too
        EXPECT_EQ(rows, expected) << FilterByDescription(c.filter).toStdString();
    }
}

TEST_F(ClanDataSourceTest, AChangeOfFilterMovesOnlyTheRowsThatChange)
{
    setAttitudes({others[0], others[1], others[2]}, {});
    QListView table;
    ClanDataSource source(QStringLiteral("ClanCell"));
    source.cooperateWithTableView(&table);
    // The tester listens to the model from before the first filling and aborts the run if the
    // model's signals and its rows ever disagree.
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The first filling reloads.
    source.setFilter(filter_LikeUs);
    EXPECT_TRUE(source.lastBatch().reloaded);
    const QList<Clan*> liked = source.clans();
    ASSERT_EQ(liked.size(), 3);

    // Like -> Known: the known clans that do not like us enter, none leave.
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    source.setFilter(filter_KnownClans);
    const QList<Clan*> known = source.clans();
    // The expected rows are positions in the new list. If A and C like us and the known clans are
    // A, B, C, D, then B and D enter at rows 1 and 3.
    QList<Clan*> entering;
    for (Clan* c : known)
        if (!liked.contains(c)) entering.append(c);
    sortByClanName(entering);
    QList<int> expectedRows;
    for (Clan* c : entering) expectedRows.append(int(known.indexOf(c)));
    EXPECT_EQ(source.lastBatch().inserted, expectedRows);
    EXPECT_TRUE(source.lastBatch().deleted.isEmpty());
    EXPECT_FALSE(source.lastBatch().reloaded);
    ASSERT_FALSE(entering.isEmpty());
    // The clans that stay keep their order, so the views hear of each new row on its own.
    EXPECT_EQ(inserted.size(), entering.size());
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(source.rowCount(), known.size());

    // Known -> Like: the same clans leave, from their rows in the known list.
    source.setFilter(filter_LikeUs);
    // Removed rows are numbered by the list they leave, not by the one that remains, so the
    // numbers equal those of the earlier insertion: 1 and 3 in the example.
    EXPECT_EQ(source.lastBatch().deleted, expectedRows);
    EXPECT_TRUE(source.lastBatch().inserted.isEmpty());
    EXPECT_EQ(source.clans(), liked);

    // The same filter again touches nothing, even after the relations changed.
    others[0]->setLikesUs(-80);
    inserted.clear();
    removed.clear();
    reset.clear();
    source.setFilter(filter_LikeUs);
    // Clan 0 no longer likes us but is still listed, because choosing the current filter again
    // does not run the query.
    EXPECT_EQ(source.clans(), liked);
    EXPECT_EQ(inserted.size() + removed.size() + reset.size(), 0);

    // Two filters with the same clans: an empty batch.
    setAttitudes({others[0]}, {});
    others[0]->setHaveAlliance(true);
    source.setFilterAnimated(filter_AlliedClans, false);
    // The source moves from the allied clans to those that like us, so both lists would hold clan
    // 0.
    source.setFilter(filter_LikeUs);
    EXPECT_EQ(source.clans(), us->clansThatLikeUs());
    // Clans of the sample game may be in one list and not in the other; an empty batch can be
    // expected only when the two lists match.
    if (us->clansThatLikeUs() == us->clansAlliedWithUs()) {
        EXPECT_TRUE(source.lastBatch().inserted.isEmpty());
        EXPECT_TRUE(source.lastBatch().deleted.isEmpty());
    }
}

TEST_F(ClanDataSourceTest, AClanRowShowsAndSpeaksItsMarks)
{
    Clan* c = others[0];
    c->setCulture(3);
    c->setIsClose(true);
    c->setVisitsByEmissary(1);
    setClanList(QStringLiteral("songShared"), {c});
    // With the clan in songShared and this value set, the third icon shows the song's rune. Once
    // the value is 0, the same place shows the visit tick.
    Game::setVariableToInteger(QStringLiteral("missionSong"), 25);
    Game::setVariableToInteger(QStringLiteral("ramDebut"), 1);

    ClanDataSource source(QStringLiteral("ClanCell"));
    source.setClans({c});
    source.setShowVisits(ClanDataSource::kShowEmissaryVisits);
    ListCell cell = source.cellForRow(0);
    EXPECT_EQ(cell.mainText, c->name());
    // The label still speaks the visit although the third icon is taken by the song, so a screen
    // reader hears more than the icons show.
    EXPECT_EQ(cell.accessibilityLabel, c->name() + QStringLiteral(" (nearby) (visited) (Rams)"));
    EXPECT_EQ(cell.secondaryIcon->image, QStringLiteral("Rune_Near_"));
    EXPECT_EQ(cell.tertiaryIcon->image, QStringLiteral("RuneDeity_Man_"));
    EXPECT_TRUE(cell.tertiaryIcon->visible());
    EXPECT_EQ(cell.icon->image, QStringLiteral("Rune_TypeRam_"));
    EXPECT_EQ(cell.accessibilityHint, c->explanationWithDetail(2));
    const QModelIndex index = source.index(0, 0);
    // The model's roles must give the same label, name and clan as the cell, since views and
    // assistive tools read the roles.
    EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), cell.accessibilityLabel);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c->name());
    EXPECT_EQ(index.data(RowObjectRole).value<Clan*>(), c);

    // The marks of each way of life, and of visits by kind.
    struct Case {
        int culture;
        int showVisits;
        int emissaries, caravans;
        const char* rune;
        const char* visit;  // the third icon, "" when hidden or cleared
        const char* suffix;
    };
    Game::setVariableToInteger(QStringLiteral("missionSong"), 0);
    c->setIsClose(false);
    // Visits count by kind: two emissaries give no tick when caravans are being shown. In the last
    // case both counts are 2, but showing is 0, so there is no tick, and way of life 6 has neither
    // rune nor suffix.
    const Case cases[] = {
        {4, ClanDataSource::kShowEmissaryVisits, 1, 0, "Rune_TypeHorset_", "VisitedTick", " (visited) (Riders)"},
        {5, ClanDataSource::kShowCaravanVisits, 0, 2, "Rune_TypeChariot_", "VisitedTick", " (visited) (Wheels)"},
        {5, ClanDataSource::kShowCaravanVisits, 2, 0, "Rune_TypeChariot_", "", " (Wheels)"},
        {6, 0, 2, 2, "", "", ""},
    };
    for (const Case& k : cases) {
        c->setCulture(k.culture);
        c->setVisitsByEmissary(k.emissaries);
        c->setVisitsByCaravan(k.caravans);
        source.setShowVisits(k.showVisits);
        // The cell is fetched anew because the clan and the visit setting have just changed.
        cell = source.cellForRow(0);
        EXPECT_EQ(cell.icon->image, QString::fromLatin1(k.rune)) << k.culture;
        // A hidden icon counts as an empty name, so hiding it and clearing its image both satisfy
        // the case.
        EXPECT_EQ(cell.tertiaryIcon->visible() ? cell.tertiaryIcon->image : QString(), QString::fromLatin1(k.visit));
        EXPECT_EQ(cell.accessibilityLabel, c->name() + QString::fromLatin1(k.suffix));
        EXPECT_FALSE(cell.secondaryIcon->visible());
    }

    // Past the end, and the tribes that are not listed yet.
    EXPECT_EQ(source.cellForRow(5).mainText, QStringLiteral("UNKNOWN"));
    EXPECT_FALSE(source.dataForRow(5).isValid());
    source.setFilterAnimated(filter_AllTribes, false);
    EXPECT_EQ(source.cellForRow(0).mainText, QStringLiteral("TRIBE not implemented"));
}

TEST_F(ClanDataSourceTest, ClanInListWhenVariableIs)
{
    setClanList(QStringLiteral("goatDenounced"), {others[1]});
    Game::setVariableToInteger(QStringLiteral("missionGoats"), 3);
    struct Case {
        Clan* clan;
        int is;
        bool expected;
    };
    // Both conditions must hold. Clan 1 is in the list and the variable is 3, so asking for 3 is
    // true and asking for 2 is false; clan 0 fails with the right number because it is not listed.
    for (const Case& c : {Case{others[1], 3, true}, Case{others[1], 2, false}, Case{others[0], 3, false}})
        EXPECT_EQ(ClanDataSource::clan(c.clan, QStringLiteral("goatDenounced"), QStringLiteral("missionGoats"), c.is),
                  c.expected);
    ClanDataSource source(QStringLiteral("ClanCell"));
    // A variable that was never set yields an empty list.
    source.setClansFromVariable(QStringLiteral("nothingHere"));
    EXPECT_TRUE(source.clans().isEmpty());
}

}  // namespace
