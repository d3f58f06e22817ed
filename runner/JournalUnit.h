#pragma once

#include "RunRecorder.h"

#include "journal/Address.h"
#include "journal/Record.h"
#include "journal/Recorder.h"

#include <memory>
#include <optional>

class QWidget;

namespace runner {

// The runner's side of the journal of results: asks who takes each test, turns what its
// TestRun tells into a record of the run and has the journal's recorder keep it. Made only
// when a journal is set.
class JournalRecorder : public RunRecorder
{
public:
    JournalRecorder(QWidget *window, const journal::Address &address,
        const journal::Recorder::Options &options = journal::Recorder::Options{});
    ~JournalRecorder() override;

    journal::Recorder &recorder() { return *m_recorder; }

    // The pupil of the next run, asked in the dialog; false when cancelled (no run starts).
    bool askPupil();

    void runStarted(
        const QString &fileName, const QString &title, const QList<quiz::QuestionRecord> &questions) override;
    void questionAnswered(int fileIndex, const QList<bool> &ticks, bool right) override;
    void runFinished(int wantedCount, int askedCount, int errorCount) override;
    void resultShown() override;
    void runAbandoned(int wantedCount, int errorCount, bool closing) override;

    // What the result box is followed by when the journal did not take a result.
    static QString keptLocallyText(const QString &reason);
    static QString notKeptText(const QString &reason);

private:
    QWidget *m_window;
    std::unique_ptr<journal::Recorder> m_recorder;
    QString m_pupil;
    QString m_class;
    std::optional<journal::RunRecord> m_run;
    std::optional<journal::Recorder::Outcome> m_outcome;
};

class TTestForm;

// The journal the runner records into: the one given on the command line for this start
// (empty: none given), else the system's setting, else the user's; nullopt when none is set.
std::optional<QString> journalAddress(const QString &commandLine);
// The main window records into that journal from now on; with none set nothing is made. An
// address that is not one is said in a box, and the runner goes on without a journal.
void connectJournal(TTestForm *form, const QString &commandLine,
    const journal::Recorder::Options &options = journal::Recorder::Options{});

} // namespace runner
