#pragma once

#include "journal/Record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace journal {
class Store;
}

namespace viewer {

// One question asked in a run: its text and answers from the test, the marks of the right
// ones, and what the pupil ticked.
struct AskedDetail
{
    int position = 0; // 1 for the first asked
    int questionIndex = 0; // its place in the file, from 0
    QString text;
    QStringList answers;
    QList<int> rightFlags; // 1: right
    QList<bool> ticks;
    bool right = false;
};

// A run opened from the table.
struct RunDetails
{
    QString runId;
    journal::RunState state = journal::RunState::Finished;
    QString pupil;
    QString className;
    QString computer;
    QString testTitle;
    int askedCount = 0;
    int errorCount = 0;
    QDateTime started;
    QDateTime finished;
    int mark = 0; // 0: none
    QList<AskedDetail> asked;
};

// The run with its asked questions in the order asked; throws JournalError when there is no
// such run or the journal does not answer.
RunDetails readRunDetails(journal::Store &store, const QString &runId);

} // namespace viewer
