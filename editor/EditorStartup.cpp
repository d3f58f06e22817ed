#include "EditorStartup.h"

#include "AboutProgramUnit.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "TestMainUnit.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace editor {

namespace {

QIcon applicationIcon()
{
    QIcon icon(QStringLiteral(":/editor/icons/quizbuilder.svg"));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral(":/editor/icons/quizbuilder-%1.png").arg(size);
        if (QFile::exists(sized))
            icon.addFile(sized, QSize(size, size));
    }
    return icon;
}

} // namespace

EditorWindows::EditorWindows()
{
    // The help window has no icon of its own and shows the program's.
    QApplication::setWindowIcon(applicationIcon());

    TestEditorForm = new TTestEditorForm;
    NewTestForm = new TNewTestForm(TestEditorForm);
    EditQuestionForm = new TEditQuestionForm(TestEditorForm);
    AboutProgram = new TAboutProgram(TestEditorForm);
    HelpForm = new THelpForm;
}

EditorWindows::~EditorWindows()
{
    // In reverse order; the dialogs go before the main window that owns them.
    delete std::exchange(HelpForm, nullptr);
    delete std::exchange(AboutProgram, nullptr);
    delete std::exchange(EditQuestionForm, nullptr);
    delete std::exchange(NewTestForm, nullptr);
    delete std::exchange(TestEditorForm, nullptr);
}

void showMainWindow()
{
    QRect placed(QPoint(0, 0), TestEditorForm->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        placed.moveCenter(screen->availableGeometry().center());
    TestEditorForm->move(placed.topLeft());
    TestEditorForm->show();
}

int runEditor(QApplication &app)
{
    EditorWindows windows;
    // The main window shows once the event loop runs.
    QTimer::singleShot(0, TestEditorForm, &showMainWindow);
    return app.exec();
}

} // namespace editor
