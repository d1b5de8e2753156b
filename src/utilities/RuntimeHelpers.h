// Facts about the running program (test host, chapter, versions, machine), bundle and
// strings-table lookups, C-library file opening and the two run-wide flags (QA mode and the
// problem-report button). No game state lives here.
#pragma once

#include "platform/Bundle.h"
#include "platform/RunningUnitTests.h"

#include <QString>
#include <cstdio>
#include <memory>

// --- the running application -------------------------------------------------------------

// The Info.plist value "AppChapter": the chapter this build plays (null when absent).
QString AppChapterID();
// The Info.plist value "TutorialChapter": the tutorial's chapter.
QString TutorialChapterID();
Bundle& MainBundle();
// The Info.plist value "CFBundleVersion" (the build number).
QString BundleVersion();
// "<CFBundleShortVersionString> (<build>)"
QString ShortVersionString();
// "version <CFBundleShortVersionString>, build <build>"
QString VersionAndBuildString();
// "<system name> <release>" of this machine, e.g. "Linux 6.1.0".
QString SystemVersionString();
// The machine's hardware name (uname's machine field, e.g. "x86_64").
QString DeviceModel();

// True while a screen reader runs. The user interface installs the probe; without one, false.
bool VoiceOverRunning();
void SetVoiceOverProbe(bool (*probe)());

bool QAEnabled();
void SetQAEnabled(bool enabled);
// The player revealed the problem-report button for the rest of the run.
void EnableReportButton();
// True in QA mode or once the button was revealed; otherwise the setting "showReportButton".
bool ShowReportButton();
// Tests: both flags back to their launch state.
void ClearRunFlagsForTesting();

// --- lookups -------------------------------------------------------------------------------

// The key's text in the strings table "Text-<AppChapterID>"; the key itself when missing.
QString LocalizedGameText(const QString& key);
// The path of resource "<name>.lua" in the main bundle (empty when absent).
QString LuaFileURL(const QString& name);
// The path of resource "<name>.<extension>" in the main bundle (empty when absent).
QString BundleResourceURL(const QString& name, const QString& extension);

// --- files ---------------------------------------------------------------------------------

// The C-library stream of `path` opened with `mode` ("r", "w", "a", "rb", "wb" ...), or
// nullptr. `error`, when given, is set to 0 whatever happens.
FILE* OpenFileAtURL(const QString& path, const char* mode, int* error = nullptr);
// The same, but on failure `error` receives the C library's error number (0 on success).
FILE* OpenFileAtURLWithError(const QString& path, const char* mode, int* error = nullptr);

// Owns a stream from the two functions above and closes it.
struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file) std::fclose(file);
    }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;
