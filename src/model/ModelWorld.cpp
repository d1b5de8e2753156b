// The installed world of the model's records.
#include "model/ModelWorld.h"

#include "platform/Assert.h"

namespace {
ModelWorld* g_modelWorld = nullptr;
}

ModelWorld* ModelWorld::current() { return g_modelWorld; }

ModelWorld& ModelWorld::shared()
{
    VH_ASSERT(g_modelWorld != nullptr, QStringLiteral("Did not call start"));
    return *g_modelWorld;
}

void ModelWorld::setCurrent(ModelWorld* world) { g_modelWorld = world; }

int ModelWorld::intVariable(const QString& name) { return g_modelWorld ? g_modelWorld->integerVariable(name) : 0; }

bool ModelWorld::boolVariable(const QString& name) { return g_modelWorld && g_modelWorld->booleanVariable(name); }

OSLValue ModelWorld::valueOfVariable(const QString& name)
{
    return g_modelWorld ? OSLValue::valueWithValue(*g_modelWorld->variable(name)) : OSLValue();
}

bool ModelWorld::variableHoldsPerson(const QString& name, int index)
{
    const OSLValue v = valueOfVariable(name);
    if (v.isZero() || v.baseType() != OSLValue::kPerson) return false;
    return v.isList() ? v.list().contains(index) : v.personIndex() == index;
}

int ModelWorld::currentChapterCode() { return g_modelWorld ? g_modelWorld->chapterCode() : 1; }

int ModelWorld::currentTime() { return g_modelWorld ? g_modelWorld->time() : 0; }
