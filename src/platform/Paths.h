// Where the program keeps its files. VARNHOL_HOME, when set, holds everything (tests point it
// at a temporary folder); otherwise the platform's per-user application data folder.
#pragma once

#include <QString>

// The documents folder: save slots, the cloud store, achievements. Created on first use.
QString DataFolder();
// The settings folder (user defaults). Created on first use.
QString ConfigFolder();
// A private folder for report files of this run (created once per run, mode 0700).
QString PrivateTemporaryFolder();

// A single file or folder name that cannot leave the folder it is joined to:
// not empty, no separators, not "." or "..", no NUL, at most `maxLength` characters.
bool IsPlainFileName(const QString& name, int maxLength = 255);
