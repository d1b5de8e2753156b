// The game program started as a process: its command line is read before it needs a display,
// so --help and --version answer on a machine without one.
#include "ProgramRun.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kGame = QStringLiteral(VARNHOL_TEST_BINARY_DIR "/../varnhol");

// The environment of a machine without a display: no X or Wayland server, no platform chosen.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(GameProgram, HelpAndVersionAnswerWithoutADisplay)
{
    ASSERT_TRUE(QFileInfo(kGame).isExecutable()) << kGame.toStdString();
    const ProgramRun help = RunProgram(kGame, {QStringLiteral("--help")}, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char* text : {"Usage: varnhol [options] [url]", "--layout <NAME>", "--bundle <DIR>", "VARNHOL_HOME", "F11"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(text))) << text << "\n" << help.out.toStdString();
    const ProgramRun version = RunProgram(kGame, {QStringLiteral("--version")}, withoutDisplay());
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^varnhol \\d+\\.\\d+(\\.\\d+)?\n$")).match(version.out).hasMatch())
        << version.out.toStdString();
}

}  // namespace
