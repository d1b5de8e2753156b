// The speakers of the remarks tables and the offer of one row.
#include "chapters/remarks/RemarkRows.h"

#include "model/Person.h"
#include "playerclan/PlayerClan.h"

namespace speaker {

Speaker best(int skill)
{
    // The lambda copies the skill, so the speaker can be kept and run after this call has
    // returned.
    return Speaker([skill](const PlayerClan& clan) { return clan.availableRingMemberWithBest(skill); });
}

Speaker religion(int deity)
{
    return Speaker([deity](const PlayerClan& clan) { return clan.availableRingMemberWithReligion(deity); });
}

Speaker religionOrBest(int deity, int skill)
{
    return Speaker(
        [deity, skill](const PlayerClan& clan) { return clan.availableRingMemberWithReligionOrBest(deity, skill); });
}

Speaker trait(int trait)
{
    return Speaker([trait](const PlayerClan& clan) { return clan.availableRingMemberWithTrait(trait); });
}

Speaker otherThan(const Person* person)
{
    return Speaker([person](const PlayerClan& clan) { return clan.availableRingMemberOtherThan(person); });
}

Speaker seat(int seat)
{
    // The clan is not asked, so a seat of -1 from an earlier failed pick passes straight through
    // and the remark is dropped.
    return Speaker([seat](const PlayerClan&) { return seat; });
}

Speaker firstVersedInMagic()
{
    return Speaker([](const PlayerClan& clan) {
        return clan.firstAvailableSilentSeat([](const Person& member) { return member.magic() >= 2.5; });
    });
}

}  // namespace speaker

namespace remarkrows {
namespace {
bool g_counting = false;
QMap<QString, int>& held()
{
    static QMap<QString, int> rows;
    return rows;
}
}  // namespace

void setCounting(bool on)
{
    g_counting = on;
    // Switching off keeps the counts, so heldRows can still be read afterwards.
    if (on) held().clear();
}

bool isCounting() { return g_counting; }

QMap<QString, int> heldRows() { return held(); }

}  // namespace remarkrows

bool Offer(PlayerClan& clan, bool condition, const Speaker& who, const QString& text, std::source_location row)
{
    if (condition && remarkrows::g_counting) {
        const QString file = QString::fromUtf8(row.file_name());
        ++remarkrows::held()[QStringLiteral("%1:%2").arg(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1)).arg(row.line())];
    }
    if (condition) clan.assignAdvice(text, who.seatIn(clan));
    // True even when nobody was found to speak, so a chain joined by || still stops at this row.
    return condition;
}
