// The runner's open dialog, typed into as a teacher types: the name typed is the file the
// run reads, whatever it holds; the dialog shows its filter's description and lists tests.

#include "RunnerSupport.h"
#include "support/Controls.h"
#include "support/FileDialogTyping.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "TestUnit.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace runner;

using namespace runner_test;
using platform::FileDialog;
using platform::Prompts;

#ifdef Q_OS_WIN
// Windows file names cannot hold quotation marks: the test named with them is Linux's only.
constexpr bool QuotedNames = false;
#else
constexpr bool QuotedNames = true;
#endif

class OpenDialogTest : public TestCase
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TTestForm> m_form;

    QString path(const QString &name) const { return QDir(m_dir.path()).absoluteFilePath(name); }

    // Presses OpenButton and, in the dialog, types the folder (the dialog enters it) and then
    // the name; gives what the dialog's file type box showed and what it listed there.
    struct Seen
    {
        bool typed = false;
        bool closed = false;
        QString filter;
        QStringList listed;
    };
    Seen chooseByTyping(const QString &name)
    {
        Seen seen;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (dialog == nullptr)
                return;
            seen.filter = typed::shownFilter(dialog);
            if (!typed::typeNameAndEnter(dialog, m_dir.path()))
                return;
            if (!QTest::qWaitFor([&] { return typed::listedNames(dialog).size() == (QuotedNames ? 4 : 3); }))
                return;
            seen.listed = typed::listedNames(dialog);
            seen.typed = typed::typeNameAndEnter(dialog, name);
            seen.closed = !dialog->isVisible();
        });
        clickButton(m_form.get(), QStringLiteral("OpenButton"));
        return seen;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(platform::installRussianTranslation());
        QVERIFY(m_dir.isValid());
        if (QuotedNames)
            writeTest(QDir(m_dir.path()), QStringLiteral("Тест \"Лес\".tst"), QStringLiteral("В кавычках"),
                numberedQuestions(2));
        writeTest(QDir(m_dir.path()), QStringLiteral("Лес.tst"), QStringLiteral("Другой"), numberedQuestions(3));
        QFile notes(path(QStringLiteral("заметки.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("fx")));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("-f")));
    }

    void init()
    {
        resetPlatform();
        m_form = std::make_unique<TTestForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        resetPlatform();
    }

    // The name typed is the file chosen, and the run reads that one.
    void typedName_isTheFileRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption"); // after RunButton
        if (QuotedNames)
            QTest::newRow("quotes") << QStringLiteral("Тест \"Лес\".tst") << QStringLiteral("В кавычках");
        QTest::newRow("plain") << QStringLiteral("Лес.tst") << QStringLiteral("Другой");
    }

    void typedName_isTheFileRead()
    {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        const Seen seen = chooseByTyping(typed);
        QVERIFY(seen.typed);
        QVERIFY(seen.closed);
        QCOMPARE(seen.filter, QStringLiteral("Файлы тестов"));
        // Tests and folders only.
        QStringList listed{QStringLiteral("-f"), QStringLiteral("fx"), QStringLiteral("Лес.tst")};
        if (QuotedNames)
            listed << QStringLiteral("Тест \"Лес\".tst");
        QCOMPARE(seen.listed, listed);
        QCOMPARE(m_form->run().fileName(), path(typed));
        QVERIFY(clickButton(m_form.get(), QStringLiteral("RunButton")));
        QCOMPARE(m_form->windowTitle(), caption);
    }

    // A name without an extension is taken as typed, and a folder's name enters the folder.
    void nameWithoutExtension_isTakenAsTyped()
    {
        const Seen seen = chooseByTyping(QStringLiteral("Лес"));
        QVERIFY(seen.typed);
        QVERIFY(seen.closed);
        QCOMPARE(m_form->run().fileName(), path(QStringLiteral("Лес")));
    }

    void folderName_entersIt()
    {
        bool stayed = false;
        QString entered;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (dialog == nullptr || !typed::typeNameAndEnter(dialog, path(QStringLiteral("-f"))))
                return;
            stayed = dialog->isVisible();
            entered = dialog->directory().absolutePath();
            dialog->reject();
        });
        clickButton(m_form.get(), QStringLiteral("OpenButton"));
        QVERIFY(watcher->acted);
        QVERIFY(stayed);
        QCOMPARE(entered, path(QStringLiteral("-f")));
        QVERIFY(m_form->run().fileName().isEmpty());
        QVERIFY(!findControl<QPushButton>(m_form, QStringLiteral("RunButton"))->isEnabled());
    }
};

QTEST_MAIN(OpenDialogTest)
#include "tst_opendialog.moc"
