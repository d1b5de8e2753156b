// The one registry of built-in functions that compiled scenes call by name, keyed by the exact
// selector text the interpreter forms from the name ("function_Foo", "function_Foo:",
// "function_Foo:arg2:", "chooseClan:pos:", "doHerdRaid:pos:", "chooseLeader:list:skill:pos:" ...).
//
// The built-ins themselves sit above the rules they call, in src/builtins: each topic file has one
// registration function that adds its entries, one line per built-in, and the built-ins' table
// of topics (builtins/ScriptFunctionTopics.cpp) runs them the first time the registry is used. A name that no topic registers
// logs "calls the unknown built-in" and gives 0; tests may stand in for a built-in (replace).
#pragma once

#include "script/OSLValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class OSL;

// One call of a built-in: the name as the scene spells it, the selector formed from it, the
// arguments (each a copy of what it evaluated to, so a built-in may keep or change them) and the
// position at which a prompt resumes the scene.
struct ScriptCall {
    QString name;
    QString selector;
    QList<OSLValue> arguments;
    // "function_%@:" called with three to five arguments, and "choose%@:pos:" with two, take
    // their arguments as one array rather than one by one.
    bool asArray = false;
    quint32 resumePosition = 0;

    int count() const { return int(arguments.size()); }
    // Shared argument checks: a missing argument is an assertion that names the selector.
    const OSLValue& argument(int index) const;
    OSLValue& argument(int index);
    QString stringArgument(int index) const { return argument(index).stringValue(); }
    int32_t integerArgument(int index) const { return argument(index).integerValue(); }
};

// A built-in: reads its arguments from the call, leaves its result in the interpreter's `value`
// (or suspends the scene, for a prompt).
using ScriptFunction = void (*)(OSL& osl, ScriptCall& call);

class ScriptFunctionRegistry {
public:
    // The registry filled by every topic file.
    static ScriptFunctionRegistry& shared();

    // Adds a built-in; a selector may be registered only once.
    void add(const QString& selector, ScriptFunction function);
    // Replaces (or adds) a built-in and returns the one it replaced, or nullptr (tests use it to
    // stand in for a built-in).
    ScriptFunction replace(const QString& selector, ScriptFunction function);
    void remove(const QString& selector) { m_functions.remove(selector); }

    // The built-in of that exact selector, or nullptr.
    ScriptFunction find(const QString& selector) const { return m_functions.value(selector, nullptr); }
    bool contains(const QString& selector) const { return m_functions.contains(selector); }
    // Every selector, sorted.
    QStringList selectors() const;

private:
    QHash<QString, ScriptFunction> m_functions;
};

// Each topic file of built-ins defines one of these and is listed in the built-ins' table of topics.
using ScriptFunctionTopic = void (*)(ScriptFunctionRegistry& registry);

// Fills the registry from every topic of the built-ins' table. The script engine only declares it:
// the built-ins layer above defines it (builtins/ScriptFunctionTopics.cpp), so the registry never
// names the rules its built-ins call.
void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry);
