// The UI test runner's main: a widget application on the offscreen platform, and each test
// started on an empty data folder and settings of its own, so that no test sees what another
// left there (saves, the outbox's mails, the cloud store, achievements, settings and the defaults
// registered with them), whichever tests ran before it in the same process; a screen that
// strands the player fails the test that meets it.
#include "ScreenPlayer.h"

#include "platform/Paths.h"
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"
#include "ui/screens/MapMaker.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/AchievementsVh.h"
#include "utilities/CVCloud.h"
#include "utilities/SaveManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FreshFoldersForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The folders stay where they are (the shared save manager keeps its root); what is in
        // them goes, once a save the last test left on the writer's thread is written: removed
        // under it, that save would fail in this test.
        SaveManager::sharedManager().waitForWrites();
        for (const QString& folder : {DataFolder(), ConfigFolder()}) {
            QDir dir(folder);
            for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                const QString path = dir.filePath(entry);
                if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) QDir(path).removeRecursively();
                else QFile::remove(path);
            }
        }
        UserDefaults::resetStandardUserDefaults();
        GameUI::registerDefaults();
        CVCloud::resetSharedCloudManager();
        AchievementsVh::resetSharedManager();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    SetRunningUnitTests(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VARNHOL_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    UserDefaults::resetStandardUserDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersForEachTest);
    // A screen that offers nothing to press strands the player: the test fails.
    screenplayer::stuckHandler() = [](const QString& what) { ADD_FAILURE() << "stuck: " << what.toStdString(); };
    const int result = RUN_ALL_TESTS();
    // A map still drawing would hold the application's end.
    MapMaker::shutDown();
    return result;
}
