/*
 * Turns the rows of asked questions into a test's figures in one pass, without keeping all the
 * rows. StatsTally::add notices a new run by its id and holds that run's questions until endRun,
 * because the share right of a question's neighbours needs the whole run. endRun adds the run to
 * the error distribution and to each question's tally; result() closes the last run and derives
 * the mean, median, spread and correlations. Interrupted runs are counted and give nothing else.
 */
#include "journal/Stats.h"

#include "journal/ExportQuery.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace journal {
namespace {

// Pearson's correlation of pairs given one at a time, by Welford's updates, which keep their
// precision over millions of pairs where sums of squares would not.
class Correlation
{
public:
    // dx and dy are taken from the old means and the second factors from the new ones, so the
    // order of these lines matters. For (0, 0) then (1, 1) each of the three sums becomes 1 * (1 -
    // 0.5) = 0.5, and value() gives 1.
    void add(double x, double y)
    {
        ++m_n;
        const double dx = x - m_meanX;
        m_meanX += dx / m_n;
        const double dy = y - m_meanY;
        m_meanY += dy / m_n;
        m_cxy += dx * (y - m_meanY);
        m_sxx += dx * (x - m_meanX);
        m_syy += dy * (y - m_meanY);
    }
    std::optional<double> value() const
    {
        // With one pair, or a side that never varies, a sum stays 0 and would be divided by.
        if (m_n < 2 || m_sxx <= 0 || m_syy <= 0)
            return std::nullopt;
        return std::clamp(m_cxy / std::sqrt(m_sxx * m_syy), -1.0, 1.0);
    }

private:
    double m_n = 0;
    double m_meanX = 0, m_meanY = 0;
    double m_cxy = 0, m_sxx = 0, m_syy = 0;
};

struct QuestionTally
{
    QuestionStats stats;
    // Its answers' texts, for the one ticked wrongly most often.
    QStringList answers;
    Correlation correlation;
    // Runs that ticked each wrong answer, by its number.
    std::map<int, int> wrongTicks;
};

// An asked question of the run being read: what the figures need of it.
struct Asked
{
    QuestionTally *question;
    bool right;
    // The numbers (from 1) of the wrong answers ticked.
    QList<int> wrongTicks;
};

} // namespace

struct StatsTally::Data
{
    TestStats result;
    QList<int> distribution;
    double sumErrors = 0;
    // By the question's index; the tallies stay where they are while more are added.
    std::map<int, QuestionTally> questions;
    // The run being read.
    QString runId;
    bool finished = false;
    int errors = 0;
    QList<Asked> run;

    void begin(const RunRow &r)
    {
        runId = r.runId;
        finished = r.state == RunState::Finished;
        // Serves as an index into distribution, so it may not be negative.
        errors = std::max(0, r.errorCount);
        run.clear();
        if (!finished)
            ++result.interrupted;
    }

    void add(const AskedRow &a)
    {
        QuestionTally &q = questions[a.answer.questionIndex];
        if (q.stats.runs == 0 && q.answers.isEmpty()) {
            q.stats.questionIndex = a.answer.questionIndex;
            q.stats.text = a.answer.questionText;
            q.answers = a.answers;
        }
        Asked asked{&q, a.answer.right, {}};
        for (qsizetype t = 0; t < a.answer.ticks.size(); ++t) {
            // A tick beyond the end of the flags reads a flag of 0 and so counts as wrong.
            if (a.answer.ticks[t] && a.rightFlags.value(t) != 1)
                asked.wrongTicks.append(int(t) + 1);
        }
        run.append(std::move(asked));
    }

    void endRun()
    {
        if (runId.isNull() || !finished)
            return;
        ++result.runs;
        // Grows just far enough for this run, so the last entry is never 0 and its index is the
        // highest error count.
        if (errors >= distribution.size())
            distribution.resize(errors + 1, 0);
        ++distribution[errors];
        sumErrors += errors;

        int right = 0;
        for (const Asked &a : run)
            right += a.right ? 1 : 0;
        const auto others = double(run.size() - 1);
        for (const Asked &a : run) {
            QuestionTally &q = *a.question;
            ++q.stats.runs;
            q.stats.right += a.right ? 1 : 0;
            // The question itself is left out of the share: with 7 of 10 right, a right one is
            // paired with 6/9 and a wrong one with 7/9. A run of one question has no others and
            // adds no pair.
            if (others > 0) {
                const double x = a.right ? 1 : 0;
                q.correlation.add(x, (right - x) / others);
            }
            for (int number : a.wrongTicks) {
                const int runs = ++q.wrongTicks[number];
                QuestionStats &s = q.stats;
                // Counts rise by one, so comparing at each rise is enough: if answer 3 stands at 2
                // runs and answer 1 then reaches 2, answer 1 takes its place.
                if (runs > s.wrongAnswerRuns || (runs == s.wrongAnswerRuns && number < s.wrongAnswer)) {
                    s.wrongAnswer = number;
                    s.wrongAnswerRuns = runs;
                    s.wrongAnswerText = q.answers.value(number - 1);
                }
            }
        }
    }

    // The errors of the k-th finished run (from 0) in increasing order.
    int valueAt(int k) const
    {
        // With distribution {2, 0, 1}, k = 0 and 1 give 0 errors and k = 2 gives 2.
        for (qsizetype e = 0; e < distribution.size(); ++e) {
            k -= distribution[e];
            if (k < 0)
                return int(e);
        }
        return int(distribution.size() - 1);
    }
};

StatsTally::StatsTally() : m_data(std::make_unique<Data>())
{
}
StatsTally::~StatsTally() = default;

void StatsTally::add(const AskedRow &row)
{
    Data &d = *m_data;
    // A run's rows must come together: an id that returned later would be counted as another run.
    if (d.runId.isNull() || d.runId != row.run.runId) {
        d.endRun();
        d.begin(row.run);
    }
    if (d.finished)
        d.add(row);
}

TestStats StatsTally::result()
{
    Data &d = *m_data;
    d.endRun();
    // Forgets the run just closed, so a second call does not count it again. Further rows of that
    // run would begin it anew, so this belongs after its last row.
    d.runId = QString();
    TestStats s = d.result;
    s.distribution = d.distribution;
    if (s.runs > 0) {
        s.meanErrors = d.sumErrors / s.runs;
        const auto first = std::find_if(s.distribution.cbegin(), s.distribution.cend(), [](int n) { return n > 0; });
        s.minErrors = int(first - s.distribution.cbegin());
        s.maxErrors = int(s.distribution.size() - 1);
        // Four runs average the runs numbered 1 and 2 (from 0); five take run 2 twice.
        s.medianErrors = (d.valueAt((s.runs - 1) / 2) + d.valueAt(s.runs / 2)) / 2.0;
        if (s.runs > 1) {
            double squares = 0;
            for (qsizetype e = 0; e < s.distribution.size(); ++e)
                squares += s.distribution[e] * (double(e) - *s.meanErrors) * (double(e) - *s.meanErrors);
            s.spreadErrors = std::sqrt(squares / (s.runs - 1));
        }
    }
    for (auto &[index, q] : d.questions) {
        if (q.stats.runs == 0)
            continue;
        q.stats.facility = double(q.stats.right) / q.stats.runs;
        q.stats.discrimination = q.correlation.value();
        s.questions.append(q.stats);
    }
    return s;
}

TestStats testStats(Store &store, const RunFilter &filter, const QString &sha256)
{
    StatsTally tally;
    forEachAsked(store, filter, sha256, AskedColumns::Statistics, [&](const AskedRow &row) {
        tally.add(row);
        return true;
    });
    return tally.result();
}

} // namespace journal
