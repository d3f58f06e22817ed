// Saving and opening through the editor's real file dialogs, typed into as a teacher types:
// the name typed is the file written or opened, another test is never replaced unasked, and
// a save that fails leaves the test bound as it was.

#include "EditorStartup.h"
#include "EditorSupport.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "support/EditorSession.h"
#include "support/Files.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"
#include "support/FileDialogTyping.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "support/Posix.h"

using namespace editor;

namespace {

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One thing the teacher does in a file dialog: type a name and press Enter, or cancel.
struct Step
{
    QString name; // empty: Esc
    // Answers the message box that Enter brings up: the button, or 0 for Enter on the box
    // (its default); nullopt when no box may come.
    std::optional<int> box = std::nullopt;
};

// What a box that came up showed.
struct BoxShown
{
    QString caption;
    QString text;
    QString defaultButton;
};

struct DialogSeen
{
    bool came = false;
    QString filter; // the file type box as shown
    QString offered; // the name box as the dialog came up
    QList<BoxShown> boxes;
    QStringList failures;
    bool closedByItself = false;
};

// Drives the next file dialog through the steps, from inside its event loop.
std::shared_ptr<DialogSeen> inNextFileDialog(QList<Step> steps)
{
    auto seen = std::make_shared<DialogSeen>();
    onNextModal([seen, steps](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog == nullptr) {
            seen->failures << QStringLiteral("not a file dialog: ") + modal->windowTitle();
            return;
        }
        seen->came = true;
        seen->filter = typed::shownFilter(dialog);
        seen->offered = typed::nameBox(dialog)->text();
        for (const Step &step : steps) {
            if (!dialog->isVisible()) {
                seen->failures << QStringLiteral("the dialog closed before \"%1\"").arg(step.name);
                return;
            }
            if (step.name.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                continue;
            }
            // A box that Enter brings up runs its own loop inside the dialog's.
            auto box = onNextModal<QMessageBox>([seen, step](QMessageBox *b) {
                seen->boxes.append(
                    {b->windowTitle(), b->text(), b->defaultButton() ? b->defaultButton()->text() : QString()});
                if (!step.box)
                    seen->failures << QStringLiteral("an unexpected box: ") + b->text();
                else if (*step.box == 0)
                    QTest::keyClick(b, Qt::Key_Return);
                else
                    b->button(QMessageBox::StandardButton(*step.box))->click();
            });
            if (!typed::typeNameAndEnter(dialog, step.name))
                seen->failures << QStringLiteral("could not type \"%1\"").arg(step.name);
            box->withdraw();
            if (step.box && !box->acted)
                seen->failures << QStringLiteral("no box came after \"%1\"").arg(step.name);
        }
        seen->closedByItself = !dialog->isVisible();
    });
    return seen;
}

// Answers the error box that comes after the dialog has closed, waiting past the dialog and
// its own question; gives its text.
std::shared_ptr<QString> answerErrorBox()
{
    auto text = std::make_shared<QString>();
    onNextModal<QMessageBox>(
        [text](QMessageBox *box) {
            *text = box->text();
            box->button(QMessageBox::Ok)->click();
        },
        [](QMessageBox *box) { return box->icon() == QMessageBox::Critical; });
    return text;
}

#define VERIFY_DIALOG(seen)                                                                                            \
    do {                                                                                                               \
        QVERIFY((seen)->came);                                                                                         \
        QVERIFY2((seen)->failures.isEmpty(), qPrintable((seen)->failures.join(u"; ")));                                \
        QVERIFY((seen)->closedByItself);                                                                               \
    } while (false)

} // namespace

class TestSaveTyped : public EditorTestCase
{
    Q_OBJECT

private:
    QString path(const QString &name) const { return session().path(name); }
    // A finished test of three questions in the folder.
    QString finishedTest(const QString &name) const
    {
        const QString to = path(name);
        QFile::copy(fixturePath(QStringLiteral("three_questions.tst")), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    TQuestionResultForm *newTest(const QString &title)
    {
        TQuestionResultForm *window = newQuestionWindow(TestEditorForm->frame(), title);
        window->document().AddQuestion(QStringLiteral("Вопрос?"), {{QStringLiteral("Да"), true}});
        return window;
    }

private slots:
    // A name with double quotes is one file, not Qt's list of names: the test of the last
    // quoted name ("Лес.tst") stays as it was.
    void saveNameWithQuotes_writesThatFileOnly()
    {
        QUIZ_SKIP_ON_WINDOWS("Windows file names cannot hold quotation marks");
        const QString forest = finishedTest(QStringLiteral("Лес.tst"));
        const QByteArray forestBytes = fileBytes(forest);
        TQuestionResultForm *window = newTest(QStringLiteral("Про лес"));

        // The folder typed first (the dialog enters it), then the name.
        auto seen = inNextFileDialog({{session().dir().path()}, {QStringLiteral("Тест \"Лес\"")}});
        give("SaveButton");
        VERIFY_DIALOG(seen);
        QCOMPARE(seen->filter, QStringLiteral("Файлы тестов"));

        const QString written = path(QStringLiteral("Тест \"Лес\".tst"));
        QCOMPARE(window->document().fileName(), written);
        QCOMPARE(quiz::ReadTestFile(written)->TestName.text(), QStringLiteral("Про лес"));
        QCOMPARE(fileBytes(forest), forestBytes);
        QCOMPARE(entries(session().dir().path()),
            (QStringList{QStringLiteral("Лес.tst"), QStringLiteral("Тест \"Лес\".tst")}));
    }

    // The dialog offers the name chosen last; Enter on it in a new test's dialog asks before
    // the finished test is replaced. "Нет", the default, returns to the dialog.
    void secondUse_enterAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer"); // 0: Enter on the box
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Enter: Нет") << 0 << false;
        QTest::newRow("Нет") << int(QMessageBox::No) << false;
        QTest::newRow("Да") << int(QMessageBox::Yes) << true;
    }

    void secondUse_enterAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TQuestionResultForm *first = newTest(QStringLiteral("Готовый"));
        first->document().AddQuestion(QStringLiteral("Второй?"), {});
        auto firstSave = inNextFileDialog({{path(QStringLiteral("готовый"))}});
        give("SaveButton");
        VERIFY_DIALOG(firstSave);
        const QString finished = path(QStringLiteral("готовый.tst"));
        const QByteArray finishedBytes = fileBytes(finished);
        QCOMPARE(finishedBytes.size(), quiz::layout::fileSize(2));

        TQuestionResultForm *empty = newQuestionWindow(TestEditorForm->frame(), QStringLiteral("Пустой"));
        // Enter at once on the name offered; after "Нет" the teacher gives up (Esc).
        QList<Step> steps{{QStringLiteral("готовый.tst"), answer}};
        if (!replaced)
            steps.append({QString()});
        auto seen = inNextFileDialog(steps);
        give("SaveButton");
        VERIFY_DIALOG(seen);
        QCOMPARE(seen->offered, QStringLiteral("готовый.tst"));
        QCOMPARE(seen->boxes.size(), 1);
        QCOMPARE(seen->boxes[0].caption, QStringLiteral("Сохранить как"));
        QCOMPARE(seen->boxes[0].text, QStringLiteral("готовый.tst уже существует.\nЗаменить его?"));
        QCOMPARE(seen->boxes[0].defaultButton, QStringLiteral("&Нет"));
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);

        if (replaced) {
            QCOMPARE(empty->document().fileName(), finished);
            QCOMPARE(fileBytes(finished).size(), quiz::layout::fileSize(0));
        } else {
            QCOMPARE(empty->document().fileName(), QString());
            QCOMPARE(fileBytes(finished), finishedBytes);
        }
        QCOMPARE(first->document().fileName(), finished);
    }

    // Saving onto the test's own file asks nothing, in its Save As as in its Save; a test
    // opened twice is in both windows its own.
    void saveAsOntoItsOwnFile_asksNothing()
    {
        const QString own = finishedTest(QStringLiteral("свой.tst"));
        auto opened = inNextFileDialog({{own}});
        give("OpenButton");
        VERIFY_DIALOG(opened);
        auto again = inNextFileDialog({{own}});
        give("N3");
        VERIFY_DIALOG(again);
        QCOMPARE(questionWindows().size(), 2);
        TQuestionResultForm *window = questionWindows().constLast();
        window->document().AddQuestion(QStringLiteral("Четвёртый?"), {});

        auto seen = inNextFileDialog({{own}});
        give("SaveAsMenu");
        VERIFY_DIALOG(seen);
        QVERIFY(seen->boxes.isEmpty());
        QCOMPARE(window->document().fileName(), own);
        QCOMPARE(quiz::ReadTestFile(own)->Questions.size(), 4);
    }

    // A folder's name enters the folder; the same name again there names a test in it, with
    // the extension, which the open dialog then lists and opens.
    void folderThenSameName_savesATestTheOpenDialogLists()
    {
        QVERIFY(QDir(session().dir().path()).mkdir(QStringLiteral("fx")));
        TQuestionResultForm *window = newTest(QStringLiteral("В папке"));
        auto seen = inNextFileDialog({{session().dir().path()}, {QStringLiteral("fx")}, {QStringLiteral("fx")}});
        give("SaveButton");
        VERIFY_DIALOG(seen);
        const QString saved = path(QStringLiteral("fx/fx.tst"));
        QCOMPARE(window->document().fileName(), saved);
        QCOMPARE(entries(path(QStringLiteral("fx"))), QStringList{QStringLiteral("fx.tst")});

        QStringList listed;
        onNextModal([&listed, this](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(path(QStringLiteral("fx")));
            QTRY_VERIFY(!typed::listedNames(dialog).isEmpty());
            listed = typed::listedNames(dialog);
            QVERIFY(typed::typeNameAndEnter(dialog, QStringLiteral("fx.tst")));
        });
        give("OpenButton");
        QCOMPARE(listed, QStringList{QStringLiteral("fx.tst")});
        QCOMPARE(questionWindows().size(), 2);
        QCOMPARE(questionWindows().constLast()->document().fileName(), saved);
    }

    // Open takes the typed name as one file too.
    void openNameWithQuotes_opensThatFile()
    {
        QUIZ_SKIP_ON_WINDOWS("Windows file names cannot hold quotation marks");
        quiz::WriteTestFile(path(QStringLiteral("Тест \"Лес\".tst")), QStringLiteral("Тот, что в кавычках"), {});
        quiz::WriteTestFile(path(QStringLiteral("Лес.tst")), QStringLiteral("Другой"), {});
        auto seen = inNextFileDialog({{session().dir().path()}, {QStringLiteral("Тест \"Лес\".tst")}});
        give("OpenButton");
        VERIFY_DIALOG(seen);
        QCOMPARE(seen->filter, QStringLiteral("Файлы тестов"));
        QCOMPARE(questionWindows().size(), 1);
        const TestDocument &document = questionWindows().constFirst()->document();
        QCOMPARE(document.fileName(), path(QStringLiteral("Тест \"Лес\".tst")));
        QCOMPARE(document.testName().text(), QStringLiteral("Тот, что в кавычках"));
    }

    // A Save As whose write fails shows the error and leaves the test bound as it was: an
    // opened test's next Save writes its own file, a new test's asks for a name again.
    void failedSaveAs_keepsTheBinding_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened test") << true;
        QTest::newRow("new test") << false;
    }

    void failedSaveAs_keepsTheBinding()
    {
        QUIZ_SKIP_ON_WINDOWS("Windows has no named pipes among its files (mkfifo)");
        QFETCH(bool, opened);
        const QString own = opened ? finishedTest(QStringLiteral("свой.tst")) : QString();
        TQuestionResultForm *window = nullptr;
        if (opened) {
            auto open = inNextFileDialog({{own}});
            give("OpenButton");
            VERIFY_DIALOG(open);
            window = questionWindows().constFirst();
        } else {
            window = newTest(QStringLiteral("Новый"));
        }
        window->document().AddQuestion(QStringLiteral("Добавлен?"), {});
        // A named pipe is there: the dialog asks, and the save is refused.
        const QString pipe = path(QStringLiteral("труба.tst"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        const auto error = answerErrorBox();
        auto seen = inNextFileDialog({{pipe, int(QMessageBox::Yes)}});
        give(opened ? "SaveAsMenu" : "SaveButton");
        VERIFY_DIALOG(seen);
        QCOMPARE(seen->boxes.size(), 1);
        QCOMPARE(seen->boxes[0].text, QStringLiteral("труба.tst уже существует.\nЗаменить его?"));
        QCOMPARE(*error,
            QStringLiteral("Cannot create file \"%1\". Это не обычный файл").arg(QDir::toNativeSeparators(pipe)));
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].caption, QStringLiteral("quizbuilder"));
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QCOMPARE(window->document().fileName(), own);

        if (opened) {
            give("SaveButton");
            QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
            QCOMPARE(quiz::ReadTestFile(own)->Questions.size(), 4);
        } else {
            auto again = inNextFileDialog({{QString()}});
            give("SaveButton");
            VERIFY_DIALOG(again);
            QCOMPARE(window->document().fileName(), QString());
        }
    }
};

EDITOR_TEST_MAIN(TestSaveTyped)
#include "tst_savetyped.moc"
