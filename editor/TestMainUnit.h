#pragma once

#include "TestDocument.h"

#include "platform/gui/Prompts.h"

#include <QMainWindow>

#include <memory>

class QMdiArea;

namespace Ui {
class TTestEditorForm;
}

// The editor's main window: the frame in which every open test has its question window,
// the tool bar and menu with the file commands, About, Help and Exit, and the status bar
// that shows the application's current hint. It keeps no test data of its own: the frame
// holds the question windows and tells which one is current.
class TTestEditorForm : public QMainWindow, public TestDocumentHost
{
    Q_OBJECT
public:
    explicit TTestEditorForm(QWidget *parent = nullptr);
    ~TTestEditorForm() override;

    // The multiple-document frame that holds the question windows.
    QMdiArea *frame() const;
    // The question window the file commands act on: the frame's current child, or none.
    TQuestionResultForm *activeQuestionWindow() const;

    // Exit (tool bar).
    void BitBtn7Click(QObject *Sender);
    // Exit (menu).
    void N8Click(QObject *Sender);
    // The window became visible: from now on the application's hints reach ShowHint.
    void FormShow(QObject *Sender);
    // New.
    void BitBtn1Click(QObject *Sender);
    // Save.
    void SaveButtonClick(QObject *Sender);
    // Save As.
    void SaveAsMenuClick(QObject *Sender);
    // Open.
    void OpenButtonClick(QObject *Sender);
    // About.
    void BitBtn5Click(QObject *Sender);
    // Help.
    void BitBtn6Click(QObject *Sender);
    // The application's current hint changed.
    void ShowHint(QObject *Sender);

    // TestDocumentHost: the save dialog and the Save command for the document operations.
    std::optional<QString> runSaveDialog(const QString &ownFile) override;
    void runSaveCommand() override;

    // The menu bar sits inside the window in Qt: the window is made that much taller than
    // its client area of 888 x 621, which lies below the menu bar.
    static constexpr QSize ClientSize{888, 621};

private:
    std::unique_ptr<Ui::TTestEditorForm> ui;
    platform::FileDialog SaveDialog1;
    platform::FileDialog OpenDialog1;
    QMetaObject::Connection m_hintConnection;
};

// The program's main window, the first window made at start-up.
extern TTestEditorForm *TestEditorForm;
