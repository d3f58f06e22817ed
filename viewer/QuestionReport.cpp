#include "QuestionReport.h"

#include "journal/Store.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace viewer {

std::optional<QuestionReport> questionReport(
    journal::Store &store, const RunListFilter &filter, const QString &testTitle)
{
    // The statistics take what the store's filter knows: the class, the test, the days (a part
    // of a name is the table's own, and a class is what the figures are about).
    journal::RunFilter runs;
    runs.className = filter.className;
    runs.test = testTitle;
    if (filter.since.isValid())
        runs.since = QDateTime(filter.since, QTime(0, 0));
    if (filter.until.isValid())
        runs.until = QDateTime(filter.until.addDays(1), QTime(0, 0));
    const QList<journal::TestVersion> versions = journal::testVersions(store, runs);
    if (versions.isEmpty())
        return std::nullopt;
    QuestionReport report;
    report.version = versions.first();
    report.versions = int(versions.size());
    report.stats = journal::testStats(store, runs, report.version.sha256);
    for (int i = 0; i < report.stats.questions.size(); ++i)
        if (report.stats.questions.at(i).runs > 0)
            report.worstFirst.append(i);
    std::stable_sort(report.worstFirst.begin(), report.worstFirst.end(),
        [&](int a, int b) { return report.stats.questions.at(a).facility < report.stats.questions.at(b).facility; });
    return report;
}

QString percentText(double share)
{
    return QStringLiteral("%1 %").arg(std::lround(share * 100));
}

QString discriminationText(const std::optional<double> &value)
{
    return value ? QLocale(QLocale::Russian).toString(*value, 'f', 2) : QStringLiteral("—");
}

} // namespace viewer
