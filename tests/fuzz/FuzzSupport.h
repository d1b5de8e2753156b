// What every fuzz target shares: a headless application object, a private home folder (no
// target touches the player's files), a copy of the sample chapter as the main bundle, a quiet
// log, and the input written to a file for the readers that take a path.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Sets up the process once; libFuzzer and the replay driver call it before the first input.
void Initialize(int* argc, char*** argv);

// The input as bytes.
inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes `bytes` to the file `name` in the process's scratch folder (replacing what the previous
// input left) and returns its path.
QString WriteInput(const QString& name, const QByteArray& bytes);

// The scratch folder: a copy of the sample chapter's bundle, which is the main bundle.
QString ScratchFolder();

// Splits an input in two at its first occurrence of `separator` (all of it the first part when
// there is none), so one input can carry two files.
std::pair<QByteArray, QByteArray> SplitInput(const QByteArray& bytes, const QByteArray& separator);

}  // namespace fuzz

// Every target defines its one input function with this, and gets the shared set-up.
#define VARNHOL_FUZZ_TARGET                                                                      \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                                 \
    {                                                                                            \
        fuzz::Initialize(argc, argv);                                                            \
        return 0;                                                                                \
    }                                                                                            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
