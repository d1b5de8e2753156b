// The clan's fortifications, or those it can still build (the fortify dialog).
#pragma once

#include "ui/toolkit/BaseDataSource.h"

#include <QVariantList>

class FortificationDataSource : public BaseDataSource {
    Q_OBJECT
public:
    static constexpr qint64 kHillfort = 2;

    using BaseDataSource::BaseDataSource;

    // The chapter's fortification entries.
    static QVariantList fortData();
    bool buildable() const { return m_buildable; }
    // The entries the clan can still build (YES) or holds (NO), in the data's order.
    void setBuildable(bool buildable);
    const QVariantList& forts() const { return m_forts; }
    void setForts(const QVariantList& forts);

    // The entry of the row; none while there are no rows.
    QVariant dataForRow(int row) const override;
    // The hillfort's rune for its state.
    static QString hillfortIcon(const QString& ownIcon, int value, int maximum);

    int numberOfRows() const override;
    void fillCell(int row, ListCell& cell) const override;

private:
    bool m_buildable = false;
    QVariantList m_forts;
};
