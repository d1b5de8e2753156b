// The list of topic files that add built-in functions to the registry: one line per topic.
#include "script/ScriptFunctionRegistry.h"

namespace {

// Empty for now: the function library has no topic files yet, so no built-in is registered.
// Each topic file, once written, adds its one registration function here.
constexpr ScriptFunctionTopic kTopics[] = {
    nullptr,
};

}  // namespace

void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry)
{
    for (ScriptFunctionTopic topic : kTopics)
        if (topic) topic(registry);
}
