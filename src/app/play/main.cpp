// varnhol-play: plays the sample chapter without a screen. Each response and choice is answered
// by a seeded chooser; the game is kept in a save slot as the game does (the snapshot after each
// turn's interactions, a kept save at each Sacred Time), so a game stopped after some years and
// continued with --load plays exactly as one played straight through.
#include "app/ExitCodes.h"
#include "chapters/remarks/RemarkRows.h"
#include "platform/Bundle.h"
#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/GameSlot.h"
#include "game/GameLimits.h"
#include "headless/HeadlessSession.h"
#include "platform/NotificationCenter.h"
#include "utilities/Log.h"
#include "utilities/RandomSource.h"
#include "utilities/RuntimeHelpers.h"
#include "game/Saga.h"
#include "utilities/SaveManager.h"
#include "script/Chapter.h"
#include "script/SceneFiles.h"
#include "script/ScriptDump.h"
#include "script/ScriptManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

struct Options {
    QString bundle;
    quint32 seed = 1;
    bool seedGiven = false;     // --seed: else a continued game keeps the chooser it began with
    bool answersGiven = false;  // --answers: likewise
    // --history: the furthest year earlier games reached, in place of the data folder's record.
    std::optional<int> history;
    int years = 0;
    int turns = 0;
    AnswerMode answers = kAnswersRandom;
    int slot = 0;  // 0: the next free slot
    bool replace = false;
    int load = -1;
    QString run;
    QString dumpVariables;
    QString remarks;
    bool trace = false;
    bool show = false;
    bool toEnd = false;
    // --allow-script-errors: a scene that stopped on a script error leaves the exit code 0.
    bool allowScriptErrors = false;
    // How the game's length was given, as the summary's command repeats it ("--years 10").
    QString length;
};

// Years a game played to its end may last at most: the chapter ends long before.
constexpr int kYearsToTheEnd = 1000;

// Ends the run with a message and an exit code: thrown, so that main() closes the game before
// the program's statics go.
struct PlayerExit {
    QString message;
    int code;
};

[[noreturn]] void fail(const QString& message, int code)
{
    throw PlayerExit{message, code};
}

int positiveNumber(const QCommandLineParser& parser, const QString& option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0)
        fail(QStringLiteral("--%1 needs a number of 0 or more, not \"%2\"").arg(option, parser.value(option)), kExitUsage);
    return value;
}

const char kAbout[] =
    "Plays the sample chapter headless: every response and choice is answered by a seeded\n"
    "chooser, and the game is kept in a save slot as the game keeps it (a snapshot after each\n"
    "turn, a kept save at each Sacred Time), so --load continues it exactly.\n"
    "\n"
    "A year has eleven turns: five seasons of two turns, then Sacred Time. A year is played when\n"
    "the calendar passes the end of Sacred Time, so --years N plays until the year number has\n"
    "grown by N. A new game begins in the last turn of Storm Season of year 0: its first year\n"
    "is two turns long, each later one eleven.";

const char kEnvironment[] =
    "\nEnvironment:\n"
    "  VARNHOL_HOME    the folder for every file the program writes (saves under\n"
    "                  Documents/<chapter>/Slot<N>, settings under Config); default:\n"
    "                  varnhol in the desktop's data and config folders.\n"
    "  VARNHOL_BUNDLE  the chapter's content folder when --bundle is not given; default: the\n"
    "                  installed ../share/varnhol/content beside the program, else the build\n"
    "                  tree's content folder.\n\n";

Options parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kAbout));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("bundle"), QStringLiteral("The chapter's content folder (default: VARNHOL_BUNDLE, below)."), QStringLiteral("DIR")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the game and the chooser (default 1); with --load, the seed the game began with."),
         QStringLiteral("N")},
        {QStringLiteral("years"), QStringLiteral("Years to play (default 1; see above for what a year is)."), QStringLiteral("N")},
        {QStringLiteral("turns"), QStringLiteral("Turns to play, instead of years."), QStringLiteral("N")},
        {QStringLiteral("to-end"), QStringLiteral("Play until the game ends in victory or loss (at most --years, default 1000).")},
        {QStringLiteral("answers"),
         QStringLiteral("random (default): the seeded chooser's answers; first: every answer is the first one; careful: the "
                        "decisions of a careful player (herds, horses and warriors kept above the chapter's minimums, raids on "
                        "the clan answered, the chapter's fortifications built as the goods allow, sacrifices against bad omens, no "
                        "season let pass idle), the other answers the seeded "
                        "chooser's. With --load, the answers the game began with."),
         QStringLiteral("MODE")},
        {QStringLiteral("history"),
         QStringLiteral("Start as if earlier games in this data folder had reached year YEAR at most (\"first\": as the first game "
                        "ever, the same as 0; \"later\": as after games that lasted). Default: the data folder's own record, which "
                        "the summary names. The seed and the history together always play the same game."),
         QStringLiteral("YEAR")},
        {QStringLiteral("slot"), QStringLiteral("Save slot for a new game (default: the lowest free one). A slot that holds a game is "
                                                "refused unless --replace is given."),
         QStringLiteral("N")},
        {QStringLiteral("replace"), QStringLiteral("With --slot: delete the game in that slot and start a new one there.")},
        {QStringLiteral("load"), QStringLiteral("Continue the game saved in that slot (default: start a new game)."), QStringLiteral("SLOT")},
        {QStringLiteral("run"),
         QStringLiteral("Play that scene (exact name) ahead of all others as soon as the clan is founded: in a new game right "
                        "after the opening's questions, in a loaded one at once (default: none)."),
         QStringLiteral("SCENE")},
        {QStringLiteral("dump-variables"), QStringLiteral("Write the script variables to FILE at the end (default: none)."),
         QStringLiteral("FILE")},
        {QStringLiteral("remarks"), QStringLiteral("Before each decision, compose the council's remarks on every screen, as a "
                                                   "player who opens each would hear them, and write to FILE each remark row "
                                                   "that applied and how often (\"ClanRemarks.cpp:57 3\"), at the end "
                                                   "(default: none)."),
         QStringLiteral("FILE")},
        {QStringLiteral("show"), QStringLiteral("Print the text of every scene played, the responses offered and the answers given "
                                                "(default: off).")},
        {QStringLiteral("trace"), QStringLiteral("Write the bytecode trace into the slot's debugLog.txt (default: off).")},
        {QStringLiteral("allow-script-errors"),
         QStringLiteral("A scene that stopped on a script error does not change the exit code (default: the game plays on, "
                        "the summary lists each such scene and the exit code is 65).")},
    });
    if (!parser.parse(app.arguments())) fail(parser.errorText() + QStringLiteral(" (see --help)"), kExitUsage);
    if (parser.isSet(help)) {
        std::printf("%s%s%s", qPrintable(parser.helpText()), kEnvironment, kExitCodesHelp);
        throw PlayerExit{QString(), kExitDone};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("varnhol-play %s\n", VARNHOL_VERSION);
        throw PlayerExit{QString(), kExitDone};
    }
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument \"%1\" (see --help)").arg(parser.positionalArguments().first()), kExitUsage);
    Options options;
    options.bundle = parser.value(QStringLiteral("bundle"));
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        options.seedGiven = true;
        if (!ok) fail(QStringLiteral("--seed needs a number, not \"%1\"").arg(parser.value(QStringLiteral("seed"))), kExitUsage);
    }
    if (parser.isSet(QStringLiteral("years")) && parser.isSet(QStringLiteral("turns")))
        fail(QStringLiteral("give --years or --turns, not both"), kExitUsage);
    options.toEnd = parser.isSet(QStringLiteral("to-end"));
    if (options.toEnd && parser.isSet(QStringLiteral("turns"))) fail(QStringLiteral("give --to-end or --turns, not both"), kExitUsage);
    if (parser.isSet(QStringLiteral("years"))) options.years = positiveNumber(parser, QStringLiteral("years"));
    else if (parser.isSet(QStringLiteral("turns"))) options.turns = positiveNumber(parser, QStringLiteral("turns"));
    else options.years = options.toEnd ? kYearsToTheEnd : 1;
    if (options.toEnd)
        options.length = parser.isSet(QStringLiteral("years")) ? QStringLiteral("--to-end --years %1").arg(options.years) : QStringLiteral("--to-end");
    else if (parser.isSet(QStringLiteral("turns"))) options.length = QStringLiteral("--turns %1").arg(options.turns);
    else options.length = QStringLiteral("--years %1").arg(options.years);
    if (parser.isSet(QStringLiteral("answers"))) {
        const QString answers = parser.value(QStringLiteral("answers"));
        const std::optional<AnswerMode> mode = AnswerModeForWord(answers);
        if (!mode) fail(QStringLiteral("--answers is random, first or careful, not \"%1\"").arg(answers), kExitUsage);
        options.answers = *mode;
        options.answersGiven = true;
    }
    if (parser.isSet(QStringLiteral("history"))) {
        const QString history = parser.value(QStringLiteral("history"));
        bool ok = false;
        const int year = history.toInt(&ok);
        if (history == QLatin1String("first")) options.history = 0;
        else if (history == QLatin1String("later")) options.history = kFirstEverMaxYear + 1;
        else if (ok && year >= 0) options.history = year;
        else fail(QStringLiteral("--history is first, later or a year of 0 or more, not \"%1\"").arg(history), kExitUsage);
    }
    if (parser.isSet(QStringLiteral("slot"))) {
        options.slot = positiveNumber(parser, QStringLiteral("slot"));
        if (options.slot == 0)
            fail(QStringLiteral("--slot needs a slot number of 1 or more (without --slot a new game takes the lowest free slot)"),
                 kExitUsage);
    }
    options.replace = parser.isSet(QStringLiteral("replace"));
    if (parser.isSet(QStringLiteral("load"))) options.load = positiveNumber(parser, QStringLiteral("load"));
    if (options.load >= 0 && (options.slot > 0 || options.replace))
        fail(QStringLiteral("--load continues a game in its own slot; it takes no --slot or --replace"), kExitUsage);
    if (options.replace && options.slot == 0) fail(QStringLiteral("--replace needs --slot N"), kExitUsage);
    if (options.load >= 0 && options.history)
        fail(QStringLiteral("--load continues a game as it began; it takes no --history"), kExitUsage);
    options.run = parser.value(QStringLiteral("run"));
    options.dumpVariables = parser.value(QStringLiteral("dump-variables"));
    options.remarks = parser.value(QStringLiteral("remarks"));
    options.trace = parser.isSet(QStringLiteral("trace"));
    options.show = parser.isSet(QStringLiteral("show"));
    options.allowScriptErrors = parser.isSet(QStringLiteral("allow-script-errors"));
    return options;
}

// The program as the command that plays the same game again names it: as it was started (a path
// that reaches it from where it was started, or its name when it was found on the PATH).
QString ProgramForCommand()
{
    const QString program = QCoreApplication::arguments().value(0, QStringLiteral("varnhol-play"));
    return program.contains(QLatin1Char(' ')) ? QStringLiteral("'%1'").arg(program) : program;
}

// The snapshot a slot's game is continued from: the game has been saved once it exists.
QString snapshotIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Snapshot.") + SaveManager::extension());
}

// The content folder, refused with its own message when it is not there.
void chooseBundle(const Options& options)
{
    const QString chosen = !options.bundle.isEmpty() ? options.bundle : Bundle::defaultBundlePath();
    const QString from = !options.bundle.isEmpty()                          ? QStringLiteral("--bundle")
                         : !qEnvironmentVariableIsEmpty("VARNHOL_BUNDLE") ? QStringLiteral("VARNHOL_BUNDLE")
                                                                           : QStringLiteral("the default");
    if (!QFileInfo(chosen).isDir()) fail(QStringLiteral("no such content folder: %1 (from %2)").arg(chosen, from), kExitUsage);
    Bundle::setMainBundlePath(chosen);
    if (!QFileInfo::exists(QDir(chosen).filePath(QStringLiteral("Info.plist"))))
        fail(QStringLiteral("%1 is not a chapter's content folder: it has no Info.plist").arg(chosen), kExitBadData);
    if (AppChapterID().isEmpty())
        fail(QStringLiteral("%1/Info.plist names no chapter (its key \"AppChapter\")").arg(chosen), kExitBadData);
}

// A file the run writes at its end is checked before the game is played: a game of many years
// is not played only to find that its result cannot be kept. The file is left as it was.
void checkWritable(const QString& path, const QString& what)
{
    QFile file(path);
    const bool existed = file.exists();
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(QStringLiteral("cannot write %1 to %2: %3")
                 .arg(what, path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()),
             kExitOther);
    file.close();
    if (!existed) QFile::remove(path);
}

// A game continued from its slot goes on with the chooser it began with: a --seed or --answers
// that differs from it would play on as another game, and is refused. A slot that keeps no
// chooser (its file missing or broken) goes on with the options' chooser, and says so in the
// line this answers, which is printed once the game is loaded (a game that cannot be loaded
// goes on with nothing).
QString chooseKeptChooser(Options& options, const QString& folder)
{
    QString why;
    const std::optional<HeadlessSession::ChooserSettings> kept = HeadlessSession::chooserSettingsIn(folder, &why);
    if (!kept)
        return QStringLiteral("varnhol-play: slot %1 keeps no chooser (%2): it goes on with --seed %3 --answers %4\n")
            .arg(options.load)
            .arg(why)
            .arg(options.seed)
            .arg(AnswerModeWord(options.answers));
    if (options.seedGiven && options.seed != kept->seed)
        fail(QStringLiteral("slot %1's game is played with --seed %2; --load goes on with it and takes no other seed "
                            "(a new game with --seed %3: leave out --load)")
                 .arg(options.load)
                 .arg(kept->seed)
                 .arg(options.seed),
             kExitUsage);
    if (options.answersGiven && options.answers != kept->answers)
        fail(QStringLiteral("slot %1's game is played with --answers %2; --load goes on with them and takes no other answers "
                            "(a new game with --answers %3: leave out --load)")
                 .arg(options.load)
                 .arg(AnswerModeWord(kept->answers), AnswerModeWord(options.answers)),
             kExitUsage);
    options.seed = kept->seed;
    options.answers = kept->answers;
    return QString();
}

// Runs `work` with the errors it logs kept off the console; they are said in a line each once
// it is done. Work that fails (it throws) is said in its own one line, its errors kept in the
// debug log only.
template <class Work>
auto withErrorsAfter(Work&& work)
{
    QStringList errors;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(
        QString::fromLatin1(kLogErrorNotification),
        [&errors](const Notification& n) { errors.append(n.userInfo.value(QStringLiteral("text")).toString()); },
        Log::notificationObject());
    struct Restore {
        NotificationCenter& center;
        decltype(token) observer;
        ~Restore()
        {
            Log::logToConsoleError(true, false);
            center.removeObserver(observer);
        }
    };
    auto result = [&] {
        Restore restore{center, token};
        Log::logToConsoleError(false, false);
        return work();
    }();
    for (const QString& line : errors) std::fprintf(stderr, "varnhol-play: %s\n", qPrintable(line));
    return result;
}

// Loads the slot's game. What went wrong is said in plain lines: a save that cannot be read in
// one line, its internal detail (the exception and where it was raised) kept in the slot's debug
// log; what the load mended (a saga set aside) in a line each once the game is read.
Game* loadSlot(SaveManager& manager, int slot, const QString& folder)
{
    return withErrorsAfter([&] {
        QString error;
        SlotGame* loaded = manager.loadSnapshotFromDirectory(folder, &error, false);
        if (!loaded)
            fail(QStringLiteral("cannot load slot %1: %2 (the details are in %3)")
                     .arg(slot)
                     .arg(error, QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("debugLog.txt")))),
                 kExitBadData);
        return &static_cast<GameSlot*>(loaded)->game();
    });
}

// A new game's slot made by this run: taken away again when the run fails before a save.
struct NewSlot {
    QString folder;
    bool made = false;
};

int play(Options options, NewSlot& newSlot)
{
    chooseBundle(options);
    if (!options.dumpVariables.isEmpty()) checkWritable(options.dumpVariables, QStringLiteral("the variables"));
    if (!options.remarks.isEmpty()) checkWritable(options.remarks, QStringLiteral("the remark rows"));
    remarkrows::setCounting(!options.remarks.isEmpty());
    const QString chapterID = AppChapterID();
    // The debug log keeps messages and errors; the word-by-word trace only when asked for.
    Log::logToFile(true);
    SetScriptDumpWanted(options.trace);

    SaveManager& manager = SaveManager::sharedManager();
    GameSlotLoader loader;
    manager.setGameLoader(&loader);
    struct LoaderInUse {
        SaveManager& manager;
        ~LoaderInUse() { manager.setGameLoader(nullptr); }
    } loaderInUse{manager};

    const auto slotFolder = [&](int slot) {
        return QDir(manager.chapterDirectory(chapterID)).filePath(QStringLiteral("Slot%1").arg(slot));
    };
    Game* game = nullptr;
    if (options.load >= 0) {
        const QString folder = slotFolder(options.load);
        if (!QFileInfo(folder).isDir()) fail(QStringLiteral("there is no save slot %1 (%2)").arg(options.load).arg(folder), kExitUsage);
        const QString snapshot = snapshotIn(folder);
        // The slot's log first: what putting the slot in order does (an interrupted save
        // completed, a leftover removed) is logged there.
        Log::logToFolder(folder);
        if (!manager.holdsSavedGame(folder))
            fail(QStringLiteral("save slot %1 holds no saved game (%2 has no %3)")
                     .arg(options.load)
                     .arg(folder, QFileInfo(snapshot).fileName()),
                 kExitUsage);
        const QString chooserNote = chooseKeptChooser(options, folder);
        game = loadSlot(manager, options.load, folder);
        if (!chooserNote.isEmpty()) std::fputs(qPrintable(chooserNote), stderr);
    } else {
        QString folder;
        if (options.slot > 0) {
            folder = slotFolder(options.slot);
            if (QFileInfo(folder).isDir()) Log::logToFolder(folder);
            if (manager.holdsSavedGame(folder) && !options.replace)
                fail(QStringLiteral("save slot %1 holds a game (%2): continue it with --load %1, or start over in it with "
                                    "--slot %1 --replace")
                         .arg(options.slot)
                         .arg(folder),
                     kExitUsage);
            // A slot without a saved game (what a new game stopped before its first save leaves)
            // is free: --load calls it empty too. Whatever it holds goes, as a replaced game does.
            if (QFileInfo(folder).isDir() && !QDir(folder).removeRecursively())
                fail(QStringLiteral("cannot clear save slot %1 (%2)").arg(options.slot).arg(folder), kExitOther);
            newSlot.made = true;
            if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot make the save slot %1").arg(folder), kExitOther);
        } else {
            folder = manager.makeDirectoryForNewGameWithChapterID(chapterID);
            if (folder.isEmpty()) fail(QStringLiteral("cannot make a save slot for %1").arg(chapterID), kExitOther);
            newSlot.made = true;
        }
        newSlot.folder = folder;
        Game::setSeedForNextGame(options.seed);
        Game::setHistoryForNextGame(options.history);
        game = withErrorsAfter([&] { return &Game::startWithChapterID(chapterID, folder, QString(), 0); });
    }
    if (!options.run.isEmpty()) {
        const SceneMetadata* scene = game->scripts().metadataForNameReportError(options.run, false);
        if (scene == nullptr) fail(QStringLiteral("the chapter has no scene \"%1\"").arg(options.run), kExitUsage);
        if (scene->name != options.run)
            fail(QStringLiteral("the chapter has no scene \"%1\"; did you mean \"%2\"? (scene names are case-sensitive)")
                     .arg(options.run, scene->name),
                 kExitUsage);
    }

    const int startYear = game->year();
    const int startTime = game->time();
    HeadlessSession session(*game, options.seed, &manager);
    // Each turn's snapshot is safe against a kill once its journal is written, and reaches the
    // disk (synced) with the year's kept save and at the end below. Its files are written on the
    // save writer's thread while the next turn plays; a failed write ends the game at the next
    // save or at the end, before the summary.
    session.setSnapshotsDeferred(true);
    session.setSavesInBackground(true);
    if (!options.run.isEmpty()) session.runOnceFounded(options.run);
    session.setAnswerMode(options.answers);
    session.keepTranscript(options.show);
    const bool played = options.turns > 0 ? session.playTurns(options.turns) : session.playYears(options.years);
    if (!played) fail(session.error(), kExitOther);
    // A new game that played no turn (--turns 0, --years 0) is saved as it stands, so that its
    // slot holds a game that --load continues.
    if (options.load < 0 && session.snapshotsSaved() == 0 && !session.saveNow()) fail(session.error(), kExitOther);
    // The last turns' snapshot is written against a kill only: its files reach the disk now.
    if (!session.finish()) fail(session.error(), kExitOther);

    if (!options.dumpVariables.isEmpty()) {
        // Checked before the game was played (checkWritable); written now.
        const QString report = game->variablesForReport();
        QFile::remove(options.dumpVariables);
        if (report.isEmpty() || !QFile::copy(report, options.dumpVariables))
            fail(QStringLiteral("cannot write the variables to %1").arg(options.dumpVariables), kExitOther);
    }

    if (!options.remarks.isEmpty()) {
        QFile rows(options.remarks);
        if (!rows.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            fail(QStringLiteral("cannot write the remark rows to %1").arg(options.remarks), kExitOther);
        const QMap<QString, int> held = remarkrows::heldRows();
        for (auto it = held.cbegin(); it != held.cend(); ++it) rows.write(QStringLiteral("%1 %2\n").arg(it.key()).arg(it.value()).toUtf8());
    }

    for (const QString& line : session.transcript()) std::printf("%s\n", qPrintable(line));
    game->finishSagaEntry();
    // The whole saga, year by year.
    QStringList saga;
    for (int year = 0; year <= game->saga().lastYear(); ++year) {
        const QString text = game->saga().textOfYear(year).trimmed();
        if (!text.isEmpty()) saga.append(QStringLiteral("Year %1: %2").arg(year).arg(text));
    }
    std::printf("Chapter %s, slot %s (%s)\n", qPrintable(chapterID), qPrintable(QFileInfo(game->saveSlot()).fileName()),
                qPrintable(QDir::toNativeSeparators(game->saveSlot())));
    std::printf("Content: %s\n", qPrintable(QDir::toNativeSeparators(MainBundle().bundlePath())));
    const int turns = game->time() - startTime;
    std::printf("Years played: %d, in %d %s (from %s of year %d to %s of year %d)\n", game->year() - startYear, turns,
                turns == 1 ? "turn" : "turns", qPrintable(SeasonNameDetailed(startTime)), startYear,
                qPrintable(SeasonNameDetailed(game->time())), game->year());
    // The save's name counts years as the clan does (its rulers' years), not as "Years played".
    const QString saveName = game->nameForSave();
    std::printf("Saved as: \"%s\" (the name the saved games list shows%s)\n", qPrintable(saveName),
                qPrintable(saveName.startsWith(game->yearName() + QLatin1Char(','))
                               ? QStringLiteral(", where year %1 of the game is called %2").arg(game->year()).arg(game->yearName())
                               : QString()));
    std::printf("History: %s\n", qPrintable(HeadlessSession::historySummary(*game)));
    // A continued game is played again from its slot; a new one from its start, for as long.
    if (options.load >= 0)
        std::printf("The same game again: %s --load %d %s\n", qPrintable(ProgramForCommand()), options.load, qPrintable(options.length));
    else
        std::printf("The same game again: %s --seed %u --history %s --answers %s %s%s\n", qPrintable(ProgramForCommand()), options.seed,
                    qPrintable(HeadlessSession::historyOption(*game)), qPrintable(AnswerModeWord(options.answers)),
                    qPrintable(options.length), qPrintable(options.run.isEmpty() ? QString() : QStringLiteral(" --run ") + options.run));
    std::printf("The end: %s\n", qPrintable(HeadlessSession::endSummary(*game)));
    if (const QString why = session.endStory(); !why.isEmpty()) std::printf("Why it ended: %s\n", qPrintable(why));
    std::printf("The clan at the start: %s\n", qPrintable(session.clanAtStart()));
    std::printf("The clan at the end: %s\n", qPrintable(HeadlessSession::clanSummary()));
    std::printf("Scenes run: %d\n", int(session.played().size()));
    std::printf("Raids on the clan: %s\n", qPrintable(session.raidSummary()));
    std::printf("Battles: %s\n", qPrintable(session.battleSummary()));
    std::printf("Raids by the clan: %s\n", qPrintable(session.ourRaidSummary()));
    std::printf("Missions sent: %s\n", qPrintable(session.missionSummary()));
    std::printf("Ventures started: %d\n", session.venturesStarted());
    std::printf("Other decisions: %s\n", qPrintable(session.otherDecisionSummary()));
    if (const QString faults = session.faultSummary(); !faults.isEmpty()) std::printf("Script errors: %s\n", qPrintable(faults));
    std::printf("Saves: %d snapshots, %d kept\n", session.snapshotsSaved(), session.keptSaves());
    std::printf("Random draws: %u\n", RandomDrawCount());
    std::printf("Saga:\n%s\n", qPrintable(saga.join(QLatin1Char('\n'))));
    std::fflush(stdout);
    // The game was played to its end all the same; what stopped says so in the exit code.
    if (!session.faults().isEmpty() && !options.allowScriptErrors)
        fail(QStringLiteral("%1 (the summary's \"Script errors\"; --allow-script-errors keeps the exit code 0)").arg(session.faultSummary().section(QLatin1Char(':'), 0, 0)),
             kExitBadData);
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnhol-play"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNHOL_VERSION));
    NewSlot newSlot;
    int code = kExitDone;
    QString message;
    try {
        code = play(parse(app), newSlot);
    } catch (const PlayerExit& exit) {
        code = exit.code;
        message = exit.message;
    } catch (const SceneFileException& e) {
        code = kExitBadData;
        message = e.reason();
    } catch (const ChapterFileException& e) {
        code = kExitBadData;
        message = e.reason();
    } catch (const VhException& e) {
        // The loaders' named exceptions are bad data; a failed assertion is a fault of the program.
        code = e.name().startsWith(QLatin1String("NS")) ? kExitOther : kExitBadData;
        message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        code = kExitOther;
        message = QString::fromUtf8(e.what());
    }
    if (!message.isEmpty()) std::fprintf(stderr, "varnhol-play: %s\n", qPrintable(message));
    // The game goes before the program's statics, and with its files closed its slot can go.
    Game::reset();
    // A new slot is left holding a saved game or not at all.
    if (newSlot.made && !newSlot.folder.isEmpty() && !QFileInfo::exists(snapshotIn(newSlot.folder)))
        QDir(newSlot.folder).removeRecursively();
    return code;
}
