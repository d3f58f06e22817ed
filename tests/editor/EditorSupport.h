#pragma once

// Help for the tests of the editor's windows: running them under the program's application
// object, giving the main window's commands, and reading their fixed texts.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <QtTest>

#include "EditorStartup.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"
#include "support/Controls.h"
#include "support/Files.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <functional>
#include <memory>
#include <utility>

using namespace editor;

// Runs a test object under the program's own application object, as quizbuilder runs: its
// name captions the error box, and Qt's Russian texts are installed.
#define EDITOR_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        platform::Application app(argc, argv, QStringLiteral("quizbuilder"));                                          \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

namespace editortest {

// A shown main window for a dialog to be centred over, inside the offscreen screen of
// 800 x 600 on which Qt keeps dialogs. Null when it did not get exposed; the caller owns it.
inline QMainWindow *shownOwnerWindow()
{
    auto *owner = new QMainWindow;
    owner->resize(780, 580);
    owner->move(10, 10);
    owner->show();
    if (!QTest::qWaitForWindowExposed(owner)) {
        delete owner;
        return nullptr;
    }
    return owner;
}

// The question windows of the main window's frame, in the order they were made.
inline QList<TQuestionResultForm *> questionWindows()
{
    QList<TQuestionResultForm *> windows;
    for (QMdiSubWindow *child : TestEditorForm->frame()->subWindowList(QMdiArea::CreationOrder))
        windows << questionWindowOf(child);
    return windows;
}

// Gives a command through a tool-bar button or a menu item of the main window.
inline void give(const QString &control)
{
    if (auto *button = ::findControl<QToolButton>(TestEditorForm, control))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (auto *item = ::findControl<QAction>(TestEditorForm, control))
        item->trigger();
    else
        QFAIL(qPrintable(QStringLiteral("no control ") + control));
}

// A segment of a fixed text as it is stored: the blanks before it, then its words.
struct Segment
{
    int blanksBefore;
    const char16_t *text;
};

// The stored form of a fixed text: every segment after its run of blanks.
inline QString storedText(std::initializer_list<Segment> segments)
{
    QString text;
    for (const Segment &s : segments)
        text += QString(s.blanksBefore, QLatin1Char(' ')) + QString::fromUtf16(s.text);
    return text;
}

// The paragraphs that a label of rich text shows, in order.
inline QStringList shownParagraphs(const QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

// Whether the first paragraph of a label of rich text is centred.
inline bool headingCentred(const QLabel *label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.begin().blockFormat().alignment().testFlag(Qt::AlignHCenter);
}

} // namespace editortest

// The names that the tests of the editor's windows give their steps and answers in.
using editortest::give;
using editortest::questionWindows;
using platform::FileDialog;
using platform::Prompts;
