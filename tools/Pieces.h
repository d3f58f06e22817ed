#pragma once

#include "Formats.h"
#include "Question.h"

#include <QByteArrayView>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A large input read in pieces at once: each piece is read into a sink of its own, and the
// sinks are handed on in the order of the pieces, so that the records and the messages are
// those of reading the input in one.
namespace quiztool {

// Calls read(i) for every i below count, on as many threads at once as parallelism allows;
// returns when all have returned.
void forEachPiece(qsizetype count, const Parallelism &parallelism, const std::function<void(qsizetype)> &read);

// The sinks of the pieces of one input, for a sink that takes them.
class PieceSinks
{
public:
    PieceSinks(const ImportSink &target, qsizetype count);

    // Whether the target can take pieces: it holds no records yet.
    static bool canTake(const ImportSink &target);

    ImportSink &operator[](qsizetype piece) { return *m_sinks[std::size_t(piece)]; }

    // Whether the pieces kept as many records as the target may hold: then the input must be
    // read in one, so that the limit falls where it would.
    bool limitReached() const;

    // Hands the records, the first category and the messages of the first count pieces to
    // the target in order, the lines of piece i's messages moved on by lineOffsets[i] (none
    // when empty).
    void handTo(ImportSink &target, qsizetype count, const QList<int> &lineOffsets, const Parallelism &parallelism);

private:
    int m_limit;
    std::atomic<qint64> m_kept{0};
    std::vector<std::unique_ptr<Diagnostics>> m_diagnostics;
    std::vector<std::unique_ptr<ImportSink>> m_sinks;
};

// The pieces of a text input whose questions start afresh after a blank line: each piece but
// the last ends after a blank line, about every pieceBytes. Gives the offsets where pieces
// after the first begin.
QList<qsizetype> piecesAfterBlankLines(QByteArrayView bytes, qsizetype pieceBytes);

// The pieces of a Moodle XML document: each piece after the first begins with a <question>
// tag, about every pieceBytes. Gives the offsets where they begin.
QList<qsizetype> piecesBeforeQuestions(QByteArrayView bytes, qsizetype pieceBytes);

// Reads a text input of lines whose questions start afresh after a blank line, in pieces at
// once where it is large. read(bytes, firstLine, atStart, sink) reads the lines of a piece,
// numbered from firstLine (atStart: the piece begins the input) and gives the number of the
// first of them that was not UTF-8, or 0.
using ReadLines = int (*)(QByteArrayView bytes, int firstLine, bool atStart, ImportSink &sink);
void importLines(QByteArrayView bytes, ImportSink &sink, const Parallelism &parallelism, ReadLines read);

} // namespace quiztool
