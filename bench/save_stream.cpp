// Save stream throughput: one million mixed records written and read back through SaveFile,
// beside a raw fwrite/fread of the very same bytes in the same run.
#include "BenchMain.h"
#include "utilities/SaveFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The writer and the reader both loop to this count, so one pass reads back exactly the records
// that one pass wrote.
constexpr int kRecords = 1000000;

// One record: the mix of a person's row in a saved game.
void writeRecord(SaveFile& file, int i)
{
    file.outputInt32(i);
    file.outputChar(qint8(i & 1));
    file.outputDouble(i * 0.25);
    // One record in five, 200,000 of the million, carries a null string; the others carry a name
    // with a letter outside ASCII.
    file.outputString(i % 5 == 0 ? QString() : QStringLiteral("Vargast Ørlanthsson"));
    // Widened before the shift: the last index, 999,999, shifted by 20 is about 1.05e12, far past
    // 32 bits.
    file.outputInt64(qint64(i) << 20);
}

// Reads the fields in the order and types of writeRecord; a field changed in one must change in
// the other.
void readRecord(SaveFile& file)
{
    benchmark::DoNotOptimize(file.readInt32());
    benchmark::DoNotOptimize(file.readChar());
    benchmark::DoNotOptimize(file.readDouble());
    benchmark::DoNotOptimize(file.readString());
    benchmark::DoNotOptimize(file.readInt64());
}

// Made on the first call and shared by all four benchmarks; the directory goes when the static is
// destroyed at exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString streamPath() { return folder().filePath(QStringLiteral("stream.vh")); }
QString rawPath() { return folder().filePath(QStringLiteral("raw.bin")); }

void writeStream()
{
    SaveFile file;
    file.openForSaveTo(streamPath());
    for (int i = 0; i < kRecords; ++i) writeRecord(file, i);
    file.close();
}

// The stream's bytes, for the raw peer.
const QByteArray& streamBytes()
{
    // The write and read-back happen once, on the first call. Each benchmark calls this ahead of
    // its timed loop, so that cost stays out of the timings.
    static const QByteArray bytes = [] {
        writeStream();
        QFile f(streamPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    return bytes;
}

void setRate(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    // Millions of bytes (1e6, not 2^20) per second.
    state.counters["MB"] = benchmark::Counter(double(state.iterations()) * double(bytes) / 1e6,
                                                benchmark::Counter::kIsRate);
    state.counters["records"] = kRecords;
}

void BM_SaveStreamWrite(benchmark::State& state)
{
    const qint64 bytes = streamBytes().size();
    for (auto _ : state) writeStream();
    setRate(state, bytes);
}

void BM_SaveStreamRead(benchmark::State& state)
{
    const qint64 bytes = streamBytes().size();
    // Written anew before the loop, as BM_RawFread does with its own file, so both reads start
    // from a file just written.
    writeStream();
    for (auto _ : state) {
        SaveFile file;
        file.openForLoadFrom(streamPath());
        for (int i = 0; i < kRecords; ++i) readRecord(file);
        file.close();
    }
    setRate(state, bytes);
}

void BM_RawFwrite(benchmark::State& state)
{
    const QByteArray& bytes = streamBytes();
    const QByteArray path = rawPath().toLocal8Bit();
    for (auto _ : state) {
        FILE* f = std::fopen(path.constData(), "wb");
        // One call for the whole buffer, so the peer pays for no work per record.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
        std::fclose(f);
    }
    setRate(state, bytes.size());
}

void BM_RawFread(benchmark::State& state)
{
    const QByteArray& bytes = streamBytes();
    const QByteArray path = rawPath().toLocal8Bit();
    // The file is made here rather than taken from BM_RawFwrite, so this benchmark also runs alone
    // under a filter.
    FILE* out = std::fopen(path.constData(), "wb");
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fclose(out);
    QByteArray buffer(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        FILE* f = std::fopen(path.constData(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, size_t(buffer.size()), f));
        std::fclose(f);
    }
    setRate(state, bytes.size());
}

}  // namespace

BENCHMARK(BM_SaveStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFread)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
