// The headless player as a process: its summary and exit code, a game continued with --load
// (its chooser kept with the slot) that ends as one played straight through, and clear failures
// for bad options and slots.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PlayerRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class HeadlessPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("varnhol-play"));
        if (!QFileInfo(m_program).isExecutable()) GTEST_SKIP() << "varnhol-play is not built";
    }
    PlayerRun run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VARNHOL_HOME"), m_home.path());
        environment.insert(QStringLiteral("VARNHOL_BUNDLE"), QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
        process.setProcessEnvironment(environment);
        process.start(m_program, arguments);
        PlayerRun result;
        if (!process.waitForFinished(120000)) return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QString file(const char* name) const { return m_home.filePath(QString::fromLatin1(name)); }

    QString m_program;
    QTemporaryDir m_home;
};

}  // namespace

TEST_F(HeadlessPlayer, PlaysTwoYearsAndSaysWhatHappened)
{
    const PlayerRun result = run({QStringLiteral("--years"), QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("3")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Years played: 2"))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Scenes run: "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Saga:\n"))) << result.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral("Documents/Galdric/Slot1/Snapshot.vh"))));
    EXPECT_TRUE(QFileInfo::exists(m_home.filePath(QStringLiteral("Documents/Galdric/Slot1/Save-1.vh"))));
    // The slot's logs: the script log names each interaction, the debug log holds messages but
    // no word-by-word trace unless --trace asks for it.
    const QString scriptLog = QString::fromUtf8(ReadFileBytes(m_home.filePath(QStringLiteral("Documents/Galdric/Slot1/scriptLog.txt"))));
    EXPECT_TRUE(scriptLog.contains(QStringLiteral("\tintro_Founding\n"))) << scriptLog.toStdString();
    const QString debugLog = QString::fromUtf8(ReadFileBytes(m_home.filePath(QStringLiteral("Documents/Galdric/Slot1/debugLog.txt"))));
    EXPECT_TRUE(debugLog.contains(QStringLiteral("aboutToAdvanceTurn"))) << debugLog.left(2000).toStdString();
    EXPECT_FALSE(debugLog.contains(QStringLiteral("<OSL code_Initial>"))) << "no trace without --trace";
}

TEST_F(HeadlessPlayer, AContinuedGameEndsAsOnePlayedStraightThrough)
{
    const QStringList common{QStringLiteral("--seed"), QStringLiteral("8")};
    ASSERT_EQ(run(common + QStringList{QStringLiteral("--slot"), QStringLiteral("1"), QStringLiteral("--years"), QStringLiteral("3"),
                                      QStringLiteral("--dump-variables"), file("straight.txt")})
                  .exitCode,
              0);
    ASSERT_EQ(run(common + QStringList{QStringLiteral("--slot"), QStringLiteral("2"), QStringLiteral("--years"), QStringLiteral("1")})
                  .exitCode,
              0);
    // The slot keeps the chooser it began with: --load alone goes on with it.
    const PlayerRun continued = run({QStringLiteral("--load"), QStringLiteral("2"), QStringLiteral("--years"),
                                     QStringLiteral("2"), QStringLiteral("--dump-variables"), file("continued.txt")});
    ASSERT_EQ(continued.exitCode, 0) << continued.err.toStdString();
    const QByteArray straight = ReadFileBytes(file("straight.txt"));
    ASSERT_FALSE(straight.isEmpty());
    EXPECT_EQ(ReadFileBytes(file("continued.txt")), straight);
}

TEST_F(HeadlessPlayer, FailsClearly)
{
    struct Case {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--load"), QStringLiteral("9")}, "there is no save slot 9"},
        {{QStringLiteral("--years"), QStringLiteral("many")}, "--years needs a number"},
        {{QStringLiteral("--answers"), QStringLiteral("best")}, "--answers is first or random"},
        {{QStringLiteral("--run"), QStringLiteral("scene_Nowhere")}, "no scene \"scene_Nowhere\""},
    };
    for (const Case& c : cases) {
        const PlayerRun result = run(c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message))) << result.err.toStdString();
    }
    // A slot whose snapshot is not a save.
    QDir().mkpath(m_home.filePath(QStringLiteral("Documents/Galdric/Slot4")));
    WriteFileBytes(m_home.filePath(QStringLiteral("Documents/Galdric/Slot4/Snapshot.vh")), "not a save");
    const PlayerRun result = run({QStringLiteral("--load"), QStringLiteral("4")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot load slot 4: Unable to read save file"))) << result.err.toStdString();
}
