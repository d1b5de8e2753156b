// The map's scale, drawn with a halo.
#include "ui/screens/MapScaleLabel.h"

#include "ui/screens/MapView.h"
#include "ui/toolkit/GameUI.h"

#include <QFontMetricsF>
#include <QPainter>

MapScaleLabel::MapScaleLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QColor MapScaleLabel::haloFor(const QColor& letters)
{
    // Opaque, unlike the names' halo: the words stand still while the map moves beneath them, and
    // nothing of the map should show through round their letters.
    QColor halo = MapText::haloFor(letters, GameUI::mapBackgroundColor());
    halo.setAlpha(255);
    return halo;
}

QColor MapScaleLabel::haloColor() const { return haloFor(palette().color(QPalette::WindowText)); }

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
    m_words.draw(p, text(), font(), kHaloWidth, QPointF(x, top + metrics.ascent()), palette().color(QPalette::WindowText), haloColor());
}
