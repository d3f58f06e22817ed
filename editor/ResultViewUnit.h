#pragma once

#include "QuestionListModel.h"
#include "TestDocument.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;

namespace editor {

namespace Ui {
class TQuestionResultForm;
}

// The question window: one test's questions in a tree, the selected question's answers
// beside it, and the buttons that create, edit and delete questions through the edit
// dialog. It lives in a child window of the editor's frame (see subWindow()) and owns the
// test's document for its whole life; its handlers read the controls and call the document,
// which shows its changes through TestDocumentView.
class TQuestionResultForm : public QWidget, private TestDocumentView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQuestionResultForm)
public:
    explicit TQuestionResultForm(QWidget *parent = nullptr);
    ~TQuestionResultForm() override;

    TestDocument &document() { return m_document; }
    const TestDocument &document() const { return m_document; }
    // The frame's child window that shows this form; nullptr while it is in none.
    QMdiSubWindow *subWindow() const;
    // ImageList1: 0 question entry, 1 wrong answer, 2 right answer.
    const QList<QIcon> &images() const { return ImageList1; }

    // The window closes: a changed test asks first (Cancel keeps the window); then it goes,
    // its document with it, and CurrentQuestionWindow is none.
    void FormClose(QObject *Sender, QCloseEvent *Action);
    // Close (tool bar): closes the window.
    void BitBtn4Click(QObject *Sender);
    // The tree's selection changed: the answers list shows the answers of Node's record, or
    // none when Node is invalid.
    void QuestionTreeViewChange(QObject *Sender, const QModelIndex &Node);
    // Create: the edit dialog, emptied; "Да" adds its question at the end.
    void BitBtn1Click(QObject *Sender);
    // Edit: the edit dialog, filled with the selected question; "Да" replaces it.
    void BitBtn2Click(QObject *Sender);
    // Delete: after the confirmation, the selected question goes.
    void BitBtn3Click(QObject *Sender);

private:
    // TestDocumentView: the tree and answers list, and the main window's save dialog and
    // Save command.
    void appendToCaption(const QString &text) override;
    void entriesAboutToBeAppended(int count) override;
    void entriesAppended() override;
    void entryChanged(int position) override;
    void entryAboutToBeRemoved(int position) override;
    void entryRemoved() override;
    void showSelectedAnswers() override;
    std::optional<QString> askSaveFileName(const QString &ownFile) override;
    void runSaveCommand() override;
    bool askReplaceChangedFile(const QString &path) override;

    QModelIndex selectedEntry() const;

    std::unique_ptr<Ui::TQuestionResultForm> ui;
    QList<QIcon> ImageList1;
    TestDocument m_document;
    // QuestionTreeView's rows, over the document's records.
    QuestionListModel m_entries;
    // While an entry goes, the tree picks the next selection: its answers are shown once the
    // record has gone as well.
    bool m_removingEntry = false;
};

// The question window shown in a child window of the frame, or nullptr for any other.
TQuestionResultForm *questionWindowOf(QMdiSubWindow *subWindow);

// The question windows of the New and Open commands: each in a child window of the frame,
// centred in its client area, shown and active, and made the CurrentQuestionWindow.
// A new test's window is captioned "Вопрос - варианты ответа:" and the title as stored.
TQuestionResultForm *newQuestionWindow(QMdiArea *frame, const QString &title);
// nullptr (no window made, nothing shown) when the file is not a test file; throws
// platform::FileOpenError when it cannot be opened.
TQuestionResultForm *openQuestionWindow(QMdiArea *frame, const QString &path);
// A copy of a test opened as an unsaved test bound to fileName (none when empty), whose file
// was as stamp says; nullptr when the copy is no test file.
TQuestionResultForm *openCopyWindow(
    QMdiArea *frame, const QString &copyPath, const QString &fileName, const std::optional<platform::FileStamp> &stamp);
TQuestionResultForm *openCopyWindow(QMdiArea *frame, quiz::TestContents &&contents, const QString &fileName,
    const std::optional<platform::FileStamp> &stamp);

} // namespace editor
