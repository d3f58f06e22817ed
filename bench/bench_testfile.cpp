// ReadTestFile and WriteTestFile against a plain read and write of the same bytes, and the
// memory that a read test holds against the size of its records.
#include "BenchSupport.h"
#include "Samples.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace {

using bench::SampleFile;

QByteArray plainRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    return file.readAll();
}

void plainWrite(const QString &path, const QByteArray &image)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        qFatal("cannot write %s", qPrintable(path));
}

// What WriteTestFile does besides the format: a temporary file, flushed to disk and renamed
// over the old one, so that a failed save never leaves a half-written test.
void atomicWrite(const QString &path, const QByteArray &image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
}

// Writes back what the last write left dirty, untimed, so the next timed write starts on an
// idle disk whichever side went before it.
void settleDisk()
{
    ::sync();
}

std::string name(const char *what, int n)
{
    return std::string(what) + "/" + std::to_string(n);
}

// The goal holds at 100,000 questions; the smaller sizes are reported for the trend.
double goalFor(int n)
{
    return n >= 100000 ? 2.0 : 0.0;
}

void BM_ReadTestFileMemory(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    double perQuestion = 0;
    for (auto _ : state) {
        const long long before = bench::residentBytes();
        auto contents = quiz::ReadTestFile(s.path);
        const long long after = bench::residentBytes();
        if (!contents || contents->Questions.size() != n)
            qFatal("sample did not read back");
        perQuestion = double(after - before) / n;
        benchmark::DoNotOptimize(contents);
    }
    const double record = double(quiz::layout::RecordSize);
    state.counters["bytes_per_question"] = perQuestion;
    state.counters["ratio"] = perQuestion / record;
    bench::Figure f;
    f.name = name("ReadTestFile memory", n);
    f.measured = perQuestion;
    f.baseline = record;
    f.unit = "B/question";
    f.ratio = perQuestion / record;
    f.goal = 1.2;
    f.met = f.ratio <= f.goal;
    bench::record(std::move(f));
}

void BM_ReadTestFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("ReadTestFile", n), goalFor(n), [&] { return quiz::ReadTestFile(s.path); },
        [&] { return plainRead(s.path); });
    state.SetBytesProcessed(state.iterations() * s.image.size());
}

void BM_WriteTestFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("WriteTestFile", n), goalFor(n),
        [&] { quiz::WriteTestFile(s.scratch(QStringLiteral("test.out")), s.title, s.questions); },
        [&] { plainWrite(s.scratch(QStringLiteral("plain.out")), s.image); }, {.settle = settleDisk});
    state.SetBytesProcessed(state.iterations() * s.image.size());
}

void BM_WriteTestFileAtomic(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("WriteTestFile against an atomic copy (QSaveFile)", n), 0,
        [&] { quiz::WriteTestFile(s.scratch(QStringLiteral("test.out")), s.title, s.questions); },
        [&] { atomicWrite(s.scratch(QStringLiteral("plain.out")), s.image); }, {.settle = settleDisk});
}

// The same two procedures on a memory buffer: their own cost without the file system's.
void BM_ReadTestFileBuffer(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("ReadTestFile, memory buffer", n), 0,
        [&] {
            QBuffer buffer(const_cast<QByteArray *>(&s.image));
            buffer.open(QIODevice::ReadOnly);
            return quiz::ReadTestFile(buffer);
        },
        [&] {
            QBuffer buffer(const_cast<QByteArray *>(&s.image));
            buffer.open(QIODevice::ReadOnly);
            return buffer.readAll();
        });
}

void BM_WriteTestFileBuffer(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("WriteTestFile, memory buffer", n), 0,
        [&] {
            QByteArray out;
            out.reserve(s.image.size());
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            quiz::WriteTestFile(buffer, s.title, s.questions);
            return out;
        },
        [&] {
            QByteArray out;
            out.reserve(s.image.size());
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            buffer.write(s.image);
            return out;
        });
}

// Memory first, while the heap is still small and fresh. At 100,000 questions a fixed count
// of pairs keeps the median meaningful where the library would settle for one or two.
BENCHMARK(BM_ReadTestFileMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTestFile)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTestFile)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFile)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFile)->Arg(100000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFileAtomic)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFileAtomic)->Arg(100000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTestFileBuffer)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFileBuffer)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runAll(
        argc, argv, "Test file: ReadTestFile and WriteTestFile against a plain QFile copy of the same bytes");
}
