// The bounds a data file runs within in the program's Lua state: the libraries it sees, the
// memory it may allocate, the instructions it may run and the strings it may build. A chapter's
// data files can come from anyone; none of them may hang the game or exhaust its memory.
//
// What a data file sees: the base library without the functions that catch errors (pcall,
// xpcall, coroutines, which would swallow the instruction budget's stop), make finalisers
// (newproxy), steer the collector (collectgarbage), load or dump code; the table and math
// libraries; the string library without code dumps and pattern matching (the matcher
// backtracks in C, where no budget reaches it) and with a string.rep bounded by
// kMaxLuaStringBytes.
#pragma once

#include <QString>
#include <QtGlobal>

struct lua_State;

class LuaDataSandbox {
public:
    // Why a file's run was stopped.
    enum class Stop { None, Instructions, Memory };

    // A new state with the data libraries open and an allocator that counts its memory; null
    // when no state can be made. Close it with closeState.
    static lua_State* newState();
    static void closeState(lua_State* state);

    // The budgets of one data file: from beginFile on, the state may allocate at most
    // kMaxLuaDataFileBytes more than it holds now and run at most kMaxLuaInstructions; endFile
    // lifts both. A file past either budget is stopped with a Lua error.
    static void beginFile(lua_State* state);
    static void endFile(lua_State* state);
    // Which budget stopped the file since beginFile, if any.
    static Stop stopped(lua_State* state);
    // The message for a file that was stopped: "<path>: ..." naming the file and the budget.
    static QString stopMessage(Stop stop, const QString& path);

    // Bytes the state holds now.
    static qint64 bytesInUse(lua_State* state);
};
