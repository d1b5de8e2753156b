// The Wealth screen.
#include "ui/screens/WealthScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/TreasureList.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace wealthscreen {

// The chapter whose small herds are goats; the others keep sheep.
constexpr int kGoatChapter = 1;

// The alignment has no default here, because the title, the numbers and the texts each need a
// different one.
StandardLabel* makeValue(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    return label;
}

// Returns the label so that callers can place it at once; only the one for sheep or goats is kept
// in a field, as its text can change.
StandardLabel* makeWealthCaption(const QString& text, QWidget* parent)
{
    auto* label = new CaptionLabel(parent);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextColor(ManagementController::fadedInkColor());
    return label;
}

}  // namespace wealthscreen

// Builds the whole page, ties the lists to their data sources and registers for notices. The
// numbers and texts stay empty until updateUI runs, and the lists get their rows from setupUI.
WealthScreenController::WealthScreenController(QWidget* parent) : ManagementController(QStringLiteral("WealthScreen"), parent)
{
    using namespace wealthscreen;
    setScreenIndex(screen_Wealth);
    const bool big = GameUI::bigLayout();
    // The title, then the two columns. The big layout heads the left column with it; the small one
    // centres it over both columns, in the band the page keeps clear at its top.
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(big ? 0 : 2);
    setPageMargins(big ? QMargins(40, 24, 40, 22) : QMargins(28, 17, 28, 6));
    auto* page = new QHBoxLayout();
    page->setSpacing(big ? 28 : 14);

    // The counts and texts on the left.
    auto* left = new QVBoxLayout();
    left->setSpacing(big ? 10 : 3);
    auto* title = makeValue(this, big ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    title->setObjectName(QStringLiteral("title"));
    title->setText(QStringLiteral("Wealth"));
    title->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.8 : 1.3)));
    // On the small layout the title goes into the outer layout before the columns are added to it
    // below, which is what puts it above both of them.
    if (big) left->addWidget(title);
    else outer->addWidget(title);
    outer->addLayout(page, 1);
    auto* counts = new QGridLayout();
    counts->setHorizontalSpacing(big ? 24 : 12);
    // On the phone the counts stand a line apart as the column's other lines do (a caption from
    // its text), not packed closer than the rest of the page.
    counts->setVerticalSpacing(big ? 6 : left->spacing());
    m_cattle = makeValue(this, Qt::AlignRight | Qt::AlignVCenter);
    m_goats = makeValue(this, Qt::AlignRight | Qt::AlignVCenter);
    m_horses = makeValue(this, Qt::AlignRight | Qt::AlignVCenter);
    m_goods = makeValue(this, Qt::AlignRight | Qt::AlignVCenter);
    // The caption starts with the word for the goat chapter; updateUI replaces it in any other
    // chapter.
    m_ovicapridLabel = makeWealthCaption(QStringLiteral("Goats"), this);
    const std::pair<QWidget*, StandardLabel*> rows[] = {{makeWealthCaption(QStringLiteral("Cattle"), this), m_cattle},
                                                        {m_ovicapridLabel, m_goats},
                                                        {makeWealthCaption(QStringLiteral("Horses"), this), m_horses},
                                                        {makeWealthCaption(QStringLiteral("Goods"), this), m_goods}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        counts->addWidget(caption, row, 0);
        counts->addWidget(value, row, 1);
        ++row;
    }
    // Column 2 holds nothing and takes all the spare width, so the numbers stay close to their
    // captions instead of drifting to the far side.
    counts->setColumnStretch(2, 1);
    left->addLayout(counts);

    // The texts: each caption above its text, which may wrap.
    m_exoticGoods = makeValue(this, Qt::AlignLeft | Qt::AlignTop);
    m_foodSupply = makeValue(this, Qt::AlignLeft | Qt::AlignTop);
    m_marketFrequency = makeValue(this, Qt::AlignLeft | Qt::AlignTop);
    const std::pair<const char*, StandardLabel*> texts[] = {
        {"Exotic Goods", m_exoticGoods}, {"Food Stockpile", m_foodSupply}, {"Market", m_marketFrequency}};
    for (const auto& [caption, value] : texts) {
        // Wrapping lets a long text grow downwards within the left column rather than push the
        // page wider.
        value->setWordWrap(true);
        left->addSpacing(big ? 6 : 2);
        left->addWidget(makeWealthCaption(QString::fromLatin1(caption), this));
        left->addWidget(value);
    }
    // Gathers the spare height at the foot of the column, keeping the counts and texts together at
    // its top.
    left->addStretch(1);
    page->addLayout(left, 1);

    // The trading partners and the treasures on the right, the caravan button below them.
    auto* right = new QVBoxLayout();
    right->setSpacing(big ? 4 : 1);
    // An empty list says so under its caption, faded as the empty texts on the left.
    const auto makeNone = [this] { return PageLists::makeNone(this); };
    right->addWidget(makeWealthCaption(QStringLiteral("Trading Partners"), this));
    // The note sits between the caption and the list, and is shown or hidden by the callback set
    // up further down.
    m_noTradeClans = makeNone();
    right->addWidget(m_noTradeClans);
    m_tradeClans = PageLists::makeList(this, QStringLiteral("Trading Partners"));
    // Spare height is shared 2 to 3 between this list and the treasures: of 250 extra, about 100
    // go here and 150 there.
    right->addWidget(m_tradeClans, 2);
    right->addSpacing(big ? 8 : 2);
    right->addWidget(makeWealthCaption(QStringLiteral("Treasures"), this));
    m_noTreasures = makeNone();
    right->addWidget(m_noTreasures);
    m_treasures = PageLists::makeList(this, QStringLiteral("Treasures"));
    right->addWidget(m_treasures, 3);
    m_caravanButton = new PageButton(QStringLiteral("Send Caravan"), this);
    m_caravanButton->setMinimumSize(170, big ? 40 : 32);
    m_caravanButton->setAccessibleName(QStringLiteral("Send Caravan"));
    right->addWidget(m_caravanButton, 0, Qt::AlignHCenter);
    // Both lists get the same fixed width, so the right column does not change with its content
    // and the left one, which has the stretch, takes what remains.
    const int columnWidth = GameUI::smallLayout() ? 260 : 360;
    m_tradeClans->setFixedWidth(columnWidth);
    m_treasures->setFixedWidth(columnWidth);
    page->addLayout(right);

    m_clanDataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    m_clanDataSource->cooperateWithTableView(m_tradeClans);
    m_treasureDataSource = new TreasureDataSource(this);
    m_treasureDataSource->cooperateWithTableView(m_treasures);
    // Both sources are handled through their common base: the note shows exactly when its source
    // has no rows. The pointers are copied into new captures because the callback is kept after
    // the loop variables are gone, and because structured bindings cannot be captured directly
    // before C++20.
    for (auto [rows, none] : {std::pair<BaseDataSource*, StandardLabel*>{m_clanDataSource, m_noTradeClans}, {m_treasureDataSource, m_noTreasures}})
        rows->followRows(none, [rows = rows, none = none] { none->setVisible(rows->count() == 0); });
    // Both lists report to one handler, which tells them apart by the list passed to it.
    connect(m_tradeClans, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { tableViewDidSelectRow(m_tradeClans, index); });
    connect(m_treasures, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { tableViewDidSelectRow(m_treasures, index); });
    connect(m_caravanButton, &QAbstractButton::clicked, this, &WealthScreenController::showCaravanDialog);
    // Last, once the lists exist, since descriptionHidden uses both unchecked. Called from the
    // constructor, it is this class's version that runs.
    observeAgain();
}

// The screen is given as the last argument, and the destructor removes the registration by that
// same pointer.
void WealthScreenController::observeAgain()
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kHideDescriptionNotification),
                                                    [this](const Notification&) { descriptionHidden(); }, nullptr, this);
}

// The trading partners are reloaded separately because updateUI does not touch them; it sets the
// numbers, the texts and the treasures.
void WealthScreenController::refreshAfterAway()
{
    m_clanDataSource->reloadRows();
    updateUI();
}

// Drops the callback that captures this, which must not be called after the screen is gone.
WealthScreenController::~WealthScreenController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void WealthScreenController::setupUI()
{
    ManagementController::setupUI();
    // The filter decides which clans the list holds, so it is chosen once here; later refreshes
    // only reload the rows under it.
    m_clanDataSource->setFilterAnimated(filter_TradeWithUs, false);
    // Without a player clan the treasure list is simply not filled.
    if (const PlayerClan* us = PlayerClan::playerClan()) m_treasureDataSource->setTreasures(us->treasures().allTreasuresSorted());
}

// Reads the figures afresh from the clan on each call. With no clan it stops after the base
// class's part and leaves the labels as they were.
void WealthScreenController::updateUI()
{
    ManagementController::updateUI();
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    ClanAccessibility::setToInt32WithAccessibilitySuffix(m_cattle, us->cowEquivalent(), QStringLiteral("cattle"));
    QString small = QStringLiteral("goats");
    // The caption and the spoken word must change together: in chapter 1 the count is spoken with
    // "goats", and in any other chapter both become sheep.
    if (Game::sharedGame().chapterCode() != wealthscreen::kGoatChapter) {
        m_ovicapridLabel->setText(QStringLiteral("Sheep"));
        small = QStringLiteral("sheep");
    }
    ClanAccessibility::setToInt32WithAccessibilitySuffix(m_goats, us->ovicapridEquivalent(), small);
    ClanAccessibility::setToInt32WithAccessibilitySuffix(m_horses, us->horses(), QStringLiteral("horses"));
    ClanAccessibility::setToInt32WithAccessibilitySuffix(m_goods, us->goods(), QStringLiteral("goods"));

    const QString exotics = us->exoticGoodsText();
    m_exoticGoods->setText(exotics);
    // The text is faded when the clan has no exotic goods at all, decided by the total and not by
    // the wording. The colour is set on both branches, so it returns to ink once there are some.
    m_exoticGoods->setTextColor(us->totalExotics() == 0 ? GameUI::lightUIColor() : ManagementController::inkColor());
    // A text of fewer than two characters, whether empty or a lone sign, is spoken as "none",
    // since a screen reader could make little of it.
    m_exoticGoods->setAccessibleName(exotics.size() < 2 ? QStringLiteral("Exotic Goods: none") : QStringLiteral("Exotic Goods: %1").arg(exotics));
    const QString food = us->foodText();
    m_foodSupply->setText(food);
    m_foodSupply->setAccessibleName(QStringLiteral("Food Stockpile: %1").arg(food));
    const QString market = us->marketFrequencyText();
    m_marketFrequency->setText(market);
    // Faded in the same way as the exotic goods, here when the market size is zero.
    m_marketFrequency->setTextColor(us->marketSize() == 0 ? GameUI::lightUIColor() : ManagementController::inkColor());
    m_marketFrequency->setAccessibleName(QStringLiteral("Market: %1").arg(market));

    // The treasures are set on every update, with no comparison against the rows already shown.
    m_treasureDataSource->setTreasures(us->treasures().allTreasuresSorted());
}

// The scroll bars are flashed only now, when the page has come into view and the hint can be seen.
// The note about exotic goods needs a clan that has discovered some and a tutorial that is not
// already showing something, so it does not interrupt another note.
void WealthScreenController::didAnimateIn()
{
    ManagementController::didAnimateIn();
    ScrollBarStyle::flashIndicators(m_tradeClans);
    ScrollBarStyle::flashIndicators(m_treasures);
    const PlayerClan* us = PlayerClan::playerClan();
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (us && us->discoveredExotics() > 0 && tutorial && !tutorial->isShowing()) tutorial->showNote(QStringLiteral("HaveExotics"), 0);
}

void WealthScreenController::tableViewDidSelectRow(QAbstractItemView* list, const QModelIndex& index)
{
    // The hide notices posted below would otherwise make descriptionHidden clear the selection the
    // tap has just made. No path returns early, so the flag is always lowered on the last line.
    setDeselectImmunity(true);
    if (list == m_tradeClans) {
        selectedClan(index, m_tradeClans, m_clanDataSource);
        m_treasures->clearSelection();
        // If no table is marked as selected after the call, no balloon belongs to the row and its
        // highlight goes too.
        if (!selectedTable()) m_tradeClans->clearSelection();
    } else if (list == m_treasures) {
        // A treasure is handled here directly: any open description or advice is told to hide
        // before the new text is shown.
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.post(QString::fromLatin1(kHideDescriptionNotification));
        center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
        // The table has to match as well as the row number: with row 2 of the partners open, a tap
        // on row 2 of the treasures is a new choice, not a second tap.
        if (selectedTable() == m_treasures && selectedRow() == quint64(index.row())) {
            // The open row again: its balloon closes.
            setSelectedRow(0, nullptr);
            m_treasures->clearSelection();
        } else if (const TreasurePtr treasure = m_treasureDataSource->treasureAtRow(index.row())) {
            // Records the open row so that the next tap on it is recognised above. A row without a
            // treasure never gets here and changes neither the record nor the other list.
            setSelectedRow(quint64(index.row()), m_treasures);
            showInfo(treasure->summaryWithParens(), m_treasures, index);
            m_tradeClans->clearSelection();
        }
    }
    setDeselectImmunity(false);
}

// Empties both selections when a description closes, except while tableViewDidSelectRow has the
// flag raised and is managing them itself.
void WealthScreenController::descriptionHidden()
{
    if (deselectImmunity()) return;
    m_tradeClans->clearSelection();
    m_treasures->clearSelection();
}

void WealthScreenController::showCaravanDialog()
{
    PlaySoundEffect(QStringLiteral("CaravanUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Caravan);
    // Runs whether or not a shell was there to open the screen. The name is the one
    // elementsSubjectToAvailability gives the caravan button, so the two should be kept the same.
    checkForAdvanceFromElement(QStringLiteral("Caravan"), QString());
}

// The keys are the names other code knows these controls by: "List" is the trading partners, not
// the treasures. The widgets remain owned by the page.
QHash<QString, QWidget*> WealthScreenController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Caravan"), m_caravanButton}, {QStringLiteral("List"), m_tradeClans}, {QStringLiteral("Treasures"), m_treasures}};
}

// Draws the whole page background at each paint; the labels, lists and button are child widgets
// and paint themselves over it.
void WealthScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
