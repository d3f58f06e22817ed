// What the check finds in a test file and where: every shared fixture that a writer could
// have written passes, every other one has a finding, and files built byte by byte show each
// finding at its offset, on a device with a size and on a sequential one.

#include "support/Files.h"
#include "support/TestFileBytes.h"

#include "common/TestFileCheck.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace quiz;
using Kind = TestFileFinding::Kind;
using testbytes::Answer;

Q_DECLARE_METATYPE(QList<quiz::TestFileFinding>)

namespace {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::TooShort:
        return QStringLiteral("TooShort");
    case Kind::WrongSignature:
        return QStringLiteral("WrongSignature");
    case Kind::HeaderCut:
        return QStringLiteral("HeaderCut");
    case Kind::NegativeQuestionCount:
        return QStringLiteral("NegativeQuestionCount");
    case Kind::RecordsMissing:
        return QStringLiteral("RecordsMissing");
    case Kind::RecordCut:
        return QStringLiteral("RecordCut");
    case Kind::BytesAfterRecords:
        return QStringLiteral("BytesAfterRecords");
    case Kind::AnswerCountOutOfRange:
        return QStringLiteral("AnswerCountOutOfRange");
    case Kind::FlagNotZeroOrOne:
        return QStringLiteral("FlagNotZeroOrOne");
    case Kind::EmptyQuestionText:
        return QStringLiteral("EmptyQuestionText");
    case Kind::NoRightAnswer:
        return QStringLiteral("NoRightAnswer");
    }
    return QStringLiteral("?");
}

// "Kind@offset value/other q.a" for each finding, so that a failure shows the whole list.
QStringList described(const QList<TestFileFinding> &findings)
{
    QStringList out;
    for (const TestFileFinding &f : findings)
        out << QStringLiteral("%1@%2 %3/%4 q%5.a%6")
                   .arg(kindName(f.kind))
                   .arg(f.offset)
                   .arg(f.value)
                   .arg(f.other)
                   .arg(f.question)
                   .arg(f.answer);
    return out;
}

QList<TestFileFinding> check(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CheckTestFile(buffer);
}

// The same bytes behind a device that has no size.
class Pipe : public QIODevice
{
public:
    explicit Pipe(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // A pipe hands out little at a time.
        const qint64 n = std::min<qint64>({maxSize, m_bytes.size() - m_pos, 1000});
        std::copy_n(m_bytes.constData() + m_pos, n, data);
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

QByteArray test(qint32 count, const QList<QByteArray> &records)
{
    QByteArray bytes = testbytes::header("Тест", count);
    for (const QByteArray &r : records)
        bytes += r;
    return bytes;
}

QByteArray good(const QByteArray &text = "Q")
{
    return testbytes::record(text, {Answer{"a", 1}, Answer{"b", 0}});
}

constexpr int R0 = testbytes::HeaderSize;
constexpr int R1 = testbytes::HeaderSize + testbytes::RecordSize;

} // namespace

class TestTestFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void sharedFixtures_findingsExactlyWhereNoWriterWrites()
    {
        QFile json(fixturePath(QStringLiteral("fixtures.json")));
        QVERIFY2(json.open(QIODevice::ReadOnly), qPrintable(json.fileName()));
        const QJsonArray files =
            QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("files")).toArray();
        QVERIFY(files.size() >= 10);
        for (const QJsonValue &entry : files) {
            const QJsonObject o = entry.toObject();
            const QString name = o.value(QStringLiteral("file")).toString();
            QFile file(fixturePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QList<TestFileFinding> findings = CheckTestFile(file);
            const bool notATest =
                o.value(QStringLiteral("expect")).toObject().value(QStringLiteral("outcome")).toString() ==
                u"not a test file";
            const bool strict = o.value(QStringLiteral("strict")).toBool();
            // The fixtures that a writer could write have texts and right answers throughout.
            QVERIFY2(strict == findings.isEmpty(),
                qPrintable(name + QStringLiteral(": ") + described(findings).join(QStringLiteral("; "))));
            QCOMPARE(!findings.isEmpty() && isNotATestFile(findings.first()), notATest);
        }
    }

    void findings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QByteArray sig("\x04\xD2\xE5\xF1\xF2", 5);

        QTest::newRow("empty file") << QByteArray() << QStringList{"TooShort@0 0/0 q-1.a-1"};
        QTest::newRow("four bytes of the signature") << sig.left(4) << QStringList{"TooShort@0 4/0 q-1.a-1"};
        QTest::newRow("length byte 5") << QByteArray("\x05\xD2\xE5\xF1\xF2") + QByteArray(300, '\0')
                                       << QStringList{"WrongSignature@0 5/4 q-1.a-1"};
        QTest::newRow("third letter differs") << QByteArray("\x04\xD2\xE5\x00\xF2", 5) + QByteArray(300, '\0')
                                              << QStringList{"WrongSignature@3 0/241 q-1.a-1"};
        QTest::newRow("signature, then nothing")
            << sig + QByteArray(10, '\0') << QStringList{"HeaderCut@15 15/0 q-1.a-1"};
        QTest::newRow("clean") << test(2, {good(), good()}) << QStringList{};
        QTest::newRow("no questions") << test(0, {}) << QStringList{};
        QTest::newRow("count -1 with a record after") << test(-1, {good()})
                                                      << QStringList{"NegativeQuestionCount@262 -1/0 q-1.a-1",
                                                             QStringLiteral("BytesAfterRecords@266 3088/0 q-1.a-1")};
        QTest::newRow("three announced, one whole, one cut")
            << test(3, {good(), good().left(100)})
            << QStringList{"RecordsMissing@262 3/1 q-1.a-1", QStringLiteral("RecordCut@%1 100/0 q1.a-1").arg(R1)};
        QTest::newRow("two announced, one whole, no more bytes")
            << test(2, {good()}) << QStringList{"RecordsMissing@262 2/1 q-1.a-1"};
        QTest::newRow("a record's findings come before the cut")
            << test(2, {testbytes::record("", {Answer{"a", 0}}), good().left(1)})
            << QStringList{QStringLiteral("RecordsMissing@262 2/1 q-1.a-1"),
                   QStringLiteral("EmptyQuestionText@%1 0/0 q0.a-1").arg(R0),
                   QStringLiteral("NoRightAnswer@%1 0/0 q0.a-1").arg(R0 + 3076),
                   QStringLiteral("RecordCut@%1 1/0 q1.a-1").arg(R1)};
        QTest::newRow("17 bytes after the last record")
            << test(1, {good()}) + QByteArray(17, 'x')
            << QStringList{QStringLiteral("BytesAfterRecords@%1 17/0 q-1.a-1").arg(R1)};
        QTest::newRow("AnswerCount 12 reads as 11")
            << test(1, {testbytes::record("Q", {Answer{"a", 1}}, 12)})
            << QStringList{QStringLiteral("AnswerCountOutOfRange@%1 12/0 q0.a-1").arg(R0 + 256)};
        QTest::newRow("AnswerCount -5 reads as none")
            << test(1, {testbytes::record("Q", {Answer{"a", 1}}, -5)})
            << QStringList{QStringLiteral("AnswerCountOutOfRange@%1 -5/0 q0.a-1").arg(R0 + 256)};
        QTest::newRow("flags 2 and 255 in use, the right one elsewhere")
            << test(2, {good(), testbytes::record("Q", {Answer{"a", 2}, Answer{"b", 1}, Answer{"c", 255}})})
            << QStringList{QStringLiteral("FlagNotZeroOrOne@%1 2/0 q1.a0").arg(R1 + 3076),
                   QStringLiteral("FlagNotZeroOrOne@%1 255/0 q1.a2").arg(R1 + 3078)};
        QTest::newRow("only a flag 2: no right answer either")
            << test(1, {testbytes::record("Q", {Answer{"a", 2}, Answer{"b", 0}})})
            << QStringList{QStringLiteral("FlagNotZeroOrOne@%1 2/0 q0.a0").arg(R0 + 3076),
                   QStringLiteral("NoRightAnswer@%1 0/0 q0.a-1").arg(R0 + 3076)};
        QTest::newRow("a flag beyond AnswerCount is no finding")
            << test(1, {testbytes::record("Q", {Answer{"a", 1}, Answer{"b", 7}}, 1)}) << QStringList{};
        QTest::newRow("a question without answers is no finding")
            << test(1, {testbytes::record("Прочитайте правило", {})}) << QStringList{};
    }

    void findings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(described(check(bytes)), expected);
        Pipe pipe(bytes);
        QCOMPARE(described(CheckTestFile(pipe)), expected);
    }

    void hugeCount_smallFile_readsWhatIsThere()
    {
        const QList<TestFileFinding> findings = check(test(std::numeric_limits<qint32>::max(), {good()}));
        QCOMPARE(described(findings),
            QStringList{QStringLiteral("RecordsMissing@262 %1/1 q-1.a-1").arg(std::numeric_limits<qint32>::max())});
    }
};

QTEST_GUILESS_MAIN(TestTestFileCheck)
#include "tst_testfilecheck.moc"
