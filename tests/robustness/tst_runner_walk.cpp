// A random walk through the runner's windows: thousands of clicks and keys on the enabled,
// visible controls of the main window and the help window, with every file dialog and box
// answered at random (good tests, hostile files, paths that cannot be opened, cancel). After
// every step the runner is alive and its buttons match the state table: RunButton enabled
// once a file was chosen, NextButton enabled exactly while asking, a question on screen
// exactly while asking, and a run ends only when it has asked enough or has nothing left.

#include "HostileFiles.h"
#include "RandomWalk.h"
#include "support/Controls.h"
#include "support/TestCase.h"

#include "runner/RunnerSupport.h"

#include "HelpUnit.h"
#include "Startup.h"
#include "TestUnit.h"

#include "platform/core/Convert.h"
#include "platform/core/Random.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace runner;

using platform::FileDialog;
using platform::Prompts;

class RunnerWalk : public TestCase, private walk::Walker
{
    Q_OBJECT

private:
    walk::Dice m_dice{walk::seed(20240612)};
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<std::optional<QString>> m_fileAnswers;

    // The walk's own state, and what a step saw before it ran.
    QWidget *m_openButton = nullptr;
    QWidget *m_exitButton = nullptr;
    bool m_chosen = false;
    int m_runs = 0;
    int m_results = 0;
    int m_errorBoxes = 0;
    int m_mostAsked = 0;
    std::optional<QString> m_fileAnswer;
    QString m_fileBefore;
    int m_wanted = 0;
    bool m_askingBefore = false;
    QWidget *m_target = nullptr;

    template <typename T>
    static T *control(const char *name)
    {
        return findControl<T>(TestForm, QLatin1String(name));
    }

    void verifyConsistent(bool chosen)
    {
        const TestRun &run = TestForm->run();
        WALK_VERIFY(m_dice, TestForm->isVisible(), QString());
        WALK_VERIFY(m_dice, control<QPushButton>("RunButton")->isEnabled() == chosen, QString());
        WALK_VERIFY(m_dice, control<QPushButton>("NextButton")->isEnabled() == run.isAsking(), QString());
        WALK_VERIFY(m_dice, run.errorCount() >= 0 && run.errorCount() <= run.askedCount(), QString());

        const QString question = control<QLabel>("QuestionLabel")->text();
        QStringList lines;
        const auto *list = control<QListWidget>("QuestionCheckList");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        if (!run.isAsking()) {
            WALK_VERIFY(m_dice, question.isEmpty() && lines.isEmpty(), question);
            return;
        }
        WALK_VERIFY(m_dice, run.currentIndex() >= 0 && run.currentIndex() < run.poolSize(), QString());
        const std::optional<quiz::QuestionRecord> onScreen = run.questionAt(run.currentIndex());
        WALK_VERIFY(m_dice, onScreen.has_value(), QString());
        const quiz::QuestionRecord &record = *onScreen;
        QStringList answers;
        for (int i = 0; i < record.answersInUse(); ++i)
            answers << record.Answers[std::size_t(i)].text();
        WALK_VERIFY(m_dice, question == record.QuestionText.text() && lines == answers, question);
    }

    void queueAnswers() override
    {
        m_fileAnswer = m_dice.oneOf(m_fileAnswers);
        FileDialog::answerNext(m_fileAnswer);
        Prompts::answerNextMessage(QMessageBox::Ok);
        Prompts::answerNextMessage(QMessageBox::Ok);
    }

    void takeStep() override
    {
        m_fileBefore = TestForm->run().fileName();
        m_wanted = platform::strToIntDef(control<QLineEdit>("CountEdit")->text(), TestRun::DefaultWantedCount);
        m_askingBefore = TestForm->run().isAsking();

        // Exit ends the program, which the walk must outlive.
        const QList<QWidget *> controls = walk::reachable({TestForm, HelpForm}, {m_exitButton});
        QVERIFY(!controls.isEmpty());
        m_target = m_dice.oneOf(controls);
        if (m_target == m_openButton) {
            // A click, not one of act()'s keys, so that the choice surely runs and can be checked.
            m_dice.note(QStringLiteral("clicked OpenButton, answered %1").arg(m_fileAnswer.value_or(u"(cancel)"_s)));
            QTest::mouseClick(m_openButton, Qt::LeftButton);
        } else {
            m_dice.note(walk::act(m_target, m_dice));
        }
    }

    // No modal window of the runner's own comes up: all its boxes go through the hooks, and
    // driveModal() is left to fail any window that does.
    void verifyStep(const QList<Prompts::Shown> &shown) override
    {
        static const QRegularExpression openError(QStringLiteral("^Cannot open file \".+\"\\. .+$"));
        const TestRun &run = TestForm->run();
        if (m_target == m_openButton) {
            const QString expected = m_fileAnswer ? QFileInfo(*m_fileAnswer).absoluteFilePath() : m_fileBefore;
            WALK_VERIFY(m_dice, run.fileName() == expected, run.fileName());
            m_chosen = m_chosen || m_fileAnswer.has_value();
        } else {
            WALK_VERIFY(m_dice, run.fileName() == m_fileBefore, run.fileName());
        }

        WALK_VERIFY(m_dice, shown.size() <= 1, QString::number(shown.size()));
        for (const Prompts::Shown &box : shown) {
            if (box.icon == QMessageBox::Critical) {
                ++m_errorBoxes;
                WALK_VERIFY(m_dice, box.caption == u"quizrunner" && openError.match(box.text).hasMatch(), box.text);
                WALK_VERIFY(m_dice, !run.isAsking(), QString());
                continue;
            }
            // The result: it came when the run had asked enough or had nothing left.
            ++m_results;
            WALK_VERIFY(m_dice, m_askingBefore, box.text);
            WALK_VERIFY(m_dice,
                box.caption == u"Внимание!!!" && box.icon == QMessageBox::NoIcon &&
                    box.text == TestRun::resultText(run.errorCount()),
                box.caption + QStringLiteral(": ") + box.text);
            WALK_VERIFY(m_dice, run.askedCount() >= m_wanted || run.poolSize() == 0,
                QStringLiteral("%1 asked of %2").arg(run.askedCount()).arg(m_wanted));
            WALK_VERIFY(m_dice,
                control<QLineEdit>("Edit1")->text().isEmpty() && control<QLineEdit>("CountEdit")->text().isEmpty(),
                QString());
            m_mostAsked = std::max(m_mostAsked, run.askedCount());
        }
        if (!m_askingBefore && run.isAsking())
            ++m_runs;
        verifyConsistent(m_chosen);
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QDir dir(m_dir->path());
        m_fileAnswers = walk::hostileAnswers(dir);
        // The good tests more often, so that there are runs to walk through, one of them
        // longer than the five questions asked when no count is typed.
        runner_test::writeTest(
            dir, QStringLiteral("long.tst"), QStringLiteral("Двенадцать вопросов"), runner_test::numberedQuestions(12));
        for (const char *good : {"fixtures-three_questions.tst", "fixtures-garbage.tst", "fixtures-no_answers.tst",
                 "fixtures-flag_two.tst", "fixtures-eleven_answers.tst", "long.tst"})
            for (int i = 0; i < 6; ++i)
                m_fileAnswers << dir.absoluteFilePath(QLatin1String(good));
        m_fileAnswers << walk::unopenableAnswers(dir) << dir.absoluteFilePath(QStringLiteral("missing.tst"))
                      << std::nullopt << std::nullopt;
    }

    void walk()
    {
        platform::setRandomIndexForTesting([this](int n) { return m_dice.below(n); });
        runner::startUp(std::chrono::milliseconds(0));
        const auto end = qScopeGuard([] {
            runner::shutDown();
            platform::setRandomIndexForTesting({});
        });
        QVERIFY(QTest::qWaitForWindowExposed(TestForm));
        m_openButton = control<QWidget>("OpenButton");
        m_exitButton = control<QWidget>("ExitButton");

        const int steps = walk::steps(3000);
        int driven = 0;
        walk::walkThrough(*this, m_dice, steps, driven);
        QCOMPARE(driven, 0); // every box of the runner's goes through the hooks
        if (QTest::currentTestFailed())
            return;
        qInfo("%d steps, %d runs started, %d results (up to %d questions asked), %d error boxes", steps, m_runs,
            m_results, m_mostAsked, m_errorBoxes);
        QVERIFY(m_runs > 10 && m_results > 5);
    }
};

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    RunnerWalk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner_walk.moc"
