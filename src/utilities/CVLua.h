// The Lua data loader: runs the content's Lua data files in the program's one Lua 5.1 state
// and turns the table each returns into nested QVariantMap / QVariantList values of strings,
// numbers and booleans. The rest of the program never touches Lua.
//
// Data files are data: the state opens only the base, table, string and math libraries, and
// nothing that reaches files, the system or other code (dofile, loadfile, load, loadstring,
// require, io, os, debug, package) is there; each file runs within the memory and instruction
// budgets of LuaDataSandbox, which also withholds what could escape them. Precompiled chunks
// are refused. Every call into Lua is protected, so a faulty file raises an exception and never
// ends the process.
#pragma once

#include "platform/Assert.h"

#include <QString>
#include <QVariant>

struct lua_State;

// A data file failed to run or returned something other than a table. Named "loadFromURL:";
// its reason names the file and gives Lua's message.
class LuaLoadException : public VhException {
public:
    explicit LuaLoadException(const QString& reason) : VhException(QStringLiteral("loadFromURL:"), reason) {}
};

class CVLua {
public:
    // The one state, made on first use. Main thread only.
    static lua_State* currentState();

    // Runs the file at `path` and returns its table converted: a QVariantList for a table with
    // a length, a QVariantMap otherwise. Before the first file of the run, "Strict.lua" from
    // the same folder is run once. Raises LuaLoadException.
    // A file is run once: while its bytes stay the same, later calls return the table made the
    // first time (with the same messages). A file whose bytes changed is run again; a file
    // that fails is never kept.
    static QVariant loadFromURL(const QString& path);

    // Drops the tables kept by loadFromURL, so that each file is run again on its next load.
    static void forgetLoadedFiles();

    // Whether two tables that loadFromURL returned are the very same kept table (not merely
    // equal): a file run again, because it or a file before it changed or the kept tables were
    // dropped, gives a new table. What is built from a file's table can be kept while this holds
    // (see KeptBuild).
    static bool isSameTable(const QVariant& a, const QVariant& b);

    // Runs a file for its effects. On failure logs "Lua error: ..." and returns false, with
    // Lua's message in `error` when given.
    static bool loadURL(const QString& path, QString* error = nullptr);

    // Converts the table at `index` of `state` (as loadFromURL does). Call it only from code
    // that Lua itself protects (inside lua_pcall / lua_cpcall). An invalid QVariant when the
    // value is not a table or nests deeper than kMaxLuaTableDepth.
    static QVariant internalRecursivelyLoadTable(lua_State* state, int index);

    // A full collection; after a game is loaded and when memory runs low.
    static void garbageCollect();

    // Tests: closes the state, forgets that "Strict.lua" ran and drops the kept tables.
    static void resetForTesting();
};
