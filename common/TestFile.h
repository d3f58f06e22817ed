#pragma once

#include "common/QuestionRecord.h"
#include "common/ShortString.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QFile;
class QIODevice;

namespace quiz {

// Byte layout of a test file: header, title, count, then fixed-size records.
namespace layout {
inline constexpr qint64 SignatureSize = 6;
inline constexpr qint64 TestNameOffset = 6;
inline constexpr qint64 QuestionCountOffset = 262;
inline constexpr qint64 RecordsOffset = 266;
inline constexpr qint64 HeaderSize = RecordsOffset;

inline constexpr qint64 RecordSize = 3088;
inline constexpr qint64 QuestionTextOffset = 0;
inline constexpr qint64 AnswerCountOffset = 256;
inline constexpr qint64 AnswersOffset = 260;
inline constexpr qint64 AnswerSlotSize = 256;
inline constexpr qint64 RightFlagsOffset = 3076;
inline constexpr qint64 SpareOffset = 3087;

// Bytes 0 to 4 of every test file: the length byte 4 and "Тест" in Windows-1251.
inline constexpr unsigned char Signature[5] = {0x04, 0xD2, 0xE5, 0xF1, 0xF2};

static_assert(TestNameOffset == SignatureSize);
static_assert(QuestionCountOffset == TestNameOffset + qint64(ShortString::FieldSize));
static_assert(RecordsOffset == QuestionCountOffset + 4);
static_assert(AnswerCountOffset == QuestionTextOffset + qint64(ShortString::FieldSize));
static_assert(AnswersOffset == AnswerCountOffset + 4);
static_assert(RightFlagsOffset == AnswersOffset + QuestionRecord::MaxAnswers * AnswerSlotSize);
static_assert(SpareOffset == RightFlagsOffset + QuestionRecord::MaxAnswers);
static_assert(RecordSize == SpareOffset + 1);

constexpr qint64 fileSize(qint64 questionCount)
{
    return RecordsOffset + RecordSize * questionCount;
}
} // namespace layout

// The filter that the file dialogs of both programs offer for test files, and the suffix that
// the editor's save dialog adds to a name typed without one.
inline QString testFileFilter()
{
    return QStringLiteral("Файлы тестов (*.tst)");
}
inline QString testFileSuffix()
{
    return QStringLiteral("tst");
}

// What a test file holds.
struct TestContents
{
    ShortString TestName;
    QList<QuestionRecord> Questions;
    // Header byte 5, which carries nothing; kept so that an unchanged test is written back
    // byte for byte.
    quint8 HeaderSpare = 0;
};

// The 3088-byte file image of a record: every field as held, the AnswerCount kept to 0..11.
void writeRecordImage(const QuestionRecord &record, unsigned char *image);
// The record of a 3088-byte image. An AnswerCount below 0 gives no answers, above 11 the
// first 11; the readers use nothing beyond AnswerCount and beyond each text's length.
QuestionRecord readRecordImage(const unsigned char *image);

// Reads until len bytes came or the data ended; gives how many came.
qint64 readFully(QIODevice &device, char *to, qint64 len);
// A named pipe, device or socket is no test file: opening a pipe for reading waits for a
// writer (the window would hang), a device can hand out bytes without end, and a save would
// put a regular file in its place. Folders are left to the open, which refuses them itself.
bool isSpecialFile(const QString &path);

// Reads a test from the device's current position. Gives nullopt when the bytes are not a
// test file: a wrong signature, or too short to hold the header, title and count. A record
// cut short by the end of the data is dropped with everything after it; the count read
// from the file is never trusted beyond the bytes that are there.
std::optional<TestContents> ReadTestFile(QIODevice &device);
// Opens the file read-only and reads it; the file is closed again before returning.
// Throws platform::FileOpenError when it cannot be opened, and for a named pipe, device or
// socket, which is not opened at all.
std::optional<TestContents> ReadTestFile(const QString &path);

// A test file whose records are read one at a time where they stand, for a reader that needs
// a few questions of a large test: its title and the number of records from one look at its
// start, then each record when asked for. The file is open only within each call.
class TestFileRecords
{
public:
    // Reads the start of the file at path: nullopt when it is not a test file, and
    // platform::FileOpenError when it cannot be opened, as ReadTestFile(path).
    static std::optional<TestFileRecords> open(const QString &path);

    const ShortString &testName() const { return m_testName; }
    // As many records as ReadTestFile would give: those announced, but no more than are whole.
    qint32 count() const { return m_count; }
    // Record number index (0 to count() - 1) as ReadTestFile gives it; nullopt when the file
    // is no longer as it was when opened (written, replaced or removed since) or cannot be read.
    std::optional<QuestionRecord> read(qint32 index) const;

private:
    struct Identity
    {
        qint64 size = -1;
        QDateTime modified;
        QDateTime born;
        friend bool operator==(const Identity &, const Identity &) = default;
    };
    static Identity identityOf(const QFile &file);

    QString m_path;
    ShortString m_testName;
    qint32 m_count = 0;
    Identity m_identity;
};

// Writes a whole test file to the device. Returns false as soon as a write fails; the
// device's errorString() then tells why.
bool WriteTestFile(
    QIODevice &device, const ShortString &testName, const QList<QuestionRecord> &questions, quint8 headerSpare = 0);
// Replaces the file at path safely (platform::saveFile): the new contents appear whole or
// not at all; the old file's permission bits, and its owner and group where this process may
// set them, are kept; in a folder where no new file can be made an existing test is written
// in place and put back as it was should that fail. Throws platform::FileCreateError when
// the file cannot be created (also when a named pipe, device or socket stands at path) and
// platform::FileWriteError when writing it fails; either way the file that stood there is
// left as it was.
void WriteTestFile(
    const QString &path, const ShortString &testName, const QList<QuestionRecord> &questions, quint8 headerSpare = 0);

} // namespace quiz
