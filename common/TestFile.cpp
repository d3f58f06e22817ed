#include "common/TestFile.h"

#include "platform/core/Errors.h"
#include "platform/core/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

// A named pipe, device or socket is no test file: opening a pipe for reading waits for a
// writer (the window would hang), a device can hand out bytes without end, and a save would
// put a regular file in its place. Folders are left to the open, which refuses them itself.
bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

// In Russian, as Qt's translation gives the system's other reasons.
const QString NotRegularFile = QStringLiteral("Это не обычный файл");

} // namespace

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
    unsigned char header[HeaderSize];
    if (device.read(reinterpret_cast<char *>(header), HeaderSize) != HeaderSize)
        return std::nullopt;
    if (std::memcmp(header, Signature, sizeof Signature) != 0)
        return std::nullopt;

    TestContents contents;
    contents.TestName = ShortString::fromField(header + TestNameOffset);
    contents.HeaderSpare = header[SignatureSize - 1];
    const qint32 count = qFromLittleEndian<qint32>(header + QuestionCountOffset);
    if (count <= 0)
        return contents;

    // A count read from the file is not trusted: reserve only what the bytes left can hold.
    if (!device.isSequential()) {
        const qint64 left = std::max<qint64>(0, device.size() - device.pos());
        contents.Questions.reserve(std::min<qint64>(count, left / RecordSize));
    }
    unsigned char image[RecordSize];
    for (qint32 i = 0; i < count; ++i) {
        if (device.read(reinterpret_cast<char *>(image), RecordSize) != RecordSize)
            break;
        contents.Questions.append(readRecordImage(image));
    }
    return contents;
}

std::optional<TestContents> ReadTestFile(const QString &path)
{
    if (isSpecialFile(path))
        throw platform::FileOpenError(fullPath(path), NotRegularFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileOpenError(fullPath(path), file.errorString());
    return ReadTestFile(file);
}

bool WriteTestFile(
    QIODevice &device, const ShortString &testName, const QList<QuestionRecord> &questions, quint8 headerSpare)
{
    unsigned char header[HeaderSize] = {};
    std::memcpy(header, Signature, sizeof Signature);
    header[SignatureSize - 1] = headerSpare;
    putField(header + TestNameOffset, testName);
    qToLittleEndian<qint32>(qint32(questions.size()), header + QuestionCountOffset);
    if (device.write(reinterpret_cast<const char *>(header), HeaderSize) != HeaderSize)
        return false;

    unsigned char image[RecordSize];
    for (const QuestionRecord &record : questions) {
        writeRecordImage(record, image);
        if (device.write(reinterpret_cast<const char *>(image), RecordSize) != RecordSize)
            return false;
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
