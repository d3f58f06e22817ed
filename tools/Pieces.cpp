#include "Pieces.h"

#include "TextLines.h"

#include "common/TestFile.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>

namespace quiztool {
namespace {

using quiz::QuestionRecord;
using quiz::ShortString;

// Makes the records packed by a piece's sink (see ImportSink::recordMade()).
void unpack(QByteArrayView packed, QuestionRecord *to)
{
    const auto *p = reinterpret_cast<const unsigned char *>(packed.data());
    const auto *end = p + packed.size();
    const auto text = [&p] {
        const int length = *p++;
        const ShortString s = ShortString::fromBytes(QByteArrayView(p, length));
        p += length;
        return s;
    };
    while (p < end) {
        QuestionRecord &r = *new (to++) QuestionRecord();
        r.AnswerCount = *p++;
        std::memcpy(r.RightFlags.data(), p, std::size_t(r.AnswerCount));
        p += r.AnswerCount;
        r.QuestionText = text();
        for (int i = 0; i < r.AnswerCount; ++i)
            r.Answers[std::size_t(i)] = text();
    }
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

void forEachPiece(qsizetype count, const Parallelism &parallelism, const std::function<void(qsizetype)> &read)
{
    const int threads = parallelism.threads > 0 ? parallelism.threads : QThread::idealThreadCount();
    if (threads <= 1 || count <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            read(i);
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::min<qsizetype>(threads, count)));
    for (qsizetype i = 0; i < count; ++i)
        pool.start([&read, i] { read(i); });
    pool.waitForDone();
}

PieceSinks::PieceSinks(const ImportSink &target, qsizetype count) : m_limit(target.m_limit)
{
    for (qsizetype i = 0; i < count; ++i) {
        m_diagnostics.push_back(std::make_unique<Diagnostics>());
        m_sinks.push_back(std::unique_ptr<ImportSink>(new ImportSink(*m_diagnostics.back(), m_limit, m_kept)));
    }
}

bool PieceSinks::canTake(const ImportSink &target)
{
    return target.m_kept == nullptr && target.m_records.isEmpty() && target.m_overLimit == 0;
}

bool PieceSinks::limitReached() const
{
    return std::any_of(m_sinks.begin(), m_sinks.end(), [](const auto &sink) { return sink->m_givenUp; });
}

void PieceSinks::handTo(
    ImportSink &target, qsizetype count, const QList<int> &lineOffsets, const Parallelism &parallelism)
{
    std::vector<qsizetype> firstRecord(std::size_t(count) + 1, 0);
    for (qsizetype i = 0; i < count; ++i)
        firstRecord[std::size_t(i) + 1] = firstRecord[std::size_t(i)] + m_sinks[std::size_t(i)]->m_packedCount;
    target.m_records = quiz::recordsToOverwrite(firstRecord.back());
    QuestionRecord *records = target.m_records.data();
    forEachPiece(count, parallelism, [&](qsizetype i) {
        ImportSink &piece = *m_sinks[std::size_t(i)];
        unpack(piece.m_packed, records + firstRecord[std::size_t(i)]);
        piece.m_packed = QByteArray();
    });

    for (qsizetype i = 0; i < count; ++i) {
        const ImportSink &piece = *m_sinks[std::size_t(i)];
        if (target.m_category.isEmpty())
            target.m_category = piece.m_category;
        const int offset = lineOffsets.isEmpty() ? 0 : lineOffsets[i];
        for (Diagnostic d : std::as_const(*m_diagnostics[std::size_t(i)])) {
            if (d.line > 0)
                d.line += offset;
            target.m_diagnostics.append(std::move(d));
        }
    }
}

QList<qsizetype> piecesAfterBlankLines(QByteArrayView bytes, qsizetype pieceBytes)
{
    QList<qsizetype> starts;
    qsizetype from = pieceBytes;
    while (from < bytes.size()) {
        // The first line after from that is blank but for blanks, tabs and carriage returns.
        qsizetype start = -1;
        for (qsizetype end = bytes.indexOf('\n', from); end >= 0; end = bytes.indexOf('\n', end + 1)) {
            qsizetype next = end + 1;
            while (next < bytes.size() && isBlankByte(bytes[next]))
                ++next;
            if (next < bytes.size() && bytes[next] == '\n') {
                start = next + 1;
                break;
            }
        }
        if (start < 0 || start >= bytes.size())
            break;
        starts.append(start);
        from = start + pieceBytes;
    }
    return starts;
}

QList<qsizetype> piecesBeforeQuestions(QByteArrayView bytes, qsizetype pieceBytes)
{
    QList<qsizetype> starts;
    constexpr QByteArrayView Tag("<question");
    for (qsizetype at = bytes.indexOf(Tag, pieceBytes); at >= 0;) {
        const qsizetype after = at + Tag.size();
        if (after < bytes.size() && QByteArrayView(" \t\r\n>/").contains(bytes[after])) {
            starts.append(at);
            at = bytes.indexOf(Tag, at + pieceBytes);
        } else {
            at = bytes.indexOf(Tag, after);
        }
    }
    return starts;
}

void importLines(QByteArrayView bytes, ImportSink &sink, const Parallelism &parallelism, ReadLines read)
{
    const QList<qsizetype> starts =
        PieceSinks::canTake(sink) ? piecesAfterBlankLines(bytes, parallelism.pieceBytes) : QList<qsizetype>();
    if (!starts.isEmpty()) {
        const qsizetype count = starts.size() + 1;
        QList<QByteArrayView> pieces;
        QList<int> firstLines;
        qsizetype begin = 0;
        int line = 1;
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype end = i < starts.size() ? starts[i] : bytes.size();
            pieces.append(bytes.sliced(begin, end - begin));
            firstLines.append(line);
            line += int(std::count(pieces.back().begin(), pieces.back().end(), '\n'));
            begin = end;
        }
        PieceSinks sinks(sink, count);
        std::vector<int> notUtf8(std::size_t(count), 0);
        forEachPiece(count, parallelism,
            [&](qsizetype i) { notUtf8[std::size_t(i)] = read(pieces.at(i), firstLines.at(i), i == 0, sinks[i]); });
        if (!sinks.limitReached()) {
            sinks.handTo(sink, count, {}, parallelism);
            const auto first = std::find_if(notUtf8.begin(), notUtf8.end(), [](int n) { return n > 0; });
            TextLines::reportEncoding(sink, first == notUtf8.end() ? 0 : *first);
            return;
        }
    }
    TextLines::reportEncoding(sink, read(bytes, 1, true, sink));
}

} // namespace quiztool
