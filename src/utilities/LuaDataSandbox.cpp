// The bounds of a data file's run: the data libraries, the counting allocator, the instruction
// budget and the bounded string.rep.
#include "utilities/LuaDataSandbox.h"

#include "utilities/Log.h"
#include "utilities/SaveLimits.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <lua.hpp>
#include <memory>

namespace LuaDataSandboxParts {

// What the state's allocator and the instruction hook keep, one per state (the allocator's
// user data, so the hook finds it from the state alone).
struct Accounts {
    qint64 inUse = 0;
    // Growth past this is refused while a file runs; no bound between files.
    qint64 limit = std::numeric_limits<qint64>::max();
    qint64 instructionsLeft = 0;
    LuaDataSandbox::Stop stop = LuaDataSandbox::Stop::None;
};

Accounts& accountsOf(lua_State* L)
{
    void* accounts = nullptr;
    lua_getallocf(L, &accounts);
    return *static_cast<Accounts*>(accounts);
}

// Lua's allocator contract: nsize 0 frees; a block never fails to shrink.
void* countingAllocate(void* ud, void* block, size_t osize, size_t nsize)
{
    Accounts& accounts = *static_cast<Accounts*>(ud);
    const qint64 old = block ? qint64(osize) : 0;
    if (nsize == 0) {
        std::free(block);
        accounts.inUse -= old;
        return nullptr;
    }
    const qint64 growth = qint64(nsize) - old;
    if (growth > 0 && accounts.inUse + growth > accounts.limit) {
        accounts.stop = LuaDataSandbox::Stop::Memory;
        return nullptr;
    }
    void* moved = std::realloc(block, nsize);
    if (!moved) {
        if (growth > 0) return nullptr;
        moved = block;  // a shrink the C library could not do: the old block is large enough
    }
    accounts.inUse += growth;
    return moved;
}

void countInstructions(lua_State* L, lua_Debug*)
{
    Accounts& accounts = accountsOf(L);
    accounts.instructionsLeft -= kLuaInstructionHookInterval;
    if (accounts.instructionsLeft > 0) return;
    accounts.instructionsLeft = 0;
    accounts.stop = LuaDataSandbox::Stop::Instructions;
    // Past the budget every further instruction stops the file again.
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1);
    luaL_error(L, "the data file runs too long (more than %d instructions)", kMaxLuaInstructions);
}

// Only reached by an unprotected error, which the loader never makes.
int panicked(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    Log::error(QStringLiteral("Lua panicked and quit: %1").arg(QString::fromUtf8(text ? text : "?")));
    return 0;
}

// string.rep with its result bounded: a count of zero or less, or an empty string, gives "".
int repeatBounded(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const double count = std::floor(luaL_checknumber(L, 2));
    if (!(count >= 1) || length == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    const double bytes = count * double(length);
    if (bytes > double(kMaxLuaStringBytes))
        return luaL_error(L, "string.rep would make a string of %f bytes; a data file's strings hold at most %d bytes", bytes,
                          kMaxLuaStringBytes);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (qint64 i = 0, n = qint64(count); i < n; ++i) luaL_addlstring(&buffer, text, length);
    luaL_pushresult(&buffer);
    return 1;
}

// Globals of the base library a data file does without: those that reach files or load code,
// catch errors (which would swallow the instruction budget's stop), make finalisers or steer
// the collector.
const char* const kWithheldGlobals[] = {"dofile", "loadfile", "load",    "loadstring",     "require",  "module",
                                        "pcall",  "xpcall",   "newproxy", "collectgarbage", "coroutine"};
// Functions of the string library a data file does without: code dumps, and the pattern
// matcher, which backtracks in C beyond the instruction budget's reach.
const char* const kWithheldStringFunctions[] = {"dump", "find", "match", "gmatch", "gfind", "gsub"};

int openDataLibraries(lua_State* L)
{
    static const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& lib : libraries) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    for (const char* name : kWithheldGlobals) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // The string table is also the strings' metatable's __index: one change serves both.
    lua_getglobal(L, LUA_STRLIBNAME);
    for (const char* name : kWithheldStringFunctions) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, repeatBounded);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
    return 0;
}

}  // namespace LuaDataSandboxParts

lua_State* LuaDataSandbox::newState()
{
    auto accounts = std::make_unique<LuaDataSandboxParts::Accounts>();
    lua_State* L = lua_newstate(LuaDataSandboxParts::countingAllocate, accounts.get());
    if (!L) return nullptr;
    accounts.release();  // the state's from now on; closeState frees it
    lua_atpanic(L, LuaDataSandboxParts::panicked);
    if (lua_cpcall(L, LuaDataSandboxParts::openDataLibraries, nullptr) != 0) {
        const char* text = lua_tostring(L, -1);
        Log::error(QStringLiteral("Cannot open the Lua libraries: %1").arg(QString::fromUtf8(text ? text : "?")));
        closeState(L);
        return nullptr;
    }
    return L;
}

void LuaDataSandbox::closeState(lua_State* state)
{
    if (!state) return;
    LuaDataSandboxParts::Accounts* accounts = &LuaDataSandboxParts::accountsOf(state);
    lua_close(state);
    delete accounts;
}

void LuaDataSandbox::beginFile(lua_State* state)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    accounts.stop = Stop::None;
    accounts.limit = accounts.inUse + kMaxLuaDataFileBytes;
    accounts.instructionsLeft = kMaxLuaInstructions;
    lua_sethook(state, LuaDataSandboxParts::countInstructions, LUA_MASKCOUNT, kLuaInstructionHookInterval);
}

void LuaDataSandbox::endFile(lua_State* state)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    accounts.limit = std::numeric_limits<qint64>::max();
    lua_sethook(state, nullptr, 0, 0);
}

LuaDataSandbox::Stop LuaDataSandbox::stopped(lua_State* state) { return LuaDataSandboxParts::accountsOf(state).stop; }

QString LuaDataSandbox::stopMessage(Stop stop, const QString& path)
{
    switch (stop) {
    case Stop::Instructions:
        return QStringLiteral("%1: the data file runs too long (more than %2 instructions)").arg(path).arg(kMaxLuaInstructions);
    case Stop::Memory:
        return QStringLiteral("%1: the data file takes too much memory (more than %2 MB)")
            .arg(path)
            .arg(kMaxLuaDataFileBytes / (1024 * 1024));
    case Stop::None:
        break;
    }
    return QString();
}

qint64 LuaDataSandbox::bytesInUse(lua_State* state) { return LuaDataSandboxParts::accountsOf(state).inUse; }
