// Facts about the running program, bundle lookups, file opening and the run-wide flags.
#include "utilities/RuntimeHelpers.h"
#include "ScopedTestBundle.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

TEST(RuntimeHelpers, VersionsAndChapterComeFromTheInfoPlist)
{
    ScopedTestBundle bundle;
    EXPECT_EQ(MainBundle().bundlePath(), bundle.path());
    EXPECT_EQ(AppChapterID(), "Kor");
    EXPECT_EQ(TutorialChapterID(), "KorTutorial");
    EXPECT_EQ(BundleVersion(), "345");
    EXPECT_EQ(ShortVersionString(), "1.2 (345)");
    EXPECT_EQ(VersionAndBuildString(), "version 1.2, build 345");
}

TEST(RuntimeHelpers, AMissingInfoKeyIsNull)
{
    QTemporaryDir empty;
    Bundle::setMainBundlePath(empty.path());
    EXPECT_TRUE(AppChapterID().isNull());
    // Both missing values are formatted as empty text, which leaves only the space and the
    // brackets.
    EXPECT_EQ(ShortVersionString(), " ()");
    // The main bundle path holds for the whole run, so it is cleared before the temporary folder
    // disappears.
    Bundle::setMainBundlePath(QString());
}

TEST(RuntimeHelpers, TheMachineIsDescribedByTheKernel)
{
    const QString expectedSystem = QSysInfo::kernelType() + " " + QSysInfo::kernelVersion();
    // Letter case is ignored, so only the wording and the version have to agree with Qt's.
    EXPECT_EQ(SystemVersionString().compare(expectedSystem, Qt::CaseInsensitive), 0)
        << SystemVersionString().toStdString();
    EXPECT_FALSE(DeviceModel().isEmpty());
    EXPECT_FALSE(DeviceModel().contains(' '));
}

TEST(RuntimeHelpers, GameTextAndResourceLookups)
{
    ScopedTestBundle bundle;
    EXPECT_EQ(LocalizedGameText("greeting"), "Hail, <leader>!");
    // A key without a text comes back as itself, so the caller still has something to show.
    EXPECT_EQ(LocalizedGameText("no_such_key"), "no_such_key");
    EXPECT_EQ(LuaFileURL("Concerns"), bundle.path() + "/Concerns.lua");
    EXPECT_TRUE(LuaFileURL("Treasure").isEmpty());
    // The name may include a subfolder; a resource that is not found gives an empty result.
    EXPECT_EQ(BundleResourceURL("Sounds/Horn", "wav"), bundle.path() + "/Sounds/Horn.wav");
    EXPECT_TRUE(BundleResourceURL("Horn", "mp3").isEmpty());
    EXPECT_TRUE(BundleResourceURL("../Concerns", "lua").isEmpty());
}

TEST(RuntimeHelpers, TheReportButtonShowsInQAModeOnceRevealedOrBySetting)
{
    // The flags last for the whole run, so any left by an earlier test are cleared first.
    ClearRunFlagsForTesting();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const struct {
        bool qa;
        bool setting;
        bool shown;
    } cases[] = {
        {false, false, false},
        {false, true, true},
        {true, false, true},
        {true, true, true},
    };
    // Either QA mode or the setting is enough to show the button; it is hidden only when both are
    // off.
    for (const auto& c : cases) {
        SetQAEnabled(c.qa);
        defaults.setBool(c.setting, "showReportButton");
        EXPECT_EQ(QAEnabled(), c.qa);
        EXPECT_EQ(ShowReportButton(), c.shown) << "qa " << c.qa << " setting " << c.setting;
    }
    // Both other reasons are switched off, so only the reveal can show the button.
    SetQAEnabled(false);
    defaults.setBool(false, "showReportButton");
    EnableReportButton();  // stays for the rest of the run
    EXPECT_TRUE(ShowReportButton());
    // Removes the key from the shared defaults instead of leaving a false value behind for later
    // tests.
    defaults.removeObjectForKey("showReportButton");
    ClearRunFlagsForTesting();
    EXPECT_FALSE(ShowReportButton());
}

TEST(RuntimeHelpers, ScreenReaderProbe)
{
    EXPECT_FALSE(VoiceOverRunning());
    SetVoiceOverProbe([] { return true; });
    EXPECT_TRUE(VoiceOverRunning());
    // Taking the probe away brings back the answer no, and keeps it from affecting other tests.
    SetVoiceOverProbe(nullptr);
    EXPECT_FALSE(VoiceOverRunning());
}

TEST(RuntimeHelpers, OpeningFilesReportsTheLibraryError)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.vh");
    // The 99 is a marker: it shows whether a call really wrote the error, including when it writes
    // 0 for success.
    int error = 99;
    EXPECT_EQ(OpenFileAtURLWithError(missing, "rb", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
    error = 99;
    EXPECT_EQ(OpenFileAtURL(missing, "rb", &error), nullptr);
    EXPECT_EQ(error, 0);  // this form never reports
    // The caller may pass a null pointer when it does not want the error.
    EXPECT_EQ(OpenFileAtURLWithError(dir.filePath("no/such/folder/x"), "wb", nullptr), nullptr);

    const QString path = dir.filePath("Save-1.vh");
    error = 99;
    {
        // The inner block closes the file at its end. Until then the text may still sit in the
        // stream's buffer, and the read below would miss it.
        UniqueFile out(OpenFileAtURLWithError(path, "wb", &error));
        ASSERT_TRUE(out);
        EXPECT_EQ(error, 0);
        std::fputs("saga", out.get());
    }
    EXPECT_EQ(ReadFileBytes(path), "saga");
    UniqueFile in(OpenFileAtURL(path, "rb", &error));
    ASSERT_TRUE(in);
    // Zero-filled and longer than the text, so the four bytes read end as a proper C string for
    // the comparison.
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in.get()), 4u);
    EXPECT_STREQ(buffer, "saga");
}
