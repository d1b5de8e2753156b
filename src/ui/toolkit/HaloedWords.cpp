// Words with a halo, shaped once and kept.
#include "ui/toolkit/HaloedWords.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

// Drawing first goes through the shaping, which rebuilds the outlines only when its inputs differ
// from the last ones, then fills the kept paths. Both paths are built about the origin, and the
// painter is moved to the baseline's start instead.
void HaloedWords::shape(const QString& text, const QFont& font, double haloWidth)
{
    // Only the last shaping is kept, so one object alternating between two texts reshapes at every
    // draw.
    if (m_shaped && text == m_text && font == m_font && haloWidth == m_haloWidth) return;
    m_text = text;
    m_font = font;
    m_haloWidth = haloWidth;
    m_shaped = true;
    ++m_shapings;
    m_letters = QPainterPath();
    addLine(m_letters, text, font, QPointF(0, 0));
    m_halo = haloAround(m_letters, haloWidth);
}

void HaloedWords::addLine(QPainterPath& letters, const QString& line, const QFont& font, const QPointF& baselineStart, bool underline)
{
    letters.addText(baselineStart, font, line);
    if (!underline) return;
    // The underline is a filled bar at least 1 thick: a line width of 0.4 gives 1.
    const QFontMetricsF metrics(font);
    letters.addRect(QRectF(baselineStart.x(), baselineStart.y() + metrics.underlinePos(), metrics.horizontalAdvance(line),
                           std::max(1.0, metrics.lineWidth())));
}

QPainterPath HaloedWords::haloAround(const QPainterPath& letters, double width)
{
    if (width <= 0) return {};
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so a width of 4 shows 2 outside the letters.
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(letters);
}

void HaloedWords::draw(QPainter& p, const QString& text, const QFont& font, double haloWidth, const QPointF& baselineStart,
                       const QColor& color, const QColor& halo)
{
    if (text.isEmpty()) return;
    shape(text, font, haloWidth);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(baselineStart);
    if (halo.isValid() && !m_halo.isEmpty()) p.fillPath(m_halo, halo);
    p.fillPath(m_letters, color);
    p.restore();
}
