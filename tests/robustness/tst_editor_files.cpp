// Every hostile file given to the editor's real windows (the body shared with the runner's
// test is hostile::verifyHostileFile): opened with the Open command, then each question
// selected and its edit dialog opened and cancelled. The editor stays alive and shows what
// the file makes it show: no window for a file that is no test, the error box for one that
// cannot be opened, an empty question window for a count of 0 or less, else one entry per
// complete record; cancelling changes nothing; and a good file opens normally afterwards.

#include "HostileFiles.h"

#include "editor/EditorSupport.h"
#include "editor/QuestionWindowSupport.h"
#include "support/Controls.h"
#include "support/EditorSession.h"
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

using editortest::questionWindows;
using platform::FileDialog;
using platform::Prompts;

namespace {

const QString QuestionCaption = QStringLiteral("Вопрос - варианты ответа");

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

} // namespace

// The editor as the shared body drives it: Open through its tool bar, a question window for
// each test opened.
class EditorProgram : public hostile::Program
{
public:
    QString name() const override { return QStringLiteral("quizbuilder"); }

    QList<Prompts::Shown> open(const QString &path) override
    {
        m_windowsBefore = questionWindows().size();
        FileDialog::answerNext(path);
        Prompts::answerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(findControl<QToolButton>(TestEditorForm, QStringLiteral("OpenButton")), Qt::LeftButton);
        QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        Prompts::resetForTesting();
        return shown;
    }

    void verifyAlive() override { QVERIFY(TestEditorForm->isVisible()); }

    void verifyNothingOpened() override { QCOMPARE(questionWindows().size(), m_windowsBefore); }

    // One more window, the active one, showing the test: the title and path kept, one entry
    // per question; selecting each entry shows its answers, and its edit dialog, cancelled,
    // changes nothing.
    void verifyOpened(const QString &path, const hostile::Test &test) override
    {
        QCOMPARE(questionWindows().size(), m_windowsBefore + 1);
        TQuestionResultForm *window = questionWindows().constLast();
        QCOMPARE(TestEditorForm->activeQuestionWindow(), window);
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
            auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
                QVERIFY(dialog == EditQuestionForm);
                dialogText = EditQuestionForm->questionText();
                for (int a = 0; a < EditQuestionForm->answerCount(); ++a) {
                    dialogAnswers << EditQuestionForm->answerText(a);
                    dialogTicks << EditQuestionForm->isTicked(a);
                }
                QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
            });
            QTest::mouseClick(findControl<QToolButton>(window, QStringLiteral("BitBtn2")), Qt::LeftButton);
            QVERIFY(edit->acted);
            QVERIFY(!edit->leftOpen);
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

private:
    qsizetype m_windowsBefore = 0;
};

class EditorHostileFiles : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<EditorSession> m_editor;

private slots:
    void init()
    {
        resetPlatform();
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->start());
    }

    void cleanup()
    {
        m_editor.reset();
        resetPlatform();
    }

    void hostileFile_data() { hostile::addRows(); }

    void hostileFile()
    {
        QFETCH(QString, path);
        QFETCH(int, unopenable);
        EditorProgram editor;
        hostile::verifyHostileFile(editor, path, unopenable, QDir(m_editor->dir().path()));
    }
};

EDITOR_TEST_MAIN(EditorHostileFiles)

#include "tst_editor_files.moc"
