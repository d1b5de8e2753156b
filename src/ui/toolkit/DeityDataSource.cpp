// The deity and spirit list.
#include "ui/toolkit/DeityDataSource.h"

#include "game/Game.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/ModelSorting.h"

namespace {

// One flag for all instances, read by fillDeity each time a cell is filled. Setting it rebuilds
// nothing, so a name already in a cell keeps its old form until that cell is filled again.
bool g_showTempleHitPoints = false;

const QString kSpiritCell = QStringLiteral("SpiritCell");
const QString kSacredTimeCell = QStringLiteral("SacredTimeCell");
const QString kRewardCell = QStringLiteral("ListCell");


}  // namespace

DeityDataSource::DeityDataSource(const QString& cellID, QObject* parent) : BaseDataSource(cellID, parent) {}

DeityDataSource::DeityDataSource(const QString& cellID, QAbstractItemView* table, QObject* parent)
    : BaseDataSource(cellID, table, parent)
{
    // These are the layouts cellIDForRow can name besides the data source's own cellID, which
    // serves the deity rows.
    for (const QString& id : {kSpiritCell, kSacredTimeCell, kRewardCell}) registerCellLayout(table, id);
}

void DeityDataSource::cooperateWithTableView(QAbstractItemView* table)
{
    BaseDataSource::cooperateWithTableView(table);
    registerCellLayout(table, kSpiritCell);
}

bool DeityDataSource::showTempleHitPoints() { return g_showTempleHitPoints; }
void DeityDataSource::setShowTempleHitPoints(bool on) { g_showTempleHitPoints = on; }

QVariant DeityDataSource::dataForRow(int row) const
{
    if (row < 0 || row >= m_filtered.size()) return QVariant();
    // A Sacred Time row holds only an index, so the name is looked up here. value() gives a
    // default record if the areas were replaced by a shorter list since the rows were built.
    if (m_filter == SacredTime) return QVariant::fromValue(m_sacredTime.value(m_filtered[row].toInt()).name);
    return m_filtered[row];
}

QString DeityDataSource::description() const
{
    // The first count is of the stored deities whatever the filter, the second of the current
    // rows: 12 deities with 3 spirits showing read "12 (3)".
    return QStringLiteral("<DeityDataSource: 0x%1> %2 (%3) entities")
        .arg(quintptr(this), 0, 16)
        .arg(m_deities.size())
        .arg(m_filtered.size());
}

qint64 DeityDataSource::rowForDeity(int deity) const
{
    // Deity numbers and Sacred Time indexes are both ints in m_filtered. Without this check,
    // looking for deity 2 among the Sacred Time rows would find the third area.
    if (m_filter != Deities) return kNotFound;
    const qsizetype row = m_filtered.indexOf(QVariant(deity));
    return row < 0 ? kNotFound : row;
}

qint64 DeityDataSource::rowForSpirit(const QString& spirit) const
{
    // Spirit and reward rows are both plain strings, so this finds a reward by its name too.
    if (m_filter != Spirits && m_filter != Rewards) return kNotFound;
    const qsizetype row = m_filtered.indexOf(QVariant(spirit));
    return row < 0 ? kNotFound : row;
}

void DeityDataSource::setFilter(int filter)
{
    // New spirits, areas or rewards stored under the current filter are not picked up by setting
    // that filter again; they need a rebuild.
    if (filter == m_filter) return;
    m_filter = filter;
    rebuildRows();
}

void DeityDataSource::setDeities(const QList<int>& deities)
{
    m_deities = deities;
    rebuildRows();
}

void DeityDataSource::rebuildRows()
{
    // The reset pair tells attached views to drop their indexes and read the rows afresh.
    // setDeitiesFromFilter sends no such signal itself.
    beginResetModel();
    setDeitiesFromFilter();
    endResetModel();
}

void DeityDataSource::setDeitiesFromFilter()
{
    // Cleared first, so the Nothing filter, an unknown one, or Deities without a game leaves an
    // empty list.
    m_filtered.clear();
    switch (m_filter) {
    case Deities: {
        if (!Game::sharedGameExists()) break;
        const Game& game = Game::sharedGame();
        QList<int> shown;
        for (int deity : m_deities) {
            const DeityInfo* info = game.chapter().infoForDeity(deity);
            // A deity the chapter has no record of is left out, as is one whose presentation is
            // neither 1 nor 4.
            if (info && (info->presentation == 1 || info->presentation == 4)) shown.append(deity);
        }
        sortByDeityName(shown, [&](int d) { return game.nameOfDeity(d); });
        for (int deity : shown) m_filtered.append(deity);
        break;
    }
    case Spirits: {
        // A copy is sorted, so m_spirits keeps the order it was given.
        QStringList spirits = m_spirits;
        sortBySpiritName(spirits);
        for (const QString& s : spirits) m_filtered.append(s);
        break;
    }
    case SacredTime:
        // The rows are positions in m_sacredTime, in the order given, and both dataForRow and
        // fillCell look the area up through them.
        for (int i = 0; i < m_sacredTime.size(); ++i) m_filtered.append(i);
        break;
    case Rewards:
        for (const QString& r : m_rewards) m_filtered.append(r);
        break;
    default: break;
    }
}

QString DeityDataSource::cellIDForRow(int) const
{
    // The row does not matter: all rows of a filter share one layout.
    switch (m_filter) {
    case Spirits: return kSpiritCell;
    case SacredTime: return kSacredTimeCell;
    case Rewards: return kRewardCell;
    default: return cellID();
    }
}

void DeityDataSource::fillCell(int row, ListCell& cell) const
{
    // Cleared before the range check, so a row out of range, or a deity row without a player clan,
    // shows no text left from earlier use of the cell.
    cell.accessibilityHint.clear();
    cell.mainAttributedText.reset();
    cell.mainText.clear();
    if (row < 0 || row >= m_filtered.size()) return;
    const QVariant entry = m_filtered[row];
    switch (m_filter) {
    case Deities: fillDeity(entry.toInt(), cell); break;
    case Spirits: fillSpirit(entry.toString(), cell); break;
    case SacredTime: fillSacredTime(m_sacredTime[entry.toInt()], cell); break;
    case Rewards:
        cell.mainText = entry.toString();
        // A layout may lack any of the three icons, so each is hidden only if it is there.
        for (std::optional<CellIcon>* icon : {&cell.icon, &cell.secondaryIcon, &cell.tertiaryIcon})
            if (*icon) (*icon)->hidden = true;
        break;
    default: break;
    }
}

void DeityDataSource::fillDeity(int deity, ListCell& cell) const
{
    const Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    const int size = us->templeSizeFor(deity);
    QString name = game.nameOfDeity(deity);
    // Hit points exist only where the chapter's rules keep them: without them a temple shows
    // neither points nor damage.
    const bool havePoints = us->templeHP().has_value();
    // The points become part of the name, so they reach the accessibility label below as well as
    // the visible text.
    if (g_showTempleHitPoints && size > 0 && havePoints) name += QStringLiteral(" %1").arg(us->templeHitPoints(deity));
    const int damage = us->templeDamage(deity);
    cell.mainText = name;
    // A nonzero noStrikethrough variable leaves even dead deities without the line.
    cell.mainTextStruckThrough = us->deityDead(deity) && Game::integerVariable(QStringLiteral("noStrikethrough")) == 0;
    if (cell.icon) cell.icon->show(game.runeForDeity(deity));
    QString label = name;
    // The third icon and the accessibility texts are also set only inside this block, for layouts
    // that have a second icon.
    if (cell.secondaryIcon) {
        struct Holy {
            const char* icon;
            const char* words;
        };
        // Ordered by temple size, 1 to 3, while the two tables below go by damage, 0 to 2. Size 2
        // with damage 1 gives "Rune_Temple_" at 0.5 and the words " (Damaged Temple)".
        static constexpr Holy kHoly[] = {{"Rune_Shrine_", "Shrine"}, {"Rune_Temple_", "Temple"},
                                         {"Rune_GreatTemple_", "Great Temple"}};
        static constexpr double kAlpha[] = {1.0, 0.5, 0.25};
        static constexpr const char* kDamage[] = {"", "Damaged ", "Heavily Damaged "};
        // Tested before size, so a sprouted holy place shows no damage, and any size other than 2
        // counts as a shrine.
        if (us->templeSprouted(deity)) {
            cell.secondaryIcon->show(size == 2 ? QStringLiteral("Rune_Temple_Sprouted") : QStringLiteral("Rune_Shrine_Sprouted"));
            label += size == 2 ? QStringLiteral(" (Sprouted Temple)") : QStringLiteral(" (Sprouted Shrine)");
        } else if (size >= 1 && size <= 3) {
            const Holy& holy = kHoly[size - 1];
            cell.secondaryIcon->show(QString::fromLatin1(holy.icon), kAlpha[damage]);
            label += QStringLiteral(" (%1%2)").arg(QString::fromLatin1(kDamage[damage]), QString::fromLatin1(holy.words));
        } else {
            cell.secondaryIcon->hidden = true;
        }
        if (cell.tertiaryIcon) {
            if (us->haveRecentlySacrificedTo(deity)) {
                cell.tertiaryIcon->show(QStringLiteral("Rune_Sacrifice_"));
                label += QStringLiteral(". Recently sacrificed.");
            } else {
                cell.tertiaryIcon->hidden = true;
            }
        }
        cell.accessibilityLabel = label;
        cell.accessibilityHint = game.descriptionOfDeity(deity);
    }
}

void DeityDataSource::fillSpirit(const QString& spirit, ListCell& cell) const
{
    const PlayerClan* us = PlayerClan::playerClan();
    cell.mainText = spirit;
    if (cell.icon) cell.icon->show(Game::sharedGame().runeForSpirit(spirit));
    if (cell.secondaryIcon) cell.secondaryIcon->hidden = true;
    // The bargain is put in the accessibility label even where the layout has no third icon to
    // show it.
    if (us && us->haveRecentlyBargainedWith(spirit)) {
        if (cell.tertiaryIcon) cell.tertiaryIcon->show(QStringLiteral("Rune_Bargained"));
        cell.accessibilityLabel = spirit + QStringLiteral(". Bargain is in effect.");
    } else {
        if (cell.tertiaryIcon) cell.tertiaryIcon->hidden = true;
        cell.accessibilityLabel = spirit;
    }
}

void DeityDataSource::fillSacredTime(const SacredTimeMagicInfo& area, ListCell& cell) const
{
    const PlayerClan* us = PlayerClan::playerClan();
    const int maximum = Game::sharedGame().maxMagic(area.magic);
    const int level = us ? us->sacredTimeMagic(area.magic) : 0;
    cell.mainText = area.name;
    std::optional<CellIcon>* boxes[] = {&cell.icon, &cell.secondaryIcon, &cell.tertiaryIcon};
    // Box i stands for level i. With maximum 2 and level 1 the boxes are on, off and hidden; with
    // maximum 2 and level 3 they are on, on and down.
    for (int i = 1; i <= 3; ++i) {
        std::optional<CellIcon>& box = *boxes[i - 1];
        if (!box) continue;
        if (level >= i && maximum >= i) box->show(QStringLiteral("Checkbox_On"));
        else if (level >= i) box->show(QStringLiteral("Checkbox_Down"));  // shown though beyond the maximum
        else box->show(QStringLiteral("Checkbox_Off"));
        // Only a box beyond both the maximum and the level is hidden, so a level above the maximum
        // stays visible.
        if (maximum < i && level < i) box->hidden = true;
    }
    // Level 0, also used when there is no player clan, is not spoken; level 2 adds " 2" after the
    // name.
    cell.accessibilityLabel = level < 1 ? area.name : QStringLiteral("%1 %2").arg(area.name).arg(level);
    cell.accessibilityHint = area.explanation;
}
