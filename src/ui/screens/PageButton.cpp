// The pages' button.
#include "ui/screens/PageButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

PageButton::PageButton(const QString& title, QWidget* parent) : StandardButton(title, parent)
{
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setTitleColor(QColor(0xF6, 0xEA, 0xCC), Normal);
    setTitleColor(QColor(0xB9, 0xA8, 0x8E), Disabled);
}

QSize PageButton::sizeHint() const
{
    const QSize base = StandardButton::sizeHint();
    return QSize(std::max(base.width() + 28, 120), std::max(base.height(), 36));
}

void PageButton::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        const QColor fill = !isEnabled() ? QColor(0x7A, 0x66, 0x52) : isDown() ? QColor(0x3E, 0x24, 0x12) : QColor(0x6E, 0x46, 0x28);
        p.fillPath(path, fill);
        p.setPen(QPen(QColor(0x3A, 0x22, 0x10), 1.5));
        p.drawPath(path);
    }
    StandardButton::paintEvent(event);
}
