#include "common/TestFileCheck.h"

#include "common/TestFile.h"

#include <QIODevice>
#include <QtEndian>

namespace quiz {
namespace {

using namespace layout;
using Kind = TestFileFinding::Kind;

TestFileFinding finding(
    Kind kind, qint64 offset, qint64 value = 0, qint64 other = 0, int question = -1, int answer = -1)
{
    TestFileFinding f;
    f.kind = kind;
    f.offset = offset;
    f.value = value;
    f.other = other;
    f.question = question;
    f.answer = answer;
    return f;
}

// The bytes left on the device, read in small pieces so that a long tail costs no memory.
qint64 countRest(QIODevice &device)
{
    char chunk[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n <= 0)
            return total;
        total += n;
    }
}

void checkRecord(const unsigned char *image, qint64 at, int index, QList<TestFileFinding> &out)
{
    const QuestionRecord record = readRecordImage(image);
    if (record.QuestionText.isEmpty())
        out.append(finding(Kind::EmptyQuestionText, at + QuestionTextOffset, 0, 0, index));
    const qint32 announced = qFromLittleEndian<qint32>(image + AnswerCountOffset);
    if (announced < 0 || announced > QuestionRecord::MaxAnswers)
        out.append(finding(Kind::AnswerCountOutOfRange, at + AnswerCountOffset, announced, 0, index));
    bool anyRight = false;
    for (int i = 0; i < record.AnswerCount; ++i) {
        const quint8 flag = record.RightFlags[std::size_t(i)];
        anyRight = anyRight || flag == 1;
        if (flag > 1)
            out.append(finding(Kind::FlagNotZeroOrOne, at + RightFlagsOffset + i, flag, 0, index, i));
    }
    if (record.AnswerCount > 0 && !anyRight)
        out.append(finding(Kind::NoRightAnswer, at + RightFlagsOffset, 0, 0, index));
}

} // namespace

bool isNotATestFile(const TestFileFinding &finding)
{
    return finding.kind == Kind::TooShort || finding.kind == Kind::WrongSignature || finding.kind == Kind::HeaderCut;
}

QList<TestFileFinding> CheckTestFile(QIODevice &device)
{
    QList<TestFileFinding> out;
    unsigned char header[HeaderSize];
    const qint64 headerBytes = readFully(device, reinterpret_cast<char *>(header), HeaderSize);
    if (headerBytes < qint64(sizeof Signature)) {
        out.append(finding(Kind::TooShort, 0, headerBytes));
        return out;
    }
    for (qint64 i = 0; i < qint64(sizeof Signature); ++i) {
        if (header[i] != Signature[i]) {
            out.append(finding(Kind::WrongSignature, i, header[i], Signature[i]));
            return out;
        }
    }
    if (headerBytes < HeaderSize) {
        out.append(finding(Kind::HeaderCut, headerBytes, headerBytes));
        return out;
    }

    const qint32 count = qFromLittleEndian<qint32>(header + QuestionCountOffset);
    if (count < 0)
        out.append(finding(Kind::NegativeQuestionCount, QuestionCountOffset, count));

    // The count is not trusted: the records are read one at a time until it or the end is met.
    QList<TestFileFinding> inRecords;
    unsigned char image[RecordSize];
    qint64 at = RecordsOffset;
    qint32 whole = 0;
    qint64 cut = 0;
    while (whole < count) {
        const qint64 got = readFully(device, reinterpret_cast<char *>(image), RecordSize);
        if (got < RecordSize) {
            cut = got;
            break;
        }
        checkRecord(image, at, whole, inRecords);
        at += RecordSize;
        ++whole;
    }
    if (whole < count) {
        out.append(finding(Kind::RecordsMissing, QuestionCountOffset, count, whole));
        out.append(inRecords);
        if (cut > 0)
            out.append(finding(Kind::RecordCut, at, cut, 0, whole));
        return out;
    }
    out.append(inRecords);
    const qint64 rest = countRest(device);
    if (rest > 0)
        out.append(finding(Kind::BytesAfterRecords, at, rest));
    return out;
}

} // namespace quiz
