// Every hostile file given to the editor's real windows: opened with the Open command, then
// each question selected and its edit dialog opened and cancelled. The editor stays alive and
// shows what the file makes it show: no window for a file that is no test, the error box for
// one that cannot be opened, an empty question window for a count of 0 or less, else one
// entry per complete record; cancelling changes nothing; and a good file opens normally
// afterwards.

#include "HostileFiles.h"

#include "editor/EditorSupport.h"
#include "editor/QuestionWindowSupport.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"

#include "EditorStartup.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestDocument.h"
#include "TestMainUnit.h"

#include "platform/gui/Prompts.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <cstring>

using namespace Qt::StringLiterals;

using namespace editor;

using platform::FileDialog;
using platform::Prompts;

namespace {

const QString QuestionCaption = QStringLiteral("Вопрос - варианты ответа");

QList<TQuestionResultForm *> questionWindows()
{
    QList<TQuestionResultForm *> windows;
    for (QMdiSubWindow *child : TestEditorForm->frame()->subWindowList(QMdiArea::CreationOrder))
        windows << questionWindowOf(child);
    return windows;
}

// The answers list as shown: each row's answer and its mark.
QStringList shownRows(TQuestionResultForm *window)
{
    QStringList rows;
    const auto *view = findControl<QTableWidget>(window, QStringLiteral("ResultView"));
    for (int r = 0; r < view->rowCount(); ++r)
        rows << view->item(r, 0)->text() + QLatin1Char('|') + view->item(r, 1)->text();
    return rows;
}

QStringList expectedRows(const hostile::Question &question)
{
    QStringList rows;
    for (int i = 0; i < question.answers.size(); ++i)
        rows << question.answers[i] + QLatin1Char('|') + (question.flags[i] == 1 ? u"Да"_s : u"Нет"_s);
    return rows;
}

// Opens the file with the Open command; gives the boxes that were asked for.
QList<Prompts::Shown> open(const QString &path)
{
    FileDialog::answerNext(path);
    Prompts::answerNextMessage(QMessageBox::Ok);
    QTest::mouseClick(findControl<QToolButton>(TestEditorForm, QStringLiteral("OpenButton")), Qt::LeftButton);
    QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    Prompts::resetForTesting();
    return shown;
}

} // namespace

class EditorHostileFiles : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<editor::EditorWindows> m_windows;
    std::unique_ptr<QTemporaryDir> m_dir;

    // The window shows the test: the title and path kept, one entry per question; selecting
    // each entry shows its answers, and its edit dialog, cancelled, changes nothing.
    void verifyWindow(TQuestionResultForm *window, const QString &path, const hostile::Test &test)
    {
        QCOMPARE(window->windowTitle(), QuestionCaption);
        QCOMPARE(window->document().fileName(), path);
        QCOMPARE(window->document().testName().text(), test.title);
        QStringList texts;
        for (const hostile::Question &q : test.questions)
            texts << q.text;
        QCOMPARE(entryTexts(window), texts);
        QVERIFY(treeLinkHolds(window->document().questions(), entryTexts(window)));
        QCOMPARE(selectedPosition(window), -1);
        QVERIFY(shownRows(window).isEmpty());

        for (int i = 0; i < test.questions.size(); ++i) {
            const hostile::Question &question = test.questions[i];
            clickEntry(window, i);
            QCOMPARE(selectedPosition(window), i);
            QCOMPARE(shownRows(window), expectedRows(question));

            const quiz::QuestionRecord before = window->document().questions().at(i);
            QString dialogText;
            QStringList dialogAnswers;
            QList<bool> dialogTicks;
            ModalWatcher edit([&](QDialog *dialog) {
                QVERIFY(dialog == EditQuestionForm);
                dialogText = EditQuestionForm->questionText();
                for (int a = 0; a < EditQuestionForm->answerCount(); ++a) {
                    dialogAnswers << EditQuestionForm->answerText(a);
                    dialogTicks << EditQuestionForm->isTicked(a);
                }
                QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
            });
            QTest::mouseClick(findControl<QToolButton>(window, QStringLiteral("BitBtn2")), Qt::LeftButton);
            QVERIFY(edit.acted());
            QVERIFY(!edit.leftOpen());
            QCOMPARE(dialogText, question.text);
            QCOMPARE(dialogAnswers, question.answers);
            QList<bool> ticks;
            for (quint8 flag : question.flags)
                ticks << (flag == 1);
            QCOMPARE(dialogTicks, ticks);

            // Cancelled: the record, the entry and the answers list as they were.
            const quiz::QuestionRecord after = window->document().questions().at(i);
            QCOMPARE(std::memcmp(&after, &before, sizeof after), 0);
            QVERIFY(treeLinkHolds(window->document().questions(), entryTexts(window)));
            QCOMPARE(shownRows(window), expectedRows(question));
        }
    }

private slots:
    void init()
    {
        resetPlatform();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_windows = std::make_unique<editor::EditorWindows>();
        editor::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(TestEditorForm));
    }

    void cleanup()
    {
        m_windows.reset();
        m_dir.reset();
        resetPlatform();
    }

    void hostileFile_data() { hostile::addRows(); }

    void hostileFile()
    {
        QFETCH(QString, path);
        QFETCH(int, unopenable);

        hostile::Case hostileCase = hostile::prepare(path, unopenable, QDir(m_dir->path()));
        if (hostileCase.path.isEmpty())
            QSKIP("this kind of path cannot be made here");
        path = hostileCase.path;
        const std::optional<hostile::Test> &expected = hostileCase.expected;
        std::unique_ptr<hostile::PipeReleaser> &releaser = hostileCase.releaser;
        const auto guard = ModalWatcher::detached([](QWidget *modal) { modal->close(); });
        const QList<Prompts::Shown> shown = open(path);
        QVERIFY2(guard->stopAndNoneCame(), "a window came up that no test hook answered");
        if (releaser)
            QVERIFY2(!releaser->released(), "the editor blocked on opening a named pipe");
        QVERIFY(TestEditorForm->isVisible());

        if (unopenable >= 0) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].caption, QStringLiteral("quizbuilder"));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(path);
            QVERIFY2(
                shown[0].text.startsWith(prefix) && shown[0].text.size() > prefix.size(), qPrintable(shown[0].text));
            QVERIFY(questionWindows().isEmpty());
        } else if (!expected) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
            QVERIFY(questionWindows().isEmpty());
        } else {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
            QCOMPARE(questionWindows().size(), 1);
            verifyWindow(questionWindows().constFirst(), path, *expected);
            if (QTest::currentTestFailed())
                return;
        }

        // A good file opens normally afterwards, beside whatever the hostile one opened.
        const qsizetype windowsBefore = questionWindows().size();
        const QString good = QDir(fixturesDir()).absoluteFilePath(QStringLiteral("three_questions.tst"));
        const std::optional<hostile::Test> goodTest = hostile::judge(fileBytes(good));
        QVERIFY(goodTest && goodTest->questions.size() == 3);
        const QList<Prompts::Shown> afterwards = open(good);
        QVERIFY2(afterwards.isEmpty(), qPrintable(afterwards.value(0).text));
        QCOMPARE(questionWindows().size(), windowsBefore + 1);
        QCOMPARE(TestEditorForm->activeQuestionWindow(), questionWindows().constLast());
        verifyWindow(questionWindows().constLast(), good, *goodTest);
    }
};

EDITOR_TEST_MAIN(EditorHostileFiles)

#include "tst_editor_files.moc"
