// Federations: the class-level list, joining and leaving, and the royal clan.
#include "game/Federation.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "utilities/Log.h"
#include "utilities/SaveFile.h"

#include <vector>

namespace {

// A static inside the function is built on the first call. The vector owns the federations through
// unique_ptr, so a pointer handed out stays good while the list grows and dies only when the list
// is cleared.
std::vector<std::unique_ptr<Federation>>& list()
{
    static std::vector<std::unique_ptr<Federation>> federations;
    return federations;
}

}  // namespace

const PropertyTable& Federation::propertyTable()
{
    static const PropertyTable table{{
        kv::accessor("name", &Federation::name, &Federation::setName),
        kv::getter("index", &Federation::index),
        kv::getter("royalClan", &Federation::royalClan),
        kv::accessor("provisionalLeader", &Federation::provisionalLeader, &Federation::setProvisionalLeader),
        kv::getter("reallyHaveLeader", &Federation::reallyHaveLeader),
        kv::accessor("leaderGender", &Federation::leaderGender, &Federation::setLeaderGender),
        kv::accessor("leaderName", &Federation::leaderName, &Federation::setLeaderName),
        kv::accessor("type", &Federation::type, &Federation::setType),
        kv::accessor("attitude", &Federation::attitude, &Federation::setAttitude),
        kv::getter("isActive", &Federation::isActive),
    }};
    return table;
}

Federation::Federation(const QString& name, int index) : m_name(name), m_index(index) {}
Federation::~Federation() = default;

Federation* Federation::initWithName(const QString& name)
{
    // The size is read before the push, so the first federation gets index 1 and the third gets 3.
    // Entries leave only by clearing the whole list, which keeps a federation with index n at
    // position n - 1.
    list().push_back(std::unique_ptr<Federation>(new Federation(name, int(list().size()) + 1)));
    return list().back().get();
}

QList<Federation*> Federation::allFederations()
{
    QList<Federation*> all;
    for (const auto& federation : list()) all.append(federation.get());
    return all;
}

Federation* Federation::federationWithIndex(int index)
{
    // Tested before the cast to size_t below, where a negative index would turn into a huge
    // number.
    VH_ASSERT(index > 0, QStringLiteral("Invalid parameter not satisfying: anIndex > 0"));
    VH_ASSERT(size_t(index) <= list().size(), QStringLiteral("No federation list"));
    return list().at(size_t(index - 1)).get();
}

Federation* Federation::federationIfAny(int index)
{
    return index > 0 && size_t(index) <= list().size() ? list().at(size_t(index - 1)).get() : nullptr;
}

// Destroys the federations, so pointers taken earlier dangle, and numbering starts from 1 again.
void Federation::reset() { list().clear(); }

void Federation::saveTo(SaveFile& file) { file.outputCount(list().size()); }

// The count must still be read, or whatever is read next from the file would start at the wrong
// place.
void Federation::initializeFrom(SaveFile& file) { file.readInt32(); }

QString Federation::description() const { return QStringLiteral("%1 [%2]").arg(m_name).arg(m_index); }

bool Federation::joinClan(Clan* clan)
{
    VH_PARAMETER_ASSERT(clan != nullptr);
    // A tribe of 0 means no federation. A clan must leave its old one first, even when that is
    // this same federation.
    if (clan->tribe() != 0) {
        Log::error(QStringLiteral("Trying to add %1 to %2 but it’s already in a federation %3")
                       .arg(clan->name(), description())
                       .arg(clan->tribe()));
        return false;
    }
    clan->setTribe(m_index);
    const OSLValue member = OSLValue::valueWithClan(clan);
    // A clan that comes back stops counting as one that quit, so it stands in one of the two
    // lists, not both.
    m_quitClans.subtractValue(member);
    m_clans.addValue(member);
    // The count is taken after the add: 1 means this clan is the first member and becomes royal,
    // while a second one changes nothing.
    if (m_clans.count() == 1) setRoyalClan(clan->index());
    if (clan->isPlayerClan())
        Game::setVariableToValue(QStringLiteral("ourTribe"), OSLValue::valueWithFederation(this, m_index));
    return true;
}

bool Federation::leaveClan(Clan* clan)
{
    VH_PARAMETER_ASSERT(clan != nullptr);
    if (clan->tribe() != m_index) {
        Log::error(QStringLiteral("Trying to leave %1 from %2 but its federation %3")
                       .arg(clan->name(), description())
                       .arg(clan->tribe()));
        return false;
    }
    const OSLValue member = OSLValue::valueWithClan(clan);
    // Checked before anything is changed, so a refused leave keeps both lists, the tribe and the
    // royal flag as they were.
    if (!m_clans.containsValue(member)) {
        Log::error(QStringLiteral("Trying to leave %1 from %2 but it was not in the clans list").arg(clan->name(), description()));
        return false;
    }
    m_quitClans.addValue(member);
    m_clans.subtractValue(member);
    clan->setTribe(0);
    clan->setRoyal(false);
    // Comes after the clan is taken off the list, so the random pick cannot land on the clan that
    // is leaving.
    if (m_royalClan == clan->index()) pickRandomLeader();
    return true;
}

void Federation::setRoyalClan(int clan)
{
    // The old royal clan loses its flag before the new one gains it. Naming the same clan again
    // therefore ends with the flag set.
    if (m_royalClan != 0)
        if (Clan* royal = Clan::clanWithIndexIfAny(m_royalClan)) royal->setRoyal(false);
    // Any change of royal clan ends a provisional leadership, also when the new value is 0.
    m_provisionalLeader = false;
    m_royalClan = clan;
    if (clan != 0)
        if (Clan* royal = Clan::clanWithIndexIfAny(clan)) royal->setRoyal(true);
}

void Federation::pickRandomLeader()
{
    // The last member to leave leaves no one to lead.
    setRoyalClan(m_clans.count() > 0 ? m_clans.randomElement().clanIndex() : 0);
}
