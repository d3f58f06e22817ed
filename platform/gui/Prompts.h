#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <optional>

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
    };

    // A modal message box; gives the button pressed (Cancel when closed by its title bar,
    // where a Cancel button is offered; otherwise the only button).
    static QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);

    // A modal input box with OK and Cancel; gives the typed text, or nullopt when cancelled.
    static std::optional<QString> inputBox(
        QWidget *parent, const QString &caption, const QString &prompt, const QString &text, int maxLength);

    // Test hooks. Each queued answer is taken by the next box instead of showing it.
    static void answerNextMessage(QMessageBox::StandardButton button);
    static void answerNextInput(std::optional<QString> text);
    // Every message box asked for since the last call, answered or shown.
    static QList<Shown> takeShownMessages();
    // Drops queued answers and the record of shown boxes.
    static void resetForTesting();
};

// A file dialog that remembers the last chosen name and offers it at the next use. It is
// Qt's own dialog, not the desktop's, so it looks and behaves the same everywhere.
class FileDialog
{
public:
    enum class Mode { Open, Save };

    // filter as "Description (*.ext)"; defaultSuffix is added by a save dialog to a name
    // typed without an extension.
    FileDialog(Mode mode, QString filter, QString defaultSuffix = {});

    // Shows the dialog modally; gives the chosen absolute path, or nullopt when cancelled.
    // The file need not exist.
    std::optional<QString> exec(QWidget *parent);
    QString lastFileName() const { return m_lastFileName; }

    // Test hook: the next dialog of any FileDialog gives this answer without showing.
    static void answerNext(std::optional<QString> fileName);
    static void resetForTesting();

private:
    Mode m_mode;
    QString m_filter;
    QString m_defaultSuffix;
    QString m_lastFileName;
};

} // namespace platform
