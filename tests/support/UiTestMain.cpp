// The UI test runner's main: a widget application on the offscreen platform.
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SetRunningUnitTests(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VARNHOL_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    UserDefaults::resetStandardUserDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
