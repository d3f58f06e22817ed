// The test file's layout, round trips, the reader's answers to odd files, and the errors of
// opening and creating a file.

#include "support/Posix.h"
#include "support/TestFileBytes.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

using namespace quiz;
using testbytes::Answer;

// The data tables below have a QList<QuestionRecord> column, and QTest carries column values
// through Qt's meta-type system, so the record type has to be known to it.
Q_DECLARE_METATYPE(quiz::QuestionRecord)

namespace {

// The count is taken from the list, so it matches the slots filled. The index is not checked here:
// a caller must pass at most eleven answers, the number of slots a record has.
QuestionRecord makeQuestion(const QString &text, const QList<std::pair<QString, quint8>> &answers)
{
    QuestionRecord r;
    r.QuestionText = text;
    r.AnswerCount = qint32(answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        r.Answers[std::size_t(i)] = answers[i].first;
        r.RightFlags[std::size_t(i)] = answers[i].second;
    }
    return r;
}

// An empty array stands for failure. It cannot be mistaken for a written test, because even one
// without questions has its 266-byte header, so a failed write shows up in the caller's size or
// content check.
QByteArray writeToBytes(const ShortString &title, const QList<QuestionRecord> &questions)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !WriteTestFile(buffer, title, questions))
        return {};
    return bytes;
}

// The bytes are taken by value because QBuffer needs an array it may point to for the whole read.
// nullopt has two sources, a buffer that would not open and a reader that refused the content, and
// callers see them as the same.
std::optional<TestContents> readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadTestFile(buffer);
}

// The records have two, no and three answers, so a reader that stepped by the number of answers
// instead of by a fixed record size would lose its place after the first or second one. Each call
// builds an equal list anew, which lets tests compare against it directly.
QList<QuestionRecord> threeQuestions()
{
    return {makeQuestion(u"Первый вопрос"_s, {{u"да"_s, 1}, {u"нет"_s, 0}}), makeQuestion(u"Второй вопрос"_s, {}),
        makeQuestion(u"Третий вопрос"_s, {{u"а"_s, 0}, {u"б"_s, 1}, {u"в"_s, 1}})};
}

// A device that hands out and takes at most `chunk` bytes per call, as a pipe or a disk that
// has just filled up may; optionally sequential, with no size the reader could ask for.
class ChunkedDevice : public QIODevice
{
public:
    ChunkedDevice(QByteArray bytes, qint64 chunk, bool sequential)
        : m_bytes(std::move(bytes))
        , m_chunk(chunk)
        , m_sequential(sequential)
    {
    }

    bool isSequential() const override { return m_sequential; }
    // A sequential device reports 0 even though it holds bytes, so a reader that took this as the
    // amount of data would find no records.
    qint64 size() const override { return m_sequential ? 0 : m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }

protected:
    // Gives the smallest of what is asked for, the chunk and what is left: with a chunk of 1000
    // and 500 bytes left, a request for 3088 gets 500. Once everything has been handed out the
    // last term is 0, so the end shows as a read of 0 bytes, not as -1.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, m_chunk, m_bytes.size() - m_read});
        std::copy_n(m_bytes.constData() + m_read, n, data);
        m_read += n;
        return n;
    }

    // Takes the front of the data and reports how much that was. With a chunk of 1000, a write of
    // 3088 bytes returns 1000, and a caller that ignored the result would lose the other 2088.
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = std::min(len, m_chunk);
        m_bytes.append(data, n);
        return n;
    }

private:
    QByteArray m_bytes;
    qint64 m_chunk;
    bool m_sequential;
    // Moves forward only in readData and knows nothing of QIODevice::seek, so the bytes come out
    // once, from the front.
    qint64 m_read = 0;
};

// The text of each record is its index, so a record lost, doubled or out of place shows in a
// comparison. The right answer alternates: for an even index it is the second one, for an odd
// index the first.
QList<QuestionRecord> numberedQuestions(int count)
{
    QList<QuestionRecord> list;
    for (int i = 0; i < count; ++i)
        list.append(makeQuestion(QString::number(i), {{u"да"_s, quint8(i % 2)}, {u"нет"_s, quint8(1 - i % 2)}}));
    return list;
}

// The reason Qt gives for failing to open path for reading, as the error must carry it.
QString openReason(const QString &path)
{
    // Tests build the expected message from a fresh attempt because the wording comes from the
    // system and differs between platforms. An empty result means the file did open, which callers
    // that rely on a reason check for.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString() : f.errorString();
}

// Like openReason, but for creating. QSaveFile puts a file in place only on commit(), which is not
// called here, so asking for the reason leaves nothing at path even if the open succeeds.
QString createReason(const QString &path)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) ? QString() : f.errorString();
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table of
// rows for the slot named the same without that ending. The class has no fields, and tests that
// write to disk make their own temporary folder, so a test does not depend on another having run
// before it.
class TestTestFile : public QObject
{
    Q_OBJECT

private slots:
    // ---- sizes and offsets ----

    void emptyTest_isExactly266Bytes()
    {
        // With no records the file is the header alone: 6 signature bytes, a 256-byte title field
        // and a 4-byte count, 266 in all. The checks pass over byte 5, between the first five
        // bytes and the title at offset 6.
        const QByteArray bytes = writeToBytes(u"Пустой"_s, {});
        QCOMPARE(bytes.size(), 266);
        QCOMPARE(bytes.left(5), QByteArray("\x04\xD2\xE5\xF1\xF2", 5));
        QCOMPARE(bytes.mid(6, 256), testbytes::field(QByteArray("\xCF\xF3\xF1\xF2\xEE\xE9")));
        QCOMPARE(bytes.mid(262), QByteArray(4, '\0'));
    }

    void threeQuestions_are9530Bytes_inOrder()
    {
        const QByteArray bytes = writeToBytes(u"Три"_s, threeQuestions());
        // 266 bytes of header and 3 records of 3088 bytes: 266 + 9264 = 9530. layout::fileSize
        // must come to the same number, since other tests use it to predict sizes.
        QCOMPARE(bytes.size(), 9530);
        QCOMPARE(layout::fileSize(3), qint64(9530));
        QCOMPARE(bytes.mid(262, 4), testbytes::le32(3));
        const std::optional<TestContents> read = readBytes(bytes);
        QVERIFY(read);
        QCOMPARE(read->Questions, threeQuestions());
    }

    void recordImage_matchesLayout()
    {
        const QuestionRecord q = makeQuestion(u"Вопрос?"_s, {{u"один"_s, 1}, {u"два"_s, 0}});
        const QByteArray bytes = writeToBytes(u""_s, {q});
        QCOMPARE(bytes.size(), 266 + 3088);
        // The expected record is spelled out in bytes instead of being read back, because a
        // mistake made alike in the writer and the reader would cancel out in a round trip.
        const QByteArray expected =
            testbytes::record("\xC2\xEE\xEF\xF0\xEE\xF1?", {{"\xEE\xE4\xE8\xED", 1}, {"\xE4\xE2\xE0", 0}});
        QCOMPARE(bytes.mid(266), expected);
    }

    void elevenAnswers_flagsFillRecordBytes3076To3086()
    {
        QList<std::pair<QString, quint8>> answers;
        // Answers 0, 3, 6 and 9 are marked right. The uneven pattern shows a flag stored one place
        // off, which equal flags would hide.
        for (int i = 0; i < 11; ++i)
            answers.append({QString::number(i), quint8(i % 3 == 0 ? 1 : 0)});
        const QByteArray bytes = writeToBytes(u"Т"_s, {makeQuestion(u"Q"_s, answers)});
        const QByteArray record = bytes.mid(266);
        QCOMPARE(record.size(), 3088);
        QCOMPARE(record.mid(256, 4), testbytes::le32(11));
        for (int i = 0; i < 11; ++i) {
            // Answer fields start after the question text and the count, at 256 + 4 = 260, and are
            // 256 bytes apart. Eleven of them end at 260 + 2816 = 3076, where the flags begin, one
            // byte each.
            QCOMPARE(record.mid(260 + 256 * i, 256), testbytes::field(QString::number(i).toLatin1()));
            QCOMPARE(int(record[3076 + i]), i % 3 == 0 ? 1 : 0);
        }
        // The flags end at byte 3086, so this last byte of the record belongs to no answer and is
        // written as zero.
        QCOMPARE(int(record[3087]), 0);
        const std::optional<TestContents> read = readBytes(bytes);
        QVERIFY(read);
        QCOMPARE(read->Questions.constFirst().AnswerCount, 11);
        QCOMPARE(read->Questions.constFirst().Answers[10].text(), u"10"_s);
        QCOMPARE(read->Questions.constFirst().RightFlags[9], quint8(1));
    }

    // ---- round trips ----

    void writeThenRead_givesSameTest_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<QuestionRecord>>("questions");
        QTest::newRow("no questions") << u"Пустой тест"_s << QList<QuestionRecord>{};
        QTest::newRow("empty title") << QString() << threeQuestions();
        QTest::newRow("three") << u"Русский язык: Ё и ё, № 1"_s << threeQuestions();
        QTest::newRow("all flags wrong") << u"x"_s
                                         << QList<QuestionRecord>{makeQuestion(u"?"_s, {{u"a"_s, 0}, {u"b"_s, 0}})};
        QList<QuestionRecord> many;
        for (int i = 0; i < 40; ++i)
            many.append(makeQuestion(QString::number(i), {{u"ответ"_s, quint8(i % 2)}}));
        QTest::newRow("forty") << u"Много"_s << many;
    }

    void writeThenRead_givesSameTest()
    {
        QFETCH(QString, title);
        QFETCH(QList<QuestionRecord>, questions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.tst"));
        // This overload returns nothing to check: a file that cannot be created is reported by an
        // exception, which would fail the test here.
        WriteTestFile(path, title, questions);
        QCOMPARE(QFileInfo(path).size(), layout::fileSize(questions.size()));
        const std::optional<TestContents> read = ReadTestFile(path);
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), title);
        QCOMPARE(read->Questions, questions);
        // And the path and device writers give the same bytes.
        QCOMPARE(fileBytes(path), writeToBytes(title, questions));
    }

    void writeOverExistingFile_replacesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.tst"));
        // The old content is far longer than the 266 bytes that replace it, so a writer that
        // overwrote the start without dropping the rest would leave a tail of x.
        QVERIFY(testbytes::writeAll(path, QByteArray(50000, 'x')));
        WriteTestFile(path, u"Новый"_s, {});
        QCOMPARE(fileBytes(path), writeToBytes(u"Новый"_s, {}));
        // Hidden files are listed too, so a temporary file left next to the target would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.tst")});
    }

    // ---- short strings ----

    void texts_cutTo255_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The last character that fits differs from the 254 before it, so a cut one place too
        // early loses it and a cut one place too late adds a character after it. The 45 extra
        // characters make 300 in the first row.
        const QString s255 = QString(254, u'ж') + u'Я';
        QTest::newRow("300 characters") << s255 + QString(45, u'ы') << s255;
        QTest::newRow("256 characters") << s255 + u'!' << s255;
        QTest::newRow("255 characters") << s255 << s255;
        QTest::newRow("254 characters") << s255.left(254) << s255.left(254);
        QTest::newRow("empty") << QString() << QString();
        // 300 characters outside the BMP are 600 UTF-16 units: still cut by characters.
        QString emoji;
        for (int i = 0; i < 300; ++i)
            emoji += QString::fromUcs4(U"\U0001F600", 1);
        // An emoji has no byte in the file's encoding and becomes a single question mark, so 255
        // of them are expected. Cutting at 255 UTF-16 units first would leave 127 whole pairs and
        // half of another.
        QTest::newRow("300 non-BMP characters") << emoji << QString(255, u'?');
    }

    void texts_cutTo255()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same text goes through the title, the question and the first answer, so one row
        // checks three places. The short second answer sits right after the first one's field and
        // would be damaged if a long text ran over its 255 characters.
        QuestionRecord q = makeQuestion(text, {{text, 1}, {u"b"_s, 0}});
        const std::optional<TestContents> read = readBytes(writeToBytes(text, {q}));
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), expected);
        QCOMPARE(read->Questions.constFirst().QuestionText.text(), expected);
        QCOMPARE(read->Questions.constFirst().Answers[0].text(), expected);
        QCOMPARE(read->Questions.constFirst().Answers[1].text(), u"b"_s);
        QCOMPARE(ShortString(text).length(), int(expected.size()));
    }

    void shortStringField_ignoresBytesAfterText()
    {
        // The field is filled with Z after the text. Those bytes must neither appear in the text
        // nor make the string unequal to one built from the text alone.
        const QByteArray f = testbytes::field("abc", 'Z');
        const ShortString s = ShortString::fromField(reinterpret_cast<const unsigned char *>(f.constData()));
        QCOMPARE(s.text(), u"abc"_s);
        QCOMPARE(s, ShortString(u"abc"_s));
    }

    void shortStringFromBytes_isTheFieldOfItsText()
    {
        // "Ёж: «ёлка»" in Windows-1251.
        const ShortString s = ShortString::fromBytes("\xA8\xE6: \xAB\xB8\xEB\xEA\xE0\xBB");
        // Whole fields are compared, not texts, so the bytes after the text have to agree as well.
        // The 300-byte case shows that raw bytes are cut at the same place as characters.
        QCOMPARE(s.field(), ShortString(u"Ёж: «ёлка»"_s).field());
        QCOMPARE(ShortString::fromBytes(QByteArray(300, 'x')).field(), ShortString(QString(300, u'x')).field());
        QCOMPARE(ShortString::fromBytes({}).field(), ShortString().field());
    }

    // ---- the reader's choices ----

    void shortFile_isNotATestFile_data()
    {
        QTest::addColumn<int>("length");
        // The lengths lie around the edges of the header: inside and just after the signature, at
        // the end of the title (261 and 262), and inside the count (263 and 265). The last is one
        // byte short of a whole header.
        for (int length : {0, 3, 4, 5, 6, 100, 261, 262, 263, 265})
            QTest::addRow("%d bytes", length) << length;
    }

    void shortFile_isNotATestFile()
    {
        QFETCH(int, length);
        // The complete header is accepted by headerOnly_isATestWithoutQuestions, so the missing
        // bytes are the reason for the refusal here.
        const QByteArray whole = testbytes::header("title", 0);
        QVERIFY(!readBytes(whole.left(length)));
    }

    void headerOnly_isATestWithoutQuestions_data()
    {
        QTest::addColumn<qint32>("count");
        QTest::newRow("count 0") << 0;
        // A count larger than the data is not an error: the missing record is dropped and the
        // header still gives a test. Negative counts, in the next two rows, are taken as no
        // questions.
        QTest::newRow("count 1, no record") << 1;
        QTest::newRow("count -1") << -1;
        QTest::newRow("count min") << std::numeric_limits<qint32>::min();
    }

    void headerOnly_isATestWithoutQuestions()
    {
        QFETCH(qint32, count);
        const std::optional<TestContents> read = readBytes(testbytes::header("title", count));
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), u"title"_s);
        QVERIFY(read->Questions.isEmpty());
    }

    void signatureByte5_isNotExamined()
    {
        // The fifth signature byte, counting from 0, gets an unusual value, while everything
        // around it is valid. The record after it must still be found at its usual place.
        QByteArray bytes = testbytes::header("t", 1, char(0xAB)) + testbytes::record("q", {{"a", 1}});
        const std::optional<TestContents> read = readBytes(bytes);
        QVERIFY(read);
        QCOMPARE(read->Questions.size(), 1);
    }

    void fileEndingInsideRecord_keepsCompleteOnes_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("kept");
        QTest::newRow("whole") << 0 << 3;
        QTest::newRow("last record short by one byte") << 1 << 2;
        // Half of 3088. The next row takes 3087 bytes, leaving one byte of the third record, and
        // the last takes 3188, which removes the third record and 100 bytes of the second, so one
        // is kept.
        QTest::newRow("last record half there") << 1544 << 2;
        QTest::newRow("only its first byte") << 3087 << 2;
        QTest::newRow("second record cut too") << 3088 + 100 << 1;
    }

    void fileEndingInsideRecord_keepsCompleteOnes()
    {
        QFETCH(int, cut);
        QFETCH(int, kept);
        const QByteArray whole = writeToBytes(u"t"_s, threeQuestions());
        const std::optional<TestContents> read = readBytes(whole.left(whole.size() - cut));
        QVERIFY(read);
        QCOMPARE(read->Questions, threeQuestions().mid(0, kept));
    }

    // A count the file cannot hold stops at the end of the data, without allocating for it.
    void hugeQuestionCount_givesTheRecordsThere()
    {
        QByteArray bytes = testbytes::header("t", std::numeric_limits<qint32>::max());
        // A test with one question, taken from offset 266, is exactly that question's record, so
        // the loop appends three records behind a header that announces far more.
        for (const QuestionRecord &q : threeQuestions())
            bytes += writeToBytes(u""_s, {q}).mid(266);
        const std::optional<TestContents> read = readBytes(bytes);
        QVERIFY(read);
        QCOMPARE(read->Questions, threeQuestions());
        QVERIFY(read->Questions.capacity() <= 3);
    }

    // However the device hands out its bytes (a few at a time, with or without a size to ask
    // for), every whole record comes back and a record cut short is dropped; a count the
    // bytes cannot hold leaves no room beyond the records read.
    void devices_handingOutChunks_data()
    {
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<qint64>("chunk");
        QTest::addColumn<int>("count"); // records written
        QTest::addColumn<qint32>("announced");
        QTest::addColumn<int>("cut"); // bytes cut off the end
        QTest::addColumn<int>("kept");
        for (const bool sequential : {false, true}) {
            const char *kind = sequential ? "sequential" : "sized";
            // A chunk of 1000 is less than a record, so one record needs several reads. 3 * 3088 +
            // 7 = 9271 ends seven bytes into a fourth record, so a partly read record must be
            // carried over to the next read. 2^30 exceeds the whole file.
            for (const qint64 chunk : {qint64(1000), qint64(3088 * 3 + 7), qint64(1) << 30}) {
                QTest::addRow("%s, %lld a read, 600 whole", kind, chunk)
                    << sequential << chunk << 600 << 600 << 0 << 600;
                QTest::addRow("%s, %lld a read, last cut", kind, chunk)
                    << sequential << chunk << 600 << 600 << 10 << 599;
                // Making room for the announced count would take about 3 TB, so this row passes
                // only if the reader's memory follows the data that arrives.
                QTest::addRow("%s, %lld a read, 513 of a count of 10^9", kind, chunk)
                    << sequential << chunk << 513 << 1000000000 << 0 << 513;
                QTest::addRow("%s, %lld a read, 300 of 600 announced", kind, chunk)
                    << sequential << chunk << 300 << 600 << 0 << 300;
            }
        }
    }

    void devices_handingOutChunks()
    {
        QFETCH(bool, sequential);
        QFETCH(qint64, chunk);
        QFETCH(int, count);
        QFETCH(qint32, announced);
        QFETCH(int, cut);
        QFETCH(int, kept);
        const QList<QuestionRecord> written = numberedQuestions(count);
        QByteArray bytes = writeToBytes(u"t"_s, written);
        // The writer has put the true count at offset 262; it is overwritten with the row's count
        // so that the header and the records can disagree.
        bytes.replace(262, 4, testbytes::le32(announced));
        bytes.chop(cut);
        ChunkedDevice device(bytes, chunk, sequential);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const std::optional<TestContents> read = ReadTestFile(device);
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), u"t"_s);
        QCOMPARE(read->Questions.size(), kept);
        QCOMPARE(read->Questions, written.mid(0, kept));
        // Stricter than a correct list: the room must match the records kept, also where 599 came
        // out of 600 announced and where no size was there to ask for.
        QCOMPARE(read->Questions.capacity(), read->Questions.size());
    }

    // A device that takes only part of each write gets the rest in the writes that follow.
    void device_takingPartOfEachWrite_getsTheWholeFile()
    {
        const QList<QuestionRecord> questions = numberedQuestions(40);
        // One byte at a time forces the greatest number of follow-up writes. The other sizes are
        // not multiples of 3088, so accepted parts end inside records and the writer has to go on
        // from the exact byte reached.
        for (const qint64 chunk : {qint64(1), qint64(1000), qint64(3088 * 7 + 5)}) {
            ChunkedDevice device({}, chunk, true);
            QVERIFY(device.open(QIODevice::WriteOnly));
            QVERIFY(WriteTestFile(device, u"t"_s, questions));
            QCOMPARE(device.bytes(), writeToBytes(u"t"_s, questions));
        }
    }

    // Records held with an AnswerCount beyond 0..11 (no program makes one) are written with it
    // kept to 0..11, among records written as they are held, in their order.
    void recordsWithOddAnswerCounts_areWrittenInRange()
    {
        // The odd counts are at 1 and 2, side by side, and at 5, the last, with ordinary records
        // at 0, 3 and 4. A writer that treats the odd ones separately must still keep the order.
        QList<QuestionRecord> questions = numberedQuestions(6);
        questions[1].AnswerCount = 15;
        questions[2].AnswerCount = -3;
        questions[5].AnswerCount = 12;
        const std::optional<TestContents> read = readBytes(writeToBytes(u"t"_s, questions));
        QVERIFY(read);
        QCOMPARE(read->Questions.size(), 6);
        // 15 and 12 come down to 11, -3 goes up to 0, and the untouched records keep their 2.
        const QList<qint32> counts{2, 11, 0, 2, 2, 11};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(read->Questions[i].AnswerCount, counts[i]);
            QCOMPARE(read->Questions[i].QuestionText.text(), QString::number(i));
        }
        // Correcting the count must leave the answers alone: the record that had 15 still has its
        // second text.
        QCOMPARE(read->Questions[1].Answers[1].text(), u"нет"_s);
    }

    // Records after the announced count are never read.
    void recordsBeyondCount_areIgnored()
    {
        const QByteArray three = writeToBytes(u"t"_s, threeQuestions());
        QByteArray bytes = three;
        // The header now announces two of the three records that follow. With the 17 stray bytes
        // added below, the file also ends at no record boundary, and neither may turn the read
        // into a failure.
        bytes.replace(262, 4, testbytes::le32(2));
        const std::optional<TestContents> read = readBytes(bytes + QByteArray(17, '\xFF'));
        QVERIFY(read);
        QCOMPARE(read->Questions, threeQuestions().mid(0, 2));
    }

    void answerCount_outOfRange_data()
    {
        QTest::addColumn<qint32>("announced");
        QTest::addColumn<int>("kept");
        QTest::newRow("12") << 12 << 11;
        QTest::newRow("1000") << 1000 << 11;
        QTest::newRow("max") << std::numeric_limits<qint32>::max() << 11;
        QTest::newRow("11") << 11 << 11;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("min") << std::numeric_limits<qint32>::min() << 0;
    }

    void answerCount_outOfRange()
    {
        QFETCH(qint32, announced);
        QFETCH(int, kept);
        // The slots are filled whatever count is announced, so what a row finds depends on the
        // count alone. A twelfth flag would be read from byte 3076 + 11 = 3087.
        QList<Answer> answers;
        for (int i = 0; i < 11; ++i)
            answers.append({QByteArray::number(i), quint8(i % 2)});
        // The spare byte after the flags: an answer read past the record would show it.
        QByteArray rec = testbytes::record("q", answers, announced);
        rec[3087] = char(0x77);
        // The second record shows that a wrong count in the first does not move the reader: the
        // next one still begins 3088 bytes later.
        const std::optional<TestContents> read =
            readBytes(testbytes::header("t", 2) + rec + testbytes::record("next", {}));
        QVERIFY(read);
        QCOMPARE(read->Questions.size(), 2);
        const QuestionRecord &q = read->Questions.constFirst();
        // The count stays as the file has it; what is in use is kept to the eleven slots.
        QCOMPARE(q.AnswerCount, announced);
        QCOMPARE(q.answersInUse(), kept);
        // Only the slots in use have meaning (the others are kept as read, to be written back).
        for (int i = 0; i < kept; ++i) {
            QCOMPARE(q.Answers[std::size_t(i)].text(), QString::number(i));
            QCOMPARE(int(q.RightFlags[std::size_t(i)]), i % 2);
        }
        QCOMPARE(read->Questions[1].QuestionText.text(), u"next"_s);
        // What the reader kept, a writer writes as a correct record.
        QCOMPARE(writeToBytes(u"t"_s, {q}).mid(266 + 256, 4), testbytes::le32(kept));
    }

    void flagByteOtherThan0Or1_isKeptAsRead()
    {
        // A reader that reduced flags to true or false would turn both 2 and 0xFF into 1, and the
        // values in the file would be lost.
        const std::optional<TestContents> read =
            readBytes(testbytes::header("t", 1) + testbytes::record("q", {{"a", 2}, {"b", 0xFF}}));
        QVERIFY(read);
        QCOMPARE(read->Questions.constFirst().RightFlags[0], quint8(2));
        QCOMPARE(read->Questions.constFirst().RightFlags[1], quint8(0xFF));
    }

    // The file is closed again before the call returns, on every path, so another program
    // can replace or delete it at once.
    void readAndWrite_leaveNoFileOpen()
    {
#ifdef Q_OS_WIN
        // Windows refuses to delete a file that is open, which the last line tries; the count
        // of open files is Linux's (/proc/self/fd, which Wine shows as its own).
        const auto openFiles = [] { return qsizetype(0); };
#else
        const QDir fds(QStringLiteral("/proc/self/fd"));
        if (!fds.exists())
            QSKIP("no /proc/self/fd to count open files");
        // Listing the folder opens a descriptor itself, but it does so in every count, so the
        // difference between two counts is not affected.
        const auto openFiles = [&] { return fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
#endif
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.tst"));
        const QString cut = dir.filePath(QStringLiteral("cut.tst"));
        const qsizetype before = openFiles();

        WriteTestFile(good, u"t"_s, threeQuestions());
        // 1000 bytes hold the header and part of the first record, so the read below succeeds
        // without questions. Together with a good file, a refused signature, a missing file and a
        // missing folder, this covers the ways out by return and by exception.
        QVERIFY(testbytes::writeAll(cut, fileBytes(good).left(1000)));
        QCOMPARE(openFiles(), before);
        QVERIFY(ReadTestFile(good));
        QVERIFY(!ReadTestFile(fixturePath(QStringLiteral("sig_byte1.tst"))));
        QVERIFY(ReadTestFile(cut));
        QVERIFY_THROWS_EXCEPTION(platform::FileOpenError, ReadTestFile(dir.filePath(QStringLiteral("none.tst"))));
        QVERIFY_THROWS_EXCEPTION(
            platform::FileCreateError, WriteTestFile(dir.filePath(QStringLiteral("no/x.tst")), u"t"_s, {}));
        QCOMPARE(openFiles(), before);
        QVERIFY(QFile::remove(good));
    }

    // ---- a test read a record at a time ----

    // Opening refuses what ReadTestFile refuses, with the same message.
    void recordByRecord_opensAsReadTestFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << u"нет такого.tst"_s;
        QTest::newRow("folder") << u"папка"_s;
        QTest::newRow("named pipe") << u"pipe.tst"_s;
    }
    void recordByRecord_opensAsReadTestFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name == u"папка"_s)
            QVERIFY(QDir(dir.path()).mkdir(name));
        if (name == u"pipe.tst"_s) {
            QUIZ_SKIP_ON_WINDOWS("Windows has no named pipes among its files (mkfifo)");
            // Opening a pipe for reading normally waits for a writer, and none ever comes here.
            // Both calls have to refuse it instead of waiting, or the test would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        QString whole, byRecord;
        try {
            ReadTestFile(path);
        } catch (const platform::FileOpenError &e) {
            whole = e.message();
        }
        try {
            TestFileRecords::open(path);
        } catch (const platform::FileOpenError &e) {
            byRecord = e.message();
        }
        // Both texts start empty and stay so if nothing is thrown. Without this check, two calls
        // that wrongly succeeded would compare as equal.
        QVERIFY(!whole.isEmpty());
        QCOMPARE(byRecord, whole);
    }

    // A record is read only from the file as it was opened: once it is written in place,
    // replaced or removed, no record of it comes, and each read leaves no file open.
    void recordByRecord_fileChanged_givesNoRecord_data()
    {
        QTest::addColumn<QString>("change");
        // The control row: with no change the records must keep coming, otherwise a reader that
        // always gave nothing would pass the other rows.
        QTest::newRow("unchanged") << u""_s;
        QTest::newRow("written in place") << u"in place"_s;
        QTest::newRow("replaced") << u"replaced"_s;
        QTest::newRow("cut short") << u"cut"_s;
        QTest::newRow("removed") << u"removed"_s;
    }
    void recordByRecord_fileChanged_givesNoRecord()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.tst"_s);
        WriteTestFile(path, u"t"_s, threeQuestions());
        const std::optional<TestFileRecords> records = TestFileRecords::open(path);
        QVERIFY(records);
        QCOMPARE(records->count(), 3);
        // Read before anything changes, so the refusals below are due to the change and not to a
        // file that could not be read at all.
        QCOMPARE(*records->read(2), threeQuestions().at(2));

        // Later than the file was written, as a change made while a pupil answers would be.
        const QDateTime later = QDateTime::currentDateTime().addSecs(10);
        if (change == u"in place"_s || change == u"cut"_s) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (change == u"cut"_s) {
                // Two whole records remain and could still be read by their offsets, yet they must
                // not come either, because the file is no longer the one opened.
                QVERIFY(file.resize(layout::fileSize(2)));
            } else {
                QVERIFY(file.seek(layout::RecordsOffset));
                // The file keeps its size, so the changed bytes and the later time are what tell
                // it apart.
                QVERIFY(file.write(QByteArray(10, 'x')) == 10);
            }
            // The bytes must reach the file before its time is set; written afterwards, they would
            // move the modification time back to the present.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
        } else if (change == u"replaced"_s) {
            // The same three records in another order give a file of the same 9530 bytes, so
            // comparing sizes would not notice the replacement, and record 0 would silently be
            // another question.
            QList<QuestionRecord> turned = threeQuestions().mid(1);
            turned.append(threeQuestions().at(0));
            WriteTestFile(path, u"t"_s, turned);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
        } else if (change == u"removed"_s) {
            QVERIFY(QFile::remove(path));
        }
        if (change.isEmpty()) {
            for (qint32 i = 0; i < 3; ++i)
                QCOMPARE(*records->read(i), threeQuestions().at(i));
        } else {
            // Each index is tried, including records whose own bytes are still what they were: the
            // refusal is for the file as a whole.
            for (qint32 i = 0; i < 3; ++i)
                QVERIFY(!records->read(i));
        }
        // Nothing of it stays open: Windows would refuse to remove it.
        QVERIFY(!QFileInfo::exists(path) || QFile::remove(path));
    }

    // ---- errors of opening and creating ----

    void missingFile_throwsFileOpenError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("нет такого.tst"));
        try {
            ReadTestFile(path);
            QFAIL("no error");
        } catch (const platform::FileOpenError &e) {
            QCOMPARE(e.message(),
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), openReason(path)));
            // If the reason were empty, the comparison above would still hold, with a message that
            // ended after the path.
            QVERIFY(!openReason(path).isEmpty());
        }
    }

    // The message names the full path even when the file was named relative to the current folder.
    void missingFile_relativeName_messageHasFullPath()
    {
        QTemporaryDir dir;
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // QVERIFY and QFAIL leave the function early, so the folder is restored by a guard.
        // Declared after dir, the guard runs first, and the process has left the temporary folder
        // before it is deleted.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(saved); });
        try {
            ReadTestFile(QStringLiteral("missing.tst"));
            QFAIL("no error");
        } catch (const platform::FileOpenError &e) {
            const QString full = QDir(dir.path()).absoluteFilePath(QStringLiteral("missing.tst"));
            QCOMPARE(e.message(),
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(full), openReason(full)));
        }
    }

    void folderAsFile_throwsFileOpenError()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(platform::FileOpenError, ReadTestFile(dir.path()));
    }

    void unreadableFile_throwsFileOpenError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.tst"));
        QVERIFY(testbytes::writeAll(path, testbytes::header("t", 0)));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QUIZ_SKIP_ON_WINDOWS("POSIX permission bits: a file without read permission is still read on Windows");
        // A user whom permission bits do not bind could read the file, and no error would come, so
        // the test first tries the open itself and skips if it works.
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            QSKIP("permission bits do not stop this user (root) from reading");
        try {
            ReadTestFile(path);
            QFAIL("no error");
        } catch (const platform::FileOpenError &e) {
            QCOMPARE(e.message(),
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), openReason(path)));
        }
    }

    void missingFolder_throwsFileCreateError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no such folder/t.tst"));
        try {
            WriteTestFile(path, u"t"_s, threeQuestions());
            QFAIL("no error");
        } catch (const platform::FileCreateError &e) {
            // Checked first, since a reason that came back empty would make the expected message
            // below meaningless.
            QVERIFY(!createReason(path).isEmpty());
            QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1\". %2")
                                      .arg(QDir::toNativeSeparators(path), createReason(path)));
        }
        // The writer must report the missing folder, not create it on the way.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no such folder"))));
    }

    void folderInTheWay_throwsFileCreateError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, WriteTestFile(path, u"t"_s, {}));
        // The failed write must leave the folder as it was, neither removed nor replaced by a
        // file.
        QVERIFY(QFileInfo(path).isDir());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestTestFile)
#include "tst_testfile.moc"
