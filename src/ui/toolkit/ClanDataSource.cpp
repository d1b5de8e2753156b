// The clan list: filters, the rows that change with them, and a clan's row.
#include "ui/toolkit/ClanDataSource.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "utilities/Log.h"
#include "utilities/ModelSorting.h"

#include <QAbstractItemView>

namespace {

// A variable that does not exist counts as zero, so callers need not tell an unset list from one
// set to zero.
bool variableIsZero(const QString& name)
{
    const OSLValuePtr value = Game::variable(name);
    return !value || value->isZero();
}

// Yields an empty list for a missing or zero variable and leaves out members that are not clans;
// the rest keep the variable's order.
QList<Clan*> clansOfVariable(const QString& name)
{
    QList<Clan*> clans;
    const OSLValuePtr value = Game::variable(name);
    if (!value || value->isZero()) return clans;
    for (KeyValueCoding* member : value->clanArray())
        if (auto* c = dynamic_cast<Clan*>(member)) clans.append(c);
    return clans;
}

// The player clan's relation lists by filter; "we raided" looks two years back.
constexpr int kWeRaidedTurns = 22;

// No value means that the filter has no relation list here, which differs from an empty list:
// setClansFromFilter keeps the present rows for the first and clears them for the second.
std::optional<QList<Clan*>> clansForFilter(const PlayerClan& us, int filter)
{
    switch (filter) {
    case filter_KnownClans: return us.clansKnown();
    case filter_AlliedClans: return us.clansAlliedWithUs();
    case filter_FavorsWeOwe: return us.clansWeOweFavors();
    case filter_FavorsDueUs: return us.clansOwingUsFavors();
    case filter_FeudingClans: return us.clansFeudingWithUs();
    case filter_LikeUs: return us.clansThatLikeUs();
    case filter_HateUs: return us.clansThatHateUs();
    case filter_FearUs: return us.clansThatFearUs();
    case filter_MockUs: return us.clansThatMockUs();
    case filter_TradeWithUs: return us.clansWeTradeWith();
    case filter_RaidedUs: return us.clansThatRaidedUsRecently();
    case filter_WeRaided: return us.clansWeRaidedRecently(kWeRaidedTurns);
    case filter_HerdRaidableClans: return us.clansWeCanHerdRaid();
    case filter_RaidableClans: return us.clansWeCanRaid();
    case filter_DebutedClans: return us.clansDebuted();
    default: return std::nullopt;
    }
}

}  // namespace

// The order has to match kFilterStrip, since setFilterFromIndex turns a position among these names
// into a filter. The call can also set m_note, so it is more than a query.
QStringList ClanDataSource::activeFilterNames()
{
    QStringList names = {QStringLiteral("Known Clans"), QStringLiteral("Like Us"),       QStringLiteral("Hate Us"),
                         QStringLiteral("Fear Us"),     QStringLiteral("Mock Us"),       QStringLiteral("Favors we Owe"),
                         QStringLiteral("Favors Due")};
    // The seven names above take positions 0 to 6, so this one, when present, is at 7 and pushes
    // the two below to 8 and 9.
    if (!variableIsZero(QStringLiteral("federationClans"))) names.append(QStringLiteral("Federation"));
    const bool chapterOne = Game::sharedGameExists() && Game::sharedGame().chapterCode() == 1;
    // One non-zero clan list is enough, but the unions count only when both are non-zero. The
    // check that a game exists comes first, so that sharedGame() is not asked without one.
    if (chapterOne && (!variableIsZero(QStringLiteral("quelmirBelieverClans")) ||
                       !variableIsZero(QStringLiteral("quelmirRejecterClans")) ||
                       (!variableIsZero(QStringLiteral("believerUnion")) &&
                        !variableIsZero(QStringLiteral("rejecterUnion"))))) {
        m_note = QStringLiteral("QuelmirSchism");
        names << QStringLiteral("Believers") << QStringLiteral("Rejecters");
    }
    return names;
}

bool ClanDataSource::clan(const Clan* clan, const QString& isIn, const QString& when, int is)
{
    // The number is compared first, so the clan list is built only when the variable matches. The
    // const_cast is there for the list's element type; the clan is only compared by pointer.
    return Game::integerVariable(when) == is && clansOfVariable(isIn).contains(const_cast<Clan*>(clan));
}

QVariant ClanDataSource::dataForRow(int row) const
{
    Clan* c = clanAtRow(row);
    return c ? QVariant::fromValue(c) : QVariant();
}

// A row outside the list gives a null pointer, which dataForRow turns into an empty QVariant and
// fillCell into an "UNKNOWN" row.
Clan* ClanDataSource::clanAtRow(int row) const
{
    return row >= 0 && row < m_clans.size() ? m_clans[row] : nullptr;
}

QString ClanDataSource::description() const
{
    return QStringLiteral("<ClanDataSource: 0x%1> %2 clans %3")
        .arg(quintptr(this), 0, 16)
        .arg(m_clans.size())
        .arg(FilterByDescription(m_filter));
}

// Replaces the rows and tells the views, unlike replaceRows. The filter and the last batch stay as
// they were.
void ClanDataSource::setClans(const QList<Clan*>& clans)
{
    beginResetModel();
    m_clans = clans;
    m_haveClans = true;
    endResetModel();
}

// Changes the rows without a word to the views. Callers must announce the change: reloadRows wraps
// it in a reset, and setFilterAnimated puts the old rows back and replays the difference.
void ClanDataSource::replaceRows(const QList<Clan*>& clans)
{
    m_clans = clans;
    m_haveClans = true;
}

void ClanDataSource::setClansFromVariable(const QString& name) { replaceRows(clansOfVariable(name)); }

void ClanDataSource::setClansFromFilter()
{
    switch (m_filter) {
    case filter_Believers:
        // The clan list is preferred; the union variable stands in only while that list is missing
        // or zero.
        setClansFromVariable(variableIsZero(QStringLiteral("quelmirBelieverClans")) ? QStringLiteral("believerUnion")
                                                                                     : QStringLiteral("quelmirBelieverClans"));
        return;
    case filter_Rejecters:
        setClansFromVariable(variableIsZero(QStringLiteral("quelmirRejecterClans")) ? QStringLiteral("rejecterUnion")
                                                                                     : QStringLiteral("quelmirRejecterClans"));
        return;
    case filter_FederatedClans: setClansFromVariable(QStringLiteral("federationClans")); return;
    default: break;
    }
    const PlayerClan* us = PlayerClan::playerClan();
    // Without a player clan the earlier rows stay, even though the filter may have changed.
    if (!us) return;
    if (std::optional<QList<Clan*>> rows = clansForFilter(*us, m_filter)) replaceRows(*rows);
}

// The new rows are fetched first and compared with the old ones, then the model goes back to the
// old rows and moves to the new ones with the proper signals. Choosing the current filter again
// does nothing; reloadRows is the way to refresh it.
void ClanDataSource::setFilterAnimated(int filter, bool animated)
{
    if (filter == m_filter) return;
    m_filter = filter;
    // Read before the fetch, because replaceRows sets m_haveClans.
    const bool hadRows = m_haveClans;
    const QList<Clan*> old = m_clans;
    setClansFromFilter();
    const QList<Clan*> now = m_clans;
    m_lastBatch = Batch();
    if (!hadRows || !animated) {
        // Announce the new rows as a whole.
        m_clans = old;
        // The old rows are back in place by now, since views may still ask the model about them
        // until the reset has begun.
        beginResetModel();
        m_clans = now;
        endResetModel();
        m_lastBatch.reloaded = true;
        return;
    }

    QList<Clan*> removed, added;
    for (Clan* c : old)
        if (!now.contains(c)) removed.append(c);
    for (Clan* c : now)
        if (!old.contains(c)) added.append(c);
    // The batch therefore lists its rows in order of clan name, not of position, and the loops at
    // the end sort copies of their own.
    sortByClanName(removed);
    sortByClanName(added);
    // Deleted rows count in the old list and inserted rows in the new one. From A, B, C, D to B,
    // E, D the deletions are 0 and 2 and the insertion is 1. This relies on a clan standing only
    // once in a list, as indexOf finds the first.
    for (Clan* c : removed) m_lastBatch.deleted.append(int(old.indexOf(c)));
    for (Clan* c : added) m_lastBatch.inserted.append(int(now.indexOf(c)));

    // The model tells its views row by row when the clans that stay keep their order (the
    // removals, last row first, then the insertions, first row first); otherwise it resets.
    QList<Clan*> keptOld, keptNew;
    for (Clan* c : old)
        if (now.contains(c)) keptOld.append(c);
    for (Clan* c : now)
        if (old.contains(c)) keptNew.append(c);
    m_clans = old;
    // Single removals and insertions cannot express a move, so a changed order among the remaining
    // clans needs a reset. The batch keeps its row lists in this case.
    if (keptOld != keptNew) {
        beginResetModel();
        m_clans = now;
        endResetModel();
        return;
    }
    QList<int> deletedRows = m_lastBatch.deleted;
    // Removing from the end keeps the smaller row numbers valid: A, B, C, D loses row 2, then row
    // 0, and leaves B, D.
    std::sort(deletedRows.begin(), deletedRows.end(), std::greater<int>());
    for (int row : deletedRows) {
        beginRemoveRows(QModelIndex(), row, row);
        m_clans.removeAt(row);
        endRemoveRows();
    }
    QList<int> insertedRows = m_lastBatch.inserted;
    // Going upwards, the rows before each insertion are already final, so its number in the new
    // list is right at that moment: E goes into B, D at 1 and gives B, E, D.
    std::sort(insertedRows.begin(), insertedRows.end());
    for (int row : insertedRows) {
        beginInsertRows(QModelIndex(), row, row);
        m_clans.insert(row, now[row]);
        endInsertRows();
    }
}

void ClanDataSource::reloadRows()
{
    beginResetModel();
    // Has to run inside the reset, because it swaps the rows silently.
    setClansFromFilter();
    endResetModel();
    m_lastBatch = Batch();
    m_lastBatch.reloaded = true;
}

void ClanDataSource::setFilterFromIndex(qint64 index)
{
    // Without the Federation button, the buttons after the first seven stand one place lower than
    // in kFilterStrip: position 7 is then "Believers" and becomes 8. The range check follows the
    // shift, so it tests the index really used.
    if (variableIsZero(QStringLiteral("federationClans")) && index > 6) ++index;
    if (index < 0 || index >= qint64(std::size(kFilterStrip))) {
        Log::error(QStringLiteral("setFilterFromIndex: no filter at strip index %1").arg(index));
        return;
    }
    setFilter(kFilterStrip[index]);
}

void ClanDataSource::fillCell(int row, ListCell& cell) const
{
    if (m_filter == filter_AllTribes) {
        cell.mainText = QStringLiteral("TRIBE not implemented");
        return;
    }
    const Clan* c = clanAtRow(row);
    if (!c) {
        cell.mainText = QStringLiteral("UNKNOWN");
        if (cell.icon) cell.icon->image.clear();
        if (cell.secondaryIcon) cell.secondaryIcon->hidden = true;
        if (cell.tertiaryIcon) cell.tertiaryIcon->hidden = true;
        return;
    }
    // The label gathers the spoken form step by step, for example a name followed by " (ally)
    // (nearby) (visited) (Rams)", while the visible text stays the bare name.
    QString label = c->name();
    // An ally, said first: the list may be one the player picks a clan to fight from.
    const bool markAlly = m_markAllies && c->haveAlliance();
    if (markAlly) label += QStringLiteral(" (ally)");
    // Nearness.
    if (cell.secondaryIcon) {
        if (c->isClose()) cell.secondaryIcon->show(QStringLiteral("Rune_Near_"));
        else cell.secondaryIcon->hidden = true;
    }
    if (c->isClose()) label += QStringLiteral(" (nearby)");
    // A visit, marked with the mission it served when it served one.
    if (cell.tertiaryIcon) cell.tertiaryIcon->hidden = true;
    // The spoken label mentions the visit even when the cell has no third icon to show it.
    const auto markVisit = [&](const QString& image) {
        if (cell.tertiaryIcon) cell.tertiaryIcon->show(image);
        label += QStringLiteral(" (visited)");
    };
    // The third icon is shared: while visits are shown it belongs to them, and an alliance is told
    // only by the label.
    if (m_showVisits == kShowEmissaryVisits) {
        if (c->visitsByEmissary() >= 1) {
            struct MissionRune {
                const char* list;
                const char* mission;
                int value;
                const char* rune;
            };
            static constexpr MissionRune kRunes[] = {
                {"godsRaidAllies", "missionGodsRaid", 1, "RuneDeity_Kulmaren_"},
                {"antiPellisand", "missionPellisand", 3, "RuneDeity_Ambrena_"},
                {"songAsked", "missionSong", 3, "RuneDeity_OstramKel_"},
                {"songShared", "missionSong", 25, "RuneDeity_Man_"},
                {"goatDenounced", "missionGoats", 3, "RuneDeity_Fennavel_"},
            };
            QString image = QStringLiteral("VisitedTick");
            // The first match wins, so the table's order is a priority. A clan in songAsked while
            // missionSong is 3 gets that row's rune; at 25 it must be in songShared instead. With
            // no match the plain tick stays.
            for (const MissionRune& r : kRunes) {
                if (clan(c, QString::fromLatin1(r.list), QString::fromLatin1(r.mission), r.value)) {
                    image = QString::fromLatin1(r.rune);
                    break;
                }
            }
            markVisit(image);
        }
    } else if (m_showVisits == kShowCaravanVisits) {
        if (c->visitsByCaravan() >= 1) markVisit(QStringLiteral("VisitedTick"));
    } else if (cell.tertiaryIcon) {
        if (markAlly) cell.tertiaryIcon->show(QStringLiteral("Rune_Ally_"));
        else cell.tertiaryIcon->image.clear();
    }
    cell.mainText = c->name();
    // Way of life.
    const auto markCulture = [&](const char* suffix, const char* rune) {
        label += QString::fromLatin1(suffix);
        if (cell.icon) cell.icon->show(QString::fromLatin1(rune));
    };
    // Other culture values add nothing to the label and clear the icon.
    switch (c->culture()) {
    case 3: markCulture(" (Rams)", "Rune_TypeRam_"); break;
    case 4: markCulture(" (Riders)", "Rune_TypeHorset_"); break;
    case 5: markCulture(" (Wheels)", "Rune_TypeChariot_"); break;
    default:
        if (cell.icon) cell.icon->image.clear();
        break;
    }
    // Assigned last, once the steps above have added their parts.
    cell.accessibilityLabel = label;
    cell.accessibilityHint = c->explanationWithDetail(2);
}
