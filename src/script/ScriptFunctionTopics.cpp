// The list of topic files that add built-in functions to the registry: one line per topic.
#include "ScriptFunctionRegistry.h"

namespace {

// Filled as the built-ins arrive, one registration function per topic file.
constexpr ScriptFunctionTopic kTopics[] = {
    nullptr,
};

}  // namespace

void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry)
{
    for (ScriptFunctionTopic topic : kTopics)
        if (topic) topic(registry);
}
