#pragma once

#include "common/QuestionRecord.h"
#include "common/ShortString.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QMdiArea;
class QMdiSubWindow;
class TQuestionResultForm;

// One answer as the question edit dialog holds it.
struct AnswerItem
{
    QString text;
    bool ticked = false;

    friend bool operator==(const AnswerItem &, const AnswerItem &) = default;
};

// The editor's in-memory test, one per question window.
struct TestDocument
{
    quiz::ShortString TestName;
    QString FileName;
    QList<quiz::QuestionRecord> Questions;
    // The file header's free byte as read, written back so that an unchanged test is saved
    // byte for byte; a new test writes 0.
    quint8 HeaderSpare = 0;
};

// The question window most recently made by NewTest or OpenTest; none after any question window closes.
extern TQuestionResultForm *CurrentQuestionWindow;

// What the document needs of the main window: its save dialog and its Save command.
class TestDocumentHost
{
public:
    virtual ~TestDocumentHost() = default;
    // SaveDialog1; nullopt when cancelled. ownFile, the file the test is bound to, may be
    // chosen again without the question asked before another file is replaced.
    virtual std::optional<QString> runSaveDialog(const QString &ownFile) = 0;
    virtual void runSaveCommand() = 0; // the main window's Save command (SaveButtonClick) for the active child
};

// The main window sets itself as the host at start-up; nullptr unsets it.
void setTestDocumentHost(TestDocumentHost *host);
TestDocumentHost *testDocumentHost();

// Makes, shows and activates a question window; its caption is "Вопрос - варианты ответа:"
// followed by the title as stored (cut to 255 characters).
TQuestionResultForm *NewTest(QMdiArea *frame, const QString &title);
// nullptr when the file is not a test file (no window, nothing shown); throws
// platform::FileOpenError when it cannot be opened.
TQuestionResultForm *OpenTest(QMdiArea *frame, const QString &path);
// An unbound document goes to SaveTestAs; a bound one is written with quiz::WriteTestFile
// (throws platform::FileCreateError / platform::FileWriteError).
void SaveTest(TQuestionResultForm *window);
// Asks the host's save dialog; cancelled (or an empty name, or no host set): nothing
// changes. Otherwise binds FileName to the chosen path and runs the host's Save command;
// should that throw, the document is bound again to the file it was bound to before (or to
// none), and the error goes on.
void SaveTestAs(TQuestionResultForm *window);
void AddQuestion(TQuestionResultForm *window, const QString &question, const QList<AnswerItem> &answers);
// Throws platform::ListIndexError when position names no question.
void ReplaceQuestion(
    TQuestionResultForm *window, int position, const QString &question, const QList<AnswerItem> &answers);
// Throws platform::ListIndexError when position names no question.
void DeleteQuestion(TQuestionResultForm *window, int position);

// The question window shown in a child window of the frame, or nullptr for any other.
TQuestionResultForm *questionWindowOf(QMdiSubWindow *subWindow);

// The parts without windows.

// The record of a question text and its answers: texts cut to 255 characters, flag 1 for a
// ticked answer and 0 otherwise. A record has 11 answer slots: answers beyond them are dropped.
quiz::QuestionRecord MakeQuestionRecord(const QString &question, const QList<AnswerItem> &answers);

// The answers of a record as the edit dialog takes them: ticked only where the flag is 1.
QList<AnswerItem> AnswerItemsOf(const quiz::QuestionRecord &record);

// One row of the answers list: the answer, "Да" or "Нет", and the picture of ImageList1.
struct AnswerRow
{
    QString text;
    QString mark;
    int picture = 0;

    friend bool operator==(const AnswerRow &, const AnswerRow &) = default;
};
inline constexpr int QuestionPicture = 0;
inline constexpr int WrongAnswerPicture = 1;
inline constexpr int RightAnswerPicture = 2;
QList<AnswerRow> AnswerRowsOf(const quiz::QuestionRecord &record);

// The tree link: one top-level entry per record, in order, each showing its record's question text.
bool TreeLinkHolds(const QList<quiz::QuestionRecord> &questions, const QStringList &entryTexts);
