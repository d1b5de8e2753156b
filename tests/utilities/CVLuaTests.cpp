// The Lua data loader: the conversion rules, failures that name the file, "Strict.lua", a data
// file that tries to reach past its data, and data files that try to hang the game or exhaust
// its memory.
#include "utilities/CVLua.h"
#include "utilities/LuaDataSandbox.h"
#include "utilities/SaveLimits.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

// Sets the sandbox's bounds for a test and gives the real ones back after it.
class BoundsForTesting {
public:
    explicit BoundsForTesting(const LuaDataSandbox::Bounds& bounds) { LuaDataSandbox::setBoundsForTesting(bounds); }
    ~BoundsForTesting() { LuaDataSandbox::setBoundsForTesting(LuaDataSandbox::Bounds()); }
    BoundsForTesting(const BoundsForTesting&) = delete;
    BoundsForTesting& operator=(const BoundsForTesting&) = delete;
};

class CVLuaTest : public ::testing::Test {
protected:
    void SetUp() override { CVLua::resetForTesting(); }
    void TearDown() override { CVLua::resetForTesting(); }

    static QString fixture(const char* name) { return FixturePath(QStringLiteral("lua/%1").arg(QString::fromLatin1(name))); }
    static QVariant load(const char* name) { return CVLua::loadFromURL(fixture(name)); }

    // The reason of the exception that loading `path` raises.
    static QString failureOf(const QString& path)
    {
        try {
            CVLua::loadFromURL(path);
        } catch (const LuaLoadException& e) {
            EXPECT_EQ(e.name(), QStringLiteral("loadFromURL:"));
            return e.reason();
        }
        return QStringLiteral("<no exception>");
    }
};

}  // namespace

// --- Conversion rules --------------------------------------------------------------------------

TEST_F(CVLuaTest, ATableWithALengthIsAnArrayOfFloats)
{
    const QVariant v = load("array.lua");
    ASSERT_EQ(v.typeId(), QMetaType::QVariantList);
    const QVariantList list = v.toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].typeId(), QMetaType::Float);
    EXPECT_EQ(list, (QVariantList{10.0f, 20.0f, 30.0f}));
}

TEST_F(CVLuaTest, OtherTablesAreDictionariesAndEmptyIsAnEmptyDictionary)
{
    const QVariant d = load("dictionary.lua");
    ASSERT_EQ(d.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(d.toMap(), (QVariantMap{{"a", 1.0f}}));
    const QVariant e = load("empty.lua");
    ASSERT_EQ(e.typeId(), QMetaType::QVariantMap);
    EXPECT_TRUE(e.toMap().isEmpty());
}

TEST_F(CVLuaTest, ListItemsAndNamedKeysTogetherGiveAnArrayOfEveryValue)
{
    const QVariantList list = load("mixed.lua").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QVariant(1.0f));
    EXPECT_EQ(list[1], QVariant(2.0f));
    EXPECT_EQ(list[2], QVariant(3.0f));
}

TEST_F(CVLuaTest, NumberKeysBecomeTheTextOfTheirIntegerPart)
{
    const QVariantMap m = load("number_keys.lua").toMap();
    EXPECT_EQ(m.value("2").toString(), QStringLiteral("two"));
    EXPECT_EQ(m.value("-1").toString(), QStringLiteral("minus one"));
    EXPECT_EQ(m.value("7").toString(), QStringLiteral("seven"));
    EXPECT_EQ(m.value("100").toString(), QStringLiteral("hundred"));
    EXPECT_EQ(m.value("name").toString(), QStringLiteral("plain"));
    EXPECT_EQ(m.size(), 5);
}

TEST_F(CVLuaTest, ANumberAndItsStringAreOneKey)
{
    const QVariantMap m = load("same_key.lua").toMap();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.value("3") == QStringLiteral("number") || m.value("3") == QStringLiteral("string"));
}

TEST_F(CVLuaTest, BooleansAndFloats)
{
    const QVariantMap b = load("booleans.lua").toMap();
    EXPECT_EQ(b.value("yes").typeId(), QMetaType::Bool);
    EXPECT_TRUE(b.value("yes").toBool());
    EXPECT_FALSE(b.value("no").toBool());
    EXPECT_EQ(b.value("list").toList(), (QVariantList{true, false}));

    const QVariantMap f = load("floats.lua").toMap();
    EXPECT_EQ(f.value("big").toFloat(), 16777216.0f);
    EXPECT_EQ(double(f.value("big").toFloat()), 16777216.0) << "integers above 2^24 lose precision";
    EXPECT_EQ(f.value("third").toFloat(), 1.0f / 3.0f);
    EXPECT_EQ(f.value("negative").toFloat(), -2.5f);
    EXPECT_EQ(f.value("whole").typeId(), QMetaType::Float);
}

TEST_F(CVLuaTest, NumbersNoReaderCanHoldAreLeftOutAndLoggedWithFileAndKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Numbers.lua"));
    WriteFileBytes(path, "return { firstYear = -2147483649, goods = 1e309, herds = 0/0, horses = 4294967296,\n"
                         "  low = -2147483648, high = 2147483000, clans = { { warriors = -1e10, name = 'Ash' } },\n"
                         "  list = { 1, -1/0, 3 } }\n");
    const LogCapture log;
    const QVariantMap table = CVLua::loadFromURL(path).toMap();
    const struct {
        const char* key;
        const char* logged;
    } refused[] = {{"firstYear", "Numbers.lua: firstYear = -2147483649"},
                   {"goods", "Numbers.lua: goods = inf"},
                   {"herds", "Numbers.lua: herds = "},
                   {"horses", "Numbers.lua: horses = 4294967296"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(table.contains(QString::fromLatin1(r.key))) << r.key;
        EXPECT_TRUE(log.contains(QString::fromLatin1(r.logged))) << r.logged;
    }
    EXPECT_EQ(table.value(QStringLiteral("low")), QVariant(-2147483648.0f)) << "the ends of the range are numbers";
    EXPECT_EQ(table.value(QStringLiteral("high")), QVariant(2147483000.0f));
    const QVariantMap clan = table.value(QStringLiteral("clans")).toList().value(0).toMap();
    EXPECT_EQ(clan, (QVariantMap{{QStringLiteral("name"), QStringLiteral("Ash")}}));
    EXPECT_TRUE(log.contains(QStringLiteral("Numbers.lua: clans[1].warriors = -10000000000")));
    const QVariantList list = table.value(QStringLiteral("list")).toList();
    ASSERT_EQ(list.size(), 3) << "a list keeps the places after a refused number";
    EXPECT_FALSE(list.at(1).isValid());
    EXPECT_EQ(list.at(2), QVariant(3.0f));
    EXPECT_TRUE(log.contains(QStringLiteral("Numbers.lua: list[2] = -inf")));
}

TEST_F(CVLuaTest, FunctionsAndOtherValuesAreLeftOut)
{
    const QVariantMap m = load("functions.lua").toMap();
    EXPECT_EQ(m.keys(), (QStringList{"keep", "nested"}));
    EXPECT_EQ(m.value("nested").toList(), (QVariantList{QStringLiteral("kept")}));
    // A data file can make no userdata or thread; a table that holds them loses them.
    lua_State* L = CVLua::currentState();
    const int top = lua_gettop(L);
    lua_newtable(L);
    lua_pushnumber(L, 1);
    lua_setfield(L, -2, "ok");
    lua_newuserdata(L, 8);
    lua_setfield(L, -2, "odd");
    lua_newthread(L);
    lua_setfield(L, -2, "thread");
    const LogCapture log;
    EXPECT_EQ(CVLua::internalRecursivelyLoadTable(L, -1).toMap(), (QVariantMap{{"ok", 1.0f}}));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown value type %1 in table ignored.").arg(LUA_TUSERDATA)));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown value type %1 in table ignored.").arg(LUA_TTHREAD)));
    lua_settop(L, top);
}

TEST_F(CVLuaTest, ABadKeyEndsOnlyItsOwnTable)
{
    const QVariantMap m = load("bad_key.lua").toMap();
    EXPECT_EQ(m.value("after"), QVariant(2.0f));
    EXPECT_TRUE(m.value("inner").toMap().isEmpty());
}

TEST_F(CVLuaTest, GlobalsStayVisibleToLaterFiles)
{
    load("globals_a.lua");
    EXPECT_EQ(load("globals_b.lua").toMap().value("value"), QVariant(42.0f));
}

TEST_F(CVLuaTest, AFirstLineOfHashBangIsSkipped)
{
    EXPECT_TRUE(load("shebang.lua").toMap().value("ok").toBool());
}

TEST_F(CVLuaTest, StrictRunsOnceFromTheFirstFilesFolder)
{
    load("array.lua");
    load("dictionary.lua");
    // A file of another folder does not run another Strict.lua.
    QTemporaryDir other;
    WriteFileBytes(other.filePath(QStringLiteral("Strict.lua")), "strictRuns = 100");
    WriteFileBytes(other.filePath(QStringLiteral("runs.lua")), "return {runs = strictRuns}");
    EXPECT_EQ(CVLua::loadFromURL(other.filePath(QStringLiteral("runs.lua"))).toMap().value("runs"), QVariant(1.0f));
    const QString reason = failureOf(fixture("undeclared.lua"));
    EXPECT_TRUE(reason.contains(QStringLiteral("variable 'misspeltName' is not declared"))) << reason.toStdString();
}

// --- Files read once -----------------------------------------------------------------------------

namespace {

// Sets the file's modification time to `when`, so that a rewrite cannot be told by its time.
void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

// A file is run once while its bytes stay as they were; a file rewritten between two loads is
// run again, whether its size or only its bytes changed (with its time set back as it was).
TEST_F(CVLuaTest, AFileIsRunOnceUntilItChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Counts.lua"));
    const QString global = dir.filePath(QStringLiteral("Runs.lua"));
    // Each run of Counts.lua counts itself in a global, so a kept table shows an older count.
    WriteFileBytes(global, "runs = 0\nreturn {}");
    CVLua::loadFromURL(global);
    const struct {
        const char* name;
        const char* text;
        float value;
        float runs;
    } steps[] = {
        {"first load", "runs = runs + 1 return { value = 1, runs = runs }", 1.0f, 1.0f},
        {"same bytes again", "runs = runs + 1 return { value = 1, runs = runs }", 1.0f, 1.0f},
        {"same size, other bytes", "runs = runs + 1 return { value = 2, runs = runs }", 2.0f, 2.0f},
        {"other size", "runs = runs + 1 return { value = 30, runs = runs }", 30.0f, 3.0f},
        {"unchanged after the change", "runs = runs + 1 return { value = 30, runs = runs }", 30.0f, 3.0f},
    };
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        WriteFileBytes(path, step.text);
        setModified(path, when);
        const QVariantMap table = CVLua::loadFromURL(path).toMap();
        EXPECT_EQ(table.value(QStringLiteral("value")), QVariant(step.value));
        EXPECT_EQ(table.value(QStringLiteral("runs")), QVariant(step.runs));
    }
    // Forgotten tables make every file run again.
    CVLua::forgetLoadedFiles();
    EXPECT_EQ(CVLua::loadFromURL(path).toMap().value(QStringLiteral("runs")), QVariant(4.0f));
}

// A kept table is a copy: a caller that changes what it got changes nothing of the next load.
TEST_F(CVLuaTest, AKeptTableIsNotChangedByWhatACallerDoesWithIt)
{
    QVariantMap first = load("dictionary.lua").toMap();
    first.insert(QStringLiteral("a"), 5.0f);
    first.insert(QStringLiteral("b"), 6.0f);
    EXPECT_EQ(load("dictionary.lua").toMap(), (QVariantMap{{"a", 1.0f}}));
}

// A file that reads a global another file sets runs again when that file changes.
TEST_F(CVLuaTest, AChangedFileRunsAgainTheFilesThatReadItsGlobals)
{
    QTemporaryDir dir;
    const QString setter = dir.filePath(QStringLiteral("Setter.lua"));
    const QString reader = dir.filePath(QStringLiteral("Reader.lua"));
    WriteFileBytes(setter, "shared = 1 return {}");
    WriteFileBytes(reader, "return { value = shared }");
    CVLua::loadFromURL(setter);
    EXPECT_EQ(CVLua::loadFromURL(reader).toMap().value(QStringLiteral("value")), QVariant(1.0f));
    WriteFileBytes(setter, "shared = 2 return {}");
    CVLua::loadFromURL(setter);
    EXPECT_EQ(CVLua::loadFromURL(reader).toMap().value(QStringLiteral("value")), QVariant(2.0f));
}

// A file that fails is never kept: each load of it fails again with its message, a file that
// breaks after a good load fails, and one mended loads its new table. A kept file still logs
// the numbers it left out.
TEST_F(CVLuaTest, AFailingFileIsNeverKeptAndAKeptFileLogsAsItsFirstLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Breaks.lua"));
    const struct {
        const char* name;
        const char* text;
        const char* failure;  // empty when the file loads
    } steps[] = {
        {"broken first", "return { a = ", "unexpected symbol"},
        {"still broken", "return { a = ", "unexpected symbol"},
        {"mended", "return { a = 1, huge = 1e309 }", ""},
        {"not a table", "return 7", "not a Lua table"},
        {"runs past its budget", "while true do end", "instruction"},
        {"mended again", "return { a = 1, huge = 1e309 }", ""},
        {"kept", "return { a = 1, huge = 1e309 }", ""},
        {"gone", nullptr, "cannot open"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.text) WriteFileBytes(path, step.text);
        else QFile::remove(path);
        const LogCapture log;
        if (*step.failure) {
            const QString reason = failureOf(path);
            EXPECT_TRUE(reason.contains(QString::fromLatin1(step.failure))) << reason.toStdString();
            EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
            continue;
        }
        EXPECT_EQ(CVLua::loadFromURL(path).toMap(), (QVariantMap{{"a", 1.0f}}));
        EXPECT_TRUE(log.contains(QStringLiteral("Breaks.lua: huge = inf")));
    }
}

TEST_F(CVLuaTest, TheStateStaysBalancedOverManyLoads)
{
    lua_State* L = CVLua::currentState();
    load("array.lua");
    const int top = lua_gettop(L);
    for (int i = 0; i < 50; ++i) {
        load("proto.lua");
        failureOf(fixture("runtime_error.lua"));
        failureOf(fixture("not_table.lua"));
    }
    EXPECT_EQ(lua_gettop(L), top);
    CVLua::garbageCollect();
}

TEST_F(CVLuaTest, ATableOnTheStackConvertsInPlace)
{
    lua_State* L = CVLua::currentState();
    const int top = lua_gettop(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "k");
    EXPECT_EQ(CVLua::internalRecursivelyLoadTable(L, -1).toMap(), (QVariantMap{{"k", QStringLiteral("v")}}));
    lua_pushnumber(L, 3);
    EXPECT_FALSE(CVLua::internalRecursivelyLoadTable(L, -1).isValid()) << "not a table";
    lua_settop(L, top);
}

// --- Failures name the file --------------------------------------------------------------------

TEST_F(CVLuaTest, FaultyFilesRaiseWithTheFileNameAndLuasMessage)
{
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"syntax_error.lua", "unexpected symbol"},
        {"runtime_error.lua", "the herd is lost"},
        {"not_table.lua", "not a Lua table"},
        {"nothing.lua", "not a Lua table"},
        {"error_table.lua", "error object is a table value"},
        {"cycle.lua", "nested more than"},
        {"endless.lua", "runs too long"},
        {"no_such_file.lua", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString reason = failureOf(fixture(c.file));
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.file))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.message))) << reason.toStdString();
    }
    EXPECT_EQ(load("array.lua").toList().size(), 3) << "the state is usable after every failure";
}

TEST_F(CVLuaTest, AnEmptyPathIsAProgrammingError)
{
    EXPECT_THROW(CVLua::loadFromURL(QString()), NSInternalInconsistencyException);
}

// --- A data file is data only ------------------------------------------------------------------

TEST_F(CVLuaTest, ADataFileCannotReachFilesTheSystemOrOtherCode)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    const QString data = dir.filePath(QStringLiteral("data.lua"));
    WriteFileBytes(dir.filePath(QStringLiteral("other.lua")), "return {}");
    const QByteArray m = marker.toUtf8();
    const QByteArray other = dir.filePath(QStringLiteral("other.lua")).toUtf8();
    const QList<QByteArray> attacks{
        "os.execute('touch " + m + "')",
        "local f = io.open('" + m + "', 'w') f:write('x') f:close()",
        "io.write('x')",
        "dofile('" + other + "')",
        "loadfile('" + other + "')()",
        "require('os')",
        "package.loadlib('libc.so.6', 'system')",
        "debug.getinfo(1)",
        "loadstring('return 1')()",
        "load(function() return nil end)",
        "getfenv(0).os.execute('touch " + m + "')",
        "module('x')",
    };
    for (const QByteArray& attack : attacks) {
        SCOPED_TRACE(attack.toStdString());
        WriteFileBytes(data, attack + "\nreturn {done = true}\n");
        const QString reason = failureOf(data);
        EXPECT_TRUE(reason.contains(QStringLiteral("data.lua"))) << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "nothing new on disk";
    }
}

TEST_F(CVLuaTest, APrecompiledChunkIsRefused)
{
    // Compile a chunk in a state of our own and dump its bytecode to a file.
    lua_State* L = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(L, "return {compiled = true}"), 0);
    QByteArray bytecode;
    lua_dump(L,
             [](lua_State*, const void* p, size_t size, void* out) -> int {
                 static_cast<QByteArray*>(out)->append(static_cast<const char*>(p), qsizetype(size));
                 return 0;
             },
             &bytecode);
    lua_close(L);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("compiled.lua"));
    WriteFileBytes(path, bytecode);
    const QString reason = failureOf(path);
    EXPECT_TRUE(reason.contains(QStringLiteral("precompiled"))) << reason.toStdString();
}

// --- A data file cannot hang the game or exhaust its memory -------------------------------------

// Each hostile file is stopped with an error that names it and says which bound stopped it; the
// state gives back what the file took and loads the next file as before. The bounds are set
// small, so that each is reached at once: the processor time for the files that only it stops
// (their strings a megabyte where the hostile files of the fuzz corpus build 16 MB ones), the
// instructions, the memory and the converted size for the others.
TEST_F(CVLuaTest, AHostileDataFileIsStoppedWithItsNameAndTheStateGoesOn)
{
    LuaDataSandbox::Bounds small;
    small.instructions = 10'000'000;
    small.bytes = qint64(64) * 1024 * 1024;
    small.convertedBytes = qint64(16) * 1024 * 1024;
    LuaDataSandbox::Bounds shortTime;
    shortTime.cpuMilliseconds = 250;
    enum Bound { Small, ShortTime };
    struct Case {
        const char* name;
        const char* source;  // a file that returns nothing returns {done = true}
        const char* message;
        Bound bounds = Small;
    };
    const Case cases[] = {
        // Protected calls would swallow a bound's stop and loop for ever.
        {"pcall.lua", "while true do pcall(function() while true do end end) end", "'pcall'"},
        {"xpcall.lua", "while true do xpcall(function() while true do end end, print) end", "'xpcall'"},
        {"coroutine.lua", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
         "'coroutine'"},
        // A finaliser would run with the bounds' hook off, at a collection or at the program's end.
        {"newproxy.lua", "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end", "'newproxy'"},
        {"collect.lua", "collectgarbage('stop')", "'collectgarbage'"},
        {"dump.lua", "local code = string.dump(function() return 1 end)", "'dump'"},
        // The pattern matcher backtracks in C, where no budget reaches it.
        {"find.lua", "local s = string.rep('a', 30000) local at = s:find('.-.-.-.-.-b')", "'find'"},
        {"gsub.lua", "local s = ('aaaa'):gsub('a*a*a*a*b', '')", "'gsub'"},
        {"match.lua", "local s = string.match('aaaa', '(a*)*b')", "'match'"},
        // Strings and tables that grow without end.
        {"doubling.lua", "local s = 'x' while true do s = s .. s end", "takes too much memory (more than 64 MB)"},
        {"table.lua", "local t = {} for i = 1, 1e9 do t[i] = i end", "takes too much memory"},
        {"concat.lua", "local t = {} for i = 1, 1e9 do t[i] = 'line ' .. i end local s = table.concat(t)",
         "takes too much memory"},
        {"rep.lua", "local s = string.rep('x', 2^40)", "string.rep would make a string of"},
        {"repmethod.lua", "local s = ('ab'):rep(2^23 + 1)", "string.rep would make a string of"},
        {"endless.lua", "local n = 0 while true do n = n + 1 end", "runs too long (more than 10000000 instructions)"},
        {"recursion.lua", "local function f() return f() end local x = {f()}", "runs too long (more than 10000000 instructions)"},
        // A C function counts as one instruction however long it runs: processor time stops these.
        {"upper.lua", "local s = string.rep('x', 2^20) for i = 1, 1e8 do local u = s:upper() end",
         "runs too long (more than 250 ms of processor time)", ShortTime},
        {"reverse.lua", "local s = string.rep('x', 2^20) for i = 1, 1e8 do local u = s:reverse() end", "250 ms of processor time", ShortTime},
        {"format.lua", "local s = string.rep('x', 2^20) for i = 1, 1e8 do local u = string.format('%s%s', s, s) end",
         "250 ms of processor time", ShortTime},
        {"compare.lua", "local a, b = string.rep('x', 2^20), string.rep('x', 2^20) local n = 0 "
                        "for i = 1, 1e8 do if a < b then n = n + 1 end end",
         "250 ms of processor time", ShortTime},
        {"insert.lua", "local t = {} for i = 1, 1e6 do table.insert(t, 1, i) end", "250 ms of processor time", ShortTime},
        {"remove.lua", "local t = {} for i = 1, 2e5 do t[i] = i end for i = 1, 2e5 do table.remove(t, 1) end",
         "250 ms of processor time", ShortTime},
        {"tableconcat.lua", "local t = {} for i = 1, 1e5 do t[i] = 'line ' .. i end for i = 1, 1e8 do local s = table.concat(t) end",
         "250 ms of processor time", ShortTime},
        {"unpack.lua", "local t = {} for i = 1, 7000 do t[i] = i end for i = 1, 1e8 do local u = {unpack(t)} end",
         "250 ms of processor time", ShortTime},
        // The returned table is converted within the bounds, every reference to a shared table or
        // string counted.
        {"shared.lua", "local a = {1} for i = 1, 26 do a = {a, a} end return a",
         "returns too large a table (more than 16 MB converted)"},
        {"sharedstring.lua", "local s, t = string.rep('x', 2^20), {} for i = 1, 1000 do t[i] = s end return t",
         "returns too large a table (more than 16 MB converted)"},
    };
    QTemporaryDir dir;
    lua_State* L = CVLua::currentState();
    load("array.lua");
    const qint64 baseline = LuaDataSandbox::bytesInUse(L);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundsForTesting bounds(c.bounds == Small ? small : shortTime);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const QByteArray source(c.source);
        WriteFileBytes(path, source.contains("return ") ? source + "\n" : source + "\nreturn {done = true}\n");
        const QString reason = failureOf(path);
        EXPECT_TRUE(reason.startsWith(path + QLatin1Char(':'))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.message))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QLatin1Char('\n'))) << "one line: " << reason.toStdString();
        EXPECT_LT(LuaDataSandbox::bytesInUse(L), baseline + small.bytes / 4) << "what the file took was given back";
        EXPECT_EQ(load("array.lua").toList().size(), 3) << "the next file loads as before";
    }
}

// The bounds at their limits: string.rep up to kMaxLuaStringBytes and no further; an empty
// string repeated any number of times at once; a file that keeps tens of megabytes loads.
TEST_F(CVLuaTest, TheStringAndMemoryBoundsHoldAtTheirLimits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limits.lua"));
    const auto lengthOf = [&path](const QByteArray& expression) {
        WriteFileBytes(path, "return {n = #(" + expression + ")}\n");
        return CVLua::loadFromURL(path).toMap().value(QStringLiteral("n")).toDouble();
    };
    EXPECT_EQ(lengthOf("string.rep('x', " + QByteArray::number(kMaxLuaStringBytes) + ")"), double(kMaxLuaStringBytes));
    EXPECT_EQ(lengthOf("string.rep('ab', " + QByteArray::number(kMaxLuaStringBytes / 2) + ")"), double(kMaxLuaStringBytes));
    WriteFileBytes(path, "return {n = #string.rep('x', " + QByteArray::number(kMaxLuaStringBytes + 1) + ")}\n");
    EXPECT_TRUE(failureOf(path).contains(QStringLiteral("string.rep would make a string of")));
    EXPECT_EQ(lengthOf("string.rep('', 2^31)"), 0.0) << "nothing to repeat is done at once";
    EXPECT_EQ(lengthOf("string.rep('abc', 0)"), 0.0);
    EXPECT_EQ(lengthOf("string.rep('abc', -5)"), 0.0);
    EXPECT_EQ(lengthOf("string.rep('abc', 2.9)"), 6.0) << "a count's fraction is dropped";

    // Thirty-two different strings of a megabyte kept at once, well within a file's memory.
    WriteFileBytes(path, "local kept, n = {}, 0\n"
                         "for i = 1, 32 do kept[i] = string.rep(string.char(64 + i), 2^20) n = n + #kept[i] end\n"
                         "return {n = n}\n");
    EXPECT_EQ(CVLua::loadFromURL(path).toMap().value(QStringLiteral("n")).toDouble(), 32.0 * 1048576);

    // A table whose conversion stays below its bound loads, every reference converted; one
    // reference more is refused.
    LuaDataSandbox::Bounds small;
    small.convertedBytes = qint64(4) * 1024 * 1024;
    const BoundsForTesting bounds(small);
    const auto sharedString = [&path](int references) {
        WriteFileBytes(path, "local s, t = string.rep('x', 2^19), {} for i = 1, " + QByteArray::number(references) +
                                 " do t[i] = s end return t\n");
    };
    sharedString(3);
    EXPECT_EQ(CVLua::loadFromURL(path).toList().size(), 3);
    sharedString(4);
    EXPECT_TRUE(failureOf(path).contains(QStringLiteral("returns too large a table (more than 4 MB converted)")));
}

// A "Strict.lua" that never ends is stopped too, its own name in the log, and the data file
// after it loads.
TEST_F(CVLuaTest, AStrictFileThatNeverEndsIsStoppedAndNamed)
{
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath(QStringLiteral("Strict.lua")), "while true do end\n");
    WriteFileBytes(dir.filePath(QStringLiteral("data.lua")), "return {ok = true}\n");
    const LogCapture log;
    EXPECT_TRUE(CVLua::loadFromURL(dir.filePath(QStringLiteral("data.lua"))).toMap().value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(log.contains(QStringLiteral("Lua error: %1: the data file runs too long").arg(dir.filePath(QStringLiteral("Strict.lua")))));
}
