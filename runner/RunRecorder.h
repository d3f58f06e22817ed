#pragma once

#include "common/QuestionRecord.h"

#include <QList>
#include <QString>

namespace runner {

// Whoever keeps a record of the runs (the journal of results): a TestRun tells it of a run's
// start, each answered question, the finish and a run dropped before its finish. The run goes
// the same with or without one; without a journal set there is none.
class RunRecorder
{
public:
    virtual ~RunRecorder();

    // A run started from the file, whose title and questions it read.
    virtual void runStarted(
        const QString &fileName, const QString &title, const QList<quiz::QuestionRecord> &questions) = 0;
    // The question at fileIndex (its place in the file, from 0) was answered with those ticks.
    virtual void questionAnswered(int fileIndex, const QList<bool> &ticks, bool right) = 0;
    // The run reached its finish: called before the result box.
    virtual void runFinished(int wantedCount, int askedCount, int errorCount) = 0;
    // The result box was closed.
    virtual void resultShown() = 0;
    // The run in progress was dropped before its finish: a new run started, or the window
    // goes (closing: no window is left to wait in).
    virtual void runAbandoned(int wantedCount, int errorCount, bool closing) = 0;
};

} // namespace runner
