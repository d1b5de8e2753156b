// The list models: the base's shape, cell layouts and the highlight of pressed and selected
// rows; the deity and spirit list with its four filters; the myth, treasure, raid and
// fortification lists. Models are checked by QAbstractItemModelTester as they change.
#include "GameUiTest.h"
#include "TestSupport.h"

#include "game/TreasureDefinition.h"
#include "script/Chapter.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/FortificationDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/MythDataSource.h"
#include "ui/toolkit/RaidDataSource.h"
#include "ui/toolkit/TreasureDataSource.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace {

// A data source of a few words, for the base's behaviour.
class WordSource : public BaseDataSource {
public:
    using BaseDataSource::BaseDataSource;
    // Tests may assign this directly only while no view or tester is attached, since that sends no
    // model signals. Once something watches the model, the words must go through setWords.
    QStringList words;
    void setWords(const QStringList& newWords)
    {
        // The reset brackets the assignment, so an attached view or tester drops its old indexes
        // and asks for the row count again. Without it a view would go on with the count it read
        // before.
        beginResetModel();
        words = newWords;
        endResetModel();
    }
    int numberOfRows() const override { return int(words.size()); }
    // QStringList::value gives an empty string for a row out of range, so a stray row yields a
    // blank cell and no crash.
    void fillCell(int row, ListCell& cell) const override { cell.mainText = words.value(row); }
};

// The tests on this fixture run the base class on plain words and use no game; those that need a
// clan and a chapter use GameListTest further down.
class ListTest : public UiTest {};

TEST_F(ListTest, OneSectionOfRowsDrawnByTheirLayout)
{
    WordSource source(QStringLiteral("ListCell"));
    source.words = {QStringLiteral("Sea"), QStringLiteral("Fire")};
    EXPECT_EQ(source.count(), 2) << "a data source without a table still counts its rows";
    EXPECT_EQ(source.table(), nullptr);
    // WordSource overrides only the row count and the cell filling, so this is the base's own
    // answer: an invalid variant.
    EXPECT_FALSE(source.dataForRow(0).isValid());
    EXPECT_EQ(BaseDataSource::rowHeight(), GameUI::listRowHeight());
    EXPECT_EQ(source.index(1, 0).data().toString(), QStringLiteral("Fire"));
    // A list is flat, so a row taken as a parent must report zero children, or views and the model
    // tester would treat it as a tree.
    EXPECT_EQ(source.rowCount(source.index(0, 0)), 0) << "rows have no children";

    // A missing cell layout is a programming error.
    QListView table;
    // Given a table, the constructor registers the layout at once, so the bad name is caught
    // there. The next case has no table and gets through construction; its failure comes only when
    // it cooperates with one.
    EXPECT_TRUE(AssertionText([&] { WordSource broken(QStringLiteral("NoSuchCell"), &table); })
                    .startsWith(QStringLiteral("Cell nib NoSuchCell doesn’t exist")));
    WordSource late(QStringLiteral("NoSuchCell"));
    EXPECT_TRUE(AssertionText([&] { late.cooperateWithTableView(&table); }).startsWith(QStringLiteral("Cell nib")));

    // Registering with a table does not make the source its model; cooperating does.
    WordSource registered(QStringLiteral("ListCell"), &table);
    // Here the table went to the constructor, which registers the cell layout with the table's
    // delegate but leaves the model alone.
    EXPECT_NE(table.model(), &registered);
    EXPECT_TRUE(BaseDataSource::delegateOf(&table)->isRegistered(QStringLiteral("ListCell")));
    source.cooperateWithTableView(&table);
    EXPECT_EQ(table.model(), &source);
    EXPECT_EQ(source.table(), &table);
    // In Fatal mode the first broken model rule ends the run. The tester checks the model when it
    // is attached and again at each signal the model sends.
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(table.sizeHintForRow(0), int(GameUI::listRowHeight()));
}

TEST_F(ListTest, APressedRowHighlightsAndASelectedOneStaysHighlighted)
{
    // The states as the cell goes through them.
    EXPECT_EQ(ListCell::gradientAlpha(true, false), 0.6);
    // The first flag wins: with it set the alpha is 0.6 whether or not the second is set. The
    // second alone gives 1.0, and neither gives nullopt, which means no highlight at all rather
    // than a transparent one.
    EXPECT_EQ(ListCell::gradientAlpha(true, true), 0.6);
    EXPECT_EQ(ListCell::gradientAlpha(false, true), 1.0);
    EXPECT_EQ(ListCell::gradientAlpha(false, false), std::nullopt);

    QWidget window;
    window.resize(300, 300);
    // The window owns the table. The source is declared after the window, so it is destroyed
    // first, and the view lets go of a model that is destroyed.
    auto* table = new QListView(&window);
    table->setGeometry(0, 0, 300, 300);
    WordSource source(QStringLiteral("ListCell"));
    source.words = {QStringLiteral("Sea"), QStringLiteral("Fire"), QStringLiteral("Earth")};
    source.cooperateWithTableView(table);
    window.show();
    ListCellDelegate* delegate = BaseDataSource::delegateOf(table);
    const QModelIndex row = source.index(1, 0);
    const QPoint centre = table->visualRect(row).center();
    // Asks the selection model afresh at each call, so the same lambda follows the press, the
    // release and the clearing below.
    const auto selected = [&] { return table->selectionModel()->isSelected(row); };

    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre);
    // Between press and release the row counts as pressed, and 0.6 is due whatever selected()
    // answers at this moment.
    EXPECT_EQ(delegate->gradientAlphaFor(row, selected()), 0.6);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
    // The click must really have selected the row, or the 1.0 expected next would be tested on the
    // wrong state.
    ASSERT_TRUE(selected());
    EXPECT_EQ(delegate->gradientAlphaFor(row, selected()), 1.0) << "released over a selected row";
    table->clearSelection();
    EXPECT_EQ(delegate->gradientAlphaFor(row, selected()), std::nullopt) << "an unselected row hides it";
    // Row 1 was just cleared, so the picture shows one highlighted row above two plain ones.
    table->selectionModel()->select(source.index(0, 0), QItemSelectionModel::Select);
    SaveScreenshot(&window, QStringLiteral("list-selected-row"));
}

// A list narrower than a row ever was: rows take its width, it never scrolls sideways, and its
// thin bar shows only once the rows outgrow it.
TEST_F(ListTest, ANarrowListScrollsOnlyDownwardsOnAThinBarWhenItMust)
{
    QWidget window;
    window.resize(160, 200);
    auto* table = new QListView(&window);
    table->setGeometry(0, 0, 120, 200);
    WordSource source(QStringLiteral("ListCell"));
    source.words = {QStringLiteral("Sea"), QStringLiteral("Fire")};
    source.cooperateWithTableView(table);
    window.show();
    // A scroll bar reports itself visible only when its window is shown, and the view lays out its
    // rows through posted events. Both must have happened before the bars are read, or the checks
    // that they are hidden would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->verticalScrollBar()->isVisible()) << "nothing to scroll";
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    // The row is measured against the viewport as it is now, so the same check holds again below
    // when the vertical bar has appeared.
    EXPECT_EQ(table->visualRect(source.index(0, 0)).width(), table->viewport()->width());

    // The new rows are added to a copy and handed over by setWords, because the view is already
    // attached and needs the reset. Two words and twenty more make 22 rows.
    QStringList many = source.words;
    for (int i = 0; i < 20; ++i) many.append(QStringLiteral("Row %1").arg(i));
    source.setWords(many);
    // After a reset the view puts off its layout to the event loop; the scroll bar ranges are out
    // of date until that has run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(table->verticalScrollBar()->isVisible()) << "more rows than room";
    EXPECT_LE(table->verticalScrollBar()->width(), 8) << "a thin bar, not the desktop's";
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    // A hidden bar could still have a range to scroll by wheel or key, so the range itself must be
    // zero too.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->visualRect(source.index(0, 0)).width(), table->viewport()->width());
}

// A row's words, as the delegate tells them to a balloon that must keep off them: every letter the
// row draws (its text, cut short or whole, plain or attributed, and its value) lies inside them,
// and each holds some of the row's ink. Drawn on a clear ground without highlight or icons, all
// the row paints is its words.
TEST_F(ListTest, ARowsWordsHoldEveryLetterItDraws)
{
    // An empty value leaves the cell's value unset, and attributed chooses which of the two text
    // fields carries the text.
    struct Case {
        const char* name;
        const char* layout;
        QString text;
        QString value;
        bool attributed;
    };
    const Case cases[] = {
        {"a short text", "TreasureCell", QStringLiteral("Explore"), QString(), false},
        {"after the leading icon's slot", "ListCell", QStringLiteral("Search for Spirits"), QString(), false},
        {"with a value", "RaidCell", QStringLiteral("Hartwood"), QStringLiteral("12"), false},
        {"cut short before its value", "RaidCell", QStringLiteral("A name far too long to show whole in the row beside its value"),
         QStringLiteral("345"), false},
        {"attributed", "ListCell", QStringLiteral("Ashcairn"), QString(), true},
    };
    // The row starts at (10, 6) and not at the origin, so rectangles worked out without the row's
    // own position would miss the ink.
    const QRect row(10, 6, 260, int(GameUI::listRowHeight()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListCell cell{CellLayouts::requireLayout(QString::fromLatin1(c.layout))};
        // Only one of the two text fields is filled, so each case tests a single way of drawing
        // the text.
        if (c.attributed) cell.mainAttributedText = AttributedString(c.text);
        else cell.mainText = c.text;
        if (!c.value.isEmpty()) cell.value = c.value;
        const QList<QRectF> words = ListCellDelegate::wordRects(cell, row);
        ASSERT_FALSE(words.isEmpty()) << "a row with text has words";
        // The row drawn as its list draws it.
        struct OneRow : QAbstractListModel {
            ListCell cell;
            int rowCount(const QModelIndex& = {}) const override { return 1; }
            // Every role but CellRole gets an invalid variant, so the delegate has only the cell
            // itself to draw from, the same cell that wordRects was given.
            QVariant data(const QModelIndex&, int role) const override { return role == CellRole ? QVariant::fromValue(cell) : QVariant(); }
        } model;
        model.cell = cell;
        // QRect::right() is the last column inside the row, here 10 + 260 - 1 = 269, so the image
        // is 281 wide and leaves 11 columns beyond the row, and 7 lines below it. Ink that spills
        // over the row's edge is then seen and not clipped away.
        QImage drawn(row.right() + 12, row.bottom() + 8, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&drawn);
            QStyleOptionViewItem option;
            option.rect = row;
            // Enabled but not selected: a highlight would paint the whole row, and its ground
            // would count as ink outside the words.
            option.state = QStyle::State_Enabled;
            // A fresh delegate has seen no mouse press, so no pressed highlight is drawn either.
            ListCellDelegate().paint(&painter, option, model.index(0, 0));
        }
        QList<int> inkIn(words.size(), 0);
        int astray = 0;
        QPoint firstAstray;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Pixels with an alpha below 40 of 255, about a sixth, are passed over as the
                // faint fringe of smoothed letters.
                if (qAlpha(drawn.pixel(x, y)) < 40) continue;
                bool inside = false;
                // Each rectangle is widened by one pixel and tested against the pixel's centre.
                // With a right edge at 100, pixel 100 (centre 100.5) is inside and pixel 101
                // (centre 101.5) is not. A pixel where two rectangles overlap counts for both.
                for (qsizetype i = 0; i < words.size(); ++i)
                    if (words.at(i).adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) {
                        ++inkIn[i];
                        inside = true;
                    }
                // The counter goes up only for ink outside the words, as the second operand is
                // skipped otherwise. The position is kept for the first such pixel alone, the
                // leftmost on the topmost line.
                if (!inside && astray++ == 0) firstAstray = QPoint(x, y);
            }
        EXPECT_EQ(astray, 0) << "of the row's ink lies outside its words, the first at " << firstAstray.x() << "," << firstAstray.y();
        // This is the other half of the check: rectangles that were far too many would hold all
        // the ink and pass above, but one lying over blank ground fails here.
        for (qsizetype i = 0; i < words.size(); ++i) EXPECT_GT(inkIn.at(i), 0) << "word " << i << " holds no ink";
    }
}

// --- Over a game --------------------------------------------------------------------------------

class GameListTest : public GameUiTest {};

TEST_F(GameListTest, DeitiesSpiritsSacredTimeAndRewardsEachHaveTheirFilter)
{
    QListView table;
    DeityDataSource source(QStringLiteral("DeityCell"), &table);
    // One source draws different cells under different filters, so given a table it registers all
    // these layouts and not only the one it was named with.
    for (const char* id : {"SpiritCell", "SacredTimeCell", "ListCell", "DeityCell"})
        EXPECT_TRUE(BaseDataSource::delegateOf(&table)->isRegistered(QString::fromLatin1(id))) << id;
    table.setModel(&source);
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(source.filter(), DeityDataSource::Nothing);
    source.setDeities({4, 3, 2, 1});
    EXPECT_EQ(source.rowCount(), 0) << "nothing until a filter is set";

    // Changing the filter rebuilds the rows from the lists handed in before.
    source.setFilter(DeityDataSource::Deities);
    // Deities presented as 1 or 4, by name (Orm, number 3, is presented as 2).
    EXPECT_EQ(source.rowCount(), 3);
    QStringList names;
    for (int row = 0; row < source.rowCount(); ++row) names << game->nameOfDeity(source.dataForRow(row).toInt());
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    // Deity 3 was handed in but the filter leaves it out; the lookup searches the rows shown and
    // not the list given.
    EXPECT_EQ(source.rowForDeity(3), DeityDataSource::kNotFound);
    EXPECT_EQ(source.rowForDeity(source.dataForRow(2).toInt()), 2);
    EXPECT_EQ(source.index(0, 0).data(CellIDRole).toString(), QStringLiteral("DeityCell"));
    // Four deities were given and three are shown.
    EXPECT_TRUE(source.description().endsWith(QStringLiteral(" 4 (3) entities")));

    // Plain setters are invisible until the next rebuild; the same filter does not rebuild.
    source.setSpirits({QStringLiteral("Old Stag"), QStringLiteral("Bramblewife")});
    source.setRewards({QStringLiteral("A fine horse")});
    source.setSacredTime(game->chapter().allSacredTimeMagic());
    source.setFilter(DeityDataSource::Deities);
    EXPECT_EQ(source.rowCount(), 3);

    // The new filter picks up the spirits set above and sorts them: Bramblewife was given second
    // and comes at row 0, with Old Stag at row 1.
    source.setFilter(DeityDataSource::Spirits);
    EXPECT_EQ(source.dataForRow(0).toString(), QStringLiteral("Bramblewife"));
    EXPECT_EQ(source.rowForSpirit(QStringLiteral("Old Stag")), 1);
    EXPECT_EQ(source.rowForSpirit(QStringLiteral("Hollow Mouth")), DeityDataSource::kNotFound);
    ListCell spirit = source.cellForRow(0);
    EXPECT_EQ(spirit.cellID, QStringLiteral("SpiritCell"));
    EXPECT_EQ(spirit.icon->image, game->runeForSpirit(QStringLiteral("Bramblewife")));
    // The icon column exists in this layout but is empty. That differs from a column the layout
    // lacks, where the optional itself has no value and must not be dereferenced.
    EXPECT_FALSE(spirit.tertiaryIcon->visible());
    EXPECT_EQ(spirit.accessibilityLabel, QStringLiteral("Bramblewife"));

    source.setFilter(DeityDataSource::Rewards);
    ListCell reward = source.cellForRow(0);
    EXPECT_EQ(reward.mainText, QStringLiteral("A fine horse"));
    EXPECT_FALSE(reward.icon->visible() || reward.secondaryIcon->visible() || reward.tertiaryIcon->visible());

    source.setFilter(DeityDataSource::SacredTime);
    EXPECT_EQ(source.rowCount(), game->chapter().allSacredTimeMagic().size());
    EXPECT_EQ(source.cellForRow(0).cellID, QStringLiteral("SacredTimeCell"));
}

TEST_F(GameListTest, ADeityRowShowsItsHolyPlaceAndSacrifice)
{
    DeityDataSource source(QStringLiteral("DeityCell"));
    source.setDeities({1});
    source.setFilter(DeityDataSource::Deities);
    const QString name = game->nameOfDeity(1);
    struct Case {
        // The sizes run from 0 for no temple to 3 for a great temple. An empty icon means the
        // column is hidden, and the suffix is what the spoken label adds to the name.
        int size;
        bool sacrificed;
        const char* icon;
        const char* suffix;
    };
    for (const Case& c : {Case{0, false, "", ""}, Case{1, false, "Rune_Shrine_", " (Shrine)"},
                          Case{2, true, "Rune_Temple_", " (Temple). Recently sacrificed."},
                          Case{3, false, "Rune_GreatTemple_", " (Great Temple)"}}) {
        us->setTempleSizeFor(1, c.size);
        // Zero clears the mark, so the sacrifice of the size 2 case does not carry over into the
        // next one.
        us->setSacrifice(1, c.sacrificed ? 3 : 0);
        // The cell is asked for again in each round without resetting the source, so a row shows
        // the clan's present state and not that of the last rebuild.
        const ListCell cell = source.cellForRow(0);
        EXPECT_EQ(cell.mainText, name);
        EXPECT_EQ(cell.icon->image, game->runeForDeity(1));
        EXPECT_EQ(cell.secondaryIcon->visible() ? cell.secondaryIcon->image : QString(), QString::fromLatin1(c.icon));
        EXPECT_EQ(cell.secondaryIcon->alpha, 1.0) << "no damage outside the later chapter";
        EXPECT_EQ(cell.tertiaryIcon->visible(), c.sacrificed);
        EXPECT_EQ(cell.accessibilityLabel, name + QString::fromLatin1(c.suffix));
        EXPECT_EQ(cell.accessibilityHint, game->descriptionOfDeity(1));
    }
    // A dead deity is struck through unless the scenes say otherwise.
    us->setDeityDead(1);
    EXPECT_TRUE(source.cellForRow(0).mainTextStruckThrough);
    Game::setVariableToInteger(QStringLiteral("noStrikethrough"), 1);
    EXPECT_FALSE(source.cellForRow(0).mainTextStruckThrough);
    // The console's switch shows the temple's hit points.
    us->setTempleSizeFor(1, 2);
    // The switch is static and shared by every deity source, so it must be turned off again below
    // or later tests would see numbers after the names.
    DeityDataSource::setShowTempleHitPoints(true);
    EXPECT_EQ(source.cellForRow(0).mainText, name) << "no hit points kept in this chapter";
    us->setTempleHPFor(1, 7);
    EXPECT_EQ(source.cellForRow(0).mainText, QStringLiteral("%1 7").arg(name));
    DeityDataSource::setShowTempleHitPoints(false);
    // A layout without the temple column shows neither the column nor the spoken marks.
    DeityDataSource narrow(QStringLiteral("RaidCell"));
    narrow.setDeities({1});
    narrow.setFilter(DeityDataSource::Deities);
    // The optional is empty here and not merely hidden, so code that fills or reads this column
    // must first ask whether it is there.
    EXPECT_FALSE(narrow.cellForRow(0).secondaryIcon.has_value());
    EXPECT_TRUE(narrow.cellForRow(0).accessibilityLabel.isEmpty());
}

TEST_F(GameListTest, SacredTimeBoxesShowAllottedLevelsWithinTheMaximum)
{
    DeityDataSource source(QStringLiteral("DeityCell"));
    const SacredTimeMagicInfo area = game->chapter().allSacredTimeMagic().value(0);
    source.setSacredTime({area});
    source.setFilter(DeityDataSource::SacredTime);
    // The maximum decides how many boxes stand open when nothing is allotted.
    const int maximum = game->maxMagic(area.magic);
    ASSERT_EQ(maximum, 2) << "the sample chapter allows two levels";
    struct Case {
        int level;
        std::array<const char*, 3> boxes;  // "" hidden
        const char* label;
    };
    // With a maximum of 2, level 0 shows two unticked boxes and hides the third, and level 1 ticks
    // the first. Level 3 goes one past the maximum: both boxes are ticked and the third appears as
    // Checkbox_Down. The spoken label adds the level only when it is above zero.
    for (const Case& c : {Case{0, {"Checkbox_Off", "Checkbox_Off", ""}, ""}, Case{1, {"Checkbox_On", "Checkbox_Off", ""}, " 1"},
                          Case{3, {"Checkbox_On", "Checkbox_On", "Checkbox_Down"}, " 3"}}) {
        us->setSacredTimeMagic(area.magic, c.level);
        const ListCell cell = source.cellForRow(0);
        // Pointers to the three icon columns let the loop go through them by number; they point
        // into the cell, which lives until the end of the round.
        const std::optional<CellIcon>* icons[] = {&cell.icon, &cell.secondaryIcon, &cell.tertiaryIcon};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((*icons[i])->visible() ? (*icons[i])->image : QString(), QString::fromLatin1(c.boxes[size_t(i)]))
                << "level " << c.level << " box " << i + 1;
        EXPECT_EQ(cell.accessibilityLabel, area.name + QString::fromLatin1(c.label));
        EXPECT_EQ(cell.accessibilityHint, area.explanation);
    }
}

TEST_F(GameListTest, MythRowsTellKnowledgeOrTheRitualsFate)
{
    // Years are turns / 11, truncated; the chapter waits R years before a ritual repeats.
    struct Case {
        const char* what;
        // All three are turns and not years; -1 means it never happened.
        int now, completed, started;
        const char* image;
        const char* suffix;
    };
    const int R = 3;
    // With R = 3, a completion at turn 67 is year 6 against year 9 now, a gap of 3 and still
    // recent; turn 56 is year 5, a gap of 4 and no longer. A start later than the completion is a
    // failure: 90 against 20 shows as failed in year 9, but by turn 200, year 18, it has faded and
    // the old completion counts again. A start at 90 completed at 95 is no failure.
    const Case cases[] = {
        {"never", 100, -1, -1, "", ""},
        {"completed exactly R years ago", 100, 100 - 11 * R, -1, "RitualPerformedRecently", " (performed recently)"},
        {"completed long ago", 100, 100 - 11 * (R + 1), -1, "RitualPerformed", " (performed)"},
        {"failed after an old completion", 100, 20, 90, "RitualFailed", " (failed)"},
        {"failed long ago", 200, 20, 90, "RitualPerformed", " (performed)"},
        {"begun before its completion", 100, 95, 90, "RitualPerformedRecently", " (performed recently)"},
    };
    for (const Case& c : cases) {
        // The standing is worked out from the numbers passed in, so these cases leave the clan's
        // own ritual record alone.
        const MythDataSource::RitualMark mark = MythDataSource::markFor(PlayerClan::ritualStanding(c.now, c.completed, c.started, R));
        EXPECT_EQ(mark.image, QString::fromLatin1(c.image)) << c.what;
        EXPECT_EQ(mark.suffix, QString::fromLatin1(c.suffix)) << c.what;
    }

    MythDataSource source(QStringLiteral("MythCell"));
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The tester is already attached, so it also checks the signals sent as the rows come in.
    source.setMyths({1, 2, 3});
    us->setMythKnown(1, 3);
    us->setMythKnown(2, 2);
    const MythInfo* first = source.mythInfoForRow(0);
    ASSERT_NE(first, nullptr);
    ListCell cell = source.cellForRow(0);
    // Knowledge 3 shows the secrets rune, and 2 the details rune on the next row.
    EXPECT_EQ(cell.icon->image, QStringLiteral("Rune_Secret_"));
    EXPECT_EQ(cell.accessibilityLabel, first->name + QStringLiteral(" (secrets)"));
    EXPECT_EQ(source.cellForRow(1).icon->image, QStringLiteral("Rune_Details_"));
    EXPECT_EQ(source.mythForRow(2), 3);
    // A row past the end gives 0, which therefore stands for no myth.
    EXPECT_EQ(source.mythForRow(9), 0);

    // In this mode a row takes its name and hint from the quest, and the third icon carries the
    // ritual's mark instead of the first telling knowledge.
    source.setShowPerformedStatus(true);
    // A cell is a snapshot, so it must be fetched again after the mode has changed.
    cell = source.cellForRow(2);
    EXPECT_EQ(cell.mainText, source.mythInfoForRow(2)->questName);
    EXPECT_EQ(cell.accessibilityLabel, source.mythInfoForRow(2)->questName) << "no ritual yet";
    EXPECT_FALSE(cell.tertiaryIcon->visible());
    EXPECT_EQ(cell.accessibilityHint, source.mythInfoForRow(2)->questSummary);
}

TEST_F(GameListTest, TreasureAndRaidRows)
{
    QVariantMap entry{{QStringLiteral("key"), 2000}, {QStringLiteral("name"), QStringLiteral("Drum of Echoes")},
                      {QStringLiteral("summary"), QStringLiteral("Its beat carries over the hills.")}};
    TreasureDataSource treasures;
    QAbstractItemModelTester treasureTester(&treasures, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The treasure is built from a dictionary entry; its name becomes the row's text and its
    // summary the spoken hint.
    treasures.setTreasures({Treasure::initWithDefinition(TreasureDefinition::initWithDictionary(entry))});
    const ListCell treasure = treasures.cellForRow(0);
    EXPECT_EQ(treasure.mainText, QStringLiteral("Drum of Echoes"));
    EXPECT_EQ(treasure.accessibilityHint, QStringLiteral("Its beat carries over the hills."));
    EXPECT_TRUE(treasures.description().endsWith(QStringLiteral(" 1 treasures")));

    struct Case {
        qint32 type, winner;
        const char* image;
        const char* suffix;
        // A herd raid of ours that ended before any fighting.
        bool unfought = false;
    };
    // The sign of winner tells whose way it went, above zero for us. For type -4 a size of 20
    // means tribute, but the herd and honor types have no tribute outcome and fall back to the
    // inconclusive picture, with no suffix. So does type -5 even with a winner. The unfought flag
    // changes the words and keeps the picture.
    const Case cases[] = {
        {-4, 1, "RuneRaid_Victory_", " (victory)"},
        {-4, -1, "RuneRaid_Loss_", " (loss)"},
        {-4, 20, "RuneTributeRaid_Victory_", " (they paid tribute)"},
        {-4, -20, "RuneTributeRaid_Loss_", " (we paid tribute)"},
        {-4, 0, "InconclusiveBattle_", ""},
        {-9, 1, "RuneRaidHerd_Victory_", " (herd raid)"},
        {-9, -1, "RuneRaidHerd_Loss_", " (herd raid detected)"},
        {-9, 20, "InconclusiveBattle_", ""},
        {-13, 1, "RuneRaidHonor_Victory_", " (honor raid victory)"},
        {-13, -20, "InconclusiveBattle_", ""},
        {-7, -1, "War_Loss", " (campaign loss)"},
        {-5, 1, "InconclusiveBattle_", ""},
        {-9, 1, "RuneRaidHerd_Victory_", " (herd raid: nobody saw us, and we drove their herds off)", true},
        {-9, -1, "RuneRaidHerd_Loss_", " (herd raid: they saw us, and we came home before any fighting)", true},
    };
    RaidDataSource raids(QStringLiteral("RaidCell"));
    QAbstractItemModelTester raidTester(&raids, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Clan* other = others[0];
    for (const Case& c : cases) {
        // Naming the QList type picks the overload that takes plain rows; the other takes the
        // clan's raid records and is tried at the end.
        raids.setRaids(QList<RaidDataSource::Row>{{other->index(), c.type, c.winner, c.unfought}});
        const ListCell cell = raids.cellForRow(0);
        EXPECT_EQ(raids.dataForRow(0).toMap().value(QStringLiteral("unfought")).toBool(), c.unfought);
        EXPECT_EQ(cell.icon->image, QString::fromLatin1(c.image)) << c.type << " " << c.winner;
        EXPECT_EQ(cell.accessibilityLabel, other->name() + QString::fromLatin1(c.suffix)) << c.type << " " << c.winner;
        EXPECT_EQ(cell.mainText, other->name());
    }
    // The player clan's own records.
    std::vector<std::unique_ptr<Raid>> records;
    records.push_back(Raid::raidWithClan(others[1]->index(), -4, 12, 1, 0));
    // Rows made from records offer the same map as plain rows, so the other clan is found under
    // the same key.
    raids.setRaids(records);
    EXPECT_EQ(raids.dataForRow(0).toMap().value(QStringLiteral("otherClan")).toInt(), others[1]->index());
    EXPECT_EQ(raids.cellForRow(0).accessibilityHint, others[1]->explanationWithDetail(2));
}

TEST_F(GameListTest, FortificationsHeldOrStillToBuild)
{
    FortificationDataSource forts(QStringLiteral("FortCell"));
    QAbstractItemModelTester tester(&forts, QAbstractItemModelTester::FailureReportingMode::Fatal);
    us->setFortifications(0);
    // The list is worked out from the clan's holdings when this is called, so it has to come after
    // setFortifications.
    forts.setBuildable(true);
    ASSERT_EQ(forts.rowCount(), 1) << "the palisade can be built; the hillfort never is";
    ListCell cell = forts.cellForRow(0);
    EXPECT_EQ(cell.mainText, QStringLiteral("Palisade"));
    EXPECT_EQ(cell.icon->image, QStringLiteral("Rune_Palisade_"));
    EXPECT_EQ(cell.accessibilityHint, QStringLiteral("Cost: 20 goods"));

    // Everything built: one row says so.
    us->setFortifications(kBuildableFortifications);
    // The same value is passed again to take up the new holdings. The deity list differs here: it
    // ignores a filter that is already set.
    forts.setBuildable(true);
    ASSERT_EQ(forts.rowCount(), 1);
    // The row that says all is built has no fortification behind it, so whoever handles a chosen
    // row must check for an invalid variant first.
    EXPECT_FALSE(forts.dataForRow(0).isValid());
    cell = forts.cellForRow(0);
    EXPECT_EQ(cell.mainText, QStringLiteral("all fortifications built"));
    EXPECT_EQ(cell.mainTextColor, GameUI::lightUIColor());

    // The held hillfort shows its state.
    us->setFortifications(kHillfort);
    // False lists what the clan holds instead of what it could still build, and so the hillfort
    // appears here.
    forts.setBuildable(false);
    ASSERT_EQ(forts.rowCount(), 1);
    Game::setVariableToInteger(QStringLiteral("fortValueMax"), 9);
    struct Case {
        int value;
        const char* icon;
    };
    // Out of a maximum of 9, the number in the picture's name rises as the value falls: 8 gives 1,
    // 5 gives 2, 3 gives 3 and 0 gives 4. Only the full 9 shows the plain hillfort.
    for (const Case& c : {Case{0, "Rune_Hillfort4_"}, Case{3, "Rune_Hillfort3_"}, Case{5, "Rune_Hillfort2_"},
                          Case{8, "Rune_Hillfort1_"}, Case{9, "Rune_Hillfort_"}}) {
        // The variable is read each time a cell is made, so the row follows it without another
        // setBuildable.
        Game::setVariableToInteger(QStringLiteral("fortValue"), c.value);
        cell = forts.cellForRow(0);
        EXPECT_EQ(cell.icon->image, QString::fromLatin1(c.icon)) << c.value;
        EXPECT_EQ(cell.mainText, QStringLiteral("Hillfort %1").arg(game->fortDamage()));
        EXPECT_TRUE(cell.accessibilityHint.isEmpty()) << "costs only while building";
    }
}

TEST_F(GameListTest, ListsSideBySideOnTwoProfiles)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        // The profile has to change before the window is made, because the screen size and the row
        // heights are taken from it.
        useLayout(layout);
        QWidget window;
        window.resize(int(GameUI::screenWidth()), int(GameUI::screenHeight()));
        window.setAutoFillBackground(true);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, GameUI::sagaBackgroundColor());
        window.setPalette(p);
        // The 40 covers four gaps of 10: both margins and the two spaces between the lists. A
        // window 1024 wide gives lists of 328 at 10, 348 and 686, the last ending at 1014.
        const int width = (window.width() - 40) / 3;
        const auto makeList = [&](int column) {
            auto* list = new QListView(&window);
            list->setGeometry(10 + column * (width + 10), 20, width, window.height() - 40);
            list->setFrameShape(QFrame::NoFrame);
            // An unfilled viewport lets the window's background colour show through behind the
            // rows.
            list->viewport()->setAutoFillBackground(false);
            return list;
        };
        us->setTempleSizeFor(1, 2);
        us->setTempleSizeFor(2, 3);
        us->setSacrifice(2, 2);
        DeityDataSource deities(QStringLiteral("DeityCell"));
        QListView* deityList = makeList(0);
        // The source becomes the table's model before its rows are set, so the view must follow
        // the resets that come after.
        deities.cooperateWithTableView(deityList);
        deities.setDeities({1, 2, 4});
        deities.setFilter(DeityDataSource::Deities);

        RaidDataSource raids(QStringLiteral("RaidCell"));
        QListView* raidList = makeList(1);
        raids.cooperateWithTableView(raidList);
        // These rows leave out the unfought flag, which keeps its default.
        raids.setRaids(QList<RaidDataSource::Row>{{others[0]->index(), -4, 1},
                                                  {others[1]->index(), -9, -1},
                                                  {others[2]->index(), -7, 1},
                                                  {others[3]->index(), -4, 0}});

        MythDataSource myths(QStringLiteral("MythCell"));
        QListView* mythList = makeList(2);
        myths.cooperateWithTableView(mythList);
        us->setMythKnown(1, 3);
        us->setMythKnown(2, 2);
        myths.setMyths({1, 2});
        window.show();
        EXPECT_EQ(deities.rowCount(), 3);
        EXPECT_EQ(raids.rowCount(), 4);
        EXPECT_EQ(myths.rowCount(), 2);
        // Each list shows its own rows, the first one in view.
        for (QListView* list : {deityList, raidList, mythList}) {
            ASSERT_NE(list->model(), nullptr);
            // A row that was not laid out has an empty rectangle, which the height check below
            // catches; the overlap with the viewport then shows that the list has not started
            // scrolled past it.
            const QRect first = list->visualRect(list->model()->index(0, 0));
            EXPECT_GT(first.height(), 0);
            EXPECT_TRUE(list->viewport()->rect().intersects(first));
        }
        EXPECT_EQ(deityList->model(), &deities);
        EXPECT_EQ(raidList->model(), &raids);
        EXPECT_EQ(mythList->model(), &myths);
        // The profile's name goes into the file name, so the second round does not overwrite the
        // first one's picture.
        SaveScreenshot(&window, QStringLiteral("lists-%1").arg(DeviceProfile::current().name));
    }
}

}  // namespace
