// The runner's main window, shown offscreen and driven like a teacher and a pupil would.

#include "RunnerSupport.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "HelpUnit.h"
#include "Startup.h"
#include "TestUnit.h"

#include "platform/core/Random.h"
#include "platform/gui/Hints.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Prompts.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

using namespace runner;

using namespace runner_test;
using platform::FileDialog;
using platform::Prompts;

namespace {

const QString StartCaption = QStringLiteral("Программа тестирования \"Кругозорик\"");
const QColor Teal(0, 128, 128);

} // namespace

class TestFormTest : public TestCase
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TTestForm> m_form;
    // Rejects at once any modal window that a test did not answer, so none can hang.

    template <typename T>
    T *control(const QString &name) const
    {
        return findControl<T>(m_form, name);
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QLineEdit *edit(const QString &name) const { return control<QLineEdit>(name); }
    QListWidget *checkList() const { return control<QListWidget>(QStringLiteral("QuestionCheckList")); }
    QString questionText() const { return control<QLabel>(QStringLiteral("QuestionLabel"))->text(); }
    QStringList answerLines() const
    {
        QStringList lines;
        for (int i = 0; i < checkList()->count(); ++i)
            lines << checkList()->item(i)->text();
        return lines;
    }
    QString statusText() const { return control<QStatusBar>(QStringLiteral("StatusBar1"))->currentMessage(); }
    bool press(const QString &name) { return clickButton(m_form.get(), name); }
    // The pointer away from every window, so that no hint is current.
    static void parkPointer()
    {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        QCoreApplication::processEvents();
    }

    // The teacher picks a file in the open dialog.
    bool chooseFile(const QString &path)
    {
        FileDialog::answerNext(path);
        return press(QStringLiteral("OpenButton"));
    }
    QString newFile(const QString &name, const QString &title, int questions)
    {
        return writeTest(QDir(m_dir.path()), name, title, numberedQuestions(questions));
    }
    // Presses "Дальше" until the result box comes (answered OK); gives the number of
    // presses (-1 if it never came) and the box as it was asked for.
    int pressNextUntilResult(Prompts::Shown *box = nullptr, QStringList *shown = nullptr)
    {
        Prompts::answerNextMessage(QMessageBox::Ok);
        for (int press = 1; press <= 50; ++press) {
            if (shown)
                shown->append(questionText());
            if (!this->press(QStringLiteral("NextButton")))
                break;
            const QList<Prompts::Shown> boxes = Prompts::takeShownMessages();
            if (!boxes.isEmpty()) {
                if (box)
                    *box = boxes.first();
                return press;
            }
        }
        Prompts::resetForTesting();
        return -1;
    }
    // The window's state as the state table sees it.
    void verifyEmptyBoxes()
    {
        QVERIFY(questionText().isEmpty());
        QCOMPARE(checkList()->count(), 0);
        QVERIFY(edit(QStringLiteral("Edit1"))->text().isEmpty());
        QVERIFY(edit(QStringLiteral("CountEdit"))->text().isEmpty());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        resetPlatform();
        parkPointer();
        m_form = std::make_unique<TTestForm>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        parkPointer(); // the application's hint outlives the window: leave it empty
        m_form.reset();
        QVERIFY2(unexpectedModals().isEmpty(), qPrintable(unexpectedModals().join(u", ")));
        QVERIFY(Prompts::takeShownMessages().isEmpty()); // every box a test caused was looked at
        resetPlatform();
    }

    // --- The window: its controls, their places, fonts and texts -------------------------

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry"); // in the client area
        QTest::newRow("Image1") << "Image1"
                                << "platform::PictureBox" << QRect(8, 64, 329, 445);
        QTest::newRow("Label2") << "Label2"
                                << "QLabel" << QRect(451, 511, 134, 16);
        QTest::newRow("ToolBar1") << "ToolBar1"
                                  << "runner::ToolBar" << QRect(0, 0, 779, 57);
        QTest::newRow("OpenButton") << "OpenButton"
                                    << "QPushButton" << QRect(0, 2, 49, 47);
        QTest::newRow("RunButton") << "RunButton"
                                   << "QPushButton" << QRect(49, 2, 48, 47);
        QTest::newRow("BitBtn1") << "BitBtn1"
                                 << "QPushButton" << QRect(97, 2, 48, 47);
        QTest::newRow("ExitButton") << "ExitButton"
                                    << "QPushButton" << QRect(145, 2, 48, 47);
        QTest::newRow("QuestionLabel") << "QuestionLabel"
                                       << "QLabel" << QRect(363, 48, 401, 41);
        QTest::newRow("QuestionCheckList") << "QuestionCheckList"
                                           << "QListWidget" << QRect(344, 96, 420, 409);
        QTest::newRow("StatusBar1") << "StatusBar1"
                                    << "QStatusBar" << QRect(0, 580, 779, 29);
        QTest::newRow("NextButton") << "NextButton"
                                    << "QPushButton" << QRect(659, 511, 91, 33);
        QTest::newRow("CountEdit") << "CountEdit"
                                   << "QLineEdit" << QRect(595, 543, 41, 24);
        QTest::newRow("Edit1") << "Edit1"
                               << "QLineEdit" << QRect(595, 511, 41, 24);
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QCOMPARE(m_form->size(), QSize(779, 609)); // the client area
        auto *widget = control<QWidget>(name);
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QVERIFY(placedAt(widget, QRect(widget->mapTo(m_form.get(), QPoint(0, 0)), widget->size()), geometry));
    }

    // Label1 is as wide as its text and ends 10 pixels left of the edit boxes, as Label2
    // does; it keeps that place when the window grows.
    void label1_sizedToItsText_endsBeforeEditBoxes()
    {
        auto *label = control<QLabel>(QStringLiteral("Label1"));
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        QVERIFY2(label->width() >= textWidth, qPrintable(QString::number(label->width())));
        QVERIFY(label->width() <= textWidth + 4);
        QCOMPARE(label->geometry().right() + 1, 585);
        QCOMPARE(label->y(), 543);
        QCOMPARE(label->height(), 18);
        QCOMPARE(control<QLabel>(QStringLiteral("Label2"))->geometry().right() + 1, 585);
        QCOMPARE(edit(QStringLiteral("CountEdit"))->x() - 10, 585);

        m_form->resize(979, 709);
        QTRY_COMPARE(label->geometry().right() + 1, 785);
        QCOMPARE(label->y(), 643);
        QCOMPARE(edit(QStringLiteral("CountEdit"))->x() - 10, 785);
    }

    // "Всего вопросов:" and every other italic label show their last letters whole.
    void italicLabels_keepTheirLastPixels()
    {
        const QStringList cut = labelsCuttingTheirText(m_form.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
    }

    void toolBarButtons_areOnTheToolBar_questionLabelAboveIt()
    {
        auto *toolBar = control<QToolBar>(QStringLiteral("ToolBar1"));
        for (const char *name : {"OpenButton", "RunButton", "BitBtn1", "ExitButton"})
            QCOMPARE(button(QString::fromLatin1(name))->parentWidget(), toolBar);
        // QuestionLabel reaches 9 pixels into the tool bar's lower band and lies above it.
        QCOMPARE(m_form->childAt(400, 52), control<QWidget>(QStringLiteral("QuestionLabel")));
        QCOMPARE(m_form->childAt(400, 20), static_cast<QWidget *>(toolBar));
    }

    void atStart_stateAndCaption()
    {
        QCOMPARE(m_form->windowTitle(), StartCaption);
        QVERIFY(!button(QStringLiteral("RunButton"))->isEnabled());
        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        for (const char *name : {"OpenButton", "BitBtn1", "ExitButton"})
            QVERIFY(button(QString::fromLatin1(name))->isEnabled());
        QVERIFY(checkList()->isEnabled());
        QVERIFY(edit(QStringLiteral("CountEdit"))->isEnabled());
        QVERIFY(edit(QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(!edit(QStringLiteral("Edit1"))->isReadOnly());
        verifyEmptyBoxes();
        QVERIFY(statusText().isEmpty());
        QVERIFY(m_form->run().fileName().isEmpty());
        QVERIFY(m_form->run().questions().isEmpty());
        // No button is the window's Enter or Esc button.
        for (QPushButton *b : m_form->findChildren<QPushButton *>())
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
    }

    void captionsAndPictures()
    {
        QCOMPARE(control<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("Выбор количества вопросов:"));
        QCOMPARE(control<QLabel>(QStringLiteral("Label2"))->text(), QStringLiteral("Всего вопросов:"));
        QCOMPARE(button(QStringLiteral("NextButton"))->text(), QStringLiteral("Дальше"));
        for (const char *name : {"OpenButton", "RunButton", "BitBtn1", "ExitButton"})
            QVERIFY(button(QString::fromLatin1(name))->text().isEmpty());
        auto *picture = control<platform::PictureBox>(QStringLiteral("Image1"));
        QCOMPARE(picture->source(), QStringLiteral(":/runner/pictures/main.jpg"));
        QCOMPARE(picture->placement(), platform::PictureBox::ShrinkTopLeft);
        auto *label = control<QLabel>(QStringLiteral("QuestionLabel"));
        QVERIFY(label->wordWrap());
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void glyphSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("iconSize");
        QTest::newRow("OpenButton") << "OpenButton" << QSize(17, 17);
        QTest::newRow("RunButton") << "RunButton" << QSize(35, 35);
        QTest::newRow("BitBtn1") << "BitBtn1" << QSize(16, 16);
        QTest::newRow("ExitButton") << "ExitButton" << QSize(16, 16);
        QTest::newRow("NextButton") << "NextButton" << QSize(20, 20);
    }
    void glyphSizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, iconSize);
        QCOMPARE(button(name)->iconSize(), iconSize);
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("teal");
        QTest::newRow("window") << "" << 13 << true << true << false;
        QTest::newRow("Label1") << "Label1" << 16 << true << true << true;
        QTest::newRow("Label2") << "Label2" << 16 << true << true << true;
        QTest::newRow("ToolBar1") << "ToolBar1" << 13 << true << true << false;
        QTest::newRow("QuestionLabel") << "QuestionLabel" << 16 << true << true << false;
        QTest::newRow("QuestionCheckList") << "QuestionCheckList" << 16 << true << false << false;
        QTest::newRow("NextButton") << "NextButton" << 13 << true << false << true;
        QTest::newRow("CountEdit") << "CountEdit" << 13 << true << true << false;
        QTest::newRow("Edit1") << "Edit1" << 13 << true << true << false;
    }
    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, teal);
        QWidget *widget = name.isEmpty() ? m_form.get() : control<QWidget>(name);
        QVERIFY(widget);
        const QFont font = widget->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), italic);
        const QPalette::ColorRole role =
            qobject_cast<QPushButton *>(widget) ? QPalette::ButtonText : QPalette::WindowText;
        const QColor defaultText = QApplication::palette(widget).color(QPalette::Active, role);
        QCOMPARE(widget->palette().color(QPalette::Active, role), teal ? Teal : defaultText);
    }

    void statusBar_keepsSystemFont()
    {
        auto *statusBar = control<QStatusBar>(QStringLiteral("StatusBar1"));
        QCOMPARE(statusBar->font(), QApplication::font(statusBar));
        QVERIFY(statusBar->isSizeGripEnabled());
    }

    // A disabled button greys its caption as usual: only the active colours are teal.
    void nextButton_disabledTextNotTeal()
    {
        const QPalette palette = button(QStringLiteral("NextButton"))->palette();
        QVERIFY(palette.color(QPalette::Disabled, QPalette::ButtonText) != Teal);
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::ButtonText), Teal);
    }

    void hintsAndAccessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("iconOnly");
        QTest::newRow("OpenButton") << "OpenButton"
                                    << "Открыть файл теста" << true;
        QTest::newRow("RunButton") << "RunButton"
                                   << "Запустить тест" << true;
        QTest::newRow("BitBtn1") << "BitBtn1"
                                 << "Помощь" << true;
        QTest::newRow("ExitButton") << "ExitButton"
                                    << "Выход" << true;
        QTest::newRow("NextButton") << "NextButton"
                                    << "Переход к следующему вопросу" << false;
        QTest::newRow("CountEdit") << "CountEdit"
                                   << "Выбрать число вопросов для тестирования" << false;
        QTest::newRow("Edit1") << "Edit1"
                               << "Количество вопросов в списке теста" << false;
    }
    void hintsAndAccessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(bool, iconOnly);
        auto *widget = control<QWidget>(name);
        QCOMPARE(widget->toolTip(), hint);
        if (iconOnly)
            QCOMPARE(widget->accessibleName(), hint);
    }

    void unhintedControls_haveNoHint()
    {
        for (const char *name :
            {"Image1", "Label1", "Label2", "ToolBar1", "QuestionLabel", "QuestionCheckList", "StatusBar1"})
            QVERIFY2(platform::HintRoute::hintOf(control<QWidget>(QString::fromLatin1(name))).isEmpty(), name);
        QVERIFY(m_form->toolTip().isEmpty());
    }

    // The pointer on a hinted control puts its hint into the status bar; on the check list,
    // which has none, the status bar is emptied.
    void hints_reachStatusBar_data() { hintsAndAccessibleNames_data(); }
    void hints_reachStatusBar()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        auto *widget = control<QWidget>(name);
        QTest::mouseMove(widget, widget->rect().center());
        QTRY_COMPARE(statusText(), hint);
        QTest::mouseMove(checkList()->viewport(), checkList()->viewport()->rect().center());
        QTRY_COMPARE(statusText(), QString());
    }

    void tabOrder()
    {
        QStringList order;
        QWidget *start = button(QStringLiteral("OpenButton"));
        QWidget *w = start;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && w->window() == m_form.get())
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != start);
        const QStringList expected{QStringLiteral("OpenButton"), QStringLiteral("RunButton"),
            QStringLiteral("ExitButton"), QStringLiteral("BitBtn1"), QStringLiteral("QuestionCheckList"),
            QStringLiteral("NextButton"), QStringLiteral("CountEdit"), QStringLiteral("Edit1")};
        QCOMPARE(order, expected);
    }

    // Widening and heightening keep the anchored distances.
    void resize_keepsAnchoredDistances_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // in the client area of 979 x 709
        QTest::newRow("Image1") << "Image1" << QRect(8, 64, 529, 545);
        QTest::newRow("Label2") << "Label2" << QRect(651, 611, 134, 16);
        QTest::newRow("ToolBar1") << "ToolBar1" << QRect(0, 0, 979, 57);
        QTest::newRow("ExitButton") << "ExitButton" << QRect(145, 2, 48, 47);
        QTest::newRow("QuestionLabel") << "QuestionLabel" << QRect(563, 48, 401, 41);
        QTest::newRow("QuestionCheckList") << "QuestionCheckList" << QRect(544, 96, 420, 509);
        QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 680, 979, 29);
        QTest::newRow("NextButton") << "NextButton" << QRect(859, 611, 91, 33);
        QTest::newRow("CountEdit") << "CountEdit" << QRect(795, 643, 41, 24);
        QTest::newRow("Edit1") << "Edit1" << QRect(795, 611, 41, 24);
    }
    void resize_keepsAnchoredDistances()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        m_form->resize(979, 709);
        auto *widget = control<QWidget>(name);
        // The controls follow together, in the window's resize.
        QTRY_COMPARE(control<QWidget>(QStringLiteral("NextButton"))->geometry(), QRect(859, 611, 91, 33));
        QVERIFY(placedAt(widget, QRect(widget->mapTo(m_form.get(), QPoint(0, 0)), widget->size()), geometry));
        // And back to the design size.
        m_form->resize(779, 609);
        QTRY_COMPARE(control<QWidget>(QStringLiteral("NextButton"))->geometry(), QRect(659, 511, 91, 33));
    }

    // --- The state table -----------------------------------------------------------------

    void openCancelled_changesNothing()
    {
        FileDialog::answerNext(std::nullopt);
        QVERIFY(press(QStringLiteral("OpenButton")));
        QVERIFY(!button(QStringLiteral("RunButton"))->isEnabled());
        QVERIFY(m_form->run().fileName().isEmpty());

        const QString path = newFile(QStringLiteral("a.tst"), QStringLiteral("А"), 3);
        QVERIFY(chooseFile(path));
        FileDialog::answerNext(std::nullopt);
        QVERIFY(press(QStringLiteral("OpenButton")));
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        QCOMPARE(m_form->run().fileName(), path);
    }

    void fileChosen_enablesRunOnly()
    {
        const QString path = newFile(QStringLiteral("a.tst"), QStringLiteral("Заголовок"), 3);
        QVERIFY(chooseFile(path));
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        QCOMPARE(m_form->windowTitle(), StartCaption);
        verifyEmptyBoxes();
        QCOMPARE(m_form->run().fileName(), path);
        QVERIFY(m_form->run().questions().isEmpty()); // nothing read yet
    }

    // A name that names no file, typed without an extension, is taken as it is; the error
    // comes with RunButton.
    void fileChosen_missingNameWithoutExtension_acceptedAsTyped()
    {
        const QString path = m_dir.filePath(QStringLiteral("нет-такого"));
        QVERIFY(chooseFile(path));
        QCOMPARE(m_form->run().fileName(), path);
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
    }

    void asking_showsQuestionTitleAndTotal()
    {
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
        QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("3"));
        QVERIFY(button(QStringLiteral("NextButton"))->isEnabled());
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        const quiz::QuestionRecord &onScreen = m_form->run().questions().at(m_form->run().currentIndex());
        QCOMPARE(questionText(), onScreen.QuestionText.text());
        QCOMPARE(checkList()->count(), onScreen.AnswerCount);
        for (int i = 0; i < checkList()->count(); ++i) {
            QListWidgetItem *item = checkList()->item(i);
            QCOMPARE(item->text(), onScreen.Answers[std::size_t(i)].text());
            QCOMPARE(item->checkState(), Qt::Unchecked);
            QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
        }
    }

    // The result box's exact text and look; then the window empties, the title stays.
    void finished_resultBoxThenCleared()
    {
        const QString path = newFile(QStringLiteral("eight.tst"), QStringLiteral("Восемь"), 8);
        QVERIFY(chooseFile(path));
        QVERIFY(press(QStringLiteral("RunButton")));
        // The first question right, the others wrong (nothing ticked).
        checkList()->item(0)->setCheckState(Qt::Checked);
        Prompts::Shown box;
        QStringList shown;
        QCOMPARE(pressNextUntilResult(&box, &shown), 5);
        QCOMPARE(box.caption, QStringLiteral("Внимание!!!"));
        QCOMPARE(box.text, QStringLiteral("Вы закончили тест  с количеством ошибок = 4"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        verifyEmptyBoxes();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Восемь"));
        QCOMPARE(m_form->run().fileName(), path);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 5); // none asked twice
    }

    // The box stands over the last question: the real box, closed with its OK button.
    void finished_realResultBoxOverLastQuestion()
    {
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        edit(QStringLiteral("CountEdit"))->setText(QStringLiteral("1"));
        const QString last = questionText();
        QString text, caption, questionDuring;
        int answersDuring = -1;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QList<QAbstractButton *> buttons;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons();
            questionDuring = questionText();
            answersDuring = checkList()->count();
            box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(press(QStringLiteral("NextButton")));
        QVERIFY(watcher->acted);
        QVERIFY(Prompts::takeShownMessages().size() == 1);
        QCOMPARE(text, QStringLiteral("Вы закончили тест  с количеством ошибок = 1"));
        QCOMPARE(caption, QStringLiteral("Внимание!!!"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(questionDuring, last);
        QVERIFY(answersDuring > 0);
        verifyEmptyBoxes();
    }

    void newRunAfterFinish_sameFile()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("nine.tst"), QStringLiteral("Девять"), 9)));
        QVERIFY(press(QStringLiteral("RunButton")));
        edit(QStringLiteral("CountEdit"))->setText(QStringLiteral("2"));
        QCOMPARE(pressNextUntilResult(), 2);

        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("9"));
        QCOMPARE(m_form->run().questions().size(), 9);
        QCOMPARE(m_form->run().askedCount(), 1);
        QCOMPARE(m_form->run().errorCount(), 0);
        Prompts::Shown box;
        QCOMPARE(pressNextUntilResult(&box), 5); // the count was emptied: 5 again
        QCOMPARE(box.text, QStringLiteral("Вы закончили тест  с количеством ошибок = 5"));
    }

    void newRunDuringRun_startsOver()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("six.tst"), QStringLiteral("Шесть"), 6)));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(press(QStringLiteral("NextButton")));
        QVERIFY(press(QStringLiteral("NextButton")));
        QCOMPARE(m_form->run().askedCount(), 3);
        QCOMPARE(m_form->run().errorCount(), 2);
        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(m_form->run().askedCount(), 1);
        QCOMPARE(m_form->run().errorCount(), 0);
        QCOMPARE(m_form->run().questions().size(), 6);
        QVERIFY(!questionText().isEmpty());
        QVERIFY(button(QStringLiteral("NextButton"))->isEnabled());
    }

    void anotherFileChosenDuringRun_runGoesOn()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("first.tst"), QStringLiteral("Первый"), 4)));
        QVERIFY(press(QStringLiteral("RunButton")));
        const QString question = questionText();
        const QStringList answers = answerLines();
        const QString other = writeTest(QDir(m_dir.path()), QStringLiteral("second.tst"), QStringLiteral("Второй"),
            {makeQuestion(QStringLiteral("Из второго"), {{QStringLiteral("да"), 1}})});
        QVERIFY(chooseFile(other));
        QCOMPARE(questionText(), question);
        QCOMPARE(answerLines(), answers);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Первый"));
        QCOMPARE(m_form->run().questions().size(), 4);
        QVERIFY(button(QStringLiteral("NextButton"))->isEnabled());

        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Второй"));
        QCOMPARE(questionText(), QStringLiteral("Из второго"));
    }

    void countChangedDuringRun_endsEarlier()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("ten.tst"), QStringLiteral("Десять"), 10)));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(press(QStringLiteral("NextButton")));
        QVERIFY(press(QStringLiteral("NextButton")));
        QCOMPARE(m_form->run().askedCount(), 3);
        QLineEdit *count = edit(QStringLiteral("CountEdit"));
        count->setFocus();
        QTest::keyClicks(count, QStringLiteral("2"));
        QCOMPARE(pressNextUntilResult(), 1);
    }

    void totalDoesNotCountDown_noQuestionTwice()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("eight.tst"), QStringLiteral("Восемь"), 8)));
        QVERIFY(press(QStringLiteral("RunButton")));
        edit(QStringLiteral("CountEdit"))->setText(QStringLiteral("8"));
        QStringList shown;
        for (int press = 1; press < 8; ++press) {
            shown << questionText();
            QVERIFY(this->press(QStringLiteral("NextButton")));
            QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("8"));
            QCOMPARE(m_form->run().questions().size(), 8 - press);
        }
        shown << questionText();
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 8);
        QCOMPARE(pressNextUntilResult(), 1);
        QVERIFY(m_form->run().questions().isEmpty());
    }

    // The pupil ticks with the keyboard (Space on a line) as well as the mouse.
    void pupilTicksWithKeyboard_scoredRight()
    {
        platform::setRandomIndexForTesting([](int) { return 0; });
        QVERIFY(chooseFile(writeTest(QDir(m_dir.path()), QStringLiteral("one.tst"), QStringLiteral("Один"),
            {makeQuestion(
                QStringLiteral("Что верно?"), {{QStringLiteral("неверно"), 0}, {QStringLiteral("верно"), 1}})})));
        QVERIFY(press(QStringLiteral("RunButton")));
        QListWidget *list = checkList();
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
        Prompts::Shown box;
        QCOMPARE(pressNextUntilResult(&box), 1);
        QCOMPARE(box.text, QStringLiteral("Вы закончили тест  с количеством ошибок = 0"));
    }

    void checkListLines_19PixelsHigh()
    {
        platform::setRandomIndexForTesting([](int) { return 0; }); // short answers
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(checkList()->count() > 1);
        QCOMPARE(checkList()->visualItemRect(checkList()->item(0)).height(), 19);
        // Wide enough for the text beside its check box.
        QVERIFY(checkList()->visualItemRect(checkList()->item(0)).width() >=
                QFontMetrics(checkList()->font()).horizontalAdvance(checkList()->item(0)->text()));
        QCOMPARE(checkList()->visualItemRect(checkList()->item(1)).top(),
            checkList()->visualItemRect(checkList()->item(0)).bottom() + 1);
    }

    // The error box shows the open error; the window stays usable.
    void fileCannotBeOpened_errorBoxWindowGoesOn()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("good.tst"), QStringLiteral("Хороший"), 4)));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(press(QStringLiteral("NextButton")));

        const QString missing = m_dir.filePath(QStringLiteral("gone.tst"));
        QVERIFY(chooseFile(missing));
        Prompts::answerNextMessage(QMessageBox::Ok);
        QVERIFY(press(QStringLiteral("RunButton")));
        const QList<Prompts::Shown> boxes = Prompts::takeShownMessages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(boxes.first().caption, QCoreApplication::applicationName());
        QVERIFY2(boxes.first().text.startsWith(
                     QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(missing))),
            qPrintable(boxes.first().text));
        QVERIFY(m_form->isVisible());
        // No stale question over the emptied pool; caption and total as they were.
        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        QVERIFY(questionText().isEmpty());
        QCOMPARE(checkList()->count(), 0);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Хороший"));
        QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("4"));
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());

        // Still usable: another file runs.
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(button(QStringLiteral("NextButton"))->isEnabled());
        QCOMPARE(edit(QStringLiteral("Edit1"))->text(), QStringLiteral("3"));
    }

    void wrongSignature_silentCaptionKept_data()
    {
        QTest::addColumn<bool>("afterRun");
        QTest::newRow("at start") << false;
        QTest::newRow("after a finished run") << true;
    }
    void wrongSignature_silentCaptionKept()
    {
        QFETCH(bool, afterRun);
        QString caption = StartCaption;
        if (afterRun) {
            QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
            QVERIFY(press(QStringLiteral("RunButton")));
            edit(QStringLiteral("CountEdit"))->setText(QStringLiteral("1"));
            QCOMPARE(pressNextUntilResult(), 1);
            caption = QStringLiteral("Русский язык: буквы Ё и ё, № 1");
        }
        QVERIFY(chooseFile(fixturePath(QStringLiteral("sig_length5.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        QCOMPARE(m_form->windowTitle(), caption);
        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        verifyEmptyBoxes();
    }

    void testWithoutQuestions_nothingToAsk()
    {
        QVERIFY(chooseFile(fixturePath(QStringLiteral("empty.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Пустой тест"));
        QVERIFY(!button(QStringLiteral("NextButton"))->isEnabled());
        verifyEmptyBoxes();
        QVERIFY(Prompts::takeShownMessages().isEmpty());
    }

    // The window system showing the window again (restored from the task bar) is no new
    // start of the window: the pool and the question on screen stay.
    void spontaneousShow_keepsRunGoing()
    {
        QVERIFY(chooseFile(newFile(QStringLiteral("five.tst"), QStringLiteral("Пять"), 5)));
        QVERIFY(press(QStringLiteral("RunButton")));
        const QString question = questionText();
        QShowEvent show;
        QSpontaneKeyEvent::setSpontaneous(&show);
        qApp->notify(m_form.get(), &show); // as the window system delivers it (sendEvent would clear the flag)
        QCOMPARE(m_form->run().questions().size(), 5);
        QCOMPARE(questionText(), question);
        QVERIFY(press(QStringLiteral("NextButton")));
        QCOMPARE(m_form->run().questions().size(), 4);
    }

    // --- Help and exit -------------------------------------------------------------------

    void help_twiceGivesOneWindow()
    {
        THelpForm help;
        HelpForm = &help;
        QVERIFY(press(QStringLiteral("BitBtn1")));
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(m_form->isVisible()); // modeless: the main window goes on beside it
        QVERIFY(!help.isModal());
        QVERIFY(press(QStringLiteral("BitBtn1")));
        QVERIFY(help.isVisible());
        int helpWindows = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<THelpForm *>(w) && w->isVisible();
        QCOMPARE(helpWindows, 1);
        // The main window still takes input.
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(!questionText().isEmpty());
        HelpForm = nullptr;
    }

    // A whole run by the keyboard: Enter (or the keypad's) on the focused button presses it,
    // as Space does, from opening the test to closing the window.
    void runByEnterOnFocusedButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void runByEnterOnFocusedButtons()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        const auto enterOn = [&](const QString &name) {
            QPushButton *b = button(name);
            b->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
            QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        FileDialog::answerNext(newFile(QStringLiteral("enter.tst"), QStringLiteral("Клавиши"), 1));
        enterOn(QStringLiteral("OpenButton"));
        QVERIFY(button(QStringLiteral("RunButton"))->isEnabled());
        enterOn(QStringLiteral("RunButton"));
        QCOMPARE(questionText(), QStringLiteral("Вопрос 1"));
        Prompts::answerNextMessage(QMessageBox::Ok);
        enterOn(QStringLiteral("NextButton"));
        const QList<Prompts::Shown> result = Prompts::takeShownMessages();
        QCOMPARE(result.size(), 1);
        QVERIFY2(result.constFirst().text.startsWith(QStringLiteral("Вы закончили тест")),
            qPrintable(result.constFirst().text));
        enterOn(QStringLiteral("ExitButton"));
        QVERIFY(!m_form->isVisible());
    }

    void exitButton_closesWindowDuringRun()
    {
        QVERIFY(chooseFile(fixturePath(QStringLiteral("three_questions.tst"))));
        QVERIFY(press(QStringLiteral("RunButton")));
        QVERIFY(press(QStringLiteral("ExitButton")));
        QVERIFY(!m_form->isVisible());
        QVERIFY(Prompts::takeShownMessages().isEmpty()); // no question asked before closing
    }
};

QUIZ_TEST_MAIN(TestFormTest, "quizrunner")
#include "tst_testform.moc"
