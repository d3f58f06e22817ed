// Every hostile file given to the runner's real window (the body shared with the editor's
// test is hostile::verifyHostileFile): chosen in the open dialog, run, and answered to the
// end. The window stays alive and shows what the file makes it show: nothing for a file that
// is no test, the error box for one that cannot be opened, a test without questions for a
// count of 0 or less, else the complete records one by one; and a good file runs normally
// afterwards.

#include "HostileFiles.h"
#include "support/TestCase.h"

#include "support/Controls.h"
#include "support/ModalWatcher.h"

#include "HelpUnit.h"
#include "TestUnit.h"

#include "platform/core/Random.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace runner;

using platform::FileDialog;
using platform::Prompts;

namespace {

const QString StartCaption = QStringLiteral("Программа тестирования \"Кругозорик\"");
const QString ResultText = QStringLiteral("Вы закончили тест  с количеством ошибок = ");

} // namespace

// The runner as the shared body drives it: a file chosen in the open dialog and run, each
// test answered to its end.
class RunnerProgram : public hostile::Program
{
public:
    explicit RunnerProgram(TTestForm *form) : m_form(form) {}

    QString name() const override { return QStringLiteral("quizrunner"); }

    // Chooses the file and presses RunButton; the error box, if one comes, is answered.
    QList<Prompts::Shown> open(const QString &path) override
    {
        FileDialog::answerNext(path);
        if (!press("OpenButton"))
            return {};
        Prompts::answerNextMessage(QMessageBox::Ok);
        press("RunButton");
        QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        Prompts::resetForTesting();
        return shown;
    }

    void verifyAlive() override
    {
        QVERIFY(m_form->isVisible());
        QVERIFY(control<QPushButton>("RunButton")->isEnabled());
    }

    // The run does not start: the window as it was before any test.
    void verifyNothingOpened() override
    {
        QCOMPARE(m_form->windowTitle(), StartCaption);
        QVERIFY(total().isEmpty());
        QVERIFY(!nextEnabled());
        QVERIFY(shownQuestion().isEmpty());
        QVERIFY(shownAnswers().isEmpty());
    }

    // The test's title; a test without questions asks nothing, any other is answered to its end.
    void verifyOpened(const QString &, const hostile::Test &test) override
    {
        QCOMPARE(m_form->windowTitle(), test.title);
        if (test.questions.isEmpty()) {
            QVERIFY(total().isEmpty());
            QVERIFY(!nextEnabled());
            QVERIFY(shownQuestion().isEmpty());
            QVERIFY(shownAnswers().isEmpty());
            return;
        }
        QCOMPARE(total(), QString::number(test.questions.size()));
        answerToTheEnd(test);
    }

private:
    TTestForm *m_form;

    template <typename T>
    T *control(const char *name) const
    {
        return findControl<T>(m_form, QLatin1String(name));
    }
    bool press(const char *name) { return clickButton(m_form, QLatin1String(name)); }
    bool nextEnabled() const { return control<QPushButton>("NextButton")->isEnabled(); }
    QString shownQuestion() const { return control<QLabel>("QuestionLabel")->text(); }
    QStringList shownAnswers() const
    {
        QStringList lines;
        const auto *list = control<QListWidget>("QuestionCheckList");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QString total() const { return control<QLineEdit>("Edit1")->text(); }

    // The pupil ticks the answers marked right, with the keyboard.
    void tickByFlags(const hostile::Question &question)
    {
        auto *list = control<QListWidget>("QuestionCheckList");
        for (int i = 0; i < question.flags.size(); ++i) {
            if (question.flags[i] != 1)
                continue;
            list->setCurrentRow(i);
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        }
    }

    // Answers the run to its end (draws are fixed to the first question of the pool, so the
    // questions come in file order) and checks every question on the way and the result.
    void answerToTheEnd(const hostile::Test &test)
    {
        const qsizetype asked = std::min<qsizetype>(test.questions.size(), 5);
        int errors = 0;
        for (qsizetype q = 0; q < asked; ++q) {
            const hostile::Question &question = test.questions[q];
            QVERIFY(nextEnabled());
            QCOMPARE(shownQuestion(), question.text);
            QCOMPARE(shownAnswers(), question.answers);
            tickByFlags(question);
            if (QTest::currentTestFailed())
                return;
            errors += question.rightWhenTickedByFlags() ? 0 : 1;
            Prompts::answerNextMessage(QMessageBox::Ok);
            QVERIFY(press("NextButton"));
            const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
            Prompts::resetForTesting();
            if (q + 1 < asked) {
                QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
                continue;
            }
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, ResultText + QString::number(errors));
        }
        // Finished: the boxes emptied for the next pupil, the title kept.
        QVERIFY(!nextEnabled());
        QVERIFY(shownQuestion().isEmpty());
        QVERIFY(shownAnswers().isEmpty());
        QVERIFY(total().isEmpty());
        QCOMPARE(m_form->windowTitle(), test.title);
    }
};

class RunnerHostileFiles : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTestForm> m_form;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        resetPlatform();
        platform::setRandomIndexForTesting([](int) { return 0; });
        m_form = std::make_unique<TTestForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        QVERIFY2(unexpectedModals().isEmpty(), qPrintable(unexpectedModals().join(u", ")));
        resetPlatform();
        m_dir.reset();
    }

    void hostileFile_data() { hostile::addRows(); }

    void hostileFile()
    {
        QFETCH(QString, path);
        QFETCH(int, unopenable);
        RunnerProgram runner(m_form.get());
        hostile::verifyHostileFile(runner, path, unopenable, QDir(m_dir->path()));
    }
};

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    RunnerHostileFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner_files.moc"
