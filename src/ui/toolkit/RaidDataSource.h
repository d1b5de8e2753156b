// The war screen's history of raids and battles, each row with its outcome.
#pragma once

#include "game/Raid.h"
#include "ui/toolkit/BaseDataSource.h"

#include <memory>
#include <vector>

class RaidDataSource : public BaseDataSource {
    Q_OBJECT
public:
    // What a row shows of a raid record.
    struct Row {
        qint32 otherClan = 0;
        qint32 type = 0;
        qint32 winner = 0;
    };
    using BaseDataSource::BaseDataSource;

    const QList<Row>& raids() const { return m_raids; }
    void setRaids(const QList<Row>& raids);
    void setRaids(const std::vector<std::unique_ptr<Raid>>& raids);
    // {"otherClan", "type", "winner"}
    QVariant dataForRow(int row) const override;

    // The outcome's rune and spoken suffix for a raid of that type and winner.
    struct Outcome {
        QString image;
        QString suffix;
    };
    static Outcome outcome(qint32 type, qint32 winner);

    int numberOfRows() const override { return int(m_raids.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    QList<Row> m_raids;
};
