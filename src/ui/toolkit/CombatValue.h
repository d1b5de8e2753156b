// The battle screen's strength numbers: a StandardValue-coloured label whose counts last three
// times as long and show the gain or loss colour on the number (not on a " + R" suffix), kept
// for one standard duration after the count ends.
#pragma once

#include "ui/toolkit/StandardLabel.h"

class CombatValue : public StandardLabel {
    Q_OBJECT
public:
    explicit CombatValue(QWidget* parent = nullptr);
    QColor labelColor() const override;

    void setToInt32(int value, const QString& suffix, bool animated) override;
    void updateText() override;
    void updateValue() override;

    // The plural name of the warriors the number counts (read out after the number).
    void setFighterType(const QString& type) { m_fighterType = type; }
    const QString& fighterType() const { return m_fighterType; }

private:
    QString m_fighterType;
};
