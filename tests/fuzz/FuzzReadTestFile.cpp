// Feeds arbitrary bytes to the test file reader. Besides what the sanitizers catch, every
// input is checked against what must hold for any file: the signature decides the outcome,
// the bytes that are there bound the questions, every record keeps its invariant, every text
// survives a decode and encode, and what was read is written and read back unchanged.
// The same entry serves libFuzzer and the plain replay of the shared files in CTest.

#include "common/QuestionRecord.h"
#include "common/ShortString.h"
#include "common/TestFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

using quiz::QuestionRecord;
using quiz::ShortString;
using quiz::TestContents;
namespace layout = quiz::layout;

// Keeps every text and number that was looked at alive, so nothing is optimised away.
volatile std::size_t g_sink = 0;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_read_test_file: check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fail(#condition);                                                                                          \
    } while (false)

// The same bytes behind a sequential device, which has no size the reader could ask for.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_pos);
        if (n > 0)
            std::memcpy(data, m_bytes.constData() + m_pos, std::size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

void touchText(const ShortString &s)
{
    FUZZ_CHECK(s.length() >= 0 && s.length() <= ShortString::MaxLength);
    const QString text = s.text();
    // One character per byte, and every byte comes back from its character.
    FUZZ_CHECK(text.size() == s.length());
    FUZZ_CHECK(ShortString(text) == s);
    FUZZ_CHECK(s.isEmpty() == text.isEmpty());
    g_sink = g_sink + qHash(text) + std::size_t(s.length());
}

void touchRecord(const QuestionRecord &record)
{
    touchText(record.QuestionText);
    FUZZ_CHECK(record.answersInUse() >= 0 && record.answersInUse() <= QuestionRecord::MaxAnswers);
    for (int i = 0; i < QuestionRecord::MaxAnswers; ++i) {
        const auto slot = std::size_t(i);
        // Slots beyond AnswerCount carry nothing but are kept as read, so they too must hold
        // a well-formed field.
        touchText(record.Answers[slot]);
        g_sink = g_sink + record.RightFlags[slot];
    }
    g_sink = g_sink + std::size_t(record.answersInUse());
}

// Whether each record read holds the AnswerCount its bytes have, whatever its value.
bool countsAsRead(const QList<QuestionRecord> &records, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        const qint64 at = layout::RecordsOffset + layout::RecordSize * i + layout::AnswerCountOffset;
        if (records[i].AnswerCount != qFromLittleEndian<qint32>(bytes.constData() + at))
            return false;
    }
    return true;
}

void touchContents(const TestContents &contents)
{
    touchText(contents.TestName);
    for (const QuestionRecord &record : contents.Questions)
        touchRecord(record);
    g_sink = g_sink + std::size_t(contents.Questions.size());
}

// Whether some record announces an AnswerCount outside 0..11, which the writer cannot repeat.
bool countsClamped(const QByteArray &bytes)
{
    for (qint64 at = layout::RecordsOffset; at + layout::RecordSize <= bytes.size(); at += layout::RecordSize) {
        const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + at + layout::AnswerCountOffset);
        if (count < 0 || count > QuestionRecord::MaxAnswers)
            return true;
    }
    return false;
}

// How many questions the bytes announce and hold: never more than the complete records there.
qsizetype expectedQuestions(const QByteArray &bytes)
{
    const qint32 count = qFromLittleEndian<qint32>(bytes.constData() + layout::QuestionCountOffset);
    if (count <= 0)
        return 0;
    const qint64 complete = (bytes.size() - layout::RecordsOffset) / layout::RecordSize;
    return qsizetype(std::min<qint64>(count, complete));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    QBuffer buffer;
    buffer.setData(bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    const std::optional<TestContents> contents = quiz::ReadTestFile(buffer);

    const bool isTestFile = bytes.size() >= layout::HeaderSize &&
                            std::memcmp(bytes.constData(), layout::Signature, sizeof layout::Signature) == 0;
    FUZZ_CHECK(contents.has_value() == isTestFile);

    // A device without a size must give the same outcome.
    SequentialDevice sequential(bytes);
    const std::optional<TestContents> fromSequential = quiz::ReadTestFile(sequential);
    FUZZ_CHECK(fromSequential.has_value() == contents.has_value());

    if (!contents)
        return 0;

    touchContents(*contents);
    FUZZ_CHECK(contents->Questions.size() == expectedQuestions(bytes));
    FUZZ_CHECK(countsAsRead(contents->Questions, bytes));
    FUZZ_CHECK(fromSequential->TestName == contents->TestName);
    FUZZ_CHECK(fromSequential->Questions == contents->Questions);

    // What was read is written as a file of exactly the announced size and reads back the same.
    QBuffer written;
    FUZZ_CHECK(written.open(QIODevice::WriteOnly));
    FUZZ_CHECK(quiz::WriteTestFile(written, contents->TestName, contents->Questions, contents->HeaderSpare));
    written.close();
    FUZZ_CHECK(written.data().size() == layout::fileSize(contents->Questions.size()));
    // Nothing but the counts differs from the bytes read: an unchanged test is written back as it came.
    if (bytes.size() == written.data().size() &&
        qFromLittleEndian<qint32>(bytes.constData() + layout::QuestionCountOffset) == contents->Questions.size())
        FUZZ_CHECK(countsClamped(bytes) || written.data() == bytes);

    QBuffer reread(&written.buffer());
    FUZZ_CHECK(reread.open(QIODevice::ReadOnly));
    const std::optional<TestContents> again = quiz::ReadTestFile(reread);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->TestName == contents->TestName);
    FUZZ_CHECK(again->Questions == contents->Questions);
    return 0;
}
