#pragma once

#include "journal/Export.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What a test's finished runs say about the test and each of its questions. One function makes
// every figure, for quiztool journal stats and the teacher's window alike; the manual page of
// quiztool gives the formulas.
namespace journal {

// A question that nearly everyone answers right tells the teacher little.
inline constexpr double NearlyAllRight = 0.95;

struct QuestionStats
{
    // Its place in the test file, from 0 (shown from 1), and its text.
    int questionIndex = 0;
    QString text;
    // Finished runs that asked it, and those of them that answered it right.
    int runs = 0;
    int right = 0;
    // right / runs.
    double facility = 0;
    // The point-biserial correlation of answering it right with the share right of the run's
    // other questions; none when it cannot be computed (fewer than two such runs, or all alike).
    std::optional<double> discrimination;
    // The wrong answer (its number from 1) that was ticked in most runs (the lower number of a
    // tie), the number of those runs, and its text; 0 when no wrong answer was ever ticked.
    int wrongAnswer = 0;
    int wrongAnswerRuns = 0;
    QString wrongAnswerText;

    // For the teacher to look at: nearly everyone answers it right, or those who do well on the
    // rest answer it worse than those who do not.
    bool nearlyAllRight() const { return runs > 0 && facility >= NearlyAllRight; }
    bool negativeDiscrimination() const { return discrimination && *discrimination < 0; }
};

struct TestStats
{
    // The runs counted (finished ones) and those left out (interrupted).
    int runs = 0;
    int interrupted = 0;
    // Of the finished runs' errors; none without runs (spread: without two).
    std::optional<double> meanErrors;
    std::optional<double> medianErrors;
    std::optional<double> spreadErrors;
    int minErrors = 0;
    int maxErrors = 0;
    // distribution[e]: the finished runs with e errors, for e from 0 to maxErrors.
    QList<int> distribution;
    // By the question's place in the file.
    QList<QuestionStats> questions;
};

// The figures gathered row by row: each asked question of each run, a run's rows one after
// another (as the store reads them), of one version of the test's file, so that a number names
// one question.
class StatsTally
{
public:
    StatsTally();
    ~StatsTally();
    StatsTally(const StatsTally &) = delete;
    StatsTally &operator=(const StatsTally &) = delete;

    void add(const AskedRow &row);
    TestStats result();

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// The one function behind quiztool journal stats and the window's figures: the finished runs
// of the filter taken from one version of a test's file (its SHA-256).
TestStats testStats(Store &store, const RunFilter &filter, const QString &sha256);

} // namespace journal
