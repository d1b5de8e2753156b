// The guide's list of built-in functions, made from the engine's registry.
#include "scenec/SceneBuiltins.h"

#include "script/ScriptFunctionRegistry.h"

#include <QMap>
#include <QStringList>

QString BuiltinFunctionsMarkdown()
{
    const ScriptFunctionRegistry& registry = ScriptFunctionRegistry::shared();
    QString out;
    for (const QString& topic : registry.topics()) {
        // A name's entries of the topic, joined: "GameYear" takes no arguments, "Pick" 1 or 2.
        QMap<QString, QStringList> arguments;
        for (const QString& selector : registry.selectorsOfTopic(topic))
            arguments[ScriptFunctionRegistry::nameOfSelector(selector)].append(registry.arityOf(selector).text());
        if (arguments.isEmpty()) continue;
        out += QStringLiteral("\n### %1\n\n| built-in | takes |\n|---|---|\n").arg(topic);
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            out += QStringLiteral("| `%1` | %2 |\n").arg(it.key(), it.value().join(QStringLiteral(" or ")));
    }
    return out;
}
