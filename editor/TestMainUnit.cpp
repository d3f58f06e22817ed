#include "TestMainUnit.h"

#include "ui_TestMainUnit.h"

#include "AboutProgramUnit.h"
#include "EditorStartup.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "ResultViewUnit.h"
#include "UnsavedWork.h"

#include "common/TestFile.h"
#include "platform/gui/Bind.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/Hints.h"
#include "platform/gui/MainMenu.h"
#include "platform/gui/WindowPlace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace editor {

TTestEditorForm::TTestEditorForm(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TTestEditorForm>())
    , SaveDialog1(platform::FileDialog::Mode::Save, quiz::testFileFilter(), quiz::testFileSuffix())
    , OpenDialog1(platform::FileDialog::Mode::Open, quiz::testFileFilter())
{
    ui->setupUi(this);
    platform::applyFormDescription(this);

    // The photograph lies beneath the child windows: the frame lets it show through.
    ui->MdiArea->viewport()->setAutoFillBackground(false);

    // A menu of the menu bar shows its hint while its title is highlighted.
    for (QMenu *menu : {ui->N1, ui->N9})
        menu->menuAction()->setStatusTip(menu->statusTip());
    // "Помощь", an item of the bar itself, runs from the keyboard too.
    platform::MainMenu::install(ui->MainMenu1);

    resize(ClientSize.width(), ClientSize.height() + ui->MainMenu1->sizeHint().height());

    // A command is a tool-bar button and its menu item with one handler.
    const auto bindCommand = [this](QToolButton *button, QAction *item, void (TTestEditorForm::*handler)(QObject *)) {
        if (button)
            platform::bindHandler(button, &QToolButton::clicked, this, handler);
        if (item)
            platform::bindHandler(item, &QAction::triggered, this, handler);
    };
    bindCommand(ui->BitBtn1, ui->N2, &TTestEditorForm::BitBtn1Click);
    bindCommand(ui->OpenButton, ui->N3, &TTestEditorForm::OpenButtonClick);
    bindCommand(ui->SaveButton, ui->Save, &TTestEditorForm::SaveButtonClick);
    bindCommand(nullptr, ui->SaveAsMenu, &TTestEditorForm::SaveAsMenuClick);
    bindCommand(ui->BitBtn5, ui->N10, &TTestEditorForm::BitBtn5Click);
    bindCommand(ui->BitBtn6, ui->N11, &TTestEditorForm::BitBtn6Click);
    // Exit has a handler of its own for each.
    bindCommand(ui->BitBtn7, nullptr, &TTestEditorForm::BitBtn7Click);
    bindCommand(nullptr, ui->N8, &TTestEditorForm::N8Click);
    platform::bindEvent(this, QEvent::Show, this, &TTestEditorForm::FormShow);
    // Closing the window ends the program: every changed test asks first, and Cancel keeps
    // the program running with every window as it was.
    platform::bindRefusableEvent(this, QEvent::Close, [this](QEvent *event) {
        if (!askBeforeClosingAll(ui->MdiArea))
            event->ignore();
    });
}

TTestEditorForm::~TTestEditorForm()
{
    // The status bar goes before the hints stop: a menu closed on the way out tells one.
    disconnect(m_hintConnection);
}

QMdiArea *TTestEditorForm::frame() const
{
    return ui->MdiArea;
}

TQuestionResultForm *TTestEditorForm::activeQuestionWindow() const
{
    // The current child, not only an active one: while a dialog or another top-level window
    // has the focus, the frame has no active child, yet the command is for the one last used.
    QMdiSubWindow *child = ui->MdiArea->currentSubWindow();
    return child ? questionWindowOf(child) : nullptr;
}

void TTestEditorForm::BitBtn7Click(QObject *)
{
    close();
}

void TTestEditorForm::N8Click(QObject *)
{
    close();
}

void TTestEditorForm::FormShow(QObject *)
{
    if (m_hintConnection)
        return;
    m_hintConnection = platform::bindHandler(
        platform::HintRoute::instance(), &platform::HintRoute::hintChanged, this, &TTestEditorForm::ShowHint);
}

void TTestEditorForm::BitBtn1Click(QObject *)
{
    if (NewTestForm->exec() != QDialog::Accepted)
        return;
    // The only test type is the first and only item; no selection makes nothing.
    if (NewTestForm->TestTypeBox()->currentIndex() != 0)
        return;
    newQuestionWindow(ui->MdiArea, NewTestForm->TestNameEdit()->text());
}

void TTestEditorForm::SaveButtonClick(QObject *)
{
    // Every question window is served, whichever was made first.
    if (TQuestionResultForm *window = activeQuestionWindow())
        window->document().SaveTest();
}

void TTestEditorForm::SaveAsMenuClick(QObject *)
{
    if (TQuestionResultForm *window = activeQuestionWindow())
        window->document().SaveTestAs();
}

void TTestEditorForm::OpenButtonClick(QObject *)
{
    const std::optional<QString> path = OpenDialog1.exec(this);
    if (!path)
        return;
    openTestWindow(ui->MdiArea, *path);
}

void TTestEditorForm::BitBtn5Click(QObject *)
{
    AboutProgram->exec();
}

void TTestEditorForm::BitBtn6Click(QObject *)
{
    // Centred over the main window the first time, later where the author left it.
    if (!HelpForm->testAttribute(Qt::WA_Moved))
        platform::centreOver(HelpForm, this);
    HelpForm->show();
    HelpForm->raise();
    HelpForm->activateWindow();
}

void TTestEditorForm::ShowHint(QObject *)
{
    const QString hint = platform::currentHint();
    if (hint.isEmpty())
        ui->StatusBar1->clearMessage();
    else
        ui->StatusBar1->showMessage(hint);
}

std::optional<QString> TTestEditorForm::runSaveDialog(const QString &ownFile)
{
    return SaveDialog1.exec(this, ownFile);
}

void TTestEditorForm::runSaveCommand()
{
    SaveButtonClick(ui->SaveButton);
}

} // namespace editor
