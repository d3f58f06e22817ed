/*
 * Builds the WHERE clause for the runs' table together with the values for its placeholders. Each
 * branch adds its condition and its values at the same point, which keeps the two lists in step; a
 * new condition must do the same. The statement that takes the clause has to name the table r.
 */
#include "RunQuery.h"

#include "journal/Record.h"

#include <QStringList>
#include <QTime>

namespace viewer {

QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped.append(QLatin1Char('%'));
    // The text 50%_a becomes %50\%\_a%, which matches only those very characters.
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    escaped.append(QLatin1Char('%'));
    return escaped;
}

RunWhere runWhere(const RunListFilter &filter)
{
    RunWhere where;
    QStringList parts;
    if (!filter.className.isEmpty()) {
        parts << QStringLiteral("r.class_name = ?");
        where.values << filter.className;
    }
    if (!filter.testTitle.isEmpty()) {
        parts << QStringLiteral("r.test_title = ?");
        where.values << filter.testTitle;
    }
    if (filter.since.isValid()) {
        // started_at is compared as UTC text, so the local midnight is converted first.
        parts << QStringLiteral("r.started_at >= ?");
        where.values << journal::utcText(QDateTime(filter.since, QTime(0, 0)));
    }
    if (filter.until.isValid()) {
        // The bound is the next day's midnight, left out: until 31 May takes runs started before 1
        // June 00:00, so the whole last day counts.
        parts << QStringLiteral("r.started_at < ?");
        where.values << journal::utcText(QDateTime(filter.until.addDays(1), QTime(0, 0)));
    }
    const QString typed = filter.pupilPart.simplified();
    if (!typed.isEmpty()) {
        // Neither database folds the case of Cyrillic letters in LIKE, so the part is looked
        // for as typed, in small letters and with a capital first, as names are written.
        const QString lower = typed.toLower();
        // Typing "иВАНОВ" looks for "иВАНОВ", "иванов" and "Иванов".
        const QString capital = lower.left(1).toUpper() + lower.mid(1);
        parts << QStringLiteral(
            "(r.pupil LIKE ? ESCAPE '\\' OR r.pupil LIKE ? ESCAPE '\\' OR r.pupil LIKE ? ESCAPE '\\')");
        where.values << containsPattern(typed) << containsPattern(lower) << containsPattern(capital);
    }
    if (!parts.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return where;
}

} // namespace viewer
