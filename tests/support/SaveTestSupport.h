// Save files in tests: writing one whose body a test gives, and a round trip through one.
#pragma once

#include "utilities/SaveFile.h"

#include <QFileInfo>
#include <QString>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

// Writes a save file at `path` (the header, then what `write` puts in it) and closes it.
template <class Write>
void WriteSaveFile(const QString& path, Write&& write)
{
    SaveFile file;
    file.openForSaveTo(path);
    std::forward<Write>(write)(file);
    file.close();
}

// Writes a save file at `path` with `write`, then reads it back with `read` (the reading file
// given `info` and, when `previousChapter`, marked as an earlier chapter's) and expects every
// byte written to be read.
template <class Write, class Read>
void RoundTripSaveFile(const QString& path, Write&& write, Read&& read, const QVariantMap& info = {},
                       bool previousChapter = false)
{
    WriteSaveFile(path, std::forward<Write>(write));
    SaveFile file;
    file.openForLoadFrom(path);
    file.setInfo(info);
    file.setPreviousChapter(previousChapter);
    std::forward<Read>(read)(file);
    EXPECT_EQ(file.position(), QFileInfo(path).size()) << "every byte written is read back";
    file.close();
}
