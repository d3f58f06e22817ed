#pragma once

#include "platform/gui/Prompts.h"

#include <QMainWindow>

#include <memory>

class QMdiArea;

namespace editor {

class TQuestionResultForm;

namespace Ui {
class TTestEditorForm;
}

// The editor's main window: the frame in which every open test has its question window,
// the tool bar and menu with the file commands, About, Help and Exit, and the status bar
// that shows the application's current hint. It keeps no test data of its own: the frame
// holds the question windows and tells which one is current.
class TTestEditorForm : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTestEditorForm)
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

    // What a question window's document asks of the main window: SaveDialog1 (nullopt when
    // cancelled; ownFile, the test's own file, may be chosen again without the question asked
    // before another file is replaced), and the Save command for the active question window.
    std::optional<QString> runSaveDialog(const QString &ownFile);
    void runSaveCommand();

    // The menu bar sits inside the window in Qt: the window is made that much taller than
    // its client area of 888 x 621, which lies below the menu bar.
    static constexpr QSize ClientSize{888, 621};

private:
    std::unique_ptr<Ui::TTestEditorForm> ui;
    platform::FileDialog SaveDialog1;
    platform::FileDialog OpenDialog1;
    QMetaObject::Connection m_hintConnection;
};

} // namespace editor
