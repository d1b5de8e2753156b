// A queue entry's texts and its record in the saved game.
#include "script/QueueItem.h"

#include "utilities/SaveFile.h"

// Builds a queue entry, renders it as one line of debug-style text, and writes and reads its saved
// record. saveTo and initFrom must handle the same fields in the same order, since the record
// carries no field names. The optional mission and value each take one slot, filled by their own
// record or by a lone -1.
QueueItem::QueueItem(QString name, int type, int turnsLeft, int clan, std::optional<OSLValue> value,
                     std::shared_ptr<QueueMission> mission)
    : m_name(std::move(name)), m_type(type), m_turnsLeft(turnsLeft), m_clan(clan),
      m_value(std::move(value)), m_mission(std::move(mission))
{
}

QString QueueItem::description() const
{
    QString label;
    switch (m_type) {
    case kQueueScene:
    case kQueueCode:
    case kQueueNews:
    case kQueueQuest:
    case type_Raid:
    case kQueueBattleResults:
    case kQueueInteractiveNews:
    case kQueueIntroduction:
        label = m_name;
        break;
    default:
        // Cattle and honor raids land here too, as does a mission kind with no mission object; a
        // cattle raid's label starts "type -9".
        if (isMission() && m_mission)
            label = m_mission->description();
        else
            label = QStringLiteral("type %1 %2").arg(m_type).arg(m_name);
    }
    // Turns are right-aligned to three characters: 2 turns, label "x" and clan 5 give "  2 x C5".
    QString text = QStringLiteral("%1 %2").arg(m_turnsLeft, 3).arg(label);
    if (m_clan > 0) text += QStringLiteral(" C%1").arg(m_clan);
    if (m_value) text += QLatin1Char(' ') + m_value->description();
    return text;
}

void QueueItem::saveTo(SaveFile& file) const
{
    file.outputString(m_name);
    file.outputInt32(m_type);
    file.outputInt32(m_turnsLeft);
    file.outputInt32(m_clan);
    // -1 can stand for "no mission" because no mission kind has that code.
    if (m_mission)
        m_mission->saveTo(file);
    else
        file.outputInt32(-1);
    if (m_value)
        m_value->saveTo(file);
    else
        file.outputInt32(-1);
}

void QueueItem::initFrom(SaveFile& file)
{
    m_name = file.readString();
    m_type = file.readInt32();
    m_turnsLeft = file.readInt32();
    m_clan = file.readInt32();
    m_mission = QueueMission::missionFrom(file);
    if (file.readInt32() == -1) {
        m_value.reset();
    } else {
        // The integer just read belongs to the value's own record, so it goes back before OSLValue
        // reads from the start.
        file.unreadInt32();
        m_value = OSLValue::initFrom(file);
    }
}
