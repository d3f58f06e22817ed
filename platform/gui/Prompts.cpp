#include "platform/gui/Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QQueue>

#include <utility>

namespace platform {
namespace {

struct TestAnswers
{
    QQueue<QMessageBox::StandardButton> messages;
    QQueue<std::optional<QString>> inputs;
    QQueue<std::optional<QString>> files;
    QList<Prompts::Shown> shown;
};

TestAnswers &answers()
{
    static TestAnswers a;
    return a;
}

} // namespace

QMessageBox::StandardButton Prompts::message(QWidget *parent, const QString &caption, const QString &text,
    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    answers().shown.append({caption, text, icon, buttons});
    if (!answers().messages.isEmpty())
        return answers().messages.dequeue();

    QMessageBox box(icon, caption, text, buttons, parent);
    // Texts quote file names and question texts, which are shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    const int result = box.exec();
    // The title bar's close button on a box without Cancel gives its one button.
    if (box.clickedButton() == nullptr && !buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Ok;
    return static_cast<QMessageBox::StandardButton>(result);
}

std::optional<QString> Prompts::inputBox(
    QWidget *parent, const QString &caption, const QString &prompt, const QString &text, int maxLength)
{
    if (!answers().inputs.isEmpty()) {
        std::optional<QString> answer = answers().inputs.dequeue();
        if (answer)
            answer->truncate(maxLength);
        return answer;
    }

    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void Prompts::answerNextMessage(QMessageBox::StandardButton button)
{
    answers().messages.enqueue(button);
}

void Prompts::answerNextInput(std::optional<QString> text)
{
    answers().inputs.enqueue(std::move(text));
}

QList<Prompts::Shown> Prompts::takeShownMessages()
{
    return std::exchange(answers().shown, {});
}

void Prompts::resetForTesting()
{
    answers().messages.clear();
    answers().inputs.clear();
    answers().shown.clear();
}

FileDialog::FileDialog(Mode mode, QString filter, QString defaultSuffix)
    : m_mode(mode)
    , m_filter(std::move(filter))
    , m_defaultSuffix(std::move(defaultSuffix))
{
}

std::optional<QString> FileDialog::exec(QWidget *parent)
{
    std::optional<QString> chosen;
    if (!answers().files.isEmpty()) {
        chosen = answers().files.dequeue();
        if (chosen) {
            if (m_mode == Mode::Save && !m_defaultSuffix.isEmpty() && QFileInfo(*chosen).suffix().isEmpty())
                *chosen += QLatin1Char('.') + m_defaultSuffix;
            *chosen = QFileInfo(*chosen).absoluteFilePath();
        }
    } else {
        QFileDialog dialog(parent);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(m_filter);
        dialog.setAcceptMode(m_mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // An open dialog accepts a name of a file that does not exist: the error comes when it is read.
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!m_defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(m_defaultSuffix);
        if (!m_lastFileName.isEmpty()) {
            const QFileInfo last(m_lastFileName);
            dialog.setDirectory(last.absolutePath());
            dialog.selectFile(last.fileName());
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    }
    if (chosen)
        m_lastFileName = *chosen;
    return chosen;
}

void FileDialog::answerNext(std::optional<QString> fileName)
{
    answers().files.enqueue(std::move(fileName));
}

void FileDialog::resetForTesting()
{
    answers().files.clear();
}

} // namespace platform
