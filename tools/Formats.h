#pragma once

#include "Question.h"

#include "common/QuestionRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class QIODevice;

// The question-bank formats of the learning platform, one table of them. Each importer
// reads the whole input from memory and hands every question to the sink; each exporter
// writes UTF-8 to the device and returns false when a write fails. A format is a header and
// a source of its own (Gift.h, MoodleXml.h, Aiken.h) and a row of formats().
namespace quiztool {

using Importer = void (*)(QByteArrayView bytes, ImportSink &sink);
// title names the category the questions go into (none when empty, or in a format without categories).
using Exporter = bool (*)(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);

struct Format
{
    // On the command line ("gift") and in the help texts ("GIFT").
    QStringView name;
    QStringView title;
    Importer read;
    Exporter write;
};

// Every format, in the order the help names them.
QList<const Format *> formats();
// The format of this name on the command line; nullptr for anything else.
const Format *formatNamed(QStringView name);
// The formats' names (&Format::name) or titles (&Format::title) as a list in words:
// "gift, moodle-xml или aiken".
QString formatList(QStringView Format::*field, QStringView lastJoin);

// A whole import: the records, the first category and the messages.
struct Imported
{
    QList<quiz::QuestionRecord> records;
    QString category;
    Diagnostics diagnostics;
    // The line of every question read, taken or not, and the category entries (see ImportSink).
    QList<int> questionLines;
    int categories = 0;
};
Imported importAll(const Format &format, QByteArrayView bytes);

// The last part of a category path ("$course$/top/Физика/Механика" gives "Механика"), with
// the doubled slash that stands for a slash in a name undone; empty for the top itself.
QString categoryName(const QString &path);
// The path under which the platform files the questions of a test of this title.
QString categoryPath(const QString &title);

} // namespace quiztool
