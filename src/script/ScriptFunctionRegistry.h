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
#include <optional>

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

// How the interpreter calls the built-in a scene names with that many arguments: the selector
// it looks up, whether the arguments go as one array, and for the prompts named by their own
// selector the count of arguments they take (-1 for the others).
struct ScriptCallForm {
    QString selector;
    bool asArray = false;
    int namedArguments = -1;
};
ScriptCallForm ScriptCallFormFor(const QString& name, int arguments);

// How many arguments scenes may call a built-in with: `least` to `most`.
struct ScriptArity {
    int least = 0;
    int most = 0;
    bool allows(int arguments) const { return arguments >= least && arguments <= most; }
    // "no arguments", "1 argument", "3 arguments", "1 or 2 arguments", "3 to 5 arguments".
    QString text() const;
    bool operator==(const ScriptArity&) const = default;
};

class ScriptFunctionRegistry {
public:
    // The registry filled by every topic file.
    static ScriptFunctionRegistry& shared();

    // Adds a built-in; a selector may be registered only once. Its arity is the one its selector
    // gives ("function_X" none, "function_X:" one, "function_X:arg2:" two, "chooseX:pos:" one
    // or two, "doX:pos:" one, a named prompt's its own), unless `arity` says otherwise (an entry
    // "function_X:" that takes three to five arguments as an array).
    void add(const QString& selector, ScriptFunction function, std::optional<ScriptArity> arity = std::nullopt);
    // Replaces (or adds) a built-in and returns the one it replaced, or nullptr (tests use it to
    // stand in for a built-in).
    ScriptFunction replace(const QString& selector, ScriptFunction function);
    void remove(const QString& selector) { m_functions.remove(selector); }

    // The built-in of that exact selector, or nullptr.
    ScriptFunction find(const QString& selector) const { return m_functions.value(selector, nullptr); }
    bool contains(const QString& selector) const { return m_functions.contains(selector); }
    // Every selector, sorted.
    QStringList selectors() const;

    // --- The names scenes call -----------------------------------------------------------------
    // The name a scene calls an entry by ("function_GameYear:" -> "GameYear", "chooseClan:pos:"
    // -> "ChooseClan"); empty for a selector no call forms.
    static QString nameOfSelector(const QString& selector);
    // The arities of an entry: given when it was added, else its selector's.
    ScriptArity arityOf(const QString& selector) const;
    static ScriptArity arityOfSelector(const QString& selector);
    // Every name scenes may call, sorted.
    QStringList names() const;

    // --- Topics -------------------------------------------------------------------------------
    // The entries added from now on belong to the topic of that title ("Treasures and their
    // pools"); the registration of the topic files names each before it adds its entries.
    void beginTopic(const QString& title);
    // The topics' titles in the order they were begun, and the selectors of one, sorted.
    const QStringList& topics() const { return m_topicTitles; }
    QStringList selectorsOfTopic(const QString& title) const;
    // Whether a scene may call `name` with that many arguments: empty when it may (the call
    // reaches an entry that takes that many), else why not: "GameYear takes no arguments, not
    // 2", "RingCont is no built-in function". The assembler reports it.
    QString checkCall(const QString& name, int arguments) const;

private:
    QHash<QString, ScriptFunction> m_functions;
    QHash<QString, ScriptArity> m_arities;
    QStringList m_topicTitles;
    QHash<QString, QString> m_topicOfSelector;
};

// Each topic file of built-ins defines one of these and is listed in the built-ins' table of topics.
using ScriptFunctionTopic = void (*)(ScriptFunctionRegistry& registry);

// Fills the registry from every topic of the built-ins' table. The script engine only declares it:
// the built-ins layer above defines it (builtins/ScriptFunctionTopics.cpp), so the registry never
// names the rules its built-ins call.
void RegisterScriptFunctionTopics(ScriptFunctionRegistry& registry);
