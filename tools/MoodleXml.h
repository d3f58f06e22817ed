#pragma once

#include "Formats.h"

// Moodle XML: a <quiz> of <question type="..."> elements, each with its name, its text and
// its answers with their share of the credit in percent.
namespace quiztool {

void importMoodleXml(QByteArrayView bytes, ImportSink &sink);
bool exportMoodleXml(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);

inline constexpr Format MoodleXmlFormat{u"moodle-xml", u"Moodle XML", importMoodleXml, exportMoodleXml};

} // namespace quiztool
