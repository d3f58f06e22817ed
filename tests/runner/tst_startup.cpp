// Start-up in its order, the splash window with its colour key, and the help window.

#include "RunnerSupport.h"
#include "support/Controls.h"
#include "support/ProgramHelp.h"
#include "support/TestCase.h"

#include "HelpUnit.h"
#include "SplashUnit.h"
#include "Startup.h"
#include "TestUnit.h"

#include "platform/core/Random.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Prompts.h"

#include <QBitmap>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QtTest>

using namespace runner;
using namespace Qt::StringLiterals;

using namespace runner_test;
using runner::StartupStep;

namespace {

const QColor Teal(0, 128, 128);
const QColor Aqua(0, 255, 255);

// The help text's paragraphs, exactly.
const QStringList HelpParagraphs{
    QStringLiteral("Как работать в программе тестера \"Кругозорик\":"),
    QStringLiteral("Нажмите кнопку \"Открыть файл теста\". В появившемся диалоговом окне выберите нужный тест "
                   "(программа открывает только тестовые файлы), нажмите \"Открыть\"."),
    QStringLiteral("Нажмите ставшую доступной кнопку \"Запустить тест\". В окне появится вопрос, варианты ответов на "
                   "него, а в маленьком окошке \"Всего вопросов\" появится цифра - общее количество вопросов в данном "
                   "тесте. Во второе окошко - \"Выбор количества вопросов\" - нужно ввести число вопросов, на которые "
                   "должен ответить испытуемый. Если цифра не будет введена, то программа предоставит для ответа 5 "
                   "вопросов."),
    QStringLiteral("Поставьте галочки рядом с ответами, которые Вы считаете верными (их может быть несколько) и "
                   "нажмите  кнопку \"Далее\".  Ответив на все  вопросы, Вы получите результат с указанием количества "
                   "ошибок. Нажмите \"OK\" - и программа очистится для следующего экзаменуемого."),
    QStringLiteral("Вопросы выбираются по методу случайных чисел, поэтому при повторной загрузке того же теста состав "
                   "и порядок вопросов не будут совпадать."),
    QStringLiteral("Успеха!!!"),
};

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// What the main window shows after "Запустить тест" on the file it took: the boxes that came
// (each answered OK), the caption and the question on screen.
struct AfterRun
{
    QStringList messages;
    QString caption;
    QString question;
    bool runEnabled = false;

    bool operator==(const AfterRun &) const = default;
};

AfterRun pressRun()
{
    AfterRun seen;
    seen.runEnabled = findControl<QPushButton>(TestForm, QStringLiteral("RunButton"))->isEnabled();
    platform::Prompts::answerNextMessage(QMessageBox::Ok);
    clickButton(TestForm, QStringLiteral("RunButton"));
    for (const platform::Prompts::Shown &shown : platform::Prompts::takeShownMessages())
        seen.messages << shown.text;
    // An answer no box took is withdrawn.
    platform::Prompts::resetForTesting();
    seen.caption = TestForm->windowTitle();
    seen.question = findControl<QLabel>(TestForm, QStringLiteral("QuestionLabel"))->text();
    return seen;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            windows << w;
    }
    return windows;
}

} // namespace

class StartupTest : public TestCase
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        runner::shutDown();
        QVERIFY(!TestForm && !HelpForm && !SplashForm);
        QVERIFY(platform::Prompts::takeShownMessages().isEmpty());
        resetPlatform();
    }

    // --- Start-up ----------------------------------------------------------------------

    void startUp_inTheGivenOrder()
    {
        QList<StartupStep> steps;
        PaintCounter paints;
        qint64 splashIcon = 0;
        QString failure;
        const auto expect = [&](bool condition, const char *what) {
            if (!condition && failure.isEmpty())
                failure = QString::fromLatin1(what);
        };
        runner::startUp(std::chrono::milliseconds(0), [&](StartupStep step) {
            steps << step;
            switch (step) {
            case StartupStep::SplashCreated:
                expect(SplashForm && !SplashForm->isVisible(), "splash made hidden");
                splashIcon = SplashForm->windowIcon().cacheKey();
                expect(!TestForm && !HelpForm, "no other window before the splash");
                SplashForm->installEventFilter(&paints);
                break;
            case StartupStep::SplashPainted:
                expect(SplashForm->isVisible(), "splash shown");
                expect(paints.paints >= 1, "splash painted before the other windows are made");
                expect(!TestForm && !HelpForm, "main and help windows not made yet");
                expect(visibleWindows() == QList<QWidget *>{SplashForm}, "splash alone on screen");
                break;
            case StartupStep::MainWindowCreated:
                expect(TestForm && !TestForm->isVisible(), "main window made hidden");
                expect(SplashForm && SplashForm->isVisible(), "splash still shown");
                expect(!SplashForm->parentWidget(), "splash has no owner");
                break;
            case StartupStep::HelpWindowCreated:
                expect(HelpForm && !HelpForm->isVisible(), "help window made hidden");
                expect(SplashForm && SplashForm->isVisible(), "splash still shown");
                break;
            case StartupStep::SplashDestroyed:
                expect(!SplashForm, "splash destroyed");
                expect(!TestForm->isVisible(), "main window not yet shown");
                expect(visibleWindows().isEmpty(), "no window on screen between splash and main window");
                break;
            case StartupStep::MainWindowShown:
                expect(TestForm->isVisible(), "main window shown");
                expect(!HelpForm->isVisible(), "help window hidden at start");
                break;
            }
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QList<StartupStep> expected{StartupStep::SplashCreated, StartupStep::SplashPainted,
            StartupStep::MainWindowCreated, StartupStep::HelpWindowCreated, StartupStep::SplashDestroyed,
            StartupStep::MainWindowShown};
        QCOMPARE(steps, expected);
        QCOMPARE(TestForm->windowTitle(), QStringLiteral("Программа тестирования \"Кругозорик\""));
        QVERIFY(!TestForm->parentWidget());
        QVERIFY(!HelpForm->parentWidget());
        // Every window bears the one program's icon, in every size of the desktop's icon theme.
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(splashIcon, icon.cacheKey());
        QCOMPARE(TestForm->windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(HelpForm->windowIcon().cacheKey(), icon.cacheKey());
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
        }
        // The main window is centred on the screen.
        const QRect screen = TestForm->screen()->availableGeometry();
        QVERIFY(qAbs(TestForm->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(TestForm->geometry().center().y() - screen.center().y()) <= 1);
    }

    void splashTime_isTwoSeconds() { QCOMPARE(runner::SplashTime, std::chrono::milliseconds(2000)); }

    // Closing the main window ends the event loop at once, also with the help window open.
    void closingMainWindow_endsEventLoop_evenWithHelpOpen()
    {
        runner::startUp(std::chrono::milliseconds(0));
        QVERIFY(QTest::qWaitForWindowExposed(TestForm));
        QVERIFY(clickButton(TestForm, QStringLiteral("BitBtn1")));
        QVERIFY(HelpForm->isVisible());
        bool timedOut = false;
        QTimer::singleShot(0, TestForm, [] { clickButton(TestForm, QStringLiteral("ExitButton")); });
        QTimer::singleShot(10000, qApp, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!TestForm->isVisible());
    }

    // --- The command line ----------------------------------------------------------------

    void readCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("testFile");
        QTest::addColumn<bool>("refused");
        // What the box says when refused.
        QTest::addColumn<QString>("says");
        const QString absolute = fixturePath(QStringLiteral("three_questions.tst"));
        QTest::newRow("nothing") << QStringList{} << QString() << false << QString();
        QTest::newRow("absolute") << QStringList{absolute} << absolute << false << QString();
        QTest::newRow("relative") << QStringList{u"Физика/Тест 7.tst"_s}
                                  << QDir::current().absoluteFilePath(u"Физика/Тест 7.tst"_s) << false << QString();
        QTest::newRow("after --") << QStringList{u"--"_s, u"-тест.tst"_s}
                                  << QDir::current().absoluteFilePath(u"-тест.tst"_s) << false << QString();
        QTest::newRow("two files") << QStringList{absolute, absolute} << QString() << true
                                   << u"Укажите не больше одного файла теста."_s;
        // Qt's own text, in Russian in the program.
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s, absolute} << QString() << true << u"bogus"_s;
    }
    // At most one file, taken as an absolute path; anything else is refused in a Russian box.
    void readCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, testFile);
        QFETCH(bool, refused);
        QFETCH(QString, says);
        if (refused)
            platform::Prompts::answerNextMessage(QMessageBox::Ok);
        const std::optional<CommandLine> read = runner::readCommandLine(QStringList{u"quizrunner"_s} + arguments);
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(read.has_value(), !refused);
        QCOMPARE(shown.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            QVERIFY2(shown[0].text.contains(says), qPrintable(shown[0].text));
            return;
        }
        QCOMPARE(read->testFile, testFile);
    }

    // A file named on the command line is taken as if chosen in the open dialog: "Запустить
    // тест" then reads it with the same errors and silent refusals.
    void commandLineFile_isTakenAsChosen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("asking");
        QTest::newRow("test") << fixturePath(QStringLiteral("three_questions.tst")) << 0 << true;
        QTest::newRow("missing") << fixturePath(QStringLiteral("нет такого.tst")) << 1 << false;
        QTest::newRow("not a test") << fixturePath(QStringLiteral("sig_byte1.tst")) << 0 << false;
    }
    void commandLineFile_isTakenAsChosen()
    {
        QFETCH(QString, file);
        QFETCH(int, messages);
        QFETCH(bool, asking);
        // The same question drawn on both ways.
        platform::setRandomIndexForTesting([](int) { return 0; });

        runner::startUp(std::chrono::milliseconds(0));
        platform::FileDialog::answerNext(file);
        QVERIFY(clickButton(TestForm, QStringLiteral("OpenButton")));
        const AfterRun throughDialog = pressRun();
        runner::shutDown();

        runner::startUp(std::chrono::milliseconds(0));
        const std::optional<CommandLine> commandLine = runner::readCommandLine({u"quizrunner"_s, file});
        QVERIFY(commandLine);
        runner::takeCommandLine(*commandLine);
        QCOMPARE(TestForm->run().fileName(), file);
        QVERIFY(!findControl<QPushButton>(TestForm, QStringLiteral("NextButton"))->isEnabled());
        const AfterRun named = pressRun();

        QVERIFY(named.runEnabled);
        QCOMPARE(named.messages.size(), messages);
        QCOMPARE(TestForm->run().isAsking(), asking);
        QCOMPARE(named.question.isEmpty(), !asking);
        QCOMPARE(named, throughDialog);
    }

    // The built program's help is Russian and names the file it takes.
    void help_isRussian()
    {
        const QString help = programHelp(QStringLiteral(QUIZRUNNER_PATH));
        QVERIFY(!help.isNull());
        const QString usage = help.section(u'\n', 0, 0);
        QVERIFY2(hasCyrillic(usage) && usage.contains(u"quizrunner"_s), qPrintable(help));
        QVERIFY2(help.contains(u"--help"_s) && help.contains(u"Показать эту справку"_s), qPrintable(help));
        QVERIFY2(help.contains(u"[файл]"_s) && help.contains(u"«Запустить тест»"_s), qPrintable(help));
    }

    // --- The splash window ---------------------------------------------------------------

    void splash_window()
    {
        TSplashForm splash;
        QCOMPARE(splash.windowTitle(), QStringLiteral("Добро пожаловать в программу теста \"Кругозорик\"!!!"));
        QCOMPARE(splash.size(), QSize(732, 511)); // the client area of the 740 x 538 window
        QCOMPARE(splash.font().family(), QStringLiteral("Arial"));
        QCOMPARE(splash.font().pixelSize(), 21);
        QVERIFY(!splash.font().bold() && !splash.font().italic());
        QCOMPARE(splash.palette().color(QPalette::Active, QPalette::WindowText), Teal);
        QVERIFY(splash.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void splash_greeting()
    {
        TSplashForm splash;
        auto *aqua = findControl<QLabel>(&splash, QStringLiteral("Label1"));
        auto *teal = findControl<QLabel>(&splash, QStringLiteral("Label2"));
        QVERIFY(aqua && teal);
        for (QLabel *label : {aqua, teal}) {
            QCOMPARE(label->text(), QStringLiteral("Добро пожаловать в программу теста!"));
            QCOMPARE(label->font().pixelSize(), 21);
            QCOMPARE(label->font().family(), QStringLiteral("Arial"));
            QVERIFY(!label->font().bold() && !label->font().italic());
        }
        // Sized to the text, from the given left and top: the teal copy 2 pixels right and down.
        const int textWidth = QFontMetrics(aqua->font()).horizontalAdvance(aqua->text());
        QVERIFY(aqua->width() >= textWidth && aqua->width() <= textWidth + 4);
        QCOMPARE(aqua->geometry(), QRect(200, 248, aqua->width(), 24));
        QCOMPARE(teal->geometry(), QRect(202, 250, aqua->width(), 24));
        QCOMPARE(aqua->palette().color(QPalette::Active, QPalette::WindowText), Aqua);
        QCOMPARE(teal->palette().color(QPalette::Active, QPalette::WindowText), Teal);
        QVERIFY(aqua->autoFillBackground()); // opaque, in the window's colour
        QCOMPARE(aqua->palette().color(QPalette::Window), splash.palette().color(QPalette::Window));
        QVERIFY(!teal->autoFillBackground()); // transparent
        // The teal copy lies over the aqua one.
        QCOMPARE(splash.childAt(300, 260), static_cast<QWidget *>(teal));
        QCOMPARE(splash.childAt(201, 249), static_cast<QWidget *>(aqua));
    }

    void splash_pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("source");
        QTest::newRow("Image1") << "Image1" << QRect(32, 16, 169, 225) << ":/runner/pictures/splash1.jpg";
        QTest::newRow("Image2") << "Image2" << QRect(552, 288, 153, 201) << ":/runner/pictures/splash2.jpg";
        QTest::newRow("Image3") << "Image3" << QRect(232, 16, 281, 217) << ":/runner/pictures/splash3.jpg";
        QTest::newRow("Image4") << "Image4" << QRect(32, 280, 161, 217) << ":/runner/pictures/splash4.jpg";
        QTest::newRow("Image5") << "Image5" << QRect(536, 16, 162, 225) << ":/runner/pictures/splash5.jpg";
        QTest::newRow("Image6") << "Image6" << QRect(232, 296, 281, 185) << ":/runner/pictures/splash6.jpg";
    }
    void splash_pictures()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, source);
        TSplashForm splash;
        auto *picture = findControl<platform::PictureBox>(&splash, name);
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), geometry);
        QCOMPARE(picture->source(), source);
        QCOMPARE(picture->placement(), platform::PictureBox::ShrinkTopLeft);
        if (!picture->naturalSize().isValid())
            return; // the picture is not there (yet): the box shows nothing
        QCOMPARE(picture->pictureRect().topLeft(), QPoint(0, 0));
        QVERIFY(QRect(QPoint(0, 0), geometry.size()).contains(picture->pictureRect()));
    }

    void colourKeyMask_seesThroughPureBlackOnly()
    {
        QImage image(4, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(1, 0, qRgb(1, 0, 0));
        image.setPixel(2, 0, qRgb(255, 255, 255));
        image.setPixel(3, 0, qRgb(0, 0, 1));
        const QRegion shown(TSplashForm::colourKeyMask(image));
        QVERIFY(!shown.contains(QPoint(0, 0)));
        QVERIFY(shown.contains(QPoint(1, 0)));
        QVERIFY(shown.contains(QPoint(2, 0)));
        QVERIFY(shown.contains(QPoint(3, 0)));
    }

    // The rendered window's black pixels, wherever they come from, become see-through.
    void applyColourKey_masksBlackOfRenderedWindow()
    {
        TSplashForm splash;
        auto *aqua = findControl<QLabel>(&splash, QStringLiteral("Label1"));
        QPalette palette = aqua->palette();
        palette.setColor(QPalette::Window, Qt::black);
        aqua->setPalette(palette);
        splash.applyColourKey();
        const QRegion shown = splash.mask();
        QVERIFY(!shown.isEmpty());
        QVERIFY(!shown.contains(QPoint(570, 252))); // the greeting's black background, past its text
        QVERIFY(shown.contains(QPoint(5, 5))); // the window's own colour
        QVERIFY(shown.contains(QPoint(720, 500)));
    }

    // --- The help window -----------------------------------------------------------------

    void help_window()
    {
        THelpForm help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Помощь"));
        QCOMPARE(help.size(), QSize(688, 471)); // the client area of the 696 x 498 window
        QCOMPARE(help.font().family(), QStringLiteral("Arial"));
        QCOMPARE(help.font().pixelSize(), 12);
        QVERIFY(!help.font().bold() && !help.font().italic());
        QCOMPARE(help.palette().color(QPalette::Active, QPalette::WindowText), Teal);
        QVERIFY(!help.testAttribute(Qt::WA_SetWindowIcon)); // the program's icon, none of its own
        QVERIFY(!help.isVisible());
        QVERIFY(!help.isModal());
    }

    void help_controls()
    {
        THelpForm help;
        auto *text = findControl<QLabel>(&help, QStringLiteral("StaticText1"));
        auto *ok = findControl<QPushButton>(&help, QStringLiteral("BitBtn1"));
        QVERIFY(text && ok);
        QCOMPARE(text->geometry(), QRect(8, 8, 673, 401));
        QCOMPARE(text->font().pixelSize(), 19);
        QCOMPARE(text->font().family(), QStringLiteral("Arial"));
        QVERIFY(!text->font().bold() && !text->font().italic());
        QCOMPARE(text->palette().color(QPalette::Active, QPalette::WindowText), Teal);
        QCOMPARE(text->focusPolicy(), Qt::NoFocus);
        QVERIFY(text->wordWrap());
        QCOMPARE(text->textFormat(), Qt::PlainText);

        QCOMPARE(ok->geometry(), QRect(544, 424, 65, 33));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->iconSize(), QSize(16, 16));
        QCOMPARE(ok->font().pixelSize(), 13);
        QVERIFY(ok->font().bold() && ok->font().italic());
        QCOMPARE(ok->palette().color(QPalette::Active, QPalette::ButtonText), Teal);
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
        QVERIFY(ok->focusPolicy() & Qt::TabFocus);
    }

    // Six paragraphs, each word for word, one per line, in order; and they fit the box.
    void help_text()
    {
        THelpForm help;
        auto *label = findControl<QLabel>(&help, QStringLiteral("StaticText1"));
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), HelpParagraphs.size());
        QCOMPARE(lines.first().trimmed(), HelpParagraphs.first()); // the heading may be indented
        for (qsizetype i = 1; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), HelpParagraphs.at(i));
        QVERIFY(lines.at(3).contains(QStringLiteral("нажмите  кнопку \"Далее\".  Ответив на все  вопросы")));

        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
        QVERIFY2(needed.height() <= label->height(), qPrintable(QString::number(needed.height())));
    }

    void help_firstShowingCentredOverMainWindow_laterWhereLeft()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 50, 779, 609);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        THelpForm help;
        help.showOver(&mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QRect over = mainWindow.frameGeometry();
        const QRect frame = help.frameGeometry();
        QVERIFY2(qAbs(frame.center().x() - over.center().x()) <= 1 && qAbs(frame.center().y() - over.center().y()) <= 1,
            qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));

        help.move(10, 20);
        QVERIFY(clickButton(&help, QStringLiteral("BitBtn1")));
        QVERIFY(!help.isVisible());
        help.showOver(&mainWindow);
        QVERIFY(help.isVisible());
        QTRY_COMPARE(help.pos(), QPoint(10, 20));
    }

    void help_centredClampedToZero()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(0, 0, 300, 200);
        THelpForm help;
        help.showOver(&mainWindow);
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.frameGeometry().topLeft(), QPoint(0, 0));
    }

    // "OK" and the close button only hide it; it comes back with the same text.
    void help_okAndCloseHide()
    {
        THelpForm help;
        const QString text = findControl<QLabel>(&help, QStringLiteral("StaticText1"))->text();
        help.showOver(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(clickButton(&help, QStringLiteral("BitBtn1")));
        QVERIFY(!help.isVisible());
        help.showOver(nullptr);
        QVERIFY(help.isVisible());
        QVERIFY(help.close());
        QVERIFY(!help.isVisible());
        help.showOver(nullptr);
        QVERIFY(help.isVisible());
        QCOMPARE(findControl<QLabel>(&help, QStringLiteral("StaticText1"))->text(), text);
        QVERIFY(!help.testAttribute(Qt::WA_QuitOnClose));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
