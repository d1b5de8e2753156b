// The list of deities and spirits: one data source holding four lists (the clan's deities,
// its spirits, the Sacred Time magic areas with their allotted levels, its rewards) and
// showing the one its filter chooses, each with a cell layout of its own.
#pragma once

#include "script/LoreRecords.h"
#include "ui/toolkit/BaseDataSource.h"

#include <QStringList>

class DeityDataSource : public BaseDataSource {
    Q_OBJECT
public:
    enum Filter : int { Deities = 0, Spirits = 1, SacredTime = 2, Rewards = 3, Nothing = 4 };
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    explicit DeityDataSource(const QString& cellID, QObject* parent = nullptr);
    // Also registers the spirit, Sacred Time and reward layouts with the table.
    DeityDataSource(const QString& cellID, QAbstractItemView* table, QObject* parent = nullptr);
    void cooperateWithTableView(QAbstractItemView* table) override;

    // The debugging switch of the console's "Show Temple HP": deity names show their temple's
    // hit points.
    static bool showTempleHitPoints();
    static void setShowTempleHitPoints(bool on);

    QVariant dataForRow(int row) const override;
    // "<DeityDataSource 0x…> <deities> (<rows>) entities"
    QString description() const;
    // The first row of that deity or spirit, or kNotFound.
    qint64 rowForDeity(int deity) const;
    qint64 rowForSpirit(const QString& spirit) const;

    int filter() const { return m_filter; }
    // A new filter rebuilds the rows; the same filter does nothing.
    void setFilter(int filter);
    const QList<int>& deities() const { return m_deities; }
    // Stores the deities and rebuilds the rows.
    void setDeities(const QList<int>& deities);
    // These only store: the rows follow at the next rebuild.
    void setSpirits(const QStringList& spirits) { m_spirits = spirits; }
    void setSacredTime(const QList<SacredTimeMagicInfo>& areas) { m_sacredTime = areas; }
    void setRewards(const QStringList& rewards) { m_rewards = rewards; }
    // Rebuilds the rows of the current filter.
    void setDeitiesFromFilter();

    int numberOfRows() const override { return int(m_filtered.size()); }
    QString cellIDForRow(int row) const override;
    void fillCell(int row, ListCell& cell) const override;

private:
    void rebuildRows();
    void fillDeity(int deity, ListCell& cell) const;
    void fillSpirit(const QString& spirit, ListCell& cell) const;
    void fillSacredTime(const SacredTimeMagicInfo& area, ListCell& cell) const;

    int m_filter = Nothing;
    QList<int> m_deities;
    QStringList m_spirits;
    QList<SacredTimeMagicInfo> m_sacredTime;
    QStringList m_rewards;
    QVariantList m_filtered;  // deity numbers, spirit names, Sacred Time indexes or rewards
};
