// The small views.
#include "ui/toolkit/SmallViews.h"

#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/ViewLayer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <cmath>

// --- NonBlankTableView ---------------------------------------------------------------------------

NonBlankTableView::NonBlankTableView(QWidget* parent) : QListView(parent) { ScrollBarStyle::apply(this, Qt::Vertical); }

// Runs before each layout and at each resize, and returns at once while the label exists, so there
// is only one. A list without a model gets no label, since it is not yet known to be empty.
void NonBlankTableView::showNoneWhenEmpty()
{
    if (m_none || !model() || model()->rowCount(rootIndex()) != 0) return;
    auto* label = new StandardLabel(viewport());
    label->setText(QStringLiteral("None"));
    label->setTextColor(GameUI::lightUIColor());
    label->adjustSize();
    label->move(0, 8);
    label->show();
    m_none = label;
}

void NonBlankTableView::doItemsLayout()
{
    showNoneWhenEmpty();
    QListView::doItemsLayout();
}

void NonBlankTableView::resizeEvent(QResizeEvent* event)
{
    showNoneWhenEmpty();
    QListView::resizeEvent(event);
}

// --- Lenient scrolling ---------------------------------------------------------------------------

DragScrolling::DragScrolling(QAbstractScrollArea* area) : QObject(area), m_area(area)
{
    // Presses on any control inside the viewport must be seen, whichever widget gets them.
    qApp->installEventFilter(this);
}

DragScrolling::~DragScrolling() { qApp->removeEventFilter(this); }

// The filter sits on the application, so it sees the mouse events of every widget and first
// narrows them to the viewport and what is inside it. Answering false lets an event go on to its
// widget; true swallows it. A press is only noted and passed on, and the moves that follow decide
// whether it becomes a drag.
bool DragScrolling::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The release sent below passes through this filter too. Without m_cancelling it would be
    // taken for the end of the drag and swallowed, and the control would stay pressed.
    if (m_cancelling || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* viewport = m_area->viewport();
    if (!widget || (widget != viewport && !viewport->isAncestorOf(widget))) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        m_pressed = widget;
        m_pressAt = mouse->globalPosition();
        // Scrolling is worked out from the values at the press, not from the last move, so
        // rounding never adds up.
        m_startValues = QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
        m_dragging = false;
        return false;
    case QEvent::MouseMove: {
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)) return false;
        const QPointF delta = mouse->globalPosition() - m_pressAt;
        if (!m_dragging) {
            // The length is the sum of both directions: with a drag distance of 10, a move of 6
            // and 3 is still a click, while 6 and 5 starts a drag.
            if (delta.manhattanLength() < QApplication::startDragDistance()) return false;
            m_dragging = true;
            // The press ends far from the control: it is released without a click.
            m_cancelling = true;
            const QPointF away(-100000, -100000);
            QMouseEvent cancel(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away), Qt::LeftButton,
                               Qt::NoButton, mouse->modifiers());
            QCoreApplication::sendEvent(m_pressed, &cancel);
            m_cancelling = false;
        }
        m_area->horizontalScrollBar()->setValue(m_startValues.x() - int(std::lround(delta.x())));
        // The content follows the pointer, so the bar goes the other way: from 120, a drag 30
        // pixels up (delta -30) gives 150. The bar itself holds the value within its range.
        m_area->verticalScrollBar()->setValue(m_startValues.y() - int(std::lround(delta.y())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Read before the reset. After a drag the control has already had its release, so the real
        // one is swallowed; without a drag it goes through and makes the click.
        const bool dragged = m_dragging;
        m_pressed = nullptr;
        m_dragging = false;
        return dragged;
    }
    default: return false;
    }
}

LenientScroller::LenientScroller(QWidget* parent) : QScrollArea(parent) { new DragScrolling(this); }

QScrollArea* makeTransparentScroller(QWidget* parent, const QString& clearParts)
{
    return makeTransparent(new QScrollArea(parent), clearParts);
}

QScrollArea* makeTransparent(QScrollArea* area, const QString& clearParts)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    // One rule covers all the parts: "#page, #list" becomes "#page, #list { background:
    // transparent; }". It replaces any style sheet the area had.
    area->setStyleSheet(clearParts + QStringLiteral(" { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    return area;
}

LenientTable::LenientTable(QWidget* parent) : QListView(parent)
{
    // DragScrolling sets the bar in pixels. If the bar counted rows, a drag of 30 pixels would
    // jump 30 rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ScrollBarStyle::apply(this, Qt::Vertical);
    new DragScrolling(this);
}

IndentedTextField::IndentedTextField(QWidget* parent) : QLineEdit(parent) { setTextMargins(7, 0, 0, 0); }

void IndentedTextField::paintEvent(QPaintEvent* event)
{
    // The field paints first, so that the ring lies on top of it.
    QLineEdit::paintEvent(event);
    if (!FocusRing::shows(this)) return;
    QPainter p(this);
    FocusRing::paint(p, QRectF(rect()), 6);
}

// --- Spacers ----------------------------------------------------------------------------------------

SpacerForIB::SpacerForIB(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void SpacerForIB::awakeFromNib() { hide(); }

SpacerForStackView::SpacerForStackView(QWidget* parent) : SpacerForIB(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The base class hides the view, but a layout gives a hidden widget no room, so this spacer is
// shown again. The gap goes back to 8, so setVerticalGap has to be called after this to have
// effect.
void SpacerForStackView::awakeFromNib()
{
    SpacerForIB::awakeFromNib();
    show();
    m_verticalGap = 8;
    updateGeometry();
}

void SpacerForStackView::setVerticalGap(double gap)
{
    m_verticalGap = gap;
    updateGeometry();
}

// Rounded up to whole pixels, so a gap of 8.5 takes 9. The fixed size policy makes this hint the
// exact size.
QSize SpacerForStackView::sizeHint() const { return QSize(8, int(std::ceil(m_verticalGap))); }

// --- Containers -------------------------------------------------------------------------------------

ContainerForIB::ContainerForIB(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

// Belongs to the view and goes with it. Install it before the view gets children, as the views
// below do in their constructors: a child is watched from its ChildAdded event on.
HitTransparency::HitTransparency(QWidget* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    updateMask();
}

void HitTransparency::updateMask()
{
    QRegion region;
    for (QObject* child : m_view->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // isHidden is true only for a child hidden itself, so children still count while the view
        // is not yet on screen; isVisible would leave them all out.
        if (widget && !widget->isWindow() && !widget->isHidden()) region += widget->geometry();
    }
    // An empty mask would mean no mask at all: a region beside the view lets every click through.
    const QRegion mask = region.isEmpty() ? QRegion(-2, -2, 1, 1) : region;
    // The mask only follows the children, and each child repaints the window where it comes,
    // goes or moves (all that shows there, beneath it too): the repaints a new mask asks for on
    // its own would paint the same again, and more. The view would repaint what the mask takes
    // in (the whole screen, for a backdrop over it, though the child shows nothing yet), and its
    // parent everything the mask leaves out (all of the screen but the HUD's buttons, at each
    // move of one of them).
    const auto quiet = [](QWidget* widget) {
        const bool quieted = widget && widget->updatesEnabled();
        // The attribute is set directly because setUpdatesEnabled(true) would ask for a repaint
        // itself, the very thing avoided here. The answer tells whether this call did the
        // quieting, so a widget whose updates were already off stays that way.
        if (quieted) widget->setAttribute(Qt::WA_UpdatesDisabled, true);
        return quieted;
    };
    QWidget* parent = m_view->isWindow() ? nullptr : m_view->parentWidget();
    const bool viewQuiet = quiet(m_view);
    const bool parentQuiet = quiet(parent);
    m_view->setMask(mask);
    if (parentQuiet) parent->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (viewQuiet) m_view->setAttribute(Qt::WA_UpdatesDisabled, false);
}

// Only watches: every event goes on to its receiver. Children are filtered too, so their own child
// events also arrive here, and the test against m_view leaves those out.
bool HitTransparency::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (watched == m_view) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            // While a child is being added it may be only partly constructed, so it is asked for
            // its kind and not cast to its class.
            if (child->isWidgetType()) {
                if (event->type() == QEvent::ChildAdded) child->installEventFilter(this);
                else child->removeEventFilter(this);
            }
            updateMask();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The mask is in the view's own coordinates, so moving the view itself changes nothing in
        // it.
        if (watched != m_view) updateMask();
        break;
    default: break;
    }
    return false;
}

HitTransparentView::HitTransparentView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    new HitTransparency(this);
}

HitTransparentContainerForIB::HitTransparentContainerForIB(QWidget* parent) : ContainerForIB(parent)
{
    new HitTransparency(this);
}

// --- The menu ---------------------------------------------------------------------------------------

namespace {

class MenuAccessibility : public QAccessibleWidget {
public:
    explicit MenuAccessibility(QWidget* menu) : QAccessibleWidget(menu, QAccessible::Pane) {}
    int childCount() const override
    {
        // Asked afresh at each call, so the children disappear and return with the backdrop
        // without any notice to this object.
        return ScreenHost::current().isShowingBlackdrop() ? 0 : QAccessibleWidget::childCount();
    }
};

// Qt offers each class name to the installed factories; null leaves the object to the others. Qt
// takes ownership of the interface returned.
QAccessibleInterface* menuAccessibilityFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MenuView") && object && object->isWidgetType())
        return new MenuAccessibility(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

MenuView::MenuView(QWidget* parent) : QWidget(parent)
{
    // The static's initialiser runs for the first menu only; later menus find the factory in
    // place.
    static const bool installed = [] {
        QAccessible::installFactory(menuAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

int MenuView::accessibilityElementCount() const
{
    // Asks through the interface a screen reader gets, so the count includes the rule about the
    // backdrop.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<MenuView*>(this));
    return face ? face->childCount() : 0;
}

// --- Backdrop and sheen -----------------------------------------------------------------------------

Blackdrop::Blackdrop(QWidget* parent) : QWidget(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, GameUI::blackdropColor());
    setPalette(p);
    // It fades often, over the whole screen: a fill at its alpha costs far less than a picture
    // of it painted at that alpha.
    ViewLayer::setPaintsOwnAlpha(this);
}

void Blackdrop::paintEvent(QPaintEvent* event)
{
    const double alpha = ViewLayer::alpha(this);
    if (alpha <= 0) return;
    QPainter painter(this);
    // The opacity multiplies the colour's own alpha: a colour at 0.6 on a view at 0.5 is painted
    // at 0.3. Only the exposed part is filled.
    painter.setOpacity(alpha);
    painter.fillRect(event->rect(), palette().brush(QPalette::Window));
}

GradientView::GradientView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void GradientView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    // QRect's bottomRight is the last pixel inside, so one is added to reach the true corner: (99,
    // 39) becomes (100, 40) for a view of 100 by 40. Halfway along the diagonal the alpha is about
    // 0.63.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight() + QPointF(1, 1));
    gradient.setColorAt(0, QColor(255, 255, 255, 255));
    QColor faint(255, 255, 255);
    faint.setAlphaF(0.25);
    gradient.setColorAt(1, faint);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(rect(), gradient);
}
