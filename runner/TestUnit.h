#pragma once

#include "TestRun.h"
#include "platform/gui/Prompts.h"

#include <QMainWindow>

#include <memory>

namespace platform {
class ApplicationEvents;
}

namespace runner {

class JournalRecorder;

namespace Ui {
class TTestForm;
}

// The runner's one working window: the teacher chooses a test file and starts a run, the
// pupil ticks answers and presses "Дальше" until the result box; then it empties itself for
// the next pupil. It owns the run and shows it through TestRunView.
class TTestForm : public QMainWindow, private TestRunView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTestForm)
public:
    explicit TTestForm(QWidget *parent = nullptr);
    ~TTestForm() override;

    // A test file chosen elsewhere than in the open dialog (named on the command line): as if
    // chosen there.
    void chooseFile(const QString &fileName);

    // The state of the run, read-only (for tests).
    const TestRun &run() const { return Run; }

#ifdef QUIZ_JOURNAL
    // The journal the runs are recorded in from now on: each run first asks who takes it.
    void setJournal(std::unique_ptr<JournalRecorder> journal);
    JournalRecorder *journal() const
    {
        return m_journal.get();
    }
#endif

    // Event handlers, each bound through the platform's binding so that an error raised in
    // one is shown in the error box and the window goes on.
    // The window is shown (once, as the event loop starts): the run's pool is made, empty.
    void FormShow(QObject *Sender);
    // The window goes: the pool and its records are dropped.
    void FormDestroy(QObject *Sender);
    // Open: the open dialog; a chosen file is the one the next run reads.
    void OpenButtonClick(QObject *Sender);
    // Run: the file is read anew and a run starts with a question drawn at random.
    void RunButtonClick(QObject *Sender);
    // Exit: closes the window, which ends the program.
    void ExitButtonClick(QObject *Sender);
    // "Дальше": the question on screen is scored, then the next is asked or the result shown.
    void NextButtonClick(QObject *Sender);
    // The application's current hint changed: the status bar shows it.
    void ApplicationEvents1Hint(QObject *Sender);
    // Help: the help window, shown and brought to the front.
    void BitBtn1Click(QObject *Sender);

private:
    // TestRunView: the controls that the run writes and reads.
    void setCaption(const QString &caption) override;
    void setTotalText(const QString &text) override;
    QString countText() const override;
    void setCountText(const QString &text) override;
    void setQuestionText(const QString &text) override;
    void setAnswers(const QStringList &answers) override;
    QList<bool> answerTicks() const override;
    void setRunEnabled(bool enabled) override;
    void setNextEnabled(bool enabled) override;
    void showResult(const QString &caption, const QString &text) override;

    std::unique_ptr<Ui::TTestForm> ui;
    platform::FileDialog OpenDialog1;
    platform::ApplicationEvents *ApplicationEvents1;
    TestRun Run;
#ifdef QUIZ_JOURNAL
    std::unique_ptr<JournalRecorder> m_journal;
#endif
};

} // namespace runner
