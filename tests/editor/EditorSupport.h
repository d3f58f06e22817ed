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
#include "support/EditorSession.h"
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

// Runs a test object under quizbuilder's own application object.
#define EDITOR_TEST_MAIN(TestObject) QUIZ_TEST_MAIN(TestObject, "quizbuilder")

// The base of the tests that drive the editor as quizbuilder starts it. Before each test
// function the platform is reset and the editor started (its windows made, the main window
// shown, a folder of the test's own: session()); after it the editor goes with every window,
// and no message box may have been asked for that the test did not take. A test class with
// more to do around its functions gives its own init() or cleanup() and calls these there.
class EditorTestCase : public TestCase
{
    Q_OBJECT

protected:
    EditorSession &session() { return *m_editor; }
    const EditorSession &session() const { return *m_editor; }

    void startEditor()
    {
        resetPlatform();
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->start());
    }
    void stopEditor()
    {
        m_editor.reset();
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QVERIFY2(shown.isEmpty(),
            qPrintable(shown.isEmpty() ? QString() : QStringLiteral("box not taken: ") + shown.constFirst().text));
        resetPlatform();
    }

private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }

private:
    std::unique_ptr<EditorSession> m_editor;
};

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
