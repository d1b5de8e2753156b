// The map's scale, drawn with a halo.
#include "ui/screens/MapScaleLabel.h"

#include "ui/screens/MapView.h"
#include "ui/toolkit/GameUI.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {
// The halo's width round the letters, in points: two either side of their outline.
constexpr double kScaleHaloWidth = 4;
}  // namespace

MapScaleLabel::MapScaleLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QColor MapScaleLabel::haloColor() const
{
    // Opaque, unlike the names' halo: the scale stands still while the map moves beneath it, and
    // nothing of the map should show through round its letters.
    QColor halo = MapText::haloFor(palette().color(QPalette::WindowText), GameUI::mapBackgroundColor());
    halo.setAlpha(255);
    return halo;
}

void MapScaleLabel::paintEvent(QPaintEvent*)
{
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    // One line, placed in the label as QLabel places it.
    const double width = metrics.horizontalAdvance(text());
    const Qt::Alignment align = alignment();
    double x = area.left();
    if (align & Qt::AlignRight) x = area.right() - width;
    else if (align & Qt::AlignHCenter) x = area.center().x() - width / 2;
    double top = area.top();
    if (align & Qt::AlignBottom) top = area.bottom() - metrics.height();
    else if (!(align & Qt::AlignTop)) top = area.center().y() - metrics.height() / 2;
    QPainterPath letters;
    letters.addText(QPointF(x, top + metrics.ascent()), font(), text());
    QPainterPathStroker stroker;
    stroker.setWidth(kScaleHaloWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QColor halo = haloColor();
    if (halo.isValid()) p.fillPath(stroker.createStroke(letters).united(letters), halo);
    p.fillPath(letters, palette().color(QPalette::WindowText));
}
