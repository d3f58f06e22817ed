// The clock-seeded draw of the next question, and its replacement in tests.

#include "platform/core/Random.h"

#include <QScopeGuard>
#include <QTest>

#include <set>

class TestRandom : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { platform::setRandomIndexForTesting({}); }

    void draw_staysWithinRange_data()
    {
        QTest::addColumn<int>("n");
        for (int n : {1, 2, 3, 8, 100})
            QTest::addRow("n = %d", n) << n;
    }

    void draw_staysWithinRange()
    {
        QFETCH(int, n);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int index = platform::randomIndex(n);
            QVERIFY2(index >= 0 && index < n, qPrintable(QString::number(index)));
            seen.insert(index);
        }
        // Small ranges are covered whole within so many draws (misses are astronomically rare).
        if (n <= 8)
            QCOMPARE(int(seen.size()), n);
    }

    void draw_fromNothing_isZero()
    {
        QCOMPARE(platform::randomIndex(0), 0);
        QCOMPARE(platform::randomIndex(-5), 0);
    }

    void draw_canBeReplaced()
    {
        QList<int> asked;
        platform::setRandomIndexForTesting([&](int n) {
            asked.append(n);
            return n - 1;
        });
        QCOMPARE(platform::randomIndex(7), 6);
        QCOMPARE(platform::randomIndex(3), 2);
        QCOMPARE(asked, (QList<int>{7, 3}));

        platform::setRandomIndexForTesting({});
        for (int i = 0; i < 100; ++i)
            QVERIFY(platform::randomIndex(2) < 2);
        QCOMPARE(asked.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
