// The main window's commands as the author gives them through its tool bar and menu: New,
// Open, Save, Save As, About, Help and Exit, with the dialogs answered in place of a person.

#include "AboutProgramUnit.h"
#include "EditorStartup.h"
#include "EditorSupport.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "support/Controls.h"
#include "support/EditorSession.h"
#include "support/Files.h"
#include "support/ProgramHelp.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

using namespace editor;

namespace {

const QString QuestionCaption = QStringLiteral("Вопрос - варианты ответа");

QMdiArea *frame()
{
    return TestEditorForm->frame();
}

void activate(TQuestionResultForm *window)
{
    frame()->setActiveSubWindow(window->subWindow());
}

enum class Close { Yes, No, CloseButton };

// Answers the next new test dialog: types the title (when given) and chooses the type.
std::shared_ptr<ModalClaim> answerNewTest(const std::optional<QString> &title, bool chooseType, Close how)
{
    return onNextModal([=](QWidget *modal) {
        QVERIFY(modal == NewTestForm);
        if (title)
            NewTestForm->TestNameEdit()->setText(*title);
        if (chooseType)
            NewTestForm->TestTypeBox()->setCurrentIndex(0);
        if (how == Close::CloseButton)
            modal->close();
        else
            QTest::mouseClick(
                findControl<QPushButton>(modal, how == Close::Yes ? "BitBtn1" : "BitBtn2"), Qt::LeftButton);
    });
}

int treeEntries(TQuestionResultForm *window)
{
    return findControl<QTreeView>(window, "QuestionTreeView")->model()->rowCount();
}

} // namespace

class TestEditorCommands : public EditorTestCase
{
    Q_OBJECT

private slots:
    void newTest_data();
    void newTest();
    void newWithoutTypeKeepsTheName();
    void twoNewsWithTheSameTitle();

    void openGoodFile_data();
    void openGoodFile();
    void openWrongSignature_data();
    void openWrongSignature();
    void openMissingFile();
    void openCancelled();
    void openSameFileTwice();
    void openNamedOnTheCommandLine();
    void commandLineRefused();
    void helpIsRussian();

    void saveNewTest_data();
    void saveNewTest();
    void saveOpenedTest();
    void saveInSecondAndThirdWindow_data();
    void saveInSecondAndThirdWindow();
    void saveAsOfOpenedTest();
    void saveAsCancelled();
    void saveWithNoChildWindow_data();
    void saveWithNoChildWindow();
    void saveThatFailsGoesOn();

    void aboutIsModal_data();
    void aboutIsModal();
    void helpTwiceGivesOneWindow_data();
    void helpTwiceGivesOneWindow();
    void exitWithUnsavedTests_data();
    void exitWithUnsavedTests();
};

void TestEditorCommands::newTest_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("chooseType");
    QTest::addColumn<int>("close");
    QTest::addColumn<bool>("made");

    QTest::newRow("type, Да") << "BitBtn1" << true << int(Close::Yes) << true;
    QTest::newRow("type, Да, menu") << "N2" << true << int(Close::Yes) << true;
    QTest::newRow("no type, Да") << "BitBtn1" << false << int(Close::Yes) << false;
    QTest::newRow("type, Нет") << "BitBtn1" << true << int(Close::No) << false;
    QTest::newRow("type, close button") << "N2" << true << int(Close::CloseButton) << false;
}

void TestEditorCommands::newTest()
{
    QFETCH(QString, command);
    QFETCH(bool, chooseType);
    QFETCH(int, close);
    QFETCH(bool, made);

    auto seen = answerNewTest(QStringLiteral("Дроби"), chooseType, Close(close));
    give(command);
    QVERIFY(seen->acted);
    QVERIFY(!NewTestForm->isVisible());

    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), made ? 1 : 0);
    if (!made)
        return;
    TQuestionResultForm *window = windows.constFirst();
    QCOMPARE(window->windowTitle(), QuestionCaption + QStringLiteral(":Дроби"));
    QCOMPARE(window->document().testName().text(), QStringLiteral("Дроби"));
    QVERIFY(window->document().fileName().isEmpty());
    QCOMPARE(TestEditorForm->activeQuestionWindow(), window);
    QCOMPARE(CurrentQuestionWindow, window);
}

void TestEditorCommands::newWithoutTypeKeepsTheName()
{
    answerNewTest(QStringLiteral("Без типа"), false, Close::Yes);
    give("BitBtn1");
    QVERIFY(questionWindows().isEmpty());

    // The next New shows the name still typed; choosing the type now makes the test.
    QString shownName;
    onNextModal([&shownName](QWidget *) {
        shownName = NewTestForm->TestNameEdit()->text();
        NewTestForm->TestTypeBox()->setCurrentIndex(0);
        QTest::mouseClick(findControl<QPushButton>(NewTestForm, "BitBtn1"), Qt::LeftButton);
    });
    give("BitBtn1");
    QCOMPARE(shownName, QStringLiteral("Без типа"));
    QCOMPARE(questionWindows().size(), 1);
    QCOMPARE(questionWindows().constFirst()->windowTitle(), QuestionCaption + QStringLiteral(":Без типа"));
}

void TestEditorCommands::twoNewsWithTheSameTitle()
{
    answerNewTest(QStringLiteral("Дважды"), true, Close::Yes);
    give("BitBtn1");
    // "Да" at once: the dialog still holds the title and the type.
    answerNewTest(std::nullopt, false, Close::Yes);
    give("BitBtn1");

    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->windowTitle(), QuestionCaption + QStringLiteral(":Дважды"));
    QCOMPARE(windows[1]->windowTitle(), windows[0]->windowTitle());
    QCOMPARE(TestEditorForm->activeQuestionWindow(), windows[1]);
}

void TestEditorCommands::openGoodFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tool bar") << "OpenButton";
    QTest::newRow("menu") << "N3";
}

void TestEditorCommands::openGoodFile()
{
    QFETCH(QString, command);

    const QString path = copyFixture(session().dir(), "three_questions.tst");
    QVERIFY(!path.isEmpty());
    FileDialog::answerNext(path);
    give(command);

    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), 1);
    TQuestionResultForm *window = windows.constFirst();
    // An opened test's title never shows in the caption.
    QCOMPARE(window->windowTitle(), QuestionCaption);
    QCOMPARE(window->document().fileName(), path);
    QCOMPARE(window->document().testName().text(), QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
    QCOMPARE(window->document().questions().size(), 3);
    QCOMPARE(treeEntries(window), 3);
    QCOMPARE(TestEditorForm->activeQuestionWindow(), window);
}

void TestEditorCommands::openWrongSignature_data()
{
    QTest::addColumn<QString>("fixture");
    for (const char *name : {"sig_length5.tst", "sig_byte1.tst", "sig_byte2.tst", "sig_byte3.tst", "sig_byte4.tst",
             "four_bytes.tst", "three_bytes.tst", "empty_file.tst"})
        QTest::newRow(name) << name;
}

void TestEditorCommands::openWrongSignature()
{
    QFETCH(QString, fixture);

    const QString path = copyFixture(session().dir(), fixture);
    const QByteArray before = fileBytes(path);
    FileDialog::answerNext(path);
    give("OpenButton");
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    // Nothing: no window, no message, the file as it was.
    QVERIFY(questionWindows().isEmpty());
    QVERIFY(Prompts::takeShownMessages().isEmpty());
    QCOMPARE(fileBytes(path), before);
}

void TestEditorCommands::openMissingFile()
{
    TQuestionResultForm *before = newQuestionWindow(frame(), QStringLiteral("Был открыт"));
    const QString path = session().dir().filePath("нет такого.tst");
    FileDialog::answerNext(path);
    Prompts::answerNextMessage(QMessageBox::Ok);
    give("OpenButton");

    // The error box, captioned with the program's name; no window made.
    const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("quizbuilder"));
    QVERIFY2(shown[0].text.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))),
        qPrintable(shown[0].text));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(questionWindows(), QList<TQuestionResultForm *>{before});

    // The program goes on.
    QVERIFY(TestEditorForm->isVisible());
    const QString good = copyFixture(session().dir(), "empty.tst");
    FileDialog::answerNext(good);
    give("OpenButton");
    QCOMPARE(questionWindows().size(), 2);
}

void TestEditorCommands::openCancelled()
{
    FileDialog::answerNext(std::nullopt);
    give("OpenButton");
    QVERIFY(questionWindows().isEmpty());
}

void TestEditorCommands::openSameFileTwice()
{
    const QString path = copyFixture(session().dir(), "no_answers.tst");
    FileDialog::answerNext(path);
    give("OpenButton");
    FileDialog::answerNext(path);
    give("N3");

    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), 2);
    QVERIFY(windows[0] != windows[1]);
    QCOMPARE(windows[0]->document().fileName(), path);
    QCOMPARE(windows[1]->document().fileName(), path);
    QCOMPARE(windows[1]->document().questions(), windows[0]->document().questions());
}

// Files named on the command line open as Open opens the file chosen in its dialog: a window
// each, in their order; the same box for a missing file, nothing for a file that is no test.
void TestEditorCommands::openNamedOnTheCommandLine()
{
    const QString first = copyFixture(session().dir(), "three_questions.tst");
    const QString notATest = copyFixture(session().dir(), "sig_byte1.tst");
    const QString missing = session().dir().filePath("нет такого.tst");
    const QString last = copyFixture(session().dir(), "no_answers.tst");
    FileDialog::answerNext(missing);
    Prompts::answerNextMessage(QMessageBox::Ok);
    give("OpenButton");
    const QList<Prompts::Shown> throughOpen = Prompts::takeShownMessages();
    QCOMPARE(throughOpen.size(), 1);

    const std::optional<CommandLine> commandLine =
        readCommandLine({QStringLiteral("quizbuilder"), first, notATest, missing, last});
    QVERIFY(commandLine);
    QCOMPARE(commandLine->testFiles, (QStringList{first, notATest, missing, last}));
    Prompts::answerNextMessage(QMessageBox::Ok);
    takeCommandLine(*commandLine);

    const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, throughOpen[0].caption);
    QCOMPARE(shown[0].text, throughOpen[0].text);
    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->document().fileName(), first);
    QCOMPARE(windows[0]->document().questions().size(), 3);
    QCOMPARE(windows[1]->document().fileName(), last);
    QCOMPARE(TestEditorForm->activeQuestionWindow(), windows[1]);
    QCOMPARE(CurrentQuestionWindow, windows[1]);
    QVERIFY(TestEditorForm->isVisible());
}

// An option the editor does not know is refused in the error box, before any window.
void TestEditorCommands::commandLineRefused()
{
    Prompts::answerNextMessage(QMessageBox::Ok);
    QVERIFY(!readCommandLine({QStringLiteral("quizbuilder"), QStringLiteral("--bogus")}));
    const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QVERIFY2(shown[0].text.contains(QStringLiteral("bogus")) && shown[0].text.contains(QStringLiteral("параметр")),
        qPrintable(shown[0].text));
}

// The built program's help is Russian and names the files it opens.
void TestEditorCommands::helpIsRussian()
{
    const QString help = programHelp(QStringLiteral(QUIZBUILDER_PATH));
    QVERIFY(!help.isNull());
    // The usage line names the program as it was started: quizbuilder.exe on Windows.
    const QString usage = help.section(u'\n', 0, 0);
    QVERIFY2(
        usage.contains(QStringLiteral("quizbuilder")) && usage.contains(QStringLiteral("[файл...]")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("Показать эту справку")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("«Открыть»")), qPrintable(help));
}

void TestEditorCommands::saveNewTest_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tool bar") << "SaveButton";
    QTest::newRow("menu") << "Save";
}

void TestEditorCommands::saveNewTest()
{
    QFETCH(QString, command);

    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Дроби"));
    window->document().AddQuestion(
        QStringLiteral("1/2 + 1/2 = ?"), {{QStringLiteral("1"), true}, {QStringLiteral("2/4"), false}});

    // Cancelled: nothing written, still unbound.
    FileDialog::answerNext(std::nullopt);
    give(command);
    QVERIFY(window->document().fileName().isEmpty());
    QVERIFY(QDir(session().dir().path()).entryList(QDir::Files).isEmpty());

    // Confirmed with a name typed without an extension: the file is written as .tst.
    FileDialog::answerNext(session().dir().filePath("drobi"));
    give(command);
    const QString path = session().dir().filePath("drobi.tst");
    QCOMPARE(window->document().fileName(), path);
    std::optional<quiz::TestContents> saved = quiz::ReadTestFile(path);
    QVERIFY(saved);
    QCOMPARE(saved->TestName.text(), QStringLiteral("Дроби"));
    QCOMPARE(saved->Questions, window->document().questions());

    // The next Save writes at once, without a dialog.
    window->document().AddQuestion(QStringLiteral("1/3 + 1/3 = ?"), {{QStringLiteral("2/3"), true}});
    give(command);
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    saved = quiz::ReadTestFile(path);
    QVERIFY(saved);
    QCOMPARE(saved->Questions.size(), 2);
    QCOMPARE(saved->Questions, window->document().questions());
}

void TestEditorCommands::saveOpenedTest()
{
    const QString path = copyFixture(session().dir(), "three_questions.tst");
    FileDialog::answerNext(path);
    give("OpenButton");
    QCOMPARE(questionWindows().size(), 1);
    TQuestionResultForm *window = questionWindows().constFirst();
    window->document().AddQuestion(QStringLiteral("Четвёртый?"), {{QStringLiteral("Да"), true}});
    give("SaveButton");
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    const std::optional<quiz::TestContents> saved = quiz::ReadTestFile(path);
    QVERIFY(saved);
    QCOMPARE(saved->TestName.text(), QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
    QCOMPARE(saved->Questions.size(), 4);
    QCOMPARE(saved->Questions.constLast().QuestionText.text(), QStringLiteral("Четвёртый?"));
}

void TestEditorCommands::saveInSecondAndThirdWindow_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("opened");

    QTest::newRow("second, Save, new") << 1 << "SaveButton" << false;
    QTest::newRow("third, Save, new") << 2 << "Save" << false;
    QTest::newRow("second, Save, opened") << 1 << "SaveButton" << true;
    QTest::newRow("third, Save As, new") << 2 << "SaveAsMenu" << false;
    QTest::newRow("second, Save As, opened") << 1 << "SaveAsMenu" << true;
}

void TestEditorCommands::saveInSecondAndThirdWindow()
{
    QFETCH(int, which);
    QFETCH(QString, command);
    QFETCH(bool, opened);

    // Three question windows, each made while another was open.
    const QString source = copyFixture(session().dir(), "no_answers.tst", "source.tst");
    for (int i = 0; i < 3; ++i) {
        if (opened) {
            FileDialog::answerNext(source);
            give("OpenButton");
        } else {
            answerNewTest(QStringLiteral("Тест %1").arg(i + 1), true, Close::Yes);
            give("BitBtn1");
        }
    }
    const QList<TQuestionResultForm *> windows = questionWindows();
    QCOMPARE(windows.size(), 3);
    TQuestionResultForm *window = windows[which];
    window->document().AddQuestion(QStringLiteral("Вопрос окна %1").arg(which + 1), {{QStringLiteral("Ответ"), true}});
    activate(windows.constFirst());
    activate(window);
    QCOMPARE(TestEditorForm->activeQuestionWindow(), window);

    // An opened test's Save overwrites its file; everything else asks for a name.
    const bool asks = !(opened && command != QLatin1String("SaveAsMenu"));
    const QString target = asks ? session().dir().filePath("saved.tst") : source;
    if (asks)
        FileDialog::answerNext(target);
    give(command);
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window

    QCOMPARE(window->document().fileName(), target);
    QVERIFY(QFile::exists(target));
    const std::optional<quiz::TestContents> saved = quiz::ReadTestFile(target);
    QVERIFY(saved);
    QCOMPARE(saved->TestName, window->document().testName());
    QCOMPARE(saved->Questions, window->document().questions());
    QCOMPARE(saved->Questions.constLast().QuestionText.text(), QStringLiteral("Вопрос окна %1").arg(which + 1));
    // The other windows were not touched.
    for (TQuestionResultForm *other : windows)
        if (other != window)
            QCOMPARE(other->document().fileName(), opened ? source : QString());
}

void TestEditorCommands::saveAsOfOpenedTest()
{
    const QString path = copyFixture(session().dir(), "three_questions.tst");
    const QByteArray original = fileBytes(path);
    FileDialog::answerNext(path);
    give("OpenButton");
    QCOMPARE(questionWindows().size(), 1);
    TQuestionResultForm *window = questionWindows().constFirst();

    // Saved unchanged under a new name: the same test, byte for byte.
    const QString copy = session().dir().filePath("копия.tst");
    FileDialog::answerNext(copy);
    give("SaveAsMenu");
    QCOMPARE(window->document().fileName(), copy);
    QCOMPARE(fileBytes(copy), original);

    // From now on Save writes the new file; the old one stays as it was.
    window->document().AddQuestion(QStringLiteral("Ещё?"), {});
    give("SaveButton");
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    QCOMPARE(quiz::ReadTestFile(copy)->Questions.size(), 4);
    QCOMPARE(fileBytes(path), original);
}

void TestEditorCommands::saveAsCancelled()
{
    const QString path = copyFixture(session().dir(), "empty.tst");
    const QByteArray original = fileBytes(path);
    FileDialog::answerNext(path);
    give("OpenButton");
    QCOMPARE(questionWindows().size(), 1);
    TQuestionResultForm *window = questionWindows().constFirst();
    window->document().AddQuestion(QStringLiteral("Не сохранится?"), {});

    FileDialog::answerNext(std::nullopt);
    give("SaveAsMenu");
    QCOMPARE(window->document().fileName(), path);
    QCOMPARE(fileBytes(path), original);
    QCOMPARE(QDir(session().dir().path()).entryList(QDir::Files).size(), 1);
}

void TestEditorCommands::saveWithNoChildWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Save, tool bar") << "SaveButton";
    QTest::newRow("Save, menu") << "Save";
    QTest::newRow("Save As") << "SaveAsMenu";
}

void TestEditorCommands::saveWithNoChildWindow()
{
    QFETCH(QString, command);

    // Also after the last question window has closed.
    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Закрыт"));
    window->subWindow()->close();
    QTRY_VERIFY(frame()->subWindowList().isEmpty());
    give(command);
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    QVERIFY(Prompts::takeShownMessages().isEmpty());
    QVERIFY(QDir(session().dir().path()).entryList(QDir::Files).isEmpty());
}

void TestEditorCommands::saveThatFailsGoesOn()
{
    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Не записать"));
    TQuestionResultForm *other = newQuestionWindow(frame(), QStringLiteral("Другой"));
    activate(window);
    const QString nowhere = session().dir().filePath("нет папки/тест.tst");
    FileDialog::answerNext(nowhere);
    Prompts::answerNextMessage(QMessageBox::Ok);
    give("SaveButton");

    const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("quizbuilder"));
    QVERIFY2(
        shown[0].text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(nowhere))),
        qPrintable(shown[0].text));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The test stays unbound; both windows are as they were.
    QCOMPARE(window->document().fileName(), QString());
    QCOMPARE(questionWindows(), (QList<TQuestionResultForm *>{window, other}));

    // The program goes on: the next Save asks for a name again, and one in a folder that
    // exists writes the test.
    const QString good = session().dir().filePath("тест.tst");
    FileDialog::answerNext(good);
    give("SaveButton");
    QCOMPARE(window->document().fileName(), good);
    QVERIFY(QFile::exists(good));
    QCOMPARE(quiz::ReadTestFile(good)->TestName.text(), QStringLiteral("Не записать"));
}

void TestEditorCommands::aboutIsModal_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tool bar") << "BitBtn5";
    QTest::newRow("menu") << "N10";
}

void TestEditorCommands::aboutIsModal()
{
    QFETCH(QString, command);

    newQuestionWindow(frame(), QStringLiteral("Остаётся"));
    bool modal = false;
    auto seen = onNextModal([&modal](QWidget *window) {
        modal = window == AboutProgram && AboutProgram->isModal() && AboutProgram->isVisible();
        QTest::mouseClick(findControl<QPushButton>(AboutProgram, "OKBitBtn"), Qt::LeftButton);
    });
    give(command);
    QVERIFY(seen->acted);
    QVERIFY(modal);
    QVERIFY(!AboutProgram->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(questionWindows().size(), 1);
}

void TestEditorCommands::helpTwiceGivesOneWindow_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("tool bar twice") << "BitBtn6"
                                    << "BitBtn6";
    QTest::newRow("tool bar, then menu") << "BitBtn6"
                                         << "N11";
}

void TestEditorCommands::helpTwiceGivesOneWindow()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    give(first);
    QVERIFY(HelpForm->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // Centred over the main window the first time.
    QVERIFY((HelpForm->frameGeometry().center() - TestEditorForm->frameGeometry().center()).manhattanLength() <= 4);
    const QPoint placed = HelpForm->pos();

    give(second);
    int helpWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<THelpForm *>(w))
            ++helpWindows;
    QCOMPARE(helpWindows, 1);
    QVERIFY(HelpForm->isVisible());
    QCOMPARE(HelpForm->pos(), placed);

    // The author goes on working beside it.
    answerNewTest(QStringLiteral("С помощью"), true, Close::Yes);
    give("BitBtn1");
    QCOMPARE(questionWindows().size(), 1);
    QVERIFY(HelpForm->isVisible());
}

void TestEditorCommands::exitWithUnsavedTests_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tool bar") << "BitBtn7";
    QTest::newRow("menu") << "N8";
}

void TestEditorCommands::exitWithUnsavedTests()
{
    QFETCH(QString, command);

    // The changed test asks (tst_closeask answers it every way); its changes are discarded.
    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Не сохранён"));
    window->document().AddQuestion(QStringLiteral("Пропадёт?"), {{QStringLiteral("Да"), true}});
    newQuestionWindow(frame(), QStringLiteral("Не изменён"));
    Prompts::answerNextMessage(QMessageBox::Discard);
    give(command);
    QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the window
    QVERIFY(!TestEditorForm->isVisible());
    const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Тест «Не сохранён» изменён. Сохранить изменения?"));
}

EDITOR_TEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"
