// The pages' button.
#include "ui/screens/PageButton.h"

#include "ui/toolkit/LeatherFace.h"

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

void PageButton::setTitle(const QString& title, int state)
{
    // This runs before the base class stores the new title, so title(Normal) is still the old one:
    // a spoken name that is empty or equal to it follows the change, any other stays.
    if (state == Normal && (accessibleName().isEmpty() || accessibleName() == this->title(Normal))) setAccessibleName(title);
    StandardButton::setTitle(title, state);
}

QSize PageButton::sizeHint() const
{
    const QSize base = StandardButton::sizeHint();
    // A base hint of 80 by 30 becomes 120 by 36; one of 100 by 40 becomes 128 by 40.
    return QSize(std::max(base.width() + 28, 120), std::max(base.height(), 36));
}

void PageButton::paintEvent(QPaintEvent* event)
{
    // The leather goes down first, or it would cover what the base class paints.
    PaintLeatherFace(*this, {1.5, 8, QColor(0x7A, 0x66, 0x52), QColor(0x3A, 0x22, 0x10), 1.5});
    StandardButton::paintEvent(event);
}
