#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace viewer {

// What the teacher narrowed the table to; an empty field takes every run.
struct RunListFilter
{
    QString className; // exactly this class
    QString testTitle; // exactly this test's title
    QDate since; // started on this day or later (the computer's local days)
    QDate until; // started on this day or earlier
    QString pupilPart; // a part of the pupil's name, as typed

    friend bool operator==(const RunListFilter &, const RunListFilter &) = default;
};

// The filter as conditions over the runs' table r: constant fragments with their values bound
// in order, so that nothing typed becomes part of the statement.
struct RunWhere
{
    QString sql; // " WHERE ..." or empty
    QVariantList values;
};
RunWhere runWhere(const RunListFilter &filter);

// The LIKE pattern that finds text anywhere in a value, its own % _ and \ taken literally
// (with ESCAPE '\').
QString containsPattern(const QString &text);

} // namespace viewer
