// Every shared .tst fixture read as fixtures.json says, and written back unchanged.

#include "support/TestFileBytes.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace quiz;

namespace {

// The tick pattern that scores a question right: its flags when every one is 0 or 1, none
// when a flag holds anything else (no tick state equals it).
std::optional<QList<int>> rightTicks(const QuestionRecord &record)
{
    QList<int> ticks;
    for (int i = 0; i < record.answersInUse(); ++i) {
        const quint8 flag = record.RightFlags[std::size_t(i)];
        if (flag > 1)
            return std::nullopt;
        ticks.append(flag);
    }
    return ticks;
}

std::optional<QList<int>> expectedTicks(const QJsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    QList<int> ticks;
    for (const QJsonValue &v : value.toArray())
        ticks.append(v.toInt());
    return ticks;
}

} // namespace

class TestFixtures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(fixturePath(QStringLiteral("fixtures.json"))),
            qPrintable(QStringLiteral("no fixtures at %1").arg(fixturesDir())));
        QVERIFY(!fixtureEntries().isEmpty());
    }

    void everyFixtureIsDescribed()
    {
        QStringList described;
        for (const QJsonValue &entry : fixtureEntries())
            described.append(entry.toObject().value(QStringLiteral("file")).toString());
        QStringList present = QDir(fixturesDir()).entryList({QStringLiteral("*.tst")}, QDir::Files);
        described.sort();
        present.sort();
        QCOMPARE(described, present);
    }

    void readFixture_givesWhatItDescribes_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        for (const QJsonValue &entry : fixtureEntries()) {
            const QJsonObject e = entry.toObject();
            QTest::newRow(qPrintable(e.value(QStringLiteral("file")).toString())) << e;
        }
    }

    void readFixture_givesWhatItDescribes()
    {
        QFETCH(QJsonObject, entry);
        const QString path = fixturePath(entry.value(QStringLiteral("file")).toString());
        QCOMPARE(QFileInfo(path).size(), entry.value(QStringLiteral("size")).toInteger());

        const std::optional<TestContents> read = ReadTestFile(path);
        const QJsonObject expect = entry.value(QStringLiteral("expect")).toObject();
        if (expect.value(QStringLiteral("outcome")).toString() == QLatin1String("not a test file")) {
            QVERIFY(!read);
            return;
        }
        QCOMPARE(expect.value(QStringLiteral("outcome")).toString(), QStringLiteral("test"));
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), expect.value(QStringLiteral("title")).toString());

        const QJsonArray questions = expect.value(QStringLiteral("questions")).toArray();
        QCOMPARE(read->Questions.size(), questions.size());
        for (qsizetype q = 0; q < questions.size(); ++q) {
            const QJsonObject question = questions[q].toObject();
            const QuestionRecord &record = read->Questions[q];
            QCOMPARE(record.QuestionText.text(), question.value(QStringLiteral("text")).toString());
            const QJsonArray answers = question.value(QStringLiteral("answers")).toArray();
            QCOMPARE(record.answersInUse(), int(answers.size()));
            for (qsizetype a = 0; a < answers.size(); ++a) {
                const QJsonObject answer = answers[a].toObject();
                QCOMPARE(record.Answers[std::size_t(a)].text(), answer.value(QStringLiteral("text")).toString());
                QCOMPARE(int(record.RightFlags[std::size_t(a)]), answer.value(QStringLiteral("flag")).toInt());
            }
            QCOMPARE(rightTicks(record), expectedTicks(question.value(QStringLiteral("right_ticks"))));
        }
    }

    // The device overload reads the same as the path overload, from any starting data.
    void readFixture_fromDevice_sameAsFromPath_data() { readFixture_givesWhatItDescribes_data(); }
    void readFixture_fromDevice_sameAsFromPath()
    {
        QFETCH(QJsonObject, entry);
        const QString path = fixturePath(entry.value(QStringLiteral("file")).toString());
        QByteArray bytes = fileBytes(path);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<TestContents> fromDevice = ReadTestFile(buffer);
        const std::optional<TestContents> fromPath = ReadTestFile(path);
        QCOMPARE(fromDevice.has_value(), fromPath.has_value());
        if (fromDevice) {
            QCOMPARE(fromDevice->TestName, fromPath->TestName);
            QCOMPARE(fromDevice->Questions, fromPath->Questions);
        }
    }

    // A test read a record at a time gives what the whole read gives: the refusal, the title,
    // the count and each record, whatever the file's damage.
    void readFixture_recordByRecord_sameAsWhole_data() { readFixture_givesWhatItDescribes_data(); }
    void readFixture_recordByRecord_sameAsWhole()
    {
        QFETCH(QJsonObject, entry);
        const QString path = fixturePath(entry.value(QStringLiteral("file")).toString());
        const std::optional<TestContents> whole = ReadTestFile(path);
        const std::optional<TestFileRecords> records = TestFileRecords::open(path);
        QCOMPARE(records.has_value(), whole.has_value());
        if (!whole)
            return;
        QCOMPARE(records->testName(), whole->TestName);
        QCOMPARE(records->count(), whole->Questions.size());
        for (qint32 i = 0; i < records->count(); ++i) {
            const std::optional<QuestionRecord> record = records->read(i);
            QVERIFY(record);
            QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char *>(&*record), sizeof(QuestionRecord)),
                QByteArray::fromRawData(reinterpret_cast<const char *>(&whole->Questions[i]), sizeof(QuestionRecord)));
        }
        QVERIFY(!records->read(records->count()));
        QVERIFY(!records->read(-1));
    }

    // A file a correct writer could have written comes back byte for byte, up to the bytes
    // that carry nothing, which the writer sets to zero.
    void rewriteFixture_unchanged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("strict");
        for (const QJsonValue &entry : fixtureEntries()) {
            const QJsonObject e = entry.toObject();
            if (e.value(QStringLiteral("expect")).toObject().value(QStringLiteral("outcome")).toString() !=
                QLatin1String("test"))
                continue;
            const QString file = e.value(QStringLiteral("file")).toString();
            QTest::newRow(qPrintable(file)) << file << e.value(QStringLiteral("strict")).toBool();
        }
    }

    void rewriteFixture_unchanged()
    {
        QFETCH(QString, file);
        QFETCH(bool, strict);
        const QByteArray original = fileBytes(fixturePath(file));
        const std::optional<TestContents> read = ReadTestFile(fixturePath(file));
        QVERIFY(read);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(file);
        WriteTestFile(copy, read->TestName, read->Questions, read->HeaderSpare);
        const QByteArray written = fileBytes(copy);

        if (strict) {
            // Free bytes included (garbage.tst holds random ones): an unchanged test is
            // written back exactly as the older writer left it.
            QCOMPARE(written, original);
        } else {
            QCOMPARE(written.size(), qsizetype(layout::fileSize(read->Questions.size())));
        }

        const std::optional<TestContents> reread = ReadTestFile(copy);
        QVERIFY(reread);
        QCOMPARE(reread->TestName, read->TestName);
        QCOMPARE(reread->Questions, read->Questions);
    }

    // The free bytes change nothing that is read: garbage.tst reads as its clean image.
    void garbageFreeBytes_readAsZeros()
    {
        const QByteArray original = fileBytes(fixturePath(QStringLiteral("garbage.tst")));
        QByteArray clean = testbytes::canonical(original);
        QBuffer buffer(&clean);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<TestContents> fromClean = ReadTestFile(buffer);
        const std::optional<TestContents> fromGarbage = ReadTestFile(fixturePath(QStringLiteral("garbage.tst")));
        QVERIFY(fromClean && fromGarbage);
        QCOMPARE(fromGarbage->TestName, fromClean->TestName);
        QCOMPARE(fromGarbage->Questions, fromClean->Questions);
    }
};

QTEST_GUILESS_MAIN(TestFixtures)
#include "tst_fixtures.moc"
