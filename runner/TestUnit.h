#pragma once

#include "TestRun.h"
#include "platform/gui/Prompts.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TTestForm;
}
namespace platform {
class ApplicationEvents;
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

    // The state of the run, read-only (for tests).
    const TestRun &run() const { return Run; }

    // Event handlers, each bound through the platform's binding so that an error raised in
    // one is shown in the error box and the window goes on.
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void OpenButtonClick(QObject *Sender);
    void RunButtonClick(QObject *Sender);
    void ExitButtonClick(QObject *Sender);
    void NextButtonClick(QObject *Sender);
    void ApplicationEvents1Hint(QObject *Sender);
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
};

// The program's main window (made at start-up).
extern TTestForm *TestForm;
