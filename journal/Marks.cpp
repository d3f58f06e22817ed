/*
 * Turns a run's counts into a five-point mark, once in C++ for a run at hand and once as SQL text,
 * so the order of the tests and the integer comparison have to stay alike in both.
 */
#include "journal/Marks.h"

namespace journal {

int markOf(RunState state, int asked, int errors, const MarkThresholds &thresholds)
{
    if (state != RunState::Finished || asked <= 0)
        return 0;
    // Errors are held between 0 and asked, so right stays in that range too. With 10 asked and 1
    // error right is 9, and 900 >= 90 * 10 earns a 5 at the default thresholds.
    const qint64 right = qint64(asked) - qMax(0, qMin(errors, asked));
    const auto reaches = [&](int percent) { return right * 100 >= qint64(percent) * asked; };
    if (reaches(thresholds.five))
        return 5;
    if (reaches(thresholds.four))
        return 4;
    if (reaches(thresholds.three))
        return 3;
    return 2;
}

QString markSql(const QString &runs, const QString &marks)
{
    const MarkThresholds defaults;
    const auto threshold = [&](const char *column, int fallback) {
        return marks.isEmpty() ? QString::number(fallback)
                               : QStringLiteral("COALESCE(%1.%2, %3)").arg(marks, QLatin1String(column)).arg(fallback);
    };
    const QString right = QStringLiteral("(%1.asked_count - %1.error_count) * 100").arg(runs);
    const auto reaches = [&](const QString &percent) {
        return QStringLiteral("%1 >= %2 * %3.asked_count").arg(right, percent, runs);
    };
    return QStringLiteral("(CASE WHEN %1.state <> 'finished' OR %1.asked_count <= 0 THEN NULL"
                          " WHEN %2 THEN 5 WHEN %3 THEN 4 WHEN %4 THEN 3 ELSE 2 END)")
        .arg(runs, reaches(threshold("five_percent", defaults.five)), reaches(threshold("four_percent", defaults.four)),
            reaches(threshold("three_percent", defaults.three)));
}

} // namespace journal
