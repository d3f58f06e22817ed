// ReadTestFile and WriteTestFile against the least that reading and saving the same bytes
// takes (one read(), one write of the same atomic save), and the memory that a read test
// holds against the size of its records.
#include "BenchSupport.h"
#include "Samples.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

using bench::SampleFile;

// The least any reader must do: one read() of the whole file into a malloc'd buffer, as
// fresh as the list that ReadTestFile fills.
std::unique_ptr<char, decltype(&std::free)> plainRead(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        qFatal("cannot open %s", qPrintable(path));
    std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char *>(std::malloc(std::size_t(st.st_size))), &std::free);
    if (!buffer || ::read(fd, buffer.get(), std::size_t(st.st_size)) != st.st_size)
        qFatal("cannot read %s", qPrintable(path));
    ::close(fd);
    return buffer;
}

// One write() of the file image, unsynchronised, as a plain QFile does it.
void plainWrite(const QString &path, const QByteArray &image)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The same atomic save as WriteTestFile's, done with one write: a temporary file, flushed
// to disk and renamed over the old one.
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

// The write's goal holds at 10,000 and 100,000 questions; 1,000 is reported for the trend.
double goalFor(int n, double goal)
{
    return n >= 10000 ? goal : 0.0;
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
    f.goal = 1.05;
    f.met = f.ratio <= f.goal;
    bench::record(std::move(f));
}

void BM_ReadTestFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("ReadTestFile, against one read() into a malloc'd buffer", n), 1.1,
        [&] { return quiz::ReadTestFile(s.path); }, [&] { return plainRead(s.path); });
    state.SetBytesProcessed(state.iterations() * s.image.size());
}

void BM_WriteTestFile(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("WriteTestFile, against the atomic save in one write (QSaveFile)", n), goalFor(n, 1.1),
        [&] { quiz::WriteTestFile(s.scratch(QStringLiteral("test.out")), s.title, s.questions); },
        [&] { atomicWrite(s.scratch(QStringLiteral("plain.out")), s.image); }, {.settle = settleDisk});
    state.SetBytesProcessed(state.iterations() * s.image.size());
}

// The device writer alone onto a plain QFile, against one write() of the image: what the
// format's writing costs without the safe save's sync and rename.
void BM_WriteTestFilePlain(benchmark::State &state)
{
    const int n = int(state.range(0));
    const SampleFile &s = bench::sampleFile(n);
    bench::timePairs(
        state, name("WriteTestFile onto a plain QFile, against one write()", n), 0,
        [&] {
            QFile file(s.scratch(QStringLiteral("test.out")));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                !quiz::WriteTestFile(file, s.title, s.questions))
                qFatal("cannot write the test");
        },
        [&] { plainWrite(s.scratch(QStringLiteral("plain.out")), s.image); }, {.settle = settleDisk});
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
BENCHMARK(BM_WriteTestFile)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFilePlain)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTestFileBuffer)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTestFileBuffer)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runAll(argc, argv,
        "Test file: ReadTestFile and WriteTestFile against the least that reading and saving the same bytes takes");
}
