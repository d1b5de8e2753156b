// The dialog's parchment frame.
#include "ui/screens/VellumController.h"

#include "game/GameTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/WholeRows.h"
#include "utilities/VarnholSound.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QLabel>
#include <QApplication>
#include <QLayout>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vellum {

// The parchment: pale vellum with darker rolled edges left and right.
class Sheet : public QWidget {
public:
    explicit Sheet(QWidget* parent) : QWidget(parent) {}
    // The width of the rim's line.
    static constexpr double kRimWidth = 3;
    // How far the rim's line stands in from the sheet's edge, and the widest a roll is.
    static constexpr double kRimInset = 2;
    static constexpr double kWidestRoll = 18;
    // The rim's line within the sheet, and the width of a roll down its sides.
    static QRectF rim(const QRect& sheet) { return QRectF(sheet).adjusted(kRimInset, kRimInset, -kRimInset, -kRimInset); }
    static double rollWidth(const QRectF& rim) { return std::min(kWidestRoll, rim.width() / 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rim(rect());
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xF4, 0xEA, 0xD2));
        g.setColorAt(1, QColor(0xE4, 0xD3, 0xAE));
        p.fillPath(path, g);
        // The rolls.
        const double roll = rollWidth(r);
        for (const QRectF& edge : {QRectF(r.left(), r.top(), roll, r.height()), QRectF(r.right() - roll, r.top(), roll, r.height())}) {
            QLinearGradient shade(edge.topLeft(), edge.topRight());
            shade.setColorAt(0, QColor(0xB8, 0x94, 0x60));
            shade.setColorAt(0.5, QColor(0xE9, 0xD6, 0xAE));
            shade.setColorAt(1, QColor(0xB8, 0x94, 0x60));
            QPainterPath edgePath;
            edgePath.addRoundedRect(edge, 8, 8);
            p.fillPath(edgePath, shade);
        }
        p.setPen(QPen(QColor(0x8A, 0x64, 0x3C), kRimWidth));
        p.drawPath(path);
    }
};

}  // namespace vellum

QMarginsF VellumController::standardInsets() { return QMarginsF(30, 18, 30, 18); }

double VellumController::rolledWidth() { return GameUI::bigLayout() ? 108 : 72; }

int VellumController::rollRoom()
{
    return int(std::ceil(vellum::Sheet::kRimInset + vellum::Sheet::kWidestRoll + FocusRing::kWidth + 2));
}

VellumController::VellumController(const QString& layoutName, QWidget* parent)
    : BaseController(layoutName.isEmpty() ? QStringLiteral("Vellum") : layoutName, parent),
      m_sheet(new vellum::Sheet(this)),
      m_interiorArea(new QWidget(m_sheet)),
      m_insets(standardInsets()),
      m_scrollBar(new QScrollBar(Qt::Vertical, m_interiorArea))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scrollBar->setStyleSheet(ScrollBarStyle::styleSheet(Qt::Vertical));
    m_scrollBar->setSingleStep(24);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &VellumController::scrollTo);
    m_interiorArea->installEventFilter(this);
    // A control the keys reach out of sight comes into view: in a window of its own the
    // application tells of the focus moving (inside the game's scaling view, that tells it,
    // keysTakenBy).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now) keysTakenBy(now);
    });
}

void VellumController::keysTakenBy(QWidget* control)
{
    if (m_scrollRange > 0 && m_interior && m_interior->isAncestorOf(control)) keepInView(control);
}

VellumController::~VellumController()
{
    // Only while it is still this parchment's: a kept screen shown again meanwhile stands on the
    // next one.
    if (m_interior && isAncestorOf(m_interior)) GameScreenController::takeBackKept(m_interior);
}

void VellumController::addInteriorController(BaseController* interior)
{
    m_interior = interior;
    setScreenIndex(interior->screenIndex());
    interior->setParent(m_interiorArea);
    // Rows the interior shows or hides change the height it needs.
    interior->installEventFilter(this);
    interior->show();
    applyScreenInsets();
    layoutSheet();
}

void VellumController::applyScreenInsets()
{
    m_insets = standardInsets();
    m_verticalOffset = 0;
    const int screen = screenIndex();
    if (screen == screen_Reorganize) {
        m_insets.setLeft(0);
        m_insets.setRight(0);
        if (GameUI::smallLayout()) {
            m_insets.setTop(20);
            m_insets.setBottom(0);
        }
    } else if (screen == screen_Emissary) {
        m_insets.setTop(m_insets.top() + GameUI::constant(QStringLiteral("emissaryTopAdjust")));
        m_insets.setBottom(m_insets.bottom() + GameUI::constant(QStringLiteral("emissaryBottomAdjust")));
    } else if (screen == screen_SacredTime && GameUI::smallLayout()) {
        m_insets.setRight(m_insets.right() - 32);
    }
    if (GameUI::largeTabletLayout() && screen != screen_Reorganize) m_verticalOffset = GameUI::constant(QStringLiteral("vellumCenterOffset"));
}

QRectF VellumController::openArea() const
{
    QRectF area(20, 16 + m_verticalOffset, std::max(0.0, width() - 40.0), std::max(0.0, height() - 32.0));
    GameScreenController* shell = GameScreenController::sharedScreenController();
    const ScreenInfo* row = ScreenTable::infoForScreen(screenIndex());
    if (shell && row && (GameUI::smallLayout() || row->isManagementScreen) && shell->isAncestorOf(this)) area = area.marginsRemoved(shell->guidance()->roomBeside(this, area, row->elements()));
    return area;
}

double VellumController::openWidth() const { return openArea().width(); }

QRectF VellumController::drawnBorderRect() const
{
    const QRectF r = rimRect();
    if (r.isEmpty()) return {};
    const double roll = vellum::Sheet::rollWidth(r);
    return r.adjusted(roll, 0, -roll, 0);
}

QRectF VellumController::rimRect() const
{
    if (!m_sheet->isVisible() || m_sheet->width() <= 4) return {};
    return vellum::Sheet::rim(m_sheet->rect()).translated(m_sheet->pos());
}

QList<QRectF> VellumController::rollRects() const
{
    const QRectF r = rimRect();
    if (r.isEmpty()) return {};
    const double roll = vellum::Sheet::rollWidth(r);
    return {QRectF(r.left(), r.top(), roll, r.height()), QRectF(r.right() - roll, r.top(), roll, r.height())};
}

void VellumController::resizeEvent(QResizeEvent*) { layoutSheet(); }

QRectF VellumController::openRim() const
{
    const QRect open = openArea().toRect();
    if (open.width() <= 4 || open.height() <= 4) return {};
    return vellum::Sheet::rim(QRect(QPoint(0, 0), open.size())).translated(open.topLeft());
}

QList<QRect> VellumController::placesOnSheet(const QRect& home, const QWidget* hud) const
{
    const QRectF rim = openRim();
    // While the phone's council row stands over the parchment's foot, the remark it shows takes
    // the room beside the seats: the buttons keep their homes.
    if (rim.isEmpty() || !hud || hud->window() != window() || smallCouncilRow()) return {};
    const QPoint offset = hud->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    QRectF at = QRectF(home).translated(offset);
    // Wholly beside the rim's line, it stays where it is.
    const double pen = vellum::Sheet::kRimWidth;
    if (!at.intersects(rim.adjusted(-pen, -pen, pen, pen))) return {};
    // On the written sheet, with room for the focus ring between it and the rolls and the rim:
    // in the corner nearest its home (its foot may run under the HUD's strip: a button above the
    // strip stays there), else in the other corner on its side.
    const double roll = vellum::Sheet::rollWidth(rim);
    const double gap = FocusRing::kWidth + 2;
    const QRectF inside = rim.adjusted(roll + gap, pen / 2 + gap, -roll - gap, -pen / 2 - gap);
    if (inside.width() < at.width() || inside.height() < at.height()) return {};
    at.moveLeft(std::clamp(at.left(), inside.left(), inside.right() - at.width()));
    const bool upper = at.center().y() < inside.center().y();
    QRectF nearer = at, other = at;
    nearer.moveTop(upper ? inside.top() : std::clamp(at.top(), inside.top(), inside.bottom() - at.height()));
    // The lowest a button stands is above the HUD's strip, where its close button stands.
    double lowest = inside.bottom();
    if (const auto* guidance = qobject_cast<const GuidanceController*>(hud)) lowest = std::min(lowest, double(guidance->closeButtonHome().bottom() + offset.y()));
    other.moveTop(upper ? lowest - at.height() : inside.top());
    return {nearer.toAlignedRect(), other.toAlignedRect()};
}

QRect VellumController::placeForHudButton(const QRect& home, const QWidget* hud) const
{
    const QList<QRect> places = placesOnSheet(home, hud);
    if (places.isEmpty()) return home;
    const QPoint offset = hud->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    for (const auto& [from, to] : m_hudPlaces)
        if (from == home) return to.translated(-offset);
    return places.first().translated(-offset);
}

bool VellumController::interiorUnder(const QRect& area) const
{
    if (!m_interior) return false;
    // The interior as laid out, unscrolled, in the frame's coordinates.
    const QPoint origin = m_interiorArea->mapTo(this, QPoint(0, 0));
    for (QWidget* w : m_interior->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(m_interior)) continue;
        // What the player reads or uses: a label's words or picture, a control (a button, a
        // slider, a list, whatever takes the keys); not an empty label or a bare container.
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool reads = label && (!label->text().trimmed().isEmpty() || !label->pixmap().isNull());
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w)
                             || qobject_cast<const QAbstractItemView*>(w) || (w->focusPolicy() & Qt::TabFocus);
        if (!reads && !control) continue;
        if (QRect(w->mapTo(m_interior, QPoint(0, 0)) + origin, w->size()).intersects(area)) return true;
    }
    return false;
}

QMarginsF VellumController::placeHudButtons()
{
    m_hudPlaces.clear();
    QMarginsF clearance;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!m_interior || !shell || !shell->isAncestorOf(this) || !shell->guidance() || shell->guidance()->baseController() != this) return clearance;
    GuidanceController* hud = shell->guidance();
    const ScreenInfo* row = ScreenTable::infoForScreen(screenIndex());
    if (!row) return clearance;
    const int elements = row->elements();
    QList<QRect> homes;
    if (elements & element_Help) homes << hud->helpButtonHome(elements);
    if (elements & element_Close) homes << hud->closeButtonHome();
    if (m_interior->layout()) m_interior->layout()->activate();
    const int gap = int(FocusRing::kWidth) + 2;
    const QRectF rim = openRim();
    const QRect interior(m_interiorArea->mapTo(this, QPoint(0, 0)), m_interior->size());
    for (const QRect& home : std::as_const(homes)) {
        const QList<QRect> places = placesOnSheet(home, hud);
        if (places.isEmpty()) continue;
        // The first place with nothing of the interior under it or its ring; else the first with
        // nothing under the button itself (its ring may then touch a neighbour).
        auto free = std::find_if(places.begin(), places.end(), [&](const QRect& at) { return !interiorUnder(at.adjusted(-gap, -gap, gap, gap)); });
        if (free == places.end()) free = std::find_if(places.begin(), places.end(), [&](const QRect& at) { return !interiorUnder(at); });
        const QRect at = free != places.end() ? *free : places.first();
        m_hudPlaces.append({home, at});
        if (free != places.end()) continue;
        // Where every place has some of it, the interior keeps clear of the button: narrower on
        // the button's side (shortened at its foot, it would hide its action until scrolled).
        const QRect ringed = at.adjusted(-gap, -gap, gap, gap);
        if (at.center().x() > rim.center().x()) clearance.setRight(std::max(clearance.right(), double(interior.right() - ringed.left() + 1)));
        else clearance.setLeft(std::max(clearance.left(), double(ringed.right() - interior.left() + 1)));
    }
    return clearance;
}

void VellumController::layoutSheet()
{
    // Laid out first with its own insets; the HUD's buttons on the parchment then take a place
    // clear of the interior, or the interior keeps clear of them.
    placeSheet({});
    m_hudClearance = placeHudButtons();
    if (!m_hudClearance.isNull()) placeSheet(m_hudClearance);
    if (GameScreenController* shell = GameScreenController::sharedScreenController();
        shell && shell->guidance() && shell->guidance()->baseController() == this)
        shell->guidance()->placeCornerButtons();
}

void VellumController::placeSheet(const QMarginsF& clearance)
{
    // The parchment keeps a margin round it, and on the phone stands beside the HUD's buttons at
    // its sides; it stays centred in that room as it unrolls.
    const QRectF open = openArea();
    const double full = open.width();
    const double w = m_clipperWidth < 0 ? full : std::min(m_clipperWidth, full);
    const QRectF area(open.left() + (full - w) / 2, open.top(), w, open.height());
    m_sheet->setGeometry(area.toRect());
    // The interior keeps its open size while the parchment is rolled, centred in the sheet.
    // A clearance at the foot shortens what shows of the interior, which keeps its size and
    // scrolls; at a side it narrows it.
    QRectF inside = QRectF(0, 0, full, area.height()).marginsRemoved(m_insets + QMarginsF(clearance.left(), 0, clearance.right(), 0));
    // The big layout's council row stands on the HUD's strip and a little above it: the interior
    // ends clear of its faces, so that none lies over the dialog's own buttons.
    if (const QWidget* row = councilRow()) {
        QWidget* shell = GameScreenController::sharedScreenController();
        const QRect rowArea(row->mapTo(shell, QPoint(0, 0)) - mapTo(shell, QPoint(0, 0)), row->size());
        const double bottom = area.top() + inside.bottom();
        if (rowArea.left() < area.right() && rowArea.right() > area.left() && rowArea.top() - 6 < bottom)
            inside.setBottom(std::max(inside.top(), inside.bottom() - (bottom - (rowArea.top() - 6))));
    }
    const QRect own = QRectF(inside.left() - (full - w) / 2, inside.top(), inside.width(), inside.height()).toRect();
    // The small layout's council row, up over the parchment's foot: the interior shows above its
    // seats at its own size, and scrolls.
    int shown = own.height();
    if (const QWidget* row = smallCouncilRow()) {
        QWidget* shell = GameScreenController::sharedScreenController();
        const QRect rowArea(row->mapTo(shell, QPoint(0, 0)) - mapTo(shell, QPoint(0, 0)), row->size());
        const int bottom = int(area.top()) + own.bottom();
        if (rowArea.left() < area.right() && rowArea.right() > area.left() && rowArea.top() - 6 < bottom)
            shown = std::max(0, own.height() - (bottom - (rowArea.top() - 6)));
    }
    m_ownHeight = own.height();
    if (clearance.bottom() > 0) shown = std::min(shown, std::max(0, own.height() - int(std::ceil(clearance.bottom()))));
    // The interior is never lower than its layout's least height: a layout given less squeezes
    // every row below its own least height and cuts their texts (the phone's sacrifice choices).
    // What the parchment cannot show of it, it scrolls.
    int tall = own.height();
    if (m_interior && m_interior->layout()) tall = std::max(tall, m_interior->layout()->totalMinimumSize().height());
    if (m_interior) {
        m_interior->resize(own.width(), tall);
        // Shortened above the small layout's council, it ends on a whole row as the interior
        // stands unscrolled: no line nor control shows cut above the seats.
        if (shown < own.height() && smallCouncilRow()) {
            if (m_interior->layout()) m_interior->layout()->activate();
            if (const int end = WholeRows::wholeEnd(WholeRows::rowsOf(m_interior), shown); end > 0) shown = end;
        }
    }
    const bool shownAnew = m_interiorArea->height() != shown;
    m_interiorArea->setGeometry(QRect(own.topLeft(), QSize(own.width(), shown)));
    m_scrollRange = tall - shown;
    m_scroll = std::clamp(m_scroll, 0, m_scrollRange);
    if (m_interior) m_interior->move(0, -m_scroll);
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setRange(0, m_scrollRange);
    m_scrollBar->setPageStep(std::max(1, shown));
    m_scrollBar->setValue(m_scroll);
    const int thickness = ScrollBarStyle::thickness();
    m_scrollBar->setGeometry(own.width() - thickness - 2, 2, thickness, std::max(0, shown - 4));
    m_scrollBar->setVisible(m_scrollRange > 0);
    m_scrollBar->raise();
    if (m_scrollRange > 0 && m_interior) {
        // The control that holds the keys in the game's window (inside the scaling view the
        // application's focus is the view itself).
        QWidget* focused = FocusScope::keyHolder(this);
        if (focused && m_interior->isAncestorOf(focused)) keepInView(focused);
    }
    if (shownAnew) placeCouncilRemark();
}

QWidget* VellumController::smallCouncilRow() const
{
    if (!GameUI::smallLayout()) return nullptr;
    auto* screen = qobject_cast<ManagementController*>(m_interior.data());
    QWidget* row = screen && screen->showingAdvice() ? screen->adviceRow() : nullptr;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    return row && !row->isHidden() && shell && shell->isAncestorOf(row) && shell->isAncestorOf(this) ? row : nullptr;
}

void VellumController::scrollTo(int offset)
{
    offset = std::clamp(offset, 0, m_scrollRange);
    if (offset == m_scroll) return;
    m_scroll = offset;
    if (m_interior) m_interior->move(0, -m_scroll);
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setValue(m_scroll);
    placeCouncilRemark();
}

void VellumController::placeCouncilRemark() const
{
    // The remark of the council up over the parchment's foot was placed clear of what showed of
    // the interior: what the scroll brings up beneath it (the action at the foot), or the view
    // shows anew, it now keeps clear of too.
    if (auto* row = qobject_cast<AdvisorsView*>(smallCouncilRow()); row && row->advisorHelper())
        if (DescriptionBox* remark = row->advisorHelper()->adviceBox(); remark && remark->isVisible())
            if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->placeAdvice(remark);
}

void VellumController::keepInView(QWidget* widget)
{
    if (!m_interior || !m_interior->isAncestorOf(widget)) return;
    const int top = widget->mapTo(m_interior, QPoint(0, 0)).y();
    const int bottom = top + widget->height();
    const int shown = m_interiorArea->height();
    if (bottom > m_scroll + shown) scrollTo(bottom - shown + 4);
    if (top < m_scroll) scrollTo(top - 4);
}

void VellumController::setClipperWidth(double width)
{
    m_clipperWidth = width;
    layoutSheet();
}

// The HUD's buttons' places and the room the interior leaves them are those of the open
// parchment, whatever its width: while it rolls, the sheet only narrows or widens round them.
void VellumController::rollTo(double width)
{
    m_clipperWidth = width;
    placeSheet(m_hudClearance);
}

QTransform VellumController::offscreenBelow() const
{
    // Beyond the bottom edge of what holds it (taller than the frame by the HUD's margin), so
    // that nothing of it shows there and its picture waits to be rendered until it rises into
    // sight.
    const QWidget* holder = parentWidget();
    const double h = holder ? std::max<double>(height(), holder->height() - y()) : height();
    const double top = m_sheet->mapTo(this, QPoint(0, 0)).y();
    return QTransform::fromTranslate(0, top < 0 ? h - top : h);
}

double VellumController::transitionIn(bool comingIn, bool, std::function<void()> completion)
{
    const double d = GameUI::standardDuration();
    QPointer<VellumController> self(this);
    if (comingIn) {
        PlaySoundEffect(QStringLiteral("OpenDialog"));
        applyScreenInsets();
        const double open = openWidth();
        const double rolled = rolledWidth();
        setClipperWidth(rolled);
        const QTransform below = offscreenBelow();
        UIViewCorvel::setTransform(this, below);
        UIViewCorvel::animate(this, QStringLiteral("transform"), 1.5 * d, 0, [self, below](double t) {
            if (self) UIViewCorvel::setTransform(self, QTransform::fromTranslate(0, below.dy() * (1 - t)));
        });
        UIViewCorvel::animate(m_sheet, QStringLiteral("clipperWidth"), 1.5 * d, d, [self, open, rolled](double t) {
            if (self) self->rollTo(rolled + (open - rolled) * t);
        }, [self, completion = std::move(completion)](bool) {
            if (self) self->setClipperWidth(-1);
            if (completion) completion();
        });
        return 2.5 * d;
    }
    PlaySoundEffect(QStringLiteral("CloseDialog"));
    const QTransform below = offscreenBelow();
    UIViewCorvel::animate(this, QStringLiteral("transform"), 1.75 * d, 0.25 * d, [self, below](double t) {
        if (self) UIViewCorvel::setTransform(self, QTransform::fromTranslate(0, below.dy() * t));
    }, [self](bool) {
        if (!self) return;
        self->hide();
        self->deleteLater();
    });
    const double from = m_clipperWidth < 0 ? openWidth() : m_clipperWidth;
    UIViewCorvel::animate(m_sheet, QStringLiteral("clipperWidth"), 1.25 * d, 0, [self, from](double t) {
        if (self) self->rollTo(from + (108 - from) * t);
    }, [completion = std::move(completion)](bool) {
        if (completion) completion();
    });
    return 2 * d;
}

void VellumController::leavingScreen()
{
    BaseController::leavingScreen();
    if (m_interior) m_interior->leavingScreen();
}

void VellumController::proceed(QObject* sender)
{
    if (m_interior) m_interior->proceed(sender);
}

void VellumController::tappedAdvice(QObject* sender)
{
    if (m_interior) m_interior->tappedAdvice(sender);
    layoutSheet();
}

void VellumController::hideAdviceAnimated(bool animated)
{
    if (m_interior) m_interior->hideAdviceAnimated(animated);
    layoutSheet();
}

void VellumController::toggleMoreInfo(QObject* sender)
{
    if (m_interior) m_interior->toggleMoreInfo(sender);
}

void VellumController::switchAdvisor(qint64 seat)
{
    if (m_interior) m_interior->switchAdvisor(seat);
}

void VellumController::willAnimateIn()
{
    // The council row comes and moves with the HUD's elements: the interior follows it.
    if (QWidget* row = councilRow(true)) row->installEventFilter(this);
    layoutSheet();
    if (m_interior) m_interior->willAnimateIn();
}

QWidget* VellumController::councilRow(bool hidden) const
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!GameUI::bigLayout() || !shell || !parentWidget() || !shell->isAncestorOf(this) || !shell->guidance()) return nullptr;
    QWidget* row = shell->guidance()->advisors();
    return row && (hidden || row->isVisible()) && shell->isAncestorOf(row) ? row : nullptr;
}

bool VellumController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_interiorArea) {
        // The wheel over the interior, where nothing inside took it, scrolls it.
        if (event->type() == QEvent::Wheel && m_scrollRange > 0) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int pixels = wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y()
                                                            : int(std::lround(wheel->angleDelta().y() / 120.0 * 3 * m_scrollBar->singleStep()));
            scrollTo(m_scroll - pixels);
            event->accept();
            return true;
        }
        return BaseController::eventFilter(watched, event);
    }
    if (m_interior && watched == m_interior.data()) {
        if (event->type() == QEvent::LayoutRequest) layoutSheet();
        return BaseController::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: layoutSheet(); break;
    default: break;
    }
    return BaseController::eventFilter(watched, event);
}

QWidget* VellumController::defaultFocusWidget() const
{
    return m_interior ? m_interior->defaultFocusWidget() : BaseController::defaultFocusWidget();
}

void VellumController::didAnimateIn()
{
    if (m_interior) m_interior->didAnimateIn();
}

QRectF VellumController::rectForElement(const QString& name) const
{
    return m_interior ? m_interior->rectForElement(name) : QRectF();
}

BaseController* VellumController::contentOf(BaseController* screen)
{
    if (auto* vellum = qobject_cast<VellumController*>(screen)) return vellum->interior();
    return screen;
}
