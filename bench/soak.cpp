// The soak: headless games of the sample chapter played back to back, kept in a save slot as
// the headless player keeps them (a snapshot every turn, a kept save every Sacred Time), until
// the years played reach the goal; a game that ends starts the next with the next seed. Every
// hundred years it prints the CPU time those years took, the resident memory, the heap in use, the people of
// the other clans, the snapshot's size, the player clan's concerns and the errors logged so far, so a reader sees whether the cost per year and
// the memory stay flat. A measurement, not a test: run it by hand (under /usr/bin/time -v for
// the peak memory).
//
//   bench_soak [--years N] [--seed S] [--past-the-end] [--every N]
//
// --every N prints every N years instead of every hundred, its CPU time as a rate per hundred
// years, so that the first years and the last read side by side.
// --past-the-end keeps one game going after its end (the scenes and every clan's turn go on),
// which is how a game reaches the saga's last year.
#include "game/Game.h"
#include "game/GameSlot.h"
#include "headless/HeadlessSession.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "platform/NotificationCenter.h"
#include "utilities/Log.h"
#include "utilities/SaveManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident set now, in MiB, from /proc/self/status.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The heap in use now, in MiB: what the engine holds, apart from what the allocator keeps back
// for later. When the resident memory creeps and this stays flat, the creep is the allocator's.
double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

qint64 otherClansPeople()
{
    qint64 people = 0;
    for (const Clan* clan : Clan::allClans())
        if (clan->index() != 1) people += clan->population();
    return people;
}

int g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type >= QtWarningMsg) ++g_warnings;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int goal = 1000;
    quint32 seed = 1;
    bool pastTheEnd = false;
    int every = 100;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--years") && i + 1 < argc) goal = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = quint32(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--past-the-end")) pastTheEnd = true;
        else if (!std::strcmp(argv[i], "--every") && i + 1 < argc) every = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_soak [--years N] [--seed S] [--past-the-end] [--every N]\n");
            return 64;
        }
    }
    QTemporaryDir home;
    qputenv("VARNHOL_HOME", home.path().toLocal8Bit());
    g_previousHandler = qInstallMessageHandler(countWarnings);
    int errors = 0;
    // Each error is counted, and told on the standard error the first time its text appears.
    QSet<QString> seen;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("kLogErrorNotification"), [&errors, &seen](const Notification& n) {
        ++errors;
        const QString text = n.userInfo.value(QStringLiteral("text")).toString();
        if (!seen.contains(text)) std::fprintf(stderr, "bench_soak: error logged: %s\n", qPrintable(text));
        seen.insert(text);
    });
    Log::logToFile(true);

    GameSlotLoader loader;
    SaveManager manager(home.path(), QStringLiteral("Galdric"), QStringLiteral("GaldricTrainer"));
    manager.setGameLoader(&loader);

    std::printf("%8s %6s %12s %10s %10s %14s %9s %8s %7s %9s\n", "years", "games", "cpu s/100y", "rss MiB", "heap MiB",
                "others' people", "save KiB", "concerns", "errors", "warnings");
    int years = 0;
    int games = 0;
    int ends[2] = {0, 0};  // victories, losses
    double mark = cpuSeconds();
    while (years < goal) {
        const QString slot = QDir(home.path()).filePath(QStringLiteral("Slot%1").arg(games + 1));
        QDir().mkpath(slot);
        Game::setSeedForNextGame(seed + quint32(games));
        Game& game = Game::startWithChapterID(QStringLiteral("Galdric"), slot, QString(), 0);
        HeadlessSession session(game, seed + quint32(games), &manager);
        ++games;
        while (years < goal && (pastTheEnd || game.winLose() == 0)) {
            const int year = game.year();
            if (!session.playTurn()) {
                std::fprintf(stderr, "bench_soak: %s\n", qPrintable(session.error()));
                Game::reset();
                return 1;
            }
            if (game.year() == year) continue;
            if (++years % every == 0) {
                const double now = cpuSeconds();
                const PlayerClan* us = PlayerClan::playerClan();
                std::printf("%8d %6d %12.2f %10.1f %10.2f %14lld %9.1f %8zu %7d %9d\n", years, games, (now - mark) * 100.0 / every,
                            residentMiB(), heapInUseMiB(), static_cast<long long>(otherClansPeople()),
                            double(QFileInfo(QDir(slot).filePath(QStringLiteral("Snapshot.vh"))).size()) / 1024.0,
                            us ? us->concerns().size() : size_t(0), errors, g_warnings);
                std::fflush(stdout);
                mark = now;
            }
        }
        if (game.didWin()) ++ends[0];
        else if (game.didLose()) ++ends[1];
        Game::reset();
        QDir(slot).removeRecursively();
    }
    std::printf("%d years in %d games (%d won, %d lost); %d errors logged, %d warnings\n", years, games, ends[0], ends[1], errors,
                g_warnings);
    return 0;
}
