// Words with a halo, shaped once and kept.
#include "ui/toolkit/HaloedWords.h"

#include <QPainter>
#include <QPainterPathStroker>

void HaloedWords::shape(const QString& text, const QFont& font, double haloWidth)
{
    if (m_shaped && text == m_text && font == m_font && haloWidth == m_haloWidth) return;
    m_text = text;
    m_font = font;
    m_haloWidth = haloWidth;
    m_shaped = true;
    ++m_shapings;
    m_letters = QPainterPath();
    m_letters.addText(QPointF(0, 0), font, text);
    QPainterPathStroker stroker;
    stroker.setWidth(haloWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // The outline's stroke alone: the letters, filled over it, cover what lies inside them (a union
    // with the letters would cost more than all the rest of the shaping).
    m_halo = haloWidth > 0 ? stroker.createStroke(m_letters) : QPainterPath();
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
