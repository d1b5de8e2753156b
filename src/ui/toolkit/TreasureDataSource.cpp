// The treasure list.
#include "ui/toolkit/TreasureDataSource.h"

#include "game/TreasureDefinition.h"

// Serves a list of treasures as rows of names. Row lookups go through treasureAtRow, which answers
// null outside the list, so a bad row gives an empty value or an untouched cell.
TreasureDataSource::TreasureDataSource(QObject* parent) : BaseDataSource(QStringLiteral("TreasureCell"), parent) {}

void TreasureDataSource::setTreasures(const QList<TreasurePtr>& treasures)
{
    // The list is swapped between the two reset calls, so that attached views drop their old
    // indexes and read the rows anew.
    beginResetModel();
    m_treasures = treasures;
    endResetModel();
}

QString TreasureDataSource::description() const
{
    return QStringLiteral("<TreasureDataSource: 0x%1> %2 treasures").arg(quintptr(this), 0, 16).arg(m_treasures.size());
}

TreasurePtr TreasureDataSource::treasureAtRow(int row) const
{
    return row >= 0 && row < m_treasures.size() ? m_treasures[row] : nullptr;
}

QVariant TreasureDataSource::dataForRow(int row) const
{
    const TreasurePtr treasure = treasureAtRow(row);
    return treasure ? QVariant(treasure->name()) : QVariant();
}

void TreasureDataSource::fillCell(int row, ListCell& cell) const
{
    const TreasurePtr treasure = treasureAtRow(row);
    if (!treasure) return;
    cell.mainText = treasure->name();
    // A treasure without a definition still shows its name, with no hint.
    if (treasure->definition()) cell.accessibilityHint = treasure->definition()->summary();
}
