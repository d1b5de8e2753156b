// The emissary dialog.
#include "ui/dialogs/EmissaryDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>
#include <algorithm>

namespace emissarydialog {

// The rows mark the clans emissaries visited.
constexpr int kEmissaryVisits = -5;

bool inTrainer() { return Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer(); }

Clan* otherClan() { return dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))); }

// The clan list's width: the chapter's column (narrower on the small layout) at the least, and
// at most as much again as its longest row needs up to this growth (small, big layout).
constexpr int kListGrowth[] = {70, 110};
int listWidth(bool big)
{
    const double columnWidth = GameUI::constant(QStringLiteral("emissaryColumnWidth"));
    const int width = columnWidth > 0 ? int(columnWidth) : 250;
    return big ? width : std::min(width, 190);
}

// The room the phone's first line keeps between the map's place and its button, under the HUD's
// Close at the page's corner.
constexpr int kBesideTheMapButton = 24;

}  // namespace emissarydialog

EmissaryDialogController::EmissaryDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("EmissaryDialog"), parent)
{
    setScreenIndex(screen_Emissary);
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    // On the phone the list, the leader and the sliders have no room to spare: the page keeps
    // little at its sides and its foot (the parchment keeps its own room inside its rolls, and
    // the HUD's strip below it).
    page->setContentsMargins(big ? 24 : 4, big ? 16 : 6, big ? 24 : 4, big ? 36 : 8);
    page->setSpacing(big ? 8 : 4);

    auto* top = new QHBoxLayout();
    m_title = new StandardLabel(this);
    m_title->setText(QStringLiteral("Send an Emissary"));
    QFont titleFont = GameUI::boldTextFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.4 : 1.15));
    m_title->setFont(titleFont);
    m_title->setTextColor(ManagementController::inkColor());
    top->addWidget(m_title, 1);
    // The small layout has no room for the title: the close button stands over the leader.
    if (big) {
        top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
        page->addLayout(top);
    } else {
        m_title->hide();
        delete top;
    }

    m_clanList = new QListView(this);
    m_clanList->setAccessibleName(QStringLiteral("Clans"));
    m_clanList->setFrameShape(QFrame::NoFrame);
    m_clanList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_clanList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_clanList->viewport()->setAutoFillBackground(false);
    m_clanList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_clanList->setFixedWidth(emissarydialog::listWidth(big));
    m_eliteSlider = new RingSlider(QStringLiteral("Elite"), this);
    m_regularSlider = new RingSlider(QStringLiteral("Regulars"), this);
    m_goodsSlider = new RingSlider(QStringLiteral("Goods"), this);
    m_herdsSlider = new RingSlider(QStringLiteral("Herds"), this);
    m_horsesSlider = new RingSlider(QStringLiteral("Horses"), this);
    RingSlider* const amounts[] = {m_eliteSlider, m_regularSlider, m_goodsSlider, m_herdsSlider, m_horsesSlider};
    actionButton()->setTitle(QStringLiteral("Send Emissary"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Send Emissary"));
    // The map: beside the list on the big layouts. On the small one it waits behind its button
    // and takes the place of the list and the leader while it shows.
    QWidget* map = buildMap(this, !big);

    if (big) {
        // The list, the map, and the leader above the sliders, two to a row; the action below.
        auto* middle = new QHBoxLayout();
        middle->setSpacing(14);
        middle->addWidget(m_clanList);
        middle->addWidget(map, 1);
        auto* controls = new QVBoxLayout();
        controls->setSpacing(6);
        auto* leaderColumn = new QVBoxLayout();
        leaderColumn->addWidget(leaderControls(), 0, Qt::AlignHCenter);
        leaderColumn->addStretch(1);
        controls->addLayout(leaderColumn);
        auto* sliders = new QGridLayout();
        sliders->setHorizontalSpacing(kSlidersApart);
        sliders->setVerticalSpacing(6);
        int place = 0;
        for (RingSlider* slider : amounts) {
            slider->setEndRoom(0);
            sliders->addWidget(slider, place / 2, place % 2);
            ++place;
        }
        controls->addLayout(sliders);
        controls->addStretch(1);
        middle->addLayout(controls, 0);
        page->addLayout(middle, 1);
        page->addWidget(actionButton(), 0, Qt::AlignHCenter);
    } else {
        // The phone's page has no width for the list, the leader and five sliders side by side:
        // the list and the leader make the first line, the map's button at its end (the room
        // between them stays clear for the balloon that tells of a clan, and for the HUD's Close
        // at the page's corner), and the sliders the two lines below it, three to a line across
        // the whole page, each groove long enough to take a value from the mouse; the action
        // takes the place the fifth slider leaves.
        auto* choices = new QHBoxLayout();
        choices->setSpacing(4);
        choices->addWidget(m_clanList);
        auto* leaderColumn = new QVBoxLayout();
        leaderColumn->setSpacing(0);
        leaderColumn->addWidget(leaderControls(), 0, Qt::AlignHCenter);
        leaderColumn->addStretch(1);
        choices->addLayout(leaderColumn);
        choices->addStretch(1);
        // Shown, the map takes the line up to its button, clear of the HUD's Close above it.
        auto* first = new QHBoxLayout();
        first->setSpacing(0);
        first->addWidget(mapInPlaceOf(choices), 1);
        first->addSpacing(emissarydialog::kBesideTheMapButton);
        first->addWidget(mapToggle(), 0, Qt::AlignBottom);
        page->addLayout(first, 1);

        auto* sliders = new QGridLayout();
        // The sliders keep no room at their ends: the grid's spacing keeps neighbours' steppers
        // apart, and their grooves have the rest.
        sliders->setHorizontalSpacing(kSlidersApart);
        sliders->setVerticalSpacing(2);
        int place = 0;
        for (RingSlider* slider : amounts) {
            slider->setEndRoom(0);
            sliders->addWidget(slider, place / 3, place % 3);
            ++place;
        }
        sliders->addWidget(actionButton(), place / 3, place % 3, Qt::AlignCenter);
        for (int column = 0; column < 3; ++column) sliders->setColumnStretch(column, 1);
        page->addLayout(sliders, 0);
    }

    m_clanDataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    m_clanDataSource->setShowVisits(emissarydialog::kEmissaryVisits);
    m_clanDataSource->cooperateWithTableView(m_clanList);
    followClanChooser(m_clanList, m_clanDataSource);
    connect(actionButton(), &QAbstractButton::clicked, this, &EmissaryDialogController::sendEmissary);
}

EmissaryDialogController::~EmissaryDialogController() = default;

void EmissaryDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    const MissionDecisions::EmissaryLimits limits = MissionDecisions::emissaryLimits(*us);
    const auto bind = [this](RingSlider* slider, int maximum, const QString& variable) {
        slider->setMaximumValue(std::max(0, maximum));
        slider->setVariable(variable);
        slider->addTarget(this, [this] { validateSendButton(); });
    };
    bind(m_goodsSlider, limits.goodsMax, QStringLiteral("chosenGoods"));
    bind(m_herdsSlider, limits.herdsMax, QStringLiteral("chosenHerds"));
    bind(m_horsesSlider, limits.horsesMax, QStringLiteral("chosenHorses"));
    m_horsesMax = std::max(0, limits.horsesMax);
    m_eliteSlider->setMaximumValue(std::max(0, limits.eliteMax));
    m_eliteSlider->setVariable(QStringLiteral("chosenElite"));
    m_eliteSlider->setValue(limits.elite);
    m_eliteSlider->addTarget(this, [this] { validateSendButton(); });
    m_regularSlider->setMaximumValue(std::max(0, limits.regularMax));
    m_regularSlider->setVariable(QStringLiteral("chosenRegular"));
    m_regularSlider->setValue(limits.regular);
    m_regularSlider->addTarget(this, [this] { validateSendButton(); });
    m_eliteSlider->linkTo(m_regularSlider, limits.jointMax);
    // A clan with no spare horses has none to give.
    if (limits.horsesMax <= 0) m_horsesSlider->setEnabled(false);

    m_clanDataSource->setFilterAnimated(filter_DebutedClans, false);
    // The list as wide as its longest row needs, name and marks whole, within the room the page
    // leaves it (the map beside it, or the space before the leader, gives way).
    const bool big = GameUI::bigLayout();
    const int least = emissarydialog::listWidth(big);
    PageLists::fitWidthToRows(m_clanList, least, least + emissarydialog::kListGrowth[big]);
    if (emissarydialog::inTrainer() && mapToggle()) mapToggle()->hide();
}

void EmissaryDialogController::updateUI()
{
    ManagementDialogController::updateUI();
    if (isCancelling()) return;
    // Outside the trainer the dialog opens on the clan the Relations screen chose.
    if (!emissarydialog::inTrainer()) chooseClanByCode(emissarydialog::otherClan());
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(chosenClan());
    validateSendButton();
}

void EmissaryDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
}

void EmissaryDialogController::leaderPicked()
{
    ManagementDialogController::leaderPicked();
    validateSendButton();
}

void EmissaryDialogController::clanChosen(Clan* clan)
{
    ManagementDialogController::clanChosen(clan);
    if (clan) {
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
            if (clan->haveFeud()) tutorial->showNote(QStringLiteral("ResolveFeud"), 0);
            else if (!clan->hasHorses()) tutorial->showNote(QStringLiteral("NoHorseGift"), 0);
        }
        if (!choosingByCode()) checkForAdvanceFromElement(QStringLiteral("List"), clan->name());
    }
    validateSendButton();
}

void EmissaryDialogController::validateSendButton()
{
    if (actionTaken()) return;
    Clan* target = chosenClan();
    if (!target) {
        actionButton()->setEnabled(false);
        return;
    }
    actionButton()->setEnabled(MissionDecisions::canSendEmissary(leaderIndex(), m_eliteSlider->value(), m_regularSlider->value(), target));
    m_goodsSlider->setEnabled(m_goodsSlider->maximumValue() > 0);
    m_herdsSlider->setEnabled(m_herdsSlider->maximumValue() > 0);
    // A clan that keeps no horses takes none: the slider's maximum reads what can be given.
    const int horses = target->hasHorses() ? m_horsesMax : 0;
    if (m_horsesSlider->maximumValue() != horses) m_horsesSlider->setMaximumValue(horses);
    m_horsesSlider->setEnabled(horses > 0);
}

void EmissaryDialogController::sendEmissary()
{
    // The emissary goes to the clan chosen on the list, whether by a click, the keys or the map.
    Clan* target = chosenClan();
    const int elite = Game::integerVariable(QStringLiteral("chosenElite"));
    const int regular = Game::integerVariable(QStringLiteral("chosenRegular"));
    // The button cannot be pressed without a clan, a leader and an escort; a call that comes
    // anyway sends nothing.
    if (!MissionDecisions::canSendEmissary(leaderIndex(), elite, regular, target) || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Emissary"));
    GameUI::hideAllDescriptions();
    hideAdviceAnimated(true);
    stopUpdatingUI();
    MissionDecisions::sendEmissary(*target, leaderIndex(), elite, regular, Game::integerVariable(QStringLiteral("chosenGoods")),
                                   Game::integerVariable(QStringLiteral("chosenHerds")), Game::integerVariable(QStringLiteral("chosenHorses")));
    GameController::sharedController().advanceTurn();
}

QHash<QString, QWidget*> EmissaryDialogController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("ChooseLeader"), chooseLeaderButton()},
            {QStringLiteral("Close"), closeButton()},
            {QStringLiteral("Leader"), leaderButton()},
            {QStringLiteral("List"), m_clanList},
            {QStringLiteral("Send"), actionButton()}};
}

QRectF EmissaryDialogController::rectForElement(const QString& name) const
{
    if (name == QLatin1String("Leader")) return QRectF(leaderButton()->mapTo(window(), QPoint(0, 0)), QSizeF(leaderButton()->size()));
    return ManagementDialogController::rectForElement(name);
}
