// The road of one test through both programs: written in the editor through its windows,
// saved, then taken in the runner's main window, which counts the errors.

#include "EditorStartup.h"
#include "EditorSupport.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "support/Controls.h"

#include "TestUnit.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

using namespace editor;
using namespace runner;

using editortest::questionWindows;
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

// The author writes one question into the edit dialog and confirms it with "Да".
void writeQuestion(QWidget *dialog, const Question &q)
{
    findControl<QLineEdit>(dialog, "QuestionEdit")->setText(q.text);
    auto *list = findControl<QListWidget>(dialog, "ResultListBox");
    QCOMPARE(list->count(), 0); // the create flow empties the dialog
    for (const Answer &a : q.answers) {
        Prompts::answerNextInput(a.text);
        QTest::mouseClick(findControl<QPushButton>(dialog, "NewResultButton"), Qt::LeftButton);
    }
    QCOMPARE(list->count(), q.answers.size());
    for (int i = 0; i < q.answers.size(); ++i)
        if (q.answers[i].right)
            list->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(findControl<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
}

} // namespace

class TestRoadOfATest : public EditorTestCase
{
    Q_OBJECT

private slots:
    void writtenSavedAndTaken();
};

void TestRoadOfATest::writtenSavedAndTaken()
{
    const QTemporaryDir &dir = session().dir();

    // 1. "Создать новый тест": the title, the type, "Да".
    auto *newButton = findControl<QToolButton>(TestEditorForm, "BitBtn1");
    QCOMPARE(newButton->toolTip(), QStringLiteral("Создать новый тест"));
    onNextModal([](QWidget *dialog) {
        findControl<QLineEdit>(dialog, "TestNameEdit")->setText(Title);
        findControl<QComboBox>(dialog, "TestTypeBox")->setCurrentIndex(0);
        QTest::mouseClick(findControl<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(newButton, Qt::LeftButton);
    QCOMPARE(questionWindows().size(), 1);
    TQuestionResultForm *window = questionWindows().constFirst();
    QCOMPARE(window->windowTitle(), QStringLiteral("Вопрос - варианты ответа:") + Title);

    // 2. "Создание вопроса" for each question.
    auto *create = findControl<QToolButton>(window, "BitBtn1");
    QCOMPARE(create->toolTip(), QStringLiteral("Создание вопроса"));
    for (const Question &q : Questions) {
        auto seen = onNextModal([q](QWidget *dialog) {
            QVERIFY(dialog == EditQuestionForm);
            writeQuestion(dialog, q);
        });
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(seen->acted);
    }
    auto *tree = findControl<QTreeView>(window, "QuestionTreeView");
    QCOMPARE(tree->model()->rowCount(), Questions.size());
    // Selecting a question shows its answers with "Да" or "Нет" beside each.
    tree->setCurrentIndex(tree->model()->index(1, 0));
    auto *answers = findControl<QTableWidget>(window, "ResultView");
    QCOMPARE(answers->rowCount(), 3);
    QCOMPARE(answers->item(0, 0)->text(), QStringLiteral("Тверь"));
    QCOMPARE(answers->item(0, 1)->text(), QStringLiteral("Да"));
    QCOMPARE(answers->item(1, 1)->text(), QStringLiteral("Нет"));
    QCOMPARE(answers->item(2, 1)->text(), QStringLiteral("Да"));

    // 3. Save: the test has no file yet, so the save dialog asks for one.
    FileDialog::answerNext(dir.filePath("stolitsy"));
    QTest::mouseClick(findControl<QToolButton>(TestEditorForm, "SaveButton"), Qt::LeftButton);
    const QString path = dir.filePath("stolitsy.tst");
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(Questions.size()));

    // 4. The runner opens the file in its main window and starts the run.
    TTestForm pupilWindow;
    pupilWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pupilWindow));
    FileDialog::answerNext(path);
    QVERIFY(clickButton(&pupilWindow, QStringLiteral("OpenButton")));
    findControl<QLineEdit>(&pupilWindow, "CountEdit")->setText(QStringLiteral("3"));
    QVERIFY(clickButton(&pupilWindow, QStringLiteral("RunButton")));
    QCOMPARE(pupilWindow.windowTitle(), Title);
    QCOMPARE(findControl<QLineEdit>(&pupilWindow, "Edit1")->text(), QStringLiteral("3"));

    // 5. The pupil answers the first and the third question right and the second wrong, and
    // presses "Дальше" until the result box.
    const QHash<QString, QList<bool>> ticksFor = {{Questions[0].text, {true, false, false}},
        {Questions[1].text, {true, false, false}}, {Questions[2].text, {false, true}}};
    auto *questionLabel = findControl<QLabel>(&pupilWindow, "QuestionLabel");
    auto *answerList = findControl<QListWidget>(&pupilWindow, "QuestionCheckList");
    QVERIFY(questionLabel && answerList);
    Prompts::answerNextMessage(QMessageBox::Ok);
    QStringList asked;
    QList<Prompts::Shown> results;
    for (int step = 0; step < 10 && results.isEmpty(); ++step) {
        const QString question = questionLabel->text();
        asked << question;
        const auto expected = std::find_if(
            Questions.cbegin(), Questions.cend(), [&question](const Question &q) { return q.text == question; });
        QVERIFY2(expected != Questions.cend(), qPrintable(question));
        QStringList shownAnswers;
        for (int i = 0; i < answerList->count(); ++i)
            shownAnswers << answerList->item(i)->text();
        QStringList writtenAnswers;
        for (const Answer &a : expected->answers)
            writtenAnswers << a.text;
        QCOMPARE(shownAnswers, writtenAnswers);
        const QList<bool> ticks = ticksFor.value(question);
        for (int i = 0; i < answerList->count(); ++i)
            answerList->item(i)->setCheckState(ticks.value(i) ? Qt::Checked : Qt::Unchecked);
        QVERIFY(clickButton(&pupilWindow, QStringLiteral("NextButton")));
        results = Prompts::takeShownMessages();
    }
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].caption, QStringLiteral("Внимание!!!"));
    QCOMPARE(results[0].text, QStringLiteral("Вы закончили тест  с количеством ошибок = 1"));
    // Each question was asked once, drawn without repeats.
    asked.sort();
    QStringList all;
    for (const Question &q : Questions)
        all << q.text;
    all.sort();
    QCOMPARE(asked, all);
    // Emptied for the next pupil.
    QVERIFY(findControl<QLineEdit>(&pupilWindow, "Edit1")->text().isEmpty());
    QVERIFY(findControl<QLineEdit>(&pupilWindow, "CountEdit")->text().isEmpty());
    QVERIFY(questionLabel->text().isEmpty());
    QCOMPARE(answerList->count(), 0);
}

EDITOR_TEST_MAIN(TestRoadOfATest)
#include "tst_road.moc"
