#include "TestDocument.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace editor {

TestDocumentView::~TestDocumentView() = default;

TestDocument::TestDocument(TestDocumentView &view) : m_view(view)
{
}

void TestDocument::NewTest(const QString &title)
{
    TestName = title;
    m_view.appendToCaption(QLatin1Char(':') + TestName.text());
}

bool TestDocument::OpenTest(const QString &path)
{
    std::optional<quiz::TestContents> contents = quiz::ReadTestFile(path);
    if (!contents)
        return false;
    FileName = QFileInfo(path).absoluteFilePath();
    TestName = contents->TestName;
    m_headerSpare = contents->HeaderSpare;
    // The records read become the document's as they are, moved rather than copied: an Open
    // holds each record once, however large the test. (A document that held questions already
    // would keep them before the ones read, as its tree is told.)
    m_view.entriesAboutToBeAppended(int(contents->Questions.size()));
    if (Questions.isEmpty())
        Questions = std::move(contents->Questions);
    else
        Questions.append(contents->Questions);
    m_view.entriesAppended();
    return true;
}

void TestDocument::SaveTest()
{
    if (FileName.isEmpty()) {
        SaveTestAs();
        return;
    }
    quiz::WriteTestFile(FileName, TestName, Questions, m_headerSpare);
}

void TestDocument::SaveTestAs()
{
    const std::optional<QString> chosen = m_view.askSaveFileName(FileName);
    // An empty name would leave the document unbound, and Save would ask again at once.
    if (!chosen || chosen->isEmpty())
        return;
    // A file that could not be written does not become the test's: the next Save asks for a
    // name again (or writes the file it had), instead of repeating the same error for ever.
    const QString before = std::exchange(FileName, *chosen);
    try {
        m_view.runSaveCommand();
    } catch (...) {
        FileName = before;
        throw;
    }
}

void TestDocument::AddQuestion(const QString &question, const QList<AnswerItem> &answers)
{
    m_view.entriesAboutToBeAppended(1);
    Questions.append(makeQuestionRecord(question, answers));
    m_view.entriesAppended();
}

void TestDocument::ReplaceQuestion(int position, const QString &question, const QList<AnswerItem> &answers)
{
    checkPosition(position);
    // A fresh record also empties the slots behind a lowered count.
    Questions[position] = makeQuestionRecord(question, answers);
    m_view.entryChanged(position);
}

void TestDocument::DeleteQuestion(int position)
{
    checkPosition(position);
    m_view.entryAboutToBeRemoved(position);
    Questions.removeAt(position);
    m_view.entryRemoved();
    m_view.showSelectedAnswers();
}

QList<AnswerRow> TestDocument::answerRows(int position) const
{
    checkPosition(position);
    return answerRowsOf(Questions.at(position));
}

QList<AnswerItem> TestDocument::answerItems(int position) const
{
    checkPosition(position);
    return answerItemsOf(Questions.at(position));
}

void TestDocument::checkPosition(int position) const
{
    if (position < 0 || position >= Questions.size())
        throw platform::ListIndexError(position);
}

quiz::QuestionRecord makeQuestionRecord(const QString &question, const QList<AnswerItem> &answers)
{
    quiz::QuestionRecord record;
    record.QuestionText = question;
    const int count = int(std::min<qsizetype>(answers.size(), quiz::QuestionRecord::MaxAnswers));
    record.AnswerCount = count;
    for (int i = 0; i < count; ++i) {
        record.Answers[std::size_t(i)] = answers.at(i).text;
        record.RightFlags[std::size_t(i)] = answers.at(i).ticked ? quint8(1) : quint8(0);
    }
    return record;
}

QList<AnswerItem> answerItemsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerItem> items;
    for (int i = 0; i < record.answersInUse(); ++i)
        items.append({record.Answers[std::size_t(i)].text(), record.RightFlags[std::size_t(i)] == 1});
    return items;
}

QList<AnswerRow> answerRowsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerRow> rows;
    for (int i = 0; i < record.answersInUse(); ++i) {
        const bool right = record.RightFlags[std::size_t(i)] == 1;
        rows.append({record.Answers[std::size_t(i)].text(), right ? QStringLiteral("Да") : QStringLiteral("Нет"),
            right ? RightAnswerPicture : WrongAnswerPicture});
    }
    return rows;
}

} // namespace editor
