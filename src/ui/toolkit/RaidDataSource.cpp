// The raid history list.
#include "ui/toolkit/RaidDataSource.h"

#include "model/Clan.h"

namespace {

// Outcomes by raid type: victory, loss, then (raids only) the two tributes.
struct TypeOutcomes {
    qint32 type;
    // In each pair the first string is the image's name and the second the spoken suffix, which
    // outcome() returns in that order.
    const char* victory[2];
    const char* loss[2];
    const char* theyPaid[2];  // null: as inconclusive
    const char* wePaid[2];
};
// An empty {} leaves both pointers null, which marks a result that the type does not have: here
// only -4 has tributes.
constexpr TypeOutcomes kOutcomes[] = {
    {-4, {"RuneRaid_Victory_", " (victory)"}, {"RuneRaid_Loss_", " (loss)"},
     {"RuneTributeRaid_Victory_", " (they paid tribute)"}, {"RuneTributeRaid_Loss_", " (we paid tribute)"}},
    {-9, {"RuneRaidHerd_Victory_", " (herd raid)"}, {"RuneRaidHerd_Loss_", " (herd raid detected)"}, {}, {}},
    {-13, {"RuneRaidHonor_Victory_", " (honor raid victory)"}, {"RuneRaidHonor_Loss_", " (honor raid loss)"}, {}, {}},
    {-7, {"War_Victory", " (campaign victory)"}, {"War_Loss", " (campaign loss)"}, {}, {}},
};

}  // namespace

// An unfought raid is settled before the table is searched, whatever its type; then the type picks
// the row and the winner the pair. Type -4 with winner 20 gives "RuneTributeRaid_Victory_" and "
// (they paid tribute)".
RaidDataSource::Outcome RaidDataSource::outcome(qint32 type, qint32 winner, bool unfought)
{
    const Outcome inconclusive{QStringLiteral("InconclusiveBattle_"), QString()};
    // A herd raid that ended before any fighting: the herd raid's runes, and how it ended in words.
    if (unfought && winner == 1)
        return {QStringLiteral("RuneRaidHerd_Victory_"), QStringLiteral(" (herd raid: nobody saw us, and we drove their herds off)")};
    // Winner 1 has returned above, so any other value of an unfought raid ends here.
    if (unfought)
        return {QStringLiteral("RuneRaidHerd_Loss_"), QStringLiteral(" (herd raid: they saw us, and we came home before any fighting)")};
    for (const TypeOutcomes& o : kOutcomes) {
        if (o.type != type) continue;
        const char* const* pick = winner == 1     ? o.victory
                                  : winner == -1  ? o.loss
                                  : winner == 20  ? o.theyPaid
                                  : winner == -20 ? o.wePaid
                                                  : nullptr;
        // Two cases meet here: a winner outside 1, -1, 20 and -20 leaves `pick` null, while type
        // -9 with winner 20 finds a pair whose strings are null.
        if (!pick || !pick[0]) return inconclusive;
        return {QString::fromLatin1(pick[0]), QString::fromLatin1(pick[1])};
    }
    // Reached when no row has this type.
    return inconclusive;
}

void RaidDataSource::setRaids(const QList<Row>& raids)
{
    // The rows may change only between the begin and end calls, so that attached views drop what
    // they held of the old list.
    beginResetModel();
    m_raids = raids;
    endResetModel();
}

// Copies three values of each record, so the rows do not depend on the records afterwards. Null
// records are skipped, which shifts the later rows up, and `unfought` stays false, so these rows
// take their outcome from the table.
void RaidDataSource::setRaids(const std::vector<std::unique_ptr<Raid>>& raids)
{
    QList<Row> rows;
    for (const auto& raid : raids)
        if (raid) rows.append({raid->otherClan, raid->type, raid->winner});
    setRaids(rows);
}

QVariant RaidDataSource::dataForRow(int row) const
{
    if (row < 0 || row >= m_raids.size()) return QVariant();
    const Row& r = m_raids[row];
    return QVariantMap{{QStringLiteral("otherClan"), r.otherClan},
                       {QStringLiteral("type"), r.type},
                       {QStringLiteral("winner"), r.winner},
                       {QStringLiteral("unfought"), r.unfought}};
}

void RaidDataSource::fillCell(int row, ListCell& cell) const
{
    if (row < 0 || row >= m_raids.size()) return;
    const Row& r = m_raids[row];
    // A record of a clan that is gone names nobody rather than failing.
    const Clan* clan = Clan::clanWithIndexIfAny(r.otherClan);
    const QString name = clan ? clan->name() : QString();
    const Outcome o = outcome(r.type, r.winner, r.unfought);
    cell.mainText = name;
    if (cell.icon) cell.icon->show(o.image);
    // With no clan the name is empty and the label is the suffix alone.
    cell.accessibilityLabel = name + o.suffix;
    if (clan) cell.accessibilityHint = clan->explanationWithDetail(2);
}
