#include "TestRun.h"

#include "common/TestFile.h"
#include "platform/core/Caption.h"
#include "platform/core/Convert.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"

namespace runner {

TestRunView::~TestRunView() = default;

RunRecorder::~RunRecorder() = default;

TestRun::TestRun(TestRunView &view) : m_view(view)
{
}

void TestRun::createPool()
{
    Questions.clear();
    m_asking = false;
}

void TestRun::releasePool()
{
    abandon(true);
    Questions.clear();
    m_asking = false;
}

void TestRun::chooseFile(const QString &fileName)
{
    FileName = fileName;
    m_view.setRunEnabled(true);
}

void TestRun::start()
{
    abandon(false);
    try {
        LoadTest();
    } catch (...) {
        // The pool is empty now: leave no question standing over it that NextButton could score.
        clearQuestion();
        throw;
    }
    AskedCount = 0;
    ErrorCount = 0;
    if (Questions.isEmpty()) {
        clearQuestion();
        return;
    }
    m_view.setNextEnabled(true);
    ShowRandomQuestion();
    if (m_recorder) {
        m_wantedCount = platform::strToIntDef(m_view.countText(), DefaultWantedCount);
        m_recorder->runStarted(FileName, m_title, Questions);
    }
}

void TestRun::next()
{
    const int wantedCount = platform::strToIntDef(m_view.countText(), DefaultWantedCount);
    // The window offers NextButton only while a question is on screen; anything else is a
    // caller's fault, reported like any out-of-range index.
    if (!m_asking || CurrentIndex < 0 || CurrentIndex >= Questions.size())
        throw platform::ListIndexError(CurrentIndex);

    const QList<bool> ticks = m_view.answerTicks();
    const bool right = isAnsweredRight(Questions.at(CurrentIndex), ticks);
    if (!right)
        ++ErrorCount;
    if (m_recorder) {
        m_wantedCount = wantedCount;
        m_recorder->questionAnswered(m_fileIndexes.value(CurrentIndex, -1), ticks, right);
    }
    Questions.removeAt(CurrentIndex);
    if (CurrentIndex < m_fileIndexes.size())
        m_fileIndexes.removeAt(CurrentIndex);
    m_asking = false;

    if (AskedCount < wantedCount && !Questions.isEmpty()) {
        ShowRandomQuestion();
        return;
    }
    // Reached the wanted count, or the pool ran out first: either way the run ends here.
    finish();
}

void TestRun::LoadTest()
{
    Questions.clear();
    m_fileIndexes.clear();
    m_asking = false;
    std::optional<quiz::TestContents> contents = quiz::ReadTestFile(FileName);
    if (!contents)
        return;
    m_title = contents->TestName.text();
    m_view.setCaption(m_title);
    if (contents->Questions.isEmpty())
        return;
    Questions = std::move(contents->Questions);
    for (int i = 0; i < Questions.size(); ++i)
        m_fileIndexes.append(i);
    m_view.setTotalText(QString::number(Questions.size()));
}

void TestRun::ShowRandomQuestion()
{
    const qsizetype poolSize = Questions.size();
    if (poolSize == 0)
        throw platform::ListIndexError(0);
    const int index = platform::randomIndex(int(poolSize));
    if (index < 0 || index >= poolSize)
        throw platform::ListIndexError(index);
    CurrentIndex = index;

    const quiz::QuestionRecord &question = Questions.at(index);
    m_view.setQuestionText(question.QuestionText.text());
    QStringList answers;
    for (int i = 0; i < question.answersInUse(); ++i)
        answers.append(question.Answers[std::size_t(i)].text());
    m_view.setAnswers(answers);
    ++AskedCount;
    m_asking = true;
}

bool TestRun::isAnsweredRight(const quiz::QuestionRecord &question, const QList<bool> &ticks)
{
    for (int i = 0; i < question.answersInUse(); ++i) {
        const quint8 tick = i < ticks.size() && ticks.at(i) ? 1 : 0;
        // A flag byte other than 0 or 1 matches neither tick state.
        if (question.RightFlags[std::size_t(i)] != tick)
            return false;
    }
    return true;
}

QString TestRun::resultCaption()
{
    return platform::attentionCaption();
}

QString TestRun::resultText(int errorCount)
{
    return QStringLiteral("Вы закончили тест  с количеством ошибок = ") + QString::number(errorCount);
}

void TestRun::finish()
{
    // Recorded before the pupil sees the result, so that the result shown is the one kept.
    if (m_recorder)
        m_recorder->runFinished(m_wantedCount, AskedCount, ErrorCount);
    m_view.showResult(resultCaption(), resultText(ErrorCount));
    if (m_recorder)
        m_recorder->resultShown();
    m_view.setNextEnabled(false);
    m_view.setTotalText({});
    m_view.setCountText({});
    m_view.setAnswers({});
    m_view.setQuestionText({});
}

void TestRun::abandon(bool closing)
{
    if (m_asking && m_recorder)
        m_recorder->runAbandoned(m_wantedCount, ErrorCount, closing);
}

void TestRun::clearQuestion()
{
    m_asking = false;
    m_view.setNextEnabled(false);
    m_view.setAnswers({});
    m_view.setQuestionText({});
}

} // namespace runner
