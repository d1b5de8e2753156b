// A list of treasures: the wealth screen's, a battle's, a scene's choice.
#pragma once

#include "game/Treasure.h"
#include "ui/toolkit/BaseDataSource.h"

class TreasureDataSource : public BaseDataSource {
    Q_OBJECT
public:
    // Its rows are the treasures' names alone ("TreasureCell"): a treasure has no picture of its
    // own, and a row that kept a place for one would stand its name off from the list's edge.
    explicit TreasureDataSource(QObject* parent = nullptr);

    const QList<TreasurePtr>& treasures() const { return m_treasures; }
    void setTreasures(const QList<TreasurePtr>& treasures);
    // "<TreasureDataSource 0x…> <rows> treasures"
    QString description() const;
    QVariant dataForRow(int row) const override;
    TreasurePtr treasureAtRow(int row) const;

    int numberOfRows() const override { return int(m_treasures.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    QList<TreasurePtr> m_treasures;
};
