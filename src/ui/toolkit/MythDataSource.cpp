// The myth list.
#include "ui/toolkit/MythDataSource.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "script/LoreRecords.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"

// The picture and the spoken suffix for one standing, kept together so that they cannot disagree.
// A ritual never performed falls out of the switch to an empty mark, which fillCell takes as the
// sign to hide the icon.
MythDataSource::RitualMark MythDataSource::markFor(RitualStanding standing)
{
    switch (standing) {
    case ritual_PerformedRecently: return {QStringLiteral("RitualPerformedRecently"), QStringLiteral(" (performed recently)")};
    case ritual_Performed: return {QStringLiteral("RitualPerformed"), QStringLiteral(" (performed)")};
    case ritual_Failed: return {QStringLiteral("RitualFailed"), QStringLiteral(" (failed)")};
    case ritual_NeverPerformed: break;
    }
    return {};
}

void MythDataSource::setMyths(const QList<int>& myths)
{
    // The list must change between the begin and end calls: attached views then drop their old
    // rows and indexes and ask again.
    beginResetModel();
    m_myths = myths;
    endResetModel();
}

void MythDataSource::setShowPerformedStatus(bool on)
{
    // The flag changes the text and icons of every row, so the whole model is reset, even when the
    // value is the same.
    beginResetModel();
    m_showPerformedStatus = on;
    endResetModel();
}

QVariant MythDataSource::dataForRow(int row) const
{
    return row >= 0 && row < m_myths.size() ? QVariant(m_myths[row]) : QVariant();
}

// A row outside the list gives 0, where dataForRow gives an invalid variant.
int MythDataSource::mythForRow(int row) const { return row >= 0 && row < m_myths.size() ? m_myths[row] : 0; }

const MythInfo* MythDataSource::mythInfoForRow(int row) const
{
    // The game's existence is tested first, so that sharedGame is not called without one.
    if (!Game::sharedGameExists() || row < 0 || row >= m_myths.size()) return nullptr;
    return Game::sharedGame().chapter().infoForMyth(m_myths[row]);
}

void MythDataSource::fillCell(int row, ListCell& cell) const
{
    const MythInfo* info = mythInfoForRow(row);
    const PlayerClan* us = PlayerClan::playerClan();
    // Without a myth record or a clan the cell is left exactly as it came.
    if (!info || !us) return;
    Game& game = Game::sharedGame();
    if (m_showPerformedStatus) {
        cell.mainText = info->questName;
        cell.accessibilityLabel = info->questName;
        if (cell.icon) cell.icon->show(game.runeForDeity(info->icon));
        const RitualMark mark = markFor(us->ritualStandingForMyth(info->key));
        if (cell.tertiaryIcon) {
            if (mark.image.isEmpty()) cell.tertiaryIcon->hidden = true;
            else cell.tertiaryIcon->show(mark.image);
        }
        // The suffix puts the icon's meaning into words: a failed ritual shows RitualFailed and
        // its label ends in " (failed)", while the visible text stays the bare quest name.
        cell.accessibilityLabel = info->questName + mark.suffix;
    } else {
        cell.mainText = info->name;
        cell.accessibilityLabel = info->name;
        // Only levels 3 and 2 have a rune and a suffix; any other level hides the icon and leaves
        // the label as the plain name.
        switch (us->mythKnowledge(info->key)) {
        case 3:
            if (cell.icon) cell.icon->show(QStringLiteral("Rune_Secret_"));
            cell.accessibilityLabel += QStringLiteral(" (secrets)");
            break;
        case 2:
            if (cell.icon) cell.icon->show(QStringLiteral("Rune_Details_"));
            cell.accessibilityLabel += QStringLiteral(" (details)");
            break;
        default:
            if (cell.icon) cell.icon->hidden = true;
            break;
        }
    }
    cell.accessibilityHint = info->questSummary;
}
