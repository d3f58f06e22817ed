#pragma once

#include "journal/Export.h"
#include "journal/Store.h"

#include <QList>
#include <QString>

#include <functional>

// What the exports and the statistics read beyond the store's own readings: each asked
// question with its run and its test's answers, and the versions of a test's file.
namespace journal {

// The filter's runs as the exports show them, in the order they started, each given to take
// (false stops); read a row at a time, and only the columns shown (not the account, the end,
// the file, the counts of the file and wanted).
void forEachExportRun(Store &store, const RunFilter &filter, const std::function<bool(const RunRow &)> &take);

// The asked questions of the filter's runs (of one version of the test's file when sha256 is
// given), run by run in the order the runs started, each run's in the order asked, each given
// to take (false stops); read a row at a time. With the columns of the statistics only, a row's
// run has its id, state, errors and file hash alone.
enum class AskedColumns { All, Statistics };
void forEachAsked(Store &store, const RunFilter &filter, const QString &sha256, AskedColumns columns,
    const std::function<bool(const AskedRow &)> &take);

// One version of a test's file that the filter's runs were taken from.
struct TestVersion
{
    QString sha256;
    QString title;
    QString fileName;
    int questionsInFile = 0;
    qint64 runs = 0;
    // The last run's start.
    QDateTime latest;
};

// The versions the filter's runs were taken from, the newest run's first. A test named in the
// filter is found by its title, and only when no test has that title by its file's name.
QList<TestVersion> testVersions(Store &store, const RunFilter &filter);

} // namespace journal
