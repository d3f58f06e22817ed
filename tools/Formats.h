#pragma once

#include "Question.h"

#include "common/QuestionRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

// The question-bank formats of the learning platform: GIFT text, Moodle XML and Aiken. Each
// importer reads the whole input from memory and hands every question to the sink; each
// exporter writes UTF-8 to the device and returns false when a write fails.
namespace quiztool {

enum class Format { Gift, MoodleXml, Aiken };

// "gift", "moodle-xml", "aiken"; nullopt for anything else.
std::optional<Format> formatNamed(const QString &name);

void importGift(QByteArrayView bytes, ImportSink &sink);
void importMoodleXml(QByteArrayView bytes, ImportSink &sink);
void importAiken(QByteArrayView bytes, ImportSink &sink);
void importQuestions(Format format, QByteArrayView bytes, ImportSink &sink);

// title names the category the questions go into (none when empty).
bool exportGift(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);
bool exportMoodleXml(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);
bool exportAiken(const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);
bool exportQuestions(Format format, const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out,
    Diagnostics &diagnostics);

// The last part of a category path ("$course$/top/Физика/Механика" gives "Механика"), with
// the doubled slash that stands for a slash in a name undone; empty for the top itself.
QString categoryName(const QString &path);
// The path under which the platform files the questions of a test of this title.
QString categoryPath(const QString &title);

} // namespace quiztool
