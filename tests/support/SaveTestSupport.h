// Save files in tests: writing one whose body a test gives.
#pragma once

#include "SaveFile.h"

#include <QString>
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
