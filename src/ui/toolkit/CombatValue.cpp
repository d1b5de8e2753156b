// Counting strength numbers.
#include "ui/toolkit/CombatValue.h"

#include "ui/toolkit/GameUI.h"

#include <QPointer>

// Colours a counting number by its gain or loss while a suffix from the "+" on stays in the value
// colour. setToInt32 starts a count and updateValue advances it; both end in updateText, which
// colours anew the text the base class has just built.
CombatValue::CombatValue(QWidget* parent) : StandardLabel(parent) { initializeCommon(); }

QColor CombatValue::labelColor() const { return GameUI::valueColor(); }

void CombatValue::setToInt32(int value, const QString& suffix, bool animated)
{
    StandardLabel::setToInt32(value, suffix, animated);
    if (animated) m_count.totalTime *= 3;
    updateText();
}

void CombatValue::updateText()
{
    StandardLabel::updateText();
    const QString shown = text();
    const QColor colour = m_count.gainOrLossColor();
    // In "12 + R" the plus is at index 3, so `from` is 2: "12" keeps the count's colour and " + R"
    // takes the value colour.
    const qsizetype plus = shown.indexOf(QLatin1Char('+'));
    if (plus < 0) {
        setTextColor(colour);
    } else {
        TextAttributes number;
        number.font = labelFont();
        number.color = colour;
        AttributedString attributed(shown, number);
        // From the blank before the "+" on, the suffix shows in the value colour alone.
        const int from = int(std::max<qsizetype>(plus - 1, 0));
        TextAttributes rest;
        rest.color = GameUI::valueColor();
        attributed.setAttributes(rest, from, attributed.length() - from);
        setAttributedText(attributed);
    }
    if (!m_fighterType.isEmpty()) setAccessibleName(QStringLiteral("%1 %2").arg(shown, m_fighterType));
}

void CombatValue::updateValue()
{
    m_count.advance();
    updateText();
    // Once more a moment after the count ends, in the resting colour.
    if (m_count.finishIfOver()) {
        // The label may be destroyed before the delay runs out, so the callback holds a guarded
        // pointer.
        UIClock::current().runAfter(GameUI::standardDuration(), [self = QPointer<CombatValue>(this)] {
            if (self) self->updateText();
        });
    }
}
