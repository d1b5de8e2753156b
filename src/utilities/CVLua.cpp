#include "utilities/CVLua.h"

#include "utilities/Log.h"
#include "utilities/LuaDataSandbox.h"
#include "utilities/SaveLimits.h"

#include <QFile>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <lua.hpp>
#include <utility>
#include <vector>

namespace {

struct LuaHolder {
    lua_State* state = nullptr;
    bool strict = false;  // "Strict.lua" has been run
    ~LuaHolder() { close(); }
    void close()
    {
        LuaDataSandbox::closeState(state);
        state = nullptr;
        strict = false;
    }
};

LuaHolder& holder()
{
    static LuaHolder h;
    return h;
}

// The text of the value on top of the stack, for messages.
QString topText(lua_State* L)
{
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) return QString::fromUtf8(lua_tostring(L, -1));
    return QStringLiteral("(error object is a %1 value)").arg(QString::fromLatin1(lua_typename(L, lua_type(L, -1))));
}

// "%i" of a number key: its integer part, held to the int32 range.
QString numberKey(lua_Number n)
{
    const double t = std::trunc(double(n));
    const qint32 i = t >= 2147483647.0 ? 2147483647 : t <= -2147483648.0 ? qint32(-2147483647 - 1) : qint32(t);
    return QString::number(i);
}

QString stringAt(lua_State* L, int index)
{
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return QString::fromUtf8(bytes, qsizetype(length));
}

struct Conversion {
    bool tooDeep = false;
    // A bound of the file stopped the conversion (LuaDataSandbox::stopped says which).
    bool stopped = false;
    // The keys from the file's table down to the table being converted, each with whether the
    // table it sits in is a list: a key path is spelled out only for a number that is refused.
    std::vector<std::pair<QString, bool>> tables;
    // The numbers left out, each as "<key path>: <number>", logged once the run is over.
    QStringList refusedNumbers;
};

// The key path one key further: "clans" and 3 in a list give "clans[3]", then "clans[3].horses".
QString keyPath(const QString& where, const QString& key, bool arrayMode)
{
    if (arrayMode) return QStringLiteral("%1[%2]").arg(where, key);
    return where.isEmpty() ? key : QStringLiteral("%1.%2").arg(where, key);
}

// Where a value of the table being converted sits in the file's table.
QString keyPath(const Conversion& conversion, const QString& key, bool arrayMode)
{
    QString where;
    for (const auto& [table, inList] : conversion.tables) where = keyPath(where, table, inList);
    return keyPath(where, key, arrayMode);
}

// Converts the table on top of the stack, leaving the stack as it was.
QVariant convertTable(lua_State* L, int depth, Conversion& conversion)
{
    static const QString method = QStringLiteral("internalRecursivelyLoadTable:index:");
    if (!lua_istable(L, -1)) {
        Log::error(QStringLiteral("\n\nERROR in %1: %2\n\n").arg(method, QStringLiteral("not a Lua table!")));
        return QVariant();
    }
    if (depth > kMaxLuaTableDepth || !lua_checkstack(L, 4)) {
        conversion.tooDeep = true;
        return QVariant();
    }
    // What one converted key or value costs besides its text.
    constexpr qint64 kValueBytes = qint64(sizeof(QVariant));
    const auto mayConvert = [&](qint64 bytes) {
        if (LuaDataSandbox::mayConvert(L, bytes)) return true;
        conversion.stopped = true;
        return false;
    };
    if (!mayConvert(kValueBytes)) return QVariant();
    const bool arrayMode = lua_objlen(L, -1) > 0;
    QVariantList array;
    QVariantMap dictionary;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key is at -2 and the value at -1. Keys are never converted in place, so that
        // lua_next can go on from them.
        size_t keyLength = 0;
        if (lua_type(L, -2) == LUA_TSTRING) lua_tolstring(L, -2, &keyLength);
        size_t valueLength = 0;
        if (lua_type(L, -1) == LUA_TSTRING) lua_tolstring(L, -1, &valueLength);
        if (!mayConvert(2 * kValueBytes + 2 * qint64(keyLength) + 2 * qint64(valueLength))) {
            lua_pop(L, 2);
            return QVariant();
        }
        QString key;
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TNUMBER || (keyType == LUA_TSTRING && lua_isnumber(L, -2))) {
            key = numberKey(lua_tonumber(L, -2));
        } else if (keyType == LUA_TSTRING) {
            key = stringAt(L, -2);
        } else {
            Log::error(QStringLiteral("\n\nERROR in %1: %2\n\n")
                           .arg(method, QStringLiteral("key in table is neither string nor number!")));
            lua_pop(L, 2);
            break;
        }
        QVariant value;
        switch (lua_type(L, -1)) {
        case LUA_TBOOLEAN:
            value = QVariant(lua_toboolean(L, -1) != 0);
            break;
        case LUA_TNUMBER: {
            const double number = lua_tonumber(L, -1);
            if (std::isfinite(number) && number >= kMinDataNumber && number <= kMaxDataNumber) {
                value = QVariant(float(number));  // data numbers are single precision
            } else {
                // Left out of a record, or an empty place in a list (the places after it keep
                // theirs), so no reader takes it for a number it is not.
                conversion.refusedNumbers.append(
                    QStringLiteral("%1 = %2").arg(keyPath(conversion, key, arrayMode), QString::number(number, 'g', 17)));
                if (arrayMode) array.append(QVariant());
                lua_pop(L, 1);
                continue;
            }
            break;
        }
        case LUA_TSTRING:
            value = stringAt(L, -1);
            break;
        case LUA_TTABLE:
            conversion.tables.emplace_back(key, arrayMode);
            value = convertTable(L, depth + 1, conversion);
            conversion.tables.pop_back();
            break;
        case LUA_TFUNCTION:
            break;
        default:
            Log::error(QStringLiteral("Unknown value type %1 in table ignored.").arg(lua_type(L, -1)));
            break;
        }
        if (conversion.tooDeep || conversion.stopped) {
            lua_pop(L, 2);
            return QVariant();
        }
        if (value.isValid()) {
            if (arrayMode) array.append(value);
            else dictionary.insert(key, value);
        }
        lua_pop(L, 1);
    }
    return arrayMode ? QVariant(array) : QVariant(dictionary);
}

// One protected run of a chunk: loading, running, and converting its result.
struct Run {
    QByteArray chunk;
    QByteArray chunkName;
    bool convert = false;
    bool ran = false;
    bool returnedTable = false;
    bool tooDeep = false;
    QStringList refusedNumbers;
    QString error;
    QVariant result;
};

int runProtected(lua_State* L)
{
    Run* run = static_cast<Run*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    int status = luaL_loadbuffer(L, run->chunk.constData(), size_t(run->chunk.size()), run->chunkName.constData());
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != 0) {
        LuaDataSandbox::endFile(L);
        run->error = topText(L);
        return 0;
    }
    run->ran = true;
    // The table is converted within the file's bounds: its time, and the size of what it
    // converts to (each reference to a shared table or string is converted again).
    if (run->convert && lua_gettop(L) > 0 && lua_istable(L, -1)) {
        run->returnedTable = true;
        LuaDataSandbox::beginConversion(L);
        Conversion conversion;
        run->result = convertTable(L, 0, conversion);
        run->tooDeep = conversion.tooDeep;
        run->refusedNumbers = conversion.refusedNumbers;
    }
    LuaDataSandbox::endFile(L);
    return 0;  // whatever the file returned is dropped with this frame
}

// Reads the file at `path` into `run.chunk` as it stands on disk; false with `run.error` set
// when it cannot be read or is too large.
bool readFileBytes(const QString& path, Run& run)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        run.error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // The source is held whole while it is compiled: no larger than what the file may allocate.
    if (file.size() > kMaxLuaDataFileBytes) {
        run.error = LuaDataSandbox::stopMessage(LuaDataSandbox::Stop::Memory, path);
        return false;
    }
    run.chunk = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        run.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Runs the bytes read by readFileBytes in the state, protected; fills `run`.
void runFileBytes(const QString& path, Run& run)
{
    lua_State* L = CVLua::currentState();
    if (run.chunk.startsWith(LUA_SIGNATURE[0])) {
        run.error = QStringLiteral("%1: precompiled chunks are not data files").arg(path);
        return;
    }
    if (run.chunk.startsWith('#')) run.chunk.prepend("--");  // a first line of "#!..." is skipped
    run.chunkName = "@" + path.toUtf8();
    // The file's bounds hold while it is compiled and run and its table is converted
    // (runProtected lifts them).
    LuaDataSandbox::beginFile(L);
    if (lua_cpcall(L, runProtected, &run) != 0) {
        // Only an error of Lua itself (out of memory) gets here.
        run.error = topText(L);
        lua_pop(L, 1);
        run.ran = false;
    }
    LuaDataSandbox::endFile(L);
    // A file stopped by a budget is named with the budget it ran past, whatever Lua said.
    if (const LuaDataSandbox::Stop stop = LuaDataSandbox::stopped(L); stop != LuaDataSandbox::Stop::None) {
        run.error = LuaDataSandbox::stopMessage(stop, path);
        run.ran = false;
        run.result = QVariant();
    }
    // What a failed file left behind goes at once: up to its whole memory budget.
    if (!run.ran) CVLua::garbageCollect();
}

// Runs the file at `path` in the state, protected; fills `run`.
void runFile(const QString& path, Run& run)
{
    if (readFileBytes(path, run)) runFileBytes(path, run);
}

// The tables of the data files converted so far in this process, by path, each with the
// bytes it was made from. A data file's table follows from its bytes and the globals earlier
// files set (the state it runs in offers no clock, no files and no other code), so a file whose
// bytes are unchanged is not run again: a game load reads the same dozen files every time. A
// file changed on disk has other bytes and is run afresh, and since it may set globals that
// others read, every other file runs afresh too. Only files that ran cleanly are kept.
struct LoadedDataFile {
    QByteArray bytes;
    QVariant table;
    QStringList refusedNumbers;
};

QHash<QString, LoadedDataFile>& loadedDataFiles()
{
    static QHash<QString, LoadedDataFile> files;
    return files;
}

}  // namespace

lua_State* CVLua::currentState()
{
    LuaHolder& h = holder();
    if (h.state) return h.state;
    lua_State* L = LuaDataSandbox::newState();
    VH_ASSERT(L != nullptr, QStringLiteral("cannot create the Lua state"));
    h.state = L;
    return L;
}

bool CVLua::loadURL(const QString& path, QString* error)
{
    Run run;
    runFile(path, run);
    if (!run.ran) {
        Log::error(QStringLiteral("Lua error: %1").arg(run.error));
        if (error) *error = run.error;
    }
    return run.ran;
}

QVariant CVLua::loadFromURL(const QString& path)
{
    VH_ASSERT(!path.isEmpty(), QStringLiteral("Invalid parameter not satisfying: aURL != nil"));
    LuaHolder& h = holder();
    currentState();
    if (!h.strict) {
        loadURL(QFileInfo(path).dir().filePath(QStringLiteral("Strict.lua")));
        h.strict = true;
    }

    Run run;
    run.convert = true;
    QHash<QString, LoadedDataFile>& loaded = loadedDataFiles();
    if (readFileBytes(path, run)) {
        const auto known = loaded.constFind(path);
        if (known != loaded.cend() && known->bytes == run.chunk) {
            run.ran = true;
            run.returnedTable = true;
            run.result = known->table;
            run.refusedNumbers = known->refusedNumbers;
        } else {
            // A changed file may set globals that other files read: they all run again.
            if (known != loaded.cend()) loaded.clear();
            const QByteArray bytes = run.chunk;
            runFileBytes(path, run);
            if (run.ran && run.returnedTable && !run.tooDeep) loaded.insert(path, {bytes, run.result, run.refusedNumbers});
        }
    } else {
        loaded.remove(path);
    }
    QString text;
    if (!run.ran) {
        Log::error(QStringLiteral("Lua error: %1").arg(run.error));
        text = run.error;
        if (!text.contains(path)) text = QStringLiteral("%1: %2").arg(path, text);
    } else if (!run.returnedTable) {
        text = QStringLiteral("%1 not a Lua table").arg(path);
    } else if (run.tooDeep) {
        text = QStringLiteral("%1: tables nested more than %2 deep (does a table hold itself?)").arg(path).arg(kMaxLuaTableDepth);
    }
    if (text.isEmpty()) {
        for (const QString& refused : run.refusedNumbers)
            Log::error(QStringLiteral("%1: %2 is not a number a data file can hold (%3 to %4); left out")
                           .arg(QFileInfo(path).fileName(), refused)
                           .arg(kMinDataNumber, 0, 'f', 0)
                           .arg(kMaxDataNumber, 0, 'f', 0));
        return run.result;
    }

    const qsizetype app = text.indexOf(QStringLiteral(".app/"));
    if (app >= 0) text = text.mid(app + 5);
    Log::error(QStringLiteral("\n\nERROR in %1\n\n").arg(text));
    throw LuaLoadException(text);
}

QVariant CVLua::internalRecursivelyLoadTable(lua_State* state, int index)
{
    lua_pushvalue(state, index);
    Conversion conversion;
    QVariant result = convertTable(state, 0, conversion);
    lua_pop(state, 1);
    return conversion.tooDeep ? QVariant() : result;
}

void CVLua::garbageCollect()
{
    lua_State* L = holder().state;
    if (!L) return;
    // Protected: a finaliser in a data file may raise.
    const auto collect = [](lua_State* state) -> int {
        lua_gc(state, LUA_GCCOLLECT, 0);
        return 0;
    };
    if (lua_cpcall(L, collect, nullptr) != 0) {
        Log::error(QStringLiteral("Lua error: %1").arg(topText(L)));
        lua_pop(L, 1);
    }
}

void CVLua::forgetLoadedFiles() { loadedDataFiles().clear(); }

bool CVLua::isSameTable(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId()) return false;
    // A table's conversion is implicitly shared: the kept table and every copy handed out of it
    // share one block of data, and a table made afresh has a block of its own.
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap& left = *static_cast<const QVariantMap*>(a.constData());
        const QVariantMap& right = *static_cast<const QVariantMap*>(b.constData());
        return !left.isEmpty() && left.isSharedWith(right);
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList& left = *static_cast<const QVariantList*>(a.constData());
        const QVariantList& right = *static_cast<const QVariantList*>(b.constData());
        return !left.isEmpty() && left.isSharedWith(right);
    }
    return false;
}

void CVLua::resetForTesting()
{
    holder().close();
    forgetLoadedFiles();
}
