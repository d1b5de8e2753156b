// varnhol-scenec: compiles scene sources into the scene data and metadata files, or lists the
// code of compiled files.
//
//   varnhol-scenec [--stamp N] -o OUTPUT_BASE SOURCE...   writes OUTPUT_BASE.data and .metadata
//   varnhol-scenec --list BASE [SCENE...]                  the code of each (or the named) scene
//   varnhol-scenec --builtins                              the built-in functions scenes may call
#include "app/ExitCodes.h"
#include "scenec/SceneAssembler.h"
#include "scenec/SceneBuiltins.h"
#include "scenec/SceneListing.h"
#include "script/ScriptDump.h"
#include "script/ScriptManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
constexpr const char kUsage[] =
    "usage: varnhol-scenec [--stamp N] -o OUTPUT_BASE SOURCE...\n"
    "       varnhol-scenec --list BASE [SCENE...]\n"
    "       varnhol-scenec --builtins\n"
    "       varnhol-scenec --help | --version\n";

int Usage(const QString& why)
{
    std::fprintf(stderr, "varnhol-scenec: %s\n%s", qPrintable(why), kUsage);
    return kExitUsage;
}

int Help()
{
    std::printf("%s\n"
                "Compiles scene sources (docs/scene-language.md) into OUTPUT_BASE.data and\n"
                "OUTPUT_BASE.metadata, the two files the game reads, with one time stamp (--stamp N,\n"
                "default: now). Errors are printed as \"file:line: message\" and nothing is written;\n"
                "warnings (\"file:line: warning: message\") are printed and the files are written.\n"
                "--list prints the compiled code of every scene of BASE.data/.metadata, or of the\n"
                "scenes named. --builtins prints the built-in functions that scenes may call, by\n"
                "topic, with the arguments each takes (Markdown, as docs/scene-language.md lists them).\n\n%s",
                kUsage, kExitCodesHelp);
    return kExitDone;
}

int List(const QString& base, const QStringList& only)
{
    QString error;
    const auto manager = ScriptManager::open(base + QStringLiteral(".data"), base + QStringLiteral(".metadata"), &error);
    if (!manager) {
        std::fprintf(stderr, "varnhol-scenec: %s\n", qPrintable(error));
        return kExitBadData;
    }
    const QStringList names = manager->allScriptNamesSortedByIndex();
    // A scene asked for by name that is not there is a wrong command line; the others are
    // still listed.
    bool allFound = true;
    for (const QString& name : only)
        if (!names.contains(name)) {
            std::fprintf(stderr, "varnhol-scenec: %s has no scene \"%s\"\n", qPrintable(base), qPrintable(name));
            allFound = false;
        }
    for (const QString& name : names) {
        if (!only.isEmpty() && !only.contains(name)) continue;
        const SceneMetadata* scene = manager->metadataForNameReportError(name, false);
        std::printf("\nscene %s  %s", qPrintable(name), qPrintable(scene->description()));
        const std::vector<uint16_t> condition = manager->conditionCodeForScene(name);
        if (!condition.empty()) {
            // The block holds the other conditions after this one: list up to its first "R".
            std::printf("\ncondition:");
            for (uint32_t start : SceneInstructionStarts(condition)) {
                ListSceneInstruction(stdout, condition, start);
                if (condition[start] == kReturnWord) break;
            }
            std::printf("\n");
        }
        ListSceneCode(stdout, manager->sceneWords(name));
    }
    return allFound ? kExitDone : kExitUsage;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) return Help();
    if (args.contains(QLatin1String("--version"))) {
        std::printf("varnhol-scenec %s\n", VARNHOL_VERSION);
        return kExitDone;
    }
    if (args == QStringList{QStringLiteral("--builtins")}) {
        std::printf("%s", qPrintable(BuiltinFunctionsMarkdown()));
        return kExitDone;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--list")) {
        if (args.size() < 2) return Usage(QStringLiteral("--list needs the base name of the compiled files"));
        return List(args.at(1), args.mid(2));
    }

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
            if (!ok) return Usage(QStringLiteral("--stamp needs a number, not \"%1\"").arg(args.at(i)));
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return Usage(QStringLiteral("unknown option \"%1\"").arg(arg));
        } else {
            sources.append(arg);
        }
    }
    if (output.isEmpty()) return Usage(QStringLiteral("-o OUTPUT_BASE is missing"));
    if (sources.isEmpty()) return Usage(QStringLiteral("no scene source given"));
    // A source that is not there is a wrong command line, as a misspelt option is; one that is
    // there and cannot be read or compiled is bad data.
    for (const QString& source : std::as_const(sources)) {
        const QFileInfo info(source);
        if (!info.exists()) return Usage(QStringLiteral("no such scene source: %1").arg(source));
        if (info.isDir()) return Usage(QStringLiteral("%1 is a folder, not a scene source").arg(source));
    }

    QStringList messages;
    bool writeFailed = false;
    const bool written = CompileSceneFiles(sources, output, stamp, &messages, &writeFailed);
    for (const QString& message : messages) std::fprintf(stderr, "%s\n", qPrintable(message));
    if (written) return kExitDone;
    return writeFailed ? kExitOther : kExitBadData;
}
