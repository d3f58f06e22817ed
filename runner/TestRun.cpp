#include "TestRun.h"

#include "common/TestFile.h"
#include "platform/core/Caption.h"
#include "platform/core/Convert.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"

#include <QFileInfo>

#include <numeric>

namespace runner {

TestRunView::~TestRunView() = default;

RunRecorder::~RunRecorder() = default;

TestRun::TestRun(TestRunView &view, qint64 wholeReadLimit) : m_view(view), m_wholeReadLimit(wholeReadLimit)
{
}

void TestRun::createPool()
{
    emptyPool();
}

void TestRun::releasePool()
{
    abandon(true);
    emptyPool();
}

void TestRun::emptyPool()
{
    Questions.clear();
    m_fileIndexes.clear();
    m_source.reset();
    m_recordsLeft.clear();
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
    if (poolSize() == 0) {
        clearQuestion();
        return;
    }
    m_view.setNextEnabled(true);
    ShowRandomQuestion();
    // A test whose file changed before its first question could be read has none to ask.
    if (!m_asking) {
        clearQuestion();
        return;
    }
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
    if (!m_asking || CurrentIndex < 0 || CurrentIndex >= poolSize())
        throw platform::ListIndexError(CurrentIndex);

    const QList<bool> ticks = m_view.answerTicks();
    const bool right = isAnsweredRight(m_source ? m_onScreen : Questions.at(CurrentIndex), ticks);
    if (!right)
        ++ErrorCount;
    if (m_recorder) {
        m_wantedCount = wantedCount;
        m_recorder->questionAnswered(m_fileIndexes.value(CurrentIndex, -1), ticks, right);
    }
    if (m_source)
        m_recordsLeft.removeAt(CurrentIndex);
    else
        Questions.removeAt(CurrentIndex);
    if (CurrentIndex < m_fileIndexes.size())
        m_fileIndexes.removeAt(CurrentIndex);
    m_asking = false;

    if (AskedCount < wantedCount && poolSize() > 0) {
        ShowRandomQuestion();
        if (m_asking)
            return;
    }
    // Reached the wanted count, or the pool ran out first: either way the run ends here.
    finish();
}

void TestRun::LoadTest()
{
    emptyPool();
    // A journal keeps every question of the test it records, so that test is read whole.
    if (!m_recorder && QFileInfo(FileName).size() > m_wholeReadLimit) {
        m_source = quiz::TestFileRecords::open(FileName);
        if (!m_source)
            return;
        m_title = m_source->testName().text();
        m_view.setCaption(m_title);
        if (m_source->count() == 0)
            return;
        m_recordsLeft.resize(m_source->count());
        std::iota(m_recordsLeft.begin(), m_recordsLeft.end(), 0);
        m_view.setTotalText(QString::number(m_recordsLeft.size()));
        return;
    }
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
    const qsizetype size = poolSize();
    if (size == 0)
        throw platform::ListIndexError(0);
    const int index = platform::randomIndex(int(size));
    if (index < 0 || index >= size)
        throw platform::ListIndexError(index);
    const std::optional<quiz::QuestionRecord> drawn = questionAt(index);
    if (!drawn) {
        // The file the questions are read from is not the one the run began with.
        m_recordsLeft.clear();
        m_asking = false;
        return;
    }
    CurrentIndex = index;

    const quiz::QuestionRecord &question = *drawn;
    m_view.setQuestionText(question.QuestionText.text());
    QStringList answers;
    for (int i = 0; i < question.answersInUse(); ++i)
        answers.append(question.Answers[std::size_t(i)].text());
    m_view.setAnswers(answers);
    ++AskedCount;
    m_asking = true;
    if (m_source)
        m_onScreen = question;
}

std::optional<quiz::QuestionRecord> TestRun::questionAt(qsizetype index) const
{
    if (m_source)
        return m_source->read(m_recordsLeft.at(index));
    return Questions.at(index);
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
