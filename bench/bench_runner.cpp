// The runner's real main window, in a real X server of its own (Xvfb) or offscreen: the
// teacher's press of RunButton on a large test until the first question is painted, and whole
// runs of 100 questions (draw, show, score, result) from pools of growing size.
#include "BenchSupport.h"
#include "Samples.h"
#include "WindowBench.h"

#include "TestUnit.h"

#include "common/TestFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QWindow>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace runner;

namespace {

using bench::control;
using bench::settleEvents;
using bench::showAndWait;

// The real main window, shown, with a test file chosen through its open dialog.
class RunnerWindow
{
public:
    explicit RunnerWindow(const QString &path)
        : m_open(control<QPushButton>(&m_form, "OpenButton"))
        , m_run(control<QPushButton>(&m_form, "RunButton"))
        , m_next(control<QPushButton>(&m_form, "NextButton"))
        , m_count(control<QLineEdit>(&m_form, "CountEdit"))
    {
        showAndWait(m_form);
        platform::FileDialog::answerNext(path);
        m_open->click();
        settleEvents();
        if (!m_run->isEnabled())
            qFatal("RunButton stayed disabled after choosing %s", qPrintable(path));
    }

    // RunButton with the wanted count typed in: LoadTest and the first question.
    void start(int wanted)
    {
        m_count->setText(QString::number(wanted));
        m_run->click();
        settleEvents();
        if (!m_next->isEnabled())
            qFatal("the run did not start");
    }

    // NextButton until the run ends; the result box is answered with OK in advance.
    void finish()
    {
        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        while (m_next->isEnabled()) {
            m_next->click();
            settleEvents();
        }
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        if (shown.size() != 1 || shown.front().caption != QStringLiteral("Внимание!!!"))
            qFatal("the run did not end with the result box alone");
    }

    // RunButton as the teacher presses it, nothing typed in CountEdit, until the first
    // question is painted.
    bench::Seconds timeRun()
    {
        return bench::timeUntilPainted(
            [this] { m_run->click(); }, [](QWidget *w) { return bench::isViewportOf(w, "QuestionCheckList"); });
    }

    const TestRun &run() const { return m_form.run(); }

private:
    TTestForm m_form;
    QPushButton *m_open;
    QPushButton *m_run;
    QPushButton *m_next;
    QLineEdit *m_count;
};

// What showing 100 questions costs in plain Qt: a label and a list of 10 checkable lines
// in a bare main window, filled 100 times.
class BareQuestionWindow
{
public:
    BareQuestionWindow()
    {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        m_label = new QLabel;
        m_label->setWordWrap(true);
        m_list = new QListWidget;
        layout->addWidget(m_label);
        layout->addWidget(m_list);
        m_window.setCentralWidget(central);
        m_window.resize(779, 609);
        showAndWait(m_window);
    }

    void show(const quiz::QuestionRecord &question)
    {
        m_label->setText(question.QuestionText.text());
        m_list->clear();
        for (int i = 0; i < question.AnswerCount; ++i) {
            auto *item = new QListWidgetItem(question.Answers[std::size_t(i)].text(), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        settleEvents();
    }

private:
    QMainWindow m_window;
    QLabel *m_label;
    QListWidget *m_list;
};

// The least a Run must do in plain Qt: one read() of the file, then a question drawn from it
// shown in a label and a list of checkable lines, in a bare main window.
class BareRunWindow
{
public:
    explicit BareRunWindow(QString path) : m_path(std::move(path))
    {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        m_run = new QPushButton(QStringLiteral("Run"));
        m_label = new QLabel;
        m_label->setWordWrap(true);
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("BareList"));
        layout->addWidget(m_run);
        layout->addWidget(m_label);
        layout->addWidget(m_list);
        QObject::connect(m_run, &QPushButton::clicked, m_list, [this] { run(); });
        m_window.setCentralWidget(central);
        m_window.resize(779, 609);
        showAndWait(m_window);
    }

    bench::Seconds timeRun()
    {
        return bench::timeUntilPainted(
            [this] { m_run->click(); }, [](QWidget *w) { return bench::isViewportOf(w, "BareList"); });
    }

private:
    void run()
    {
        const QByteArray bytes = bench::readInOne(m_path);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        m_window.setWindowTitle(bench::fieldText(data + quiz::layout::TestNameOffset));
        const qint64 count = (bytes.size() - quiz::layout::RecordsOffset) / quiz::layout::RecordSize;
        const unsigned char *record =
            data + quiz::layout::RecordsOffset + quiz::layout::RecordSize * qint64(m_random.bounded(quint32(count)));
        m_label->setText(bench::fieldText(record));
        m_list->clear();
        const int answers = record[quiz::layout::AnswerCountOffset];
        for (int i = 0; i < answers; ++i) {
            auto *item = new QListWidgetItem(
                bench::fieldText(record + quiz::layout::AnswersOffset + quiz::layout::AnswerSlotSize * i), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }

    QString m_path;
    QMainWindow m_window;
    QPushButton *m_run;
    QLabel *m_label;
    QListWidget *m_list;
    QRandomGenerator m_random{12345};
};

constexpr int RunLength = 100;
constexpr int ReferencePool = 1000;

void BM_RunButton(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    RunnerWindow window(s.path);
    BareRunWindow bare(s.path);
    bench::timePairs(
        state,
        "Run of " + std::to_string(n) +
            ": RunButton to the first question painted, against a bare label and list filled from one read()",
        1.2, [&] { return window.timeRun(); }, [&] { return bare.timeRun(); }, {.settle = settleEvents});
}

void BM_RunOf100(benchmark::State &state)
{
    const bench::SampleFile &s = bench::sampleFile(ReferencePool);
    RunnerWindow window(s.path);
    BareQuestionWindow bare;
    bench::timePairs(
        state, "Run of 100 questions from 1000, against 100 shown in bare widgets", 0, [&] { window.finish(); },
        [&] {
            for (int i = 0; i < RunLength; ++i)
                bare.show(s.questions.at(i));
        },
        {.beforeMeasured = [&] { window.start(RunLength); }});
}

// A run from a big pool against a run from the reference pool plus what only a big pool
// must cost: removing each asked question from it. A ratio near 1 means no draw does any
// other work over the whole pool.
void BM_RunFromGrowingPool(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &big = bench::sampleFile(n);
    const bench::SampleFile &small = bench::sampleFile(ReferencePool);
    RunnerWindow window(big.path);
    RunnerWindow reference(small.path);
    QList<quiz::QuestionRecord> pool;
    QRandomGenerator random(12345);
    bench::timePairs(
        state,
        "Run of 100 questions from " + std::to_string(n) + ", against one from 1000 plus 100 removals from " +
            std::to_string(n),
        1.25, [&] { window.finish(); },
        [&] {
            reference.finish();
            for (int i = 0; i < RunLength; ++i)
                pool.removeAt(qsizetype(random.bounded(quint32(pool.size()))));
        },
        {.beforeMeasured = [&] { window.start(RunLength); },
            .beforeBaseline =
                [&] {
                    reference.start(RunLength);
                    pool = big.questions;
                    pool.detach();
                }});
    pool.clear();
}

// A run of five questions in the real window, in a process of its own (this program started
// again with --run-five), which writes its peak resident memory (the kernel's VmHWM) in KiB to
// the report file.
int runFive(const char *path, const char *report)
{
    {
        RunnerWindow window(QString::fromLocal8Bit(path));
        window.start(5);
        window.finish();
    }
    QFile self(QStringLiteral("/proc/self/status"));
    QByteArray peak;
    if (self.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : self.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first();
        }
    }
    QFile out(QString::fromLocal8Bit(report));
    return !peak.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(peak) == peak.size() ? 0 : 3;
}

long long peakOfFive(const QString &path)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("peak"));
    QByteArray self("bench_runner"), option("--run-five"), file = QFile::encodeName(path),
                                                           out = QFile::encodeName(report);
    char *argv[] = {self.data(), option.data(), file.data(), out.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("the run of five from %s did not end", qPrintable(path));
    QFile f(report);
    bool ok = false;
    const long long kib = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        qFatal("the run of five from %s left no peak", qPrintable(path));
    return kib * 1024;
}

// The runner's peak memory for a run of five questions from a test of 2 GB, against the same
// run from a test of 1,000 questions: the test is a sparse file (a header, then records of
// zeros the disk does not hold), made in a temporary folder and removed after.
void BM_RunOfFiveFrom2GB(benchmark::State &state)
{
    constexpr qint64 Questions = 2'000'000'000 / quiz::layout::RecordSize;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2GB.tst"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !quiz::WriteTestFile(file, QStringLiteral("2 ГБ"), {}) ||
            !file.seek(quiz::layout::QuestionCountOffset))
            qFatal("cannot make %s", qPrintable(path));
        const qint32 count = qToLittleEndian(qint32(Questions));
        if (file.write(reinterpret_cast<const char *>(&count), 4) != 4 ||
            !file.resize(quiz::layout::fileSize(Questions)))
            qFatal("cannot make %s", qPrintable(path));
    }
    const bench::SampleFile &small = bench::sampleFile(ReferencePool);
    long long big = 0, reference = 0;
    for (auto _ : state) {
        big = peakOfFive(path);
        reference = peakOfFive(small.path);
    }
    bench::Figure f;
    f.name = "Run of 5 from a test of 2 GB (" + std::to_string(Questions) +
             " questions), peak memory, against a run of 5 from 1000";
    f.measured = double(big) / (1 << 20);
    f.baseline = double(reference) / (1 << 20);
    f.unit = "MiB";
    f.ratio = f.measured / f.baseline;
    f.goal = 1.1;
    f.met = f.ratio <= f.goal;
    state.counters["ratio"] = f.ratio;
    bench::record(std::move(f));
}

BENCHMARK(BM_RunButton)->Arg(10000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOf100)->MinTime(1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFromGrowingPool)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFromGrowingPool)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOfFiveFrom2GB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--run-five") == 0) {
        // The parent's X server or offscreen platform, from the environment it left.
        platform::Application app(argc, argv, QStringLiteral("quizrunner"));
        platform::Prompts::resetForTesting();
        return runFive(argv[2], argv[3]);
    }
    const bench::WindowPlatform windows(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    // The result box of every run is looked at.
    platform::Prompts::resetForTesting();
    const std::string title = "Runner: the main window, " + windows.name();
    return bench::runAll(argc, argv, title.c_str());
}
