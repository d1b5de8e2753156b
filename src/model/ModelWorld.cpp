// The installed world of the model's records.
#include "model/ModelWorld.h"

#include "model/Clan.h"
#include "platform/Assert.h"

namespace {
// A bare pointer that nothing here deletes: setCurrent only stores it, so whoever installs a world
// must install null or another one before destroying it.
ModelWorld* g_modelWorld = nullptr;
}

ModelWorld* ModelWorld::current() { return g_modelWorld; }

ModelWorld& ModelWorld::shared()
{
    VH_ASSERT(g_modelWorld != nullptr, QStringLiteral("no game installed the model's world (ModelWorld)"));
    return *g_modelWorld;
}

void ModelWorld::setCurrent(ModelWorld* world) { g_modelWorld = world; }

int ModelWorld::intVariable(const QString& name) { return shared().integerVariable(name); }

bool ModelWorld::boolVariable(const QString& name) { return shared().booleanVariable(name); }

// A missing variable is created as 0 by the lookup, so even a plain question through this
// shorthand can add a variable to the store.
OSLValue ModelWorld::valueOfVariable(const QString& name) { return OSLValue::valueWithValue(*shared().variable(name)); }

bool ModelWorld::variableHoldsPerson(const QString& name, int index)
{
    // Zero and other types are turned away first, so the index is compared only with persons: a
    // list matches on any entry, a single value on its own index.
    const OSLValue v = valueOfVariable(name);
    if (v.isZero() || v.baseType() != OSLValue::kPerson) return false;
    return v.isList() ? v.list().contains(index) : v.personIndex() == index;
}

int ModelWorld::currentChapterCode() { return shared().chapterCode(); }

int ModelWorld::currentTime() { return shared().time(); }

Clan* ModelWorld::clanInVariable(const QString& name)
{
    const OSLValue value = valueOfVariable(name);
    // A list is refused before clanIndex is read, even a list of one clan.
    if (!value.isClan() || value.isList()) return nullptr;
    return Clan::clanWithIndexIfAny(value.clanIndex());
}

const Chapter& ModelWorld::currentChapter(const char* caller)
{
    const Chapter* definition = shared().chapter();
    VH_ASSERT(definition != nullptr, QStringLiteral("%1 needs the chapter").arg(QLatin1String(caller)));
    return *definition;
}
