// Feathered views: the masks and the scroll wrapper.
#include "ui/toolkit/FeatheredView.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ReusedImageMemory.h"
#include "ui/toolkit/ViewLayer.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr double kFeather = 4;
// The masks kept, the last used first: enough for the lists of a dialog and the screen under it.
constexpr qsizetype kKeptMasks = 16;

struct KeptMask {
    int style;
    QSize size;
    QImage image;
};

QList<KeptMask>& keptMasks()
{
    static QList<KeptMask> kept;
    // Let go with the application, not after it at the program's exit.
    static const bool released = [] {
        qAddPostRoutine([] { keptMasks().clear(); });
        return true;
    }();
    Q_UNUSED(released);
    return kept;
}

int s_masksDrawn = 0;
}  // namespace

int FeatheredView::masksDrawn() { return s_masksDrawn; }

FeatheredView::FeatheredView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Each resize gives the view a new mask for its size, which renders its layer.
    ViewLayer::setMaskFollowsSize(this);
}

QImage FeatheredView::mask() const
{
    const ViewLayer* layer = ViewLayer::of(this);
    return layer ? layer->mask() : QImage();
}

void FeatheredView::discardOldFeatherMask()
{
    m_maskStyle = NoMask;
    ViewLayer::setMask(this, QImage());
}

QImage FeatheredView::maskImage(int style, QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    QList<KeptMask>& kept = keptMasks();
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept[i].style == style && kept[i].size == size) {
            if (i > 0) kept.move(i, 0);
            return kept.first().image;
        }
    ++s_masksDrawn;
    const QImage image = drawMask(style, size);
    kept.prepend({style, size, image});
    if (kept.size() > kKeptMasks) kept.removeLast();
    return image;
}

QImage FeatheredView::drawMask(int style, QSize size)
{
    // A list laid out as its dialog first opens takes a mask at each of its sizes on the way.
    QImage image = ReusedImageMemory::image(size.expandedTo(QSize(1, 1)));
    image.fill(Qt::black);
    const double h = image.height();
    const double w = image.width();
    const bool vertical = style & (Bottom | Top);
    const double length = vertical ? h : w;
    const double fade = std::min(kFeather, length / 2);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each faded edge is a gradient of its own over just its few points: one gradient across the
    // whole view is drawn from a table of a fixed number of steps, which a long view's 4 points
    // fall between, so that a wide strip's end hardly faded at all.
    const auto fadeEdge = [&](double from, double to) {
        QLinearGradient gradient = vertical ? QLinearGradient(0, from, 0, to) : QLinearGradient(from, 0, to, 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::transparent);
        const double lo = std::min(from, to);
        painter.fillRect(vertical ? QRectF(0, lo, w, fade) : QRectF(lo, 0, fade, h), gradient);
    };
    if (style & (Top | Left)) fadeEdge(fade, 0);
    if (style & (Bottom | Right)) fadeEdge(length - fade, length);
    return image;
}

void FeatheredView::applyMask(int style)
{
    if (m_maskStyle == style) return;
    m_maskStyle = style;
    ViewLayer::setMask(this, maskImage(style, size()));
}

void FeatheredView::featherBottom() { applyMask(Bottom); }
void FeatheredView::featherTop() { applyMask(Top); }
void FeatheredView::featherBottomAndTop() { applyMask(Bottom | Top); }
void FeatheredView::featherLeft() { applyMask(Left); }
void FeatheredView::featherRight() { applyMask(Right); }
void FeatheredView::featherLeftAndRight() { applyMask(Left | Right); }

// The new mask replaces the old one: the view's layer stays, and renders once for it.
void FeatheredView::updateMask()
{
    forgetMaskStyle();
    featherBottomAndTop();
}

void FeatheredView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

// --- The scroll wrapper -----------------------------------------------------------------------------

FeatheredScroll::FeatheredScroll(QAbstractScrollArea* scroller, QWidget* parent)
    : FeatheredView(parent ? parent : scroller->parentWidget()), m_scroller(scroller)
{
    setGeometry(scroller->geometry());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroller);
    if (auto* list = qobject_cast<QAbstractItemView*>(scroller)) {
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    // The area keeps the ways it scrolls; its bars take the game's look.
    ScrollBarStyle::styleBars(scroller);
    hookUp();
}

FeatheredScroll::~FeatheredScroll() { unhook(); }

void FeatheredScroll::hookUp()
{
    QAbstractScrollArea* s = m_scroller;
    for (QScrollBar* bar : {s->verticalScrollBar(), s->horizontalScrollBar()}) {
        m_connections << connect(bar, &QScrollBar::valueChanged, this, [this, s] { scrollViewDidScroll(s); });
        m_connections << connect(bar, &QScrollBar::rangeChanged, this, [this, s] { feather(s); });
        m_connections << connect(bar, &QScrollBar::sliderPressed, this, [this, s] { scrollViewWillBeginDragging(s); });
    }
    if (auto* list = qobject_cast<QAbstractItemView*>(s)) {
        if (QItemSelectionModel* selection = list->selectionModel())
            m_connections << connect(selection, &QItemSelectionModel::selectionChanged, this,
                                     &FeatheredScroll::selectionChanged);
    }
    // Text views inside a wrapper are read-only; a tap on one is reported.
    if (auto* text = qobject_cast<QTextEdit*>(s)) text->setReadOnly(true);
    if (auto* text = qobject_cast<QPlainTextEdit*>(s)) text->setReadOnly(true);
    s->viewport()->installEventFilter(this);
}

void FeatheredScroll::unhook()
{
    for (const QMetaObject::Connection& c : m_connections) disconnect(c);
    m_connections.clear();
    if (m_scroller) m_scroller->viewport()->removeEventFilter(this);
}

void FeatheredScroll::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    auto* list = qobject_cast<QAbstractItemView*>(m_scroller.data());
    if (!m_tableViewDelegate || !list) return;
    for (const QModelIndex& index : deselected.indexes()) m_tableViewDelegate->didDeselectRow(list, index);
    for (const QModelIndex& index : selected.indexes()) m_tableViewDelegate->didSelectRow(list, index);
}

bool FeatheredScroll::shouldHighlightRow(const QModelIndex& index)
{
    auto* list = qobject_cast<QAbstractItemView*>(m_scroller.data());
    if (m_tableViewDelegate)
        if (std::optional<bool> answer = m_tableViewDelegate->shouldHighlightRow(list, index)) return *answer;
    return true;
}

double FeatheredScroll::heightForHeaderInSection(int section)
{
    auto* list = qobject_cast<QAbstractItemView*>(m_scroller.data());
    if (m_tableViewDelegate)
        if (std::optional<double> answer = m_tableViewDelegate->heightForHeaderInSection(list, section)) return *answer;
    // A list's estimated section header: our lists have none.
    return 0;
}

bool FeatheredScroll::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroller && watched == m_scroller->viewport() && event->type() == QEvent::MouseButtonPress &&
        (qobject_cast<QTextEdit*>(m_scroller.data()) || qobject_cast<QPlainTextEdit*>(m_scroller.data()))) {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kTextViewInFeatheredScrollNotification), this);
    }
    return FeatheredView::eventFilter(watched, event);
}

bool FeatheredScroll::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange && !parentWidget()) {
        unhook();
        m_scroller = nullptr;
        m_tableViewDelegate = nullptr;
    }
    return FeatheredView::event(event);
}

void FeatheredScroll::scrollViewWillBeginDragging(QAbstractScrollArea*)
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.post(QString::fromLatin1(kHideDescriptionNotification));
    centre.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
}

// As a plain feathered view; a wrapper whose content is not laid out yet shows without a mask
// until it is.
void FeatheredScroll::updateMask()
{
    forgetMaskStyle();
    feather(m_scroller);
    if (maskStyle() == NoMask) discardOldFeatherMask();
}

QSize FeatheredScroll::contentSize(const QAbstractScrollArea* scrollView)
{
    if (const auto* area = qobject_cast<const QScrollArea*>(scrollView))
        return area->widget() ? area->widget()->size() : QSize(0, 0);
    const QScrollBar* v = scrollView->verticalScrollBar();
    const QScrollBar* h = scrollView->horizontalScrollBar();
    const QSize viewport = scrollView->viewport()->size();
    if (viewport.isEmpty()) return QSize(0, 0);
    return QSize(h->maximum() - h->minimum() + viewport.width(), v->maximum() - v->minimum() + viewport.height());
}

void FeatheredScroll::feather(QAbstractScrollArea* scrollView)
{
    if (!scrollView || !m_scroller) return;
    const QSize content = contentSize(scrollView);
    if (content.isNull()) {
        // Nothing laid out yet: try again at the next turn of the event loop. A wrapper that is
        // not on screen waits for its next layout pass instead, which feathers it again.
        if (!isVisible()) return;
        QPointer<FeatheredScroll> self(this);
        QPointer<QAbstractScrollArea> view(scrollView);
        DispatchMain([self, view] {
            if (self && view) self->feather(view);
        });
        return;
    }
    const QSize bounds = scrollView->viewport()->size();
    if (scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        const int offset = scrollView->verticalScrollBar()->value();
        if (offset <= 0) featherBottom();
        else if (offset >= content.height() - bounds.height()) featherTop();
        else featherBottomAndTop();
    } else {
        const int offset = scrollView->horizontalScrollBar()->value();
        if (offset <= 0) featherRight();
        else if (offset >= content.width() - bounds.width()) featherLeft();
        else featherLeftAndRight();
    }
}
