#pragma once

// Help for the tests of the editor's windows: answering a modal window that the code under
// test shows and waits for, so that no test can hang on it, and reading their fixed texts.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

#include <QtTest>

#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "platform/ModalHelper.h"
#include "platform/gui/Application.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "EditorStartup.h"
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
    if (auto *button = TestEditorForm->findChild<QToolButton *>(control))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (auto *item = TestEditorForm->findChild<QAction *>(control))
        item->trigger();
    else
        QFAIL(qPrintable(QStringLiteral("no control ") + control));
}

struct ModalSeen
{
    QPointer<QWidget> window; // the modal window that was answered, if one came up
    bool answered = false;
    QPointer<ModalWatcher> watch;

    // Stops waiting for a window that has not come up.
    void stop()
    {
        if (watch)
            watch->stop();
    }
};

// Waits (from the event loop) for the next modal window to come up and runs action on it;
// call it before the code that shows the window. The shared ModalWatcher, left to itself:
// should the action leave the window open, it is rejected at once, and a window that never
// comes up is given up on after a while; either way the code under test goes on.
inline std::shared_ptr<ModalSeen> answerNextModal(std::function<void(QWidget *)> action)
{
    auto seen = std::make_shared<ModalSeen>();
    seen->watch = ModalWatcher::detached([seen, action = std::move(action)](QWidget *modal) {
        seen->window = modal;
        seen->answered = true;
        action(modal);
    });
    return seen;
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

// Guards a step that must show no modal window: one that comes up anyway is closed at once
// and recorded. Check it with noModalCameUp() after the step.
inline std::shared_ptr<ModalSeen> closeAnyModal()
{
    return answerNextModal([](QWidget *modal) { modal->close(); });
}

inline bool noModalCameUp(const std::shared_ptr<ModalSeen> &guard)
{
    guard->stop();
    return !guard->answered;
}

} // namespace editortest
