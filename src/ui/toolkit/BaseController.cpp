// The base screen controller: notifications, the row balloon, clan selection, the hooks and sharing.
#include "ui/toolkit/BaseController.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/ShareSheet.h"
#include "utilities/AchievementsVh.h"
#include "utilities/MetricsVh.h"
#include "utilities/VarnholSound.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

namespace {

void postBaseControllerHideNotifications()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.post(QString::fromLatin1(kHideDescriptionNotification));
    centre.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
}

}  // namespace

BaseController::BaseController(const QString& layoutName, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(layoutName);
    setObjectName(layoutName);
    observe();
}

BaseController::~BaseController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void BaseController::observe()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const auto hide = [this](const Notification&) { hideDescription(); };
    centre.addObserver(QString::fromLatin1(kAdviceHideDescriptionNotification), hide, nullptr, this);
    centre.addObserver(QString::fromLatin1(kHideDescriptionNotification), hide, nullptr, this);
    centre.addObserver(QString::fromLatin1(kDebugClanNotification),
                       [this](const Notification& note) { debugClanInfo(note); }, nullptr, this);
}

void BaseController::leavingScreen() { NotificationCenter::defaultCenter().removeObserversOf(this); }

QWidget* BaseController::defaultFocusWidget() const
{
    // While the screen comes in, what holds it may take no touches yet: the control's own state
    // decides.
    const auto stop = [](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->testAttribute(Qt::WA_TransparentForMouseEvents);
    };
    QList<QWidget*> stops;
    if (tabsInReadingOrder()) {
        // Tab reads the screen as it is drawn, and so the keys start where reading starts.
        stops = FocusScope::inReadingOrderByAreas(this, stop);
    } else {
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && stop(w)) stops.append(w);
    }
    // A list's filter only narrows what the list offers: the keys start on the next control
    // (the list itself), and on the filter only when there is no other. The way out of the
    // screen is where the player ends, not where the choices start: it comes last.
    QWidget* filter = nullptr;
    QWidget* out = nullptr;
    for (QWidget* w : stops) {
        if (w == wayOut()) {
            out = w;
            continue;
        }
        if (!qobject_cast<ListFilter*>(w)) return w;
        if (!filter) filter = w;
    }
    return filter ? filter : out;
}

void BaseController::focusDefaultAction()
{
    if (QWidget* w = defaultFocusWidget()) {
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    setFocus(Qt::OtherFocusReason);
    // Controls laid out or shown a moment later take it then, unless it went elsewhere meanwhile.
    // A screen with none the player can use (the trainer's topic may close them all) hands the
    // keys on to the next control of the window that can be used, where its ring shows: the
    // screen itself draws none.
    QPointer<BaseController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->hasFocus()) return;
        if (QWidget* w = self->defaultFocusWidget()) w->setFocus(Qt::TabFocusReason);
        else if (QWidget* next = FocusScope::nextUsable(self)) next->setFocus(Qt::TabFocusReason);
    });
}

bool BaseController::keysHeldInside() const
{
    // The game's own window: inside the scaling view the application's focus is the view.
    const QWidget* focused = window()->focusWidget();
    return focused && focused != this && isAncestorOf(focused) && focused->isVisible() && focused->isEnabled();
}

void BaseController::focusDefaultActionUnlessHeld()
{
    if (!keysHeldInside()) focusDefaultAction();
}

void BaseController::adjustLetterboxConstraints()
{
    if (!GameUI::bigLayout()) return;
    // The placement that does not fit gives way; the other keeps its priority and wins.
    const bool wide = GameUI::wideTabletLayout();
    LayoutConstraint* const lowered[] = {wide ? letterboxTop43 : letterboxTopWide,
                                         wide ? letterboxBottom43 : letterboxBottomWide};
    for (LayoutConstraint* c : lowered)
        if (c) c->priority = 1.0;
}

double BaseController::transitionIn(bool, bool, std::function<void()> completion)
{
    if (completion) completion();
    return 0.0;
}

QString BaseController::adviceForAdvisor(qint64 seat) const
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || seat < 1 || seat > kMaxRing) return QString();
    return us->adviceForAdvisor(int(seat));
}

void BaseController::switchAdvisor(qint64) { qInfo().noquote() << "switchAdvisor: not implemented"; }

void BaseController::debugClanInfo(const Notification&)
{
    qInfo().noquote() << QStringLiteral("<%1: 0x%2> did not handle kDebugClanDescriptionNotification")
                             .arg(QString::fromLatin1(metaObject()->className()))
                             .arg(quintptr(this), 0, 16);
}

void BaseController::hideDescription()
{
    DescriptionBox::removeFromSuperview(m_explanation);
    m_explanation = nullptr;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void BaseController::showInfo(const QString& text, QAbstractItemView* list, const QModelIndex& index)
{
    if (text.isEmpty() || !list) return;
    QWidget* viewport = list->viewport();
    const QRect row = list->visualRect(index);
    QWidget* superview = parentWidget() ? parentWidget() : window();
    QWidget* root = ScreenHost::current().rootView(this);
    // Through the root: the list may stand outside the screen's own widgets (a scene lifts its
    // text above the HUD), and a widget maps straight only to one that holds it.
    const QPointF test = superview->mapFrom(root, viewport->mapTo(root, QPoint(row.left(), row.center().y())));
    const auto inRoot = [&](QPointF p) { return QPointF(viewport->mapTo(root, p.toPoint())); };

    // The pointer's tip stays a little off the row's words (its text, its value), on the side the
    // balloon stands: a tip on a word's first letter reads as a mark over it.
    QList<QRectF> words;
    if (qobject_cast<ListCellDelegate*>(list->itemDelegate()) && index.data(CellRole).canConvert<ListCell>())
        words = ListCellDelegate::wordRects(index.data(CellRole).value<ListCell>(), row);
    // Moved along the row (or across it) towards the balloon's side until no word lies within
    // a few points of it.
    constexpr double kOffWords = 6;
    const auto offWords = [&words](QPointF tip, Qt::Orientation along, bool backwards) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& word : words) {
                const QRectF near = word.adjusted(-kOffWords, -kOffWords, kOffWords, kOffWords);
                if (tip.x() <= near.left() || tip.x() >= near.right() || tip.y() <= near.top() || tip.y() >= near.bottom()) continue;
                if (along == Qt::Horizontal) tip.setX(backwards ? near.left() : near.right());
                else tip.setY(backwards ? near.top() : near.bottom());
                moved = true;
            }
        }
        return tip;
    };
    QPointF point;
    int side;
    const double midX = row.left() + row.width() / 2.0;
    const double midY = row.top() + row.height() / 2.0;
    if (descriptionIsUpOrDown()) {
        if (test.y() < 145) {
            side = DescriptionBox::BelowPoint;
            point = inRoot(offWords(QPointF(midX, row.top() + row.height() - 8), Qt::Vertical, false));
        } else {
            side = DescriptionBox::AbovePoint;
            point = inRoot(offWords(QPointF(midX, row.top() + 8), Qt::Vertical, true));
        }
    } else if (test.x() < GameUI::screenWidth() / 2) {
        side = DescriptionBox::RightOfPoint;
        point = inRoot(offWords(QPointF(row.left() + row.width() - 20, midY), Qt::Horizontal, false));
    } else {
        side = DescriptionBox::LeftOfPoint;
        point = inRoot(offWords(QPointF(row.left(), midY), Qt::Horizontal, true));
    }
    // Beside the row it may lie over the screen's controls (a dialog's action button below the
    // list, the list's own rows) or its words: it moves clear of them and reaches back to the
    // row. Placed, it counts as a cover: a map beside the list keeps its names clear of it.
    // It stands wholly on the page the screen draws, off its rim and its rolls (and so off the
    // HUD's strip beneath the page), unless every place there covers what the player reads.
    // (A dialog's page is drawn by the parchment frame that holds it.)
    QList<QRect> rim;
    for (QWidget* holder = this; root && holder && holder != root && isVisible() && root->isAncestorOf(this); holder = holder->parentWidget()) {
        const auto* drawn = dynamic_cast<const DrawnBorder*>(holder);
        const QRect page = drawn ? drawn->drawnBorderRect().toAlignedRect().translated(holder->mapTo(root, QPoint())) : QRect();
        if (page.isEmpty()) continue;
        rim << QRect(page.left(), page.top(), 1, page.height()) << QRect(page.right(), page.top(), 1, page.height())
            << QRect(page.left(), page.top(), page.width(), 1) << QRect(page.left(), page.bottom(), page.width(), 1);
        break;
    }
    const auto placedAt = [&](QPointF tip) {
        auto* box = new DescriptionBox(text, 'G', tip, side, root);
        box->show();
        box->raise();
        BalloonPlacement::placeClear(box, {}, rim);
        return box;
    };
    DescriptionBox* box = placedAt(point);
    // With no way back to that point (the list's other rows, a portrait or the sliders beside it
    // stand across every way), the row's end at the list's side is tried: a pointer from beside
    // the list reaches it over the list's scroll bar, past the other rows' ends.
    if (!box->pointsAt() && (side == DescriptionBox::RightOfPoint || side == DescriptionBox::LeftOfPoint)) {
        const QRect shown = row & viewport->rect();
        if (!shown.isEmpty()) {
            const QPointF end = inRoot(QPointF(side == DescriptionBox::RightOfPoint ? shown.right() : shown.left(), midY));
            // (The first balloon hides meanwhile: what lies under it is in play for the second.)
            box->hide();
            DescriptionBox* atEnd = placedAt(end);
            if (!atEnd->pointsAt()) box->show();
            const bool reaches = atEnd->pointsAt().has_value();
            DescriptionBox::removeFromSuperview(reaches ? box : atEnd);
            if (reaches) box = atEnd;
        }
    }
    m_explanation = box;
}

void BaseController::showInfoForClan(const Clan* clan, QAbstractItemView* list, const QModelIndex& index, bool debug)
{
    if (!clan) return;
    showInfo(clan->explanationWithDetail(debug ? 4 : 2), list, index);
}

QModelIndex BaseController::selectClan(Clan* clan, QAbstractItemView* list, ClanDataSource* dataSource, bool animated)
{
    const qsizetype row = dataSource ? dataSource->clans().indexOf(clan) : -1;
    if (row < 0) {
        if (list) list->clearSelection();
        return QModelIndex();
    }
    const QModelIndex index = dataSource->index(int(row), 0);
    if (list && list->selectionModel()) {
        // The chosen row is also the current one, so that the arrow keys go on from it.
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    m_selectedClan = clan;
    return index;
}

void BaseController::selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource)
{
    // A row the data source does not hold (the list changed under the tap) selects nothing.
    Clan* clan = dataSource ? dataSource->clanAtRow(index.row()) : nullptr;
    if (!clan) return;
    selectedClanFromListIndexPath(clan, list, index);
}

void BaseController::selectedClanFromListIndexPath(Clan* clan, QAbstractItemView* list, const QModelIndex& index)
{
    postBaseControllerHideNotifications();
    if (quint64(index.row()) == m_selectedRow && list == m_selectedTable) {
        m_selectedTable = nullptr;
        return;
    }
    m_selectedRow = quint64(index.row());
    m_selectedTable = list;
    showInfoForClan(clan, list, index, false);
}

void BaseController::scrollViewDidScroll(QAbstractScrollArea* scrollView)
{
    if (m_feather) m_feather->feather(scrollView);
}

void BaseController::scrollViewWillBeginDragging(QAbstractScrollArea*) { postBaseControllerHideNotifications(); }

// --- Sharing -------------------------------------------------------------------------------------

namespace BaseControllerSharing {

QString chapterOfGame() { return Game::sharedGameExists() ? Game::sharedGame().chapterID() : QString(); }

void reportShared(int percent)
{
    // A chapter without the achievement (the trainer's) shares all the same.
    AchievementsVh& achievements = AchievementsVh::sharedManager();
    const AchievementsChapterSource* chapter = achievements.chapterSource();
    if (chapter && chapter->chapterAchievements().contains(QStringLiteral("Shared")))
        achievements.reportChapterAchievement(QStringLiteral("Shared"), percent);
}

void logError(const ShareSheet::Result& result)
{
    if (!result.errorDescription.isEmpty())
        qInfo().noquote() << QStringLiteral("share: %1, %2").arg(result.errorDescription, result.errorReason);
}

}  // namespace BaseControllerSharing

ShareSheet* BaseController::shareSheet() const
{
    return m_shareSheet && !m_shareSheet->isFinished() ? m_shareSheet.data() : nullptr;
}

void BaseController::shareMessage(const QString& text, const QImage& image, QWidget* source)
{
    if (m_shareSheet) m_shareSheet->cancel();
    QPointer<BaseController> self(this);
    const int from = m_screenIndex;
    auto* sheet = new ShareSheet({text, image, QString(), QString()}, source ? source : this,
                                 [self, from](const ShareSheet::Result& result) {
                                     BaseControllerSharing::logError(result);
                                     if (result.completed) {
                                         BaseControllerSharing::reportShared(100);
                                         MetricsVh::logEvent(QStringLiteral("Shared"),
                                                             {{QStringLiteral("activityType"), result.activityType},
                                                              {QStringLiteral("chapter"), BaseControllerSharing::chapterOfGame()},
                                                              {QStringLiteral("from"), from}});
                                     } else {
                                         BaseControllerSharing::reportShared(50);
                                     }
                                 });
    m_shareSheet = sheet;
    sheet->present();
}

void BaseController::shareSaga(QWidget* sender)
{
    PlayClickSound();
    if (m_shareSheet) m_shareSheet->cancel();
    ShareSheet::Items items;
    if (Game::sharedGameExists()) {
        Game& game = Game::sharedGame();
        const QStringList saga = game.sharableSagaItems();
        items.text = saga.value(0);
        items.filePath = saga.value(1);
        items.subject = game.endGameMessageFor(2);
    }
    const int from = m_screenIndex;
    auto* sheet = new ShareSheet(items, GameUI::smallLayout() || !sender ? static_cast<QWidget*>(this) : sender,
                                 [from](const ShareSheet::Result& result) {
                                     BaseControllerSharing::logError(result);
                                     if (!result.completed) return;
                                     MetricsVh::logEvent(QStringLiteral("SharedSaga"),
                                                         {{QStringLiteral("activityType"), result.activityType},
                                                          {QStringLiteral("chapter"), BaseControllerSharing::chapterOfGame()},
                                                          {QStringLiteral("from"), from}});
                                 });
    m_shareSheet = sheet;
    // A phone shows the sheet in the middle of the screen, a larger screen beside the control.
    sheet->present(GameUI::smallLayout() || !sender);
    MetricsVh::logEvent(QStringLiteral("ShowShareSheetSaga"), {{QStringLiteral("chapter"), BaseControllerSharing::chapterOfGame()}});
}
