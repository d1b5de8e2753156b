// The history list.
#include "ui/screens/LoreDataSource.h"

#include "game/Game.h"

// Keeps its own copy of the lore records and serves them by row; setLore swaps the whole set
// inside a model reset, and topic and cell text both go through loreForRow's bounds check.
void LoreDataSource::setLore(const QList<LoreInfo>& lore)
{
    beginResetModel();
    m_lore = lore;
    endResetModel();
}

const LoreInfo* LoreDataSource::loreForRow(int row) const
{
    // Points into m_lore, so it must not be held across a setLore.
    return row >= 0 && row < m_lore.size() ? &m_lore[row] : nullptr;
}

QVariant LoreDataSource::dataForRow(int row) const
{
    const LoreInfo* info = loreForRow(row);
    return info ? QVariant(info->filename) : QVariant();
}

void LoreDataSource::fillCell(int row, ListCell& cell) const
{
    const LoreInfo* info = loreForRow(row);
    if (!info) return;
    cell.mainText = Game::replacePlaceholdersIn(info->name);
    cell.accessibilityLabel = cell.mainText;
    if (cell.icon) cell.icon->hidden = true;
}
