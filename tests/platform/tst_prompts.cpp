// Message boxes, the input box and the file dialogs: their test hooks, and the real windows
// behind them.

#include "ModalHelper.h"

#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

using platform::FileDialog;
using platform::Prompts;

namespace {

QLineEdit *fileNameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

} // namespace

class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Prompts::resetForTesting();
        FileDialog::resetForTesting();
    }

    // ---- message boxes ----

    void answeredMessages_comeInOrder_andAreRecorded()
    {
        Prompts::answerNextMessage(QMessageBox::Yes);
        Prompts::answerNextMessage(QMessageBox::No);
        QCOMPARE(Prompts::message(nullptr, u"Внимание!!!"_qs, u"Удалить?"_qs, QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No),
            QMessageBox::Yes);
        QCOMPARE(Prompts::message(nullptr, u"Внимание!!!"_qs, u"Ещё раз?"_qs, QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].caption, u"Внимание!!!"_qs);
        QCOMPARE(shown[0].text, u"Удалить?"_qs);
        QCOMPARE(shown[0].icon, QMessageBox::Question);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[1].text, u"Ещё раз?"_qs);
        QVERIFY(Prompts::takeShownMessages().isEmpty());
    }

    void reset_dropsQueuedAnswers()
    {
        Prompts::answerNextMessage(QMessageBox::No);
        Prompts::answerNextInput(u"x"_qs);
        Prompts::resetForTesting();
        // Without an answer the real box comes up; the watcher presses its button.
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(Prompts::message(nullptr, u"c"_qs, u"t"_qs, QMessageBox::NoIcon, QMessageBox::Ok), QMessageBox::Ok);
        QVERIFY(watcher.acted());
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
        ModalWatcher watcher([&](QWidget *modal) {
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
        const auto result = Prompts::message(nullptr, u"Внимание!!!"_qs, u"Текст"_qs, QMessageBox::Warning,
            QMessageBox::StandardButtons::fromInt(buttons));
        QVERIFY(watcher.acted());
        QCOMPARE(int(result), expected);
        QCOMPARE(title, u"Внимание!!!"_qs);
        QCOMPARE(text, u"Текст"_qs);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    // A file name or question text that looks like markup is shown as it is.
    void realMessageBox_showsTextAsTyped()
    {
        const QString typed = u"Cannot open file \"/tmp/<b>жирный</b> & Co.tst\"."_qs;
        QString shown;
        ModalWatcher watcher([&](QWidget *modal) {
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
        Prompts::message(nullptr, u"quiz"_qs, typed, QMessageBox::Critical, QMessageBox::Ok);
        QVERIFY(watcher.acted());
        QCOMPARE(shown, typed);
    }

    // ---- the input box ----

    void answeredInput_isCutToMaxLength()
    {
        Prompts::answerNextInput(u"ответ длиннее предела"_qs);
        Prompts::answerNextInput(std::nullopt);
        QCOMPARE(Prompts::inputBox(nullptr, u"c"_qs, u"p"_qs, QString(), 5), std::optional<QString>(u"ответ"_qs));
        QCOMPARE(Prompts::inputBox(nullptr, u"c"_qs, u"p"_qs, QString(), 5), std::nullopt);
    }

    void realInputBox_typedAndCancelled_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("accepted") << true << std::optional<QString>(u"Москв"_qs);
        QTest::newRow("cancelled") << false << std::optional<QString>();
    }

    void realInputBox_typedAndCancelled()
    {
        QFETCH(bool, accept);
        QFETCH(std::optional<QString>, expected);
        QString title, label, initial;
        ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            if (!dialog)
                return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            QLineEdit *edit = dialog->findChild<QLineEdit *>();
            initial = edit->text();
            edit->clear();
            edit->insert(u"Москва"_qs); // as typed: the edit keeps to its maximum length
            accept ? dialog->accept() : dialog->reject();
        });
        const std::optional<QString> result =
            Prompts::inputBox(nullptr, u"Ввод ответа"_qs, u"Ответ:"_qs, u"было"_qs, 5);
        QVERIFY(watcher.acted());
        QCOMPARE(result, expected);
        QCOMPARE(title, u"Ввод ответа"_qs);
        QCOMPARE(label, u"Ответ:"_qs);
        QCOMPARE(initial, u"было"_qs);
    }

    // ---- file dialogs through the hook ----

    void fileDialog_hook_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        const int open = int(FileDialog::Mode::Open);
        const int save = int(FileDialog::Mode::Save);
        QTest::newRow("save, no extension") << save << u"/tmp/тест"_qs << u"/tmp/тест.tst"_qs;
        QTest::newRow("save, .tst") << save << u"/tmp/тест.tst"_qs << u"/tmp/тест.tst"_qs;
        QTest::newRow("save, other extension") << save << u"/tmp/тест.txt"_qs << u"/tmp/тест.txt"_qs;
        QTest::newRow("save, dotted folder") << save << u"/tmp/a.b/тест"_qs << u"/tmp/a.b/тест.tst"_qs;
        QTest::newRow("open, no extension") << open << u"/tmp/тест"_qs << u"/tmp/тест"_qs;
        QTest::newRow("open, .tst") << open << u"/tmp/тест.tst"_qs << u"/tmp/тест.tst"_qs;
    }

    void fileDialog_hook()
    {
        QFETCH(int, mode);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        FileDialog dialog(FileDialog::Mode(mode), u"Файлы тестов (*.tst)"_qs, u"tst"_qs);
        FileDialog::answerNext(answer);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(expected));
        QCOMPARE(dialog.lastFileName(), expected);
    }

    void fileDialog_hook_relativeNameBecomesAbsolute()
    {
        FileDialog dialog(FileDialog::Mode::Save, u"Файлы тестов (*.tst)"_qs, u"tst"_qs);
        FileDialog::answerNext(u"мой"_qs);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(QDir::current().absoluteFilePath(u"мой.tst"_qs)));
    }

    void fileDialog_cancelled_keepsLastName()
    {
        FileDialog dialog(FileDialog::Mode::Open, u"Файлы тестов (*.tst)"_qs);
        FileDialog::answerNext(u"/tmp/первый.tst"_qs);
        FileDialog::answerNext(std::nullopt);
        FileDialog::answerNext(u"/tmp/второй.tst"_qs);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(u"/tmp/первый.tst"_qs));
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QCOMPARE(dialog.lastFileName(), u"/tmp/первый.tst"_qs);
        QCOMPARE(dialog.exec(nullptr), std::optional<QString>(u"/tmp/второй.tst"_qs));
        QCOMPARE(dialog.lastFileName(), u"/tmp/второй.tst"_qs);
    }

    // ---- the real file dialog ----

    // The dialog offers the last chosen name, in its folder, and a save adds "tst" to a name
    // typed without an extension.
    void realSaveDialog_offersLastName_andAddsExtension()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileDialog dialog(FileDialog::Mode::Save, u"Файлы тестов (*.tst)"_qs, u"tst"_qs);
        FileDialog::answerNext(dir.filePath(u"прошлый.tst"_qs));
        QVERIFY(dialog.exec(nullptr));

        QString offeredFolder, offeredName;
        QStringList filters;
        ModalWatcher watcher([&](QWidget *modal) {
            auto *fd = qobject_cast<QFileDialog *>(modal);
            if (!fd)
                return;
            offeredFolder = fd->directory().absolutePath();
            filters = fd->nameFilters();
            if (QLineEdit *edit = fileNameEdit(fd)) {
                offeredName = edit->text();
                edit->setText(u"новый"_qs);
            }
            static_cast<QDialog *>(fd)->accept(); // QFileDialog hides accept(); it still overrides it
        });
        const std::optional<QString> chosen = dialog.exec(nullptr);
        QVERIFY(watcher.acted());
        QCOMPARE(offeredFolder, QDir(dir.path()).absolutePath());
        QCOMPARE(offeredName, u"прошлый.tst"_qs);
        QCOMPARE(filters, QStringList{u"Файлы тестов (*.tst)"_qs});
        QCOMPARE(chosen, std::optional<QString>(QDir(dir.path()).absoluteFilePath(u"новый.tst"_qs)));
        QCOMPARE(dialog.lastFileName(), *chosen);
    }

    void realOpenDialog_cancelled_givesNothing()
    {
        FileDialog dialog(FileDialog::Mode::Open, u"Файлы тестов (*.tst)"_qs);
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *fd = qobject_cast<QFileDialog *>(modal))
                fd->reject();
        });
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        QVERIFY(watcher.acted());
        QVERIFY(dialog.lastFileName().isEmpty());
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
