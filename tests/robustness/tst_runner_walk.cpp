// A random walk through the runner's windows: thousands of clicks and keys on the enabled,
// visible controls of the main window and the help window, with every file dialog and box
// answered at random (good tests, hostile files, paths that cannot be opened, cancel). After
// every step the runner is alive and its buttons match the state table: RunButton enabled
// once a file was chosen, NextButton enabled exactly while asking, a question on screen
// exactly while asking, and a run ends only when it has asked enough or has nothing left.

#include "HostileFiles.h"
#include "RandomWalk.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"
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

class RunnerWalk : public TestCase
{
    Q_OBJECT

private:
    walk::Dice m_dice{walk::seed(20240612)};
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<std::optional<QString>> m_fileAnswers;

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
        WALK_VERIFY(m_dice, run.currentIndex() >= 0 && run.currentIndex() < run.questions().size(), QString());
        const quiz::QuestionRecord &record = run.questions().at(run.currentIndex());
        QStringList answers;
        for (int i = 0; i < record.AnswerCount; ++i)
            answers << record.Answers[std::size_t(i)].text();
        WALK_VERIFY(m_dice, question == record.QuestionText.text() && lines == answers, question);
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QDir dir(m_dir->path());
        for (const auto &[label, path] : hostile::files()) {
            const QString copy = dir.absoluteFilePath(QString(label).replace(QLatin1Char('/'), QLatin1Char('-')));
            QVERIFY(QFile::copy(path, copy));
            m_fileAnswers << copy;
        }
        // The good tests more often, so that there are runs to walk through, one of them
        // longer than the five questions asked when no count is typed.
        runner_test::writeTest(
            dir, QStringLiteral("long.tst"), QStringLiteral("Двенадцать вопросов"), runner_test::numberedQuestions(12));
        for (const char *good : {"fixtures-three_questions.tst", "fixtures-garbage.tst", "fixtures-no_answers.tst",
                 "fixtures-flag_two.tst", "fixtures-eleven_answers.tst", "long.tst"})
            for (int i = 0; i < 6; ++i)
                m_fileAnswers << dir.absoluteFilePath(QLatin1String(good));
        QVERIFY(dir.mkdir(QStringLiteral("folder.tst")));
#ifndef Q_OS_WIN
        // Windows has no named pipes among its files: there the walk gets one more missing file.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.absoluteFilePath(QStringLiteral("pipe.tst"))).constData(), 0600), 0);
#endif
        m_fileAnswers << dir.absoluteFilePath(QStringLiteral("folder.tst"))
                      << dir.absoluteFilePath(QStringLiteral("pipe.tst"))
                      << dir.absoluteFilePath(QStringLiteral("missing.tst")) << std::nullopt << std::nullopt;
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
        // No modal window of the runner's own comes up: all its boxes go through the hooks.
        const std::unique_ptr<ModalWatcher> driver = ModalWatcher::everyWindow([](QWidget *) { return false; });

        auto *openButton = control<QWidget>("OpenButton");
        auto *exitButton = control<QWidget>("ExitButton");
        bool chosen = false;
        int runs = 0;
        int results = 0;
        int errorBoxes = 0;
        int mostAsked = 0;
        static const QRegularExpression openError(QStringLiteral("^Cannot open file \".+\"\\. .+$"));

        const int steps = walk::steps(3000);
        for (int step = 0; step < steps; ++step) {
            m_dice.nextStep();
            const std::optional<QString> fileAnswer = m_dice.oneOf(m_fileAnswers);
            FileDialog::answerNext(fileAnswer);
            Prompts::answerNextMessage(QMessageBox::Ok);
            Prompts::answerNextMessage(QMessageBox::Ok);

            const QString fileBefore = TestForm->run().fileName();
            const int wanted =
                platform::strToIntDef(control<QLineEdit>("CountEdit")->text(), TestRun::DefaultWantedCount);
            const bool askingBefore = TestForm->run().isAsking();

            // Exit ends the program, which the walk must outlive.
            const QList<QWidget *> controls = walk::reachable({TestForm, HelpForm}, {exitButton});
            QVERIFY(!controls.isEmpty());
            QWidget *target = m_dice.oneOf(controls);
            if (target == openButton) {
                // A click, not one of act()'s keys, so that the choice surely runs and can be checked.
                m_dice.note(QStringLiteral("clicked OpenButton, answered %1").arg(fileAnswer.value_or(u"(cancel)"_s)));
                QTest::mouseClick(openButton, Qt::LeftButton);
            } else {
                m_dice.note(walk::act(target, m_dice));
            }

            const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
            Prompts::resetForTesting();
            FileDialog::resetForTesting();
            const QStringList unexpected = driver->takeUnexpected();
            WALK_VERIFY(m_dice, unexpected.isEmpty(), unexpected.join(QStringLiteral(", ")));

            const TestRun &run = TestForm->run();
            if (target == openButton) {
                const QString expected = fileAnswer ? QFileInfo(*fileAnswer).absoluteFilePath() : fileBefore;
                WALK_VERIFY(m_dice, run.fileName() == expected, run.fileName());
                chosen = chosen || fileAnswer.has_value();
            } else {
                WALK_VERIFY(m_dice, run.fileName() == fileBefore, run.fileName());
            }

            WALK_VERIFY(m_dice, shown.size() <= 1, QString::number(shown.size()));
            for (const Prompts::Shown &box : shown) {
                if (box.icon == QMessageBox::Critical) {
                    ++errorBoxes;
                    WALK_VERIFY(m_dice, box.caption == u"quizrunner" && openError.match(box.text).hasMatch(), box.text);
                    WALK_VERIFY(m_dice, !run.isAsking(), QString());
                    continue;
                }
                // The result: it came when the run had asked enough or had nothing left.
                ++results;
                WALK_VERIFY(m_dice, askingBefore, box.text);
                WALK_VERIFY(m_dice,
                    box.caption == u"Внимание!!!" && box.icon == QMessageBox::NoIcon &&
                        box.text == TestRun::resultText(run.errorCount()),
                    box.caption + QStringLiteral(": ") + box.text);
                WALK_VERIFY(m_dice, run.askedCount() >= wanted || run.questions().isEmpty(),
                    QStringLiteral("%1 asked of %2").arg(run.askedCount()).arg(wanted));
                WALK_VERIFY(m_dice,
                    control<QLineEdit>("Edit1")->text().isEmpty() && control<QLineEdit>("CountEdit")->text().isEmpty(),
                    QString());
                mostAsked = std::max(mostAsked, run.askedCount());
            }
            if (!askingBefore && run.isAsking())
                ++runs;
            verifyConsistent(chosen);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d steps, %d runs started, %d results (up to %d questions asked), %d error boxes", steps, runs, results,
            mostAsked, errorBoxes);
        QVERIFY(runs > 10 && results > 5);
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
