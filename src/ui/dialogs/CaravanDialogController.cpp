// The caravan dialog.
#include "ui/dialogs/CaravanDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/TreasureList.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/toolkit/WholeRowViews.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace caravandialog {

// The rows mark the clans caravans visited, and the map the caravans under way.
constexpr int kCaravanVisits = -6;

Clan* otherClan() { return dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))); }

// The clan list's least and most widths, on the small and the big layouts.
constexpr int kClanListWidth[] = {150, 220};
constexpr int kMostClanListWidth[] = {200, 300};
// The most height the choices take from the map on the big layouts.
constexpr int kMostChoicesHeight = 340;

StandardLabel* makeInk(const QString& text, QWidget* parent, bool faded)
{
    auto* label = faded ? new CaptionLabel(parent) : new StandardLabel(parent);
    label->setText(text);
    label->setTextColor(faded ? ManagementController::fadedInkColor() : ManagementController::inkColor());
    return label;
}

}  // namespace caravandialog

CaravanDialogController::CaravanDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("CaravanDialog"), parent)
{
    setScreenIndex(screen_Caravan);
    setMissionType(caravandialog::kCaravanVisits);
    buildControls();
}

CaravanDialogController::~CaravanDialogController() = default;

QWidget* CaravanDialogController::buildTradeItems()
{
    using caravandialog::makeInk;
    const bool big = GameUI::bigLayout();
    auto* items = new QWidget();
    items->setObjectName(QStringLiteral("caravanTradeItems"));
    items->setAutoFillBackground(false);
    items->setStyleSheet(QStringLiteral("#caravanTradeItems { background: transparent; }"));
    auto* column = new QVBoxLayout(items);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(big ? 4 : 2);
    // The two kinds side by side above the goods; on the small layout, whose goods stand in a
    // short line, one above the other beside them.
    auto* kinds = big ? static_cast<QBoxLayout*>(new QHBoxLayout()) : new QVBoxLayout();
    kinds->setSpacing(big ? 6 : 0);
    m_sellBuy = new RadioButton(items);
    m_sellBuy->setTitle(QStringLiteral("Trade"), 0);
    m_sellBuy->setAccessibleName(QStringLiteral("Trade goods"));
    m_establishRoute = new RadioButton(items);
    // The small layout's narrow column takes the short title; the spoken name stays whole.
    m_establishRoute->setTitle(big ? QStringLiteral("Establish Trade Route") : QStringLiteral("New Route"), 0);
    m_establishRoute->setAccessibleName(QStringLiteral("Establish Trade Route"));
    kinds->addWidget(m_sellBuy, 0, Qt::AlignLeft);
    kinds->addWidget(m_establishRoute, 0, Qt::AlignLeft);
    kinds->addStretch(1);
    if (big) column->addLayout(kinds);

    // A row a commodity: its name, then the sell and buy boxes.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(big ? 12 : 4);
    grid->setVerticalSpacing(big ? 2 : 0);
    grid->addWidget(makeInk(QStringLiteral("Sell"), items, true), 0, 1);
    grid->addWidget(makeInk(QStringLiteral("Buy"), items, true), 0, 2);
    struct Commodity {
        const char* name;
        Checkbox** sell;
        Checkbox** buy;
    };
    const Commodity commodities[] = {{"Food", &m_sellFood, &m_buyFood},
                                     {"Goods", &m_sellGoods, &m_buyGoods},
                                     {"Herds", &m_sellHerds, &m_buyHerds},
                                     {"Horses", &m_sellHorses, &m_buyHorses},
                                     {"Treasure", &m_sellTreasure, &m_buyTreasure}};
    int row = 1;
    for (const Commodity& c : commodities) {
        const QString name = QString::fromLatin1(c.name);
        grid->addWidget(makeInk(name, items, false), row, 0);
        for (const auto& [box, verb, place] : {std::tuple{c.sell, "Sell", 1}, std::tuple{c.buy, "Buy", 2}}) {
            *box = new Checkbox(items);
            (*box)->setNoTitle(true);
            (*box)->setAccessibleName(QStringLiteral("%1 %2").arg(QLatin1String(verb), name));
            grid->addWidget(*box, row, place, Qt::AlignHCenter);
            Checkbox* made = *box;
            connect(made, &Checkbox::valueChanged, this, [this, made] { checkboxTapped(made); });
        }
        ++row;
    }
    if (big) {
        grid->setColumnStretch(3, 1);
        column->addLayout(grid);
    } else {
        auto* goods = new QHBoxLayout();
        goods->setSpacing(10);
        goods->addLayout(grid);
        goods->addLayout(kinds);
        goods->addStretch(1);
        column->addLayout(goods);
    }
    m_treasureCaption = makeInk(QStringLiteral("Treasure to sell"), items, true);
    column->addWidget(m_treasureCaption);
    m_noTreasures = PageLists::makeNone(items);
    column->addWidget(m_noTreasures);
    // The list is as high as its treasures: it scrolls with the choices around it.
    m_treasures = PageLists::makeList(items, QStringLiteral("Treasures"));
    m_treasures->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_treasures);
    column->addStretch(1);
    connect(m_sellBuy, &Checkbox::valueChanged, this, [this] { radioButtonTapped(m_sellBuy); });
    connect(m_establishRoute, &Checkbox::valueChanged, this, [this] { radioButtonTapped(m_establishRoute); });
    return items;
}

void CaravanDialogController::buildControls()
{
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    // The small layout's lines of the clan list, the choices, the escort and the action fill the
    // page: its sides and foot keep a narrow margin, so that every part has its whole width
    // (squeezed, the list kept its width and ran under the choices beside it, its scroll bar
    // over their buttons) and the choices their height.
    page->setContentsMargins(big ? 24 : 4, big ? 16 : 6, big ? 24 : 4, big ? 36 : 8);
    page->setSpacing(big ? 6 : 2);

    auto* top = new QHBoxLayout();
    m_title = caravandialog::makeInk(QStringLiteral("Send a Caravan"), this, false);
    QFont titleFont = GameUI::boldTextFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.4 : 1.15));
    m_title->setFont(titleFont);
    top->addWidget(m_title, 1);
    if (big) {
        top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
        page->addLayout(top);
    } else {
        m_title->hide();
        delete top;
    }

    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 12 : 2);
    m_clanList = PageLists::makeList(this, QStringLiteral("Clans"));
    m_clanList->setFixedWidth(clanColumnWidth());

    // What the caravan carries, in a scrolling area.
    m_tradeItemsScroller = new QScrollArea(this);
    m_tradeItemsScroller->setFrameShape(QFrame::NoFrame);
    m_tradeItemsScroller->setWidgetResizable(true);
    m_tradeItemsScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tradeItemsScroller->viewport()->setAutoFillBackground(false);
    m_tradeItemsScroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    ScrollBarStyle::apply(m_tradeItemsScroller, Qt::Vertical);
    m_tradeItemsScroller->setWidget(buildTradeItems());
    // Scrolled or not, its foot shows no caption or box cut in half.
    WholeRows::endOnAWholeRow(m_tradeItemsScroller);
    m_tradeItemsScroller->setAccessibleName(QStringLiteral("Trade"));
    // Its rows take the keys; the area itself, which draws no ring, is no stop of Tab.
    m_tradeItemsScroller->setFocusPolicy(Qt::NoFocus);

    // The map: between the list and the choices on the big layouts. On the small one it waits
    // behind its button and takes the place of the list and the choices while it shows.
    QWidget* map = buildMap(this, !big);
    if (big) {
        middle->addWidget(m_clanList);
        auto* centre = new QVBoxLayout();
        centre->addWidget(map, 3);
        centre->addWidget(m_tradeItemsScroller, 2);
        middle->addLayout(centre, 1);
    } else {
        auto* choices = new QHBoxLayout();
        choices->setSpacing(4);
        choices->addWidget(m_clanList);
        // The goods as wide as they need, their scroll bar beside them.
        m_tradeItemsScroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        choices->addWidget(m_tradeItemsScroller, 0);
        choices->addStretch(1);
        middle->addWidget(mapInPlaceOf(choices), 1);
    }

    // The leader, the escort and the caravan's size: one column on the big layouts; on the small
    // one, which has no width for all beside the clans and the goods, the leader beside them,
    // the escort across the page below, and the size beside the action.
    m_eliteSlider = new RingSlider(QStringLiteral("Elite"), this);
    m_regularSlider = new RingSlider(QStringLiteral("Regulars"), this);
    // One above the other on the big layouts, side by side on the small one.
    auto* sliders = big ? static_cast<QBoxLayout*>(new QVBoxLayout()) : new QHBoxLayout();
    // Side by side, the Elite's plus and the Regulars' minus keep twice the room a slider keeps
    // between a stepper and its groove: closer, the two steppers read as one pair.
    sliders->setSpacing(big ? 6 : int(std::ceil(2 * m_eliteSlider->stepperRoom())));
    for (RingSlider* slider : {m_eliteSlider, m_regularSlider}) {
        if (big) slider->setMinimumWidth(std::max(170, slider->minimumSizeHint().width()));
        else slider->setEndRoom(0);
        sliders->addWidget(slider, big ? 0 : 1);
    }
    m_caravanSize = new SegmentHolder(this);
    auto* sizes = new QHBoxLayout(m_caravanSize);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(4);
    QList<ControlButton*> sizeButtons;
    for (const char* name : {"Small", "Medium", "Large"}) {
        auto* button = new RadioButton(m_caravanSize);
        button->setTitle(QString::fromLatin1(name), 0);
        button->setAccessibleName(QStringLiteral("%1 caravan").arg(QLatin1String(name)));
        sizes->addWidget(button);
        sizeButtons.append(button);
    }
    m_caravanSize->setSegments(sizeButtons.at(0), sizeButtons.at(1), sizeButtons.at(2));
    m_caravanSize->setAccessibleName(QStringLiteral("Caravan size"));
    StandardLabel* sizeCaption = caravandialog::makeInk(QStringLiteral("Size"), this, true);
    if (big) {
        auto* controls = new QVBoxLayout();
        controls->setSpacing(6);
        controls->addWidget(leaderControls(), 0, Qt::AlignHCenter);
        if (mapToggle()) controls->addWidget(mapToggle(), 0, Qt::AlignHCenter);
        controls->addLayout(sliders);
        controls->addWidget(sizeCaption, 0, Qt::AlignHCenter);
        controls->addWidget(m_caravanSize, 0, Qt::AlignHCenter);
        controls->addStretch(1);
        middle->addLayout(controls);
    } else {
        // The leader's column beside the clans and the goods; the escort's two sliders below them
        // across the whole page, each groove long enough to take a value from the mouse, with
        // the map's button at the line's end (beside the leader and the goods the sliders had
        // room for stubs of grooves only).
        auto* leaderColumn = new QVBoxLayout();
        leaderColumn->setSpacing(2);
        leaderColumn->addWidget(closeButton(), 0, Qt::AlignHCenter);
        leaderColumn->addWidget(leaderControls(), 0, Qt::AlignHCenter);
        leaderColumn->addStretch(1);
        middle->addLayout(leaderColumn);
        page->addLayout(middle, 1);
        auto* escort = new QHBoxLayout();
        // The sliders keep no room at their ends: the spacing keeps the neighbours' steppers apart.
        escort->setSpacing(8);
        escort->addLayout(sliders, 1);
        if (mapToggle()) escort->addWidget(mapToggle(), 0, Qt::AlignVCenter);
        page->addLayout(escort);
    }
    if (big) page->addLayout(middle, 1);

    actionButton()->setTitle(QStringLiteral("Send Caravan"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Send Caravan"));
    if (big) {
        page->addWidget(actionButton(), 0, Qt::AlignHCenter);
    } else {
        // The small layout's size beside the send button, where the row has room for it. The
        // HUD's Close stands at the row's right end: the send button keeps from it the gap it
        // keeps from the sizes (with the Close's focus ring), the row's middle in the room left.
        auto* bottom = new QHBoxLayout();
        bottom->setSpacing(8);
        bottom->addStretch(1);
        bottom->addWidget(sizeCaption);
        bottom->addWidget(m_caravanSize);
        constexpr int kApart = 16;
        bottom->addSpacing(kApart);
        bottom->addWidget(actionButton());
        bottom->addSpacing(kApart + int(FocusRing::kWidth) + GuidanceController::closeButtonSize().width());
        bottom->addStretch(1);
        page->addLayout(bottom);
    }

    m_clanDataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    m_clanDataSource->setShowVisits(caravandialog::kCaravanVisits);
    m_clanDataSource->cooperateWithTableView(m_clanList);
    m_treasureDataSource = new TreasureDataSource(this);
    m_treasureDataSource->cooperateWithTableView(m_treasures);
    followClanChooser(m_clanList, m_clanDataSource);
    followChooser(m_treasures, [this](int row) { treasureChosen(row); },
                  [this](int) {
                      // The chosen treasure clicked again: none is sold.
                      m_treasures->clearSelection();
                  });
    connect(actionButton(), &QAbstractButton::clicked, this, &CaravanDialogController::sendCaravan);
}

void CaravanDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    if (mapAnnotations()) mapAnnotations()->setShowTradeRoutes(true);
    const CaravanDecisions::CaravanLimits limits = CaravanDecisions::caravanLimits(*us);
    m_eliteSlider->setMaximumValue(std::max(0, limits.eliteMax));
    m_eliteSlider->setVariable(QStringLiteral("chosenElite"));
    m_eliteSlider->setValue(limits.elite);
    m_eliteSlider->addTarget(this, [this] { sliderChanged(); });
    m_regularSlider->setMaximumValue(std::max(0, limits.regularMax));
    m_regularSlider->setVariable(QStringLiteral("chosenRegular"));
    m_regularSlider->setValue(limits.regular);
    m_regularSlider->addTarget(this, [this] { sliderChanged(); });
    m_eliteSlider->linkTo(m_regularSlider, limits.jointMax);
    m_caravanSize->setSelectedSegmentIndex(CaravanDecisions::kMediumCaravan);

    m_clanDataSource->setFilterAnimated(filter_DebutedClans, false);
    m_treasureDataSource->setTreasures(us->treasures().allTreasuresSorted());
    // A clan with no treasure has nothing to list: "None" says so under the caption.
    const bool anyTreasure = !m_treasureDataSource->treasures().isEmpty();
    m_noTreasures->setVisible(!anyTreasure);
    m_treasures->setVisible(anyTreasure);
    m_sellBuy->setSelected(true);
    applyKindOfCaravan();
    updateGoalsAnimated(false);
    updateCheckboxesExceptTreasureAnimated(false);
    fitListsToContents();
}

int CaravanDialogController::clanColumnWidth()
{
    const bool big = GameUI::bigLayout();
    // The theme's column on the big layouts, when it gives one wide enough for a name and its marks.
    const double theme = GameUI::constant(QStringLiteral("caravanColumnWidth"));
    return big ? std::max(theme > 0 ? int(theme) : 0, caravandialog::kClanListWidth[big]) : caravandialog::kClanListWidth[big];
}

void CaravanDialogController::fitListsToContents()
{
    const bool big = GameUI::bigLayout();
    PageLists::fitWidthToRows(m_clanList, clanColumnWidth(), caravandialog::kMostClanListWidth[big]);
    // The treasures whole, and the choices wide enough for them and their own captions beside
    // the scroll bar.
    PageLists::fitHeightToRows(m_treasures);
    m_treasures->setMinimumWidth(PageLists::widthToShow(m_treasures));
    if (QWidget* items = m_tradeItemsScroller->widget()) {
        items->adjustSize();
        m_tradeItemsScroller->setMinimumWidth(items->minimumSizeHint().width() + ScrollBarStyle::thickness() + 4);
        // Under the big layouts' map, the choices whole when the map keeps a fair part.
        if (big) m_tradeItemsScroller->setMinimumHeight(std::min(items->sizeHint().height() + 2, caravandialog::kMostChoicesHeight));
    }
}

void CaravanDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
    ScrollBarStyle::flashIndicators(m_clanList);
    ScrollBarStyle::flashIndicators(m_tradeItemsScroller);
}

void CaravanDialogController::updateUI()
{
    ManagementDialogController::updateUI();
    if (isCancelling()) return;
    // The treasures may have changed under the dialog.
    PageLists::fitHeightToRows(m_treasures);
    chooseClanByCode(caravandialog::otherClan());
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(chosenClan());
    validateSendButton();
}

void CaravanDialogController::leaderPicked()
{
    ManagementDialogController::leaderPicked();
    validateSendButton();
}

TreasurePtr CaravanDialogController::chosenTreasure() const
{
    const QModelIndexList rows = m_treasures->selectionModel() ? m_treasures->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? nullptr : m_treasureDataSource->treasureAtRow(rows.first().row());
}

CaravanDecisions::Trade CaravanDialogController::trade() const
{
    CaravanDecisions::Trade t;
    t.establishRoute = m_establishRoute->isSelected();
    t.sellFood = m_sellFood->isSelected();
    t.buyFood = m_buyFood->isSelected();
    t.sellGoods = m_sellGoods->isSelected();
    t.buyGoods = m_buyGoods->isSelected();
    t.sellHerds = m_sellHerds->isSelected();
    t.buyHerds = m_buyHerds->isSelected();
    t.sellHorses = m_sellHorses->isSelected();
    t.buyHorses = m_buyHorses->isSelected();
    t.sellTreasure = m_sellTreasure->isSelected();
    t.buyTreasure = m_buyTreasure->isSelected();
    return t;
}

void CaravanDialogController::clanChosen(Clan* clan)
{
    ManagementDialogController::clanChosen(clan);
    if (clan) {
        CrossDissolve::transition(this, choosingByCode() ? 0 : GameUI::standardDuration(), [this] {
            updateGoals();
            updateCheckboxesExceptTreasure();
        });
    }
    validateSendButton();
}

void CaravanDialogController::updateGoalsAnimated(bool animated)
{
    CrossDissolve::transition(this, animated ? GameUI::standardDuration() : 0, [this] { updateGoals(); });
}

void CaravanDialogController::updateCheckboxesExceptTreasureAnimated(bool animated)
{
    CrossDissolve::transition(this, animated ? GameUI::standardDuration() : 0, [this] { updateCheckboxesExceptTreasure(); });
}

void CaravanDialogController::updateGoals()
{
    Clan* clan = caravandialog::otherClan();
    const bool toSellBuy = !clan || clan->haveTrade();
    if (clan && clan->haveTrade()) m_establishRoute->setEnabled(false);
    else if (clan) m_establishRoute->setEnabled(true);
    if (toSellBuy && m_establishRoute->isSelected()) {
        // Back to trading goods: the treasure boxes come back with it.
        m_establishRoute->setSelected(false);
        m_sellBuy->setSelected(true);
        applyKindOfCaravan();
    } else if (toSellBuy) {
        m_sellBuy->setSelected(true);
    }
    validateSendButton();
}

void CaravanDialogController::applyKindOfCaravan()
{
    if (m_establishRoute->isSelected()) {
        m_sellTreasure->setEnabled(false);
        m_buyTreasure->setEnabled(false);
        m_treasures->clearSelection();
        m_treasures->setSelectionMode(QAbstractItemView::NoSelection);
        return;
    }
    m_sellTreasure->setEnabled(!m_treasureDataSource->treasures().isEmpty());
    m_buyTreasure->setEnabled(true);
    m_treasures->setSelectionMode(QAbstractItemView::SingleSelection);
}

void CaravanDialogController::updateCheckboxesExceptTreasure()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    const bool treasureTicked = m_sellTreasure->isSelected() || m_buyTreasure->isSelected();
    const bool route = m_establishRoute->isSelected();
    const std::pair<Checkbox*, bool> boxes[] = {
        {m_sellFood, false}, {m_buyFood, false}, {m_sellGoods, false}, {m_buyGoods, false},
        {m_sellHerds, false}, {m_buyHerds, false}, {m_sellHorses, false}, {m_buyHorses, false}};
    if (treasureTicked || route) {
        // A treasure or a route is the whole errand: the ticks stay as they are.
        for (const auto& [box, unused] : boxes) box->setEnabled(false);
    } else {
        const CaravanDecisions::TradeOptions can = CaravanDecisions::tradeOptions(*us, caravandialog::otherClan());
        m_sellFood->setEnabled(can.sellFood);
        m_buyFood->setEnabled(can.buyFood);
        m_sellGoods->setEnabled(can.sellGoods);
        m_buyGoods->setEnabled(can.buyGoods);
        m_sellHerds->setEnabled(can.sellHerds);
        m_buyHerds->setEnabled(can.buyHerds);
        m_sellHorses->setEnabled(can.sellHorses);
        m_buyHorses->setEnabled(can.buyHorses);
    }
    m_caravanSize->setEnabled(!(treasureTicked && !route));
}

void CaravanDialogController::checkboxTapped(Checkbox* box)
{
    GameUI::hideAllDescriptions();
    // The two boxes of a commodity exclude each other.
    const std::pair<Checkbox*, Checkbox*> pairs[] = {
        {m_sellFood, m_buyFood}, {m_sellGoods, m_buyGoods}, {m_sellHerds, m_buyHerds}, {m_sellHorses, m_buyHorses}};
    for (const auto& [sell, buy] : pairs) {
        if (box == sell && sell->isSelected()) buy->setSelected(false);
        if (box == buy && buy->isSelected()) sell->setSelected(false);
    }
    if (box == m_sellTreasure || box == m_buyTreasure) {
        updateCheckboxesExceptTreasureAnimated(true);
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("TradeTreasure"), 0);
    }
    if (box == m_sellTreasure) {
        if (m_sellTreasure->isSelected() && !chosenTreasure() && !m_treasureDataSource->treasures().isEmpty()) {
            const QModelIndex first = m_treasureDataSource->index(0);
            chooseByCode([&] { m_treasures->setCurrentIndex(first); });
            // The list scrolls with the choices: they show the chosen treasure.
            m_tradeItemsScroller->ensureWidgetVisible(m_treasures);
        } else if (!m_sellTreasure->isSelected()) {
            chooseByCode([&] { m_treasures->clearSelection(); });
        }
    }
    validateSendButton();
}

void CaravanDialogController::treasureChosen(int row)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    const TreasurePtr treasure = row >= 0 ? m_treasureDataSource->treasureAtRow(row) : nullptr;
    if (treasure == m_selectedTreasure) return;
    m_selectedTreasure = treasure;
    m_sellTreasure->setSelected(treasure != nullptr);
    if (treasure && !choosingByCode()) showInfo(treasure->summaryWithParens(), m_treasures, m_treasureDataSource->index(row));
    updateCheckboxesExceptTreasureAnimated(!choosingByCode());
    validateSendButton();
}

void CaravanDialogController::radioButtonTapped(RadioButton* button)
{
    GameUI::hideAllDescriptions();
    CrossDissolve::transition(this, GameUI::standardDuration(), [this, button] {
        if (button->isSelected()) {
            if (button == m_sellBuy) m_establishRoute->setSelected(false);
            else m_sellBuy->setSelected(false);
            applyKindOfCaravan();
        }
        updateCheckboxesExceptTreasure();
    });
    validateSendButton();
}

void CaravanDialogController::validateSendButton()
{
    if (actionTaken()) return;
    Clan* target = chosenClan();
    if (!target) {
        actionButton()->setEnabled(false);
        return;
    }
    actionButton()->setEnabled(CaravanDecisions::canSendCaravan(leaderIndex(), m_eliteSlider->value(), m_regularSlider->value(),
                                                                target, trade(), chosenTreasure() != nullptr));
}

void CaravanDialogController::sendCaravan()
{
    // The caravan goes to the clan chosen on the list, whether by a click, the keys or the map.
    Clan* target = chosenClan();
    PlayerClan* us = PlayerClan::playerClan();
    const int elite = Game::integerVariable(QStringLiteral("chosenElite"));
    const int regular = Game::integerVariable(QStringLiteral("chosenRegular"));
    const CaravanDecisions::Trade asked = trade();
    const TreasurePtr treasure = chosenTreasure();
    // The button cannot be pressed without a clan, a leader, an escort and a complete trade; a
    // call that comes anyway, or a trade that leaves no goal, sends nothing.
    if (!us || !CaravanDecisions::canSendCaravan(leaderIndex(), elite, regular, target, asked, treasure != nullptr)) return;
    const int goal = CaravanDecisions::goalFor(asked, *us, *target);
    if (goal == 0 || !beginAction()) return;
    m_goal = goal;
    PlaySoundEffect(QStringLiteral("Caravan"));
    GameUI::hideAllDescriptions();
    hideAdviceAnimated(true);
    stopUpdatingUI();
    CaravanDecisions::sendCaravan(*target, m_goal, leaderIndex(), elite, regular, m_caravanSize->selectedSegmentIndex(),
                                  treasure);
    GameController::sharedController().advanceTurn();
}

QHash<QString, QWidget*> CaravanDialogController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("ChooseLeader"), chooseLeaderButton()},
            {QStringLiteral("Close"), closeButton()},
            {QStringLiteral("Leader"), leaderButton()},
            {QStringLiteral("List"), m_clanList},
            {QStringLiteral("Send"), actionButton()}};
}

QRectF CaravanDialogController::rectForElement(const QString& name) const
{
    const auto inWindow = [this](const QWidget* w) { return QRectF(w->mapTo(window(), QPoint(0, 0)), QSizeF(w->size())); };
    if (name == QLatin1String("CaravanSize")) return inWindow(m_caravanSize);
    if (name == QLatin1String("Leader")) return inWindow(leaderButton());
    if (name == QLatin1String("Treasure")) {
        QRectF rect = inWindow(m_treasures);
        rect.setHeight(20);
        return rect;
    }
    return ManagementDialogController::rectForElement(name);
}
