// The test runner's main: a headless application object for the main queue, the unit-test
// switch, and a private home folder so no test touches the player's files.
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SetRunningUnitTests(true);
    QTemporaryDir home;
    qputenv("VARNHOL_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    UserDefaults::resetStandardUserDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
