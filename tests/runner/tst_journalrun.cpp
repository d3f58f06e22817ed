// The runner with a journal of results, through its real windows offscreen: who takes the test
// is asked before each run, the run is recorded before its result box, a journal that does not
// take it leaves it in the outbox, a dropped run is recorded as interrupted; and with no
// journal set the runner is the one it always was.

#include "RunnerSupport.h"
#include "accessibility/AccessibleNames.h"
#include "journal/JournalSupport.h"
#include "support/Controls.h"
#include "support/Files.h"
#include "support/ModalWatcher.h"
#include "support/ProgramHelp.h"
#include "support/TestCase.h"
#include "support/Tmpfs.h"

#include "JournalUnit.h"
#include "PupilUnit.h"
#include "TestUnit.h"

#include "journal/Outbox.h"
#include "journal/Setting.h"
#include "platform/core/Random.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace runner;
using namespace runner_test;
using namespace journal_test;
using platform::FileDialog;
using platform::Prompts;

class JournalRunTest : public TestCase
{
    Q_OBJECT

private:
    Journals m_journals;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTestForm> m_form;
    QString m_testFile;

    QString outboxPath() const { return m_dir->filePath(QStringLiteral("data/quiz-tools/journal-outbox.sqlite")); }
    bool press(const QString &name) { return clickButton(m_form.get(), name); }
    QString questionText() const { return findControl<QLabel>(m_form, QStringLiteral("QuestionLabel"))->text(); }
    QListWidget *checkList() const { return findControl<QListWidget>(m_form, QStringLiteral("QuestionCheckList")); }

    // The runner's window with the journal at address (none when empty), a test of four
    // questions chosen and three of them wanted.
    void openRunner(const QString &address, const QString &outbox = {})
    {
        m_form = std::make_unique<TTestForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        journal::Recorder::Options options;
        options.outboxPath = outbox.isEmpty() ? outboxPath() : outbox;
        connectJournal(m_form.get(), address, options);
        FileDialog::answerNext(m_testFile);
        QVERIFY(press(QStringLiteral("OpenButton")));
        findControl<QLineEdit>(m_form, QStringLiteral("CountEdit"))->setText(QStringLiteral("3"));
    }
    // RunButton, with the dialog answered as a pupil would (nothing claimed when no journal).
    void startRun(const QString &pupil, const QString &className)
    {
        if (m_form->journal()) {
            onNextModal<TPupilForm>([pupil, className](TPupilForm *dialog) {
                dialog->NameEdit()->setText(pupil);
                dialog->ClassBox()->setCurrentText(className);
                QVERIFY(clickButton(dialog, QStringLiteral("OkButton")));
            });
        }
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(!questionText().isEmpty());
    }
    // Answers the question on screen: right for the first `rightOnes` questions of the run.
    void answer(bool right)
    {
        // Every question has "да" (right) and "нет".
        checkList()->item(right ? 0 : 1)->setCheckState(Qt::Checked);
        QVERIFY(press(QStringLiteral("NextButton")));
    }
    // The rest of the run, every question answered right but the first; the boxes shown after
    // the last press.
    QList<Prompts::Shown> finishRun(int questions)
    {
        Prompts::answerNextMessage(QMessageBox::Ok);
        Prompts::answerNextMessage(QMessageBox::Ok);
        for (int i = 0; i < questions; ++i)
            answer(i != 0);
        QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        Prompts::resetForTesting();
        return shown;
    }
    QList<journal::RunRow> runsIn(const QString &address)
    {
        const std::unique_ptr<journal::Store> store =
            journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
        QList<journal::RunRow> rows;
        store->forEachRun({}, [&rows](const journal::RunRow &row) {
            rows.append(row);
            return true;
        });
        return rows;
    }
    QList<journal::AnswerRow> answersIn(const QString &address)
    {
        const std::unique_ptr<journal::Store> store =
            journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
        QList<journal::AnswerRow> rows;
        store->forEachAnswer({}, [&rows](const journal::AnswerRow &row) {
            rows.append(row);
            return true;
        });
        return rows;
    }
    static void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }
    static void setSetting(QSettings::Scope scope, const QString &address)
    {
        QSettings settings(QSettings::IniFormat, scope, journal::SettingsOrganization, journal::SettingsApplication);
        settings.setValue(journal::AddressKey, address);
    }

private slots:
    void initTestCase() { QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error())); }
    void init()
    {
        resetPlatform();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The settings of both scopes and the data folder are the test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_dir->filePath(QStringLiteral("system")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->filePath(QStringLiteral("user")));
        useDataFolder(m_dir->filePath(QStringLiteral("data")));
        m_testFile =
            writeTest(QDir(m_dir->path()), QStringLiteral("t.tst"), QStringLiteral("Природа"), numberedQuestions(4));
    }
    void cleanup()
    {
        m_form.reset();
        QVERIFY2(unexpectedModals().isEmpty(), qPrintable(unexpectedModals().join(u", ")));
        resetPlatform();
        m_dir.reset();
    }

    // Nothing set: no dialog (the guard would fail the test for one), no file written anywhere.
    void noJournal_theRunnerAsItWas()
    {
        openRunner({});
        QVERIFY(!m_form->journal());
        startRun({}, {});
        const QList<Prompts::Shown> shown = finishRun(3);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, TestRun::resultText(1));
        // No outbox and no settings file: nothing of the journal's was written.
        QVERIFY(!QFile::exists(outboxPath()));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("system"))));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("user"))));
    }

    // The command line's for that start, else the system's setting, else the user's.
    void address_commandLineBeforeSystemBeforeUser()
    {
        QCOMPARE(journalAddress({}), std::nullopt);
        QCOMPARE(journalAddress(QStringLiteral("sqlite:/c")), QStringLiteral("sqlite:/c"));
        setSetting(QSettings::UserScope, QStringLiteral("sqlite:/u"));
        QCOMPARE(journalAddress({}), QStringLiteral("sqlite:/u"));
        QCOMPARE(journalAddress(QStringLiteral("sqlite:/c")), QStringLiteral("sqlite:/c"));
        setSetting(QSettings::SystemScope, QStringLiteral("sqlite:/s"));
        QCOMPARE(journalAddress({}), QStringLiteral("sqlite:/s"));
        QCOMPARE(journalAddress(QStringLiteral(" sqlite:/c ")), QStringLiteral("sqlite:/c"));
        setSetting(QSettings::SystemScope, QString());
        QCOMPARE(journalAddress({}), QStringLiteral("sqlite:/u"));
    }

    // The built program: --journal is in its Russian help, and the journal it names is the one
    // the program opens at its start (SQLite makes its file then), not the user's setting.
    void commandLine_journalOfTheRealProgram()
    {
        const QString help = programHelp(QStringLiteral(QUIZRUNNER_PATH));
        QVERIFY2(help.contains(QStringLiteral("--journal <адрес>")), qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("Журнал результатов для этого запуска")), qPrintable(help));

        const QString given = m_dir->filePath(QStringLiteral("given.sqlite"));
        const QString set = m_dir->filePath(QStringLiteral("set.sqlite"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("home/quiz-tools")));
        {
            QSettings settings(
                m_dir->filePath(QStringLiteral("home/quiz-tools/quizrunner.conf")), QSettings::IniFormat);
            settings.setValue(journal::AddressKey, QStringLiteral("sqlite:") + set);
        }
        QProcess runner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir->filePath(QStringLiteral("nowhere")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
        runner.setProcessEnvironment(env);
        runner.start(QStringLiteral(QUIZRUNNER_PATH), {QStringLiteral("--journal"), QStringLiteral("sqlite:") + given});
        QVERIFY(runner.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given) || runner.state() == QProcess::NotRunning, 30000);
        const bool running = runner.state() == QProcess::Running;
        runner.kill();
        runner.waitForFinished();
        QVERIFY2(running, runner.readAllStandardError().constData());
        QVERIFY(QFile::exists(given));
        QVERIFY(!QFile::exists(set));
    }

    // An address that is not one is said; the runner goes on as without a journal.
    void badAddress_isSaid_theRunGoesOn()
    {
        Prompts::answerNextMessage(QMessageBox::Ok);
        openRunner(QStringLiteral("postgresql://teacher:secret@server/quiz"));
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.startsWith(QStringLiteral("Журнал результатов не подключён")),
            qPrintable(shown.first().text));
        QVERIFY(!shown.first().text.contains(QStringLiteral("secret")));
        QVERIFY(!m_form->journal());
        startRun({}, {});
        QCOMPARE(finishRun(3).size(), 1);
    }

    // An empty name is refused with a message and the dialog stays; Cancel starts no run.
    void dialog_emptyNameRefused_cancelStartsNoRun()
    {
        openRunner(QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("j.sqlite")));
        bool stayed = false;
        onNextModal<TPupilForm>([&stayed](TPupilForm *dialog) {
            dialog->NameEdit()->setText(QStringLiteral("  \t "));
            Prompts::answerNextMessage(QMessageBox::Ok);
            QVERIFY(clickButton(dialog, QStringLiteral("OkButton")));
            const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, QStringLiteral("Введите фамилию и имя."));
            stayed = dialog->isVisible();
            QVERIFY(clickButton(dialog, QStringLiteral("CancelButton")));
        });
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(stayed);
        QVERIFY(questionText().isEmpty());
        QVERIFY(!findControl<QPushButton>(m_form, QStringLiteral("NextButton"))->isEnabled());
    }

    // A screen reader names each of the dialog's controls.
    void dialog_everyControlNamed()
    {
        TPupilForm dialog;
        dialog.setClasses({QStringLiteral("5А")}, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        accessibletest::Findings found;
        accessibletest::walkWindow(&dialog, found);
        accessibletest::verify(found, 1);
    }

    // What the dialog takes is bounded as the journal keeps it, and cleaned of control characters.
    void dialog_boundsAndCleansNames()
    {
        TPupilForm dialog;
        dialog.NameEdit()->setText(QString(10000, QLatin1Char('x')));
        QCOMPARE(dialog.NameEdit()->text().size(), journal::MaxPupilLength);
        dialog.NameEdit()->setText(QStringLiteral(" Пётр") + QChar(0) + QStringLiteral("Иванов "));
        QCOMPARE(dialog.pupilName(), QStringLiteral("Пётр Иванов"));
        dialog.ClassBox()->setCurrentText(QString(500, QLatin1Char('7')));
        QCOMPARE(dialog.className().size(), journal::MaxClassLength);
    }

    // The journal's classes in the drop-down, a new one typed freely; the run recorded whole
    // before its result box, which nothing follows.
    void run_isRecorded_data() { backendColumn(); }
    void run_isRecorded()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        {
            const std::unique_ptr<journal::Store> store =
                journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
            for (const QString &className : {QStringLiteral("6Б"), QStringLiteral("5А")})
                store->record(sampleRun(sampleTest(2, QStringLiteral("Другой")), QStringLiteral("x"), className));
        }
        openRunner(address);
        QVERIFY(m_form->journal());
        QTRY_COMPARE(
            m_form->journal()->recorder().knownClasses(), (QStringList{QStringLiteral("5А"), QStringLiteral("6Б")}));
        QStringList offered;
        onNextModal<TPupilForm>([&offered](TPupilForm *dialog) {
            for (int i = 0; i < dialog->ClassBox()->count(); ++i)
                offered << dialog->ClassBox()->itemText(i);
            typeText(dialog->NameEdit(), QStringLiteral("Иванова Мария"));
            dialog->ClassBox()->setCurrentText(QStringLiteral("7В"));
            QVERIFY(clickButton(dialog, QStringLiteral("OkButton")));
        });
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(offered, (QStringList{QStringLiteral("5А"), QStringLiteral("6Б")}));
        QStringList asked;
        Prompts::answerNextMessage(QMessageBox::Ok);
        for (int i = 0; i < 3; ++i) {
            asked << questionText();
            answer(i != 0);
        }
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1); // the result box alone
        QCOMPARE(shown.first().text, TestRun::resultText(1));

        QList<journal::RunRow> runs = runsIn(address);
        QCOMPARE(runs.size(), 3);
        const journal::RunRow run = runs.last();
        QCOMPARE(run.pupil, QStringLiteral("Иванова Мария"));
        QCOMPARE(run.className, QStringLiteral("7В"));
        QCOMPARE(run.state, journal::RunState::Finished);
        QCOMPARE(run.testTitle, QStringLiteral("Природа"));
        QCOMPARE(run.fileName, QStringLiteral("t.tst"));
        QCOMPARE(run.testSha256, journal::fileSha256(m_testFile));
        QCOMPARE(run.questionsInFile, 4);
        QCOMPARE(run.wantedCount, 3);
        QCOMPARE(run.askedCount, 3);
        QCOMPARE(run.errorCount, 1);
        QCOMPARE(run.computer, journal::computerName());
        QCOMPARE(run.osAccount, journal::accountName());
        QVERIFY(run.started >= before && run.started <= run.finished);
        QCOMPARE(run.started.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
        QStringList recorded;
        for (const journal::AnswerRow &row : answersIn(address)) {
            if (row.runId != run.runId)
                continue;
            // The index in the file names the question that was on screen.
            QCOMPARE(QStringLiteral("Вопрос %1").arg(row.questionIndex + 1), row.questionText);
            recorded << row.questionText;
            QCOMPARE(row.right, row.position != 1);
            QCOMPARE(row.ticks, (QList<bool>{row.right, !row.right}));
        }
        QCOMPARE(recorded, asked);
        QVERIFY(!QFile::exists(outboxPath()));
    }

    // A server nobody answers at: the result box, then what became of the result; the result in
    // the outbox.
    void deadServer_resultInOutbox()
    {
        const QString address = QStringLiteral("postgresql://runner@127.0.0.1:1/quiz");
        openRunner(address);
        startRun(QStringLiteral("Петров"), QStringLiteral("5А"));
        const QList<Prompts::Shown> shown = finishRun(3);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, TestRun::resultText(1));
        QVERIFY2(shown.at(1).text.startsWith(JournalRecorder::keptLocallyText({})), qPrintable(shown.at(1).text));
        QCOMPARE(shown.at(1).icon, QMessageBox::Information);
        journal::Outbox outbox(outboxPath());
        const QList<journal::Outbox::Item> kept = outbox.pending(address, 10);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().run);
        QCOMPARE(kept.first().run->pupil, QStringLiteral("Петров"));
        QCOMPARE(kept.first().run->asked.size(), 3);
    }

    // Nowhere to keep it: said in a box after the result box.
    void nowhereToKeep_isSaidAfterTheResult()
    {
        // Neither the journal nor the outbox can be made.
        openRunner(QStringLiteral("sqlite:/dev/null/journal.sqlite"), QStringLiteral("/dev/null/outbox.sqlite"));
        startRun(QStringLiteral("Петров"), QStringLiteral("5А"));
        const QList<Prompts::Shown> shown = finishRun(3);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).text, TestRun::resultText(1));
        QVERIFY2(shown.at(1).text.startsWith(JournalRecorder::notKeptText({})), qPrintable(shown.at(1).text));
        QCOMPARE(shown.at(1).icon, QMessageBox::Warning);
    }

    // A run dropped before its finish is recorded as interrupted, with what was answered.
    void droppedRun_isRecordedInterrupted_data()
    {
        QTest::addColumn<bool>("byNewRun");
        QTest::newRow("a new run started") << true;
        QTest::newRow("the window closed") << false;
    }
    void droppedRun_isRecordedInterrupted()
    {
        QFETCH(bool, byNewRun);
        const QString address = QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("j.sqlite"));
        openRunner(address);
        startRun(QStringLiteral("Сидоров"), QStringLiteral("5А"));
        answer(false);
        if (byNewRun)
            startRun(QStringLiteral("Козлова"), QStringLiteral("5А"));
        else
            m_form.reset();
        const QList<journal::RunRow> runs = runsIn(address);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().pupil, QStringLiteral("Сидоров"));
        QCOMPARE(runs.first().state, journal::RunState::Interrupted);
        QCOMPARE(runs.first().askedCount, 1);
        QCOMPARE(runs.first().errorCount, 1);
        QCOMPARE(answersIn(address).size(), 1);
    }
};

QTEST_MAIN(JournalRunTest)
#include "tst_journalrun.moc"
