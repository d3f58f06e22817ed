#pragma once

// What the editor's document and window tests share: a stand-in for the main window, the
// fixtures, and a look at a question window's tree.

#include "ResultViewUnit.h"
#include "TestDocument.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <optional>

// Stands in for the main window: its save dialog gives the answers queued in dialogAnswers
// (cancelled when none is left), its Save command saves the active child window's document.
class TestHost : public TestDocumentHost
{
public:
    explicit TestHost(QMdiArea *frame) : m_frame(frame) { setTestDocumentHost(this); }
    ~TestHost() override { setTestDocumentHost(nullptr); }
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    std::optional<QString> runSaveDialog(const QString &ownFile) override
    {
        ++dialogsShown;
        ownFiles.append(ownFile);
        return dialogAnswers.isEmpty() ? std::nullopt : dialogAnswers.takeFirst();
    }
    void runSaveCommand() override
    {
        ++saveCommands;
        if (TQuestionResultForm *window = questionWindowOf(m_frame->activeSubWindow()))
            SaveTest(window);
    }

    QList<std::optional<QString>> dialogAnswers;
    QStringList ownFiles; // what each dialog was told the test's own file is
    int dialogsShown = 0;
    int saveCommands = 0;

private:
    QMdiArea *m_frame;
};

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(QUIZ_FIXTURES_DIR) + QLatin1Char('/') + name;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QTreeWidget *treeOf(const TQuestionResultForm *window)
{
    return window->findChild<QTreeWidget *>(QStringLiteral("QuestionTreeView"));
}

inline QStringList entryTexts(const TQuestionResultForm *window)
{
    QStringList texts;
    const QTreeWidget *tree = treeOf(window);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

inline bool treeLinkHolds(const TQuestionResultForm *window)
{
    const QTreeWidget *tree = treeOf(window);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() != 0)
            return false;
    return TreeLinkHolds(window->document().Questions, entryTexts(window));
}

inline QList<AnswerItem> answersOf(std::initializer_list<std::pair<const char16_t *, bool>> answers)
{
    QList<AnswerItem> items;
    for (const auto &[text, ticked] : answers)
        items.append({QString::fromUtf16(text), ticked});
    return items;
}
