#pragma once

// What must hold for any input of an importer, besides what the sanitizers catch: every
// record it makes can be held by a test file and has a text, every message says something
// about a line that is there, no question is lost without a word (each one the input holds
// is taken or named in a message that skips it), and what it took comes back the same when
// exported in the same format and imported again (less what the export reports it could
// not carry).

#include "Aiken.h"
#include "Formats.h"
#include "Gift.h"
#include "MoodleXml.h"
#include "Question.h"
#include "TextLines.h"

#include "common/QuestionRecord.h"

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

using quiztool::importAll;
using quiztool::Imported;

// The lines of a text input as the importers read them, each already trimmed.
inline QStringList trimmedLines(const QByteArray &bytes)
{
    quiztool::Diagnostics none;
    quiztool::ImportSink sink(none);
    quiztool::TextLines lines(bytes, sink);
    QStringList out;
    QString line;
    while (lines.next(line))
        out << line.trimmed();
    return out;
}

// Where the questions of a GIFT text begin, found more simply than the importer does: the
// first line of each run of lines between blank ones, comments left out, that is no category.
inline QList<int> giftQuestionStarts(const QByteArray &bytes)
{
    QList<int> starts;
    bool inBlock = false;
    const QStringList lines = trimmedLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            inBlock = false;
        } else if (!lines[i].startsWith(u"//") && !inBlock) {
            inBlock = true;
            if (!lines[i].startsWith(u"$CATEGORY:"))
                starts << int(i + 1);
        }
    }
    return starts;
}

// Where the questions of an Aiken text begin: the first line after a blank one or after a
// line "ANSWER:..." (in any case; a long s is an s), and the first of the file.
inline QList<int> aikenQuestionStarts(const QByteArray &bytes)
{
    QList<int> starts;
    bool inQuestion = false;
    const QStringList lines = trimmedLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            inQuestion = false;
            continue;
        }
        if (!inQuestion)
            starts << int(i + 1);
        QString head = lines[i].left(7).toLower();
        head.replace(QChar(0x17F), QLatin1Char('s'));
        inQuestion = head != u"answer:";
    }
    return starts;
}

// How many <question> elements the <quiz> of an XML input holds, or -1 when the file is one
// the importer stops reading early, with a message (not XML, a DTD, nested too deep).
inline int xmlQuestionCount(const QByteArray &bytes)
{
    // Through a device, as the importer reads it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&buffer);
    xml.setNamespaceProcessing(false);
    int depth = 0, count = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return -1;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth > 200 || (depth == 1 && xml.name() != u"quiz"))
                return -1;
            count += depth == 2 && xml.name() == u"question" ? 1 : 0;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return xml.hasError() ? -1 : count;
}

// Every question the importer was handed is taken or skipped with a message, and every one
// that the input holds was handed to it.
inline void checkNothingLost(const quiztool::Format &format, const QByteArray &bytes, const Imported &got)
{
    const auto skipped = std::count_if(
        got.diagnostics.begin(), got.diagnostics.end(), [](const quiztool::Diagnostic &d) { return d.skipped; });
    FUZZ_CHECK(got.records.size() + skipped == got.questionLines.size() ||
               std::any_of(got.diagnostics.begin(), got.diagnostics.end(),
                   [](const quiztool::Diagnostic &d) { return d.problem == quiztool::Problem::LimitReached; }));
    if (&format == &quiztool::MoodleXmlFormat) {
        const int count = xmlQuestionCount(bytes);
        if (count >= 0 && got.questionLines.size() + got.categories != count) {
            std::fprintf(stderr, "%d questions in the file, %d read, %d categories\n", count,
                int(got.questionLines.size()), got.categories);
            fail("every question of the file is read");
        }
        return;
    }
    const QSet<int> seen(got.questionLines.begin(), got.questionLines.end());
    const QList<int> starts = &format == &quiztool::GiftFormat ? giftQuestionStarts(bytes) : aikenQuestionStarts(bytes);
    for (int line : starts) {
        if (!seen.contains(line)) {
            std::fprintf(stderr, "the question at line %d was neither taken nor named\n", line);
            fail("every question of the file is read");
        }
    }
}

// What the export should bring back of the record, by what it said of the question: nothing
// when it could not write it (no right answer; for Aiken also several right, a lone answer,
// a text that reads as an answer line), its line breaks as blanks where the format has none.
inline std::optional<quiz::QuestionRecord> comesBack(
    quiz::QuestionRecord r, int number, const quiztool::Diagnostics &exportMessages)
{
    const auto said = [&](quiztool::Problem problem) {
        return std::any_of(exportMessages.begin(), exportMessages.end(),
            [&](const quiztool::Diagnostic &d) { return d.question == number && d.problem == problem; });
    };
    if (said(quiztool::Problem::NotExpressible))
        return std::nullopt;
    if (said(quiztool::Problem::CharacterReplaced))
        r.QuestionText = r.QuestionText.text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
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

inline int checkImport(const quiztool::Format &format, const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Imported first = importAll(format, bytes);
    checkNothingLost(format, bytes, first);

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
        FUZZ_CHECK(plain(r.QuestionText) && !r.QuestionText.isEmpty());
        for (int i = 0; i < r.AnswerCount; ++i)
            FUZZ_CHECK(plain(r.Answers[std::size_t(i)]) && !r.Answers[std::size_t(i)].isEmpty());
    }

    QByteArray exported;
    QBuffer out(&exported);
    out.open(QIODevice::WriteOnly);
    quiztool::Diagnostics exportMessages;
    FUZZ_CHECK(format.write(first.category, first.records, out, exportMessages));
    const Imported again = importAll(format, exported);

    QList<quiz::QuestionRecord> expected;
    for (qsizetype i = 0; i < first.records.size(); ++i) {
        // A question the GIFT and XML exports leave out has no right answer.
        const quiz::QuestionRecord &r = first.records[i];
        const std::optional<quiz::QuestionRecord> back = comesBack(r, int(i + 1), exportMessages);
        const auto flags = r.RightFlags.begin();
        const bool right = std::any_of(flags, flags + r.AnswerCount, [](quint8 f) { return f == 1; });
        FUZZ_CHECK(back || !right || &format == &quiztool::AikenFormat);
        if (back)
            expected.append(*back);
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
