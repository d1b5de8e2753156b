// Interpreter speed: a scene of loops, arithmetic and variable reads run to its end, with the
// trace off and on, beside the same loop in Lua 5.1 in the same run. Reports tokens per second.
#include "BenchMain.h"
#include "script/InterpreterWorld.h"
#include "utilities/Log.h"
#include "script/OSL.h"
#include "scenec/SceneAssembler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace {

// n and s are locals of the scene, total a global of the game.
const char* const kSceneSource = R"(
scene bench_Loop
trigger named
    n = 0
    s = 0
    total = 0
loop:
    n += 1
    s = s + n * 3 - (n / 2)
    total = total + s - n
    If n < 2000 Then loop
    R
)";

// The same loop: n and s locals, total a global.
const char* const kLuaSource = R"(
local n, s = 0, 0
total = 0
while true do
    n = n + 1
    s = s + n * 3 - (n / 2)
    total = total + s - n
    if not (n < 2000) then break end
end
return total
)";

const QList<quint16>& SceneWords()
{
    static const QList<quint16> words = [] {
        SceneAssembler assembler;
        assembler.addSource(QStringLiteral("bench.scene"), QString::fromUtf8(kSceneSource));
        if (assembler.hasErrors()) qFatal("%s", qPrintable(assembler.errors().front().toString()));
        const std::vector<CompiledScene> scenes = assembler.compiledScenes();
        const std::vector<uint16_t>& w = scenes.front().words;
        return QList<quint16>(w.begin(), w.end());
    }();
    return words;
}

// The debug log goes to /dev/null, so the trace costs its formatting and writing but fills no disk.
void OpenTraceLog(QTemporaryDir& folder)
{
    QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("debugLog.txt")));
    QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("scriptLog.txt")));
    Log::logToFolder(folder.path());
}

void RunScene(benchmark::State& state, bool trace)
{
    QTemporaryDir folder;
    if (trace)
        OpenTraceLog(folder);
    else
        Log::close();
    const QList<quint16>& words = SceneWords();
    OSL osl;
    quint64 tokens = 0;
    for (auto _ : state) {
        osl.newScriptResettingLocals(true);
        osl.runBytecodesPosWhy(words, 0, QStringLiteral("bench"));
        tokens += osl.tokensExecutedInRun();
        benchmark::DoNotOptimize(osl.value());
    }
    if (osl.integerVariable(QStringLiteral("total")) == 0) state.SkipWithError("the scene did not run");
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
    state.counters["tokens/run"] = double(tokens) / double(state.iterations());
    Log::close();
}

void BM_SceneTraceOff(benchmark::State& state) { RunScene(state, false); }
void BM_SceneTraceOn(benchmark::State& state) { RunScene(state, true); }

void BM_LuaLoop(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_loadstring(lua, kLuaSource) != 0) {
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    const int chunk = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
        lua_call(lua, 0, 1);
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

}  // namespace

BENCHMARK(BM_SceneTraceOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTraceOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
