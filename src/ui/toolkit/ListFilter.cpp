// The list filter: measuring and placing the titles, drawing them, choosing by tap, by scroll
// and by accessibility steps, and telling the owner.
#include "ui/toolkit/ListFilter.h"

#include <QHash>

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/NSAttributedString+Corvel.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "utilities/BlockScheduling.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <cmath>

namespace {

const QString kCurrentFontName = QStringLiteral("DutchMediaevalBook-Bold");
const QString kFontName = QStringLiteral("DutchMediaeval");
constexpr double kTitleSize = 15;
constexpr double kGlowRadius = 8;

// The soft light behind the current title: the title in the glow colour, blurred over the glow's
// radius, on a clear image reaching twice the radius beyond the text on every side. The blur is
// the costliest part of drawing the strip, and the strip is drawn at every switch to a screen
// with a filter: each glow is made once for its title, font, size and colour, and kept.
QHash<QString, QImage>& madeGlows()
{
    static QHash<QString, QImage> made;
    return made;
}

QImage listFilterGlow(const AttributedString& text, const QFont& font, const QSizeF& size)
{
    QHash<QString, QImage>& made = madeGlows();
    const QString key = text.string() + QChar(0x1f) + font.key() + QChar(0x1f) + QString::number(size.width(), 'g', 17) + QChar(0x1f) +
                        QString::number(size.height(), 'g', 17) + QChar(0x1f) + QString::number(GameUI::magicGlowColor().rgba(), 16);
    if (const auto found = made.constFind(key); found != made.constEnd()) return *found;
    // The titles of all the filters are few: many more means the fonts or the theme changed.
    if (made.size() >= 256) made.clear();
    const QSize extent(int(std::ceil(size.width() + 4 * kGlowRadius)), int(std::ceil(size.height() + 4 * kGlowRadius)));
    QImage glow(extent, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter painter(&glow);
        painter.setRenderHint(QPainter::Antialiasing);
        AttributedString lit = text;
        TextAttributes colour;
        colour.color = GameUI::magicGlowColor();
        lit.addAttributes(colour, 0, lit.length());
        // Drawn thick, so that the blur leaves a glow and not a ghost of the letters.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                lit.draw(&painter, QPointF(2 * kGlowRadius + dx, 2 * kGlowRadius + dy), font, GameUI::magicGlowColor());
    }
    QImage blurred = UIImageCorvel::imageByGaussianBlurWithRadius(glow, kGlowRadius / 2);
    // The blur spreads the colour thin: twice over, it shows.
    QImage doubled = blurred;
    {
        QPainter painter(&doubled);
        painter.drawImage(0, 0, blurred);
    }
    return *made.insert(key, doubled);
}

AttributedString titleString(const QString& text, bool current)
{
    TextAttributes attributes;
    attributes.color = current ? GameUI::valueColor() : GameUI::textColor();
    return NSAttributedStringCorvel::smallCapsAttributedStringWithTextNameSize(
        text, current ? kCurrentFontName : kFontName, kTitleSize, attributes);
}

// The mark at an end of the strip beyond which titles lie: a small chevron pointing that way.
class FilterChevron : public QWidget {
public:
    FilterChevron(bool left, QWidget* parent) : QWidget(parent), m_left(left)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double middle = height() / 2.0;
        const double half = std::min(width() * 0.3, height() / 5.0);
        const double x = width() / 2.0;
        const double tip = m_left ? x - half / 2 : x + half / 2;
        const double back = m_left ? x + half / 2 : x - half / 2;
        painter.setPen(QPen(GameUI::textColor(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(back, middle - half), QPointF(tip, middle), QPointF(back, middle + half)}));
    }

private:
    bool m_left;
};

}  // namespace

// --- Geometry --------------------------------------------------------------------------------

double ListFilterGeometry::segmentX(const QList<double>& widths, double stripWidth, int index)
{
    if (widths.isEmpty()) return 0;
    double x = (stripWidth - widths[0]) / 2;
    for (int i = 0; i < index && i < widths.size(); ++i) x += widths[i];
    return x;
}

double ListFilterGeometry::contentWidth(const QList<double>& widths, double stripWidth)
{
    if (widths.isEmpty()) return 0;
    double sum = 0;
    for (double w : widths) sum += w;
    return sum + (stripWidth - widths.first()) / 2 + (stripWidth - widths.last()) / 2;
}

// --- Segments --------------------------------------------------------------------------------

ListFilterSegments::ListFilterSegments(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleDescription(QStringLiteral("adjustable"));
    m_model = new QStringListModel(this);
    m_selection = new QItemSelectionModel(m_model, this);
    connect(m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current.row()); });
    QPointer<ListFilterSegments> self(this);
    RunBlockAfterDelay([self] {
        if (!self) return;
        const QString label = self->m_owner ? self->m_owner->accessibleName() : QString();
        self->setAccessibleName(label.isEmpty() ? QStringLiteral("filter") : label);
    }, 0);
}

double ListFilterSegments::stripWidth() const
{
    if (m_owner) return m_owner->width();
    return parentWidget() ? parentWidget()->width() : width();
}

void ListFilterSegments::setSegments(const QStringList& names)
{
    VH_ASSERT(names.size() <= kMaxSegments, QStringLiteral("Too many"));
    m_names = names;
    // New titles keep the current index, silently: the owner that sets them says what it shows.
    {
        const QSignalBlocker quiet(m_selection);
        m_model->setStringList(names);
        m_selection->setCurrentIndex(m_model->index(int(m_current)), QItemSelectionModel::ClearAndSelect);
    }
    m_widths.clear();
    m_fontHeight = 0;
    for (const QString& name : names) {
        const QSizeF size = titleString(name, true).size(GameUI::filterCurrentFont());
        m_widths.append(size.width() + 8);
        m_fontHeight = size.height();
    }
    recalculateFrameWithHeight(height() + 1);
}

QRectF ListFilterSegments::titleRect(int index) const
{
    if (index < 0 || index >= m_names.size()) return {};
    const QRectF r = boundsOf(index);
    const double words = m_widths.value(index) - 8;
    return QRectF(r.center().x() - words / 2, 0, words, height());
}

QRectF ListFilterSegments::wholeTitlesArea() const
{
    // The strip's part of this strip of titles, less the room of the chevrons at its ends.
    const double left = m_owner ? mapFrom(m_owner, QPoint(0, 0)).x() : 0;
    const double w = m_owner ? m_owner->width() : width();
    return QRectF(left + kChevronRoom, 0, std::max(0.0, w - 2 * kChevronRoom), height());
}

bool ListFilterSegments::titleShows(int index) const
{
    const QRectF words = titleRect(index);
    const QRectF whole = wholeTitlesArea();
    return !words.isNull() && words.left() >= whole.left() && words.right() <= whole.right();
}

QRectF ListFilterSegments::boundsOf(qint64 index) const
{
    const int i = int(std::max<qint64>(0, index));
    return QRectF(ListFilterGeometry::segmentX(m_widths, stripWidth(), i), 0, m_widths.value(i), height());
}

void ListFilterSegments::recalculateFrameWithHeight(double h)
{
    const double w = ListFilterGeometry::contentWidth(m_widths, stripWidth());
    setGeometry(x(), y(), int(std::ceil(w)), int(h - 1));
}

void ListFilterSegments::setValue(qint64 value)
{
    if (value == m_current || value < 0 || value >= count()) return;
    m_selection->setCurrentIndex(m_model->index(int(value)), QItemSelectionModel::ClearAndSelect);
}

void ListFilterSegments::currentRowChanged(int row)
{
    if (row < 0 || row == m_current) return;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification), nullptr);
    m_current = row;
    Q_EMIT valueChanged();
    update();
}

QString ListFilterSegments::accessibilityValue() const
{
    const QString title = m_names.value(int(m_current));
    return title == QLatin1String("A-Z") ? QStringLiteral("Alphabetical") : title;
}

void ListFilterSegments::accessibilityIncrement()
{
    if (m_current < count() - 1) setValue(m_current + 1);
}

void ListFilterSegments::accessibilityDecrement()
{
    if (m_current > 0) setValue(m_current - 1);
}

void ListFilterSegments::paintEvent(QPaintEvent*)
{
    if (m_names.isEmpty()) return;
    // The titles are drawn into an image whose part outside the strip's middle fades out (the
    // owner's edge fade, 4 points by default, at each end of the strip), then onto the strip.
    const qreal dpr = devicePixelRatioF();
    QImage image((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_names.size(); ++i) {
        // A title shows whole or not at all (the strip's chevron tells of those beyond its ends).
        if (!titleShows(i)) continue;
        QRectF r = boundsOf(i).adjusted(4, 0, -4, 0);
        const bool current = i == m_current;
        const QFont font = current ? GameUI::filterCurrentFont() : GameUI::filterFont();
        const AttributedString text = titleString(m_names[i], current);
        const QSizeF size = text.size(font);
        r.translate(0, (r.height() - m_fontHeight) / 2);
        const QPointF at(r.x() + (r.width() - size.width()) / 2, r.y());
        painter.save();
        // The glow stays within the title's own segment: it never lights a neighbour's.
        const QRectF segment = boundsOf(i);
        painter.setClipRect(QRectF(segment.left(), r.top() - kGlowRadius, segment.width(), r.height() + 2 * kGlowRadius));
        if (current) painter.drawImage(at - QPointF(2 * kGlowRadius, 2 * kGlowRadius), listFilterGlow(text, font, size));
        text.draw(&painter, at, font, current ? GameUI::valueColor() : GameUI::textColor());
        painter.restore();
    }
    if (m_owner) {
        const double left = mapFrom(m_owner, QPoint(0, 0)).x();
        const double w = m_owner->width();
        if (w > 8) {
            QLinearGradient gradient(left, 0, left + w, 0);
            const double edge = std::min(m_owner->edgeFade(), w / 4) / w;
            gradient.setColorAt(0, Qt::transparent);
            gradient.setColorAt(edge, Qt::black);
            gradient.setColorAt(1 - edge, Qt::black);
            gradient.setColorAt(1, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(QRectF(0, 0, width(), height()), gradient);
        }
    }
    painter.end();
    QPainter(this).drawImage(0, 0, image);
}

void ListFilterSegments::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ListFilter::forgetGlows() { madeGlows().clear(); }

void ListFilter::setEdgeFade(double points)
{
    m_edgeFade = std::max(0.0, points);
    m_segments->update();
}

void ListFilterSegments::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (!rect().contains(at.toPoint())) return;
    for (int i = 0; i < count(); ++i)
        if (boundsOf(i).contains(at)) {
            setValue(i);
            return;
        }
}

// --- The strip -------------------------------------------------------------------------------

ListFilter::ListFilter(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The strip is a stop of Tab and takes the keys itself (a widget inside its scrolling would
    // be scrolled into sight as it took them, away from the title under the arrow).
    setFocusPolicy(Qt::TabFocus);
    m_scroller = new LenientScroller(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(false);
    m_scroller->setStyleSheet(QStringLiteral("background: transparent;"));
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scroller->setGeometry(rect());
    m_segments = new ListFilterSegments;
    m_segments->setOwner(this);
    m_scroller->setWidget(m_segments);
    m_segments->setGeometry(0, 0, width(), std::max(0, height() - 1));
    m_scroller->viewport()->installEventFilter(this);
    m_segments->installEventFilter(this);
    connect(m_segments, &ListFilterSegments::valueChanged, this, &ListFilter::filterChanged);
    // The fading ends stay with the strip, not with the titles.
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, m_segments, qOverload<>(&QWidget::update));
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (hasFocus()) update();
    });

    m_arrow = new QLabel(this);
    m_arrow->setPixmap(QPixmap::fromImage(BundleImages::imageNamed(QStringLiteral("FilterArrowLine_"))));
    m_arrow->adjustSize();
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leftChevron = new FilterChevron(true, this);
    m_rightChevron = new FilterChevron(false, this);
    m_leftChevron->hide();
    m_rightChevron->hide();
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ListFilter::updateChevrons);
}

void ListFilter::updateChevrons()
{
    bool beyondLeft = false, beyondRight = false;
    const double middle = m_segments->wholeTitlesArea().center().x();
    for (int i = 0; i < m_segments->count(); ++i)
        if (!m_segments->titleShows(i)) (m_segments->titleRect(i).center().x() < middle ? beyondLeft : beyondRight) = true;
    const int chevron = int(ListFilterSegments::kChevronWidth);
    // At the strip's ends, apart from the titles beside them, above the arrow's row.
    const int h = std::max(0, height() - m_arrow->height());
    m_leftChevron->setGeometry(0, 0, chevron, h);
    m_rightChevron->setGeometry(width() - chevron, 0, chevron, h);
    m_leftChevron->setVisible(beyondLeft);
    m_rightChevron->setVisible(beyondRight);
    m_leftChevron->raise();
    m_rightChevron->raise();
}

void ListFilter::addTarget(QObject* target, std::function<void()> action)
{
    m_target = target;
    m_action = std::move(action);
}

void ListFilter::setSegments(const QStringList& names)
{
    m_segments->setSegments(names);
    layoutSubviews();
    update();
}

void ListFilter::setValue(qint64 value)
{
    if (value != m_segments->value()) {
        m_segments->setValue(value);
        filterChanged();
        m_hasSentFilterChange = true;
        return;
    }
    m_segments->setValue(value);
    if (!m_hasSentFilterChange) {
        filterChanged();
        m_hasSentFilterChange = true;
    }
}

void ListFilter::filterChangedAnimated(bool animated)
{
    const QRectF r = m_segments->boundsOf(m_segments->value());
    const int offset = int(std::lround(r.x() - (width() - r.width()) / 2));
    QScrollBar* bar = m_scroller->horizontalScrollBar();
    if (animated) {
        const int from = bar->value();
        QPointer<QScrollBar> weak(bar);
        UIViewCorvel::animate(m_scroller, QStringLiteral("filterOffset"), GameUI::standardDuration(), 0,
                              [weak, from, offset](double t) {
                                  if (weak) weak->setValue(int(std::lround(from + (offset - from) * t)));
                              });
    } else {
        UIViewCorvel::stopAnimation(m_scroller, QStringLiteral("filterOffset"), false);
        bar->setValue(offset);
    }
    update();
    m_segments->update();
    if (m_target && m_action) m_action();
}

void ListFilter::selectFromScroll()
{
    if (ScreenReaderRunning()) return;
    const QPointF probe(m_scroller->horizontalScrollBar()->value() + std::round(width() / 2.0), 1);
    for (int i = 0; i < m_segments->count(); ++i) {
        if (!m_segments->boundsOf(i).contains(probe)) continue;
        if (i == m_segments->value())
            filterChangedAnimated(true);
        else
            m_segments->setValue(i);
        return;
    }
}

void ListFilter::setAccessibilityLabel(const QString& label)
{
    setAccessibleName(label);
    m_segments->setAccessibleName(label);
}

void ListFilter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void ListFilter::layoutSubviews()
{
    m_scroller->setGeometry(m_scroller->x(), m_scroller->y(), width(), height());
    m_segments->recalculateFrameWithHeight(height());
    // The current title stays centred under the arrow at the new size.
    const QRectF r = m_segments->boundsOf(m_segments->value());
    m_scroller->horizontalScrollBar()->setValue(int(std::lround(r.x() - (width() - r.width()) / 2)));
    m_arrow->move((width() - m_arrow->width()) / 2, height() - m_arrow->height());
    m_arrow->raise();
    updateChevrons();
}

void ListFilter::paintEvent(QPaintEvent*)
{
    if (!FocusRing::shows(this) || m_segments->count() == 0) return;
    // Round the current title, which stands under the arrow; the titles are drawn over it.
    const QRectF title = m_segments->boundsOf(m_segments->value()).translated(-m_scroller->horizontalScrollBar()->value(), 0);
    QPainter painter(this);
    FocusRing::paint(painter, title.intersected(QRectF(rect())).adjusted(0, 1, 0, -1));
}

void ListFilter::keyPressEvent(QKeyEvent* event)
{
    const qint64 last = m_segments->count() - 1;
    qint64 next = -1;
    if (!(event->modifiers() & ~Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Left: next = std::max<qint64>(0, value() - 1); break;
        case Qt::Key_Right: next = std::min(last, value() + 1); break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_End: next = last; break;
        default: break;
        }
    }
    if (next < 0 || testAttribute(Qt::WA_TransparentForMouseEvents)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The same step as a tap on that title.
    m_segments->setValue(next);
    update();
    event->accept();
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_scroller->viewport() && watched != m_segments) return QWidget::eventFilter(watched, event);
    const int offset = m_scroller->horizontalScrollBar()->value();
    if (event->type() == QEvent::MouseButtonPress) m_pressOffset = offset;
    if (event->type() == QEvent::MouseButtonRelease && m_pressOffset && *m_pressOffset != offset) {
        // A drag, not a tap: the strip comes to rest when the finger lifts (it does not glide on).
        m_pressOffset.reset();
        QPointer<ListFilter> self(this);
        RunBlockAfterDelay([self] {
            if (self) self->scrollViewDidEndDragging(false);
        }, 0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
