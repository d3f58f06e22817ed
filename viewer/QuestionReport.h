#pragma once

#include "RunQuery.h"

#include "journal/ExportQuery.h"
#include "journal/Stats.h"

#include <QList>
#include <QString>

#include <optional>

namespace journal {
class Store;
}

namespace viewer {

// Which questions of a test went wrong: the figures of quiztool journal stats (one core
// function, journal::testStats) over the finished runs of the newest version of the test's
// file that the window's class and dates take, the questions the class got wrong most first.
struct QuestionReport
{
    journal::TestVersion version;
    // The number of versions of the file the runs were taken from (the others not counted).
    int versions = 0;
    journal::TestStats stats;
    // Indexes into stats.questions, the lowest share right first (asked ones only).
    QList<int> worstFirst;
};

// Nullopt when the filter has no run of the test. Throws JournalError.
std::optional<QuestionReport> questionReport(
    journal::Store &store, const RunListFilter &filter, const QString &testTitle);

// A share as the window shows it: "67 %"; a discrimination: "0,42" or "—".
QString percentText(double share);
QString discriminationText(const std::optional<double> &value);

} // namespace viewer
