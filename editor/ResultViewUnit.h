#pragma once

#include "TestDocument.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QMdiSubWindow;
class QTreeWidgetItem;

namespace Ui {
class TQuestionResultForm;
}

// The question window: one test's questions in a tree, the selected question's answers
// beside it, and the buttons that create, edit and delete questions through the edit
// dialog. It lives in a child window of the editor's frame (see subWindow()) and holds
// the test's document for its whole life.
class TQuestionResultForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQuestionResultForm(QWidget *parent = nullptr);
    ~TQuestionResultForm() override;

    const TestDocument &document() const { return m_document; }
    // The frame's child window that shows this form; nullptr while it is in none.
    QMdiSubWindow *subWindow() const;
    // ImageList1: 0 question entry, 1 wrong answer, 2 right answer.
    const QList<QIcon> &images() const { return ImageList1; }

    void FormClose(QObject *Sender, QCloseEvent *Action);
    void BitBtn4Click(QObject *Sender);
    void QuestionTreeViewChange(QObject *Sender, QTreeWidgetItem *Node);
    void BitBtn1Click(QObject *Sender);
    void FormShow(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void BitBtn3Click(QObject *Sender);

private:
    friend TQuestionResultForm *NewTest(QMdiArea *, const QString &);
    friend TQuestionResultForm *OpenTest(QMdiArea *, const QString &);
    friend void SaveTest(TQuestionResultForm *);
    friend void SaveTestAs(TQuestionResultForm *);
    friend void AddQuestion(TQuestionResultForm *, const QString &, const QList<AnswerItem> &);
    friend void ReplaceQuestion(TQuestionResultForm *, int, const QString &, const QList<AnswerItem> &);
    friend void DeleteQuestion(TQuestionResultForm *, int);

    QTreeWidgetItem *selectedEntry() const;
    // The tree's half of the document operations: they keep one entry per record, in order.
    void appendEntry(const quiz::QuestionRecord &record);
    void setEntryText(int position, const quiz::QuestionRecord &record);
    void removeEntry(int position);
    // The selection change flow for the entry selected now.
    void showSelected();

    std::unique_ptr<Ui::TQuestionResultForm> ui;
    QList<QIcon> ImageList1;
    TestDocument m_document;
};
