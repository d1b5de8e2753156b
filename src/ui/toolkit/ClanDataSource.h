// The list of other clans: the clans that meet one relation to the player's clan, chosen by a
// FilterBy value, or clans given directly (a scene's clan choice). A change of filter removes
// and inserts only the rows that change. Each row shows the clan's name with its nearness, a
// recent visit and its way of life, and speaks a fuller label.
#pragma once

#include "ui/toolkit/BaseDataSource.h"
#include "utilities/EnumNames.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <optional>

#include "model/Clan.h"
Q_DECLARE_METATYPE(Clan*)

VH_NAMED_ENUM(FilterBy, filter_Array, filter_KnownClans, filter_AlliedClans, filter_FavorsWeOwe, filter_FavorsDueUs,
              filter_FeudingClans, filter_OurTribe, filter_LikeUs, filter_HateUs, filter_FearUs, filter_MockUs,
              filter_TradeWithUs, filter_RaidedUs, filter_WeRaided, filter_HerdRaidableClans, filter_RaidableClans,
              filter_DebutedClans, filter_Believers, filter_Rejecters, filter_FederatedClans, filter_AllTribes,
              filter_ChaosNest = 101, filter_OozedTerritory, filter_Duneland, filter_Uninhabited)

class ClanDataSource : public BaseDataSource {
    Q_OBJECT
public:
    // The filter of each title of the relations screen's filter strip, in strip order.
    static constexpr int kFilterStrip[10] = {16, 7, 8, 9, 10, 3, 4, 19, 17, 18};
    // Which visits the rows mark.
    static constexpr int kShowEmissaryVisits = -5;
    static constexpr int kShowCaravanVisits = -6;

    using BaseDataSource::BaseDataSource;

    // The filter strip's titles (7 to 10); offering the believers sets `note`.
    QStringList activeFilterNames();
    // Whether the integer variable `when` equals `is` and the clan is in the clan list `isIn`.
    static bool clan(const Clan* clan, const QString& isIn, const QString& when, int is);

    QVariant dataForRow(int row) const override;
    Clan* clanAtRow(int row) const;
    // "<ClanDataSource 0x…> <rows> clans <filter name>"
    QString description() const;

    // The rows for the current filter; a filter without a query leaves them as they were.
    void setClansFromFilter();
    // The clan list of a script variable (none when it is zero).
    void setClansFromVariable(const QString& name);
    void setFilter(int filter) { setFilterAnimated(filter, true); }
    void setFilterAnimated(int filter, bool animated);
    // The rows of the current filter asked again, announced as a whole.
    void reloadRows();
    // The filter of a title of the strip; an index outside the strip is ignored.
    void setFilterFromIndex(qint64 index);

    int filter() const { return m_filter; }
    const QList<Clan*>& clans() const { return m_clans; }
    void setClans(const QList<Clan*>& clans);
    const QString& note() const { return m_note; }
    void setNote(const QString& note) { m_note = note; }
    int showVisits() const { return m_showVisits; }
    void setShowVisits(int which) { m_showVisits = which; }
    // Whether the rows of our allies carry the ally's rune (in the visit's place, when the list
    // marks no visits) and say " (ally)" after the name.
    bool marksAllies() const { return m_markAllies; }
    void setMarksAllies(bool mark) { m_markAllies = mark; }

    // The last animated change: the old rows removed and the new rows inserted, both in the
    // order of their clans' names.
    struct Batch {
        QList<int> deleted;
        QList<int> inserted;
        bool reloaded = false;
    };
    const Batch& lastBatch() const { return m_lastBatch; }

    int numberOfRows() const override { return int(m_clans.size()); }
    void fillCell(int row, ListCell& cell) const override;

private:
    void replaceRows(const QList<Clan*>& clans);

    int m_filter = filter_Array;
    QList<Clan*> m_clans;
    bool m_haveClans = false;  // rows were given or queried at least once
    QString m_note;
    int m_showVisits = 0;
    bool m_markAllies = false;
    Batch m_lastBatch;
};
