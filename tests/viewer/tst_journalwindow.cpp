// The journal's window against a SQLite file and a real PostgreSQL server, from one table of
// cases: the runs' table sorted and filtered, a run opened, the marks and their thresholds kept
// in the journal (an older journal upgraded for them), and the journals that do not open.

#include "JournalSupport.h"

#include "support/Controls.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"
#include "support/Tmpfs.h"

#include "BarChart.h"
#include "JournalSession.h"
#include "JournalUnit.h"
#include "MarksUnit.h"
#include "QuestionsUnit.h"
#include "RunTableModel.h"
#include "RunUnit.h"

#include "journal/Export.h"
#include "journal/Store.h"

#include "platform/gui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace journal_test;
using platform::Prompts;
using viewer::RunTableModel;
using viewer::TJournalForm;

namespace {

QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2027, 1, day), QTime(hour, 0), QTimeZone(3 * 3600));
}

// Six runs of two tests in three classes over three days; the marks by the default thresholds
// in the last column.
struct Sample
{
    const char *pupil;
    const char *className;
    bool history; // else nature
    int asked;
    int errors;
    int day;
    bool interrupted;
    const char *mark;
};
const Sample Samples[] = {
    {"Иванов Пётр", "7Б", false, 4, 0, 4, false, "5"},
    {"Петрова Анна", "7Б", false, 4, 1, 4, false, "4"},
    {"Сидоров Иван", "7А", true, 5, 2, 5, false, "3"},
    {"Кузнецова Мария", "7А", false, 4, 3, 6, false, "2"},
    {"Иванова Ольга", "8В", true, 2, 0, 6, true, ""},
    {"Ученик 100%", "8В", true, 5, 0, 6, false, "5"},
};

void fill(journal::Store &store)
{
    const journal::TestInfo nature = sampleTest(4, QStringLiteral("Природа"));
    const journal::TestInfo history = sampleTest(5, QStringLiteral("История"));
    int minute = 0;
    for (const Sample &s : Samples) {
        journal::RunRecord run = sampleRun(s.history ? history : nature, QString::fromUtf8(s.pupil),
            QString::fromUtf8(s.className), s.asked, s.errors, at(s.day).addSecs(60 * ++minute));
        if (s.interrupted)
            run.state = journal::RunState::Interrupted;
        QVERIFY(store.record(run));
    }
}

QStringList column(const RunTableModel &model, int c)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, c)).toString();
    return texts;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class JournalWindowTest : public TestCase
{
    Q_OBJECT

    Journals m_journals;
    QTemporaryDir m_config;

    static void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }

    // A window with a new journal of the samples open.
    std::unique_ptr<TJournalForm> openSamples(const QString &backend, QString *address = nullptr)
    {
        const QString text = m_journals.newAddress(backend);
        {
            const auto store = journal::Store::open(journal::Address::parseOrThrow(text), journal::Store::Mode::Create);
            fill(*store);
        }
        if (address)
            *address = text;
        auto form = std::make_unique<TJournalForm>();
        form->show();
        if (!form->openJournal(text))
            return {};
        return form;
    }

    static void choose(QComboBox *box, const QString &text)
    {
        QVERIFY2(box->findText(text) >= 0, qPrintable(text));
        box->setCurrentIndex(box->findText(text));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The recent journals go to a settings folder of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // And the copies that a save in place keeps meanwhile.
        useDataFolder(m_config.filePath(QStringLiteral("data")));
        QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error()));
    }

    void table_showsRunsSortedAndFiltered_data() { backendColumn(); }
    void table_showsRunsSortedAndFiltered()
    {
        QFETCH(QString, backend);
        const auto form = openSamples(backend);
        QVERIFY(form);
        RunTableModel &model = *form->model();
        QCOMPARE(model.rowCount(), 6);
        QVERIFY2(form->journalStatus().contains(form->store()->address().text), qPrintable(form->journalStatus()));

        // The newest first, every column as the teacher reads it.
        QCOMPARE(model.rowTexts(0),
            QStringList({"06.01.2027 12:06", "8В", "Ученик 100%", "История", "5", "0", "5", "закончен", "класс-3"}));
        QCOMPARE(model.rowTexts(1).at(RunTableModel::State), QStringLiteral("прерван"));

        auto *view = findControl<QTableView>(form, "RunsView");
        QVERIFY(view);
        view->sortByColumn(RunTableModel::Pupil, Qt::AscendingOrder);
        QCOMPARE(column(model, RunTableModel::Pupil), QStringList({"Иванов Пётр", "Иванова Ольга", "Кузнецова Мария",
                                                          "Петрова Анна", "Сидоров Иван", "Ученик 100%"}));
        view->sortByColumn(RunTableModel::Errors, Qt::DescendingOrder);
        QCOMPARE(column(model, RunTableModel::Errors), QStringList({"3", "2", "1", "0", "0", "0"}));
        view->sortByColumn(RunTableModel::Mark, Qt::AscendingOrder);
        QCOMPARE(column(model, RunTableModel::Mark).mid(1), QStringList({"2", "3", "4", "5", "5"}));

        // Each filter alone and together, through the controls; a part of a name in small
        // letters, a % typed as itself, and a filter that matches nothing.
        struct Case
        {
            const char *className;
            const char *test;
            int since, until; // days of January, 0 for no dates
            const char *pupil;
            QStringList expected;
        };
        const Case cases[] = {
            {"7Б", "", 0, 0, "", {"Иванов Пётр", "Петрова Анна"}},
            {"", "История", 0, 0, "", {"Иванова Ольга", "Сидоров Иван", "Ученик 100%"}},
            {"", "", 5, 5, "", {"Сидоров Иван"}},
            {"", "", 5, 6, "", {"Иванова Ольга", "Кузнецова Мария", "Сидоров Иван", "Ученик 100%"}},
            {"", "", 0, 0, "иванов", {"Иванов Пётр", "Иванова Ольга"}},
            {"", "", 0, 0, "Иван", {"Иванов Пётр", "Иванова Ольга", "Сидоров Иван"}},
            {"", "", 0, 0, "%", {"Ученик 100%"}},
            {"", "", 0, 0, "_", {}},
            {"7А", "Природа", 6, 6, "мари", {"Кузнецова Мария"}},
            {"8В", "Природа", 0, 0, "", {}},
        };
        auto *classBox = findControl<QComboBox>(form, "ClassBox");
        auto *testBox = findControl<QComboBox>(form, "TestBox");
        auto *dates = findControl<QCheckBox>(form, "DatesCheck");
        auto *since = findControl<QDateEdit>(form, "SinceEdit");
        auto *until = findControl<QDateEdit>(form, "UntilEdit");
        auto *pupil = findControl<QLineEdit>(form, "PupilEdit");
        QVERIFY(classBox && testBox && dates && since && until && pupil);
        for (const Case &c : cases) {
            choose(classBox, *c.className ? QString::fromUtf8(c.className) : QStringLiteral("Все классы"));
            choose(testBox, *c.test ? QString::fromUtf8(c.test) : QStringLiteral("Все тесты"));
            dates->setChecked(c.since > 0);
            if (c.since > 0) {
                since->setDate(QDate(2027, 1, c.since));
                until->setDate(QDate(2027, 1, c.until));
            }
            pupil->clear();
            typeText(pupil, QString::fromUtf8(c.pupil));
            form->applyFilterNow();
            QCOMPARE(sorted(column(model, RunTableModel::Pupil)), c.expected);
        }
    }

    // What the table shows goes out as quiztool journal export writes it: its filter, in its
    // order, to CSV, and to XLSX by the name's extension.
    void export_writesWhatTheTableShows_data() { backendColumn(); }
    void export_writesWhatTheTableShows()
    {
        QFETCH(QString, backend);
        const auto form = openSamples(backend);
        QVERIFY(form);
        choose(findControl<QComboBox>(form, "ClassBox"), QStringLiteral("7Б"));
        findControl<QTableView>(form, "RunsView")->sortByColumn(RunTableModel::Pupil, Qt::DescendingOrder);
        const QString csv = m_journals.dir().filePath(backend + QStringLiteral("-shown.csv"));
        platform::FileDialog::answerNext(csv);
        QVERIFY(clickButton(form.get(), QStringLiteral("ExportButton")));
        const QByteArray bytes = fileBytes(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), journal::runColumns().join(QLatin1Char(';')));
        QVERIFY2(
            lines.at(1).startsWith(QStringLiteral("04.01.2027 12:02;7Б;Петрова Анна;Природа;4;1;закончен;класс-3;")),
            qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("04.01.2027 12:01;7Б;Иванов Пётр;")), qPrintable(lines.at(2)));

        if (!journal::XlsxWriter::available())
            return;
        const QString xlsx = m_journals.dir().filePath(backend + QStringLiteral("-shown.xlsx"));
        platform::FileDialog::answerNext(xlsx);
        QVERIFY(clickButton(form.get(), QStringLiteral("ExportButton")));
        QVERIFY(fileBytes(xlsx).startsWith("PK\x03\x04"));
    }

    // A disk that fills up during the export: the old file stays as it was, and the box says
    // why in Russian.
    void export_fullDisk_keepsTheOldFile()
    {
        QUIZ_SKIP_ON_WINDOWS("no small file system of its own on Windows");
        Tmpfs disk;
        if (const QString why = disk.mount(QStringLiteral("size=64k")); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString old = disk.filePath(QStringLiteral("класс.csv"));
        {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old table\n");
        }
        {
            // The rest of the disk taken, but for less than the table needs.
            QFile filler(disk.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(512, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {}
        }
        const auto form = openSamples(Sqlite);
        QVERIFY(form);
        platform::FileDialog::answerNext(old);
        Prompts::answerNextMessage(QMessageBox::Ok);
        QVERIFY(clickButton(form.get(), QStringLiteral("ExportButton")));
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QStringLiteral("нет места на диске")), qPrintable(shown.first().text));
        QVERIFY2(
            shown.first().text.contains(QStringLiteral("прежний файл не изменён")), qPrintable(shown.first().text));
        QCOMPARE(fileBytes(old), QByteArray("old table\n"));
    }

    // A test's questions, those the class got wrong most first, with the figures of quiztool
    // journal stats, the flag of one nearly all get right, the chart in the same order and the
    // errors' distribution with its mean and median.
    void questions_worstFirstWithFlagsAndCharts_data() { backendColumn(); }
    void questions_worstFirstWithFlagsAndCharts()
    {
        QFETCH(QString, backend);
        const auto form = openSamples(backend);
        QVERIFY(form);
        choose(findControl<QComboBox>(form, "TestBox"), QStringLiteral("Природа"));
        QStringList rows, bars;
        QString errors;
        QList<double> histogram;
        const auto claim = onNextModal<viewer::TQuestionsForm>([&](viewer::TQuestionsForm *w) {
            auto *table = findControl<QTableWidget>(w, "QuestionsTable");
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (const int c : {0, 2, 3, 5, 6})
                    cells << table->item(r, c)->text();
                rows << cells.join(QLatin1Char('|'));
            }
            for (const auto &bar : findControl<viewer::BarChart>(w, "ShareChart")->bars())
                bars << bar.label + (bar.flagged ? QStringLiteral("!") : QString());
            for (const auto &bar : findControl<viewer::BarChart>(w, "ErrorsChart")->bars())
                histogram << bar.value;
            errors = findControl<QLabel>(w, "ErrorsLabel")->text();
            w->accept();
        });
        QVERIFY(clickButton(form.get(), QStringLiteral("QuestionsButton")));
        QVERIFY(claim->acted);
        // Of the three finished runs: question 1 wrong in two, 2 and 3 in one, 4 in none.
        QCOMPARE(rows, QStringList({"1|3|33 %|2. нет (2)|", "2|3|67 %|2. нет (1)|", "3|3|67 %|2. нет (1)|",
                           "4|3|100 %||почти все отвечают верно"}));
        QCOMPARE(bars, QStringList({"1", "2", "3", "4!"}));
        QCOMPARE(histogram, QList<double>({1, 1, 0, 1}));
        QCOMPARE(errors, QStringLiteral("Ошибок в среднем: 1,3, медиана: 1,0"));
    }

    // More runs than a page: every row read once, in order, whichever way the table is sorted,
    // also after a jump to the end and back.
    void pages_readEveryRowOnceInOrder_data() { backendColumn(); }
    void pages_readEveryRowOnceInOrder()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        constexpr int Runs = 2 * RunTableModel::PageRows + 57;
        {
            const auto store =
                journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
            QSqlDatabase db = store->database();
            QVERIFY(db.transaction());
            QSqlQuery insert(db);
            QVERIFY(insert.prepare(QStringLiteral(
                "INSERT INTO runs (run_id, state, pupil, class_name, computer, os_account, test_title, file_name,"
                " test_sha256, questions_in_file, wanted_count, asked_count, error_count, started_at, started_offset,"
                " finished_at, finished_offset) VALUES (?, 'finished', ?, '7Б', 'к', 'у', 'Природа', 'п.tst', 'x',"
                " 5, 5, 5, ?, ?, 0, ?, 0)")));
            for (int i = 0; i < Runs; ++i) {
                insert.bindValue(0, QStringLiteral("run-%1").arg(i, 4, 10, QLatin1Char('0')));
                insert.bindValue(1, QStringLiteral("Ученик %1").arg(i % 97, 3, 10, QLatin1Char('0')));
                insert.bindValue(2, i % 6);
                // Starts shared by several runs, so that the order within one start counts too.
                insert.bindValue(3, journal::utcText(at(4).addSecs(i / 3)));
                insert.bindValue(4, journal::utcText(at(4).addSecs(i / 3 + 60)));
                QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
            }
            QVERIFY(db.commit());
        }
        TJournalForm form;
        form.show();
        QVERIFY(form.openJournal(address));
        RunTableModel &model = *form.model();
        QCOMPARE(model.rowCount(), Runs);
        auto *view = findControl<QTableView>(&form, QStringLiteral("RunsView"));
        for (const int sortColumn :
            {int(RunTableModel::Started), int(RunTableModel::Pupil), int(RunTableModel::Errors)}) {
            view->sortByColumn(sortColumn, Qt::AscendingOrder);
            // The last page first, then all from the top.
            const QString last = model.runId(Runs - 1);
            QStringList ids, keys;
            for (int row = 0; row < Runs; ++row) {
                ids << model.runId(row);
                keys << model.data(model.index(row, sortColumn)).toString();
            }
            QCOMPARE(ids.last(), last);
            QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), Runs);
            QVERIFY(!ids.contains(QString()));
            QStringList ordered = keys;
            if (sortColumn == RunTableModel::Errors)
                std::stable_sort(ordered.begin(), ordered.end(),
                    [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
            else if (sortColumn == RunTableModel::Pupil)
                ordered.sort();
            if (sortColumn != RunTableModel::Started)
                QCOMPARE(keys, ordered);
        }
    }

    // Enter on a run opens it: each asked question, its answers with the right ones marked and
    // the pupil's ticks beside them.
    void run_openedByEnter_showsAnswersAndTicks_data() { backendColumn(); }
    void run_openedByEnter_showsAnswersAndTicks()
    {
        QFETCH(QString, backend);
        const auto form = openSamples(backend);
        QVERIFY(form);
        auto *view = findControl<QTableView>(form, "RunsView");
        const QStringList pupils = column(*form->model(), RunTableModel::Pupil);
        const int row = int(pupils.indexOf(QStringLiteral("Петрова Анна")));
        QVERIFY(row >= 0);
        view->setFocus();
        view->setCurrentIndex(form->model()->index(row, 0));
        QString summary;
        QStringList lines;
        const auto claim = onNextModal<viewer::TRunForm>([&](viewer::TRunForm *w) {
            summary = findControl<QLabel>(w, "SummaryLabel")->text();
            auto *tree = findControl<QTreeWidget>(w, "QuestionsTree");
            for (int q = 0; q < tree->topLevelItemCount(); ++q) {
                const QTreeWidgetItem *item = tree->topLevelItem(q);
                lines << item->text(0) + QLatin1Char('|') + item->text(2);
                for (int a = 0; a < item->childCount(); ++a)
                    lines << QStringLiteral("  ") + item->child(a)->text(0) + QLatin1Char('|') +
                                 item->child(a)->text(1) + QLatin1Char('|') + item->child(a)->text(2);
            }
            w->accept();
        });
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(claim->acted);
        QVERIFY2(summary.contains(QStringLiteral("Петрова Анна, 7Б. Тест «Природа»")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("ошибок: 1, оценка: 4")), qPrintable(summary));
        // The first question answered wrong ("нет" ticked), the others right.
        QCOMPARE(lines.mid(0, 6),
            QStringList({"1. Вопрос 1|ошибка", "  да|да|", "  нет||да", "2. Вопрос 2|верно", "  да|да|да", "  нет||"}));
        QCOMPARE(lines.size(), 12);
    }

    // The marks by the defaults, then by the thresholds the teacher sets for one test, kept in
    // the journal; thresholds out of order are refused with a word and the dialog stays.
    void marks_thresholdsSetAndKept_data() { backendColumn(); }
    void marks_thresholdsSetAndKept()
    {
        QFETCH(QString, backend);
        QString address;
        const auto form = openSamples(backend, &address);
        QVERIFY(form);
        RunTableModel &model = *form->model();
        const auto markOf = [&](const char *pupil) {
            const QStringList pupils = column(model, RunTableModel::Pupil);
            return model.data(model.index(int(pupils.indexOf(QString::fromUtf8(pupil))), RunTableModel::Mark))
                .toString();
        };
        for (const Sample &s : Samples)
            QCOMPARE(markOf(s.pupil), QString::fromUtf8(s.mark));

        choose(findControl<QComboBox>(form, "TestBox"), QStringLiteral("Природа"));
        form->applyFilterNow();
        bool refused = false;
        const auto claim = onNextModal<viewer::TMarksForm>([&](viewer::TMarksForm *w) {
            findControl<QSpinBox>(w, "FiveSpin")->setValue(70);
            findControl<QSpinBox>(w, "FourSpin")->setValue(80);
            Prompts::answerNextMessage(QMessageBox::Ok);
            findControl<QDialogButtonBox>(w, "ButtonBox")->button(QDialogButtonBox::Ok)->click();
            refused = w->isVisible();
            findControl<QSpinBox>(w, "FiveSpin")->setValue(100);
            findControl<QSpinBox>(w, "FourSpin")->setValue(80);
            findControl<QSpinBox>(w, "ThreeSpin")->setValue(20);
            findControl<QDialogButtonBox>(w, "ButtonBox")->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(clickButton(form.get(), QStringLiteral("MarksButton")));
        QVERIFY(claim->acted);
        QVERIFY(refused);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QStringLiteral("выше порога «4»")), qPrintable(shown.first().text));

        QCOMPARE(markOf("Иванов Пётр"), QStringLiteral("5"));
        QCOMPARE(markOf("Петрова Анна"), QStringLiteral("3"));
        QCOMPARE(markOf("Кузнецова Мария"), QStringLiteral("3"));
        const auto store = journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
        QCOMPARE(store->markThresholds(QStringLiteral("Природа")), (journal::MarkThresholds{100, 80, 20}));
        QCOMPARE(store->markThresholds(QStringLiteral("История")), journal::MarkThresholds{});
    }

    // A journal of the version before the thresholds opens as it is and is upgraded, in one
    // transaction, when the teacher first sets them.
    void olderJournal_upgradedForThresholds_data() { backendColumn(); }
    void olderJournal_upgradedForThresholds()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        {
            const auto store =
                journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
            fill(*store);
            QSqlQuery query(store->database());
            QVERIFY(query.exec(QStringLiteral("DROP TABLE mark_thresholds")));
            QVERIFY(query.exec(QStringLiteral("UPDATE journal_info SET value = '1' WHERE name = 'schema_version'")));
        }
        TJournalForm form;
        form.show();
        QVERIFY(form.openJournal(address));
        QCOMPARE(form.store()->schemaVersion(), 1);
        QCOMPARE(form.model()->rowCount(), 6);
        QCOMPARE(form.model()->rowTexts(5).at(RunTableModel::Mark), QStringLiteral("5"));
        form.store()->setMarkThresholds(QStringLiteral("Природа"), {95, 90, 85});
        form.model()->refresh();
        QCOMPARE(form.store()->schemaVersion(), journal::Store::SchemaVersion);
        QCOMPARE(form.model()->rowTexts(5).at(RunTableModel::Mark), QStringLiteral("5"));
        QCOMPARE(form.model()->rowTexts(4).at(RunTableModel::Mark), QStringLiteral("2"));
    }

    // What does not open says why in a box, and the journal open before stays open.
    void openFaults_keepTheJournalOpen_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        forBothBackends([](const QString &backend) {
            const auto row = [&](const char *fault, const char *expected) {
                QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(fault)))
                    << backend << QString::fromLatin1(fault) << QString::fromUtf8(expected);
            };
            row("not a journal", "это не файл журнала");
            row("no such file", "файла");
            row("newer journal", "более новой версией программы");
            row("no address", "Укажите файл журнала");
            row("password in address", "не пишут пароль");
        });
    }
    void openFaults_keepTheJournalOpen()
    {
        QFETCH(QString, backend);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        const auto form = openSamples(backend);
        QVERIFY(form);
        const QString open = form->store()->address().text;
        QString bad;
        if (fault == QLatin1String("not a journal")) {
            bad = m_journals.dir().filePath(QStringLiteral("notes.txt"));
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else if (fault == QLatin1String("no such file")) {
            bad = m_journals.dir().filePath(QStringLiteral("nowhere.sqlite"));
        } else if (fault == QLatin1String("newer journal")) {
            bad = m_journals.newAddress(backend);
            const auto store = journal::Store::open(journal::Address::parseOrThrow(bad), journal::Store::Mode::Create);
            QSqlQuery query(store->database());
            QVERIFY(query.exec(QStringLiteral("UPDATE journal_info SET value = '99' WHERE name = 'schema_version'")));
        } else if (fault == QLatin1String("password in address")) {
            bad = QStringLiteral("postgresql://teacher:secret@127.0.0.1/journal");
        }
        Prompts::answerNextMessage(QMessageBox::Ok);
        QVERIFY(!form->openJournal(bad));
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(expected), qPrintable(shown.first().text));
        QCOMPARE(shown.first().icon, QMessageBox::Critical);
        QCOMPARE(form->store()->address().text, open);
        QCOMPARE(form->model()->rowCount(), 6);
        QVERIFY(!form->model()->runId(0).isEmpty());
    }

    // While a class is testing, a start and then its result reach the open window without a
    // click: the count of those testing now, and the new row.
    void live_startsAndResultsAppear_data() { backendColumn(); }
    void live_startsAndResultsAppear()
    {
        QFETCH(QString, backend);
        QString address;
        const auto form = openSamples(backend, &address);
        QVERIFY(form);
        QCOMPARE(form->testingStatus(), QStringLiteral("Сейчас тестируются: 0"));
        const auto runner = journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
        journal::RunRecord run = sampleRun(sampleTest(4, QStringLiteral("Природа")), QStringLiteral("Новиков Илья"),
            QStringLiteral("7Б"), 4, 0, QDateTime::currentDateTime());
        runner->recordStart({run.runId, run.pupil, run.className, run.computer, run.test.title, run.test.fileName,
            run.test.sha256, run.started});
        QTRY_COMPARE_WITH_TIMEOUT(form->testingStatus(), QStringLiteral("Сейчас тестируются: 1"), 10000);
        QCOMPARE(form->model()->rowCount(), 6);
        QVERIFY(runner->record(run));
        QTRY_COMPARE_WITH_TIMEOUT(form->model()->rowCount(), 7, 10000);
        QVERIFY(column(*form->model(), RunTableModel::Pupil).contains(QStringLiteral("Новиков Илья")));
        QTRY_COMPARE_WITH_TIMEOUT(form->testingStatus(), QStringLiteral("Сейчас тестируются: 0"), 10000);
        QVERIFY2(form->journalStatus().contains(QStringLiteral("Прохождений: 7")), qPrintable(form->journalStatus()));
    }

    // The server gone while the window is open: the status says so, the table stays as it was,
    // and once the server is back the window reads it again by itself. (Last: it stops the
    // server the other cases share.)
    void serverGone_tableKeptAndReconnected()
    {
        QString address;
        const auto form = openSamples(Postgres, &address);
        QVERIFY(form);
        const QStringList pupils = column(*form->model(), RunTableModel::Pupil);
        QCOMPARE(pupils.size(), 6);
        m_journals.server().stop();
        QTRY_VERIFY_WITH_TIMEOUT(form->session()->isLost(), 10000);
        QVERIFY2(form->journalStatus().contains(QStringLiteral("не отвечает")), qPrintable(form->journalStatus()));
        QCOMPARE(column(*form->model(), RunTableModel::Pupil), pupils);
        // Sorting while it is gone asks the server again: the rows go blank, nothing breaks.
        findControl<QTableView>(form, "RunsView")->sortByColumn(RunTableModel::Pupil, Qt::AscendingOrder);
        QCOMPARE(form->model()->rowCount(), 6);

        QVERIFY2(m_journals.server().restart(), qPrintable(m_journals.server().error()));
        QTRY_VERIFY_WITH_TIMEOUT(!form->session()->isLost(), 20000);
        QCOMPARE(sorted(column(*form->model(), RunTableModel::Pupil)), sorted(pupils));
        const auto runner = journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
        QVERIFY(runner->record(sampleRun(sampleTest(4), QStringLiteral("Новиков Илья"), QStringLiteral("7Б"))));
        QTRY_COMPARE_WITH_TIMEOUT(form->model()->rowCount(), 7, 10000);
    }
};

QUIZ_TEST_MAIN(JournalWindowTest, "quizjournal")
#include "tst_journalwindow.moc"
