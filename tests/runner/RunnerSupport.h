#pragma once

// Helpers shared by the runner's tests: questions and test files to run, and a view that
// records what a TestRun shows (usable by any test that drives a run without a window).

#include "TestRun.h"
#include "support/Files.h"

#include "common/QuestionRecord.h"
#include "common/TestFile.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

using namespace runner;

namespace runner_test {

// A question with answers given as (text, flag byte).
inline quiz::QuestionRecord makeQuestion(
    const QString &text, std::initializer_list<std::pair<QString, quint8>> answers = {})
{
    quiz::QuestionRecord record;
    record.QuestionText = text;
    for (const auto &[answer, flag] : answers) {
        record.Answers[std::size_t(record.AnswerCount)] = answer;
        record.RightFlags[std::size_t(record.AnswerCount)] = flag;
        ++record.AnswerCount;
    }
    return record;
}

// n questions "Вопрос 1" .. "Вопрос n", each with a right answer "да" and a wrong one "нет".
inline QList<quiz::QuestionRecord> numberedQuestions(int n)
{
    QList<quiz::QuestionRecord> questions;
    for (int i = 1; i <= n; ++i)
        questions.append(
            makeQuestion(QStringLiteral("Вопрос %1").arg(i), {{QStringLiteral("да"), 1}, {QStringLiteral("нет"), 0}}));
    return questions;
}

// Writes a test file into dir and gives its full path.
inline QString writeTest(
    const QDir &dir, const QString &name, const QString &title, const QList<quiz::QuestionRecord> &questions)
{
    const QString path = dir.absoluteFilePath(name);
    quiz::WriteTestFile(path, title, questions);
    return path;
}

// The ticks that answer a question right (flags 0/1 only).
inline QList<bool> rightTicks(const quiz::QuestionRecord &question)
{
    QList<bool> ticks;
    for (int i = 0; i < question.answersInUse(); ++i)
        ticks.append(question.RightFlags[std::size_t(i)] == 1);
    return ticks;
}

// A view that keeps what the run shows, logs every call in order, and answers the count
// and the ticks as a test sets them.
class FakeTestRunView : public TestRunView
{
public:
    struct Result
    {
        QString caption;
        QString text;
        // What stood on screen while the box was open.
        QString question;
        QStringList answers;
    };

    QString caption = QStringLiteral("start caption");
    QString total;
    QString count;
    QString question;
    QStringList answers;
    QList<bool> ticks;
    bool runEnabled = false;
    bool nextEnabled = false;
    QList<Result> results;
    QStringList calls;

    void setCaption(const QString &text) override
    {
        calls << QStringLiteral("caption=") + text;
        caption = text;
    }
    void setTotalText(const QString &text) override
    {
        calls << QStringLiteral("total=") + text;
        total = text;
    }
    QString countText() const override { return count; }
    void setCountText(const QString &text) override
    {
        calls << QStringLiteral("count=") + text;
        count = text;
    }
    void setQuestionText(const QString &text) override
    {
        calls << QStringLiteral("question=") + text;
        question = text;
    }
    void setAnswers(const QStringList &texts) override
    {
        calls << QStringLiteral("answers=") + texts.join(QLatin1Char('|'));
        answers = texts;
        ticks = QList<bool>(texts.size(), false);
    }
    QList<bool> answerTicks() const override { return ticks; }
    void setRunEnabled(bool enabled) override
    {
        calls << QStringLiteral("run=%1").arg(enabled);
        runEnabled = enabled;
    }
    void setNextEnabled(bool enabled) override
    {
        calls << QStringLiteral("next=%1").arg(enabled);
        nextEnabled = enabled;
    }
    void showResult(const QString &boxCaption, const QString &text) override
    {
        calls << QStringLiteral("result=") + text;
        results.append({boxCaption, text, question, answers});
    }
};

} // namespace runner_test
