#pragma once

// What the editor's document and window tests share: a stand-in for the question window and
// the tree link.

#include "QuestionListModel.h"
#include "TestDocument.h"
#include "support/Files.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace editor;

// Stands in for a question window: it keeps the caption, passes the tree's notifications on
// to the window's model over the document (watched by Qt's model tester, which fails the test
// at the first notification out of step with the records), and its save dialog gives the
// answers queued in dialogAnswers (cancelled when none is left). Its Save command is the main
// window's, as a real question window's is: it saves the document of the active window,
// which is the one attached last or activated since, whichever view asked.
class FakeDocumentView : public TestDocumentView
{
public:
    FakeDocumentView() = default;
    FakeDocumentView(const FakeDocumentView &) = delete;
    FakeDocumentView &operator=(const FakeDocumentView &) = delete;
    ~FakeDocumentView() override
    {
        if (s_active == this)
            s_active = nullptr;
    }

    // The document this view shows: its tree's model reads that document's records. As a
    // real window that is made, it becomes the active one.
    void attach(TestDocument &shown)
    {
        document = &shown;
        tester.reset();
        model = std::make_unique<QuestionListModel>(shown);
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        activate();
    }
    // The author makes this window the active one.
    void activate() { s_active = this; }
    static FakeDocumentView *active() { return s_active; }
    // The texts of the tree's entries, as its model gives them.
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; model && i < model->rowCount(); ++i)
            texts.append(model->index(i).data().toString());
        return texts;
    }

    void appendToCaption(const QString &text) override { caption += text; }
    void entriesAboutToBeAppended(int count) override { model->beginAppend(count); }
    void entriesAppended() override { model->endAppend(); }
    void entryChanged(int position) override { model->changed(position); }
    void entryAboutToBeRemoved(int position) override { model->beginRemove(position); }
    void entryRemoved() override { model->endRemove(); }
    void showSelectedAnswers() override { ++answersShown; }
    std::optional<QString> askSaveFileName(const QString &ownFile) override
    {
        ++dialogsShown;
        ownFiles.append(ownFile);
        return dialogAnswers.isEmpty() ? std::nullopt : dialogAnswers.takeFirst();
    }
    void runSaveCommand() override
    {
        ++saveCommands;
        if (s_active != nullptr && s_active->document != nullptr)
            s_active->document->SaveTest();
    }
    bool askReplaceChangedFile(const QString &path) override
    {
        replaceAsked.append(path);
        return replaceAnswer;
    }

    QString caption = QStringLiteral("Вопрос - варианты ответа");
    int answersShown = 0;
    QList<std::optional<QString>> dialogAnswers;
    QStringList ownFiles; // what each dialog was told the test's own file is
    int dialogsShown = 0;
    int saveCommands = 0;
    QStringList replaceAsked; // the files that a save found changed by someone else
    bool replaceAnswer = false;
    TestDocument *document = nullptr;
    std::unique_ptr<QuestionListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    static inline FakeDocumentView *s_active = nullptr;
};

// A new document shown in a fake question window, and a temporary folder for its files: made
// in init() (check dir.isValid() there), dropped in cleanup(). The document goes before the
// window that shows it, and both before the folder.
struct DocumentSession
{
    DocumentSession() { view.attach(document); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    FakeDocumentView view;
    TestDocument document{view};
};

// The tree link: one top-level entry per record, in order, each showing its record's question text.
inline bool treeLinkHolds(const QList<quiz::QuestionRecord> &questions, const QStringList &entryTexts)
{
    if (questions.size() != entryTexts.size())
        return false;
    for (qsizetype i = 0; i < questions.size(); ++i)
        if (questions.at(i).QuestionText.text() != entryTexts.at(i))
            return false;
    return true;
}

inline QList<AnswerItem> answersOf(std::initializer_list<std::pair<const char16_t *, bool>> answers)
{
    QList<AnswerItem> items;
    for (const auto &[text, ticked] : answers)
        items.append({QString::fromUtf16(text), ticked});
    return items;
}
