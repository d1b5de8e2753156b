// The installed world of the model's records.
#include "model/ModelWorld.h"

#include "platform/Assert.h"

namespace {
ModelWorld* g_world = nullptr;
}

ModelWorld* ModelWorld::current() { return g_world; }

ModelWorld& ModelWorld::shared()
{
    VH_ASSERT(g_world != nullptr, QStringLiteral("Did not call start"));
    return *g_world;
}

void ModelWorld::setCurrent(ModelWorld* world) { g_world = world; }

int ModelWorld::intVariable(const QString& name) { return g_world ? g_world->integerVariable(name) : 0; }

bool ModelWorld::boolVariable(const QString& name) { return g_world && g_world->booleanVariable(name); }

OSLValue ModelWorld::valueOfVariable(const QString& name)
{
    return g_world ? OSLValue::valueWithValue(*g_world->variable(name)) : OSLValue();
}

bool ModelWorld::variableHoldsPerson(const QString& name, int index)
{
    const OSLValue v = valueOfVariable(name);
    if (v.isZero() || v.baseType() != OSLValue::kPerson) return false;
    return v.isList() ? v.list().contains(index) : v.personIndex() == index;
}

int ModelWorld::currentChapterCode() { return g_world ? g_world->chapterCode() : 1; }

int ModelWorld::currentTime() { return g_world ? g_world->time() : 0; }
