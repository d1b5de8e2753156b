// A captioned number of the in-game overlay ("Goods 5"): the caption is the first word the
// label was given, the number counts towards a new value in the gain or loss colour for twice
// the standard duration, and keeps that colour for one standard duration after.
#pragma once

#include "ui/toolkit/StandardLabel.h"

#include <QColor>
#include <QLabel>
#include <array>
#include <optional>

class QuantityLabel : public QLabel {
    Q_OBJECT
public:
    explicit QuantityLabel(QWidget* parent = nullptr);
    ~QuantityLabel() override;

    // Shows the value at once.
    void setToInt32(int value);
    // Counts towards the value when animated and it differs from the destination.
    void setToInt32(int value, bool animated);
    void updateText();
    void updateValue();

    void setNoCaption(bool noCaption) { m_noCaption = noCaption; }
    // The number's colours at rest, while it gains and while it loses, in place of the theme's
    // (a label on a dark ground needs light ones).
    void setValueColors(const QColor& resting, const QColor& gain, const QColor& loss);
    bool noCaption() const { return m_noCaption; }
    // With no caption, the label is read out as "<prefix> <value>".
    void setAccessibilityPrefix(const QString& prefix) { m_accessibilityPrefix = prefix; }
    const QString& accessibilityPrefix() const { return m_accessibilityPrefix; }

    const CountingState& counting() const { return m_count; }
    int currentValue() const { return m_count.currentValue(); }
    // The text as drawn: the caption and the number with their fonts and colours.
    const AttributedString& attributedText() const { return m_attributed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibility();

    CountingState m_count;
    std::optional<std::array<QColor, 3>> m_valueColors;  // resting, gain, loss
    bool m_noCaption = false;
    QString m_accessibilityPrefix;
    AttributedString m_attributed;
};
