#include "platform/gui/Prompts.h"

#include "platform/core/FileName.h"
#include "platform/core/FileSystem.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QQueue>
#include <QStandardPaths>

#include <utility>

namespace platform {
namespace {

struct TestAnswers
{
    QQueue<QMessageBox::StandardButton> messages;
    QQueue<std::optional<QString>> inputs;
    QQueue<std::optional<QString>> files;
    // Only while a test asks for it: a program's boxes are not kept for its whole life.
    bool recording = false;
    QList<Prompts::Shown> shown;
};

TestAnswers &answers()
{
    static TestAnswers a;
    return a;
}

// The folder of the test last chosen in any of the program's file dialogs or named on its
// command line, for this run only: the programs keep no settings between runs.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Windows' own file dialogs, as every Windows program shows them; Qt's elsewhere, which look
// and behave the same on every desktop.
#ifdef Q_OS_WIN
constexpr bool SystemDialogs = true;
#else
constexpr bool SystemDialogs = false;
#endif

// The extension added to a name typed without one; a name that ends in a dot has its
// extension begun ("Тест." gives "Тест.tst").
QString withSuffix(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (path.endsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix);
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Whether a save may give path: it is not there, or it is ownFile, or the user said to replace it.
bool mayReplace(QWidget *parent, const QString &caption, const QString &path, const QString &ownFile)
{
    if (!QFileInfo::exists(path) || sameFile(path, ownFile))
        return true;
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    return Prompts::message(parent, caption, question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

// Qt's own text (and its translation) for a save into a folder that is not there.
const char MissingFolderText[] = "%1\nDirectory not found.\nPlease verify the correct directory name was given.";

// Qt's file dialog with the name box read by FileDialog::interpret instead of Qt's parser.
class NameBoxDialog : public QFileDialog
{
public:
    NameBoxDialog(QWidget *parent, FileDialog::Mode mode, QString defaultSuffix, QString ownFile)
        : QFileDialog(parent)
        , m_mode(mode)
        , m_defaultSuffix(std::move(defaultSuffix))
        , m_ownFile(std::move(ownFile))
    {
    }

    const QString &chosen() const { return m_chosen; }
    // Whether the system's own dialog chose, which has checked the name itself.
    bool chosenBySystem() const { return m_bySystem; }

protected:
    void accept() override
    {
        QLineEdit *nameBox = fileNameBox(*this);
        if (nameBox == nullptr) {
            // The system's dialog has closed already: what it chose is taken as it is, since
            // going back to it from here would leave this dialog waiting with nothing shown;
            // past QFileDialog's accept(), which would check the name again.
            m_chosen = selectedFiles().value(0);
            m_bySystem = true;
            QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        const QString text = nameBox->text();
        const FileDialog::Typed typed =
            FileDialog::interpret(text, directory().absolutePath(), m_mode, m_defaultSuffix);
        switch (typed.kind) {
        case FileDialog::Typed::Nothing: {
            // An empty name box: Enter on a folder chosen in the list enters it, nothing else.
            const QStringList selected = selectedFiles();
            if (!selected.isEmpty() && QFileInfo(selected.constFirst()).isDir())
                setDirectory(selected.constFirst());
            return;
        }
        case FileDialog::Typed::Folder:
            setDirectory(typed.path);
            if (nameBox != nullptr)
                nameBox->clear();
            return;
        case FileDialog::Typed::MissingFolder: {
            const QString why = QCoreApplication::translate("QFileDialog", MissingFolderText);
            refuse(why.arg(QDir::toNativeSeparators(typed.path)));
            return;
        }
        case FileDialog::Typed::TooLong: {
            const QString name = QFileInfo(typed.path).fileName();
            refuse(QStringLiteral("%1\nСлишком длинное имя файла.\nВведите имя короче.").arg(name));
            return;
        }
        case FileDialog::Typed::Refused: {
            const QString name = QFileInfo(typed.path).fileName();
            refuse(QStringLiteral("%1\n%2\nВведите другое имя.").arg(name, systemRefusal(name)));
            return;
        }
        case FileDialog::Typed::File:
            break;
        }
        if (m_mode == FileDialog::Mode::Save && !mayReplace(this, windowTitle(), typed.path, m_ownFile))
            return;
        m_chosen = typed.path;
        // Past QFileDialog's accept(), which would read the name box again in its own way and
        // ask its own question about replacing the file.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    }

private:
    void refuse(const QString &why)
    {
        Prompts::message(this, windowTitle(), why, QMessageBox::Warning, QMessageBox::Ok);
    }

    FileDialog::Mode m_mode;
    QString m_defaultSuffix;
    QString m_ownFile;
    QString m_chosen;
    bool m_bySystem = false;
};

} // namespace

QMessageBox::StandardButton Prompts::message(QWidget *parent, const QString &caption, const QString &text,
    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const ButtonTexts &buttonTexts)
{
    if (answers().recording)
        answers().shown.append({caption, text, icon, buttons, defaultButton});
    if (!answers().messages.isEmpty())
        return answers().messages.dequeue();

    QMessageBox box(icon, caption, text, buttons, parent);
    // Texts quote file names and question texts, which are shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    for (const auto &[button, label] : buttonTexts)
        if (QAbstractButton *shown = box.button(button))
            shown->setText(label);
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
    answers().inputs.enqueue(text);
}

QList<Prompts::Shown> Prompts::takeShownMessages()
{
    if (!answers().recording)
        qFatal("Prompts::takeShownMessages(): no record is kept (Prompts::resetForTesting() starts one)");
    return std::exchange(answers().shown, {});
}

void Prompts::keepShownMessages(bool keep)
{
    answers().recording = keep;
    if (!keep)
        answers().shown.clear();
}

void Prompts::resetForTesting()
{
    answers().messages.clear();
    answers().inputs.clear();
    answers().shown.clear();
    answers().recording = true;
}

QLineEdit *fileNameBox(const QFileDialog &dialog)
{
    // The box is the field that the dialog's "file name" label names (its buddy): found through
    // what the dialog shows, not through the name Qt gives its widget inside.
    const QString label = dialog.labelText(QFileDialog::FileName);
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (const QLabel *candidate : labels) {
        if (candidate->text() == label)
            if (auto *box = qobject_cast<QLineEdit *>(candidate->buddy()))
                return box;
    }
    return nullptr;
}

FileDialog::FileDialog(Mode mode, QString filter, QString defaultSuffix)
    : m_mode(mode)
    , m_filter(std::move(filter))
    , m_defaultSuffix(std::move(defaultSuffix))
{
}

std::optional<QString> FileDialog::exec(QWidget *parent, const QString &ownFile)
{
    std::optional<QString> chosen;
    if (!answers().files.isEmpty()) {
        chosen = answers().files.dequeue();
        if (chosen) {
            *chosen = QFileInfo(*chosen).absoluteFilePath();
            if (m_mode == Mode::Save)
                *chosen = withSuffix(*chosen, m_defaultSuffix);
        }
    } else {
        chosen = show(parent, ownFile);
    }
    if (chosen) {
        m_lastFileName = *chosen;
        remember(*chosen);
    }
    return chosen;
}

std::optional<QString> FileDialog::show(QWidget *parent, const QString &ownFile) const
{
    QString folder = startFolder();
    QString name = QFileInfo(m_lastFileName).fileName();
    for (;;) {
        NameBoxDialog dialog(parent, m_mode, m_defaultSuffix, ownFile);
        if (!SystemDialogs)
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The question before a file is replaced is asked here, where the own file is known.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilter(m_filter);
        dialog.setAcceptMode(m_mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // An open dialog accepts a name of a file that does not exist: the error comes when it is read.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDirectory(folder);
        if (!name.isEmpty())
            dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
            return std::nullopt;
        if (!dialog.chosenBySystem() || m_mode == Mode::Open)
            return dialog.chosen();
        const QString path = withSuffix(dialog.chosen(), m_defaultSuffix);
        const QString caption = QCoreApplication::translate("QFileDialog", "Save As");
        if (mayReplace(parent, caption, path, ownFile))
            return path;
        // "Нет": back to the dialog, with the name in its folder.
        folder = QFileInfo(path).absolutePath();
        name = QFileInfo(path).fileName();
    }
}

QString FileDialog::startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void FileDialog::remember(const QString &filePath)
{
    lastFolder() = QFileInfo(filePath).absolutePath();
}

FileDialog::Typed FileDialog::interpret(
    const QString &typed, const QString &folder, Mode mode, const QString &defaultSuffix)
{
    if (typed.isEmpty())
        return {Typed::Nothing, {}};
    const QDir shown(folder);
    QString path = shown.absoluteFilePath(typed);
    // "~" and "~/..." are the home folder, as in Qt's own dialog, unless a file of that name is here.
    const bool home = typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"));
    if (home && !QFileInfo::exists(path))
        path = QDir::home().absoluteFilePath(typed.mid(typed.size() > 1 ? 2 : 1));
    if (QFileInfo(path).isDir())
        return {Typed::Folder, path};
    if (mode == Mode::Open)
        return {Typed::File, path};

    if (typed.endsWith(QLatin1Char('/')))
        return {Typed::MissingFolder, path};
    path = withSuffix(path, defaultSuffix);
    const QFileInfo file(path);
    if (file.isDir())
        return {Typed::Folder, path};
    if (!QFileInfo(file.absolutePath()).isDir())
        return {Typed::MissingFolder, file.absolutePath()};
    if (!systemRefusal(file.fileName()).isEmpty())
        return {Typed::Refused, path};
    if (fileNameTooLong(file.absolutePath(), file.fileName()))
        return {Typed::TooLong, path};
    return {Typed::File, path};
}

void FileDialog::answerNext(std::optional<QString> fileName)
{
    answers().files.enqueue(fileName);
}

void FileDialog::resetForTesting()
{
    answers().files.clear();
    lastFolder().clear();
}

} // namespace platform
