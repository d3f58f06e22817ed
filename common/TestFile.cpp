#include "common/TestFile.h"

#include "platform/core/Errors.h"
#include "platform/core/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quiz {
namespace {

using namespace layout;

void putField(unsigned char *at, const ShortString &s)
{
    std::memcpy(at, s.field().data(), ShortString::FieldSize);
}

QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// A record in memory is its file image (the reader reads straight into the list, the writer
// writes straight from it): every field where the file has it, with no padding.
static_assert(std::is_trivially_copyable_v<QuestionRecord> && std::is_standard_layout_v<QuestionRecord>);
static_assert(offsetof(QuestionRecord, QuestionText) == QuestionTextOffset);
static_assert(offsetof(QuestionRecord, AnswerCount) == AnswerCountOffset);
static_assert(offsetof(QuestionRecord, Answers) == AnswersOffset);
static_assert(offsetof(QuestionRecord, RightFlags) == RightFlagsOffset);
static_assert(offsetof(QuestionRecord, Spare) == SpareOffset);
static_assert(sizeof(ShortString) == ShortString::FieldSize);

// Records read at a time (about 790 KB) from a device whose size is not known, or past the size
// a file had when it was opened: the room made ahead of the bytes stays small whatever count the
// file announces.
constexpr qint64 ReadBlockRecords = 256;

// Whether a record's memory is its file image as the writer writes it.
bool isFileImage(const QuestionRecord &record)
{
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN && record.AnswerCount == record.answersInUse();
}

// Writes all of data. A write cut short (a disk that has just filled up) is followed by one
// for the rest, which fails outright and leaves the device's reason for the caller.
bool writeFully(QIODevice &device, const char *data, qint64 len)
{
    while (len > 0) {
        const qint64 n = device.write(data, len);
        if (n <= 0)
            return false;
        data += n;
        len -= n;
    }
    return true;
}

// In Russian, as Qt's translation gives the system's other reasons.
const QString NotRegularFile = QStringLiteral("Это не обычный файл");

bool isSpecial(const QFileInfo &info)
{
    // The type first: one look at a regular file answers it, where exists() would ask again.
    return !info.isFile() && !info.isDir() && info.exists();
}

// The title and the announced count of the header at the device's position, or nullopt when
// the bytes there are no test file's header.
std::optional<TestContents> readHeader(QIODevice &device, qint32 &count)
{
    unsigned char header[HeaderSize];
    if (device.read(reinterpret_cast<char *>(header), HeaderSize) != HeaderSize)
        return std::nullopt;
    if (std::memcmp(header, Signature, sizeof Signature) != 0)
        return std::nullopt;
    TestContents contents;
    contents.TestName = ShortString::fromField(header + TestNameOffset);
    contents.HeaderSpare = header[SignatureSize - 1];
    count = qFromLittleEndian<qint32>(header + QuestionCountOffset);
    return contents;
}

// A file opened for reading as ReadTestFile(path) opens it: a named pipe, device or socket
// is refused before it is opened.
void openToReadTest(QFile &file, const QFileInfo &info)
{
    if (isSpecial(info))
        throw platform::FileOpenError(fullPath(file.fileName()), NotRegularFile);
    // Unbuffered: the records are read straight into their place, with nothing copied on the way.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw platform::FileOpenError(fullPath(file.fileName()), file.errorString());
}

// ReadTestFile from the device's position; fileSize, when known, spares asking the device.
// A size that is out of date (the file replaced meanwhile) only changes how the records are
// read in blocks, never what is read.
std::optional<TestContents> readTest(QIODevice &device, std::optional<qint64> fileSize)
{
    qint32 count = 0;
    std::optional<TestContents> read = readHeader(device, count);
    if (!read || count <= 0)
        return read;
    TestContents &contents = *read;

    // The records are read straight into the list, whose records are their file images: room
    // is made for them with their bytes left as they come (ForOverwrite), so that one read
    // writes each byte once. Where the size is known the list gets exactly the room of the
    // records there, all read at once; from a device of unknown size a block at a time, so the
    // room made ahead of the bytes stays small whatever count the file announces.
    QList<QuestionRecord> &records = contents.Questions;
    qint64 block = ReadBlockRecords;
    if (!device.isSequential()) {
        const qint64 size = fileSize ? *fileSize : device.size();
        const qint64 present = std::max<qint64>(0, size - device.pos()) / RecordSize;
        block = std::min<qint64>(count, present);
        records.reserve(qsizetype(block));
    }
    while (records.size() < count) {
        const qsizetype have = records.size();
        const qsizetype wanted = qsizetype(std::max<qint64>(1, std::min<qint64>(count - have, block)));
        records.reserve(have + wanted);
        for (qsizetype i = 0; i < wanted; ++i)
            records.emplaceBack(forOverwrite);
        const qint64 bytes = readFully(device, reinterpret_cast<char *>(records.data() + have), wanted * RecordSize);
        if (bytes < wanted * RecordSize) {
            // A record cut short by the end of the data is dropped with everything after it.
            records.resize(have + qsizetype(bytes / RecordSize));
            break;
        }
        block = ReadBlockRecords;
    }
    if (records.capacity() > records.size())
        records.squeeze();
    // The records are left untouched after the read: a pass over them would touch every page
    // of a large test once more, which costs as much as the read itself on some machines. Each
    // AnswerCount stays as the file has it, and is taken through answersInUse().
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (QuestionRecord &record : records)
            record.AnswerCount = qFromLittleEndian(record.AnswerCount);
    }
    return read;
}

} // namespace

qint64 readFully(QIODevice &device, char *to, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        const qint64 n = device.read(to + done, len - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

bool isSpecialFile(const QString &path)
{
    return isSpecial(QFileInfo(path));
}

void writeRecordImage(const QuestionRecord &record, unsigned char *image)
{
    putField(image + QuestionTextOffset, record.QuestionText);
    qToLittleEndian<qint32>(record.answersInUse(), image + AnswerCountOffset);
    for (int i = 0; i < QuestionRecord::MaxAnswers; ++i) {
        putField(image + AnswersOffset + AnswerSlotSize * i, record.Answers[std::size_t(i)]);
        image[RightFlagsOffset + i] = record.RightFlags[std::size_t(i)];
    }
    image[SpareOffset] = record.Spare;
}

QuestionRecord readRecordImage(const unsigned char *image)
{
    QuestionRecord record;
    record.QuestionText = ShortString::fromField(image + QuestionTextOffset);
    const qint32 announced = qFromLittleEndian<qint32>(image + AnswerCountOffset);
    record.AnswerCount = QuestionRecord::clampedAnswerCount(announced);
    // The whole image stays within the record's 3088 bytes, so taking every slot reads
    // nothing beyond it; the slots past AnswerCount are kept only to be written back.
    for (int i = 0; i < QuestionRecord::MaxAnswers; ++i) {
        record.Answers[std::size_t(i)] = ShortString::fromField(image + AnswersOffset + AnswerSlotSize * i);
        record.RightFlags[std::size_t(i)] = image[RightFlagsOffset + i];
    }
    record.Spare = image[SpareOffset];
    return record;
}

std::optional<TestContents> ReadTestFile(QIODevice &device)
{
    return readTest(device, std::nullopt);
}

std::optional<TestContents> ReadTestFile(const QString &path)
{
    // One look at the file serves the refusal of a special file and the room the records need.
    const QFileInfo info(path);
    QFile file(path);
    openToReadTest(file, info);
    return readTest(file, info.size());
}

TestFileRecords::Identity TestFileRecords::identityOf(const QFile &file)
{
    // Of the open file itself, not of whatever its name now stands for. A file written in
    // place gets a new modification time, one put in its place another birth time as well.
    Identity identity;
    identity.size = file.size();
    identity.modified = file.fileTime(QFileDevice::FileModificationTime);
    identity.born = file.fileTime(QFileDevice::FileBirthTime);
    return identity;
}

std::optional<TestFileRecords> TestFileRecords::open(const QString &path)
{
    QFile file(path);
    openToReadTest(file, QFileInfo(path));
    qint32 announced = 0;
    const std::optional<TestContents> header = readHeader(file, announced);
    if (!header)
        return std::nullopt;
    TestFileRecords records;
    records.m_path = path;
    records.m_testName = header->TestName;
    records.m_identity = identityOf(file);
    const qint64 whole = std::max<qint64>(0, records.m_identity.size - RecordsOffset) / RecordSize;
    records.m_count = qint32(std::clamp<qint64>(announced, 0, whole));
    return records;
}

std::optional<QuestionRecord> TestFileRecords::read(qint32 index) const
{
    if (index < 0 || index >= m_count)
        return std::nullopt;
    QFile file(m_path);
    if (isSpecialFile(m_path) || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    if (identityOf(file) != m_identity || !file.seek(RecordsOffset + RecordSize * qint64(index)))
        return std::nullopt;
    QuestionRecord record(forOverwrite);
    if (readFully(file, reinterpret_cast<char *>(&record), RecordSize) != RecordSize)
        return std::nullopt;
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        record.AnswerCount = qFromLittleEndian(record.AnswerCount);
    return record;
}

bool WriteTestFile(
    QIODevice &device, const ShortString &testName, const QList<QuestionRecord> &questions, quint8 headerSpare)
{
    unsigned char header[HeaderSize] = {};
    std::memcpy(header, Signature, sizeof Signature);
    header[SignatureSize - 1] = headerSpare;
    putField(header + TestNameOffset, testName);
    qToLittleEndian<qint32>(qint32(questions.size()), header + QuestionCountOffset);
    if (!writeFully(device, reinterpret_cast<const char *>(header), HeaderSize))
        return false;

    // Records that are their file image as held go out straight from the list, as many in
    // one write as there are in a row; any other record goes out through its image.
    const qsizetype count = questions.size();
    qsizetype at = 0;
    while (at < count) {
        qsizetype end = at;
        while (end < count && isFileImage(questions.at(end)))
            ++end;
        if (end > at) {
            if (!writeFully(
                    device, reinterpret_cast<const char *>(questions.constData() + at), (end - at) * RecordSize))
                return false;
            at = end;
            continue;
        }
        unsigned char image[RecordSize];
        writeRecordImage(questions.at(at), image);
        if (!writeFully(device, reinterpret_cast<const char *>(image), RecordSize))
            return false;
        ++at;
    }
    return true;
}

void WriteTestFile(
    const QString &path, const ShortString &testName, const QList<QuestionRecord> &questions, quint8 headerSpare)
{
    if (isSpecialFile(path))
        throw platform::FileCreateError(fullPath(path), NotRegularFile);
    platform::saveFile(path, fullPath(path),
        [&](QIODevice &device) { return WriteTestFile(device, testName, questions, headerSpare); });
}

} // namespace quiz
