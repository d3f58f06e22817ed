// Message boxes, the input box and the file dialogs: their test hooks, and the real windows
// behind them.

#include "support/Controls.h"
#include "support/FileDialogTyping.h"
#include "support/Files.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

using platform::FileDialog;
using platform::Prompts;

namespace {

const QString TestFilter = QStringLiteral("Файлы тестов (*.tst)");

QLineEdit *fileNameEdit(QWidget *dialog)
{
    const auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
    return fileDialog ? platform::fileNameBox(*fileDialog) : nullptr;
}

bool makeFile(const QString &path, const QByteArray &bytes = "old")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A folder as a teacher's might be: two tests (one with a name that Qt's own dialog would
// take for a list), a text file, a file without an extension, a folder "fx" and a folder
// that looks like a test.
struct Folder
{
    QTemporaryDir dir;

    bool make()
    {
        const QDir d(dir.path());
        return dir.isValid() && makeFile(dir.filePath(u"Лес.tst"_s)) && makeFile(dir.filePath(u"есть.tst"_s)) &&
               makeFile(dir.filePath(u"заметки.txt"_s)) && makeFile(dir.filePath(u"без расширения"_s)) &&
               d.mkdir(u"fx"_s) && d.mkdir(u"папка.tst"_s);
    }
    QString path(const QString &name) const { return QDir(dir.path()).absoluteFilePath(name); }
};

// Waits for the file dialog that exec() is about to show and runs steps on it; whatever
// the steps leave open is cancelled.
std::shared_ptr<ModalClaim> onFileDialog(std::function<void(QFileDialog *)> steps)
{
    return onNextModal<QFileDialog>(std::move(steps));
}

// Answers the message box that the next step brings up, from inside the dialog's loop, and
// says what it showed: its caption, text, icon and the button it had as the default.
struct BoxSeen
{
    bool came = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButtonText;
    std::shared_ptr<ModalClaim> claim;
};

std::shared_ptr<BoxSeen> answerBox(std::function<void(QMessageBox *)> press)
{
    auto seen = std::make_shared<BoxSeen>();
    seen->claim = onNextModal<QMessageBox>([seen, press = std::move(press)](QMessageBox *box) {
        seen->came = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        if (box->defaultButton())
            seen->defaultButtonText = box->defaultButton()->text();
        press(box);
    });
    return seen;
}

} // namespace

class TestPrompts : public TestCase
{
    Q_OBJECT

private slots:
    // The dialogs' own texts come in Russian, as in the programs.
    void initTestCase() { QVERIFY(platform::installRussianTranslation()); }

    void init() { resetPlatform(); }

    // ---- message boxes ----

    void answeredMessages_comeInOrder_andAreRecorded()
    {
        Prompts::answerNextMessage(QMessageBox::Yes);
        Prompts::answerNextMessage(QMessageBox::No);
        QCOMPARE(Prompts::message(nullptr, u"Внимание!!!"_s, u"Удалить?"_s, QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No),
            QMessageBox::Yes);
        QCOMPARE(Prompts::message(nullptr, u"Внимание!!!"_s, u"Ещё раз?"_s, QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].caption, u"Внимание!!!"_s);
        QCOMPARE(shown[0].text, u"Удалить?"_s);
        QCOMPARE(shown[0].icon, QMessageBox::Question);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[1].text, u"Ещё раз?"_s);
        QVERIFY(Prompts::takeShownMessages().isEmpty());
    }

    // Without a test asking for it no record is kept, and so nothing piles up.
    void record_isKeptOnlyWhileAskedFor()
    {
        Prompts::keepShownMessages(false);
        Prompts::answerNextMessage(QMessageBox::Ok);
        Prompts::message(nullptr, u"Внимание!!!"_s, u"Результат"_s, QMessageBox::NoIcon, QMessageBox::Ok);
        Prompts::keepShownMessages(true);
        QVERIFY(Prompts::takeShownMessages().isEmpty());

        Prompts::answerNextMessage(QMessageBox::Ok);
        Prompts::message(nullptr, u"Внимание!!!"_s, u"Результат"_s, QMessageBox::NoIcon, QMessageBox::Ok);
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
    }

    void reset_dropsQueuedAnswers()
    {
        Prompts::answerNextMessage(QMessageBox::No);
        Prompts::answerNextInput(u"x"_s);
        Prompts::resetForTesting();
        // Without an answer the real box comes up; the watcher presses its button.
        auto watcher = onNextModal([](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(Prompts::message(nullptr, u"c"_s, u"t"_s, QMessageBox::NoIcon, QMessageBox::Ok), QMessageBox::Ok);
        QVERIFY(watcher->acted);
    }

    void realMessageBox_givesButtonPressed_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press"); // 0: the title bar's close button
        QTest::addColumn<int>("expected");
        const int ync = int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QTest::newRow("yes") << ync << int(QMessageBox::Yes) << int(QMessageBox::Yes);
        QTest::newRow("no") << ync << int(QMessageBox::No) << int(QMessageBox::No);
        QTest::newRow("closed, with Cancel") << ync << 0 << int(QMessageBox::Cancel);
        QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("closed, OK only") << int(QMessageBox::Ok) << 0 << int(QMessageBox::Ok);
    }

    void realMessageBox_givesButtonPressed()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, expected);
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            if (press)
                box->button(QMessageBox::StandardButton(press))->click();
            else
                box->close();
        });
        const auto result = Prompts::message(nullptr, u"Внимание!!!"_s, u"Текст"_s, QMessageBox::Warning,
            QMessageBox::StandardButtons::fromInt(buttons));
        QVERIFY(watcher->acted);
        QCOMPARE(int(result), expected);
        QCOMPARE(title, u"Внимание!!!"_s);
        QCOMPARE(text, u"Текст"_s);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    // A file name or question text that looks like markup is shown as it is.
    void realMessageBox_showsTextAsTyped()
    {
        const QString typed = u"Cannot open file \"/tmp/<b>жирный</b> & Co.tst\"."_s;
        QString shown;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            const QList<QLabel *> labels = box->findChildren<QLabel *>();
            for (QLabel *label : labels) {
                if (label->text() == typed && label->textFormat() == Qt::PlainText)
                    shown = label->text();
            }
            box->button(QMessageBox::Ok)->click();
        });
        Prompts::message(nullptr, u"quiz"_s, typed, QMessageBox::Critical, QMessageBox::Ok);
        QVERIFY(watcher->acted);
        QCOMPARE(shown, typed);
    }

    // ---- the input box ----

    void answeredInput_isCutToMaxLength()
    {
        Prompts::answerNextInput(u"ответ длиннее предела"_s);
        Prompts::answerNextInput(std::nullopt);
        QCOMPARE(Prompts::inputBox(nullptr, u"c"_s, u"p"_s, QString(), 5), std::optional<QString>(u"ответ"_s));
        QCOMPARE(Prompts::inputBox(nullptr, u"c"_s, u"p"_s, QString(), 5), std::nullopt);
    }

    void realInputBox_typedAndCancelled_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("accepted") << true << std::optional<QString>(u"Москв"_s);
        QTest::newRow("cancelled") << false << std::optional<QString>();
    }

    void realInputBox_typedAndCancelled()
    {
        QFETCH(bool, accept);
        QFETCH(std::optional<QString>, expected);
        QString title, label, initial;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            if (!dialog)
                return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            QLineEdit *edit = dialog->findChild<QLineEdit *>();
            initial = edit->text();
            edit->clear();
            edit->insert(u"Москва"_s); // as typed: the edit keeps to its maximum length
            accept ? dialog->accept() : dialog->reject();
        });
        const std::optional<QString> result = Prompts::inputBox(nullptr, u"Ввод ответа"_s, u"Ответ:"_s, u"было"_s, 5);
        QVERIFY(watcher->acted);
        QCOMPARE(result, expected);
        QCOMPARE(title, u"Ввод ответа"_s);
        QCOMPARE(label, u"Ответ:"_s);
        QCOMPARE(initial, u"было"_s);
    }

    // ---- file dialogs through the hook ----

    void fileDialog_hook_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        const int open = int(FileDialog::Mode::Open);
        const int save = int(FileDialog::Mode::Save);
        QTest::newRow("save, no extension") << save << u"/tmp/тест"_s << u"/tmp/тест.tst"_s;
        QTest::newRow("save, .tst") << save << u"/tmp/тест.tst"_s << u"/tmp/тест.tst"_s;
        QTest::newRow("save, other extension") << save << u"/tmp/тест.txt"_s << u"/tmp/тест.txt"_s;
        QTest::newRow("save, dotted folder") << save << u"/tmp/a.b/тест"_s << u"/tmp/a.b/тест.tst"_s;
        QTest::newRow("save, trailing dot") << save << u"/tmp/тест."_s << u"/tmp/тест.tst"_s;
        QTest::newRow("save, quotes") << save << u"/tmp/Тест \"Лес\""_s << u"/tmp/Тест \"Лес\".tst"_s;
        QTest::newRow("open, no extension") << open << u"/tmp/тест"_s << u"/tmp/тест"_s;
        QTest::newRow("open, .tst") << open << u"/tmp/тест.tst"_s << u"/tmp/тест.tst"_s;
    }

    void fileDialog_hook()
    {
        QFETCH(int, mode);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        FileDialog dialog(FileDialog::Mode(mode), u"Файлы тестов (*.tst)"_s, u"tst"_s);
        FileDialog::answerNext(answer);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(withDrive(expected)));
        QCOMPARE(dialog.lastFileName(), withDrive(expected));
    }

    void fileDialog_hook_relativeNameBecomesAbsolute()
    {
        FileDialog dialog(FileDialog::Mode::Save, u"Файлы тестов (*.tst)"_s, u"tst"_s);
        FileDialog::answerNext(u"мой"_s);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(QDir::current().absoluteFilePath(u"мой.tst"_s)));
    }

    void fileDialog_cancelled_keepsLastName()
    {
        FileDialog dialog(FileDialog::Mode::Open, u"Файлы тестов (*.tst)"_s);
        FileDialog::answerNext(u"/tmp/первый.tst"_s);
        FileDialog::answerNext(std::nullopt);
        FileDialog::answerNext(u"/tmp/второй.tst"_s);
        const QString first = withDrive(u"/tmp/первый.tst"_s);
        const QString second = withDrive(u"/tmp/второй.tst"_s);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(first));
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QCOMPARE(dialog.lastFileName(), first);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(second));
        QCOMPARE(dialog.lastFileName(), second);
    }

    // ---- the real file dialog ----

    // The dialog offers the last chosen name, in its folder, and a save adds "tst" to a name
    // typed without an extension.
    void realSaveDialog_offersLastName_andAddsExtension()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileDialog dialog(FileDialog::Mode::Save, u"Файлы тестов (*.tst)"_s, u"tst"_s);
        FileDialog::answerNext(dir.filePath(u"прошлый.tst"_s));
        QVERIFY(dialog.exec(nullptr));

        QString offeredFolder, offeredName;
        QStringList filters;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *fd = qobject_cast<QFileDialog *>(modal);
            if (!fd)
                return;
            offeredFolder = fd->directory().absolutePath();
            filters = fd->nameFilters();
            if (QLineEdit *edit = fileNameEdit(fd)) {
                offeredName = edit->text();
                edit->setText(u"новый"_s);
            }
            static_cast<QDialog *>(fd)->accept(); // QFileDialog hides accept(); it still overrides it
        });
        const std::optional<QString> chosen = dialog.exec(nullptr);
        QVERIFY(watcher->acted);
        QCOMPARE(offeredFolder, QDir(dir.path()).absolutePath());
        QCOMPARE(offeredName, u"прошлый.tst"_s);
        QCOMPARE(filters, QStringList{u"Файлы тестов (*.tst)"_s});
        QCOMPARE(chosen, std::optional<QString>(QDir(dir.path()).absoluteFilePath(u"новый.tst"_s)));
        QCOMPARE(dialog.lastFileName(), *chosen);
    }

    void realOpenDialog_cancelled_givesNothing()
    {
        FileDialog dialog(FileDialog::Mode::Open, u"Файлы тестов (*.tst)"_s);
        auto watcher = onNextModal([](QWidget *modal) {
            if (auto *fd = qobject_cast<QFileDialog *>(modal))
                fd->reject();
        });
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QVERIFY(watcher->acted);
        QVERIFY(dialog.lastFileName().isEmpty());
    }

    // The first dialog starts in the user's Documents; every later one, of whichever dialog,
    // where the test last chosen or named on the command line lies, while that folder is there.
    void realDialogs_startInDocuments_thenWhereTheLastTestIs()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir rootDir(root.path());
        QString documents = rootDir.absoluteFilePath(u"Документы"_s);
#ifdef Q_OS_WIN
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY2(QFileInfo(documents).isDir(), qPrintable(documents));
#else
        // Where the desktop's own settings put the user's Documents.
        QVERIFY(rootDir.mkpath(u"Документы"_s) && rootDir.mkpath(u"config"_s));
        QVERIFY(makeFile(rootDir.absoluteFilePath(u"config/user-dirs.dirs"_s),
            "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n"));
        const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([configBefore] { qputenv("XDG_CONFIG_HOME", configBefore); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(rootDir.absoluteFilePath(u"config"_s)));
#endif
        const auto shownFolder = [](FileDialog &dialog) {
            QString folder;
            auto watcher = onFileDialog([&folder](QFileDialog *fd) {
                folder = fd->directory().absolutePath();
                fd->reject();
            });
            const bool cancelled = !dialog.exec(nullptr).has_value();
            return watcher->acted && cancelled ? folder : u"(no dialog)"_s;
        };
        FileDialog open(FileDialog::Mode::Open, TestFilter);
        FileDialog save(FileDialog::Mode::Save, TestFilter, u"tst"_s);
        QCOMPARE(shownFolder(open), documents);

        QVERIFY(rootDir.mkpath(u"Физика"_s) && rootDir.mkpath(u"Химия 8"_s));
        FileDialog::answerNext(rootDir.absoluteFilePath(u"Физика/первый.tst"_s));
        QVERIFY(save.exec(nullptr));
        QCOMPARE(shownFolder(open), rootDir.absoluteFilePath(u"Физика"_s));

        FileDialog::remember(rootDir.absoluteFilePath(u"Химия 8/с командной строки.tst"_s));
        QCOMPARE(shownFolder(save), rootDir.absoluteFilePath(u"Химия 8"_s));

        // The folder is gone: back to Documents.
        QVERIFY(QDir(rootDir.absoluteFilePath(u"Химия 8"_s)).removeRecursively());
        QCOMPARE(shownFolder(open), documents);
#ifndef Q_OS_WIN
        // No Documents either: the home folder.
        QVERIFY(QDir(documents).removeRecursively());
        QCOMPARE(shownFolder(open), QDir::homePath());
#endif
    }

    // A name the system refuses is said so in Russian, naming the character, and the dialog
    // stays open; elsewhere than on Windows the same name is taken.
    void realSaveDialog_nameTheSystemRefuses()
    {
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode::Save, TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"fx"_s));
        QVERIFY(dialog.exec(nullptr));
        bool stayedOpen = false;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            fd->setDirectory(folder.dir.path());
            Prompts::answerNextMessage(QMessageBox::Ok);
            QVERIFY(typed::typeNameAndEnter(fd, u"Физика: 7 класс"_s));
            stayedOpen = fd->isVisible();
        });
        const std::optional<QString> result = dialog.exec(nullptr);
        QVERIFY(watcher->acted);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
#ifdef Q_OS_WIN
        QVERIFY(stayedOpen);
        QCOMPARE(result, std::nullopt);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(
            shown[0].text, u"Физика: 7 класс.tst\nWindows не допускает в имени файла знак «:».\nВведите другое имя."_s);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
#else
        QVERIFY(!stayedOpen);
        QVERIFY(shown.isEmpty());
        QCOMPARE(result, std::optional<QString>(folder.path(u"Физика: 7 класс.tst"_s)));
#endif
    }

    // ---- what a typed name stands for ----

    void interpret_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path"); // in the folder, or absolute
        const int open = int(FileDialog::Mode::Open);
        const int save = int(FileDialog::Mode::Save);
        using T = FileDialog::Typed;
        const QString home = QDir::homePath();
        // A name Windows refuses is refused there, and a name like any other elsewhere.
#ifdef Q_OS_WIN
        const int refused = int(T::Refused);
#else
        const int refused = int(T::File);
#endif

        QTest::newRow("save, quotes inside") << save << u"Тест \"Лес\""_s << refused << u"Тест \"Лес\".tst"_s;
        QTest::newRow("save, quoted whole") << save << u"\"Лес\""_s << refused << u"\"Лес\".tst"_s;
        QTest::newRow("save, a lone quote") << save << u"\""_s << refused << u"\".tst"_s;
        QTest::newRow("save, colon") << save << u"Физика: 7 класс"_s << refused << u"Физика: 7 класс.tst"_s;
        QTest::newRow("save, a device's name") << save << u"con"_s << refused << u"con.tst"_s;
        QTest::newRow("save, spaces around") << save << u" Лес "_s << int(T::File) << u" Лес .tst"_s;
        QTest::newRow("save, leading dash") << save << u"-Лес"_s << int(T::File) << u"-Лес.tst"_s;
        QTest::newRow("save, trailing dot") << save << u"Лес."_s << int(T::File) << u"Лес.tst"_s;
        QTest::newRow("save, with .tst") << save << u"есть.tst"_s << int(T::File) << u"есть.tst"_s;
        QTest::newRow("save, other extension") << save << u"заметки.txt"_s << int(T::File) << u"заметки.txt"_s;
        QTest::newRow("save, a folder") << save << u"fx"_s << int(T::Folder) << u"fx"_s;
        QTest::newRow("save, a folder with slash") << save << u"fx/"_s << int(T::Folder) << u"fx/"_s;
        QTest::newRow("save, the folder above") << save << u".."_s << int(T::Folder) << u".."_s;
        QTest::newRow("save, a folder once suffixed") << save << u"папка"_s << int(T::Folder) << u"папка.tst"_s;
        QTest::newRow("save, into a folder") << save << u"fx/fx"_s << int(T::File) << u"fx/fx.tst"_s;
        QTest::newRow("save, missing folder") << save << u"нет/тест"_s << int(T::MissingFolder) << u"нет"_s;
        QTest::newRow("save, missing folder with slash") << save << u"нет/"_s << int(T::MissingFolder) << u"нет/"_s;
        QTest::newRow("save, home") << save << u"~/x"_s << int(T::File) << home + u"/x.tst"_s;
#ifdef Q_OS_WIN
        // Windows counts UTF-16 units, 255 at most: 251 letters and ".tst" fit, 252 do not.
        const qsizetype longest = 251;
#else
        // 125 Cyrillic letters and ".tst" are 254 bytes; 126 and ".tst", 256.
        const qsizetype longest = 125;
#endif
        QTest::newRow("save, longest name")
            << save << QString(longest, u'ж') << int(T::File) << QString(longest, u'ж') + u".tst"_s;
        QTest::newRow("save, too long") << save << QString(longest + 1, u'ж') << int(T::TooLong)
                                        << QString(longest + 1, u'ж') + u".tst"_s;
        QTest::newRow("save, nothing") << save << QString() << int(T::Nothing) << QString();
        QTest::newRow("open, quotes inside") << open << u"Тест \"Лес\""_s << int(T::File) << u"Тест \"Лес\""_s;
        QTest::newRow("open, trailing dot") << open << u"Лес."_s << int(T::File) << u"Лес."_s;
        QTest::newRow("open, a folder") << open << u"fx"_s << int(T::Folder) << u"fx"_s;
        QTest::newRow("open, missing folder") << open << u"нет/тест"_s << int(T::File) << u"нет/тест"_s;
    }

    void interpret()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, path);
        Folder folder;
        QVERIFY(folder.make());
        const FileDialog::Typed got = FileDialog::interpret(typed, folder.dir.path(), FileDialog::Mode(mode), u"tst"_s);
        QCOMPARE(int(got.kind), kind);
        QCOMPARE(got.path, path.isEmpty() ? QString() : folder.path(path));
    }

    // ---- the real dialogs, typed into ----

    // Both dialogs show the filter's description alone and list only test files and folders.
    void realDialogs_showDescriptionAndListOnlyTests_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(FileDialog::Mode::Open);
        QTest::newRow("save") << int(FileDialog::Mode::Save);
    }

    void realDialogs_showDescriptionAndListOnlyTests()
    {
        QFETCH(int, mode);
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode(mode), TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"есть.tst"_s)); // the next dialog opens in the folder
        QVERIFY(dialog.exec(nullptr));

        QString shown;
        QStringList filters;
        QStringList listed;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            shown = typed::shownFilter(fd);
            filters = fd->nameFilters();
            QTRY_VERIFY(typed::listedNames(fd).size() == 4);
            listed = typed::listedNames(fd);
            fd->reject();
        });
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QVERIFY(watcher->acted);
        QCOMPARE(shown, u"Файлы тестов"_s);
        QCOMPARE(filters, QStringList{TestFilter});
        QCOMPARE(listed, (QStringList{u"fx"_s, u"Лес.tst"_s, u"есть.tst"_s, u"папка.tst"_s}));
    }

    // Whatever is typed names one file, in the folder shown or typed.
    void realDialog_typedNameIsTheFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        const int open = int(FileDialog::Mode::Open);
        const int save = int(FileDialog::Mode::Save);
        // "Лес.tst" is there: Qt's own dialog took the first name for it.
        QTest::newRow("save, quotes") << save << u"Тест \"Лес\""_s << u"Тест \"Лес\".tst"_s;
        QTest::newRow("save, quoted whole") << save << u"\"Лес\""_s << u"\"Лес\".tst"_s;
        QTest::newRow("save, spaces") << save << u"  два  пробела "_s << u"  два  пробела .tst"_s;
        QTest::newRow("save, leading dash") << save << u"-f"_s << u"-f.tst"_s;
        QTest::newRow("save, trailing dot") << save << u"Итог."_s << u"Итог.tst"_s;
        QTest::newRow("save, Cyrillic") << save << u"Контрольная № 2 (ё)"_s << u"Контрольная № 2 (ё).tst"_s;
        QTest::newRow("save, into a folder typed") << save << u"fx/Лес"_s << u"fx/Лес.tst"_s;
        QTest::newRow("open, quotes") << open << u"Тест \"Лес\".tst"_s << u"Тест \"Лес\".tst"_s;
        QTest::newRow("open, no extension") << open << u"Лес"_s << u"Лес"_s;
        QTest::newRow("open, trailing dot") << open << u"Лес."_s << u"Лес."_s;
    }

    void realDialog_typedNameIsTheFile()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
#ifdef Q_OS_WIN
        if (chosen.contains(u'"'))
            QSKIP("Windows file names cannot hold quotation marks");
#endif
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode(mode), TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"fx"_s)); // a first use leaves the dialog in the folder
        QVERIFY(dialog.exec(nullptr));
        bool typedIn = false;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            fd->setDirectory(folder.dir.path());
            typedIn = typed::typeNameAndEnter(fd, typed);
        });
        const auto guard = answerBox([](QMessageBox *box) { box->reject(); });
        const std::optional<QString> result = dialog.exec(nullptr);
        QVERIFY(watcher->acted);
        QVERIFY(typedIn);
        QVERIFY2(!guard->came, qPrintable(guard->text));
        QVERIFY(!guard->claim->acted);
        guard->claim->withdraw();
        QVERIFY(!watcher->leftOpen);
        QCOMPARE(result, std::optional<QString>(folder.path(chosen)));
    }

    // A folder's name enters the folder; the same name typed there then names a test in it.
    void realSaveDialog_folderThenSameName()
    {
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode::Save, TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"есть.tst"_s));
        QVERIFY(dialog.exec(nullptr));
        QString entered;
        QString boxAfter;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            QVERIFY(typed::typeNameAndEnter(fd, u"fx"_s));
            QVERIFY(fd->isVisible());
            entered = fd->directory().absolutePath();
            boxAfter = typed::nameBox(fd)->text();
            QVERIFY(typed::typeNameAndEnter(fd, u"fx"_s));
        });
        const std::optional<QString> result = dialog.exec(nullptr);
        QVERIFY(watcher->acted);
        QCOMPARE(entered, folder.path(u"fx"_s));
        QCOMPARE(boxAfter, QString());
        QCOMPARE(result, std::optional<QString>(folder.path(u"fx/fx.tst"_s)));
    }

    // Before a file that is there is replaced, the dialog asks; "Нет", the default, returns
    // to it. The file the test is saved to already is replaced without a question.
    void realSaveDialog_asksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ownFile");
        QTest::addColumn<int>("answer"); // 0: Enter, the default
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("chosen"); // empty: back in the dialog, then cancelled
        QTest::newRow("Да") << u"есть"_s << QString() << int(QMessageBox::Yes) << true << u"есть.tst"_s;
        QTest::newRow("Нет") << u"есть"_s << QString() << int(QMessageBox::No) << true << QString();
        QTest::newRow("Enter") << u"есть.tst"_s << QString() << 0 << true << QString();
        QTest::newRow("another test's own file")
            << u"есть"_s << u"Лес.tst"_s << int(QMessageBox::Yes) << true << u"есть.tst"_s;
        QTest::newRow("its own file") << u"есть"_s << u"есть.tst"_s << 0 << false << u"есть.tst"_s;
        QTest::newRow("a new file") << u"новый"_s << QString() << 0 << false << u"новый.tst"_s;
    }

    void realSaveDialog_asksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, ownFile);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, chosen);
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode::Save, TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"fx"_s));
        QVERIFY(dialog.exec(nullptr));

        std::shared_ptr<BoxSeen> box;
        bool stayed = false;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            fd->setDirectory(folder.dir.path());
            box = answerBox([answer](QMessageBox *b) {
                if (answer)
                    b->button(QMessageBox::StandardButton(answer))->click();
                else
                    QTest::keyClick(b, Qt::Key_Return);
            });
            QVERIFY(typed::typeNameAndEnter(fd, typed));
            box->claim->withdraw();
            stayed = fd->isVisible();
            if (stayed)
                fd->reject();
        });
        const std::optional<QString> result =
            dialog.exec(nullptr, ownFile.isEmpty() ? QString() : folder.path(ownFile));
        QVERIFY(watcher->acted);
        QCOMPARE(box->came, asked);
        if (asked) {
            QCOMPARE(box->caption, u"Сохранить как"_s);
            QCOMPARE(box->text, u"есть.tst уже существует.\nЗаменить его?"_s);
            QCOMPARE(box->icon, QMessageBox::Warning);
            QCOMPARE(box->defaultButtonText, u"&Нет"_s);
            QCOMPARE(Prompts::takeShownMessages().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QCOMPARE(stayed, chosen.isEmpty());
        QCOMPARE(result, chosen.isEmpty() ? std::nullopt : std::optional<QString>(folder.path(chosen)));
        QCOMPARE(QFile(folder.path(u"есть.tst"_s)).size(), 3); // a dialog writes nothing
    }

    // A save into a folder that is not there is refused with Qt's own message.
    void realSaveDialog_refusesMissingFolder()
    {
        Folder folder;
        QVERIFY(folder.make());
        FileDialog dialog(FileDialog::Mode::Save, TestFilter, u"tst"_s);
        FileDialog::answerNext(folder.path(u"есть.tst"_s));
        QVERIFY(dialog.exec(nullptr));
        std::shared_ptr<BoxSeen> box;
        bool stayed = false;
        auto watcher = onFileDialog([&](QFileDialog *fd) {
            box = answerBox([](QMessageBox *b) { b->button(QMessageBox::Ok)->click(); });
            QVERIFY(typed::typeNameAndEnter(fd, u"нет/тест"_s));
            box->claim->withdraw();
            stayed = fd->isVisible();
        });
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QVERIFY(watcher->acted);
        QVERIFY(box->came);
        QCOMPARE(box->text, QDir::toNativeSeparators(folder.path(u"нет"_s)) +
                                u"\nКаталог не найден.\nПроверьте правильность указанного имени каталога."_s);
        QVERIFY(stayed);
        QVERIFY(watcher->leftOpen);
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
        QVERIFY(!QFileInfo::exists(folder.path(u"нет"_s)));
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
