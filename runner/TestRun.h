#pragma once

#include "RunRecorder.h"
#include "common/QuestionRecord.h"
#include "common/TestFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace runner {

// What a test run shows and reads, as the main window offers it. The run talks to its
// window through this alone, so it can be driven without widgets (tests give it a fake).
// Every call is made from within one of TestRun's operations, on the caller's thread.
class TestRunView
{
public:
    virtual ~TestRunView();

    // The window caption: the title of the test last read.
    virtual void setCaption(const QString &caption) = 0;
    // The total field (Edit1): the number of questions read; emptied at the finish.
    virtual void setTotalText(const QString &text) = 0;
    // The count field (CountEdit): read as the wanted number of questions at every
    // NextButton press; emptied at the finish.
    virtual QString countText() const = 0;
    virtual void setCountText(const QString &text) = 0;
    // The question on screen (QuestionLabel).
    virtual void setQuestionText(const QString &text) = 0;
    // The answer lines (QuestionCheckList), in slot order, all unticked; an empty list
    // empties it.
    virtual void setAnswers(const QStringList &answers) = 0;
    // The tick state of each answer line, in line order.
    virtual QList<bool> answerTicks() const = 0;
    virtual void setRunEnabled(bool enabled) = 0;
    virtual void setNextEnabled(bool enabled) = 0;
    // The modal result box with one OK button and no icon; returns once it was closed.
    virtual void showResult(const QString &caption, const QString &text) = 0;
};

// One run of a test: the pool of questions not yet asked, and the counters. The main window
// forwards its buttons to chooseFile(), start() and next(); the operations write what the
// pupil sees into the view.
//
// Errors: start() lets platform::FileOpenError through when the file cannot be opened (the
// handler binding shows it); a file that is not a test file is refused silently. An empty or
// used-up pool never leads to a draw: a run with no questions leaves NextButton disabled, and
// a pool that runs out ends the run with the result as if the wanted count was reached.
//
// A test larger than the limit given (DefaultWholeReadLimit) is not read whole, unless a
// recorder is set (a journal keeps every question of the test): its pool holds the numbers of its
// records, and each drawn question is read from the file when it is drawn, so that a run of a
// few questions from a test of gigabytes takes the memory of those few. Should that file be
// written, replaced or removed during the run, the questions it had can no longer be drawn:
// the pool counts as used up, and the run ends with its result at the next draw.
class TestRun
{
public:
    static constexpr int DefaultWantedCount = 5;
    // Far beyond any school's test (some 21,700 questions), and little memory to hold.
    static constexpr qint64 DefaultWholeReadLimit = 64 * 1024 * 1024;

    explicit TestRun(TestRunView &view, qint64 wholeReadLimit = DefaultWholeReadLimit);

    // Whoever records the runs from now on (none: nothing is told); the recorder outlives the run.
    void setRecorder(RunRecorder *recorder) { m_recorder = recorder; }

    // FormShow: the pool is made, empty. FormDestroy: the pool and its records are dropped.
    void createPool();
    void releasePool();

    // A file was confirmed in the open dialog: remember it for the next start and enable
    // RunButton. No file is read, and a run in progress goes on with the questions it has.
    void chooseFile(const QString &fileName);
    // RunButton: read the file anew and start a run from zero, dropping any run in progress.
    void start();
    // NextButton: score the question on screen, then ask the next one or finish. Pressing
    // it with no question on screen (the window never offers that) raises
    // platform::ListIndexError and changes nothing.
    void next();

    // Fills the pool from FileName; sets the caption and the total when the file is a test.
    void LoadTest();
    // Draws a question from the pool and puts it on screen with its answers unticked.
    void ShowRandomQuestion();

    // Right exactly when every answer's tick (1 ticked, 0 not) equals its flag byte; a
    // question without answers is right. Ticks missing from the list count as not ticked.
    static bool isAnsweredRight(const quiz::QuestionRecord &question, const QList<bool> &ticks);
    static QString resultCaption();
    static QString resultText(int errorCount);

    // The pool of a test read whole; empty while a test is drawn from its file.
    const QList<quiz::QuestionRecord> &questions() const { return Questions; }
    // The pool of a test drawn from its file: the numbers of its records not yet asked.
    const QList<qint32> &recordsLeft() const { return m_recordsLeft; }
    // How many questions the pool holds, either way.
    qsizetype poolSize() const { return m_source ? m_recordsLeft.size() : Questions.size(); }
    // The question at a place in the pool (0 to poolSize() - 1); nullopt when it is to be read
    // from a file that has changed since the run began.
    std::optional<quiz::QuestionRecord> questionAt(qsizetype index) const;
    int currentIndex() const { return CurrentIndex; }
    int askedCount() const { return AskedCount; }
    int errorCount() const { return ErrorCount; }
    const QString &fileName() const { return FileName; }
    // True while a question is on screen and waits for NextButton.
    bool isAsking() const { return m_asking; }

private:
    // The result box, then the window emptied for the next pupil.
    void finish();
    void clearQuestion();
    // A run in progress is dropped: the recorder is told.
    void abandon(bool closing);

    void emptyPool();

    TestRunView &m_view;
    const qint64 m_wholeReadLimit;
    QList<quiz::QuestionRecord> Questions;
    // A test drawn from its file: where its records are read, the numbers of those not yet
    // asked, and the question on screen.
    std::optional<quiz::TestFileRecords> m_source;
    QList<qint32> m_recordsLeft;
    quiz::QuestionRecord m_onScreen;
    qint32 CurrentIndex = 0;
    qint32 AskedCount = 0;
    qint32 ErrorCount = 0;
    QString FileName;
    bool m_asking = false;
    RunRecorder *m_recorder = nullptr;
    // For a recorder: each pooled question's place in the file, the test's title, and the
    // wanted count last read.
    QList<int> m_fileIndexes;
    QString m_title;
    int m_wantedCount = DefaultWantedCount;
};

} // namespace runner
