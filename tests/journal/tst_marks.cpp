// The five-point mark from a run's share of right answers: the same in the program as in the
// SQL the window sorts by, on SQLite and on PostgreSQL, at and around each threshold.

#include "JournalSupport.h"

#include "journal/Errors.h"
#include "journal/Marks.h"

#include <QSqlQuery>
#include <QtTest>

using namespace journal;
using namespace journal_test;

// Puts every row of one table through both markOf and the SQL expression from markSql, and
// compares both results with the same expected mark. The SQL half works on real data: a run is
// recorded, thresholds are kept under its test title, and the query joins the two by that title.
// The other tests cover how thresholds are kept, from a journal that has no table for them to
// values that must be refused. The stores come from the shared m_journals, which initTestCase has
// to start first.
class MarksTest : public QObject
{
    Q_OBJECT

    Journals m_journals;

private slots:
    void initTestCase() { QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error())); }

    void markOf_matchesSql_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("interrupted");
        QTest::addColumn<int>("five");
        QTest::addColumn<int>("four");
        QTest::addColumn<int>("three");
        QTest::addColumn<int>("expected");
        forBothBackends([](const QString &b) {
            // Captures b by reference, which is enough because the lambda is used only inside this
            // callback. The backend is put before the name so that the rows of the two backends
            // stay apart in the output.
            const auto row = [&](const char *name, int asked, int errors, bool interrupted, MarkThresholds t,
                                 int expected) {
                QTest::newRow(qPrintable(b + QLatin1Char(' ') + QLatin1String(name)))
                    << b << asked << errors << interrupted << t.five << t.four << t.three << expected;
            };
            // Default thresholds; the rows below pin them at 90, 75 and 50.
            const MarkThresholds d;
            row("all right", 10, 0, false, d, 5);
            row("exactly 90 %", 10, 1, false, d, 5);
            row("just under 90 %", 20, 3, false, d, 4); // 85 %
            // 3 of 4 right is exactly 75 %, so a threshold is met by reaching it, not only by
            // passing it.
            row("exactly 75 %", 4, 1, false, d, 4);
            row("exactly 50 %", 4, 2, false, d, 3);
            row("under 50 %", 3, 2, false, d, 2);
            row("none right", 5, 5, false, d, 2);
            row("two of three, 67 % for a 4", 3, 1, false, {90, 67, 50}, 3); // 66.7 % < 67 %
            // The share is not rounded to whole per cents: 66.7 % reaches 66 here, while rounding
            // it to 67 would wrongly give the row above a 4.
            row("two of three, 66 % for a 4", 3, 1, false, {90, 66, 50}, 4);
            row("100 % only for a 5", 10, 1, false, {100, 80, 20}, 4);
            // No share is below 0 %, so with this threshold even a run with everything wrong gets
            // a 3 and a 2 cannot occur.
            row("0 % for a 3", 1, 1, false, {100, 80, 0}, 3);
            row("interrupted: no mark", 10, 0, true, d, 0);
            // There is no share to compute from 0 asked, so the expected value is 0, as for an
            // interrupted run, and not a 2.
            row("nothing asked: no mark", 0, 0, false, d, 0);
        });
    }
    void markOf_matchesSql()
    {
        QFETCH(QString, backend);
        QFETCH(int, asked);
        QFETCH(int, errors);
        QFETCH(bool, interrupted);
        QFETCH(int, five);
        QFETCH(int, four);
        QFETCH(int, three);
        QFETCH(int, expected);
        const MarkThresholds thresholds{five, four, three};
        const RunState state = interrupted ? RunState::Interrupted : RunState::Finished;
        QCOMPARE(markOf(state, asked, errors, thresholds), expected);

        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        RunRecord run =
            sampleRun(sampleTest(qMax(asked, 1)), QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"), asked, errors);
        // The SQL must see the same state that markOf was given above.
        run.state = state;
        QVERIFY(store->record(run));
        store->setMarkThresholds(run.test.title, thresholds);
        QCOMPARE(store->markThresholds(run.test.title), thresholds);
        QSqlQuery query(store->database());
        // The LEFT JOIN keeps the run even where no thresholds match its title. There is no WHERE,
        // so the first row is the right one only while the journal holds this single run.
        QVERIFY(query.exec(QStringLiteral("SELECT ") + markSql(QStringLiteral("r"), QStringLiteral("m")) +
                           QStringLiteral(" FROM runs r LEFT JOIN mark_thresholds m ON m.test_title = r.test_title")));
        QVERIFY(query.next());
        // The SQL may say "no mark" with NULL where markOf says 0; both count as 0 here.
        QCOMPARE(query.value(0).isNull() ? 0 : query.value(0).toInt(), expected);
    }

    // A journal of the version before the thresholds is used as it is (a runner records into
    // it, its marks take the defaults) and upgraded in one step when thresholds are first kept,
    // on PostgreSQL with the teacher's role granted the new table.
    void olderJournal_usedThenUpgraded_data()
    {
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }
    void olderJournal_usedThenUpgraded()
    {
        QFETCH(QString, backend);
        const QString text = m_journals.newAddress(backend);
        const Address address = Address::parseOrThrow(text);
        {
            const std::unique_ptr<Store> store = Store::open(address, Store::Mode::Create);
            // Roles are granted while the table still exists. Dropping it takes its privileges
            // along, so the check at the end sees only what the upgrade granted.
            store->grantRoles();
            QSqlQuery query(store->database());
            QVERIFY(query.exec(QStringLiteral("DROP TABLE mark_thresholds")));
            QVERIFY(query.exec(QStringLiteral("UPDATE journal_info SET value = '1' WHERE name = 'schema_version'")));
        }
        const std::unique_ptr<Store> store = Store::open(address, Store::Mode::Use);
        // Opening for use must not upgrade by itself: the version is still 1.
        QCOMPARE(store->schemaVersion(), 1);
        const RunRecord run = sampleRun(sampleTest(4), QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"), 4, 1);
        QVERIFY(store->record(run));
        QCOMPARE(store->markThresholds(run.test.title), MarkThresholds{});
        store->setMarkThresholds(run.test.title, {80, 70, 60});
        QCOMPARE(store->schemaVersion(), Store::SchemaVersion);
        QCOMPARE(store->markThresholds(run.test.title), (MarkThresholds{80, 70, 60}));
        if (!address.isSqlite()) {
            // The block raises an error if the teacher's role lacks UPDATE or the runner's role
            // has SELECT, which makes the statement fail.
            QVERIFY2(m_journals.server().sql(address.database,
                         QStringLiteral("DO $$ BEGIN IF NOT has_table_privilege('quiz_teacher', 'mark_thresholds',"
                                        " 'UPDATE') OR has_table_privilege('quiz_runner', 'mark_thresholds',"
                                        " 'SELECT') THEN RAISE 'grants'; END IF; END $$")),
                qPrintable(m_journals.server().error()));
        }
    }

    // Thresholds out of order, or past 100 %, are refused and the kept ones stay.
    void setMarkThresholds_refusesNonsense()
    {
        const std::unique_ptr<Store> store = m_journals.newJournal(Sqlite);
        store->setMarkThresholds(QStringLiteral("Природа"), {80, 60, 40});
        // One fault in each: 101 is past 100 %, 75 and 75 are equal where the order must be
        // strict, 40 for a 4 is below 50 for a 3, and -1 is below zero.
        for (const MarkThresholds bad : {MarkThresholds{101, 75, 50}, MarkThresholds{75, 75, 50},
                 MarkThresholds{90, 40, 50}, MarkThresholds{90, 75, -1}}) {
            QVERIFY_THROWS_EXCEPTION(journal::JournalError, store->setMarkThresholds(QStringLiteral("Природа"), bad));
        }
        QCOMPARE(store->markThresholds(QStringLiteral("Природа")), (MarkThresholds{80, 60, 40}));
    }
};

QTEST_GUILESS_MAIN(MarksTest)
#include "tst_marks.moc"
