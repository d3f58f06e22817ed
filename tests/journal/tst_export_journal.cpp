// The journal's writers: CSV byte for byte against the files a spreadsheet was seen to open,
// XLSX read back from the archive libxlsxwriter made (its sheets, cells, dates, widths), and a
// device that fails.

#include "tst_export_zip.h"

#include "journal/Export.h"

#include "support/Files.h"
#include "support/Posix.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using journal::AskedRow;
using journal::RunRow;

namespace {

QDateTime at(const char *local, int offsetHours)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
    t.setTimeZone(QTimeZone(offsetHours * 3600));
    return t;
}

RunRow runRow(const QDateTime &started, const QString &className, const QString &pupil, const QString &test, int asked,
    int errors, bool finished, const QString &computer, const QString &runId)
{
    RunRow r;
    r.started = started;
    r.className = className;
    r.pupil = pupil;
    r.testTitle = test;
    r.askedCount = asked;
    r.errorCount = errors;
    r.state = finished ? journal::RunState::Finished : journal::RunState::Interrupted;
    r.computer = computer;
    r.runId = runId;
    return r;
}

// Names and texts as pupils type them: quotes and ';', a formula, a line break, a NUL,
// right-to-left text, an interrupted run, an empty class.
QList<RunRow> sampleRuns()
{
    return {
        runRow(at("2027-01-04T09:05:41", 3), u"7А"_s, u"Иванова Мария"_s, u"Дроби"_s, 10, 2, true, u"КАБ-12"_s,
            u"3f2b6a1e-0c1d-4e5f-8a9b-0123456789ab"_s),
        runRow(at("2027-01-04T09:07:00", 3), u"7Б"_s, u"Петров \"Пётр\"; младший"_s, u"Дроби"_s, 4, 1, false, u"pc-2"_s,
            u"00000000-0000-4000-8000-000000000002"_s),
        runRow(at("2027-01-05T23:59:59", 5), QString(), u"=HYPERLINK(\"http://x\")"_s, u"Дроби; часть 2"_s, 5, 5, true,
            u"@pc"_s, u"00000000-0000-4000-8000-000000000003"_s),
        runRow(at("2026-12-31T00:00:00", 0), u"-1"_s, u"Строка\r\nвторая"_s, u"a"_s + QChar(0) + u"b"_s, 0, 0, false,
            u"שלום"_s, u"00000000-0000-4000-8000-000000000004"_s),
    };
}

AskedRow askedRow(const RunRow &run, int position, int questionIndex, const QString &text, const QList<bool> &ticks,
    const QList<int> &flags, bool right)
{
    AskedRow a;
    a.run = run;
    a.answer.runId = run.runId;
    a.answer.position = position;
    a.answer.questionIndex = questionIndex;
    a.answer.questionText = text;
    a.answer.ticks = ticks;
    a.answer.right = right;
    a.rightFlags = flags;
    return a;
}

QList<AskedRow> sampleAnswers()
{
    const QList<RunRow> runs = sampleRuns();
    return {
        askedRow(runs[0], 1, 6, u"Сколько будет 1/2 + 1/4?"_s, {false, true, false}, {0, 1, 0}, true),
        askedRow(runs[0], 2, 2, u"Отметьте дроби; больше \"половины\""_s, {true, false, true}, {1, 1, 0}, false),
        askedRow(runs[1], 1, 11, u"=2+2"_s, {false, false, false, false}, {0, 0, 0, 1}, false),
    };
}

template <typename Writer, typename Row>
void addAll(Writer &writer, const QList<Row> &rows)
{
    for (const Row &r : rows)
        writer.add(r);
}

QByteArray dataFile(const QString &name)
{
    return fileBytes(QStringLiteral(QUIZ_JOURNAL_DATA_DIR "/") + name);
}

// The sheets of a workbook as rows of cells, each cell as text: a string as it is, a number as
// Excel's value, a cell with a style as "value@s<style>".
using Sheet = QList<QStringList>;

Sheet readSheet(const QByteArray &xml)
{
    Sheet rows;
    QXmlStreamReader r(xml);
    QString style;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"row") {
            rows.append(QStringList());
        } else if (r.name() == u"c") {
            // Columns are written in order here; a gap stays an empty cell.
            const QString ref = r.attributes().value(u"r"_s).toString();
            const int column = ref.front().unicode() - u'A';
            while (rows.last().size() < column)
                rows.last().append(QString());
            style = r.attributes().value(u"s"_s).toString();
            rows.last().append(QString());
        } else if (r.name() == u"v" || r.name() == u"t") {
            QString value = r.readElementText();
            if (!style.isEmpty())
                value += u"@s"_s + style;
            rows.last().last() = value;
        }
    }
    return rows;
}

// A header row as read back: each cell in the bold style.
QStringList header(QStringList columns)
{
    for (QString &c : columns)
        c += u"@s1"_s;
    return columns;
}

QStringList attributeValues(const QByteArray &xml, const QString &element, const QString &attribute)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element)
            out << r.attributes().value(attribute).toString();
    }
    return out;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void csvBytes_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs") << false << false << u"tst_export-runs.csv"_s;
        QTest::newRow("answers") << true << false << u"tst_export-answers.csv"_s;
        QTest::newRow("no runs: the header alone") << false << true << u"tst_export-empty.csv"_s;
    }
    void csvBytes()
    {
        QFETCH(bool, answers);
        QFETCH(bool, empty);
        QFETCH(QString, expected);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        journal::CsvWriter csv(buffer, answers ? journal::CsvWriter::Rows::Answers : journal::CsvWriter::Rows::Runs);
        if (answers)
            addAll(csv, sampleAnswers());
        else if (!empty)
            addAll(csv, sampleRuns());
        QVERIFY(csv.finish());
        const QByteArray wanted = dataFile(expected);
        QVERIFY(!wanted.isEmpty());
        QCOMPARE(bytes, wanted);
    }

    // A disk that is full from the start: the writer says the write failed.
    void csvWriteFails()
    {
        QUIZ_SKIP_ON_WINDOWS("/dev/full is a Linux device");
        QFile full(u"/dev/full"_s);
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        journal::CsvWriter csv(full, journal::CsvWriter::Rows::Runs);
        bool ok = true;
        for (int i = 0; i < 5000; ++i)
            ok = csv.add(sampleRuns().first()) && ok;
        QVERIFY(!ok);
        QVERIFY(!csv.finish());
    }

    void xlsxReadBack()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        journal::XlsxWriter book(u"out.xlsx"_s, true);
        addAll(book, sampleRuns());
        addAll(book, sampleAnswers());
        QVERIFY(book.finish(buffer));
        const QMap<QString, QByteArray> files = zipread::entries(bytes);
        QVERIFY2(files.contains(u"xl/worksheets/sheet2.xml"_s), qPrintable(files.keys().join(u' ')));

        QCOMPARE(attributeValues(files[u"xl/workbook.xml"_s], u"sheet"_s, u"name"_s),
            (QStringList{u"Прохождения"_s, u"Ответы"_s}));

        const Sheet sheet = readSheet(files[u"xl/worksheets/sheet1.xml"_s]);
        QCOMPARE(sheet.size(), 5);
        QCOMPARE(sheet[0], header(journal::runColumns()));
        // 2027-01-04 09:05:41 as Excel counts days (from 1899-12-30), with the date style.
        const double serial = 46391 + (9 * 3600 + 5 * 60 + 41) / 86400.0;
        QVERIFY(sheet[1][0].endsWith(u"@s2"_s));
        QCOMPARE(sheet[1][0].section(u'@', 0, 0).toDouble(), serial);
        QCOMPARE(sheet[1].mid(1), (QStringList{u"7А"_s, u"Иванова Мария"_s, u"Дроби"_s, u"10"_s, u"2"_s, u"закончен"_s,
                                      u"КАБ-12"_s, u"3f2b6a1e-0c1d-4e5f-8a9b-0123456789ab"_s}));
        QCOMPARE(sheet[2][6], u"прерван"_s);
        QCOMPARE(sheet[2][2], u"Петров \"Пётр\"; младший"_s);
        // Text, never a formula, kept as typed; an empty class an empty cell.
        QCOMPARE(sheet[3][1], QString());
        QCOMPARE(sheet[3][2], u"=HYPERLINK(\"http://x\")"_s);
        QVERIFY(!files[u"xl/worksheets/sheet1.xml"_s].contains("<f>"));
        QCOMPARE(sheet[4][3], u"a\uFFFDb"_s);
        QCOMPARE(sheet[4][7], u"שלום"_s);

        const QByteArray styles = files[u"xl/styles.xml"_s];
        QCOMPARE(attributeValues(styles, u"numFmt"_s, u"formatCode"_s), QStringList{u"dd.mm.yyyy hh:mm"_s});
        QCOMPARE(attributeValues(files[u"xl/worksheets/sheet1.xml"_s], u"col"_s, u"width"_s).size(), 9);
        QCOMPARE(
            attributeValues(files[u"xl/worksheets/sheet1.xml"_s], u"pane"_s, u"state"_s), QStringList{u"frozen"_s});
        QCOMPARE(
            attributeValues(files[u"xl/worksheets/sheet1.xml"_s], u"autoFilter"_s, u"ref"_s), QStringList{u"A1:I5"_s});

        const Sheet second = readSheet(files[u"xl/worksheets/sheet2.xml"_s]);
        QCOMPARE(second.size(), 4);
        QCOMPARE(second[0], header(journal::answerColumns()));
        QCOMPARE(second[2].mid(4), (QStringList{u"3f2b6a1e-0c1d-4e5f-8a9b-0123456789ab"_s, u"2"_s, u"3"_s,
                                       u"Отметьте дроби; больше \"половины\""_s, u"1, 3"_s, u"1, 2"_s, u"нет"_s}));
        // Nothing ticked: an empty cell.
        QCOMPARE(second[3][8], QString());
    }

    // Rows beyond a sheet's limit go on to the next sheet, each with its header.
    void xlsxSheetsFill()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        journal::XlsxWriter book(u"out.xlsx"_s, false, 3);
        for (int i = 0; i < 7; ++i) {
            RunRow r = sampleRuns().first();
            r.errorCount = i;
            book.add(r);
        }
        QVERIFY(book.finish(buffer));
        const QMap<QString, QByteArray> files = zipread::entries(bytes);
        QCOMPARE(attributeValues(files[u"xl/workbook.xml"_s], u"sheet"_s, u"name"_s),
            (QStringList{u"Прохождения"_s, u"Прохождения (2)"_s, u"Прохождения (3)"_s, u"Прохождения (4)"_s}));
        QStringList errors;
        for (int s = 1; s <= 4; ++s) {
            const Sheet sheet = readSheet(files[u"xl/worksheets/sheet%1.xml"_s.arg(s)]);
            QCOMPARE(sheet.first(), header(journal::runColumns()));
            for (const QStringList &row : sheet.mid(1))
                errors << row[5];
        }
        QCOMPARE(errors, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    }

    void xlsxWithoutRuns()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        journal::XlsxWriter book(u"out.xlsx"_s, false);
        QVERIFY(book.finish(buffer));
        const Sheet sheet = readSheet(zipread::entries(bytes)[u"xl/worksheets/sheet1.xml"_s]);
        QCOMPARE(sheet, Sheet{header(journal::runColumns())});
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export_journal.moc"
