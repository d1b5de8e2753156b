// The myth list.
#include "ui/toolkit/MythDataSource.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "script/LoreRecords.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"

MythDataSource::RitualMark MythDataSource::ritualMark(int now, int completed, int started, int repeatYears)
{
    RitualMark mark;
    // Years are whole: turns divided by the turns of a year, truncated.
    if (completed >= 1) {
        if ((now - completed) / kTurnsPerYear <= repeatYears) mark = {QStringLiteral("RitualPerformedRecently"), QStringLiteral(" (performed recently)")};
        else mark = {QStringLiteral("RitualPerformed"), QStringLiteral(" (performed)")};
    }
    // A ritual begun after its last completion, not long ago, failed.
    if (started >= 1 && started > completed && (now - started) / kTurnsPerYear <= repeatYears)
        mark = {QStringLiteral("RitualFailed"), QStringLiteral(" (failed)")};
    return mark;
}

void MythDataSource::setMyths(const QList<int>& myths)
{
    beginResetModel();
    m_myths = myths;
    endResetModel();
}

void MythDataSource::setShowPerformedStatus(bool on)
{
    beginResetModel();
    m_showPerformedStatus = on;
    endResetModel();
}

QVariant MythDataSource::dataForRow(int row) const
{
    return row >= 0 && row < m_myths.size() ? QVariant(m_myths[row]) : QVariant();
}

int MythDataSource::mythForRow(int row) const { return row >= 0 && row < m_myths.size() ? m_myths[row] : 0; }

const MythInfo* MythDataSource::mythInfoForRow(int row) const
{
    if (!Game::sharedGameExists() || row < 0 || row >= m_myths.size()) return nullptr;
    return Game::sharedGame().chapter().infoForMyth(m_myths[row]);
}

void MythDataSource::fillCell(int row, ListCell& cell) const
{
    const MythInfo* info = mythInfoForRow(row);
    const PlayerClan* us = PlayerClan::playerClan();
    if (!info || !us) return;
    Game& game = Game::sharedGame();
    if (m_showPerformedStatus) {
        cell.mainText = info->questName;
        cell.accessibilityLabel = info->questName;
        if (cell.icon) cell.icon->show(game.runeForDeity(info->icon));
        const RitualMark mark = ritualMark(game.time(), us->lastCompletedRitualForMyth(info->key),
                                           us->lastStartedRitualForMyth(info->key),
                                           game.chapter().yearsBeforeRepeatingRitual());
        if (cell.tertiaryIcon) {
            if (mark.image.isEmpty()) cell.tertiaryIcon->hidden = true;
            else cell.tertiaryIcon->show(mark.image);
        }
        cell.accessibilityLabel = info->questName + mark.suffix;
    } else {
        cell.mainText = info->name;
        cell.accessibilityLabel = info->name;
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
