// varnhol-play: plays the sample chapter without a screen. Each response and choice is answered
// by a seeded chooser; the game is kept in a save slot as the game does (the snapshot after each
// turn's interactions, a kept save at each Sacred Time), so a game stopped after some years and
// continued with --load plays exactly as one played straight through.
#include "platform/Bundle.h"
#include "game/Game.h"
#include "game/GameSlot.h"
#include "game/HeadlessSession.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Saga.h"
#include "utilities/SaveManager.h"
#include "script/ScriptDump.h"
#include "script/ScriptManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kQueueFirstDelay = -99999;  // ahead of the opening scripts

struct Options {
    QString bundle;
    quint32 seed = 1;
    bool seedGiven = false;     // --seed: else a continued game keeps the chooser it began with
    bool answersGiven = false;  // --answers: likewise
    int years = 0;
    int turns = 0;
    bool answersFirst = false;
    int slot = 0;  // 0: the next free slot
    int load = -1;
    QString run;
    QString dumpVariables;
    bool trace = false;
};

[[noreturn]] void fail(const QString& message, int code = 2)
{
    std::fprintf(stderr, "varnhol-play: %s\n", qPrintable(message));
    std::exit(code);
}

int positiveNumber(const QCommandLineParser& parser, const QString& option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0) fail(QStringLiteral("--%1 needs a number of 0 or more, not \"%2\"").arg(option, parser.value(option)), 64);
    return value;
}

Options parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the sample chapter headless with a seeded chooser, keeping the game in a save slot."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("bundle"), QStringLiteral("The chapter's content folder."), QStringLiteral("DIR")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the game and the chooser (default 1; with --load, the seed the game began with)."), QStringLiteral("N")},
        {QStringLiteral("years"), QStringLiteral("Years to play."), QStringLiteral("N")},
        {QStringLiteral("turns"), QStringLiteral("Turns to play (instead of years)."), QStringLiteral("N")},
        {QStringLiteral("answers"), QStringLiteral("first or random (default)."), QStringLiteral("MODE")},
        {QStringLiteral("slot"), QStringLiteral("Save slot number for a new game (default: the next free one)."), QStringLiteral("N")},
        {QStringLiteral("load"), QStringLiteral("Continue the game saved in that slot."), QStringLiteral("SLOT")},
        {QStringLiteral("run"), QStringLiteral("Queue that scene first."), QStringLiteral("SCENE")},
        {QStringLiteral("dump-variables"), QStringLiteral("Write the script variables to FILE at the end."), QStringLiteral("FILE")},
        {QStringLiteral("trace"), QStringLiteral("Write the bytecode trace into the debug log.")},
    });
    parser.process(app);
    Options options;
    options.bundle = parser.value(QStringLiteral("bundle"));
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        options.seedGiven = true;
        if (!ok) fail(QStringLiteral("--seed needs a number, not \"%1\"").arg(parser.value(QStringLiteral("seed"))), 64);
    }
    if (parser.isSet(QStringLiteral("years")) && parser.isSet(QStringLiteral("turns")))
        fail(QStringLiteral("give --years or --turns, not both"), 64);
    if (parser.isSet(QStringLiteral("years"))) options.years = positiveNumber(parser, QStringLiteral("years"));
    else if (parser.isSet(QStringLiteral("turns"))) options.turns = positiveNumber(parser, QStringLiteral("turns"));
    else options.years = 1;
    const QString answers = parser.value(QStringLiteral("answers"));
    if (!answers.isEmpty() && answers != QLatin1String("first") && answers != QLatin1String("random"))
        fail(QStringLiteral("--answers is first or random, not \"%1\"").arg(answers), 64);
    options.answersFirst = answers == QLatin1String("first");
    options.answersGiven = !answers.isEmpty();
    if (parser.isSet(QStringLiteral("slot"))) options.slot = positiveNumber(parser, QStringLiteral("slot"));
    if (parser.isSet(QStringLiteral("load"))) options.load = positiveNumber(parser, QStringLiteral("load"));
    options.run = parser.value(QStringLiteral("run"));
    options.dumpVariables = parser.value(QStringLiteral("dump-variables"));
    options.trace = parser.isSet(QStringLiteral("trace"));
    return options;
}

QString lastLines(const QString& text, int count)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines.append(line);
    return lines.mid(qMax(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

int play(Options options)
{
    if (!options.bundle.isEmpty()) {
        if (!QFileInfo(options.bundle).isDir()) fail(QStringLiteral("no content folder at %1").arg(options.bundle));
        Bundle::setMainBundlePath(options.bundle);
    }
    const QString chapterID = AppChapterID();
    if (chapterID.isEmpty()) fail(QStringLiteral("the content folder names no chapter (Info.plist \"AppChapter\")"));
    // The debug log keeps messages and errors; the word-by-word trace only when asked for.
    Log::logToFile(true);
    SetScriptDumpWanted(options.trace);

    SaveManager& manager = SaveManager::sharedManager();
    GameSlotLoader loader;
    manager.setGameLoader(&loader);

    const auto slotFolder = [&](int slot) {
        return QDir(manager.chapterDirectory(chapterID)).filePath(QStringLiteral("Slot%1").arg(slot));
    };
    Game* game = nullptr;
    if (options.load >= 0) {
        const QString folder = slotFolder(options.load);
        if (!QFileInfo(folder).isDir()) fail(QStringLiteral("there is no save slot %1 (%2)").arg(options.load).arg(folder));
        QString error;
        SlotGame* loaded = manager.loadSnapshotFromDirectory(folder, &error, false);
        if (!loaded) fail(QStringLiteral("cannot load slot %1: %2").arg(options.load).arg(error));
        game = &static_cast<GameSlot*>(loaded)->game();
        if (const auto chooser = HeadlessSession::chooserSettingsIn(folder)) {
            if (!options.seedGiven) options.seed = chooser->seed;
            if (!options.answersGiven) options.answersFirst = chooser->answersFirst;
        }
    } else {
        QString folder;
        if (options.slot > 0) {
            folder = slotFolder(options.slot);
            if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot make the save slot %1").arg(folder));
        } else {
            folder = manager.makeDirectoryForNewGameWithChapterID(chapterID);
            if (folder.isEmpty()) fail(QStringLiteral("cannot make a save slot for %1").arg(chapterID));
        }
        Game::setSeedForNextGame(options.seed);
        game = &Game::startWithChapterID(chapterID, folder, QString(), 0);
    }
    if (!options.run.isEmpty()) {
        if (!game->scriptExists(options.run)) fail(QStringLiteral("the chapter has no scene \"%1\"").arg(options.run));
        game->queueScript(options.run, kQueueFirstDelay);
    }

    const int startYear = game->year();
    HeadlessSession session(*game, options.seed, &manager);
    session.setAnswersFirst(options.answersFirst);
    const bool played = options.turns > 0 ? session.playTurns(options.turns) : session.playYears(options.years);
    if (!played) fail(session.error());

    if (!options.dumpVariables.isEmpty()) {
        const QString report = game->variablesForReport();
        QFile::remove(options.dumpVariables);
        if (report.isEmpty() || !QFile::copy(report, options.dumpVariables))
            fail(QStringLiteral("cannot write the variables to %1").arg(options.dumpVariables));
    }

    game->finishSagaEntry();
    QString saga;
    for (int year = game->saga().lastYear(); year >= 0 && saga.isEmpty(); --year) saga = game->saga().textOfYear(year);
    std::printf("Chapter %s, slot %s\n", qPrintable(chapterID), qPrintable(QFileInfo(game->saveSlot()).fileName()));
    std::printf("Years played: %d (year %d to %d, %s)\n", game->year() - startYear, startYear, game->year(),
                qPrintable(game->nameForSave()));
    std::printf("Scenes run: %d\n", int(session.played().size()));
    std::printf("Saves: %d snapshots, %d kept\n", session.snapshotsSaved(), session.keptSaves());
    std::printf("Saga:\n%s\n", qPrintable(lastLines(saga, 3)));
    Game::reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnhol-play"));
    const Options options = parse(app);
    try {
        return play(options);
    } catch (const VhException& e) {
        fail(QStringLiteral("%1").arg(QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
}
