// The myths of the lore screen (with the clan's knowledge of each) and of the ritual dialog
// (with whether each ritual was performed recently, long ago, or failed).
#pragma once

#include "playerclan/PlayerClan.h"
#include "ui/toolkit/BaseDataSource.h"

struct MythInfo;

class MythDataSource : public BaseDataSource {
    Q_OBJECT
public:
    using BaseDataSource::BaseDataSource;

    const QList<int>& myths() const { return m_myths; }
    void setMyths(const QList<int>& myths);
    bool showPerformedStatus() const { return m_showPerformedStatus; }
    void setShowPerformedStatus(bool on);

    QVariant dataForRow(int row) const override;
    // The myth number of a row (0 past the end) and its chapter record (none past the end).
    int mythForRow(int row) const;
    const MythInfo* mythInfoForRow(int row) const;

    // How a ritual's standing (the player clan's answer) shows: the image of the third icon
    // (empty: hidden) and the suffix of the spoken quest name.
    struct RitualMark {
        QString image;
        QString suffix;
    };
    static RitualMark markFor(RitualStanding standing);

    int numberOfRows() const override { return int(m_myths.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    QList<int> m_myths;
    bool m_showPerformedStatus = false;
};
