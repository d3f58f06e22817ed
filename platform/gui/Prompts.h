#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <optional>
#include <utility>

class QFileDialog;
class QLineEdit;
class QWidget;

namespace platform {

// Every message box and input box of both programs goes through here, so that a test can
// answer the next ones in advance instead of a person (and see what would have been shown).
class Prompts
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    // What some of a box's buttons read instead of Qt's own words for them.
    using ButtonTexts = QList<std::pair<QMessageBox::StandardButton, QString>>;

    // A modal message box; gives the button pressed (Cancel when closed by its title bar,
    // where a Cancel button is offered; otherwise the only button). Without a default button
    // given, Qt chooses one.
    static QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const ButtonTexts &buttonTexts = {});

    // A modal input box with OK and Cancel; gives the typed text, or nullopt when cancelled.
    static std::optional<QString> inputBox(
        QWidget *parent, const QString &caption, const QString &prompt, const QString &text, int maxLength);

    // Test hooks. Each queued answer is taken by the next box instead of showing it.
    static void answerNextMessage(QMessageBox::StandardButton button);
    static void answerNextInput(std::optional<QString> text);
    // Every message box asked for since the last call, answered or shown, while the record
    // is kept. Asking for it while none is kept ends the test program: an empty answer would
    // pass a check whatever was shown.
    static QList<Shown> takeShownMessages();
    // Whether that record is kept. The programs keep none (a pupil's every result would pile
    // up for the program's whole life); a test's resetForTesting() starts keeping it.
    static void keepShownMessages(bool keep);
    // Drops queued answers and the record of shown boxes, and keeps the record from now on.
    static void resetForTesting();
};

// A file dialog that remembers the last chosen name and offers it at the next use. It starts
// in the folder of the test last chosen in any of the program's dialogs or named on its
// command line, at first in the user's Documents. On Windows it is the system's own dialog,
// as every Windows program shows; elsewhere Qt's own, which looks and behaves the same on
// every desktop, and whose name box is taken as typed: one name, whatever it holds (Qt's own
// reading would take quotes for a list of names), in the folder typed or shown.
class FileDialog
{
public:
    enum class Mode { Open, Save };

    // filter as "Description (*.ext)", of which the dialog shows the description only;
    // defaultSuffix is added by a save dialog to a name typed without an extension.
    FileDialog(Mode mode, QString filter, QString defaultSuffix = {});

    // Shows the dialog modally; gives the chosen absolute path, or nullopt when cancelled.
    // The file need not exist. A save dialog asks before it gives a file that exists, unless
    // that is ownFile (the file being saved again); "Нет" returns to the dialog.
    std::optional<QString> exec(QWidget *parent, const QString &ownFile = {});
    QString lastFileName() const { return m_lastFileName; }

    // What a name typed into the name box stands for, the dialog showing folder.
    struct Typed
    {
        enum Kind {
            Nothing, // an empty name box
            Folder, // a folder to enter: path
            File, // the file chosen: path
            MissingFolder, // a save into a folder that is not there: path is the folder
            TooLong, // a name longer than the file system takes: path is the file
            Refused, // a name the system refuses (platform::systemRefusal): path is the file
        };
        Kind kind;
        QString path;
    };
    static Typed interpret(const QString &typed, const QString &folder, Mode mode, const QString &defaultSuffix);

    // The folder the next dialog starts in: that of the test last chosen or remembered while
    // it is there; else the user's Documents, or the home folder where there is none.
    static QString startFolder();
    // A test opened other than through a dialog (named on the command line): the next
    // dialog starts in its folder.
    static void remember(const QString &filePath);

    // Test hook: the next dialog of any FileDialog gives this answer without showing, as the
    // dialog would once the author has confirmed it (no question is asked).
    static void answerNext(std::optional<QString> fileName);
    // Also forgets the folder of the last test.
    static void resetForTesting();

private:
    // The dialog itself, until a file is chosen or it is cancelled.
    std::optional<QString> show(QWidget *parent, const QString &ownFile) const;

    Mode m_mode;
    QString m_filter;
    QString m_defaultSuffix;
    QString m_lastFileName;
};

// The name box of Qt's own file dialog (the field its file name label names), or nullptr.
QLineEdit *fileNameBox(const QFileDialog &dialog);

} // namespace platform
