// A test program of its own for tst_modalguard: each function opens a modal window the
// guard must catch (or one it must let pass), so that the guard's failures can be read from
// its output. Run alone, it fails by design.

#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "platform/gui/Prompts.h"

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using platform::FileDialog;
using platform::Prompts;

class ModalGuardChild : public TestCase
{
    Q_OBJECT

private slots:
    void unexpectedMessageBox()
    {
        const auto pressed = Prompts::message(
            nullptr, u"Нежданный ящик"_s, u"Этого окна никто не ждал"_s, QMessageBox::Warning, QMessageBox::Ok);
        // Closed by the guard: the code under test goes on as if the author had closed it.
        QCOMPARE(pressed, QMessageBox::Ok);
    }

    void unexpectedInputBox()
    {
        QCOMPARE(Prompts::inputBox(nullptr, u"Нежданный ввод"_s, u"Ответ, которого не ждали:"_s, QString(), 10),
            std::nullopt);
    }

    void unexpectedFileDialog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FileDialog dialog(FileDialog::Mode::Open, u"Файлы тестов (*.tst)"_s);
        // A first, answered use leaves the next dialog in the folder, which names it.
        FileDialog::answerNext(dir.filePath(u"нежданная-папка.tst"_s));
        QVERIFY(dialog.exec(nullptr));
        QCOMPARE(dialog.exec(nullptr), std::nullopt);
        qInfo("folder shown: %s", qPrintable(dir.path()));
    }

    void unexpectedBoxOverAClaimedDialog()
    {
        QDialog dialog;
        dialog.setWindowTitle(u"Ожидаемое окно"_s);
        auto claim = onNextModal([](QWidget *) {
            Prompts::message(
                nullptr, u"Ящик поверх"_s, u"Поверх ожидаемого окна"_s, QMessageBox::Information, QMessageBox::Ok);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(claim->acted);
        QVERIFY(claim->leftOpen);
    }

    void claimNoWindowCameFor()
    {
        auto claim = onNextModal([](QWidget *window) { modal::close(window); });
        QVERIFY(!claim->acted);
    }

    void claimedBox_passes()
    {
        auto claim = onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        QCOMPARE(
            Prompts::message(nullptr, u"Ожидаемый ящик"_s, u"Этого ждали"_s, QMessageBox::Information, QMessageBox::Ok),
            QMessageBox::Ok);
        QVERIFY(claim->acted);
        QCOMPARE(claim->caption, u"Ожидаемый ящик"_s);
        QCOMPARE(claim->text, u"Этого ждали"_s);
        QVERIFY(unexpectedModals().isEmpty());
    }

    void withdrawnClaim_passes()
    {
        auto claim = onNextModal([](QWidget *window) { modal::close(window); });
        claim->withdraw();
        QVERIFY(!claim->acted);
    }
};

QTEST_MAIN(ModalGuardChild)
#include "ModalGuardChild.moc"
