#pragma once

#include "Formats.h"

// GIFT, the platform's text format for questions: one question per block of lines, blocks
// parted by blank lines, the answers in braces.
namespace quiztool {

void importGift(QByteArrayView bytes, ImportSink &sink);
bool exportGift(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics);

inline constexpr Format GiftFormat{u"gift", u"GIFT", importGift, exportGift};

} // namespace quiztool
