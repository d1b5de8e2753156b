// The whole library of built-in functions: every name that scenes may call (the list in
// tests/fixtures/BuiltinLibrary.txt, with the number of arguments each is called with), called
// by a compiled scene, reaches a registry entry of its own. The entries are stood in for while
// the scenes run, so that what is checked is the way from the scene to the entry; what each
// built-in does is the topic tests' concern.
#include "FunctionTestSupport.h"

#include "script/ScriptFunctionRegistry.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace {

// The library's size: a list that lost lines would check less than the whole library.
constexpr int kLibrarySize = 474;

struct Builtin {
    QString name;
    int arguments = 0;
};

QList<Builtin> library()
{
    QList<Builtin> names;
    QFile file(QStringLiteral(VARNHOL_FIXTURES_DIR "/BuiltinLibrary.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return names;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool isNumber = false;
        const int arguments = words.value(1).toInt(&isNumber);
        if (words.size() != 2 || !isNumber || arguments < 0 || arguments > 5) {
            ADD_FAILURE() << "line " << lineNumber << " is not a name and a count of 0 to 5: " << line.toStdString();
            continue;
        }
        names.append({words[0], arguments});
    }
    return names;
}

QString sceneNameFor(const Builtin& builtin) { return QStringLiteral("scene_Library%1").arg(builtin.name); }

// The call as a scene writes it: the first argument is the calling scene's own name, a text and
// a scene that exists, so that the names that read a scene name compile; the others are 0.
QString callOf(const Builtin& builtin)
{
    QStringList arguments;
    for (int i = 0; i < builtin.arguments; ++i)
        arguments << (i == 0 ? QStringLiteral("\"%1\"").arg(sceneNameFor(builtin)) : QStringLiteral("0"));
    return QStringLiteral("%1(%2)").arg(builtin.name, arguments.join(QStringLiteral(", ")));
}

// The line of the scene that makes the call. How a mission comes back is a statement of the
// scene language, with the scene's name before the parentheses.
QString lineOf(const Builtin& builtin)
{
    if (builtin.name == QLatin1String("MissionReturnsAs") && builtin.arguments == 3)
        return QStringLiteral("MissionReturnsAs %1(0, 0)").arg(sceneNameFor(builtin));
    return QStringLiteral("answer = %1").arg(callOf(builtin));
}

QString libraryScenes(const QList<Builtin>& names)
{
    QString text;
    for (const Builtin& builtin : names)
        text += QStringLiteral("\nscene %1\ntrigger named\n    %2\n    wentOn = 1\n    R\n").arg(sceneNameFor(builtin), lineOf(builtin));
    return text;
}

// While it lives, every entry of the shared registry is replaced by one that only records the
// call it received; the entries go back when it goes.
class StandInRegistry {
public:
    struct Received {
        QString name;
        QString selector;
        int arguments;
    };

    StandInRegistry()
    {
        ScriptFunctionRegistry& registry = ScriptFunctionRegistry::shared();
        for (const QString& selector : registry.selectors()) s_replaced.insert(selector, registry.replace(selector, &receive));
    }
    ~StandInRegistry()
    {
        for (auto it = s_replaced.cbegin(); it != s_replaced.cend(); ++it) ScriptFunctionRegistry::shared().replace(it.key(), it.value());
        s_replaced.clear();
        s_received.clear();
    }
    StandInRegistry(const StandInRegistry&) = delete;
    StandInRegistry& operator=(const StandInRegistry&) = delete;

    const QList<Received>& received() const { return s_received; }
    void clear() { s_received.clear(); }

private:
    static void receive(OSL& osl, ScriptCall& call)
    {
        Q_UNUSED(osl);
        s_received.append({call.name, call.selector, call.count()});
    }
    static inline QHash<QString, ScriptFunction> s_replaced;
    static inline QList<Received> s_received;
};

TEST(BuiltinLibrary, EveryNameReachesAnEntryOfItsOwn)
{
    const QList<Builtin> names = library();
    ASSERT_EQ(names.size(), kLibrarySize);
    QSet<QString> distinct;
    for (const Builtin& builtin : names) {
        EXPECT_FALSE(distinct.contains(builtin.name)) << "listed twice: " << builtin.name.toStdString();
        distinct.insert(builtin.name);
    }

    GameTestBundle bundle(libraryScenes(names));
    FunctionsGame g;
    StandInRegistry registry;
    QHash<QString, QString> nameOfSelector;
    QStringList unreached;
    for (const Builtin& builtin : names) {
        SCOPED_TRACE(lineOf(builtin).toStdString());
        registry.clear();
        FunctionsGame::set("wentOn", 0);
        LogCapture log;
        g.run(sceneNameFor(builtin));
        const bool unknown = log.contains(QStringLiteral("unknown built-in"));
        if (unknown || registry.received().isEmpty()) {
            unreached << lineOf(builtin);
            continue;
        }
        ASSERT_EQ(registry.received().size(), 1);
        const StandInRegistry::Received& call = registry.received().first();
        EXPECT_EQ(call.name, builtin.name);
        EXPECT_EQ(call.arguments, builtin.arguments);
        EXPECT_EQ(FunctionsGame::integer("wentOn"), 1);
        const QString other = nameOfSelector.value(call.selector);
        EXPECT_TRUE(other.isEmpty()) << call.selector.toStdString() << " is reached by " << other.toStdString() << " too";
        nameOfSelector.insert(call.selector, builtin.name);
    }
    // Nor does the registry hold an entry that no listed name reaches.
    QStringList unlisted;
    for (const QString& selector : ScriptFunctionRegistry::shared().selectors())
        if (!nameOfSelector.contains(selector)) unlisted << selector;
    EXPECT_TRUE(unlisted.isEmpty()) << "entries no listed name reaches: " << unlisted.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(unreached.isEmpty()) << unreached.size() << " names reach no built-in: " << unreached.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
