// The War screen.
#include "ui/screens/WarScreenController.h"

#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/ScriptTypes.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/FortificationDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/RaidDataSource.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/VarnholSound.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace warscreen {

// The health codes the warriors and commoners are counted by.
constexpr int kWarHealthy = 0;
// Together with kWarHealthy these are the arguments of warriorsWithHealth and commonersWithHealth,
// so they have to match the codes the clan counts people by. The page asks for 0, 2 and 3 only.
constexpr int kWarSick = 2;
constexpr int kWarWounded = 3;

// The widest screens (in points) that shorten the column captions: all three to one letter,
// and only the wounded one to "Wound".
constexpr double kLetterCaptionsWidth = 480;
// Both limits are inclusive: a screen exactly 568 points wide still gets the short caption.
constexpr double kShortWoundedWidth = 568;

// The label belongs to its Qt parent, so nothing here deletes it. The default alignment suits the
// number cells; the row titles pass a left alignment instead.
StandardLabel* makeWarInk(QWidget* parent, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    return label;
}

// The full word is also stored as the accessible name, so a caption that applyColumnCaptions later
// shortens to a letter is still spoken in full.
StandardLabel* makeWarCaption(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new CaptionLabel(parent);
    label->setText(text);
    label->setAccessibleName(text);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::fadedInkColor());
    return label;
}

}  // namespace warscreen

// Builds the phrase by wrapping the text so far in a longer pattern for each count above zero.
// With 12 healthy, 3 away, 0 sick and 1 wounded, and the words Swords and Sword, it gives "12
// Swords, 3 away, 1 wounded".
QString WarScreenAccessibility::healthyText(int healthy, int away, int sick, int wounded, const QString& plural, const QString& singular)
{
    // Only exactly one takes the singular, so none reads "0 Swords". Each arg() replaces the
    // lowest-numbered marker left in the string, so the words passed in must not themselves
    // contain markers such as %1.
    QString text = QStringLiteral("%1 %2").arg(healthy).arg(healthy == 1 ? singular : plural);
    if (away > 0) text = QStringLiteral("%1, %2 away").arg(text).arg(away);
    if (sick > 0) text = QStringLiteral("%1, %2 sick").arg(text).arg(sick);
    if (wounded > 0) text = QStringLiteral("%1, %2 wounded").arg(text).arg(wounded);
    return text;
}

// The label shows the bare number while the spoken name carries the whole row, so the away, sick
// and wounded counts are heard without visiting their own cells.
void WarScreenAccessibility::setHealthy(QLabel* label, int healthy, int away, int sick, int wounded, const QString& plural,
                                        const QString& singular)
{
    ClanAccessibility::setToInt32(label, healthy);
    // Set after the number, so that this phrase is the name that stands whatever setToInt32 does
    // to the label.
    label->setAccessibleName(healthyText(healthy, away, sick, wounded, plural, singular));
}

// Builds the controls but reads nothing from the clan: the figures arrive through setupUI.
// buildControls has to come before any fill, because the fill methods use the labels and data
// sources without checking them for null.
WarScreenController::WarScreenController(QWidget* parent) : ManagementController(QStringLiteral("WarScreen"), parent)
{
    setScreenIndex(screen_War);
    buildControls();
    // A virtual call made in a constructor runs this class's own version, even for an object of a
    // derived class.
    observeAgain();
}

// Registers the screen for the notice that a description was hidden. The screen itself is passed
// as the last argument, the same pointer the destructor hands to removeObserversOf.
void WarScreenController::observeAgain()
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kHideDescriptionNotification),
                                                    [this](const Notification&) { descriptionHidden(); }, nullptr, this);
}

// The registered callback captures this, so it must be gone from the centre before the screen is.
WarScreenController::~WarScreenController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

QListView* WarScreenController::makeList(const QString& name) { return PageLists::makeList(this, name); }

// Lays the page out from top to bottom (warriors, lists, buttons), then connects the buttons,
// attaches the data sources to the lists and fits the captions. The later steps depend on the
// earlier ones: the sources need their lists, and the captions need their labels.
void WarScreenController::buildControls()
{
    using namespace warscreen;
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    // The column titles at the top keep a little parchment between them and the page's border.
    setPageMargins(big ? QMargins(40, 24, 40, 22) : QMargins(40, 20, 40, 6));
    page->setSpacing(big ? 12 : 4);

    // The warriors: a row each for the elite and the regulars, healthy, away, sick and wounded.
    auto* top = new QHBoxLayout();
    top->setSpacing(big ? 28 : 16);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(big ? 22 : 16);
    grid->setVerticalSpacing(big ? 6 : 0);
    // Column 0 of the grid is left for the row titles, so the four captions take columns 1 to 4.
    // This one is not kept in a field because its text never changes with the width.
    grid->addWidget(makeWarCaption(QStringLiteral("Healthy"), this, Qt::AlignRight | Qt::AlignVCenter), 0, 1);
    m_absentCaption = makeWarCaption(QStringLiteral("Away"), this, Qt::AlignRight | Qt::AlignVCenter);
    m_sickCaption = makeWarCaption(QStringLiteral("Sick"), this, Qt::AlignRight | Qt::AlignVCenter);
    m_woundedCaption = makeWarCaption(QStringLiteral("Wounded"), this, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_absentCaption, 0, 2);
    grid->addWidget(m_sickCaption, 0, 3);
    grid->addWidget(m_woundedCaption, 0, 4);
    // Each row holds the addresses of the label fields, so that the loop below can create the
    // labels and store them in the members at once.
    const struct {
        const char* title;
        QLabel** healthy;
        QLabel** away;
        QLabel** sick;
        QLabel** wounded;
    } rows[] = {{"Swords (elite)", &m_eliteWarriors, &m_eliteWarriorsAbsent, &m_eliteWarriorsSick, &m_eliteWarriorsWounded},
                {"Bows (regulars)", &m_regularWarriors, &m_regularWarriorsAbsent, &m_regularWarriorsSick, &m_regularWarriorsWounded}};
    int r = 1;
    for (const auto& row : rows) {
        auto* title = makeWarInk(this, Qt::AlignLeft | Qt::AlignVCenter);
        title->setText(QString::fromLatin1(row.title));
        grid->addWidget(title, r, 0);
        // The order here must follow the captions: cell 0 goes to column 1 under "Healthy", and
        // cell 3 to column 4 under "Wounded".
        QLabel** cells[] = {row.healthy, row.away, row.sick, row.wounded};
        for (int c = 0; c < 4; ++c) {
            *cells[c] = makeWarInk(this);
            grid->addWidget(*cells[c], r, c + 1);
        }
        ++r;
    }
    top->addLayout(grid);
    m_adjustWarriorsButton = new PageButton(QStringLiteral("Warriors"), this);
    m_adjustWarriorsButton->setAccessibleName(QStringLiteral("Recruit or dismiss warriors"));
    top->addWidget(m_adjustWarriorsButton, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the numbers and their button together at the
    // left.
    top->addStretch(1);
    page->addLayout(top);

    m_raidButton = new PageButton(QStringLiteral("Raid"), this);
    m_raidButton->setAccessibleName(QStringLiteral("Raid"));
    m_herdRaidButton = new PageButton(QStringLiteral("Herd Raid"), this);
    m_herdRaidButton->setAccessibleName(QStringLiteral("Herd Raid"));
    m_honorRaidButton = new PageButton(QStringLiteral("Honor Raid"), this);
    m_honorRaidButton->setAccessibleName(QStringLiteral("Honor Raid"));
    m_fortificationsButton = new PageButton(QStringLiteral("Fortify"), this);
    m_fortificationsButton->setAccessibleName(QStringLiteral("Fortify"));
    for (StandardButton* button : {m_adjustWarriorsButton, m_raidButton, m_herdRaidButton, m_honorRaidButton, m_fortificationsButton})
        button->setMinimumSize(big ? 150 : 130, big ? 40 : 32);
    // This order is the one shown, from left to right or from top to bottom. The warriors button
    // is left out because it already stands beside the grid.
    StandardButton* const actions[] = {m_raidButton, m_herdRaidButton, m_honorRaidButton, m_fortificationsButton};

    // The raids either way and the works built, in three columns.
    auto* lists = new QHBoxLayout();
    lists->setSpacing(big ? 24 : 12);
    // One line of label text plus 8, rounded up to a whole pixel: a line spacing of 17.2 gives
    // 25.2 and so 26. It is the least height of each list, enough for about one row when the page
    // is short.
    const double rowHeight = std::ceil(QFontMetricsF(StandardLabel().labelFont()).lineSpacing() + 8);
    const struct {
        const char* caption;
        QLabel** label;
        QListView** list;
    } columns[] = {{"We raided", &m_raidedCaption, &m_raidedClans},
                   {"Raided us", &m_raidedByCaption, &m_raidedByClans},
                   {"Fortifications", &m_fortificationsCaption, &m_fortifications}};
    // Both of these outlive the loop: lastColumn ends as the fortifications column, which receives
    // the buttons on the big layout, and stacks keeps every column so that its empty note can be
    // inserted once the data sources exist.
    QVBoxLayout* lastColumn = nullptr;
    QList<QVBoxLayout*> stacks;
    for (const auto& column : columns) {
        auto* stack = new QVBoxLayout();
        stack->setSpacing(big ? 4 : 1);
        *column.label = makeWarCaption(QString::fromLatin1(column.caption), this);
        stack->addWidget(*column.label);
        *column.list = makeList(QString::fromLatin1(column.caption));
        (*column.list)->setMinimumHeight(int(rowHeight));
        // The stretch of 1 gives the list all the height its caption leaves; the same stretch on
        // the columns shares the width equally.
        stack->addWidget(*column.list, 1);
        lists->addLayout(stack, 1);
        stacks.append(stack);
        lastColumn = stack;
    }
    page->addLayout(lists, 1);

    if (big) {
        // On the big layouts the council's row stands on the strip right below the page's foot,
        // under the first two columns: a seat with a button above it leaves its remark no way
        // down to its face, and the page's advice speaks from the first seats. So the buttons
        // stand one above the other at the foot of the last column, beside the row, and the
        // parchment above the seats is left to the remark and its pointer.
        auto* stacked = new QVBoxLayout();
        stacked->setSpacing(10);
        for (StandardButton* button : actions) stacked->addWidget(button, 0, Qt::AlignRight);
        // The list above keeps its stretch, so the buttons settle at the foot of the column and
        // this list becomes shorter than the other two.
        lastColumn->addSpacing(12);
        lastColumn->addLayout(stacked);
    } else {
        auto* buttons = new QHBoxLayout();
        // Equal stretches at both ends centre the row of buttons.
        buttons->addStretch(1);
        for (StandardButton* button : actions) buttons->addWidget(button);
        buttons->addStretch(1);
        page->addLayout(buttons);
    }

    connect(m_adjustWarriorsButton, &QAbstractButton::clicked, this, [this] { showWarriorsDialog(); });
    connect(m_raidButton, &QAbstractButton::clicked, this, [this] { showRaidDialog(); });
    connect(m_herdRaidButton, &QAbstractButton::clicked, this, [this] { showHerdRaidDialog(); });
    connect(m_honorRaidButton, &QAbstractButton::clicked, this, [this] { showHonorRaidDialog(); });
    connect(m_fortificationsButton, &QAbstractButton::clicked, this, [this] { showFortifyDialog(); });

    // The works are only listed; the raids open the other clan's balloon.
    m_fortDataSource = new FortificationDataSource(QStringLiteral("DeityCell"), this);
    m_fortDataSource->cooperateWithTableView(m_fortifications);
    m_fortifications->setSelectionMode(QAbstractItemView::NoSelection);
    m_raidedByDataSource = new RaidDataSource(QStringLiteral("DeityCell"), this);
    m_raidedByDataSource->cooperateWithTableView(m_raidedByClans);
    m_raidedDataSource = new RaidDataSource(QStringLiteral("DeityCell"), this);
    m_raidedDataSource->cooperateWithTableView(m_raidedClans);
    // An empty column says so under its caption, as the Wealth page's lists do.
    BaseDataSource* const rowsOf[] = {m_raidedDataSource, m_raidedByDataSource, m_fortDataSource};
    // Position 1 lies between the caption at 0 and the list, which moves down to 2. The sources
    // are matched to the columns by index, so rowsOf must keep the order of the columns table:
    // raided, raided by, fortifications.
    for (int i = 0; i < 3; ++i) stacks[i]->insertWidget(1, PageLists::makeNoneWhileEmpty(this, rowsOf[i]));
    // The list is passed along with the index because both raid lists share one handler, which
    // works out from it the data source and the list to clear.
    connect(m_raidedClans, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { raidRowSelected(m_raidedClans, index); });
    connect(m_raidedByClans, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { raidRowSelected(m_raidedByClans, index); });

    // This can only come after the caption labels are made, as they are used unchecked.
    applyColumnCaptions(GameUI::screenWidth());
}

// The first fill is a full one: every list is set whether or not its rows differ from what its
// source holds.
void WarScreenController::setupUI()
{
    ManagementController::setupUI();
    fillFromGame();
}

// updateUI refills only what changed; the second, full fill then sets the lists again even where
// their rows are equal.
void WarScreenController::refreshAfterAway()
{
    updateUI();
    fillFromGame();
}

void WarScreenController::updateUI()
{
    ManagementController::updateUI();
    // The game changes under the page while it shows (a turn ends beneath the news): its
    // warriors follow, and its lists where their rows changed, so that a chosen row stays chosen.
    fillFromGame(true);
}

// Without a player clan it returns before touching anything, so the page keeps what it last
// showed. Otherwise it goes through the works, the two raid lists and the warriors, skipping a
// list only when onlyChanged is set and its content is the same.
void WarScreenController::fillFromGame(bool onlyChanged)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    // The works are compared as one value instead of row by row. The value shown last is
    // remembered in m_fortsShown, which has to be updated with every fill or the next comparison
    // would be made against an old state.
    if (!onlyChanged || us->fortifications() != m_fortsShown) {
        m_fortDataSource->setBuildable(false);
        m_fortsShown = us->fortifications();
    }
    // Turns the clan's raid records into plain rows, skipping null entries. Whether a raid ended
    // without a fight is asked of the clan and stored in the row, so it takes part in the
    // comparison below.
    const auto rowsOf = [us](const QList<const Raid*>& raids) {
        QList<RaidDataSource::Row> rows;
        for (const Raid* raid : raids)
            if (raid) rows.append({raid->otherClan, raid->type, raid->winner, us->endedUnfought(raid)});
        return rows;
    };
    // This form of std::equal is given both ends, so lists of different lengths compare as
    // different and neither is read past its end. The order counts too: the same raids in another
    // order are a change.
    const auto same = [](const QList<RaidDataSource::Row>& a, const QList<RaidDataSource::Row>& b) {
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const RaidDataSource::Row& x, const RaidDataSource::Row& y) {
            // A field added to the rows must be added here as well, or a change in it alone would
            // not reach the list during updateUI.
            return x.otherClan == y.otherClan && x.type == y.type && x.winner == y.winner && x.unfought == y.unfought;
        });
    };
    const QList<RaidDataSource::Row> raidedBy = rowsOf(us->raidedUsList());
    // Ours: the raids fought and the herd raids that ended before a fight.
    const QList<RaidDataSource::Row> raided = rowsOf(us->raidsWeMadeList());
    // The comparison is with the rows the source holds now, so no second copy has to be kept in
    // step here.
    if (!onlyChanged || !same(raidedBy, m_raidedByDataSource->raids())) m_raidedByDataSource->setRaids(raidedBy);
    if (!onlyChanged || !same(raided, m_raidedDataSource->raids())) m_raidedDataSource->setRaids(raided);
    // The warriors are written on every call, as their labels have no selection that a refill
    // could lose.
    fillWarriors();
}

// Uses the player clan without checking for null, so it may only be called once a clan is known to
// exist; fillFromGame makes that check before coming here.
void WarScreenController::fillWarriors()
{
    using namespace warscreen;
    using ClanAccessibility::setToInt32IgnoringZero;
    const PlayerClan& us = *PlayerClan::playerClan();
    const int eliteAway = us.warriorsAwayOnMissions();
    const int eliteSick = us.warriorsWithHealth(kWarSick);
    const int eliteWounded = us.warriorsWithHealth(kWarWounded);
    // The three counts are passed on as well, because the spoken name of the healthy cell covers
    // the whole row.
    WarScreenAccessibility::setHealthy(m_eliteWarriors, us.warriorsWithHealth(kWarHealthy), eliteAway, eliteSick, eliteWounded,
                                       QStringLiteral("Swords"), QStringLiteral("Sword"));
    setToInt32IgnoringZero(m_eliteWarriorsAbsent, eliteAway);
    setToInt32IgnoringZero(m_eliteWarriorsSick, eliteSick);
    setToInt32IgnoringZero(m_eliteWarriorsWounded, eliteWounded);

    // The regulars the clan can muster, with the commoners' shares of sick and wounded scaled
    // to the muster.
    const int muster = us.musterFor(kDoDefensiveBattle);
    const int commoners = us.commoners();
    // The part of the commoners that would muster. With 60 mustering out of 150 it is 0.4, so 12
    // sick commoners count as 4.8, cut to 4 sick regulars. With no commoners the share is 0, which
    // avoids a division by zero.
    const double share = commoners > 0 ? double(muster) / double(commoners) : 0.0;
    // The regulars away are shown as counted; only the sick and wounded are scaled by the share.
    const int regularAway = us.regularAwayOnMissions();
    // The cast drops the fraction, so a small number can vanish: 2 sick at a share of 0.4 make 0.8
    // and count as none.
    const int regularSick = int(share * us.commonersWithHealth(kWarSick));
    const int regularWounded = int(share * us.commonersWithHealth(kWarWounded));
    setToInt32IgnoringZero(m_regularWarriorsAbsent, regularAway);
    setToInt32IgnoringZero(m_regularWarriorsSick, regularSick);
    setToInt32IgnoringZero(m_regularWarriorsWounded, regularWounded);
    // The number under "Healthy" in this row is the muster itself, not a count of commoners by
    // health code as in the row for the elite.
    WarScreenAccessibility::setHealthy(m_regularWarriors, muster, regularAway, regularSick, regularWounded, QStringLiteral("Bows"),
                                       QStringLiteral("Bow"));
    // These six speak just what they show, so their names are copied after the texts are set. The
    // two healthy labels are not in the list, as that would replace their full phrases with a bare
    // number.
    for (QLabel* label : {m_eliteWarriorsAbsent, m_eliteWarriorsSick, m_eliteWarriorsWounded, m_regularWarriorsAbsent,
                          m_regularWarriorsSick, m_regularWarriorsWounded})
        label->setAccessibleName(label->text());
}

// The narrower limit is tested first, since a width below it also passes the second test. A width
// of 480 gives A, S, W; 500 gives Away, Sick, Wound; 569 gives the full words. The result has
// three entries in the order applyColumnCaptions reads them.
QStringList WarScreenController::columnCaptionsForWidth(double width)
{
    using namespace warscreen;
    if (width <= kLetterCaptionsWidth) return {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("W")};
    if (width <= kShortWoundedWidth) return {QStringLiteral("Away"), QStringLiteral("Sick"), QStringLiteral("Wound")};
    return {QStringLiteral("Away"), QStringLiteral("Sick"), QStringLiteral("Wounded")};
}

// Changes only the visible text; the spoken names set by makeWarCaption stay whole.
void WarScreenController::applyColumnCaptions(double width)
{
    const QStringList captions = columnCaptionsForWidth(width);
    m_absentCaption->setText(captions[0]);
    m_sickCaption->setText(captions[1]);
    m_woundedCaption->setText(captions[2]);
}

QWidget* WarScreenController::firstAccessibleElement() const { return m_regularWarriors; }

// Answers in the coordinates of the window, not of this page, for the two names it knows, and
// leaves any other name to the base class.
QRectF WarScreenController::rectForElement(const QString& name) const
{
    if (name == QLatin1String("Fortifications")) {
        const QRectF table(m_fortifications->mapTo(window(), QPoint(0, 0)), QSizeF(m_fortifications->size()));
        // Only a band at the top of the list, 20 high and moved 10 to the left. A list at (600,
        // 300) that is 200 wide gives (590, 300) with a size of 200 by 20.
        return QRectF(table.left() - 10, table.top(), table.width(), 20);
    }
    if (name == QLatin1String("Warriors")) {
        const QRectF button(m_adjustWarriorsButton->mapTo(window(), QPoint(0, 0)), QSizeF(m_adjustWarriorsButton->size()));
        // Takes 4 off the bottom edge and leaves the rest, so a button 32 high gives a rectangle
        // 28 high.
        return button.adjusted(0, 0, 0, -4);
    }
    return ManagementController::rectForElement(name);
}

// Handles a tap on either raid list. The immunity flag is raised for the whole step, so that
// descriptionHidden leaves the lists alone if a hide notice arrives while the new balloon is being
// opened; each way out must lower it again.
void WarScreenController::raidRowSelected(QListView* list, const QModelIndex& index)
{
    setDeselectImmunity(true);
    // A list that is neither of the two gives no source, and the method then leaves without
    // changing a selection.
    RaidDataSource* source = list == m_raidedByClans ? m_raidedByDataSource : list == m_raidedClans ? m_raidedDataSource : nullptr;
    QListView* other = list == m_raidedByClans ? m_raidedClans : m_raidedByClans;
    if (!source) {
        setDeselectImmunity(false);
        return;
    }
    other->clearSelection();
    // The row comes back as a map, from which only the other clan's index is needed.
    const QVariantMap raid = source->dataForRow(index.row()).toMap();
    // A record of a clan that is gone opens no balloon.
    if (Clan* clan = Clan::clanWithIndexIfAny(raid.value(QStringLiteral("otherClan")).toInt())) selectedClanFromListIndexPath(clan, list, index);
    // With no table marked as selected there is no open balloon to match the row, so its
    // highlight, set by the click itself, is removed.
    if (!selectedTable()) list->clearSelection();
    setDeselectImmunity(false);
}

// Clears both lists when a description closes from elsewhere. During a tap raidRowSelected has the
// flag raised and looks after the selections itself.
void WarScreenController::descriptionHidden()
{
    if (deselectImmunity()) return;
    m_raidedClans->clearSelection();
    m_raidedByClans->clearSelection();
}

// The sound plays first and does not depend on the shell; without a game screen nothing opens. The
// other four dialog methods work the same way.
void WarScreenController::showWarriorsDialog()
{
    PlaySoundEffect(QStringLiteral("RecruitUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Warriors);
}

void WarScreenController::showRaidDialog()
{
    PlaySoundEffect(QStringLiteral("RaidUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Raid);
}

// All three kinds of raid share one sound and differ only in the screen they open; the herd raid's
// is screen_CattleRaid.
void WarScreenController::showHerdRaidDialog()
{
    PlaySoundEffect(QStringLiteral("RaidUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_CattleRaid);
}

void WarScreenController::showHonorRaidDialog()
{
    PlaySoundEffect(QStringLiteral("RaidUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_HonorRaid);
}

void WarScreenController::showFortifyDialog()
{
    PlaySoundEffect(QStringLiteral("BuildFortificationUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Fortify);
}

// Paints the page whole each time, whatever region the event asks for. The child widgets draw
// themselves on top of it.
void WarScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
