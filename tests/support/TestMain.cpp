// The test runner's main: a headless application object for the main queue, the unit-test
// switch, and a private home folder so no test touches the player's files.
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this toolchain's sanitizer runtime misreads the dynamic thread-local block
// of a library loaded at run time (the JPEG library under Qt's image plugin) and crashes at the
// exit of a test that decoded a JPEG. It need not follow __tls_get_addr for that: leaks are
// still found and reported, and a block reachable only from such storage would be reported as
// a leak, never hidden.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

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
