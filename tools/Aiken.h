#pragma once

#include "Formats.h"

// Aiken: a question line, its answers "A. ..." or "A) ...", then "ANSWER: A"; one right
// answer per question, no categories (an export's title is not written).
namespace quiztool {

void importAiken(QByteArrayView bytes, ImportSink &sink);
bool exportAiken(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);

inline constexpr Format AikenFormat{u"aiken", u"Aiken", importAiken, exportAiken};

} // namespace quiztool
