#pragma once

// What must hold for any input of an importer, besides what the sanitizers catch: every
// record it makes can be held by a test file, every message says something about a line
// that is there, and what it took
// comes back the same when exported in the same format and imported again (less what the
// export reports it could not carry).

#include "Formats.h"
#include "Question.h"

#include "common/QuestionRecord.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzimport {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz import: check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzimport::fail(#condition);                                                                              \
    } while (false)

struct Imported
{
    QList<quiz::QuestionRecord> records;
    quiztool::Diagnostics diagnostics;
    QString category;
};

inline Imported import(quiztool::Format format, const QByteArray &bytes)
{
    Imported result;
    quiztool::ImportSink sink(result.diagnostics);
    quiztool::importQuestions(format, bytes, sink);
    result.records = sink.takeRecords();
    result.category = sink.firstCategory();
    return result;
}

// Whether the export should bring the record back: it must have a right answer.
inline bool comesBack(const quiz::QuestionRecord &r)
{
    for (int i = 0; i < r.AnswerCount; ++i) {
        if (r.RightFlags[std::size_t(i)] == 1)
            return true;
    }
    return false;
}

// A text of a record holds no control character but tab and line break, and no blank at its ends.
inline bool plain(const quiz::ShortString &s)
{
    const QString text = s.text();
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
            return false;
    }
    return text == text.trimmed();
}

inline int checkImport(quiztool::Format format, const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Imported first = import(format, bytes);

    // XML also ends a line at a lone carriage return.
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    for (const quiztool::Diagnostic &d : first.diagnostics) {
        FUZZ_CHECK(!d.text.isEmpty());
        FUZZ_CHECK(d.line >= 0 && d.line <= lines);
    }
    for (const quiz::QuestionRecord &r : first.records) {
        FUZZ_CHECK(r.AnswerCount >= 1 && r.AnswerCount <= quiz::QuestionRecord::MaxAnswers);
        for (int i = 0; i < r.AnswerCount; ++i)
            FUZZ_CHECK(r.RightFlags[std::size_t(i)] <= 1);
        // A stored text is what it says: nothing beyond its length byte changes it.
        FUZZ_CHECK(quiz::ShortString(r.QuestionText.text()) == r.QuestionText);
        FUZZ_CHECK(plain(r.QuestionText));
        for (int i = 0; i < r.AnswerCount; ++i)
            FUZZ_CHECK(plain(r.Answers[std::size_t(i)]) && !r.Answers[std::size_t(i)].isEmpty());
    }

    QByteArray exported;
    QBuffer out(&exported);
    out.open(QIODevice::WriteOnly);
    quiztool::Diagnostics exportMessages;
    FUZZ_CHECK(quiztool::exportQuestions(format, first.category, first.records, out, exportMessages));
    const Imported again = import(format, exported);

    QList<quiz::QuestionRecord> expected;
    for (const quiz::QuestionRecord &r : first.records) {
        if (comesBack(r))
            expected.append(r);
    }
    if (again.records != expected) {
        std::fprintf(stderr, "exported:\n%.*s\n", int(exported.size()), exported.constData());
        fail("what was imported comes back the same");
    }
    FUZZ_CHECK(again.category == first.category.simplified() ||
               (first.category.simplified().isEmpty() && again.category.isEmpty()));
    return 0;
}

} // namespace fuzzimport
