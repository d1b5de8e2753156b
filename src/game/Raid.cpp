// Raid records: their property table (the whole record on the save stream) and description.
#include "game/Raid.h"

// Builds raid records and binds their fields to names in one table, which also supplies the list
// of 32-bit property names.
const PropertyTable& Raid::propertyTable()
{
    static const PropertyTable table{{
        kv::field("otherClan", &Raid::otherClan),
        kv::field("themKilled", &Raid::themKilled),
        kv::field("themWounded", &Raid::themWounded),
        kv::field("type", &Raid::type),
        kv::field("usKilled", &Raid::usKilled),
        kv::field("usWounded", &Raid::usWounded),
        kv::field("when", &Raid::when),
        kv::field("winner", &Raid::winner),
    }};
    return table;
}

QStringList Raid::int32Properties() const
{
    return propertyTable().names();
}

std::unique_ptr<Raid> Raid::raidWithClan(qint32 clan, qint32 type, qint32 when, qint32 winner, qint32 usKilled)
{
    // The fields not passed in, themKilled, themWounded and usWounded, stay 0 until a caller sets
    // them.
    auto raid = std::make_unique<Raid>();
    raid->otherClan = clan;
    raid->type = type;
    raid->when = when;
    raid->winner = winner;
    raid->usKilled = usKilled;
    return raid;
}

QString Raid::description(const QString& otherClanName) const
{
    // The placeholders fill in order: winner -1 and when 12 end the text with "w=-1 in 12".
    return QStringLiteral("Raid vs %1 w=%2 in %3").arg(otherClanName).arg(winner).arg(when);
}
