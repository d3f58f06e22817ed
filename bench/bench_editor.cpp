// The editor's real windows, in a real X server of their own (Xvfb) or offscreen: opening a
// large test through the open dialog into a question window, what memory that takes,
// selecting its questions one after another, and what the author does in a very large test.
#include "BenchSupport.h"
#include "Samples.h"
#include "WindowBench.h"

#include "EditorStartup.h"
#include "RecoveryStore.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"

#include "common/TestFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

using namespace editor;

namespace {

constexpr int OpenSize = 10000;
// The largest test the interactions are timed in.
constexpr int LargeSize = 250000;

using bench::control;
using bench::settleEvents;
using bench::showAndWait;
using bench::waitExposed;

bool isQuestionTree(QWidget *widget)
{
    return bench::isViewportOf(widget, "QuestionTreeView");
}

// The editor as it starts: its five windows, the main one shown.
class Editor
{
public:
    Editor() : m_open(control<QAbstractButton>(TestEditorForm, "OpenButton"))
    {
        editor::showMainWindow();
        waitExposed(*TestEditorForm);
    }

    // Open on the tool bar, the file chosen in its dialog: the question window is shown.
    TQuestionResultForm *open(const QString &path)
    {
        platform::FileDialog::answerNext(path);
        m_open->click();
        settleEvents();
        TQuestionResultForm *window = TestEditorForm->activeQuestionWindow();
        if (!window)
            qFatal("no question window for %s", qPrintable(path));
        return window;
    }

    // Open as the author does it: the path typed into the open dialog and Enter pressed;
    // timed from the Enter until the question window's tree is painted.
    bench::Seconds openTyped(const QString &path) { return bench::timeDialogEnter(m_open, path, isQuestionTree); }

    void closeAll()
    {
        // What a benchmark changed is never kept: each changed test's question is answered Discard.
        for (QMdiSubWindow *child : TestEditorForm->frame()->subWindowList()) {
            if (TQuestionResultForm *window = editor::questionWindowOf(child);
                window && window->document().isModified())
                platform::Prompts::answerNextMessage(QMessageBox::Discard);
        }
        TestEditorForm->frame()->closeAllSubWindows();
        settleEvents();
        if (!TestEditorForm->frame()->subWindowList().isEmpty())
            qFatal("a question window stayed open");
    }

private:
    editor::EditorWindows m_windows;
    QAbstractButton *m_open;
};

// Made in main(), within the application's life.
Editor *g_editor = nullptr;

Editor &theEditor()
{
    return *g_editor;
}

void BM_OpenTest(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    Editor &editor = theEditor();
    const std::string name = "OpenTest into a question window, against ReadTestFile/" + std::to_string(n);
    bench::timePairs(
        state, name, 0, [&] { return editor.open(s.path); }, [&] { return quiz::ReadTestFile(s.path); },
        {.settle = [&] { editor.closeAll(); }});
    bench::requireAtMost(name, 100, "< 100 ms");
}

// The least an Open must do in plain Qt: the same dialog, one read() of the file, and a tree
// with uniform row heights filled with the question texts, in a bare main window.
class BareOpenWindow
{
public:
    BareOpenWindow() : m_dialog(platform::FileDialog::Mode::Open, QStringLiteral("Файлы тестов (*.tst)"))
    {
        m_open = new QPushButton(QStringLiteral("Open"));
        m_window.setMenuWidget(m_open);
        QObject::connect(m_open, &QPushButton::clicked, &m_window, [this] { open(); });
        m_window.resize(TTestEditorForm::ClientSize);
        showAndWait(m_window);
    }

    bench::Seconds openTyped(const QString &path)
    {
        return bench::timeDialogEnter(m_open, path, [](QWidget *w) { return bench::isViewportOf(w, "BareTree"); });
    }

    void close()
    {
        m_window.setCentralWidget(new QWidget);
        settleEvents();
    }

private:
    void open()
    {
        const std::optional<QString> path = m_dialog.exec(&m_window);
        if (!path)
            return;
        const QByteArray bytes = bench::readInOne(*path);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        auto *tree = new QTreeWidget;
        tree->setObjectName(QStringLiteral("BareTree"));
        tree->setUniformRowHeights(true);
        tree->setHeaderHidden(true);
        QList<QTreeWidgetItem *> entries;
        const qint64 count = (bytes.size() - quiz::layout::RecordsOffset) / quiz::layout::RecordSize;
        entries.reserve(count);
        for (qint64 i = 0; i < count; ++i) {
            const unsigned char *record = data + quiz::layout::RecordsOffset + quiz::layout::RecordSize * i;
            entries.append(new QTreeWidgetItem(QStringList{bench::fieldText(record)}));
        }
        tree->addTopLevelItems(entries);
        m_window.setCentralWidget(tree);
    }

    QMainWindow m_window;
    QPushButton *m_open;
    platform::FileDialog m_dialog;
};

// Made in main(), within the application's life.
BareOpenWindow *g_bareOpen = nullptr;

// Enter in the open dialog until the question window's tree is painted, against the bare
// program doing the least the same Open needs. From 100,000 questions on, the question window,
// which copies no text, is to be the faster.
void BM_OpenTyped(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    Editor &editor = theEditor();
    bench::timePairs(
        state,
        "Open of " + std::to_string(n) +
            ": Enter in the open dialog to the question window painted, against a bare tree filled from one read()",
        n >= 100000 ? 1.0 : 1.3, [&] { return editor.openTyped(s.path); },
        [&] { return g_bareOpen->openTyped(s.path); }, {.settle = [&] {
            editor.closeAll();
            g_bareOpen->close();
        }});
}

// The memory an Open takes at its peak, against what the question window holds after it; and
// what it holds, against the records' own 3088 bytes each.
void BM_OpenMemory(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    Editor &editor = theEditor();
    double peak = 0, held = 0;
    for (auto _ : state) {
        const long long before = bench::residentBytes();
        if (!bench::resetPeakResident())
            qFatal("the peak of resident memory cannot be reset here (/proc/self/clear_refs)");
        editor.openTyped(s.path);
        peak = double(bench::peakResidentBytes() - before);
        held = double(bench::residentBytes() - before);
        editor.closeAll();
    }
    bench::Figure f;
    f.name = "Open of " + std::to_string(n) + ": peak memory, against what the question window holds afterwards";
    f.measured = peak / 1e6;
    f.baseline = held / 1e6;
    f.unit = "MB";
    f.ratio = held > 0 ? peak / held : 0;
    f.goal = 1.1;
    f.met = f.ratio <= f.goal;
    state.counters["ratio"] = f.ratio;
    bench::record(std::move(f));

    bench::Figure h;
    h.name = "Open of " + std::to_string(n) + ": memory the question window holds, against 3088 B a question";
    h.measured = held / n;
    h.baseline = double(quiz::layout::RecordSize);
    h.unit = "B/question";
    h.ratio = h.measured / h.baseline;
    h.goal = 1.1;
    h.met = h.ratio <= h.goal;
    state.counters["held_ratio"] = h.ratio;
    bench::record(std::move(h));
}

// A bare tree of as many entries and a bare table of the answers, filled the same way, over a
// list of records of its own.
class BareQuestionView
{
public:
    explicit BareQuestionView(const QList<quiz::QuestionRecord> &questions)
        : m_questions(questions.begin(), questions.end())
    {
        auto *central = new QWidget;
        auto *layout = new QHBoxLayout(central);
        m_tree = new QTreeWidget;
        m_tree->setHeaderHidden(true);
        // As the question window's tree: every row as high as the first.
        m_tree->setUniformRowHeights(true);
        m_table = new QTableWidget(0, 2);
        layout->addWidget(m_tree);
        layout->addWidget(m_table);
        QList<QTreeWidgetItem *> entries;
        for (const quiz::QuestionRecord &q : std::as_const(m_questions))
            entries.append(new QTreeWidgetItem(QStringList{q.QuestionText.text()}));
        m_tree->addTopLevelItems(entries);
        QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_table, [this] {
            const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
            rebuild(selected.isEmpty() ? nullptr : selected.front());
        });
        m_window.setCentralWidget(central);
        m_window.resize(TTestEditorForm::ClientSize);
        showAndWait(m_window);
    }

    QTreeWidget *tree() const { return m_tree; }

    // The selected entry and its record go; the tree selects the next entry, and its answers
    // are shown.
    void removeSelected()
    {
        const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
        if (selected.isEmpty())
            return;
        const int position = m_tree->indexOfTopLevelItem(selected.front());
        {
            const QSignalBlocker hold(m_tree);
            delete m_tree->takeTopLevelItem(position);
        }
        m_questions.removeAt(position);
        const QList<QTreeWidgetItem *> next = m_tree->selectedItems();
        rebuild(next.isEmpty() ? nullptr : next.front());
    }

    void rebuild(QTreeWidgetItem *entry)
    {
        m_table->setRowCount(0);
        if (!entry)
            return;
        const quiz::QuestionRecord &q = m_questions.at(m_tree->indexOfTopLevelItem(entry));
        m_table->setRowCount(q.AnswerCount);
        for (int i = 0; i < q.AnswerCount; ++i) {
            m_table->setItem(i, 0, new QTableWidgetItem(q.Answers[std::size_t(i)].text()));
            m_table->setItem(i, 1,
                new QTableWidgetItem(q.RightFlags[std::size_t(i)] == 1 ? QStringLiteral("Да") : QStringLiteral("Нет")));
        }
    }

private:
    QMainWindow m_window;
    QList<quiz::QuestionRecord> m_questions;
    QTreeWidget *m_tree;
    QTableWidget *m_table;
};

// Each step selects another entry, far from the last one, as a click on it would.
QTreeWidgetItem *nextEntry(QTreeWidget *tree, int &at)
{
    at = (at + 7919) % tree->topLevelItemCount();
    return tree->topLevelItem(at);
}
QModelIndex nextEntry(QTreeView *tree, int &at)
{
    at = (at + 7919) % tree->model()->rowCount();
    return tree->model()->index(at, 0);
}

// The question window of the test of n questions, with a bare tree and table beside it.
struct SelectionSetup
{
    explicit SelectionSetup(int n)
        : sample(bench::sampleFile(n))
        , window(theEditor().open(sample.path))
        , tree(control<QTreeView>(window, "QuestionTreeView"))
        , answers(control<QTableWidget>(window, "ResultView"))
        , bare(sample.questions)
    {
    }
    ~SelectionSetup()
    {
        if (answers->rowCount() != 10)
            qFatal("the answers list shows %d rows", answers->rowCount());
        theEditor().closeAll();
    }
    SelectionSetup(const SelectionSetup &) = delete;
    SelectionSetup &operator=(const SelectionSetup &) = delete;

    const bench::SampleFile &sample;
    TQuestionResultForm *window;
    QTreeView *tree;
    QTableWidget *answers;
    BareQuestionView bare;
    int at = 0;
    int bareAt = 0;
};

// The selection change flow alone: the answers list rebuilt for the selected question.
void BM_QuestionTreeViewChange(benchmark::State &state)
{
    const int n = int(state.range(0));
    SelectionSetup setup(n);
    const std::string name = "QuestionTreeViewChange: the answers rebuilt, against a bare table/" + std::to_string(n);
    bench::timePairs(
        state, name, 0, [&] { setup.window->QuestionTreeViewChange(setup.tree, nextEntry(setup.tree, setup.at)); },
        [&] { setup.bare.rebuild(nextEntry(setup.bare.tree(), setup.bareAt)); }, {.settle = settleEvents});
    bench::requireAtMost(name, 1, "< 1 ms");
    setup.tree->setCurrentIndex(setup.tree->model()->index(0, 0));
}

// A click's worth: the tree's selection moves and the answers list is rebuilt; the repaint
// is left to the event loop, untimed.
void BM_SelectQuestion(benchmark::State &state)
{
    const int n = int(state.range(0));
    SelectionSetup setup(n);
    const std::string name =
        "Selecting an entry: selection and answers, against a bare tree and table/" + std::to_string(n);
    bench::timePairs(
        state, name, 0, [&] { setup.tree->setCurrentIndex(nextEntry(setup.tree, setup.at)); },
        [&] { setup.bare.tree()->setCurrentItem(nextEntry(setup.bare.tree(), setup.bareAt)); },
        {.settle = settleEvents});
    bench::requireAtMost(name, 1, "< 1 ms");
}

// The same with the repaint that follows before the author sees it.
void BM_SelectQuestionShown(benchmark::State &state)
{
    const int n = int(state.range(0));
    SelectionSetup setup(n);
    bench::timePairs(
        state, "Selecting an entry, repainted, against a bare tree and table/" + std::to_string(n), 0,
        [&] {
            setup.tree->setCurrentIndex(nextEntry(setup.tree, setup.at));
            settleEvents();
        },
        [&] {
            setup.bare.tree()->setCurrentItem(nextEntry(setup.bare.tree(), setup.bareAt));
            settleEvents();
        });
}

// What the author does in a test of 250,000 questions, each timed until the tree has been
// painted again, against the bare tree and table doing the same.
struct LargeSetup : SelectionSetup
{
    LargeSetup() : SelectionSetup(LargeSize) {}

    // Untimed: the next entry, far from the last, scrolled into sight and selected.
    void selectNext()
    {
        const QModelIndex entry = nextEntry(tree, at);
        tree->scrollTo(entry);
        tree->setCurrentIndex(entry);
        settleEvents();
    }
    void selectNextBare()
    {
        QTreeWidgetItem *entry = nextEntry(bare.tree(), bareAt);
        bare.tree()->scrollToItem(entry);
        bare.tree()->setCurrentItem(entry);
        settleEvents();
    }
};

bool isBareTree(QWidget *widget)
{
    return qobject_cast<QTreeWidget *>(widget->parentWidget()) &&
           static_cast<QTreeWidget *>(widget->parentWidget())->viewport() == widget;
}

// Times one action on the question window's tree and the same on the bare tree, each until
// that tree is painted (or, for an action that changes nothing on screen, until it returns).
template <class Act, class BareAct>
void timeLarge(benchmark::State &state, const std::string &what, LargeSetup &setup, Act &&act, BareAct &&bareAct,
    const bench::PairHooks &hooks, bool repaints = true)
{
    const std::string name = what + ", against a bare tree and table/" + std::to_string(LargeSize);
    const auto timed = [repaints](const std::function<void()> &action, bool (*painted)(QWidget *)) {
        return repaints ? bench::timeUntilPainted(action, painted) : bench::Seconds{bench::timeOf(action)};
    };
    bench::timePairs(
        state, name, 0, [&] { return timed([&] { act(setup.tree); }, isQuestionTree); },
        [&] { return timed([&] { bareAct(setup.bare.tree()); }, isBareTree); }, hooks);
    bench::requireAtMost(name, 100, "< 100 ms");
}

void clickAtCentre(QAbstractItemView *view, const QModelIndex &entry)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

// A click on an entry in sight, far from the last one selected.
void BM_LargeClick(benchmark::State &state)
{
    LargeSetup setup;
    QModelIndex entry;
    QModelIndex bareEntry;
    const auto toClick = [](QAbstractItemView *view, int &at) {
        at = (at + 7919) % view->model()->rowCount();
        const QModelIndex index = view->model()->index(at, 0);
        view->scrollTo(index);
        settleEvents();
        return index;
    };
    timeLarge(
        state, "A click on an entry", setup, [&](QTreeView *tree) { clickAtCentre(tree, entry); },
        [&](QTreeWidget *tree) { clickAtCentre(tree, bareEntry); },
        {.beforeMeasured = [&] { entry = toClick(setup.tree, setup.at); },
            .beforeBaseline = [&] { bareEntry = toClick(setup.bare.tree(), setup.bareAt); },
            .settle = settleEvents});
}

// A key pressed in the tree: Down to the next entry, End to the last, Home to the first, and
// a letter that no entry starts with (the tree looks through every entry's text for one).
void BM_LargeKey(benchmark::State &state)
{
    const auto key = Qt::Key(state.range(0));
    const std::string what = key == Qt::Key_Down   ? "The key Down in the tree"
                             : key == Qt::Key_End  ? "The key End in the tree"
                             : key == Qt::Key_Home ? "The key Home in the tree"
                                                   : "A letter typed in the tree that no entry starts with";
    LargeSetup setup;
    timeLarge(
        state, what, setup, [&](QTreeView *tree) { QTest::keyClick(tree, key); },
        [&](QTreeWidget *tree) { QTest::keyClick(tree, key); },
        {.beforeMeasured = [&] { setup.selectNext(); },
            .beforeBaseline = [&] { setup.selectNextBare(); },
            .settle =
                [] {
                    settleEvents();
                    // The tree's search goes on from what was typed before until a pause.
                    QTest::qWait(QApplication::keyboardInputInterval() + 50);
                }},
        key != Qt::Key_X);
}

// The scroll bar's thumb dragged far: another part of the test shows.
void BM_LargeScroll(benchmark::State &state)
{
    LargeSetup setup;
    // An entry selected, whose answers show throughout.
    setup.selectNext();
    int step = 0;
    int bareStep = 0;
    const auto far = [](QAbstractItemView *view, int &at) {
        QScrollBar *bar = view->verticalScrollBar();
        at = (at + 7919) % LargeSize;
        bar->setValue(int(qint64(bar->maximum()) * at / LargeSize));
    };
    timeLarge(
        state, "The scroll bar dragged far", setup, [&](QTreeView *tree) { far(tree, step); },
        [&](QTreeWidget *tree) { far(tree, bareStep); }, {.settle = settleEvents});
}

// Delete on the tool bar, confirmed: the selected question goes, the tree selects the next
// and its answers show. The bare side takes its entry and record out the same way. Arg 1:
// always the second entry, after which every record behind it moves up.
void BM_LargeDelete(benchmark::State &state)
{
    const bool second = state.range(0) == 1;
    LargeSetup setup;
    auto *remove = control<QAbstractButton>(setup.window, "BitBtn3");
    timeLarge(
        state, second ? "Delete of the second entry, confirmed" : "Delete of an entry, confirmed", setup,
        [&](QTreeView *) {
            platform::Prompts::answerNextMessage(QMessageBox::Ok);
            remove->click();
        },
        [&](QTreeWidget *) { setup.bare.removeSelected(); },
        {.beforeMeasured =
                [&] {
                    if (second) {
                        setup.tree->setCurrentIndex(setup.tree->model()->index(1, 0));
                        setup.tree->scrollTo(setup.tree->currentIndex());
                        settleEvents();
                    } else {
                        setup.selectNext();
                    }
                },
            .beforeBaseline =
                [&] {
                    if (second) {
                        setup.bare.tree()->setCurrentItem(setup.bare.tree()->topLevelItem(1));
                        setup.bare.tree()->scrollToItem(setup.bare.tree()->currentItem());
                        settleEvents();
                    } else {
                        setup.selectNextBare();
                    }
                },
            .settle = settleEvents});
    if (setup.window->document().questions().size() != LargeSize - qsizetype(state.iterations()))
        qFatal("not every delete took its question");
}

// The longest the event loop goes without turning (the freeze the author would feel) while a
// test read from a file is changed twice and its recovery is written: the second change comes
// while the first one's is being written. Against the same two changes with no copies kept.
void BM_RecoveryCopyStall(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    Editor &editor = theEditor();
    TQuestionResultForm *window = editor.open(s.path);
    TestDocument &document = window->document();
    QTemporaryDir root;
    RecoveryStore store(root.path());
    if (!store.start())
        qFatal("no recovery folder");
    store.setDelay(0);
    const auto stall = [&](bool keepCopies) {
        Recovery = keepCopies ? &store : nullptr;
        QElapsedTimer clock;
        clock.start();
        qint64 worst = 0;
        qint64 last = 0;
        const auto turn = [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
        };
        document.AddQuestion(QStringLiteral("Первое изменение"), {});
        turn();
        // Until the first copy is under way (at once without copies).
        while (keepCopies && store.isIdle() && clock.elapsed() < 1000)
            turn();
        document.DeleteQuestion(int(document.questions().size()) - 1);
        turn();
        while (keepCopies && !store.isIdle())
            turn();
        Recovery = nullptr;
        return bench::Seconds{double(worst) / 1e9};
    };
    const std::string name =
        "A change and its recovery copy: the longest freeze of the window, against no copies/" + std::to_string(n);
    bench::timePairs(
        state, name, 0, [&] { return stall(true); }, [&] { return stall(false); }, {.settle = settleEvents});
    bench::requireAtMost(name, 50, "< 50 ms");
    store.finish();
    editor.closeAll();
}

// What this process has sent to the disk so far, in bytes (write_bytes of /proc/self/io: the
// file pages it dirtied, by every thread), or -1 where the system does not say.
long long writtenToDisk()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    return -1;
}

// The bytes one change of a test read from a file makes the editor write for its recovery,
// until they are on the disk, against the whole test that a copy of it would be. The changes
// add a question and take it away again, in turn; the first one also writes the copy's note.
void BM_RecoveryBytesPerChange(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bench::SampleFile &s = bench::sampleFile(n);
    Editor &editor = theEditor();
    TQuestionResultForm *window = editor.open(s.path);
    TestDocument &document = window->document();
    QTemporaryDir root;
    RecoveryStore store(root.path());
    if (!store.start())
        qFatal("no recovery folder");
    store.setDelay(0);
    Recovery = &store;
    if (writtenToDisk() < 0)
        qFatal("/proc/self/io gives no write_bytes here");
    std::vector<double> perChange;
    double most = 0;
    for (auto _ : state) {
        const long long before = writtenToDisk();
        if (document.questions().size() > n)
            document.DeleteQuestion(n);
        else
            document.AddQuestion(QStringLiteral("Изменение"), {{QStringLiteral("да"), true}});
        store.flush();
        perChange.push_back(double(writtenToDisk() - before));
        most = std::max(most, perChange.back());
    }
    Recovery = nullptr;
    store.finish();
    bench::Figure f;
    f.name = "A change of a test read from a file: bytes written for its recovery, against a whole copy/" +
             std::to_string(n);
    f.measured = bench::median(perChange) / 1e3;
    f.baseline = double(quiz::layout::fileSize(n)) / 1e3;
    f.unit = "KB";
    f.ratio = f.measured / f.baseline;
    state.counters["most_KB"] = most / 1e3;
    state.counters["ratio"] = f.ratio;
    bench::record(std::move(f));
    bench::requireAtMost("A change of a test read from a file: bytes written for its recovery, against a whole copy/" +
                             std::to_string(n),
        16, "< 16 KB");
    editor.closeAll();
}

// Fixed counts: the untimed repaint after each step costs far more than the step itself, and
// the library would otherwise run tens of thousands of them to fill its minimum time.
BENCHMARK(BM_OpenMemory)->Arg(100000)->Arg(LargeSize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTyped)->Arg(10000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTyped)->Arg(100000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTyped)->Arg(LargeSize)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTest)->Arg(OpenSize)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionTreeViewChange)->Arg(OpenSize)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectQuestion)->Arg(OpenSize)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectQuestionShown)->Arg(OpenSize)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeClick)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeKey)
    ->Arg(Qt::Key_Down)
    ->Arg(Qt::Key_End)
    ->Arg(Qt::Key_Home)
    ->Arg(Qt::Key_X)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeScroll)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeDelete)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryCopyStall)
    ->Arg(OpenSize)
    ->Arg(100000)
    ->Arg(LargeSize)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryBytesPerChange)->Arg(OpenSize)->Arg(100000)->Arg(LargeSize)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    const bench::WindowPlatform windows(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    Editor editor;
    g_editor = &editor;
    BareOpenWindow bare;
    g_bareOpen = &bare;
    const std::string title = "Editor: the main window and a question window, " + windows.name();
    return bench::runAll(argc, argv, title.c_str());
}
