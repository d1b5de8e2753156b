// The one registry of built-in functions, keyed by selector text.
#include "script/ScriptFunctionRegistry.h"

#include "platform/Assert.h"

ScriptFunctionRegistry& ScriptFunctionRegistry::shared()
{
    static ScriptFunctionRegistry registry;
    static const bool filled = (RegisterScriptFunctionTopics(registry), true);
    Q_UNUSED(filled);
    return registry;
}

void ScriptFunctionRegistry::add(const QString& selector, ScriptFunction function)
{
    VH_PARAMETER_ASSERT(function != nullptr);
    VH_ASSERT(!m_functions.contains(selector), QStringLiteral("built-in %1 registered twice").arg(selector));
    m_functions.insert(selector, function);
}

ScriptFunction ScriptFunctionRegistry::replace(const QString& selector, ScriptFunction function)
{
    ScriptFunction previous = find(selector);
    if (function)
        m_functions.insert(selector, function);
    else
        m_functions.remove(selector);
    return previous;
}

QStringList ScriptFunctionRegistry::selectors() const
{
    QStringList names = m_functions.keys();
    names.sort();
    return names;
}

const OSLValue& ScriptCall::argument(int index) const
{
    VH_ASSERT(index >= 0 && index < arguments.size(),
              QStringLiteral("%1 needs argument %2 of %3").arg(selector).arg(index + 1).arg(arguments.size()));
    return arguments[index];
}

OSLValue& ScriptCall::argument(int index)
{
    return const_cast<OSLValue&>(std::as_const(*this).argument(index));
}
