// The question edit dialog: its layout, the add and delete answer operations, the
// 11-answer limit and how it closes.

#include "EditorStartup.h"
#include "QuestionUnit.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "platform/core/Errors.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace editor;

using platform::Prompts;

class TestEditQuestionForm : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<TEditQuestionForm> m_dialog;

    template <typename T>
    T *child(const char *name) const
    {
        T *found = findControl<T>(m_dialog, QLatin1String(name));
        if (found == nullptr)
            qFatal("no control %s", name);
        return found;
    }
    QListWidget *list() const { return child<QListWidget>("ResultListBox"); }
    QPushButton *addButton() const { return child<QPushButton>("NewResultButton"); }
    QPushButton *deleteButton() const { return child<QPushButton>("SpeedButton"); }
    QStringList texts() const
    {
        QStringList all;
        for (int i = 0; i < m_dialog->answerCount(); ++i)
            all.append(m_dialog->answerText(i));
        return all;
    }
    QList<bool> ticks() const
    {
        QList<bool> all;
        for (int i = 0; i < m_dialog->answerCount(); ++i)
            all.append(m_dialog->isTicked(i));
        return all;
    }
    void addByButton(const QString &text)
    {
        Prompts::answerNextInput(text);
        QTest::mouseClick(addButton(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        resetPlatform();
        m_dialog = std::make_unique<TEditQuestionForm>();
        EditQuestionForm = m_dialog.get();
    }
    void cleanup()
    {
        m_dialog.reset();
        QVERIFY(EditQuestionForm == nullptr);
        resetPlatform();
    }

    void window_controlsAndTheirPlaces()
    {
        QCOMPARE(m_dialog->objectName(), QStringLiteral("TEditQuestionForm"));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Редактирование вопроса"));
        QCOMPARE(m_dialog->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(m_dialog->font().pixelSize(), 11);
        QCOMPARE(child<QLineEdit>("QuestionEdit")->geometry(), QRect(80, 16, 297, 21));
        QCOMPARE(child<QLineEdit>("QuestionEdit")->font().pixelSize(), 11);
        QCOMPARE(list()->geometry(), QRect(368, 120, 305, 249));
        QCOMPARE(list()->font().pixelSize(), 11);
        QCOMPARE(child<QWidget>("Image1")->geometry(), QRect(0, 56, 361, 299));
        QCOMPARE(addButton()->geometry(), QRect(464, 72, 105, 25));
        QCOMPARE(deleteButton()->geometry(), QRect(576, 72, 91, 25));
        QCOMPARE(child<QPushButton>("BitBtn1")->geometry(), QRect(456, 378, 75, 33));
        QCOMPARE(child<QPushButton>("BitBtn2")->geometry(), QRect(544, 378, 75, 33));
        QCOMPARE(child<QLabel>("Label1")->pos(), QPoint(24, 16));
        QCOMPARE(child<QLabel>("Label2")->pos(), QPoint(392, 72));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("Вопрос:"));
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("Ответы:"));

        const QList<std::pair<const char *, QString>> styled = {
            {"Label1", QString()},
            {"Label2", QString()},
            {"NewResultButton", QStringLiteral("Добавить вариант ответа")},
            {"SpeedButton", QStringLiteral("Удалить выделенный текст")},
            {"BitBtn1", QStringLiteral("Подтверждение изменений")},
            {"BitBtn2", QStringLiteral("Отказ от изменений")},
        };
        for (const auto &[name, hint] : styled) {
            auto *w = child<QWidget>(name);
            QCOMPARE(w->font().family(), QStringLiteral("Arial"));
            QCOMPARE(w->font().pixelSize(), 13);
            QVERIFY(w->font().bold());
            QVERIFY(w->font().italic());
            QCOMPARE(w->palette().color(QPalette::Active, w->foregroundRole()), QColor(0x00, 0x80, 0x80));
            QCOMPARE(w->toolTip(), hint);
        }
        QCOMPARE(addButton()->text(), QStringLiteral("Добавить"));
        QCOMPARE(deleteButton()->text(), QStringLiteral("Удалить"));
        QCOMPARE(addButton()->iconSize(), QSize(24, 24));
        QCOMPARE(deleteButton()->iconSize(), QSize(16, 16));
        QCOMPARE(child<QPushButton>("BitBtn1")->text(), QStringLiteral("Да"));
        QCOMPARE(child<QPushButton>("BitBtn2")->text(), QStringLiteral("Нет"));
        for (const auto *b : m_dialog->findChildren<QPushButton *>()) {
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        }

        auto *picture = qobject_cast<platform::PictureBox *>(child<QWidget>("Image1"));
        QVERIFY(picture != nullptr);
        QCOMPARE(picture->source(), QStringLiteral(":/editor/pictures/question.jpg"));
        QCOMPARE(picture->placement(), platform::PictureBox::ShrinkCentred);

        // Tab order: QuestionEdit, ResultListBox, NewResultButton, SpeedButton, BitBtn1, BitBtn2.
        const QStringList order = {
            "QuestionEdit", "ResultListBox", "NewResultButton", "SpeedButton", "BitBtn1", "BitBtn2"};
        QWidget *w = child<QWidget>("QuestionEdit");
        for (const QString &name : order) {
            QCOMPARE(w->objectName(), name);
            do
                w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled());
        }
        QCOMPARE(w->objectName(), QStringLiteral("QuestionEdit"));
    }

    void anchoredControlsFollowTheEdges()
    {
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        const QSize design = m_dialog->size();
        m_dialog->resize(design + QSize(100, 40));
        QCOMPARE(child<QWidget>("Image1")->geometry(), QRect(0, 56, 461, 339));
        QCOMPARE(child<QLabel>("Label2")->pos(), QPoint(492, 72));
        QCOMPARE(addButton()->geometry(), QRect(564, 72, 105, 25));
        QCOMPARE(deleteButton()->geometry(), QRect(676, 72, 91, 25));
        QCOMPARE(list()->geometry(), QRect(468, 120, 305, 249));
        QCOMPARE(child<QPushButton>("BitBtn1")->geometry(), QRect(556, 418, 75, 33));
        QCOMPARE(child<QPushButton>("BitBtn2")->geometry(), QRect(644, 418, 75, 33));
        QCOMPARE(child<QLabel>("Label1")->pos(), QPoint(24, 16));
        QCOMPARE(child<QLineEdit>("QuestionEdit")->geometry(), QRect(80, 16, 297, 21));
        m_dialog->resize(design);
        QCOMPARE(child<QWidget>("Image1")->geometry(), QRect(0, 56, 361, 299));
        QCOMPARE(child<QPushButton>("BitBtn2")->geometry(), QRect(544, 378, 75, 33));
    }

    // The real input box: its caption, prompt and 255-character limit.
    void inputBox_captionPromptAndLimit()
    {
        m_dialog->show();
        QString prompt;
        int maxLength = 0;
        auto input = onNextModal<QDialog>([&](QDialog *box) {
            auto *dialog = qobject_cast<QInputDialog *>(box);
            QVERIFY(dialog != nullptr);
            prompt = dialog->labelText();
            auto *edit = dialog->findChild<QLineEdit *>();
            QVERIFY(edit != nullptr);
            maxLength = edit->maxLength();
            QVERIFY(edit->text().isEmpty());
            QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
            dialog->accept();
        });
        QTest::mouseClick(addButton(), Qt::LeftButton);
        QVERIFY(input->acted);
        QVERIFY(!input->leftOpen);
        QCOMPARE(input->caption, QStringLiteral("Новый ответ"));
        QCOMPARE(prompt, QStringLiteral("Введите текст ответа:"));
        QCOMPARE(maxLength, 255);
        QCOMPARE(texts(), QStringList{QString(255, QLatin1Char('x'))});
    }

    void addAppendsUntickedAnswers_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addRow("one") << QStringList{QStringLiteral("Москва")};
        QTest::addRow("empty text") << QStringList{QString()};
        QTest::addRow("three") << QStringList{QStringLiteral("а"), QString(), QStringLiteral("в")};
    }
    void addAppendsUntickedAnswers()
    {
        QFETCH(QStringList, typed);
        m_dialog->appendAnswer(QStringLiteral("первый"));
        m_dialog->setTicked(0, true);
        for (const QString &text : typed)
            addByButton(text);
        QCOMPARE(texts(), QStringList{QStringLiteral("первый")} + typed);
        QList<bool> expected{true};
        expected.append(QList<bool>(typed.size(), false));
        QCOMPARE(ticks(), expected);
    }

    void cancelledInputLeavesAnswers()
    {
        m_dialog->appendAnswer(QStringLiteral("один"));
        Prompts::answerNextInput(std::nullopt);
        QTest::mouseClick(addButton(), Qt::LeftButton);
        QCOMPARE(texts(), QStringList{QStringLiteral("один")});
    }

    void deleteRemovesTheSelectedAnswerWithItsTick()
    {
        for (const char *text : {"а", "б", "в"})
            m_dialog->appendAnswer(QString::fromUtf8(text));
        m_dialog->setTicked(2, true);
        list()->setCurrentRow(1);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        QCOMPARE(texts(), (QStringList{QStringLiteral("а"), QStringLiteral("в")}));
        QCOMPARE(ticks(), (QList<bool>{false, true}));
    }

    void deleteWithNothingSelectedDoesNothing()
    {
        for (const char *text : {"а", "б"})
            m_dialog->appendAnswer(QString::fromUtf8(text));
        list()->clearSelection();
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        QCOMPARE(texts(), (QStringList{QStringLiteral("а"), QStringLiteral("б")}));
        QVERIFY(Prompts::takeShownMessages().isEmpty());
    }

    void tickingByKeyboard()
    {
        m_dialog->show();
        m_dialog->appendAnswer(QStringLiteral("а"));
        m_dialog->appendAnswer(QStringLiteral("б"));
        list()->setCurrentRow(1);
        QTest::keyClick(list(), Qt::Key_Space);
        QCOMPARE(ticks(), (QList<bool>{false, true}));
        QTest::keyClick(list(), Qt::Key_Space);
        QCOMPARE(ticks(), (QList<bool>{false, false}));
    }

    // A record holds 11 answers: "Добавить" is refused while the dialog holds 11.
    void elevenAnswersAtMost()
    {
        for (int i = 0; i < 10; ++i)
            addByButton(QString::number(i));
        QVERIFY(addButton()->isEnabled());
        addByButton(QStringLiteral("10"));
        QCOMPARE(m_dialog->answerCount(), 11);
        QVERIFY(!addButton()->isEnabled());

        // Neither the handler called directly nor appendAnswer goes past 11, and no input box is asked for.
        m_dialog->NewResultButtonClick(addButton());
        QVERIFY(!m_dialog->appendAnswer(QStringLiteral("лишний")));
        QCOMPARE(m_dialog->answerCount(), 11);

        list()->setCurrentRow(0);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        QCOMPARE(m_dialog->answerCount(), 10);
        QVERIFY(addButton()->isEnabled());

        m_dialog->clearAnswers();
        QVERIFY(addButton()->isEnabled());
    }

    void accessorsRefuseAnIndexOutOfRange()
    {
        m_dialog->appendAnswer(QStringLiteral("а"));
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, m_dialog->answerText(1));
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, m_dialog->isTicked(-1));
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, m_dialog->setTicked(1, true));
    }

    void closes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addRow("Да") << "BitBtn1" << int(QDialog::Accepted);
        QTest::addRow("Нет") << "BitBtn2" << int(QDialog::Rejected);
        QTest::addRow("close button") << "close" << int(QDialog::Rejected);
    }
    void closes()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        auto driver = onNextModal<QDialog>([&](QDialog *dialog) {
            QCOMPARE(dialog, m_dialog.get());
            if (how == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(findControl<QPushButton>(dialog, how), Qt::LeftButton);
        });
        QCOMPARE(m_dialog->exec(), result);
        QVERIFY(driver->acted);
        QVERIFY(!driver->leftOpen);
    }

    // Neither button is the default or the cancel button: Escape anywhere, and Enter where
    // the focus is not on a button, leave the dialog open. Enter on a focused button presses
    // it, as Space does.
    void keysThatCloseAndKeysThatDoNot_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("result"); // -1: left open
        const int open = -1;
        const int keypad = int(Qt::KeypadModifier);
        QTest::addRow("Escape in the question") << "QuestionEdit" << int(Qt::Key_Escape) << 0 << open;
        QTest::addRow("Enter in the question") << "QuestionEdit" << int(Qt::Key_Return) << 0 << open;
        QTest::addRow("keypad Enter in the question") << "QuestionEdit" << int(Qt::Key_Enter) << keypad << open;
        QTest::addRow("Escape in the answers") << "ResultListBox" << int(Qt::Key_Escape) << 0 << open;
        QTest::addRow("Enter in the answers") << "ResultListBox" << int(Qt::Key_Return) << 0 << open;
        QTest::addRow("Escape on Да") << "BitBtn1" << int(Qt::Key_Escape) << 0 << open;
        QTest::addRow("Enter on Да") << "BitBtn1" << int(Qt::Key_Return) << 0 << int(QDialog::Accepted);
        QTest::addRow("keypad Enter on Да") << "BitBtn1" << int(Qt::Key_Enter) << keypad << int(QDialog::Accepted);
        QTest::addRow("Enter on Нет") << "BitBtn2" << int(Qt::Key_Return) << 0 << int(QDialog::Rejected);
        QTest::addRow("Space on Да") << "BitBtn1" << int(Qt::Key_Space) << 0 << int(QDialog::Accepted);
    }
    void keysThatCloseAndKeysThatDoNot()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, result);
        bool stayedOpen = false;
        m_dialog->appendAnswer(QStringLiteral("ответ"));
        auto driver = onNextModal<QDialog>([&](QDialog *dialog) {
            // The keys go where the focus is, in the active window.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto *target = findControl<QWidget>(dialog, focus);
            target->setFocus(Qt::TabFocusReason);
            if (focus == QLatin1String("ResultListBox"))
                list()->setCurrentRow(0);
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCoreApplication::processEvents();
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        QCOMPARE(m_dialog->exec(), result == -1 ? int(QDialog::Rejected) : result);
        QVERIFY(driver->acted);
        QCOMPARE(stayedOpen, result == -1);
        QVERIFY(!driver->leftOpen);
    }

    // An answer added by the keyboard alone: Enter on "Добавить" brings the input box, where
    // Enter in the edit box confirms it (its OK is the default button).
    void answerAddedByKeyboard()
    {
        auto driver = onNextModal<QDialog>([&](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto input = onNextModal<QInputDialog>([](QInputDialog *box) {
                auto *edit = box->findChild<QLineEdit *>();
                QVERIFY(edit);
                QTRY_VERIFY(edit->hasFocus());
                typeText(edit, QStringLiteral("Венера"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            addButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(addButton(), Qt::Key_Return);
            QVERIFY(input->acted);
            QVERIFY(!input->leftOpen);
            QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        m_dialog->exec();
        QVERIFY(driver->acted);
        QCOMPARE(texts(), QStringList{QStringLiteral("Венера")});
        QCOMPARE(ticks(), QList<bool>{false});
    }

    // Tab goes on from the answers to the next control and Backtab back to the question,
    // also while there are answers.
    void tabLeavesTheAnswers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        QTest::addRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("NewResultButton");
        QTest::addRow("Backtab") << int(Qt::Key_Backtab) << QStringLiteral("QuestionEdit");
    }
    void tabLeavesTheAnswers()
    {
        QFETCH(int, key);
        QFETCH(QString, next);
        for (const char *answer : {"первый", "второй", "третий"})
            m_dialog->appendAnswer(QString::fromUtf8(answer));
        QString reached;
        auto driver = onNextModal<QDialog>([&](QDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            list()->setFocus(Qt::TabFocusReason);
            list()->setCurrentRow(1);
            QTest::keyClick(list(), Qt::Key(key));
            if (QWidget *focus = QApplication::focusWidget())
                reached = focus->objectName();
            QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        m_dialog->exec();
        QVERIFY(driver->acted);
        QCOMPARE(reached, next);
    }

    // "Да" validates nothing: an empty question without answers is handed back as it is.
    void acceptsAnEmptyQuestion()
    {
        auto driver = onNextModal<QDialog>([](QDialog *dialog) {
            QTest::mouseClick(findControl<QPushButton>(dialog, QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        QVERIFY(m_dialog->questionText().isEmpty());
        QCOMPARE(m_dialog->answerCount(), 0);
    }

    void longQuestionIsTypedInFull()
    {
        const QString text(400, QChar(u'щ'));
        typeText(child<QLineEdit>("QuestionEdit"), text);
        QCOMPARE(m_dialog->questionText(), text);
    }

    // Shown again, the dialog comes back where it was left, and with what it held.
    void keepsItsPlaceAndContents()
    {
        m_dialog->setQuestionText(QStringLiteral("Вопрос"));
        m_dialog->appendAnswer(QStringLiteral("а"));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_dialog->move(m_dialog->pos() + QPoint(37, 23));
        const QPoint left = m_dialog->pos();
        m_dialog->hide();
        m_dialog->show();
        QCOMPARE(m_dialog->pos(), left);
        QCOMPARE(m_dialog->questionText(), QStringLiteral("Вопрос"));
        QCOMPARE(texts(), QStringList{QStringLiteral("а")});
    }
};

QUIZ_TEST_MAIN(TestEditQuestionForm, "quizbuilder")
#include "tst_question.moc"
