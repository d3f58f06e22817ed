#pragma once

#include <QList>
#include <QtGlobal>

class QIODevice;

namespace quiz {

// One thing in a test file that no writer writes, or that leaves a question that cannot be
// answered as meant, with the byte offset where it stands. The readers take such files
// without a word (they keep what is whole and ignore the rest); this names what they passed
// over or what a pupil will meet.
struct TestFileFinding
{
    enum class Kind {
        // Not a test file at all; nothing else is looked at.
        TooShort, // fewer bytes than the signature: value is the file's size
        WrongSignature, // offset is the first byte that differs, value its content, other the byte expected
        HeaderCut, // the signature is there but not the whole title and count: value is the file's size

        // A test file, read as the readers read it.
        NegativeQuestionCount, // value is the count; read as a test without questions
        RecordsMissing, // at the count: value is the count announced, other the whole records there
        RecordCut, // where the first incomplete record begins: value is how many of its bytes are there
        BytesAfterRecords, // after the last record read: value is how many bytes follow
        AnswerCountOutOfRange, // at the record's AnswerCount: value is the count
        FlagNotZeroOrOne, // at the flag of an answer in use: value is the byte
        EmptyQuestionText, // at the record's question text
        NoRightAnswer, // at the record's flags: it has answers and none is marked right
    };

    Kind kind = Kind::TooShort;
    qint64 offset = 0;
    qint64 value = 0;
    qint64 other = 0;
    // The record (0 for the first) and the answer slot the finding is about, or -1.
    int question = -1;
    int answer = -1;
};

// Whether a finding means that the readers refuse the file as no test file.
bool isNotATestFile(const TestFileFinding &finding);

// Reads the device from its current position to its end, record by record (a sequential
// device too, in bounded memory), and lists what it finds in the order of the bytes. An empty
// list means a file that a writer could have written, with a text and a right answer for every
// question that has answers. A question without answers is no finding: the runner takes it as
// a page to read and go on.
QList<TestFileFinding> CheckTestFile(QIODevice &device);

} // namespace quiz
