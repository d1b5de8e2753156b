// The history topics of the Lore screen: one row per lore record of the chapter, in the chapter's
// order, titled by the record's name with its game-text placeholders filled in.
#pragma once

#include "script/LoreRecords.h"
#include "ui/toolkit/BaseDataSource.h"

class LoreDataSource : public BaseDataSource {
    Q_OBJECT
public:
    using BaseDataSource::BaseDataSource;

    const QList<LoreInfo>& lore() const { return m_lore; }
    // Keeps a copy.
    void setLore(const QList<LoreInfo>& lore);
    // The record of a row (none past the end).
    const LoreInfo* loreForRow(int row) const;
    // The row's topic (its page's file name), or a null string past the end.
    QVariant dataForRow(int row) const override;

    int numberOfRows() const override { return int(m_lore.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    QList<LoreInfo> m_lore;
};
