// The scene screen's more-info panel: the clans the player knows (filterable), the clan's
// treasures, its horses, how long its food lasts and the date, in a side panel that the HUD's
// more-info button slides in while the picture moves aside.
#include "ui/scene/SceneController.h"

#include "game/Game.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ParchmentPanel.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/VarnholSound.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sceneinfo {

void setSenderEnabled(QObject* sender, bool enabled)
{
    if (auto* widget = qobject_cast<QWidget*>(sender)) widget->setEnabled(enabled);
}

QListView* makeInfoList(const QString& name, QWidget* parent)
{
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setAccessibleName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A row high at the least: the phone's panel gives the date and the buttons their room first.
    list->setMinimumHeight(QFontMetrics(GameUI::listFont()).height() + 8);
    return list;
}

// The date's clicks reach the screen as the season's tap.
class SeasonTapFilter : public QObject {
public:
    SeasonTapFilter(SceneController* scene, QObject* parent) : QObject(parent), m_scene(scene) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The press too: one nothing takes leaves its release with no receiver in the scaling view.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) return true;
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_scene) {
            m_scene->tappedSeason();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<SceneController> m_scene;
};

// The HUD when it serves this screen.
GuidanceController* infoHud(const SceneController* scene)
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    GuidanceController* hud = shell ? shell->guidance() : nullptr;
    return hud && hud->baseController() == scene ? hud : nullptr;
}

}  // namespace sceneinfo

// --- Building ---------------------------------------------------------------------------------------------

int SceneController::infoSide() const { return GameUI::smallLayout() ? 1 : position(); }

bool SceneController::showingInfo() const { return m_infoView && m_infoOpen; }

void SceneController::buildInfoView()
{
    using sceneinfo::makeInfoList;
    const bool small = GameUI::smallLayout();
    // The big layout's panel mirrors the text: "SceneInfo_Right" when the text is at the left.
    const QString name = small ? QStringLiteral("SceneInfo") : position() == 1 ? QStringLiteral("SceneInfo_Right") : QStringLiteral("SceneInfo_Left");
    auto* panel = new ParchmentPanel(name, this);
    m_infoView = panel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(small ? 4 : 6);
    const QColor ink = GameUI::textColor();
    const QString inkStyle = QStringLiteral("color: %1; background: transparent;").arg(ink.name());

    m_infoDate = new StandardLabel(panel);
    m_infoDate->setObjectName(QStringLiteral("date"));
    m_infoDate->setTextFormat(Qt::PlainText);
    m_infoDate->setFont(GameUI::boldTextFont());
    m_infoDate->setStyleSheet(inkStyle);
    m_infoDate->setCursor(Qt::PointingHandCursor);
    m_infoDate->installEventFilter(new sceneinfo::SeasonTapFilter(this, m_infoDate));
    Game& game = Game::sharedGame();
    m_infoDate->setText(QStringLiteral("%1\n%2").arg(game.seasonName(), game.yearName()));
    // Both its lines whatever room the phone's panel has: the lists give way first.
    m_infoDate->setMinimumHeight(m_infoDate->sizeHint().height());
    // On the phone the horses and the food stand beside the date's two lines, so that the lists
    // below keep room for a whole row each; on the big layout they stand under it.
    QVBoxLayout* supplies = column;
    if (small) {
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        top->addWidget(m_infoDate, 0, Qt::AlignTop);
        supplies = new QVBoxLayout;
        supplies->setSpacing(column->spacing());
        top->addLayout(supplies, 1);
        column->addLayout(top);
    } else {
        column->addWidget(m_infoDate);
    }

    const PlayerClan* us = PlayerClan::playerClan();
    auto* stores = new QHBoxLayout;
    stores->setSpacing(12);
    const auto caption = [&](const QString& text) {
        auto* label = new CaptionLabel(panel);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setStyleSheet(inkStyle);
        return label;
    };
    stores->addWidget(caption(QStringLiteral("Horses")));
    m_infoHorses = new StandardLabel(panel);
    m_infoHorses->setObjectName(QStringLiteral("horses"));
    m_infoHorses->setStyleSheet(inkStyle);
    ClanAccessibility::setToInt32WithAccessibilitySuffix(m_infoHorses, us ? us->horses() : 0, QStringLiteral("horses"));
    stores->addWidget(m_infoHorses);
    stores->addStretch(1);
    supplies->addLayout(stores);
    auto* foodRow = new QHBoxLayout;
    foodRow->setSpacing(12);
    foodRow->addWidget(caption(QStringLiteral("Food")));
    m_infoFood = new StandardLabel(panel);
    m_infoFood->setObjectName(QStringLiteral("foodSupply"));
    m_infoFood->setTextFormat(Qt::PlainText);
    m_infoFood->setWordWrap(true);
    m_infoFood->setStyleSheet(inkStyle);
    const QString food = us ? us->foodText() : QString();
    m_infoFood->setText(food);
    m_infoFood->setAccessibleName(QStringLiteral("Food Stockpile: %1").arg(food));
    foodRow->addWidget(m_infoFood, 1);
    supplies->addLayout(foodRow);

    m_infoFilter = new ListFilter(panel);
    m_infoFilter->setObjectName(QStringLiteral("filter"));
    m_infoFilter->setAccessibleName(QStringLiteral("Filter"));
    m_infoFilter->setFixedHeight(small ? 30 : 36);
    column->addWidget(m_infoFilter);
    auto* clans = makeInfoList(QStringLiteral("Clans"), panel);
    m_infoClans = clans;
    column->addWidget(clans, 3);
    m_infoClanSource = new ClanDataSource(QStringLiteral("ClanCell"), panel);
    m_infoClanSource->cooperateWithTableView(clans);
    connect(clans, &QAbstractItemView::clicked, this, &SceneController::clanRowSelected);
    m_infoFilter->addTarget(this, [this] { filterChanged(); });
    m_infoClanSource->setFilterAnimated(filter_DebutedClans, false);
    m_infoFilter->setSegments(m_infoClanSource->activeFilterNames());
    filterChanged();

    column->addWidget(caption(QStringLiteral("Treasures")));
    auto* treasures = makeInfoList(QStringLiteral("Treasures"), panel);
    m_infoTreasures = treasures;
    m_infoTreasureSource = new TreasureDataSource(panel);
    m_infoTreasureSource->cooperateWithTableView(treasures);
    m_infoNoTreasures = PageLists::makeNoneWhileEmpty(panel, m_infoTreasureSource);
    column->addWidget(m_infoNoTreasures);
    column->addWidget(treasures, 2);
    connect(treasures, &QAbstractItemView::clicked, this, &SceneController::treasureRowSelected);
    refreshInfoTreasures();

    // The clan's saga and the manual, from the scene.
    auto* more = new QHBoxLayout;
    more->setSpacing(8);
    m_infoSagaButton = new PageButton(QStringLiteral("Saga"), panel);
    m_infoSagaButton->setObjectName(QStringLiteral("sagaButton"));
    m_infoSagaButton->setAccessibleName(QStringLiteral("Read the Saga"));
    m_infoManualButton = new PageButton(QStringLiteral("Manual"), panel);
    m_infoManualButton->setObjectName(QStringLiteral("manualButton"));
    m_infoManualButton->setAccessibleName(QStringLiteral("Open the Manual"));
    connect(m_infoSagaButton, &QAbstractButton::clicked, this, [this] { showSaga(); });
    connect(m_infoManualButton, &QAbstractButton::clicked, this, [this] { showManual(); });
    more->addWidget(m_infoSagaButton);
    more->addStretch(1);
    more->addWidget(m_infoManualButton);
    column->addLayout(more);
    // Above the text on the big layout (it stands at the other side); under it on the small one,
    // where the text slides away.
    panel->show();
    if (small && m_panel && m_panel->parentWidget() == this) panel->stackUnder(m_panel);
    else panel->raise();
}

void SceneController::refreshInfoTreasures()
{
    const PlayerClan* us = PlayerClan::playerClan();
    m_infoTreasureSource->setTreasures(us ? us->treasures().allTreasuresSorted() : QList<TreasurePtr>());
    m_selectedTreasureRow = -1;
}

void SceneController::layoutInfoView()
{
    if (!m_infoView) return;
    const bool small = GameUI::smallLayout();
    const int w = std::min(width() - 40, small ? 300 : 340);
    // Clear of the screen's edge by the theme's margin, and of the HUD's strip and buttons at the
    // bottom, as the text's panel is.
    const int margin = int(std::max(0.0, GameUI::constant(QStringLiteral("moreInfoMargin"))));
    const int top = small ? 8 : 24;
    const int bottom = small ? 70 : 110;
    // In from the right edge (side 1) or the left, as far as the slide has come.
    const int shown = int(std::round((w + margin) * m_infoSlide));
    const int x = infoSide() == 1 ? width() - shown : shown - w;
    // The open panel also ends above the HUD's scene buttons on its side (the phone's More,
    // which closes it, stands at the foot of the panel's side).
    const int restX = infoSide() == 1 ? width() - (w + margin) : margin;
    const int foot = footClearOfHud(QRect(restX, top, w, height()), height() - bottom, 6, element_SceneButtonA | element_SceneButtonB);
    const int h = std::max(120, foot - top);
    // Each list a whole row high at the least, once it has rows to measure.
    for (QAbstractItemView* list : {m_infoClans, m_infoTreasures})
        if (list && list->model() && list->model()->rowCount() > 0)
            list->setMinimumHeight(std::max(QFontMetrics(GameUI::listFont()).height() + 8, list->sizeHintForRow(0)));
    m_infoView->setGeometry(x, top, w, h);
    // Put away while the saga it opened covers it whole.
    const bool underSaga = m_showingSaga && m_saga && m_saga->geometry().left() <= 0;
    m_infoView->setVisible(m_infoSlide > 0 && !underSaga);
}

int SceneController::footClearOfHud(const QRect& span, int foot, int gap, int parts) const
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    GuidanceController* hud = shell ? shell->guidance() : nullptr;
    if (!hud || !shell->isAncestorOf(this)) return foot;
    // The parts the HUD's set shows, where they rest (they may still be sliding in).
    for (const int element : {int(element_Strip), int(element_SceneButtonA), int(element_SceneButtonB), int(element_Advice), int(element_Advisors)}) {
        const QWidget* part = hud->viewForElement(element);
        if (!(parts & element) || !(hud->elements() & element) || !part) continue;
        const QRect at(mapFrom(shell, part->mapTo(shell, QPoint(0, 0))), part->size());
        if (at.intersects(span)) foot = std::min(foot, at.top() - gap);
    }
    return foot;
}

// --- Opening and closing -------------------------------------------------------------------------------------

void SceneController::toggleMoreInfo(QObject* sender)
{
    if (m_toggling) return;
    sceneinfo::setSenderEnabled(sender, false);
    PlayClickSound();
    if (showingInfo()) {
        hideInfo(sender, {});
        return;
    }
    if (m_infoView) refreshInfoTreasures();
    else buildInfoView();
    m_infoOpen = true;
    if (GuidanceController* hud = sceneinfo::infoHud(this)) hud->setShowingMoreInfo(true);
    QPointer<SceneController> self(this);
    QPointer<QObject> weakSender(sender);
    const double from = m_infoSlide;
    UIViewCorvel::animate(m_infoView, QStringLiteral("infoSlide"), GameUI::standardDuration(), 0, [self, from](double t) {
        if (!self) return;
        self->m_infoSlide = from + (1 - from) * t;
        self->layoutViews();
    }, [self, weakSender](bool finished) {
        if (!self) return;
        // Cut short, the closing that cut it has the panel now.
        if (finished) {
            self->m_infoSlide = 1;
            self->layoutViews();
        }
        sceneinfo::setSenderEnabled(weakSender, true);
        // The tip card up stands clear of the panel's words and controls, or folds to its " ? ".
        Tutorial* tutorial = Tutorial::sharedTutorial();
        if (finished && tutorial)
            if (TutorialView* card = tutorial->currentView()) card->standClear();
        // A note the clans list keeps for its first showing.
        if (tutorial && !self->m_infoClanSource->note().isEmpty() && !tutorial->isShowing()) {
            tutorial->showNote(self->m_infoClanSource->note(), 0);
            self->m_infoClanSource->setNote(QString());
        }
    });
    // On the small layout the panel covers the text, which slides away meanwhile.
    if (GameUI::smallLayout() && !backgroundRevealed()) {
        setBackgroundRevealed(true);
        const double start = m_slide;
        UIViewCorvel::animate(m_panel, QStringLiteral("slide"), GameUI::standardDuration(), 0, [self, start](double t) {
            if (!self) return;
            self->m_slide = start + (1 - start) * t;
            self->layoutViews();
        }, [self](bool finished) {
            if (!self) return;
            self->showRecommendationsFor(0);
            // The text has gone from under the card: it stands anew beside the panel.
            if (Tutorial* tutorial = Tutorial::sharedTutorial(); finished && tutorial && self->showingInfo())
                if (TutorialView* card = tutorial->currentView()) card->standClear();
        });
    }
}

void SceneController::hideInfo(QObject* sender, std::function<void()> completion)
{
    if (m_infoClanSource) m_infoClanSource->setNote(QString());
    if (!showingInfo()) {
        if (completion) completion();
        return;
    }
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (m_seasonBalloon) DescriptionBox::removeFromSuperview(m_seasonBalloon);
    m_seasonBalloon = nullptr;
    if (m_showingSaga) hideSaga();
    m_infoOpen = false;
    if (GuidanceController* hud = sceneinfo::infoHud(this)) hud->setShowingMoreInfo(false);
    QPointer<SceneController> self(this);
    QPointer<QObject> weakSender(sender);
    const double from = m_infoSlide;
    UIViewCorvel::animate(m_infoView, QStringLiteral("infoSlide"), GameUI::standardDuration(), 0, [self, from](double t) {
        if (!self) return;
        self->m_infoSlide = from * (1 - t);
        self->layoutViews();
    }, [self, weakSender, completion](bool finished) {
        if (!self) return;
        if (finished) {
            self->m_infoSlide = 0;
            self->layoutViews();
        }
        sceneinfo::setSenderEnabled(weakSender, true);
        if (completion) completion();
    });
    if (GameUI::smallLayout() && backgroundRevealed()) {
        const double start = m_slide;
        UIViewCorvel::animate(m_panel, QStringLiteral("slide"), GameUI::standardDuration(), 0, [self, start](double t) {
            if (!self) return;
            self->m_slide = start * (1 - t);
            self->layoutViews();
        }, [self](bool) {
            if (self) self->setBackgroundRevealed(false);
        });
    }
}

// --- The lists and the date ------------------------------------------------------------------------------------

void SceneController::filterChanged()
{
    if (m_infoClanSource && m_infoFilter) m_infoClanSource->setFilterFromIndex(m_infoFilter->value());
}

void SceneController::clanRowSelected(const QModelIndex& index)
{
    GameUI::hideAllDescriptions();
    m_selectedTreasureRow = -1;
    m_infoTreasures->clearSelection();
    selectedClan(index, m_infoClans, m_infoClanSource);
    // A second tap on the same clan closed its balloon: the row goes too.
    if (!selectedTable()) m_infoClans->clearSelection();
}

void SceneController::treasureRowSelected(const QModelIndex& index)
{
    GameUI::hideAllDescriptions();
    if (index.row() == m_selectedTreasureRow) {
        m_selectedTreasureRow = -1;
        m_infoTreasures->clearSelection();
        return;
    }
    const TreasurePtr treasure = m_infoTreasureSource->treasureAtRow(index.row());
    if (!treasure) return;
    m_selectedTreasureRow = index.row();
    showInfo(treasure->summaryWithParens(), m_infoTreasures, index);
    // Beside the row it would lie over the scene's words (the text stands beside the panel, or
    // under it on the small layout): it moves clear of them and of the panel's controls, and
    // reaches back to the row.
    if (DescriptionBox* balloon = explanation()) BalloonPlacement::placeClear(balloon);
    m_infoClans->clearSelection();
}

void SceneController::tappedSeason()
{
    if (m_seasonBalloon) {
        DescriptionBox::removeFromSuperview(m_seasonBalloon);
        m_seasonBalloon = nullptr;
        return;
    }
    if (ScreenReaderRunning()) return;
    GameUI::hideAllDescriptions();
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !m_infoDate) return;
    // Below the date, which stands at the panel's top: above it the balloon found no room and
    // was pushed down over the date, where the second click that closes it then landed.
    const QPointF at(m_infoDate->geometry().center().x() - 10, m_infoDate->geometry().bottom() + 1);
    m_seasonBalloon = shell->showSeasonInfoFrom(at, m_infoDate->parentWidget(), DescriptionBox::BelowPoint);
}

QRectF SceneController::rectForElement(const QString& name) const
{
    if (name == QLatin1String("Filter") && m_infoFilter && m_infoFilter->isVisible())
        return QRectF(m_infoFilter->mapTo(m_infoFilter->window(), QPoint(0, 0)), m_infoFilter->size());
    return InteractiveController::rectForElement(name);
}

// --- What closes the panel ------------------------------------------------------------------------------------------

void SceneController::continueSceneWithListValue()
{
    hideInfo(nullptr, {});
    InteractiveController::continueSceneWithListValue();
}

void SceneController::continueSceneWithReturnValue()
{
    hideInfo(nullptr, {});
    InteractiveController::continueSceneWithReturnValue();
}
