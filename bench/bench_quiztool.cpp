// quiztool's conversions against ReadTestFile of the same test: a test exported to each
// format, the same questions imported back into a test, the whole command with its files,
// and the memory an import holds as the number of questions grows.
#include "BenchSupport.h"
#include "Samples.h"

#include "Aiken.h"
#include "Cli.h"
#include "Formats.h"
#include "Gift.h"
#include "Html.h"
#include "MoodleXml.h"
#include "Question.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quiztool::Format;

std::string formatName(const Format &f)
{
    return f.title.toString().toStdString();
}

// A test as teachers write them: a question of a line, four short answers, one right.
QList<quiz::QuestionRecord> typicalQuestions(int n)
{
    QList<quiz::QuestionRecord> questions;
    questions.reserve(n);
    for (int q = 0; q < n; ++q) {
        quiz::QuestionRecord r;
        r.QuestionText = QStringLiteral("Вопрос %1: в каком году была основана Москва?").arg(q + 1);
        r.AnswerCount = 4;
        const char16_t *answers[] = {u"в 1147 году", u"в 1240 году", u"в 988 году", u"в 1380 году"};
        for (int a = 0; a < 4; ++a) {
            r.Answers[std::size_t(a)] = QStringView(answers[a]);
            r.RightFlags[std::size_t(a)] = a == q % 4 ? 1 : 0;
        }
        questions.append(r);
    }
    return questions;
}

// A test saved in a folder of its own, and its questions in each format; made once per size.
struct Sample
{
    QTemporaryDir dir;
    QString path;
    QString title;
    QList<quiz::QuestionRecord> questions;
    std::map<const Format *, QByteArray> exported;

    QString scratch(const QString &name) const { return dir.filePath(name); }
};

enum class Kind { Typical, Largest };

const Sample &sample(Kind kind, int n)
{
    static std::map<std::pair<Kind, int>, std::unique_ptr<Sample>> samples;
    std::unique_ptr<Sample> &slot = samples[{kind, n}];
    if (slot)
        return *slot;
    slot = std::make_unique<Sample>();
    Sample &s = *slot;
    s.path = s.dir.filePath(QStringLiteral("sample.tst"));
    s.title = kind == Kind::Typical ? QStringLiteral("История") : bench::sampleTitle(n).text();
    // The largest questions hold several right answers, which Aiken cannot take; one is enough.
    s.questions = kind == Kind::Typical ? typicalQuestions(n) : bench::sampleQuestions(n);
    quiz::WriteTestFile(s.path, s.title, s.questions);
    for (const Format *f : quiztool::formats()) {
        QBuffer buffer(&s.exported[f]);
        buffer.open(QIODevice::WriteOnly);
        quiztool::Diagnostics diagnostics;
        f->write(s.title, s.questions, buffer, diagnostics);
    }
    return s;
}

std::string name(const char *what, const Format &f, Kind kind, int n)
{
    return std::string(what) + " " + formatName(f) + (kind == Kind::Typical ? ", typical" : ", largest") + "/" +
           std::to_string(n);
}

// The goal is met at 100,000 typical questions, a bank larger than any school keeps, converted
// while the teacher waits: an export within 500 ms, an import (one pass on one thread) within
// a second. The other sizes are reported for the trend.
void absoluteGoal(const std::string &figure, Kind kind, int n, bool import)
{
    if (kind == Kind::Typical && n >= 100000)
        bench::requireAtMost(figure, import ? 1000 : 500, import ? "< 1 s" : "< 500 ms");
}

std::optional<quiz::TestContents> readOrDie(const QString &path)
{
    auto contents = quiz::ReadTestFile(path);
    if (!contents)
        qFatal("the sample %s does not read back", qPrintable(path));
    return contents;
}

// Reading the test and writing its questions in the format, into memory.
void BM_Export(benchmark::State &state, const Format *format, Kind kind)
{
    const int n = int(state.range(0));
    const Sample &s = sample(kind, n);
    const std::string figure = name("Export to", *format, kind, n);
    bench::timePairs(
        state, figure, 0,
        [&] {
            // What was made is handed out, so that it is freed after the clock stopped, as the
            // baseline's test is.
            std::pair<std::optional<quiz::TestContents>, QByteArray> made{readOrDie(s.path), QByteArray()};
            QBuffer buffer(&made.second);
            buffer.open(QIODevice::WriteOnly);
            quiztool::Diagnostics diagnostics;
            format->write(made.first->TestName.text(), made.first->Questions, buffer, diagnostics);
            return made;
        },
        [&] { return readOrDie(s.path); });
    absoluteGoal(figure, kind, n, false);
}

// The questions of the format read into records and written as a test file, into memory,
// in one pass on one thread.
void BM_Import(benchmark::State &state, const Format *format, Kind kind)
{
    const int n = int(state.range(0));
    const Sample &s = sample(kind, n);
    const QByteArray &input = s.exported.at(format);
    const std::string figure = name("Import from", *format, kind, n);
    bench::timePairs(
        state, figure, 0,
        [&] {
            quiztool::Diagnostics diagnostics;
            quiztool::ImportSink sink(diagnostics);
            format->read(input, sink);
            std::pair<QList<quiz::QuestionRecord>, QByteArray> made{sink.takeRecords(), QByteArray()};
            made.second.reserve(quiz::layout::fileSize(made.first.size()));
            QBuffer buffer(&made.second);
            buffer.open(QIODevice::WriteOnly);
            quiz::WriteTestFile(buffer, s.title, made.first);
            return made;
        },
        [&] { return readOrDie(s.path); });
    absoluteGoal(figure, kind, n, true);
}

// The XML import against the XML reader alone, token by token through the
// same file: how much of the import's time is the reader's own.
void BM_ImportXmlAgainstReader(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Sample &s = sample(Kind::Typical, n);
    const QByteArray &input = s.exported.at(&quiztool::MoodleXmlFormat);
    bench::timePairs(
        state, "Import from Moodle XML, typical, against QXmlStreamReader reading it/" + std::to_string(n), 0,
        [&] {
            quiztool::Diagnostics diagnostics;
            quiztool::ImportSink sink(diagnostics);
            quiztool::importMoodleXml(input, sink);
            return sink.takeRecords();
        },
        [&] {
            QXmlStreamReader xml(input);
            qsizetype tokens = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                ++tokens;
            }
            return tokens;
        });
}

// The whole command as a teacher runs it, files and all: the output is saved safely (synced
// to disk and renamed), which the baseline's plain read does not pay.
void BM_Command(benchmark::State &state, bool exporting)
{
    const int n = int(state.range(0));
    const Sample &s = sample(Kind::Typical, n);
    const QString gift = s.scratch(QStringLiteral("in.gift"));
    {
        QFile f(gift);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(s.exported.at(&quiztool::GiftFormat)) != s.exported.at(&quiztool::GiftFormat).size())
            qFatal("cannot write %s", qPrintable(gift));
    }
    const QStringList arguments =
        exporting
            ? QStringList{"export", "--to", "gift", "--force", "-o", s.scratch(QStringLiteral("out.gift")), s.path}
            : QStringList{"import", "--from", "gift", "--force", "-o", s.scratch(QStringLiteral("out.tst")), gift};
    const std::string figure = std::string(exporting ? "quiztool export --to gift" : "quiztool import --from gift") +
                               ", typical, with its files/" + std::to_string(n);
    bench::timePairs(
        state, figure, 0,
        [&] {
            QByteArray none;
            QBuffer in(&none), out(&none), err(&none);
            in.open(QIODevice::ReadOnly);
            out.open(QIODevice::WriteOnly);
            err.open(QIODevice::WriteOnly);
            quiztool::Console console{in, out, err};
            if (quiztool::run(arguments, console) != quiztool::Success)
                qFatal("the command failed");
        },
        [&] { return readOrDie(s.path); });
}

// Resident memory held by an import, per question, at one size against a tenth of it: a
// ratio near 1 means the memory grows in proportion to the questions.
void BM_ImportMemory(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto perQuestion = [](int count) {
        const Sample &s = sample(Kind::Typical, count);
        const QByteArray &input = s.exported.at(&quiztool::GiftFormat);
        const long long before = bench::residentBytes();
        quiztool::Diagnostics diagnostics;
        quiztool::ImportSink sink(diagnostics);
        quiztool::importGift(input, sink);
        const long long after = bench::residentBytes();
        benchmark::DoNotOptimize(sink.records().size());
        return double(after - before) / count;
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small = perQuestion(n / 10);
        large = perQuestion(n);
    }
    state.counters["bytes_per_question"] = large;
    bench::Figure f;
    f.name = "Import from GIFT memory/" + std::to_string(n) + " against /" + std::to_string(n / 10);
    f.measured = large;
    f.baseline = small;
    f.unit = "B/question";
    f.ratio = small > 0 ? large / small : 0;
    f.goal = 1.2;
    f.met = f.ratio <= f.goal;
    bench::record(std::move(f));
}

// Qt's own XML writer against the hand-written one, on the same questions with the same
// elements: the hand-written one stays only while Qt's would take the export of 100,000
// questions past its 500 ms (the row at 100,000 says so).
void BM_XmlWriterQtAgainstOurs(benchmark::State &state)
{
    const int n = int(state.range(0));
    const Sample &s = sample(Kind::Typical, n);
    bench::timePairs(
        state, "Export to Moodle XML through QXmlStreamWriter against the hand-written writer/" + std::to_string(n), 0,
        [&] {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            QXmlStreamWriter w(&buffer);
            w.setAutoFormatting(true);
            w.setAutoFormattingIndent(2);
            w.writeStartDocument();
            w.writeStartElement(QStringLiteral("quiz"));
            for (const quiz::QuestionRecord &r : s.questions) {
                const quiztool::Question q = quiztool::questionOf(r);
                w.writeStartElement(QStringLiteral("question"));
                w.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
                w.writeStartElement(QStringLiteral("name"));
                w.writeTextElement(QStringLiteral("text"), q.text.simplified());
                w.writeEndElement();
                w.writeStartElement(QStringLiteral("questiontext"));
                w.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
                w.writeTextElement(QStringLiteral("text"), q.text);
                w.writeEndElement();
                w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
                w.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
                w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("false"));
                w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
                for (const quiztool::Answer &a : q.answers) {
                    w.writeStartElement(QStringLiteral("answer"));
                    w.writeAttribute(QStringLiteral("fraction"), a.right ? QStringLiteral("100") : QStringLiteral("0"));
                    w.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
                    w.writeTextElement(QStringLiteral("text"), a.text);
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndDocument();
            return out;
        },
        [&] {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            quiztool::Diagnostics diagnostics;
            quiztool::exportMoodleXml(s.title, s.questions, buffer, diagnostics);
            return out;
        });
}

// Qt's HTML reader (a text document made of the fragment) against the hand-written
// HTML-to-text, on the texts of a bank as the platform's editor writes them: a question and
// four answers each.
void BM_HtmlQtAgainstOurs(benchmark::State &state)
{
    const int n = int(state.range(0));
    QStringList texts;
    for (int q = 0; q < n; ++q) {
        texts << QStringLiteral("<p dir=\"ltr\" style=\"text-align: left;\">Вопрос %1: в каком году <b>была</b> "
                                "основана&nbsp;Москва?<br></p>")
                     .arg(q + 1);
        for (const char16_t *a : {u"в 1147 году", u"в 1240 году", u"в 988 году", u"в 1380 году"})
            texts << QStringLiteral("<p dir=\"ltr\">%1</p>").arg(QStringView(a));
    }
    bench::timePairs(
        state,
        "HTML to text through QTextDocumentFragment against the hand-written reader, texts of /" + std::to_string(n) +
            " questions",
        0,
        [&] {
            qsizetype size = 0;
            for (const QString &t : texts)
                size += QTextDocumentFragment::fromHtml(t).toPlainText().size();
            return size;
        },
        [&] {
            qsizetype size = 0;
            for (const QString &t : texts)
                size += quiztool::htmlToPlain(t).text.size();
            return size;
        });
}

// Peak resident memory of quiztool in a process of its own: this program started again with
// --run-quiztool, which runs quiztool's main and then writes its peak (the kernel's VmHWM of
// the new program, which a fork's usage figures would mix with this one's) to a file.
long long peakOfQuiztool(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("peak"));
    QList<QByteArray> args{
        QByteArrayLiteral("bench_quiztool"), QByteArrayLiteral("--run-quiztool"), report.toLocal8Bit()};
    for (const QString &a : arguments)
        args << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        qFatal("quiztool %s did not run to its end", qPrintable(arguments.join(u' ')));
    QFile f(report);
    bool ok = false;
    const long long kib = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        qFatal("quiztool %s left no peak", qPrintable(arguments.join(u' ')));
    return kib * 1024;
}

// The child of peakOfQuiztool(): quiztool's main, then its peak in KiB into the report file.
int runQuiztool(int argc, char **argv)
{
    const char *report = argv[2];
    argv[2] = argv[1];
    const int status = quiztool::main(argc - 2, argv + 2);
    QFile self(QStringLiteral("/proc/self/status"));
    QByteArray peak;
    if (self.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : self.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first();
        }
    }
    QFile out(QString::fromLocal8Bit(report));
    if (peak.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(peak) != peak.size())
        return 3;
    return status;
}

// An input of the format written to a file, read by quiztool import; the goal is a peak
// within twice the input plus the records it writes, above what quiztool takes doing nothing.
void peakRow(const std::string &figure, const QString &format, const QString &input, int records)
{
    static const long long idle = peakOfQuiztool({QStringLiteral("--version")});
    const QString target = input + QStringLiteral(".tst");
    const long long peak = peakOfQuiztool({QStringLiteral("import"), QStringLiteral("--from"), format,
        QStringLiteral("--force"), QStringLiteral("-o"), target, input});
    QFile::remove(target);
    constexpr double MB = 1 << 20;
    bench::Figure f;
    f.name = figure;
    f.measured = double(peak) / MB;
    f.baseline = double(idle + 2 * QFileInfo(input).size() + qint64(records) * quiz::layout::RecordSize) / MB;
    f.unit = "MiB";
    f.ratio = f.measured / f.baseline;
    f.goal = 1.0;
    f.met = f.ratio <= f.goal;
    bench::record(std::move(f));
}

void BM_ImportPeakMemory(benchmark::State &state, const Format *format)
{
    const int n = int(state.range(0));
    const Sample &s = sample(Kind::Typical, n);
    const QString input = s.scratch(QStringLiteral("peak.in"));
    {
        QFile f(input);
        const QByteArray &bytes = s.exported.at(format);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(input));
    }
    for (auto _ : state)
        peakRow(std::string("quiztool import --from ") + formatName(*format) +
                    " against 2 × input + records, peak memory/" + std::to_string(n),
            format->name.toString(), input, n);
    QFile::remove(input);
}

// One line of 200 MB in a question: passed over with a message, never decoded whole.
void BM_LongLinePeakMemory(benchmark::State &state, const Format *format)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("line.in"));
    {
        const QByteArray line(200 << 20, 'x');
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(input));
        if (format == &quiztool::GiftFormat)
            f.write("Q{=a ~b}\n\n" + line + "{=a ~b}\n");
        else if (format == &quiztool::AikenFormat)
            f.write("Q\nA. a\nB. b\nANSWER: A\n\n" + line + "\nA. a\nB. b\nANSWER: A\n");
        else
            f.write("<quiz><question type=\"multichoice\"><questiontext><text>" + line +
                    "</text></questiontext><answer fraction=\"100\"><text>a</text></answer></question>"
                    "<question type=\"multichoice\"><questiontext><text>Q</text></questiontext>"
                    "<answer fraction=\"100\"><text>a</text></answer></question></quiz>");
        if (f.error() != QFileDevice::NoError)
            qFatal("cannot write %s", qPrintable(input));
    }
    for (auto _ : state)
        peakRow(std::string("quiztool import --from ") + formatName(*format) +
                    ", a line of 200 MB, against 2 × input + records, peak memory",
            format->name.toString(), input, 1);
}

// Memory first, while the heap is still small and fresh. The largest tests take seconds a
// conversion: one pair each, one side first in each.
BENCHMARK(BM_ImportMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPeakMemory, gift, &quiztool::GiftFormat)->Arg(100000)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportPeakMemory, xml, &quiztool::MoodleXmlFormat)->Arg(100000)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportPeakMemory, aiken, &quiztool::AikenFormat)->Arg(100000)->Iterations(1);
BENCHMARK_CAPTURE(BM_LongLinePeakMemory, gift, &quiztool::GiftFormat)->Iterations(1);
BENCHMARK_CAPTURE(BM_LongLinePeakMemory, xml, &quiztool::MoodleXmlFormat)->Iterations(1);
BENCHMARK_CAPTURE(BM_LongLinePeakMemory, aiken, &quiztool::AikenFormat)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, gift_typical, &quiztool::GiftFormat, Kind::Typical)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, xml_typical, &quiztool::MoodleXmlFormat, Kind::Typical)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, aiken_typical, &quiztool::AikenFormat, Kind::Typical)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, gift_typical, &quiztool::GiftFormat, Kind::Typical)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xml_typical, &quiztool::MoodleXmlFormat, Kind::Typical)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, aiken_typical, &quiztool::AikenFormat, Kind::Typical)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWriterQtAgainstOurs)->Arg(10000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWriterQtAgainstOurs)->Arg(100000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlQtAgainstOurs)->Arg(10000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXmlAgainstReader)->Arg(100000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, gift_largest, &quiztool::GiftFormat, Kind::Largest)
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, gift_largest, &quiztool::GiftFormat, Kind::Largest)
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, xml_largest, &quiztool::MoodleXmlFormat, Kind::Largest)
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xml_largest, &quiztool::MoodleXmlFormat, Kind::Largest)
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, export, true)->Arg(100000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, import, false)
    ->Arg(100000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The peak memory rows start this program again as quiztool alone.
    if (argc > 2 && qstrcmp(argv[1], "--run-quiztool") == 0)
        return runQuiztool(argc, argv);
    // Qt's HTML reader lays text out with fonts, which takes a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runAll(argc, argv, "quiztool: conversions against ReadTestFile of the same test");
}
