// The bounds a data file runs within in the program's Lua state: the libraries it sees, the
// memory it may allocate, the instructions it may run, the processor time it may take, the
// strings it may build and the size of the table it returns once converted. A chapter's data
// files can come from anyone; none of them may hang the game or exhaust its memory.
//
// What a data file sees: the base library without the functions that catch errors (pcall,
// xpcall, coroutines, which would swallow a bound's stop), make finalisers (newproxy), steer the
// collector (collectgarbage), load or dump code; the table and math libraries; the string
// library without code dumps and pattern matching (the matcher backtracks in C, where no
// instruction budget reaches it) and with a string.rep bounded by kMaxLuaStringBytes.
//
// The processor-time bound: a timer on the thread's processor clock, armed for the file, marks
// the file out of time and sets the instruction hook to run at the next instruction (the one
// thing a signal may do to a Lua state); the hook and the allocator then stop the file. So a
// C function that runs long (a comparison of two long strings, an insert at the front of a
// long list) is stopped as soon as it returns.
#pragma once

#include "utilities/SaveLimits.h"

#include <QString>
#include <QtGlobal>

struct lua_State;

class LuaDataSandbox {
public:
    // Why a file's run was stopped.
    enum class Stop { None, Instructions, Memory, Time, Size };

    // The bounds of one data file; tests set small ones to reach them quickly.
    struct Bounds {
        qint64 instructions = kMaxLuaInstructions;
        qint64 bytes = kMaxLuaDataFileBytes;
        int cpuMilliseconds = kMaxLuaDataFileCpuMilliseconds;
        qint64 convertedBytes = kMaxLuaConvertedBytes;
    };
    static Bounds bounds();
    // Tests: the bounds of the files begun from now on; Bounds() gives the real ones back.
    static void setBoundsForTesting(const Bounds& bounds);

    // A new state with the data libraries open and an allocator that counts its memory; null
    // when no state can be made. Close it with closeState.
    static lua_State* newState();
    static void closeState(lua_State* state);

    // The bounds of one data file: from beginFile on, the state may allocate at most
    // bounds().bytes more than it holds now, run at most bounds().instructions and take at most
    // bounds().cpuMilliseconds of the thread's processor time; endFile lifts them. A file past
    // one of them is stopped with a Lua error.
    static void beginFile(lua_State* state);
    static void endFile(lua_State* state);
    // Between them, after the file's code has run: its table is being converted. The
    // allocator then refuses nothing (a Lua error would unwind through the conversion's C++
    // frames); the conversion asks mayConvert before each value instead.
    static void beginConversion(lua_State* state);
    // Counts `bytes` of converted values against bounds().convertedBytes; false when the file
    // is past that bound or out of time (stopped() says which). Always true outside a file.
    static bool mayConvert(lua_State* state, qint64 bytes);
    // Which bound stopped the file since beginFile, if any.
    static Stop stopped(lua_State* state);
    // The message for a file that was stopped: "<path>: ..." naming the file and the bound.
    static QString stopMessage(Stop stop, const QString& path);

    // Bytes the state holds now.
    static qint64 bytesInUse(lua_State* state);
};
