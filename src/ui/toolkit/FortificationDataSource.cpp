// The fortification list.
#include "ui/toolkit/FortificationDataSource.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "platform/Bundle.h"
#include "script/Chapter.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/DataRecord.h"

QVariantList FortificationDataSource::fortData()
{
    return Game::sharedGameExists() ? Game::sharedGame().chapter().fortData() : QVariantList();
}

void FortificationDataSource::setBuildable(bool buildable)
{
    const Clan* us = Clan::playerClanIfAny();
    // Each entry's "fort" value is tested as a bit of this mask. A mask of 6, for example, keeps
    // the entries 2 (the hillfort) and 4 and drops 1. Without a player clan the mask is 0 and no
    // entry passes.
    const qint64 mask = !us ? 0 : buildable ? us->buildableFortifications() : us->fortifications();
    QVariantList forts;
    for (const QVariant& entry : fortData())
        if (integerFromProto(entry.toMap(), QStringLiteral("fort")) & mask) forts.append(entry);
    // The new list is ready before the reset begins, and both fields change inside it, so a view
    // that reads the model after the reset finds rows and mode that match.
    beginResetModel();
    m_forts = forts;
    m_buildable = buildable;
    endResetModel();
}

// Leaves m_buildable as it was: an empty list set here still shows the notice row if the buildable
// forts were chosen last.
void FortificationDataSource::setForts(const QVariantList& forts)
{
    beginResetModel();
    m_forts = forts;
    endResetModel();
}

int FortificationDataSource::numberOfRows() const
{
    // The one row is the notice that fillCell writes; dataForRow answers no entry for it.
    if (m_buildable && m_forts.isEmpty()) return 1;
    return int(m_forts.size());
}

QVariant FortificationDataSource::dataForRow(int row) const
{
    return row >= 0 && row < m_forts.size() ? m_forts[row] : QVariant();
}

// The bounds use whole-number division and are tested from the lowest up. With a maximum of 10, a
// value of 0 gives rune 4, 1 to 3 rune 3, 4 and 5 rune 2, 6 to 9 rune 1, and 10 or more the fort's
// own icon.
QString FortificationDataSource::hillfortIcon(const QString& ownIcon, int value, int maximum)
{
    if (value < 1) return QStringLiteral("Rune_Hillfort4_");
    if (value <= maximum / 3) return QStringLiteral("Rune_Hillfort3_");
    if (value < 2 * maximum / 3) return QStringLiteral("Rune_Hillfort2_");
    if (value < maximum) return QStringLiteral("Rune_Hillfort1_");
    return ownIcon;
}

void FortificationDataSource::fillCell(int row, ListCell& cell) const
{
    // Handled before the range check below, which would turn row 0 of an empty list away and leave
    // the cell unfilled.
    if (m_buildable && m_forts.isEmpty()) {
        cell.mainText = Bundle::mainBundle().localizedString(QStringLiteral("all fortifications built"));
        cell.mainTextColor = GameUI::lightUIColor();
        if (cell.icon) cell.icon->image.clear();
        return;
    }
    if (row < 0 || row >= m_forts.size()) return;
    const QVariantMap entry = m_forts[row].toMap();
    const QString name = entry.value(QStringLiteral("name")).toString();
    QString icon = entry.value(QStringLiteral("icon")).toString();
    if (integerFromProto(entry, QStringLiteral("fort")) == kHillfort) {
        icon = hillfortIcon(icon, Game::integerVariable(QStringLiteral("fortValue")),
                            Game::integerVariable(QStringLiteral("fortValueMax")));
        const QString damage = Game::sharedGameExists() ? Game::sharedGame().fortDamage() : QString();
        cell.mainText = QStringLiteral("%1 %2").arg(name, damage);
    } else {
        cell.mainText = name;
    }
    if (cell.icon) cell.icon->show(icon);
    if (m_buildable)
        cell.accessibilityHint = QStringLiteral("Cost: %1 goods").arg(int32FromProto(entry, QStringLiteral("cost")));
}
