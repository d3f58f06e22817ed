#pragma once

#include "journal/Record.h"

#include <QString>

namespace journal {

// The thresholds of a test's marks: the least share of right answers, in whole percents, that
// earns a 5, a 4 and a 3 (below the last, a 2).
struct MarkThresholds
{
    int five = 90;
    int four = 75;
    int three = 50;

    // From 0 to 100, each above the next.
    bool valid() const { return five <= 100 && five > four && four > three && three >= 0; }
    friend bool operator==(const MarkThresholds &, const MarkThresholds &) = default;
};

// The five-point mark of a run: 5, 4, 3 or 2; 0 for none (a run interrupted, or one that asked
// nothing). Compared in integers, so that a share exactly at a threshold earns it.
int markOf(RunState state, int asked, int errors, const MarkThresholds &thresholds);

// The same mark as an SQL expression over the runs' columns (runs: the runs' table's alias)
// and the thresholds' row (marks: the alias of mark_thresholds, joined by the test's title,
// or empty where the journal has no thresholds yet): NULL for none. Holds no value from outside.
QString markSql(const QString &runs, const QString &marks);

} // namespace journal
