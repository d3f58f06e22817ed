// The road of one test through both programs: written in the editor through its windows,
// saved, then taken in the runner's test run, which counts the errors.

#include "EditorStartup.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "test_main_support.h"

#include "TestRun.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace editor;
using namespace runner;

using editortest::answerNextModal;
using platform::FileDialog;
using platform::Prompts;

namespace {

struct Answer
{
    QString text;
    bool right;
};

struct Question
{
    QString text;
    QList<Answer> answers;
};

const QString Title = QStringLiteral("Столицы");

const QList<Question> Questions = {
    {QStringLiteral("Столица России?"),
        {{QStringLiteral("Москва"), true}, {QStringLiteral("Казань"), false}, {QStringLiteral("Самара"), false}}},
    {QStringLiteral("Какие города стоят на Волге?"),
        {{QStringLiteral("Тверь"), true}, {QStringLiteral("Омск"), false}, {QStringLiteral("Казань"), true}}},
    {QStringLiteral("Столица Франции?"), {{QStringLiteral("Лион"), false}, {QStringLiteral("Париж"), true}}},
};

// The runner's window as the run sees it; the pupil's ticks are given per question.
class PupilView : public TestRunView
{
public:
    QHash<QString, QList<bool>> ticksFor;
    QString caption;
    QString total;
    QString count;
    QString question;
    QStringList answers;
    QStringList asked;
    bool nextEnabled = false;
    QList<std::pair<QString, QString>> results;

    void setCaption(const QString &text) override { caption = text; }
    void setTotalText(const QString &text) override { total = text; }
    QString countText() const override { return count; }
    void setCountText(const QString &text) override { count = text; }
    void setQuestionText(const QString &text) override
    {
        question = text;
        if (!text.isEmpty())
            asked << text;
    }
    void setAnswers(const QStringList &lines) override { answers = lines; }
    QList<bool> answerTicks() const override { return ticksFor.value(question); }
    void setRunEnabled(bool) override {}
    void setNextEnabled(bool enabled) override { nextEnabled = enabled; }
    void showResult(const QString &boxCaption, const QString &text) override { results.append({boxCaption, text}); }
};

QList<TQuestionResultForm *> questionWindows()
{
    QList<TQuestionResultForm *> windows;
    for (QMdiSubWindow *child : TestEditorForm->frame()->subWindowList(QMdiArea::CreationOrder))
        windows << questionWindowOf(child);
    return windows;
}

// The author writes one question into the edit dialog and confirms it with "Да".
void writeQuestion(QWidget *dialog, const Question &q)
{
    dialog->findChild<QLineEdit *>("QuestionEdit")->setText(q.text);
    auto *list = dialog->findChild<QListWidget *>("ResultListBox");
    QCOMPARE(list->count(), 0); // the create flow empties the dialog
    for (const Answer &a : q.answers) {
        Prompts::answerNextInput(a.text);
        QTest::mouseClick(dialog->findChild<QPushButton *>("NewResultButton"), Qt::LeftButton);
    }
    QCOMPARE(list->count(), q.answers.size());
    for (int i = 0; i < q.answers.size(); ++i)
        if (q.answers[i].right)
            list->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
}

} // namespace

class TestRoadOfATest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writtenSavedAndTaken();

private:
    std::unique_ptr<editor::EditorWindows> m_windows;
};

void TestRoadOfATest::init()
{
    Prompts::resetForTesting();
    FileDialog::resetForTesting();
    m_windows = std::make_unique<editor::EditorWindows>();
    editor::showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(TestEditorForm));
}

void TestRoadOfATest::cleanup()
{
    m_windows.reset();
}

void TestRoadOfATest::writtenSavedAndTaken()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // 1. "Создать новый тест": the title, the type, "Да".
    auto *newButton = TestEditorForm->findChild<QToolButton *>("BitBtn1");
    QCOMPARE(newButton->toolTip(), QStringLiteral("Создать новый тест"));
    answerNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("TestNameEdit")->setText(Title);
        dialog->findChild<QComboBox *>("TestTypeBox")->setCurrentIndex(0);
        QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(newButton, Qt::LeftButton);
    QCOMPARE(questionWindows().size(), 1);
    TQuestionResultForm *window = questionWindows().constFirst();
    QCOMPARE(window->windowTitle(), QStringLiteral("Вопрос - варианты ответа:") + Title);

    // 2. "Создание вопроса" for each question.
    auto *create = window->findChild<QToolButton *>("BitBtn1");
    QCOMPARE(create->toolTip(), QStringLiteral("Создание вопроса"));
    for (const Question &q : Questions) {
        auto seen = answerNextModal([q](QWidget *dialog) {
            QVERIFY(dialog == EditQuestionForm);
            writeQuestion(dialog, q);
        });
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(seen->answered);
    }
    auto *tree = window->findChild<QTreeWidget *>("QuestionTreeView");
    QCOMPARE(tree->topLevelItemCount(), Questions.size());
    // Selecting a question shows its answers with "Да" or "Нет" beside each.
    tree->setCurrentItem(tree->topLevelItem(1));
    auto *answers = window->findChild<QTableWidget *>("ResultView");
    QCOMPARE(answers->rowCount(), 3);
    QCOMPARE(answers->item(0, 0)->text(), QStringLiteral("Тверь"));
    QCOMPARE(answers->item(0, 1)->text(), QStringLiteral("Да"));
    QCOMPARE(answers->item(1, 1)->text(), QStringLiteral("Нет"));
    QCOMPARE(answers->item(2, 1)->text(), QStringLiteral("Да"));

    // 3. Save: the test has no file yet, so the save dialog asks for one.
    FileDialog::answerNext(dir.filePath("stolitsy"));
    QTest::mouseClick(TestEditorForm->findChild<QToolButton *>("SaveButton"), Qt::LeftButton);
    const QString path = dir.filePath("stolitsy.tst");
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(Questions.size()));

    // 4. The runner opens the file and starts the run.
    PupilView view;
    // The pupil answers the first and the third question right and the second wrong.
    view.ticksFor.insert(Questions[0].text, {true, false, false});
    view.ticksFor.insert(Questions[1].text, {true, false, false});
    view.ticksFor.insert(Questions[2].text, {false, true});
    TestRun run(view);
    run.createPool();
    run.chooseFile(path);
    view.count = QStringLiteral("3");
    run.start();
    QCOMPARE(view.caption, Title);
    QCOMPARE(view.total, QStringLiteral("3"));

    // 5. "Дальше" until the result box.
    for (int step = 0; step < 10 && view.results.isEmpty(); ++step) {
        QVERIFY(view.nextEnabled);
        const auto expected = std::find_if(
            Questions.cbegin(), Questions.cend(), [&view](const Question &q) { return q.text == view.question; });
        QVERIFY2(expected != Questions.cend(), qPrintable(view.question));
        QStringList shownAnswers;
        for (const Answer &a : expected->answers)
            shownAnswers << a.text;
        QCOMPARE(view.answers, shownAnswers);
        run.next();
    }
    QCOMPARE(view.results.size(), 1);
    QCOMPARE(view.results[0].first, QStringLiteral("Внимание!!!"));
    QCOMPARE(view.results[0].second, QStringLiteral("Вы закончили тест  с количеством ошибок = 1"));
    // Each question was asked once, drawn without repeats.
    QStringList asked = view.asked;
    asked.sort();
    QStringList all;
    for (const Question &q : Questions)
        all << q.text;
    all.sort();
    QCOMPARE(asked, all);
    // Emptied for the next pupil.
    QVERIFY(view.total.isEmpty());
    QVERIFY(view.count.isEmpty());
    run.releasePool();
}

EDITOR_TEST_MAIN(TestRoadOfATest)
#include "test_road.moc"
