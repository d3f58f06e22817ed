// The statistics on small tables computed by hand (the manual page's formulas): facility,
// discrimination, the answer ticked wrongly most often, and the errors' mean, median, spread and
// distribution; interrupted runs left out.

#include "journal/Stats.h"

#include <QTest>

using namespace Qt::StringLiterals;
using journal::AskedRow;

namespace {

QList<int> numbers(const QString &text)
{
    QList<int> out;
    for (const QString &n : text.split(u',', Qt::SkipEmptyParts))
        out << n.toInt();
    return out;
}

// A run written short: "F" finished or "I" interrupted, then each asked question as
// "number=ticked/right", e.g. "F 1=2/2 2=3/1" (question 1 right, question 2 wrong with answer 3
// ticked). Its errors are the questions whose ticks are not the right ones.
// Answer numbers as the journal keeps ticks and marks: one place per answer of the three.
QList<bool> ticksOf(const QList<int> &numbers)
{
    QList<bool> ticks(3, false);
    for (int n : numbers)
        ticks[n - 1] = true;
    return ticks;
}

QList<AskedRow> rowsOf(const QStringList &runs)
{
    QList<AskedRow> rows;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QStringList parts = runs[i].split(u' ', Qt::SkipEmptyParts);
        journal::RunRow run;
        run.state = parts.takeFirst() == u"F" ? journal::RunState::Finished : journal::RunState::Interrupted;
        run.runId = QString::number(i);
        QList<AskedRow> answers;
        for (const QString &p : parts) {
            AskedRow a;
            a.answer.questionIndex = p.section(u'=', 0, 0).toInt() - 1;
            a.answer.questionText = u"Вопрос %1"_s.arg(a.answer.questionIndex + 1);
            a.answer.ticks = ticksOf(numbers(p.section(u'=', 1).section(u'/', 0, 0)));
            const QList<bool> right = ticksOf(numbers(p.section(u'/', 1)));
            for (bool r : right)
                a.rightFlags << (r ? 1 : 0);
            a.answer.right = a.answer.ticks == right;
            a.answers = QStringList{u"один"_s, u"два"_s, u"три"_s};
            a.answer.position = int(answers.size()) + 1;
            run.errorCount += a.answer.right ? 0 : 1;
            answers << a;
        }
        run.askedCount = int(answers.size());
        for (AskedRow &a : answers) {
            a.run = run;
            a.answer.runId = run.runId;
            rows << a;
        }
    }
    return rows;
}

QString shown(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 4) : u"—"_s;
}

} // namespace

class TestStats : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("test");
        QTest::addColumn<QStringList>("questions");

        // Rest shares (right among the run's other questions): for question 1 they are 1, ½, 0, ½
        // against 1, 1, 1, 0: no correlation; for question 2, 1, ½, ½, ½ against 1, 1, 0, 0:
        // r = 0.25 / √(1 · 0.1875) = 0.5774; for question 3, 1, 1, ½, 0 against 1, 0, 0, 1:
        // r = −0.25 / √(1 · 0.6875) = −0.3015. Errors 0, 1, 2, 2: mean 1.25, median 1.5,
        // spread √(2.75 / 3) = 0.9574.
        QTest::newRow("four runs and an interrupted one")
            << QStringList{u"F 1=2/2 2=1/1 3=1,3/1,3"_s, u"F 1=2/2 2=1/1 3=1/1,3"_s, u"F 1=2/2 2=2/1 3=/1,3"_s,
                   u"F 1=1/2 2=3,2/1 3=1,3/1,3"_s, u"I 1=3/2"_s}
            << u"runs 4, interrupted 1; errors mean 1.2500, median 1.5000, spread 0.9574, 0..2, "
               "distribution 1 1 2"_s
            << QStringList{u"1: 4 runs, 3 right, 0.7500, r 0.0000, wrong 1 (один) in 1"_s,
                   u"2: 4 runs, 2 right, 0.5000, r 0.5774, wrong 2 (два) in 2"_s,
                   u"3: 4 runs, 2 right, 0.5000, r -0.3015 negative, wrong none"_s};

        // Runs ask different numbers of questions (a test drawn at random): the rest's share is of
        // each run's own count; a run of one question has no rest and leaves the correlation out.
        // Question 2: x = 1, 0 (the third run has only question 1) against rest shares 1, 0: r = 1.
        QTest::newRow("runs of different lengths")
            << QStringList{u"F 1=1/1 2=1/1"_s, u"F 1=2/1 2=2/1"_s, u"F 1=1/1"_s}
            << u"runs 3, interrupted 0; errors mean 0.6667, median 0.0000, spread 1.1547, 0..2, "
               "distribution 2 0 1"_s
            << QStringList{u"1: 3 runs, 2 right, 0.6667, r 1.0000, wrong 2 (два) in 1"_s,
                   u"2: 2 runs, 1 right, 0.5000, r 1.0000, wrong 2 (два) in 1"_s};

        // Everyone right: nothing varies, so no correlation; flagged as nearly all right.
        QTest::newRow("all right") << QStringList{u"F 5=1/1 6=2/2"_s, u"F 6=2/2 5=1/1"_s}
                                   << u"runs 2, interrupted 0; errors mean 0.0000, median 0.0000, spread 0.0000, 0..0, "
                                      "distribution 2"_s
                                   << QStringList{u"5: 2 runs, 2 right, 1.0000, r —, nearly all right, wrong none"_s,
                                          u"6: 2 runs, 2 right, 1.0000, r —, nearly all right, wrong none"_s};

        QTest::newRow("one run: no spread") << QStringList{u"F 1=2/1"_s}
                                            << u"runs 1, interrupted 0; errors mean 1.0000, median 1.0000, spread —, "
                                               "1..1, distribution 0 1"_s
                                            << QStringList{u"1: 1 runs, 0 right, 0.0000, r —, wrong 2 (два) in 1"_s};

        QTest::newRow("only interrupted runs")
            << QStringList{u"I 1=1/1"_s, u"I"_s}
            << u"runs 0, interrupted 1; errors mean —, median —, spread —, 0..0, distribution"_s << QStringList{};
    }
    void figures()
    {
        QFETCH(QStringList, runs);
        QFETCH(QString, test);
        QFETCH(QStringList, questions);
        journal::StatsTally tally;
        for (const AskedRow &row : rowsOf(runs))
            tally.add(row);
        const journal::TestStats s = tally.result();
        QStringList distribution;
        for (int n : s.distribution)
            distribution << QString::number(n);
        QCOMPARE(u"runs %1, interrupted %2; errors mean %3, median %4, spread %5, %6..%7, distribution%8"_s.arg(s.runs)
                     .arg(s.interrupted)
                     .arg(shown(s.meanErrors), shown(s.medianErrors), shown(s.spreadErrors))
                     .arg(s.minErrors)
                     .arg(s.maxErrors)
                     .arg(distribution.isEmpty() ? QString() : u" "_s + distribution.join(u' ')),
            test);
        QStringList got;
        for (const journal::QuestionStats &q : s.questions) {
            QString line = u"%1: %2 runs, %3 right, %4, r %5"_s.arg(q.questionIndex + 1)
                               .arg(q.runs)
                               .arg(q.right)
                               .arg(shown(q.facility), shown(q.discrimination));
            if (q.negativeDiscrimination())
                line += u" negative"_s;
            if (q.nearlyAllRight())
                line += u", nearly all right"_s;
            line += q.wrongAnswer == 0
                        ? u", wrong none"_s
                        : u", wrong %1 (%2) in %3"_s.arg(q.wrongAnswer).arg(q.wrongAnswerText).arg(q.wrongAnswerRuns);
            QCOMPARE(q.text, u"Вопрос %1"_s.arg(q.questionIndex + 1));
            got << line;
        }
        // "-0.0000" and "0.0000" are the same figure.
        got.replaceInStrings(u"r -0.0000"_s, u"r 0.0000"_s);
        QCOMPARE(got, questions);
    }
};

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
