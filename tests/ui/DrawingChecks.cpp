// What a window shows, checked against its widgets.
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "ui/screens/CardDetails.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DrawnWords.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PlacedCovers.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace drawingchecks {

// A tree of widgets the window shows: its own, or one shown through a graphics view's proxy
// widget, with the map from the tree's coordinates to the window's pixels.
struct Content {
    QWidget* root = nullptr;
    QTransform toWindow;
    QPainter::RenderHints hints;
};

// Every tree the window shows, the window's own first.
std::vector<Content> contentsOf(QWidget* window)
{
    std::vector<Content> contents{{window, QTransform(), QPainter::Antialiasing | QPainter::TextAntialiasing}};
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (!view->isVisible() || !view->scene()) continue;
        const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item);
            if (!proxy || !proxy->widget() || !proxy->isVisible()) continue;
            contents.push_back({proxy->widget(),
                                proxy->sceneTransform() * view->viewportTransform() * QTransform::fromTranslate(at.x(), at.y()),
                                view->renderHints()});
        }
    }
    return contents;
}

bool insideGraphicsView(QWidget* widget, QWidget* root)
{
    for (QWidget* at = widget; at && at != root; at = at->parentWidget())
        if (qobject_cast<QGraphicsView*>(at)) return true;
    return false;
}

// A visible widget of a tree, in the order the tree paints (a parent before its children, a
// child before the siblings stacked above it).
struct Placed {
    QWidget* widget = nullptr;
    const Content* content = nullptr;
    QRect rect;   // the widget's rectangle in the tree's coordinates
    QRect shown;  // the part of it its parents leave visible
    int order = 0;
    int lastDescendant = 0;  // the order of the last widget inside it
    bool drawnAway = false;  // faded, faded out or moved by a transform, itself or a parent
    bool faded = false;      // faded out altogether (it paints nothing)
};

double effectiveAlpha(const QWidget* widget, const QWidget* root)
{
    double alpha = 1;
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        alpha *= UIViewCorvel::alpha(at);
        if (at == root) break;
    }
    return alpha;
}

bool transformed(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (!UIViewCorvel::transform(at).isIdentity()) return true;
        if (at == root) break;
    }
    return false;
}

// Whether a layer paints the widget from its snapshot (faded, moved or masked, itself or a view
// around it inside the tree): what shows is the layer's picture, not the widget's own painting.
bool paintedByLayer(const QWidget* widget, const QWidget* root)
{
    const ViewLayer* layer = ViewLayer::paintedBy(widget);
    return layer && layer->view() && (layer->view() == root || root->isAncestorOf(layer->view()));
}

class Inspection {
public:
    explicit Inspection(QWidget* window) : m_window(window)
    {
        m_contents = contentsOf(window);
        for (const Content& content : m_contents) {
            const auto first = int(m_placed.size());
            place(content, content.root, QRect(QPoint(0, 0), content.root->size()));
            m_ranges.push_back({first, int(m_placed.size())});
        }
        for (int i = 0; i < int(m_placed.size()); ++i) m_index.insert(m_placed[i].widget, i);
    }

    const std::vector<Placed>& placed() const { return m_placed; }
    const Placed* find(QWidget* widget) const
    {
        const auto it = m_index.constFind(widget);
        return it == m_index.constEnd() ? nullptr : &m_placed[*it];
    }

    // The window's pixels as the platform has them, once what waits to be painted is.
    const QImage& shot()
    {
        if (!m_shot.isNull()) return m_shot;
        flushPendingPaints();
        QImage shot;
        if (QScreen* screen = m_window->screen()) shot = screen->grabWindow(m_window->winId()).toImage();
        if (shot.size() != m_window->size()) shot = m_window->grab().toImage();
        m_shot = shot.convertToFormat(QImage::Format_ARGB32);
        return m_shot;
    }

    // What waits to be painted, painted, in the order it passes on: a widget shown through a
    // graphics view's proxy hands its changed parts to the proxy when its own repaints are
    // delivered, the scene hands its changed items to its views by a call it queued, and the
    // window paints what is dirty into its backing store and flushes it (delivered at once here,
    // though the platform may hold it back for a frame).
    void flushPendingPaints() const
    {
        QEvent paint(QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        for (const Content& content : m_contents)
            if (content.root != m_window) QCoreApplication::sendEvent(content.root, &paint);
        for (QGraphicsView* view : m_window->findChildren<QGraphicsView*>())
            if (view->scene()) QCoreApplication::sendPostedEvents(view->scene(), QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_window, &paint);
    }

    // The window pixels a placed widget's visible part falls on.
    QRect pixelsOf(const Placed& p) const
    {
        return p.content->toWindow.mapRect(QRectF(p.shown)).toAlignedRect() & QRect(QPoint(0, 0), m_window->size());
    }

    // The widget (with what is inside it) rendered on its own at the place and scale the window
    // shows it, over its window pixels (or only the part of them within `within`); transparent
    // where it paints nothing, or on an opaque ground of colour `ground`.
    QImage render(const Placed& p, const QRect& within, bool children = true, const QColor& ground = Qt::transparent) const
    {
        const QRect pixels = pixelsOf(p);
        const bool opaque = ground.alpha() == 255;
        QImage image(pixels.size().expandedTo(QSize(1, 1)), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        const QTransform toImage = QTransform::fromTranslate(p.rect.x(), p.rect.y()) * p.content->toWindow *
                                   QTransform::fromTranslate(-pixels.x(), -pixels.y());
        QRect source = p.shown.translated(-p.rect.topLeft());
        if (within != pixels)
            source &= toImage.inverted().mapRect(QRectF(within.translated(-pixels.topLeft()))).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!pixels.isEmpty() && !source.isEmpty()) {
            QPainter painter(&image);
            painter.setRenderHints(p.content->hints);
            painter.setTransform(toImage);
            // Without the window's background: a widget that fills nothing shows what lies beneath.
            // A masked widget paints only inside its mask, and render() puts the corner of what
            // it paints at the offset it is given: the corner of the masked part, so that each
            // point of the widget lands where it is.
            QRegion region(source);
            if (!p.widget->mask().isEmpty()) region &= p.widget->mask();
            if (!region.isEmpty())
                p.widget->render(&painter, region.boundingRect().topLeft(), region, children ? QWidget::DrawChildren : QWidget::RenderFlags());
        }
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // The widget's own look, for comparing with the window: rendered on black and on white,
    // opaque grounds as the window's is (text blends its edges differently onto a transparent
    // picture). A pixel alike on both is one the widget paints opaque, whatever lies beneath;
    // its alpha here says so (255), and the others' is 0.
    const QImage& rendering(const Placed& p)
    {
        auto it = m_renderings.find(p.widget);
        if (it != m_renderings.end()) return *it;
        QImage onBlack = render(p, pixelsOf(p), true, Qt::black);
        const QImage onWhite = render(p, pixelsOf(p), true, Qt::white);
        for (int y = 0; y < onBlack.height(); ++y) {
            auto* black = reinterpret_cast<QRgb*>(onBlack.scanLine(y));
            const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
            for (int x = 0; x < onBlack.width(); ++x) {
                const int spread = std::max({qRed(white[x]) - qRed(black[x]), qGreen(white[x]) - qGreen(black[x]),
                                             qBlue(white[x]) - qBlue(black[x])});
                black[x] = (black[x] & RGB_MASK) | (spread <= kOwnSpread ? 0xFF000000u : 0u);
            }
        }
        return *m_renderings.insert(p.widget, std::move(onBlack));
    }
    // How far a pixel may differ on black and on white and still be the widget's own.
    static constexpr int kOwnSpread = 5;

    // Says that what `layer` paints over these window pixels will be asked for (a layer is
    // rendered once, over what is asked of it).
    void require(const Placed& layer, const QRect& pixels) { m_required[layer.widget] |= pixels & pixelsOf(layer); }

    // The widgets stacked above `p` that overlap it: the later siblings of `p` and of each of
    // its parents, and everything inside them. Each paints its own part (a widget rendered with
    // its children through a scaled painter does not always place them where they are).
    std::vector<const Placed*> above(const Placed& p) const
    {
        std::vector<const Placed*> result;
        const int end = rangeOf(p).second;
        for (int i = p.lastDescendant + 1; i < end; ++i) {
            const Placed& other = m_placed[i];
            if (!other.faded && !transformed(other.widget, other.content->root) && other.shown.intersects(p.shown))
                result.push_back(&other);
        }
        return result;
    }

    // Whether `layer` paints nearly opaque at `point` (tree coordinates): what lies beneath no
    // longer shows through it.
    bool veilsAt(const Placed& layer, QPoint point)
    {
        auto it = m_veils.find(layer.widget);
        if (it == m_veils.end()) it = m_veils.insert(layer.widget, render(layer, pixelsOf(layer), false));
        const QPoint at = layer.content->toWindow.map(QPointF(point)).toPoint() - pixelsOf(layer).topLeft();
        return it->rect().contains(at) && qAlpha(it->pixel(at)) >= kVeilAlpha;
    }
    // From this alpha (of 255) a layer's paint hides what it lies over.
    static constexpr int kVeilAlpha = 230;

    // Whether `layer` is a layer over the whole tree that paints at `point` (tree coordinates)
    // by itself: a backdrop that takes what is beneath out of play.
    bool dimsAt(const Placed& layer, QPoint point)
    {
        if (layer.shown != QRect(QPoint(0, 0), layer.content->root->size())) return false;
        const Mask& mask = maskOf(layer, false);
        const QPoint at = layer.content->toWindow.map(QPointF(point)).toPoint();
        return mask.pixels.contains(at) &&
               mask.bits[size_t(at.y() - mask.pixels.y()) * size_t(mask.pixels.width()) + size_t(at.x() - mask.pixels.x())];
    }

    // Marks the window pixels of `p` that `layer` paints (beyond a trace of alpha); with
    // `spread`, also the pixels next to them: at a scale other than 1 the edge of a layer blends
    // into its neighbours' pixels in the window.
    void markPainted(const Placed& p, const Placed& layer, std::vector<char>* painted, bool spread = false)
    {
        const QRect pixels = pixelsOf(p);
        const Mask& mask = maskOf(layer, spread);
        const QRect both = pixels & mask.pixels;
        for (int y = both.top(); y <= both.bottom(); ++y) {
            const char* from = mask.bits.data() + size_t(y - mask.pixels.y()) * size_t(mask.pixels.width()) + size_t(both.left() - mask.pixels.x());
            char* to = painted->data() + size_t(y - pixels.y()) * size_t(pixels.width()) + size_t(both.left() - pixels.x());
            for (int x = 0; x < both.width(); ++x) to[x] |= from[x];
        }
    }

private:
    // The window pixels a layer paints, as one byte each, over its pixels (one more each way
    // when spread).
    struct Mask {
        QRect pixels;
        std::vector<char> bits;
    };
    const Mask& maskOf(const Placed& layer, bool spread)
    {
        QHash<QWidget*, Mask>& masks = spread ? m_spreadMasks : m_masks;
        auto it = masks.find(layer.widget);
        if (it != masks.end()) return *it;
        const QRect own = pixelsOf(layer);
        const QImage image = render(layer, m_required.value(layer.widget, own), false);
        const int margin = spread ? 1 : 0;
        Mask mask;
        mask.pixels = own.adjusted(-margin, -margin, margin, margin);
        mask.bits.assign(size_t(mask.pixels.width()) * size_t(mask.pixels.height()), 0);
        for (int y = 0; y < own.height() && y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < own.width() && x < image.width(); ++x) {
                if (qAlpha(line[x]) <= 8) continue;
                for (int dy = 0; dy <= 2 * margin; ++dy)
                    for (int dx = 0; dx <= 2 * margin; ++dx)
                        mask.bits[size_t(y + dy) * size_t(mask.pixels.width()) + size_t(x + dx)] = 1;
            }
        }
        return *masks.insert(layer.widget, std::move(mask));
    }

    void place(const Content& content, QWidget* widget, QRect clip)
    {
        Placed p;
        p.widget = widget;
        p.content = &content;
        p.rect = QRect(widget == content.root ? QPoint(0, 0) : widget->mapTo(content.root, QPoint(0, 0)), widget->size());
        p.shown = p.rect & clip;
        // A widget's mask clips it and its children as its parents' edges do (a page that shows
        // only whole lines masks the one its view cuts).
        if (!widget->mask().isEmpty()) p.shown &= widget->mask().boundingRect().translated(p.rect.topLeft());
        p.order = int(m_placed.size());
        const double alpha = effectiveAlpha(widget, content.root);
        p.faded = alpha < 0.004;
        p.drawnAway = alpha < 0.996 || transformed(widget, content.root) || paintedByLayer(widget, content.root);
        m_placed.push_back(p);
        const int at = p.order;
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || w->isHidden()) continue;
            if (qobject_cast<QGraphicsView*>(w)) continue;  // what a view shows is a tree of its own
            place(content, w, m_placed[at].shown);
        }
        m_placed[at].lastDescendant = int(m_placed.size()) - 1;
    }

    std::pair<int, int> rangeOf(const Placed& p) const
    {
        for (const auto& range : m_ranges)
            if (p.order >= range.first && p.order < range.second) return range;
        return {0, int(m_placed.size())};
    }

    QWidget* m_window;
    std::vector<Content> m_contents;
    std::vector<Placed> m_placed;
    std::vector<std::pair<int, int>> m_ranges;
    QHash<QWidget*, int> m_index;
    QHash<QWidget*, QImage> m_renderings;
    QHash<QWidget*, QRect> m_required;
    QHash<QWidget*, Mask> m_masks;
    QHash<QWidget*, Mask> m_spreadMasks;
    QHash<QWidget*, QImage> m_veils;
    QImage m_shot;
};

// --- Describing a widget ----------------------------------------------------------------------

QString textOf(QWidget* widget)
{
    if (auto* button = qobject_cast<ControlButton*>(widget)) return button->currentTitle();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return QString();
}

QString describe(const Placed& p)
{
    QString text = textOf(p.widget).simplified();
    if (text.size() > 40) text = text.left(39) + QChar(0x2026);
    QString name = QString::fromLatin1(p.widget->metaObject()->className());
    if (!p.widget->objectName().isEmpty()) name += QStringLiteral(" %1").arg(p.widget->objectName());
    if (!text.isEmpty()) name += QStringLiteral(" \"%1\"").arg(text);
    return QStringLiteral("%1 at (%2,%3 %4x%5)").arg(name).arg(p.rect.x()).arg(p.rect.y()).arg(p.rect.width()).arg(p.rect.height());
}

// --- Which widgets each check looks at ---------------------------------------------------------

bool isControl(QWidget* w)
{
    if (qobject_cast<QScrollBar*>(w)) return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

bool isText(QWidget* w) { return qobject_cast<QLabel*>(w) || qobject_cast<QTextEdit*>(w); }

bool takesNoClicks(QWidget* w, QWidget* root)
{
    for (QWidget* at = w; at; at = at->parentWidget()) {
        if (at->testAttribute(Qt::WA_TransparentForMouseEvents)) return true;
        if (at == root) break;
    }
    return false;
}

// The style's option for `text`, an item's, drawn in `rect` as the view draws it (its font).
QStyleOptionViewItem textOption(const QAbstractItemView* view, const QModelIndex& index, const QString& text, const QRect& rect)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = rect;
    const QVariant font = index.data(Qt::FontRole);
    option.font = font.isValid() ? font.value<QFont>() : view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return option;
}

}  // namespace drawingchecks

using namespace drawingchecks;

// --- (a) Drawn where it is ---------------------------------------------------------------------

// The pixels compared: those the widget paints opaque, whose colour in the window does not depend
// on what lies beneath (Inspection::rendering marks them).
constexpr int kOpaque = 255;

QStringList MisdrawnWidgets(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    const QImage& shot = inspection.shot();
    // The widgets compared, and what the widgets above them paint there.
    std::vector<const Placed*> compared;
    for (const Placed& p : inspection.placed()) {
        const bool leaf = p.lastDescendant == p.order;
        if (p.widget == p.content->root || p.drawnAway || p.shown.isEmpty()) continue;
        if (!leaf && !isControl(p.widget) && !isText(p.widget)) continue;
        if (insideGraphicsView(p.widget, p.content->root) || inspection.pixelsOf(p).isEmpty()) continue;
        compared.push_back(&p);
        for (const Placed* layer : inspection.above(p)) inspection.require(*layer, inspection.pixelsOf(p).adjusted(-1, -1, 1, 1));
    }
    for (const Placed* compare : compared) {
        const Placed& p = *compare;
        const QRect pixels = inspection.pixelsOf(p);
        std::vector<char> covered(size_t(pixels.width()) * size_t(pixels.height()), 0);
        for (const Placed* layer : inspection.above(p)) inspection.markPainted(p, *layer, &covered, true);
        const QImage& own = inspection.rendering(p);

        // Region by region: the mean difference over the pixels the widget paints opaque.
        const int columns = (pixels.width() + kDrawnRegionSize - 1) / kDrawnRegionSize;
        const int rows = (pixels.height() + kDrawnRegionSize - 1) / kDrawnRegionSize;
        std::vector<long> sum(size_t(columns) * size_t(rows), 0);
        std::vector<int> count(size_t(columns) * size_t(rows), 0);
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* mine = reinterpret_cast<const QRgb*>(own.constScanLine(y));
            const auto* seen = reinterpret_cast<const QRgb*>(shot.constScanLine(y + pixels.y())) + pixels.x();
            for (int x = 0; x < pixels.width(); ++x) {
                if (qAlpha(mine[x]) < kOpaque || covered[size_t(y) * size_t(pixels.width()) + size_t(x)]) continue;
                const int d = std::max({std::abs(qRed(mine[x]) - qRed(seen[x])), std::abs(qGreen(mine[x]) - qGreen(seen[x])),
                                        std::abs(qBlue(mine[x]) - qBlue(seen[x]))});
                const size_t cell = size_t(y / kDrawnRegionSize) * size_t(columns) + size_t(x / kDrawnRegionSize);
                sum[cell] += d;
                ++count[cell];
            }
        }
        int regions = 0, differing = 0, worst = 0;
        // A region needs a few pixels of the widget's own to say anything (a thin stroke of a
        // letter is enough).
        const int enough = 3;
        for (size_t cell = 0; cell < sum.size(); ++cell) {
            if (count[cell] < enough) continue;
            ++regions;
            const int mean = int(sum[cell] / count[cell]);
            worst = std::max(worst, mean);
            if (mean > kDrawnTolerance) ++differing;
        }
        if (differing > 0)
            faults << QStringLiteral("%1: %2 of %3 regions drawn differently in the window (mean difference up to %4)")
                          .arg(describe(p)).arg(differing).arg(regions).arg(worst);
    }
    return faults;
}

// --- (b) Cut texts ----------------------------------------------------------------------------

namespace drawingchecks {

// The part of the widget its parents leave visible, scrolling aside: clipping stops at the
// viewport of a scroll area, inside which content is cut by scrolling on purpose.
QRectF textClip(const Placed& p)
{
    QRectF clip = p.rect;
    for (QWidget* at = p.widget->parentWidget(); at; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(at->parentWidget()); area && area->viewport() == at) break;
        const QPoint origin = at == p.content->root ? QPoint(0, 0) : at->mapTo(p.content->root, QPoint(0, 0));
        clip &= QRectF(origin, at->size());
        if (at == p.content->root) break;
    }
    return clip;
}

// The rectangle of `size` placed in `area` by `alignment`.
QRectF aligned(const QSizeF& size, const QRectF& area, Qt::Alignment alignment)
{
    double x = area.left(), y = area.top();
    if (alignment & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
    else if (alignment & Qt::AlignRight) x += area.width() - size.width();
    if (alignment & Qt::AlignVCenter) y += (area.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom) y += area.height() - size.height();
    return QRectF(QPointF(x, y), size);
}

// What a label's text needs and the area its widget gives it, in the label's coordinates.
void labelText(QLabel* label, QSizeF* need, QRectF* area)
{
    QRect cr = label->contentsRect();
    const int margin = label->margin();
    cr.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0) {
        if (label->alignment() & Qt::AlignLeft) cr.setLeft(cr.left() + label->indent());
        if (label->alignment() & Qt::AlignRight) cr.setRight(cr.right() - label->indent());
        if (label->alignment() & Qt::AlignTop) cr.setTop(cr.top() + label->indent());
        if (label->alignment() & Qt::AlignBottom) cr.setBottom(cr.bottom() - label->indent());
    }
    *area = cr;
    const double wrap = label->wordWrap() ? cr.width() : -1;
    if (auto* standard = qobject_cast<StandardLabel*>(label)) {
        if (const std::optional<AttributedString> attributed = standard->attributedText()) {
            *need = attributed->size(label->font(), wrap);
            return;
        }
    }
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (wrap >= 0) {
            document.setTextWidth(wrap);
            *need = document.size();
        } else {
            *need = QSizeF(document.idealWidth(), document.size().height());
        }
        return;
    }
    const int flags = int(label->alignment()) | Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
    *need = QFontMetrics(label->font()).boundingRect(cr.x(), cr.y(), std::max(1, cr.width()), 2000, flags, label->text()).size();
}

// A line for a text that needs `need` in `area` (widget coordinates) and is shown within `clip`
// (tree coordinates); empty when it fits. A pixel of slack each way takes in rounding.
QString cutText(const Placed& p, const QString& what, const QSizeF& need, const QRectF& area, Qt::Alignment alignment)
{
    const double slack = 1.0;
    if (need.width() > area.width() + slack || need.height() > area.height() + slack)
        return QStringLiteral("%1: %2 needs %3x%4 but has %5x%6")
            .arg(describe(p), what).arg(std::ceil(need.width())).arg(std::ceil(need.height()))
            .arg(area.width()).arg(area.height());
    const QRectF drawn = aligned(need, area, alignment).translated(p.rect.topLeft());
    const QRectF clip = textClip(p);
    if (!clip.adjusted(-slack, -slack, slack, slack).contains(drawn))
        return QStringLiteral("%1: %2 reaches outside the visible part of its widget (%3,%4 %5x%6 of %7,%8 %9x%10)")
            .arg(describe(p), what)
            .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
            .arg(clip.x()).arg(clip.y()).arg(clip.width()).arg(clip.height());
    return QString();
}

void cutItems(const Placed& p, QAbstractItemView* view, QStringList* faults)
{
    QAbstractItemModel* model = view->model();
    if (!model) return;
    const QRect visible = view->viewport()->rect();
    const auto check = [&](const QModelIndex& index) {
        QRect rect = view->visualRect(index);
        if (!rect.intersects(visible) || view->indexWidget(index)) return;
        rect.setRight(std::min(rect.right(), visible.right()));
        const QVariant cellData = index.data(CellRole);
        double need = 0;
        double has = rect.width();
        QString text;
        if (cellData.canConvert<ListCell>() && cellData.isValid()) {
            const ListCell cell = cellData.value<ListCell>();
            text = cell.mainText;
            need = ListCellDelegate::widthToShow(cell, rect.height());
        } else {
            text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) return;
            QStyleOptionViewItem option = textOption(view, index, text, rect);
            if (index.data(Qt::DecorationRole).isValid()) {
                option.features |= QStyleOptionViewItem::HasDecoration;
                option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
            }
            const QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
            need = option.fontMetrics.horizontalAdvance(text);
            has = textRect.width();
        }
        if (need > has + 1)
            *faults << QStringLiteral("%1: item \"%2\" needs %3 wide but has %4").arg(describe(p), text.left(40)).arg(std::ceil(need)).arg(has);
    };
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            check(model->index(row, column, view->rootIndex()));
    // Unscrolled, the view ends on a whole row: none starts inside it and runs past its foot.
    const QScrollBar* bar = view->verticalScrollBar();
    if (bar && bar->value() != bar->minimum()) return;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const QRect rect = view->visualRect(index);
        if (rect.top() >= visible.bottom() || rect.bottom() <= visible.bottom()) continue;
        const QVariant cellData = index.data(CellRole);
        const QString text = cellData.canConvert<ListCell>() && cellData.isValid() ? cellData.value<ListCell>().mainText
                                                                                   : index.data(Qt::DisplayRole).toString();
        *faults << QStringLiteral("%1: item \"%2\" shows cut at the view's foot (%3 of its %4 points)")
                       .arg(describe(p), text.left(40))
                       .arg(visible.bottom() - rect.top() + 1)
                           .arg(rect.height());
    }
}

// A text view's lines, unscrolled: the view ends on a whole line, none starting inside it and
// running past its foot.
void cutLines(const Placed& p, QTextEdit* view, QStringList* faults)
{
    const QScrollBar* bar = view->verticalScrollBar();
    if (bar && bar->value() != bar->minimum()) return;
    const int foot = view->viewport()->height();
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout() || block.text().trimmed().isEmpty()) continue;
        const QRectF box = layout->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const double top = box.top() + line.rect().top();
            const double bottom = box.top() + line.rect().bottom();
            if (top < foot - 1 && bottom > foot + 1)
                *faults << QStringLiteral("%1: the line \"%2\" shows cut at the view's foot (%3 of its %4 points)")
                               .arg(describe(p), block.text().mid(line.textStart(), line.textLength()).left(40))
                               .arg(int(foot - top))
                               .arg(int(std::ceil(line.height())));
        }
    }
}

// A card's details (CardDetails) that show cut: a line wider than the view, or a detail's value
// (the run after its label: "Very Good" after "Food: ") parted across lines, "Food: Very" above
// "Good". A value may wrap whole under its label.
void cutDetails(const Placed& p, CardDetails* view, QStringList* faults)
{
    const QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || block.text().trimmed().isEmpty()) continue;
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString words = text.mid(line.textStart(), line.textLength()).trimmed();
            if (line.naturalTextWidth() > view->width() + 0.5)
                *faults << QStringLiteral("%1: the line \"%2\" runs past the view's edge (%3 of %4 points)")
                               .arg(describe(p), words).arg(int(std::ceil(line.naturalTextWidth()))).arg(view->width());
            if (i == 0) continue;
            // The value the line starts in: a run after the paragraph's first one.
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int start = fragment.position() - block.position();
                if (start == 0 || line.textStart() <= start || line.textStart() >= start + fragment.length()) continue;
                const QString before = text.mid(start, line.textStart() - start);
                if (std::any_of(before.cbegin(), before.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                    *faults << QStringLiteral("%1: the value \"%2\" is parted across lines at \"%3\"")
                                   .arg(describe(p), fragment.text().trimmed(), words);
            }
        }
    }
}

// A filter strip's titles that show only in part at an end of the strip: the part of the
// title's words inside the strip's visible part carries ink while the rest lies beyond it.
void cutFilterTitles(const Placed& p, ListFilterSegments* titles, QStringList* faults)
{
    const QRectF shown = QRectF(p.shown).translated(-QPointF(p.rect.topLeft()));
    QImage drawn;
    for (int i = 0; i < titles->count(); ++i) {
        const QRectF words = titles->titleRect(i);
        const QRect visible = (words & shown).toAlignedRect() & QRect(QPoint(0, 0), titles->size());
        if (visible.isEmpty() || shown.contains(words)) continue;
        if (drawn.isNull()) {
            drawn = QImage(titles->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            titles->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            drawn = drawn.convertToFormat(QImage::Format_ARGB32);
        }
        int ink = 0;
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            for (int x = visible.left(); x <= visible.right(); ++x) ink += qAlpha(drawn.pixel(x, y)) > 96 ? 1 : 0;
        if (ink > 4)
            *faults << QStringLiteral("%1: the title \"%2\" shows cut at the strip's end (%3 of its %4 points inside)")
                           .arg(describe(p), titles->segmentName(i)).arg(int(visible.width())).arg(int(std::ceil(words.width())));
    }
}

}  // namespace drawingchecks

QStringList CutTexts(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    for (const Placed& p : inspection.placed()) {
        if (p.faded || p.shown.isEmpty() || insideGraphicsView(p.widget, p.content->root)) continue;
        QString fault;
        if (auto* button = qobject_cast<ControlButton*>(p.widget)) {
            if (button->currentTitle().isEmpty()) continue;
            // The title's frame is as wide as the button lets it be (an elided title is narrower
            // than it needs); the part of it inside the button is what shows.
            const QSizeF need = button->titleTextSize();
            const QRectF area = button->titleRect() & QRectF(button->rect());
            fault = cutText(p, QStringLiteral("the title"), need, area, Qt::AlignLeft | Qt::AlignTop);
        } else if (auto* button = qobject_cast<QAbstractButton*>(p.widget)) {
            if (button->text().isEmpty()) continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            QStyle::SubElement element = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(button)) element = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(button)) element = QStyle::SE_RadioButtonContents;
            const QRect contents = button->style()->subElementRect(element, &option, button);
            const QSize need = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
            fault = cutText(p, QStringLiteral("the text"), need, contents, Qt::AlignCenter);
        } else if (auto* label = qobject_cast<QLabel*>(p.widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
            QSizeF need;
            QRectF area;
            labelText(label, &need, &area);
            fault = cutText(p, QStringLiteral("the text"), need, area, label->alignment());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(p.widget)) {
            cutItems(p, view, &faults);
        } else if (auto* text = qobject_cast<QTextEdit*>(p.widget)) {
            cutLines(p, text, &faults);
        } else if (auto* titles = qobject_cast<ListFilterSegments*>(p.widget)) {
            cutFilterTitles(p, titles, &faults);
        } else if (auto* details = qobject_cast<CardDetails*>(p.widget)) {
            cutDetails(p, details, &faults);
        }
        if (!fault.isEmpty()) faults << fault;
    }
    return faults;
}

// --- (c) Covered controls ---------------------------------------------------------------------

QStringList CoveredControls(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    std::vector<const Placed*> controls;
    for (const Placed& p : inspection.placed()) {
        if (!isControl(p.widget) || !p.widget->isEnabled() || p.drawnAway || p.shown.isEmpty()) continue;
        if (insideGraphicsView(p.widget, p.content->root) || takesNoClicks(p.widget, p.content->root)) continue;
        controls.push_back(&p);
        for (const Placed* layer : inspection.above(p)) inspection.require(*layer, inspection.pixelsOf(p));
    }
    for (const Placed* control : controls) {
        const Placed& p = *control;
        const QPoint middle = p.shown.center();
        const std::vector<const Placed*> layers = inspection.above(p);
        // Beneath a backdrop over the whole window: out of play on purpose.
        if (std::any_of(layers.begin(), layers.end(), [&](const Placed* layer) { return inspection.dimsAt(*layer, middle); }))
            continue;
        QWidget* hit = p.content->root->childAt(middle);
        if (hit != p.widget && !p.widget->isAncestorOf(hit)) {
            const Placed* over = hit ? inspection.find(hit) : nullptr;
            faults << QStringLiteral("%1 lies under %2: a click at its middle reaches that")
                          .arg(describe(p), over ? describe(*over) : QStringLiteral("nothing"));
            continue;
        }
        const QRect pixels = inspection.pixelsOf(p);
        if (pixels.isEmpty()) continue;
        std::vector<char> painted(size_t(pixels.width()) * size_t(pixels.height()), 0);
        // Which layer paints the most of it, so that the fault names what covers the control.
        const Placed* most = nullptr;
        qint64 over = 0;
        qint64 mostPixels = 0;
        for (const Placed* layer : layers) {
            inspection.markPainted(p, *layer, &painted);
            const qint64 now = std::count(painted.begin(), painted.end(), char(1));
            if (now - over > mostPixels) {
                most = layer;
                mostPixels = now - over;
            }
            over = now;
        }
        if (over * 4 > qint64(painted.size()))
            faults << QStringLiteral("%1 is painted over: %2% of it lies under widgets stacked above it, the most under %3")
                          .arg(describe(p)).arg(over * 100 / qint64(painted.size())).arg(most ? describe(*most) : QStringLiteral("nothing"));
    }
    return faults;
}

// --- (d) Texts over texts ----------------------------------------------------------------------

namespace drawingchecks {

// Whether the text is in a view that passes by itself (UIViewCorvel::kPassingProperty, and takes
// no clicks): a scene's change label on its way to the edge, which stands over the page's words
// a few seconds on purpose. It may lie over the words of what does not pass; two passing views
// over each other's words, or one a player could click, are faults as any other.
bool passing(const Placed& p)
{
    for (QWidget* at = p.widget; at; at = at->parentWidget()) {
        if (at->property(UIViewCorvel::kPassingProperty).toBool()) return takesNoClicks(at, p.content->root);
        if (at == p.content->root) break;
    }
    return false;
}

// A text whose words are painted over by more than this part is covered; by this much or more,
// it is hidden altogether (beneath an opaque page or dialog) and not read at all.
constexpr double kCoveredText = 0.1;
constexpr double kHiddenText = 0.95;

// Where a label or a button draws its words, in its tree's coordinates, within the part of it
// that shows (none when it shows no words). A text longer than its room is drawn within it
// (CutTexts tells that fault).
QRectF wordsOf(const Placed& p)
{
    QSizeF need;
    QRectF area;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    if (auto* button = qobject_cast<ControlButton*>(p.widget)) {
        if (button->currentTitle().trimmed().isEmpty()) return {};
        need = button->titleTextSize();
        area = button->titleRect() & QRectF(button->rect());
    } else if (auto* label = qobject_cast<QLabel*>(p.widget)) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull()) return {};
        labelText(label, &need, &area);
        alignment = label->alignment();
    } else {
        return {};
    }
    return aligned(need.boundedTo(area.size()), area, alignment).translated(p.rect.topLeft()) & QRectF(p.shown);
}

}  // namespace drawingchecks

QStringList OverlappingTexts(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    // Each text's words, and how much of them the widgets stacked above it paint over.
    struct Words {
        const Placed* placed;
        QRectF rect;
        bool outOfPlay = false;  // beneath a backdrop over the whole window
        double hidden = 0;       // the part of the words painted over, 0 to 1
        const Placed* most = nullptr;  // the layer that paints over the most of them
    };
    std::vector<Words> texts;
    for (const Placed& p : inspection.placed()) {
        if (p.drawnAway || p.shown.isEmpty() || insideGraphicsView(p.widget, p.content->root)) continue;
        const QRectF words = wordsOf(p);
        if (words.width() >= 1 && words.height() >= 1) texts.push_back({&p, words});
    }
    // (What each layer paints is rendered once, over every text's words beneath it.)
    const auto wordPixels = [&](const Words& text) {
        return text.placed->content->toWindow.mapRect(text.rect).toAlignedRect() & inspection.pixelsOf(*text.placed);
    };
    for (const Words& text : texts)
        for (const Placed* layer : inspection.above(*text.placed)) inspection.require(*layer, wordPixels(text));
    for (Words& text : texts) {
        const Placed& p = *text.placed;
        const std::vector<const Placed*> layers = inspection.above(p);
        const QRect words = wordPixels(text);
        if (layers.empty() || words.isEmpty()) continue;
        const QPoint middle = text.rect.center().toPoint();
        text.outOfPlay = std::any_of(layers.begin(), layers.end(), [&](const Placed* layer) { return inspection.dimsAt(*layer, middle); });
        if (text.outOfPlay) continue;
        const QRect pixels = inspection.pixelsOf(p);
        std::vector<char> painted(size_t(pixels.width()) * size_t(pixels.height()), 0);
        const auto hidden = [&] {
            qint64 count = 0;
            for (int y = words.top(); y <= words.bottom(); ++y)
                for (int x = words.left(); x <= words.right(); ++x)
                    count += painted[size_t(y - pixels.y()) * size_t(pixels.width()) + size_t(x - pixels.x())];
            return count;
        };
        qint64 before = 0;
        qint64 mostPixels = 0;
        for (const Placed* layer : layers) {
            if (passing(*layer) && !passing(p)) continue;
            inspection.markPainted(p, *layer, &painted);
            const qint64 now = hidden();
            if (now - before > mostPixels) {
                text.most = layer;
                mostPixels = now - before;
            }
            before = now;
        }
        text.hidden = double(before) / (double(words.width()) * words.height());
    }
    // A text is read where it shows: not beneath a backdrop, nor (nearly) all under what is
    // stacked above it (a page beneath an opaque dialog).
    const auto shows = [](const Words& text) { return !text.outOfPlay && text.hidden < kHiddenText; };
    // Part of a text's words under a widget above it that paints over them (a balloon over a
    // page's text, or another text's letters).
    for (const Words& text : texts)
        if (shows(text) && text.hidden > kCoveredText)
            faults << QStringLiteral("%1 is painted over: %2% of its words lie under widgets stacked above it, the most under %3")
                          .arg(describe(*text.placed)).arg(int(text.hidden * 100))
                          .arg(text.most ? describe(*text.most) : QStringLiteral("nothing"));
    // Two texts that show whose words share more than a sliver.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (!shows(texts[i]) || !shows(texts[j])) continue;
            const Placed& a = *texts[i].placed;
            const Placed& b = *texts[j].placed;
            if (a.content != b.content || a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
            if (passing(a) != passing(b)) continue;
            const QRectF both = texts[i].rect & texts[j].rect;
            if (both.width() < 2 || both.height() < 2) continue;
            faults << QStringLiteral("%1 and %2 draw their words over each other").arg(describe(a), describe(b));
        }
    return faults;
}

// --- (e) Scroll bars in the platform's look ----------------------------------------------------

QStringList StockScrollBars(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    // Styled by a style sheet of its own, of a parent or of the application that names scroll bars.
    const auto themed = [](QScrollBar* bar, QWidget* root) {
        if (!bar->styleSheet().isEmpty()) return true;
        if (qApp->styleSheet().contains(QLatin1String("QScrollBar"))) return true;
        for (QWidget* at = bar->parentWidget(); at; at = at->parentWidget()) {
            if (at->styleSheet().contains(QLatin1String("QScrollBar"))) return true;
            if (at == root) break;
        }
        return false;
    };
    for (const Placed& p : inspection.placed()) {
        auto* bar = qobject_cast<QScrollBar*>(p.widget);
        if (!bar || p.faded || p.shown.isEmpty() || insideGraphicsView(bar, p.content->root)) continue;
        if (themed(bar, p.content->root)) continue;
        QWidget* area = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
        faults << QStringLiteral("%1 of %2 is drawn in the platform's own look")
                      .arg(describe(p), area ? QStringLiteral("%1 %2").arg(QString::fromLatin1(area->metaObject()->className()), area->objectName())
                                             : QStringLiteral("nothing"));
    }
    return faults;
}

// --- (f) Focus rings over words ---------------------------------------------------------------

namespace drawingchecks {

// The ink of `text` in `font` laid out in `box` from its left (one line, or lines wrapped within
// the box): from the first line's tallest letter to the last line's lowest, from the first
// letter's left edge to the last one's right edge, or the box's right edge.
QRectF inkOf(const QString& text, const QFont& font, const QRectF& box)
{
    const QFontMetricsF metrics(font);
    const QRectF tight = metrics.tightBoundingRect(text);
    const double top = box.top() + metrics.ascent() + tight.top();
    const double bottom = box.bottom() - metrics.descent() + tight.bottom();
    const double left = box.left() + std::max(0.0, tight.left());
    const double right = box.left() + std::min(box.width(), tight.right());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The ink of `image` drawn into `frame`: the bounds of its pixels that are not clear.
QRectF inkOf(const QImage& image, const QRectF& frame)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return QRectF();
    const double sx = frame.width() / argb.width(), sy = frame.height() / argb.height();
    return QRectF(frame.left() + left * sx, frame.top() + top * sy, (right + 1 - left) * sx, (bottom + 1 - top) * sy);
}

// A line when the ring drawn just inside `ring` lies on, or touches, the ink `ink` it frames
// (both in the tree's coordinates); empty when a point of the ground shows between them.
QString ringOverInk(const Placed& p, const QString& what, const QRectF& ring, const QRectF& ink)
{
    if (ink.isEmpty() || !ink.intersects(ring)) return QString();
    const double clear = FocusRing::kWidth + kRingGap;
    const QRectF inside = ring.adjusted(clear, clear, -clear, -clear);
    if (inside.contains(ink)) return QString();
    return QStringLiteral("%1: the focus ring round %2 (%3,%4 %5x%6) lies on its ink (%7,%8 %9x%10), which keeps %11 clear of "
                          "the ring's outer edge at least")
        .arg(describe(p), what)
        .arg(ring.x()).arg(ring.y()).arg(ring.width()).arg(ring.height())
        .arg(ink.x(), 0, 'f', 1).arg(ink.y(), 0, 'f', 1).arg(ink.width(), 0, 'f', 1).arg(ink.height(), 0, 'f', 1)
        .arg(clear);
}

// The ring of an item view's current row round the row's text, as the view's style lays the
// text out (a row drawn by the list cells' own delegate keeps its text clear by its own insets).
QString itemRingOverInk(const Placed& p, QAbstractItemView* view)
{
    const QModelIndex index = view->currentIndex();
    if (!index.isValid() || index.data(CellRole).isValid()) return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty()) return QString();
    const QRect row = view->visualRect(index);
    if (!row.intersects(view->viewport()->rect())) return QString();
    QStyleOptionViewItem option = textOption(view, index, text, row);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    option.displayAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
    const QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // The style keeps a margin each side of the text inside its rectangle.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetricsF metrics(option.font);
    const QRectF box = aligned(QSizeF(metrics.horizontalAdvance(text), metrics.height()), QRectF(textRect).adjusted(margin, 0, -margin, 0),
                               option.displayAlignment);
    const QPoint origin = view->viewport()->mapTo(p.content->root, QPoint(0, 0));
    const QRectF ink = inkOf(text, option.font, box).translated(origin);
    return ringOverInk(p, QStringLiteral("the current row \"%1\"").arg(text.left(40)), QRectF(row.translated(origin)), ink);
}

}  // namespace drawingchecks

QStringList RingsOverWords(QWidget* window)
{
    QStringList faults;
    Inspection inspection(window);
    for (const Placed& p : inspection.placed()) {
        if (!FocusRing::shows(p.widget) || p.faded || p.shown.isEmpty() || insideGraphicsView(p.widget, p.content->root)) continue;
        QString fault;
        if (auto* button = qobject_cast<ControlButton*>(p.widget)) {
            // A checkbox's box and a radio button's circle are framed whole, as their captions are.
            if (qobject_cast<Checkbox*>(button)) {
                const QRectF mark = inkOf(button->currentImage(), button->imageRect()).translated(p.rect.topLeft());
                if (QString over = ringOverInk(p, QStringLiteral("its mark"), QRectF(p.rect), mark); !over.isEmpty()) faults << over;
            }
            const QString title = button->currentTitle();
            if (title.trimmed().isEmpty()) continue;
            const QRectF frame = button->titleRect();
            const QString shown = button->titleWraps()
                                      ? title
                                      : QFontMetricsF(button->titleFont()).elidedText(title, Qt::ElideRight, frame.width() + 0.5);
            const QRectF ink = inkOf(shown, button->titleFont(), frame).translated(p.rect.topLeft());
            fault = ringOverInk(p, QStringLiteral("its title"), QRectF(p.rect), ink);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(p.widget)) {
            fault = itemRingOverInk(p, view);
        }
        if (!fault.isEmpty()) faults << fault;
    }
    return faults;
}

// --- (g) What a cover lies over ----------------------------------------------------------------

namespace drawingchecks {

// What lies under `area` (in the tree's coordinates) of `cover`'s window, beneath `cover`: the
// words of texts and drawn words, and, unless `wordsOnly`, the enabled controls (a list's rows);
// with `wordsOnly` a control is read by its title.
QStringList under(QWidget* window, QWidget* cover, const QList<QRect>& area, bool wordsOnly)
{
    QStringList faults;
    Inspection inspection(window);
    const Placed* over = cover ? inspection.find(cover) : nullptr;
    if (!over || over->faded) return faults;
    const auto covered = [&area](const QRectF& r) {
        return std::any_of(area.begin(), area.end(), [&r](const QRect& a) {
            const QRectF both = QRectF(a) & r;
            return both.width() >= 1 && both.height() >= 1;
        });
    };
    const auto fault = [&](const Placed& p, const QString& what, const QRectF& r) {
        faults << QStringLiteral("%1 lies over %2 %3 (%4,%5 %6x%7)")
                      .arg(describe(*over), what, describe(p))
                      .arg(r.x(), 0, 'f', 0).arg(r.y(), 0, 'f', 0).arg(r.width(), 0, 'f', 0).arg(r.height(), 0, 'f', 0);
    };
    for (const Placed& p : inspection.placed()) {
        if (p.content != over->content || p.widget == cover || cover->isAncestorOf(p.widget)) continue;
        // Only what it is stacked above, and what shows.
        if (over->order <= p.lastDescendant || p.drawnAway || p.faded || p.shown.isEmpty()) continue;
        if (insideGraphicsView(p.widget, p.content->root)) continue;
        // Beneath a backdrop over the whole window: out of play on purpose. The backdrop the cover
        // stands on (a help over the screen it explains) leaves in play what still shows faintly
        // through it, words read under the cover as text over text; only where it hides them.
        const std::vector<const Placed*> layers = inspection.above(p);
        const auto outOfPlay = [&](const Placed* layer) {
            if (layer == over || !inspection.dimsAt(*layer, p.shown.center())) return false;
            return !layer->widget->isAncestorOf(cover) || inspection.veilsAt(*layer, p.shown.center());
        };
        if (std::any_of(layers.begin(), layers.end(), outOfPlay)) continue;
        if (!wordsOnly && isControl(p.widget) && p.widget->isEnabled() && !takesNoClicks(p.widget, p.content->root)) {
            if (auto* list = qobject_cast<QAbstractItemView*>(p.widget)) {
                // A list is used on its rows.
                const QAbstractItemModel* model = list->model();
                const QPoint origin = list->viewport()->mapTo(p.content->root, QPoint(0, 0));
                for (int row = 0; model && row < model->rowCount(list->rootIndex()); ++row) {
                    const QRect at = list->visualRect(model->index(row, 0, list->rootIndex())).translated(origin) & p.shown;
                    if (!at.isEmpty() && covered(at)) fault(p, QStringLiteral("row %1 of").arg(row), at);
                }
            } else if (covered(p.shown)) {
                fault(p, QStringLiteral("the control"), p.shown);
            }
            continue;
        }
        if (const QRectF words = wordsOf(p); words.width() >= 1 && words.height() >= 1 && covered(words))
            fault(p, QStringLiteral("the words of"), words);
        if (const auto* drawn = dynamic_cast<const DrawnWords*>(p.widget))
            for (const QRect& word : drawn->drawnWordRects()) {
                const QRect at = word.translated(p.rect.topLeft()) & p.shown;
                if (!at.isEmpty() && covered(at)) fault(p, QStringLiteral("a word drawn by"), at);
            }
    }
    return faults;
}

}  // namespace drawingchecks

QStringList UnderCover(QWidget* window, QWidget* cover, int apart)
{
    // What it covers, in its tree's coordinates: a card's face, a balloon's outline and the way
    // of the pointer it reaches back with.
    QList<QRect> area = PlacedCovers::areaOf(cover);
    for (QRect& a : area) a.adjust(-apart, -apart, apart, apart);
    return drawingchecks::under(window, cover, area, false);
}

QStringList WordsUnder(QWidget* window, QWidget* cover, const QList<QRect>& area) { return drawingchecks::under(window, cover, area, true); }

// --- (h) Painted over ----------------------------------------------------------------------------

QStringList PaintedOver(QWidget* window, QWidget* widget, const std::function<bool(const QWidget*)>& ignore)
{
    QStringList faults;
    Inspection inspection(window);
    const Placed* p = widget ? inspection.find(widget) : nullptr;
    if (!p || p->faded || p->shown.isEmpty()) return faults;
    const QRect pixels = inspection.pixelsOf(*p);
    if (pixels.isEmpty()) return faults;
    const auto ignored = [&ignore](const QWidget* w) {
        for (; w && ignore; w = w->parentWidget())
            if (ignore(w)) return true;
        return false;
    };
    std::vector<const Placed*> layers;
    for (const Placed* layer : inspection.above(*p)) {
        if (ignored(layer->widget)) continue;
        layers.push_back(layer);
        inspection.require(*layer, pixels);
    }
    // Each layer named once, with what is inside it: its children paint within its rectangle.
    std::vector<const Placed*> named;
    for (const Placed* layer : layers) {
        std::vector<char> painted(size_t(pixels.width()) * size_t(pixels.height()), 0);
        inspection.markPainted(*p, *layer, &painted);
        for (const Placed* inner : layers)
            if (inner->order > layer->order && inner->order <= layer->lastDescendant) inspection.markPainted(*p, *inner, &painted);
        const qint64 hidden = std::count(painted.begin(), painted.end(), char(1));
        if (hidden == 0) continue;
        if (std::any_of(named.begin(), named.end(), [layer](const Placed* outer) { return layer->order <= outer->lastDescendant; })) continue;
        named.push_back(layer);
        faults << QStringLiteral("%1 paints over %2: %3 of its %4 pixels")
                      .arg(describe(*layer), describe(*p)).arg(hidden).arg(qint64(painted.size()));
    }
    return faults;
}

QStringList DrawingFaults(QWidget* window)
{
    return MisdrawnWidgets(window) + CutTexts(window) + CoveredControls(window) + OverlappingTexts(window) + StockScrollBars(window) +
           RingsOverWords(window);
}

QStringList LayoutFaults(QWidget* widget)
{
    QWidget* window = widget->window();
    return CutTexts(window) + CoveredControls(window) + OverlappingTexts(window) + StockScrollBars(window) + RingsOverWords(window);
}

void SaveCheckedScreenshot(QWidget* widget, const QString& name)
{
    SaveScreenshot(widget, name);
    const QStringList faults = LayoutFaults(widget);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
}
