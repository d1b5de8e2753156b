// Captioned counting numbers.
#include "ui/toolkit/QuantityLabel.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/KeptText.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

// The caption and the number are kept as one attributed string, rebuilt by updateText at each
// change and used for both the size hint and the painting. A new value either lands at once or
// starts a display link, whose ticks come back through updateValue until the count is over. The
// same words also go to QLabel as plain text, and the next rebuild reads the caption back from
// there.
QuantityLabel::QuantityLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The display link's callback holds a bare `this`, so it must stop before the label goes.
QuantityLabel::~QuantityLabel() { m_count.stopTimer(); }

void QuantityLabel::setToInt32(int value)
{
    m_count.stopTimer();
    m_count.totalTime = 0;
    m_count.destinationValue = value;
    updateText();
    updateAccessibility();
    // Set after the text is built, so updateText above still sees the old start.
    m_count.startingValue = value;
}

void QuantityLabel::setToInt32(int value, bool animated)
{
    // A second call with the destination of a running count ends that count: on the way from 5 to
    // 9, another 9 shows 9 at once.
    if (value == m_count.destinationValue || !animated) {
        setToInt32(value);
        return;
    }
    m_count.stopTimer();
    m_count.progress = 0;
    m_count.totalTime = 2 * GameUI::standardDuration();
    m_count.lastUpdate = UIClock::current().now();
    m_count.destinationValue = value;
    m_count.timer = UIClock::current().makeDisplayLink([this] { updateValue(); });
    updateText();
    updateAccessibility();
}

void QuantityLabel::updateText()
{
    QString caption;
    // "Goods 5" gives "Goods", and a new 7 makes it "Goods 7". The caption must therefore be a
    // single word, given before the first number.
    if (!m_noCaption) {
        // The first word of what the label shows: the caption it was first given survives.
        const QString word = text().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!word.isEmpty()) caption = word + QLatin1Char(' ');
    }
    TextAttributes captionStyle;
    captionStyle.font = FontBook::fontWithName(GameUI::bodyFontName(), 17);
    captionStyle.color = GameUI::labelColor();
    TextAttributes numberStyle;
    numberStyle.font = FontBook::fontWithName(GameUI::statisticFontName(), 19);
    numberStyle.color = m_valueColors ? m_count.gainOrLossColor((*m_valueColors)[0], (*m_valueColors)[1], (*m_valueColors)[2])
                                      : m_count.gainOrLossColor();
    AttributedString shown(caption, captionStyle);
    shown.append(QString::number(currentValue()), numberStyle);
    m_attributed = shown;
    QLabel::setText(shown.string());
    updateGeometry();
    update();
}

void QuantityLabel::setValueColors(const QColor& resting, const QColor& gain, const QColor& loss)
{
    m_valueColors = std::array<QColor, 3>{resting, gain, loss};
    updateText();
}

void QuantityLabel::updateValue()
{
    m_count.advance();
    updateText();
    // Once more a moment after the count ends, in the resting colour.
    if (m_count.finishIfOver()) {
        // Stopping the count's timer does not cancel this delayed call, so it holds a QPointer and
        // does nothing once the label is gone.
        UIClock::current().runAfter(GameUI::standardDuration(), [self = QPointer<QuantityLabel>(this)] {
            if (self) self->updateText();
        });
    }
}

void QuantityLabel::updateAccessibility()
{
    // Uses the destination, so a screen reader gets the final number and not those passed on the
    // way.
    if (m_noCaption && !m_accessibilityPrefix.isEmpty())
        setAccessibleName(QStringLiteral("%1 %2").arg(m_accessibilityPrefix).arg(m_count.destinationValue));
}

QSize QuantityLabel::sizeHint() const
{
    if (m_attributed.isEmpty()) return QLabel::sizeHint();
    const QSizeF size = KeptText::size(m_attributed, font(), GameUI::labelColor());
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(), int(std::ceil(size.height())) + m.top() + m.bottom());
}

void QuantityLabel::paintEvent(QPaintEvent* event)
{
    if (m_attributed.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QSizeF size = KeptText::size(m_attributed, font(), GameUI::labelColor());
    double x = area.left();
    // A text 40 wide in an area of 100 starts 30 in when centred, 60 in when right-aligned.
    if (alignment() & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
    else if (alignment() & Qt::AlignRight) x += area.width() - size.width();
    KeptText::draw(m_attributed, painter, QPointF(x, area.top() + (area.height() - size.height()) / 2), font(),
                GameUI::labelColor());
}
