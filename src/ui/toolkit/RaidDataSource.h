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
        // A herd raid of ours that ended before any fighting: winner 1 the herds driven off
        // unseen, -1 the raiders home when they were seen.
        bool unfought = false;
    };
    using BaseDataSource::BaseDataSource;

    const QList<Row>& raids() const { return m_raids; }
    void setRaids(const QList<Row>& raids);
    void setRaids(const std::vector<std::unique_ptr<Raid>>& raids);
    // {"otherClan", "type", "winner", "unfought"}
    QVariant dataForRow(int row) const override;

    // The outcome's rune and spoken suffix for a raid of that type and winner. A herd raid that
    // ended before a fight shows the herd raid's runes (the herds taken, or the raiders seen) and
    // says how it ended.
    struct Outcome {
        QString image;
        QString suffix;
    };
    static Outcome outcome(qint32 type, qint32 winner, bool unfought = false);

    int numberOfRows() const override { return int(m_raids.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    QList<Row> m_raids;
};
