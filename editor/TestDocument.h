#pragma once

#include "common/QuestionRecord.h"
#include "common/ShortString.h"
#include "common/TestFile.h"
#include "platform/core/FileStamp.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <optional>

namespace editor {

// One answer as the question edit dialog holds it.
struct AnswerItem
{
    QString text;
    bool ticked = false;

    friend bool operator==(const AnswerItem &, const AnswerItem &) = default;
};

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

// What a test document shows and asks, as its question window offers it. The document talks
// to its window through this alone, so it can be driven without widgets (tests give it a
// fake). Every call is made from within one of TestDocument's operations.
class TestDocumentView
{
public:
    virtual ~TestDocumentView();

    // The caption: what the window's caption is now, followed by text.
    virtual void appendToCaption(const QString &text) = 0;
    // The tree (QuestionTreeView) reads the records in place, one top-level entry per record,
    // in order: the document tells it before and after each change of its questions, as an
    // item model tells its views (QuestionListModel passes these on).
    virtual void entriesAboutToBeAppended(int count) = 0;
    virtual void entriesAppended() = 0;
    virtual void entryChanged(int position) = 0;
    virtual void entryAboutToBeRemoved(int position) = 0;
    virtual void entryRemoved() = 0;
    // The answers list (ResultView) shows the answers of the entry selected now, or none.
    virtual void showSelectedAnswers() = 0;
    // The main window's save dialog (SaveDialog1); nullopt when cancelled. ownFile, the file
    // the test is bound to, may be chosen again without the question asked before another
    // file is replaced.
    virtual std::optional<QString> askSaveFileName(const QString &ownFile) = 0;
    // The main window's Save command (SaveButtonClick) for the active question window.
    virtual void runSaveCommand() = 0;
    // Someone else has written the file since this document read or wrote it: true to
    // replace it all the same, false to write nothing.
    virtual bool askReplaceChangedFile(const QString &path) = 0;
};

// What the last change of a document was: its questions read, made or saved afresh (Reset), or
// one question added, replaced or deleted at position.
struct DocumentChange
{
    enum Kind : quint8 { Reset = 0, Added = 1, Replaced = 2, Deleted = 3 };
    Kind kind = Reset;
    int position = -1;
};

// The editor's in-memory test, one per question window, which owns it and forwards its
// commands to it: the title, the file it is bound to, and the questions in order. The
// operations keep the window's tree one entry per record through the view.
//
// Errors: OpenTest lets platform::FileOpenError through, SaveTest platform::FileCreateError
// and platform::FileWriteError; a position that names no question raises
// platform::ListIndexError and changes nothing. The handler binding shows them.
class TestDocument
{
public:
    explicit TestDocument(TestDocumentView &view);

    // The title as typed, stored cut to 255 characters; the caption gets ":" and the title.
    void NewTest(const QString &title);
    // Reads the file into this fresh document, bound to the file's full path, and gives an
    // entry to each record in file order. False when it is not a test file: nothing changes.
    bool OpenTest(const QString &path);
    // An unbound document goes to SaveTestAs; a bound one is written with quiz::WriteTestFile,
    // after the question when the file is no longer what this document read or wrote.
    void SaveTest();
    // Asks for a file name: cancelled (or an empty name) changes nothing. Otherwise binds
    // FileName to the chosen path and runs the Save command; should that throw, the document
    // is bound again to the file it was bound to before (or to none), and the error goes on.
    void SaveTestAs();
    void AddQuestion(const QString &question, const QList<AnswerItem> &answers);
    void ReplaceQuestion(int position, const QString &question, const QList<AnswerItem> &answers);
    void DeleteQuestion(int position);

    // The answers of the question at position as the answers list shows them, and as the
    // edit dialog takes them.
    QList<AnswerRow> answerRows(int position) const;
    QList<AnswerItem> answerItems(int position) const;

    const quiz::ShortString &testName() const { return TestName; }
    const QString &fileName() const { return FileName; }
    const QList<quiz::QuestionRecord> &questions() const { return Questions; }
    quint8 headerSpare() const { return m_headerSpare; }

    // Whether a question was added, changed or deleted since the test was read, made or last
    // saved (then closing it asks first).
    bool isModified() const { return m_modified; }
    // Called after every change of the questions and after every save or open; lastChange()
    // then says which it was.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
    const DocumentChange &lastChange() const { return m_lastChange; }
    // The file as this document last read or wrote it; nullopt before either. Its hash is
    // made on a thread of its own, so that opening a large test waits for it nowhere; asking
    // for it waits for the rest.
    const std::optional<platform::FileStamp> &fileStamp() const
    {
        if (m_stampComing.valid())
            m_stamp = m_stampComing.get();
        return m_stamp;
    }
    // Whether fileStamp() would give the stamp without waiting for its hash.
    bool isFileStampReady() const
    {
        return !m_stampComing.valid() || m_stampComing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Reads a copy of a test (a recovery copy, or the copy an interrupted save left) into this
    // fresh document as an unsaved test bound to fileName (none when empty), whose file was as
    // stamp says. False when the copy is no test file: nothing changes.
    bool OpenCopy(const QString &copyPath, const QString &fileName, const std::optional<platform::FileStamp> &stamp);
    // The same for a test already read (a recovery copy with its changes applied).
    void OpenCopy(
        quiz::TestContents &&contents, const QString &fileName, const std::optional<platform::FileStamp> &stamp);

private:
    void checkPosition(int position) const;
    void setModified(bool modified, DocumentChange change = {});
    void takeRecords(QList<quiz::QuestionRecord> &&records);

    TestDocumentView &m_view;
    quiz::ShortString TestName;
    QString FileName;
    QList<quiz::QuestionRecord> Questions;
    // The file header's free byte as read, written back so that an unchanged test is saved
    // byte for byte; a new test writes 0.
    quint8 m_headerSpare = 0;
    bool m_modified = false;
    void stampFileSoon();

    mutable std::optional<platform::FileStamp> m_stamp;
    mutable std::future<std::optional<platform::FileStamp>> m_stampComing;
    std::function<void()> m_changed;
    DocumentChange m_lastChange;
};

// The record of a question text and its answers: texts cut to 255 characters, flag 1 for a
// ticked answer and 0 otherwise. A record has 11 answer slots: answers beyond them are dropped.
quiz::QuestionRecord makeQuestionRecord(const QString &question, const QList<AnswerItem> &answers);
// The answers of a record as the edit dialog takes them: ticked only where the flag is 1.
QList<AnswerItem> answerItemsOf(const quiz::QuestionRecord &record);
// The rows of the answers list for a record: "Да" and the right picture only where the flag is 1.
QList<AnswerRow> answerRowsOf(const quiz::QuestionRecord &record);

} // namespace editor
