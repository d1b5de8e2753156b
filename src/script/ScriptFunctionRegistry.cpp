// The one registry of built-in functions, keyed by selector text.
#include "script/ScriptFunctionRegistry.h"

#include "platform/Assert.h"

#include <algorithm>
#include <iterator>

namespace {

// Actions named "Do..." that take one argument and the resume position ("do%@:pos:").
const QStringList& ScriptActionNames()
{
    static const QStringList names{QStringLiteral("DoDefensiveBattle"), QStringLiteral("DoSpiritquest"),
                                   QStringLiteral("DoHerdRaid"), QStringLiteral("DoHonorRaid"),
                                   QStringLiteral("DoOffensiveBattle")};
    return names;
}

// The prompts of three to five arguments that take their arguments one by one, with the
// number of arguments each expects.
struct ScriptNamedPrompt {
    const char* name;
    // The position is not counted: "chooseLeader:list:skill:pos:" carries three arguments and then
    // the resume position.
    int arguments;
    const char* selector;
};
constexpr ScriptNamedPrompt kScriptNamedPrompts[] = {
    {"ChooseLeader", 3, "chooseLeader:list:skill:pos:"},
    {"ChooseNumber", 3, "chooseNumber:min:max:pos:"},
    {"ChooseClans", 4, "chooseClans:list:min:max:pos:"},
    {"ChooseTributeFrom", 3, "chooseTributeFrom:pos:"},
};

const QString kScriptChoosePrefix = QStringLiteral("Choose");

}  // namespace

// Every lookup by name goes through this mapping, so an entry can be called only if its selector
// is one formed here. With one argument, "ChooseClan" gives "chooseClan:pos:", "DoHerdRaid" gives
// "doHerdRaid:pos:" and "GameYear" gives "function_GameYear:".
ScriptCallForm ScriptCallFormFor(const QString& name, int arguments)
{
    const bool prompt = name.startsWith(kScriptChoosePrefix);
    // Built for every name, but it has meaning only when the name starts with the prefix, so only
    // the prompt branches use it.
    const QString promptSelector = QStringLiteral("choose%1:pos:").arg(name.mid(kScriptChoosePrefix.size()));
    switch (arguments) {
    case 0: return {QStringLiteral("function_%1").arg(name)};
    case 1:
        if (prompt) return {promptSelector};
        if (ScriptActionNames().contains(name)) return {QStringLiteral("do%1:pos:").arg(name.mid(2))};
        return {QStringLiteral("function_%1:").arg(name)};
    case 2:
        // The selector is the same as with one argument; only the array flag tells the two calls
        // apart.
        if (prompt) return {promptSelector, true};
        return {QStringLiteral("function_%1:arg2:").arg(name)};
    default:
        // Rows match by name alone, whatever the count: "ChooseLeader" with five arguments still
        // gets its own selector, and namedArguments carries the 3 it expects.
        for (const ScriptNamedPrompt& named : kScriptNamedPrompts)
            if (name == QLatin1String(named.name))
                return {QString::fromLatin1(named.selector), name == QLatin1String("ChooseTributeFrom"), named.arguments};
        // Three or more arguments share the one-argument selector: "Foo" with four gives
        // "function_Foo:" with the array flag set.
        return {QStringLiteral("function_%1:").arg(name), true};
    }
}

QString ScriptArity::text() const
{
    const auto count = [](int n) { return n == 1 ? QStringLiteral("1 argument") : QStringLiteral("%1 arguments").arg(n); };
    if (most == 0) return QStringLiteral("no arguments");
    if (least == most) return count(least);
    return QStringLiteral("%1 %2 %3 arguments").arg(least).arg(most == least + 1 ? QStringLiteral("or") : QStringLiteral("to")).arg(most);
}

ScriptFunctionRegistry& ScriptFunctionRegistry::shared()
{
    static ScriptFunctionRegistry registry;
    // A static initialiser runs once, so the topics fill the registry on first use only. A topic
    // must use the reference it is handed: calling shared() while this runs would re-enter the
    // initialisation, which is undefined.
    static const bool filled = (RegisterScriptFunctionTopics(registry), true);
    Q_UNUSED(filled);
    return registry;
}

void ScriptFunctionRegistry::add(const QString& selector, ScriptFunction function, std::optional<ScriptArity> arity)
{
    VH_PARAMETER_ASSERT(function != nullptr);
    VH_ASSERT(!m_functions.contains(selector), QStringLiteral("built-in %1 registered twice").arg(selector));
    VH_ASSERT(!nameOfSelector(selector).isEmpty(), QStringLiteral("built-in %1: no call forms that selector").arg(selector));
    // For "function_Foo:", a range of 3 to 5 passes, as each count forms that selector. A range of
    // 1 to 3 fails at 2, which forms "function_Foo:arg2:".
    if (arity) {
        // Each count the entry takes must reach it.
        for (int n = arity->least; n <= arity->most; ++n)
            VH_ASSERT(ScriptCallFormFor(nameOfSelector(selector), n).selector == selector,
                      QStringLiteral("built-in %1: a call with %2 arguments does not reach it").arg(selector).arg(n));
        m_arities.insert(selector, *arity);
    }
    m_functions.insert(selector, function);
    // The topic begun last is the current one; an entry added before any topic belongs to none.
    if (!m_topicTitles.isEmpty()) m_topicOfSelector.insert(selector, m_topicTitles.last());
}

void ScriptFunctionRegistry::beginTopic(const QString& title)
{
    VH_ASSERT(!m_topicTitles.contains(title), QStringLiteral("built-in topic %1 begun twice").arg(title));
    m_topicTitles.append(title);
}

QStringList ScriptFunctionRegistry::selectorsOfTopic(const QString& title) const
{
    QStringList selectors;
    for (auto it = m_topicOfSelector.cbegin(); it != m_topicOfSelector.cend(); ++it)
        if (it.value() == title && m_functions.contains(it.key())) selectors.append(it.key());
    selectors.sort();
    return selectors;
}

// Works back from the text before the first colon, so "function_Foo", "function_Foo:" and
// "function_Foo:arg2:" all give "Foo".
QString ScriptFunctionRegistry::nameOfSelector(const QString& selector)
{
    for (const ScriptNamedPrompt& named : kScriptNamedPrompts)
        if (selector == QLatin1String(named.selector)) return QString::fromLatin1(named.name);
    const QString first = selector.section(QLatin1Char(':'), 0, 0);
    if (first.startsWith(QLatin1String("function_"))) return first.mid(9);
    if (first.startsWith(QLatin1String("choose")) && first.size() > 6) return kScriptChoosePrefix + first.mid(6);
    if (first.startsWith(QLatin1String("do")) && first.size() > 2) return QStringLiteral("Do") + first.mid(2);
    return QString();
}

ScriptArity ScriptFunctionRegistry::arityOfSelector(const QString& selector)
{
    // Named prompts must come first: the loop below would give "chooseTributeFrom:pos:" one or two
    // arguments instead of its three.
    for (const ScriptNamedPrompt& named : kScriptNamedPrompts)
        if (selector == QLatin1String(named.selector)) return {named.arguments, named.arguments};
    const QString name = nameOfSelector(selector);
    // The counts 0 ... 5 whose call reaches this selector without an array of three or more.
    ScriptArity arity{-1, -1};
    // Tries each count and keeps the lowest and highest that form the selector: "chooseClan:pos:"
    // is formed by 1 and 2, so its arity is 1 to 2.
    for (int n = 0; n <= 2; ++n) {
        if (ScriptCallFormFor(name, n).selector != selector) continue;
        if (arity.least < 0) arity.least = n;
        arity.most = n;
    }
    return arity.least < 0 ? ScriptArity{} : arity;
}

ScriptArity ScriptFunctionRegistry::arityOf(const QString& selector) const
{
    return m_arities.contains(selector) ? m_arities.value(selector) : arityOfSelector(selector);
}

QStringList ScriptFunctionRegistry::names() const
{
    QStringList all;
    // A name appears once for each of its selectors, hence the removal of duplicates below.
    for (auto it = m_functions.cbegin(); it != m_functions.cend(); ++it) all.append(nameOfSelector(it.key()));
    all.sort();
    all.removeDuplicates();
    return all;
}

QString ScriptFunctionRegistry::checkCall(const QString& name, int arguments) const
{
    const QString selector = ScriptCallFormFor(name, arguments).selector;
    // Finding the selector is not enough. "Foo" with four arguments forms "function_Foo:", which
    // may be an entry that takes just one, so the count is checked too.
    if (m_functions.contains(selector) && arityOf(selector).allows(arguments)) return QString();
    // What the name takes, over all its entries.
    QList<ScriptArity> takes;
    for (auto it = m_functions.cbegin(); it != m_functions.cend(); ++it)
        if (nameOfSelector(it.key()) == name) takes.append(arityOf(it.key()));
    if (takes.isEmpty()) return QStringLiteral("%1 is no built-in function").arg(name);
    // Hash order is arbitrary; sorting by the lowest count keeps the message stable, as in "Foo
    // takes no arguments or 2 arguments, not 1".
    std::sort(takes.begin(), takes.end(), [](const ScriptArity& a, const ScriptArity& b) { return a.least < b.least; });
    QStringList counts;
    for (const ScriptArity& arity : takes) counts.append(arity.text());
    return QStringLiteral("%1 takes %2, not %3").arg(name, counts.join(QStringLiteral(" or ")), QString::number(arguments));
}

// A null function removes the entry. Passing the returned pointer back therefore restores the
// earlier state, even when nothing was registered before.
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
    // The index counts from 0, but the message counts from 1.
    VH_ASSERT(index >= 0 && index < arguments.size(),
              QStringLiteral("%1 needs argument %2 of %3").arg(selector).arg(index + 1).arg(arguments.size()));
    return arguments[index];
}

OSLValue& ScriptCall::argument(int index)
{
    // std::as_const selects the const overload, which does the range check; without it this method
    // would call itself forever.
    return const_cast<OSLValue&>(std::as_const(*this).argument(index));
}
