#pragma once

// What the editor's document and window tests share: a stand-in for the question window and
// the tree link.

#include "TestDocument.h"
#include "support/Files.h"

#include <QStringList>

#include <optional>

using namespace editor;

// Stands in for a question window: it keeps the caption and the tree's entry texts as the
// document shows them, and its save dialog gives the answers queued in dialogAnswers
// (cancelled when none is left); its Save command saves the document it was given.
class FakeDocumentView : public TestDocumentView
{
public:
    void appendToCaption(const QString &text) override { caption += text; }
    void appendEntry(const QString &text) override { entries.append(text); }
    void setEntryText(int position, const QString &text) override { entries[position] = text; }
    void removeEntry(int position) override { entries.removeAt(position); }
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
        if (document)
            document->SaveTest();
    }
    bool askReplaceChangedFile(const QString &path) override
    {
        replaceAsked.append(path);
        return replaceAnswer;
    }

    QString caption = QStringLiteral("Вопрос - варианты ответа");
    QStringList entries;
    int answersShown = 0;
    QList<std::optional<QString>> dialogAnswers;
    QStringList ownFiles; // what each dialog was told the test's own file is
    int dialogsShown = 0;
    int saveCommands = 0;
    QStringList replaceAsked; // the files that a save found changed by someone else
    bool replaceAnswer = false;
    TestDocument *document = nullptr;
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
