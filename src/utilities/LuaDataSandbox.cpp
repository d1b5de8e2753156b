// The bounds of a data file's run: the data libraries, the counting allocator, the instruction
// budget, the processor-time timer, the bounded string.rep and the count of converted values.
#include "utilities/LuaDataSandbox.h"

#include "utilities/Log.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <lua.hpp>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

namespace LuaDataSandboxParts {

// What the state's allocator, the instruction hook and the timer keep, one per state (the
// allocator's user data, so the hook finds it from the state alone).
struct Accounts {
    lua_State* state = nullptr;
    qint64 inUse = 0;
    // Growth past this is refused while a file runs; no bound between files.
    qint64 limit = std::numeric_limits<qint64>::max();
    qint64 instructionsLeft = 0;
    int hookInterval = kLuaInstructionHookInterval;
    qint64 convertedLeft = 0;
    // Between beginFile and endFile; the timer's signal reads it.
    volatile sig_atomic_t running = 0;
    bool converting = false;  // the file's table is being converted
    // Set by the timer's signal when the file's processor time is up.
    volatile sig_atomic_t outOfTime = 0;
    bool timerArmed = false;
    timer_t timer{};
    // Without a timer the hook reads the thread's processor clock against this.
    qint64 deadlineNanoseconds = 0;
    LuaDataSandbox::Stop stop = LuaDataSandbox::Stop::None;
};

LuaDataSandbox::Bounds& currentBounds()
{
    static LuaDataSandbox::Bounds bounds;
    return bounds;
}

Accounts& accountsOf(lua_State* L)
{
    void* accounts = nullptr;
    lua_getallocf(L, &accounts);
    return *static_cast<Accounts*>(accounts);
}

qint64 threadNanoseconds()
{
    struct timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void stopForTime(Accounts& accounts)
{
    if (accounts.stop == LuaDataSandbox::Stop::None) accounts.stop = LuaDataSandbox::Stop::Time;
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
    if (growth > 0 && !accounts.converting) {
        if (accounts.inUse + growth > accounts.limit) {
            accounts.stop = LuaDataSandbox::Stop::Memory;
            return nullptr;
        }
        if (accounts.running && accounts.outOfTime) {
            stopForTime(accounts);
            return nullptr;
        }
    }
    void* moved = std::realloc(block, nsize);
    if (!moved) {
        if (growth > 0) return nullptr;
        moved = block;  // a shrink the C library could not do: the old block is large enough
    }
    accounts.inUse += growth;
    return moved;
}

// Past a bound every further instruction stops the file again: nothing in the file can catch
// the error, but a stop inside a C function called from Lua must be repeated at the next
// instruction.
void stopAtEveryInstruction(lua_State* L, lua_Hook hook) { lua_sethook(L, hook, LUA_MASKCOUNT, 1); }

void watchInstructions(lua_State* L, lua_Debug*)
{
    Accounts& accounts = accountsOf(L);
    if (!accounts.running) return;
    if (!accounts.timerArmed && threadNanoseconds() > accounts.deadlineNanoseconds) accounts.outOfTime = 1;
    if (accounts.outOfTime) stopForTime(accounts);
    if (accounts.stop == LuaDataSandbox::Stop::None) {
        accounts.instructionsLeft -= accounts.hookInterval;
        if (accounts.instructionsLeft > 0) return;
        accounts.instructionsLeft = 0;
        accounts.stop = LuaDataSandbox::Stop::Instructions;
    }
    stopAtEveryInstruction(L, watchInstructions);
    if (accounts.stop == LuaDataSandbox::Stop::Time)
        luaL_error(L, "the data file runs too long (more than %d ms of processor time)", currentBounds().cpuMilliseconds);
    luaL_error(L, "the data file runs too long (more than %d instructions)", int(currentBounds().instructions));
}

// The timer's signal, on the thread that runs the file. Only what a signal handler may do: a
// flag, and the hook set to run at the next instruction (Lua allows this from a signal).
void timeIsUp(int, siginfo_t* info, void*)
{
    auto* accounts = static_cast<Accounts*>(info->si_value.sival_ptr);
    if (!accounts || !accounts->running) return;
    accounts->outOfTime = 1;
    lua_sethook(accounts->state, watchInstructions, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

int timerSignal() { return SIGRTMIN + 4; }

bool installTimerSignal()
{
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = timeIsUp;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(timerSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

// Arms the file's timer on this thread's processor clock; false when the system has none, and
// then the hook reads the clock itself.
bool armTimer(Accounts& accounts, int milliseconds)
{
    if (!installTimerSignal()) return false;
    struct sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = timerSignal();
    event.sigev_value.sival_ptr = &accounts;
    event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
    if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &accounts.timer) != 0) return false;
    struct itimerspec due = {};
    due.it_value.tv_sec = milliseconds / 1000;
    due.it_value.tv_nsec = long(milliseconds % 1000) * 1'000'000L;
    if (due.it_value.tv_sec == 0 && due.it_value.tv_nsec == 0) due.it_value.tv_nsec = 1;
    if (timer_settime(accounts.timer, 0, &due, nullptr) != 0) {
        timer_delete(accounts.timer);
        return false;
    }
    accounts.timerArmed = true;
    return true;
}

// Deleting the timer ends its signals: one it raised already was delivered on the way back
// from the kernel, since the thread does not block it.
void disarmTimer(Accounts& accounts)
{
    if (!accounts.timerArmed) return;
    timer_delete(accounts.timer);
    accounts.timerArmed = false;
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

namespace {

// "128 MB" for whole megabytes, else "<n> bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    if (bytes % kMegabyte == 0) return QStringLiteral("%1 MB").arg(bytes / kMegabyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace

LuaDataSandbox::Bounds LuaDataSandbox::bounds() { return LuaDataSandboxParts::currentBounds(); }

void LuaDataSandbox::setBoundsForTesting(const Bounds& bounds) { LuaDataSandboxParts::currentBounds() = bounds; }

lua_State* LuaDataSandbox::newState()
{
    auto accounts = std::make_unique<LuaDataSandboxParts::Accounts>();
    lua_State* L = lua_newstate(LuaDataSandboxParts::countingAllocate, accounts.get());
    if (!L) return nullptr;
    accounts->state = L;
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
    LuaDataSandboxParts::disarmTimer(*accounts);
    accounts->running = 0;
    lua_close(state);
    delete accounts;
}

void LuaDataSandbox::beginFile(lua_State* state)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    const Bounds& bounds = LuaDataSandboxParts::currentBounds();
    LuaDataSandboxParts::disarmTimer(accounts);
    accounts.stop = Stop::None;
    accounts.limit = accounts.inUse + bounds.bytes;
    accounts.instructionsLeft = bounds.instructions;
    accounts.convertedLeft = bounds.convertedBytes;
    accounts.converting = false;
    accounts.outOfTime = 0;
    accounts.running = 1;
    accounts.deadlineNanoseconds = LuaDataSandboxParts::threadNanoseconds() + qint64(bounds.cpuMilliseconds) * 1'000'000;
    accounts.hookInterval = int(qBound(qint64(1), bounds.instructions, qint64(kLuaInstructionHookInterval)));
    lua_sethook(state, LuaDataSandboxParts::watchInstructions, LUA_MASKCOUNT, accounts.hookInterval);
    LuaDataSandboxParts::armTimer(accounts, bounds.cpuMilliseconds);
}

void LuaDataSandbox::beginConversion(lua_State* state)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    if (accounts.running) accounts.converting = true;
}

bool LuaDataSandbox::mayConvert(lua_State* state, qint64 bytes)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    if (!accounts.running) return true;
    if (accounts.outOfTime) LuaDataSandboxParts::stopForTime(accounts);
    if (accounts.stop != Stop::None) return false;
    accounts.convertedLeft -= bytes;
    if (accounts.convertedLeft >= 0) return true;
    accounts.stop = Stop::Size;
    return false;
}

void LuaDataSandbox::endFile(lua_State* state)
{
    LuaDataSandboxParts::Accounts& accounts = LuaDataSandboxParts::accountsOf(state);
    LuaDataSandboxParts::disarmTimer(accounts);
    if (accounts.running && accounts.outOfTime) LuaDataSandboxParts::stopForTime(accounts);
    accounts.running = 0;
    accounts.converting = false;
    accounts.outOfTime = 0;
    accounts.limit = std::numeric_limits<qint64>::max();
    lua_sethook(state, nullptr, 0, 0);
}

LuaDataSandbox::Stop LuaDataSandbox::stopped(lua_State* state) { return LuaDataSandboxParts::accountsOf(state).stop; }

QString LuaDataSandbox::stopMessage(Stop stop, const QString& path)
{
    const Bounds& bounds = LuaDataSandboxParts::currentBounds();
    switch (stop) {
    case Stop::Instructions:
        return QStringLiteral("%1: the data file runs too long (more than %2 instructions)").arg(path).arg(bounds.instructions);
    case Stop::Time:
        return QStringLiteral("%1: the data file runs too long (more than %2 ms of processor time)").arg(path).arg(bounds.cpuMilliseconds);
    case Stop::Memory:
        return QStringLiteral("%1: the data file takes too much memory (more than %2)").arg(path, sizeText(bounds.bytes));
    case Stop::Size:
        return QStringLiteral("%1: the data file returns too large a table (more than %2 converted)").arg(path, sizeText(bounds.convertedBytes));
    case Stop::None:
        break;
    }
    return QString();
}

qint64 LuaDataSandbox::bytesInUse(lua_State* state) { return LuaDataSandboxParts::accountsOf(state).inUse; }
