// varnhol-scenec: compiles scene sources into the scene data and metadata files, or lists the
// code of compiled files.
//
//   varnhol-scenec [--stamp N] -o OUTPUT_BASE SOURCE...   writes OUTPUT_BASE.data and .metadata
//   varnhol-scenec --list BASE [SCENE...]                  the trace of each (or the named) scene
#include "scenec/SceneAssembler.h"
#include "scenec/SceneListing.h"
#include "script/ScriptDump.h"
#include "script/ScriptManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <cstdio>

namespace {
int Usage()
{
    std::fputs("usage: varnhol-scenec [--stamp N] -o OUTPUT_BASE SOURCE...\n"
               "       varnhol-scenec --list BASE [SCENE...]\n",
               stderr);
    return 2;
}

int List(const QString& base, const QStringList& only)
{
    QString error;
    const auto manager = ScriptManager::open(base + QStringLiteral(".data"), base + QStringLiteral(".metadata"), &error);
    if (!manager) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (const QString& name : manager->allScriptNamesSortedByIndex()) {
        if (!only.isEmpty() && !only.contains(name)) continue;
        const SceneMetadata* scene = manager->metadataForNameReportError(name, false);
        std::printf("\nscene %s  %s", qPrintable(name), qPrintable(scene->description()));
        const std::vector<uint16_t> condition = manager->conditionCodeForScene(name);
        if (!condition.empty()) {
            // The block holds the other conditions after this one: list up to its first "R".
            std::printf("\ncondition:");
            EnableScriptDump(stdout);
            for (uint32_t start : SceneInstructionStarts(condition)) {
                DumpScriptInstructionAt(condition, start);
                if (condition[start] == kReturnWord) break;
            }
            std::printf("\n");
        }
        ListSceneCode(stdout, manager->sceneWords(name));
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--list")) return List(args.at(1), args.mid(2));

    QString output;
    int32_t stamp = int32_t(QDateTime::currentSecsSinceEpoch() & 0x7FFFFFFF);
    QStringList sources;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("-o") && i + 1 < args.size()) {
            output = args.at(++i);
        } else if (arg == QLatin1String("--stamp") && i + 1 < args.size()) {
            bool ok = false;
            stamp = args.at(++i).toInt(&ok, 0);
            if (!ok) return Usage();
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return Usage();
        } else {
            sources.append(arg);
        }
    }
    if (output.isEmpty() || sources.isEmpty()) return Usage();

    QStringList messages;
    const bool ok = CompileSceneFiles(sources, output, stamp, &messages);
    for (const QString& message : messages) std::fprintf(stderr, "%s\n", qPrintable(message));
    return ok ? 0 : 1;
}
