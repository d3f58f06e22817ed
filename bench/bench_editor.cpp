// The editor's real windows, offscreen: opening a large test into a question window, and
// selecting its questions one after another.
#include "BenchSupport.h"
#include "Samples.h"

#include "EditorStartup.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"

#include "common/TestFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>

using namespace editor;

namespace {

constexpr int OpenSize = 10000;

// Lets the windows do what a command left for the event loop (layout, repaint, deferred
// deletes), as they would before the author sees the result.
void settleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

void waitExposed(QWidget &window)
{
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settleEvents();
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

    void closeAll()
    {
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

// A bare tree of as many entries and a bare table of the answers, filled the same way.
class BareQuestionView
{
public:
    explicit BareQuestionView(const QList<quiz::QuestionRecord> &questions) : m_questions(questions)
    {
        auto *central = new QWidget;
        auto *layout = new QHBoxLayout(central);
        m_tree = new QTreeWidget;
        m_tree->setHeaderHidden(true);
        m_table = new QTableWidget(0, 2);
        layout->addWidget(m_tree);
        layout->addWidget(m_table);
        QList<QTreeWidgetItem *> entries;
        for (const quiz::QuestionRecord &q : questions)
            entries.append(new QTreeWidgetItem(QStringList{q.QuestionText.text()}));
        m_tree->addTopLevelItems(entries);
        QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_table, [this] {
            const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
            rebuild(selected.isEmpty() ? nullptr : selected.front());
        });
        m_window.setCentralWidget(central);
        m_window.resize(888, 621);
        m_window.show();
        waitExposed(m_window);
    }

    QTreeWidget *tree() const { return m_tree; }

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
    const QList<quiz::QuestionRecord> &m_questions;
    QTreeWidget *m_tree;
    QTableWidget *m_table;
};

// Each step selects another entry, far from the last one, as a click on it would.
QTreeWidgetItem *nextEntry(QTreeWidget *tree, int &at)
{
    at = (at + 7919) % tree->topLevelItemCount();
    return tree->topLevelItem(at);
}

// The question window of the test of n questions, with a bare tree and table beside it.
struct SelectionSetup
{
    explicit SelectionSetup(int n)
        : sample(bench::sampleFile(n))
        , window(theEditor().open(sample.path))
        , tree(control<QTreeWidget>(window, "QuestionTreeView"))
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
    QTreeWidget *tree;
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
    setup.tree->setCurrentItem(setup.tree->topLevelItem(0));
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
        state, name, 0, [&] { setup.tree->setCurrentItem(nextEntry(setup.tree, setup.at)); },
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
            setup.tree->setCurrentItem(nextEntry(setup.tree, setup.at));
            settleEvents();
        },
        [&] {
            setup.bare.tree()->setCurrentItem(nextEntry(setup.bare.tree(), setup.bareAt));
            settleEvents();
        });
}

// Fixed counts: the untimed repaint after each step costs far more than the step itself, and
// the library would otherwise run tens of thousands of them to fill its minimum time.
BENCHMARK(BM_OpenTest)->Arg(OpenSize)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionTreeViewChange)->Arg(OpenSize)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectQuestion)->Arg(OpenSize)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectQuestionShown)->Arg(OpenSize)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The windows need no screen; a caller may still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    Editor editor;
    g_editor = &editor;
    return bench::runAll(argc, argv, "Editor: the main window and a question window, offscreen");
}
