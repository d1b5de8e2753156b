// The shared walking, guards and answers of the clan built-ins.
#include "builtins/OSLClanLists.h"

#include "model/Clan.h"
#include "utilities/Log.h"

namespace OSLFunctions {

// Turns the clan arguments of script calls into Clan pointers, and clan results back into the
// interpreter's register. clanMembers resolves keys in list order and drops any that no longer
// name a clan, while a key listed twice gives its clan twice. returnFiltered puts that result
// through a test and hands what is left to returnClans. The two guards return true once they have
// logged and reset the register, so true means the answer is already given.
QList<Clan*> clanMembers(const OSLValue& value)
{
    if (value.isZero()) return {};
    VH_ASSERT(value.isObjectOrList(), QStringLiteral("%1 must be list-like").arg(value.description()));
    VH_ASSERT(value.baseType() == OSLValue::kClan,
              QStringLiteral("%1 is not a clan").arg(value.description()));
    QList<Clan*> clans;
    const QList<int32_t> keys = value.isList() ? value.list() : QList<int32_t>{value.integer()};
    for (int32_t key : keys)
        if (Clan* clan = Clan::clanWithIndexIfAny(key)) clans.append(clan);
    return clans;
}

Clan& oneClan(const OSLValue& value, const FailureText& failure, const FailureText& listFailure)
{
    // This check has to come first: clanOf gives null for a list too, so the general failure text
    // would win.
    if (listFailure) VH_ASSERT(!(value.baseType() == OSLValue::kClan && value.isList()), listFailure());
    Clan* clan = clanOf(value);
    VH_ASSERT(clan != nullptr, failure());
    return *clan;
}

Clan* singleClan(const OSLValue& value, const char* name)
{
    if (value.baseType() != OSLValue::kClan || value.isNumber()) return nullptr;
    VH_ASSERT(!value.isList(), QStringLiteral("%1 of a clan list").arg(QLatin1String(name)));
    return clanOf(value);
}

bool zeroGuard(OSL& osl, const OSLValue& list, const QString& name)
{
    if (!list.isZero()) return false;
    Log::message(name + QStringLiteral("(0)"));
    osl.value() = OSLValue();
    return true;
}

// Zero fails this guard as well, so a caller that wants only the milder note for zero has to run
// zeroGuard first.
bool clanGuard(OSL& osl, const OSLValue& list, const QString& name, const QString& error)
{
    if (list.baseType() == OSLValue::kClan) return false;
    Log::error(error.isEmpty() ? name + QStringLiteral(" of non-clan listable") : error);
    osl.value() = OSLValue();
    return true;
}

void returnClans(OSL& osl, const QList<Clan*>& clans)
{
    // The register may still hold the call's last argument, and addClan would add to it.
    osl.value().erase();
    for (Clan* clan : clans) osl.value().addClan(clan);
}

void returnFiltered(OSL& osl, const OSLValue& list, const std::function<bool(const Clan&)>& keep)
{
    QList<Clan*> kept;
    for (Clan* clan : clanMembers(list))
        if (keep(*clan)) kept.append(clan);
    returnClans(osl, kept);
}

}  // namespace OSLFunctions
