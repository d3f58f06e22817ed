#include "TestDocument.h"

#include "ResultViewUnit.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"
#include "platform/gui/Caption.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <utility>

TQuestionResultForm *CurrentQuestionWindow = nullptr;

namespace {

TestDocumentHost *documentHost = nullptr;

constexpr QSize QuestionWindowSize(696, 480);

// A question window in a child window of the frame, centred in the frame's client area,
// shown and active.
TQuestionResultForm *makeQuestionWindow(QMdiArea *frame)
{
    auto *window = new TQuestionResultForm;
    if (frame == nullptr) {
        window->show();
        return window;
    }
    QMdiSubWindow *child = frame->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowIcon(window->windowIcon());
    child->resize(QuestionWindowSize);
    const QSize area = frame->viewport()->size();
    child->move(std::max(0, (area.width() - QuestionWindowSize.width()) / 2),
        std::max(0, (area.height() - QuestionWindowSize.height()) / 2));
    child->show();
    frame->setActiveSubWindow(child);
    return window;
}

void checkPosition(const TestDocument &document, int position)
{
    if (position < 0 || position >= document.Questions.size())
        throw platform::ListIndexError(position);
}

int answerCountOf(const quiz::QuestionRecord &record)
{
    return std::clamp<int>(record.AnswerCount, 0, quiz::QuestionRecord::MaxAnswers);
}

} // namespace

void setTestDocumentHost(TestDocumentHost *host)
{
    documentHost = host;
}

TestDocumentHost *testDocumentHost()
{
    return documentHost;
}

TQuestionResultForm *NewTest(QMdiArea *frame, const QString &title)
{
    CurrentQuestionWindow = makeQuestionWindow(frame);
    TQuestionResultForm *window = CurrentQuestionWindow;
    window->m_document.TestName = title;
    window->setWindowTitle(
        window->windowTitle() + QLatin1Char(':') + platform::literalWindowTitle(window->m_document.TestName.text()));
    return window;
}

TQuestionResultForm *OpenTest(QMdiArea *frame, const QString &path)
{
    std::optional<quiz::TestContents> contents = quiz::ReadTestFile(path);
    if (!contents)
        return nullptr;
    CurrentQuestionWindow = makeQuestionWindow(frame);
    TQuestionResultForm *window = CurrentQuestionWindow;
    window->m_document.FileName = QFileInfo(path).absoluteFilePath();
    window->m_document.TestName = contents->TestName;
    window->m_document.HeaderSpare = contents->HeaderSpare;
    for (const quiz::QuestionRecord &record : std::as_const(contents->Questions)) {
        window->m_document.Questions.append(record);
        window->appendEntry(record);
    }
    return window;
}

void SaveTest(TQuestionResultForm *window)
{
    if (window == nullptr)
        return;
    const TestDocument &document = window->m_document;
    if (document.FileName.isEmpty()) {
        SaveTestAs(window);
        return;
    }
    quiz::WriteTestFile(document.FileName, document.TestName, document.Questions, document.HeaderSpare);
}

void SaveTestAs(TQuestionResultForm *window)
{
    if (window == nullptr || documentHost == nullptr)
        return;
    TestDocument &document = window->m_document;
    const std::optional<QString> chosen = documentHost->runSaveDialog(document.FileName);
    // An empty name would leave the document unbound, and Save would ask again at once.
    if (!chosen || chosen->isEmpty())
        return;
    // A file that could not be written does not become the test's: the next Save asks for a
    // name again (or writes the file it had), instead of repeating the same error for ever.
    const QString before = std::exchange(document.FileName, *chosen);
    try {
        documentHost->runSaveCommand();
    } catch (...) {
        document.FileName = before;
        throw;
    }
}

void AddQuestion(TQuestionResultForm *window, const QString &question, const QList<AnswerItem> &answers)
{
    window->m_document.Questions.append(MakeQuestionRecord(question, answers));
    window->appendEntry(window->m_document.Questions.constLast());
}

void ReplaceQuestion(
    TQuestionResultForm *window, int position, const QString &question, const QList<AnswerItem> &answers)
{
    checkPosition(window->m_document, position);
    // A fresh record also empties the slots behind a lowered count.
    window->m_document.Questions[position] = MakeQuestionRecord(question, answers);
    window->setEntryText(position, window->m_document.Questions.at(position));
}

void DeleteQuestion(TQuestionResultForm *window, int position)
{
    checkPosition(window->m_document, position);
    window->removeEntry(position);
    window->m_document.Questions.removeAt(position);
    window->showSelected();
}

quiz::QuestionRecord MakeQuestionRecord(const QString &question, const QList<AnswerItem> &answers)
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

QList<AnswerItem> AnswerItemsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerItem> items;
    for (int i = 0; i < answerCountOf(record); ++i)
        items.append({record.Answers[std::size_t(i)].text(), record.RightFlags[std::size_t(i)] == 1});
    return items;
}

QList<AnswerRow> AnswerRowsOf(const quiz::QuestionRecord &record)
{
    QList<AnswerRow> rows;
    for (int i = 0; i < answerCountOf(record); ++i) {
        const bool right = record.RightFlags[std::size_t(i)] == 1;
        rows.append({record.Answers[std::size_t(i)].text(), right ? QStringLiteral("Да") : QStringLiteral("Нет"),
            right ? RightAnswerPicture : WrongAnswerPicture});
    }
    return rows;
}

bool TreeLinkHolds(const QList<quiz::QuestionRecord> &questions, const QStringList &entryTexts)
{
    if (questions.size() != entryTexts.size())
        return false;
    for (qsizetype i = 0; i < questions.size(); ++i)
        if (questions.at(i).QuestionText.text() != entryTexts.at(i))
            return false;
    return true;
}
