// Closing a changed test asks first, per test: «Сохранить» saves it (through the save dialog
// for a test never saved), «Не сохранять» drops the changes, «Отмена» keeps everything open,
// also when the whole program is closed. An unchanged test closes without a question, as
// before.

#include "EditorStartup.h"
#include "EditorSupport.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "support/Controls.h"
#include "support/EditorSession.h"
#include "support/Files.h"

#include "common/TestFile.h"
#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace editor;

namespace {

QString askText(const QString &label)
{
    return u"Тест «%1» изменён. Сохранить изменения?"_s.arg(label);
}

// How a question window is closed.
void closeWindow(TQuestionResultForm *window, const QString &how)
{
    if (how == u"BitBtn4")
        QTest::mouseClick(findControl<QToolButton>(window, "BitBtn4"), Qt::LeftButton);
    else
        window->subWindow()->close();
}

// How the program is closed: its Exit button, its menu's Exit, or the window manager.
void closeProgram(const QString &how)
{
    if (how == u"window manager")
        TestEditorForm->close();
    else
        give(how);
}

} // namespace

class TestCloseAsk : public EditorTestCase
{
    Q_OBJECT

private:
    QString tempPath(const QString &name) const { return session().path(name); }
    QString testFile(const QString &name, int count) const
    {
        QList<quiz::QuestionRecord> records;
        for (int i = 0; i < count; ++i)
            records << makeQuestionRecord(u"Вопрос %1"_s.arg(i), {{u"да"_s, true}});
        quiz::WriteTestFile(tempPath(name), u"Файловый"_s, records);
        return tempPath(name);
    }
    TQuestionResultForm *opened(const QString &path)
    {
        FileDialog::answerNext(path);
        give("OpenButton");
        return TestEditorForm->activeQuestionWindow();
    }
    static void addQuestion(TQuestionResultForm *window, const QString &text)
    {
        window->document().AddQuestion(text, {{u"ответ"_s, true}});
    }

private slots:
    // The real box: its text, its buttons' words, «Сохранить» the default; each of its buttons
    // clicked as the author would.
    void theRealBox_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("questionsInFile");
        QTest::newRow("Сохранить") << int(QMessageBox::Save) << true << 2;
        QTest::newRow("Не сохранять") << int(QMessageBox::Discard) << true << 1;
        QTest::newRow("Отмена") << int(QMessageBox::Cancel) << false << 1;
        QTest::newRow("the box's close button") << int(QMessageBox::NoButton) << false << 1;
    }
    void theRealBox()
    {
        QFETCH(int, button);
        QFETCH(bool, closed);
        QFETCH(int, questionsInFile);
        const QString path = testFile(u"физика.tst"_s, 1);
        TQuestionResultForm *window = opened(path);
        QVERIFY(window);
        addQuestion(window, u"Новый"_s);
        const QPointer<QMdiSubWindow> child = window->subWindow();
        Prompts::keepShownMessages(false);

        QStringList texts;
        auto record = onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), u"Внимание!!!"_s);
            QCOMPARE(box->text(), askText(u"физика.tst"_s));
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Save));
            for (QMessageBox::StandardButton b : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
                texts << box->button(b)->text();
            if (button == int(QMessageBox::NoButton))
                box->close();
            else
                QTest::mouseClick(box->button(QMessageBox::StandardButton(button)), Qt::LeftButton);
        });
        QTest::mouseClick(findControl<QToolButton>(window, "BitBtn4"), Qt::LeftButton);
        QVERIFY(record->acted);
        Prompts::keepShownMessages(true);
        // The words of Russian editors, whatever Qt's translation calls Discard («Отклонить»).
        QCOMPARE(texts, (QStringList{u"Сохранить"_s, u"Не сохранять"_s, u"Отмена"_s}));

        if (closed)
            QTRY_VERIFY(child.isNull());
        else
            QVERIFY(!child.isNull() && child->isVisible());
        QCOMPARE(quiz::ReadTestFile(path)->Questions.size(), questionsInFile);
    }

    // Each answer, for a test bound to a file and one never saved, through both ways of
    // closing a question window.
    void closingAQuestionWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveDialog"); // "" none shown, "cancel", or the file chosen
        QTest::addColumn<bool>("closed");
        for (const QString &how : {u"BitBtn4"_s, u"the window's close command"_s}) {
            const QByteArray h = how.toUtf8();
            QTest::addRow("%s, bound, Save", h.data()) << how << true << int(QMessageBox::Save) << "" << true;
            QTest::addRow("%s, bound, Discard", h.data()) << how << true << int(QMessageBox::Discard) << "" << true;
            QTest::addRow("%s, bound, Cancel", h.data()) << how << true << int(QMessageBox::Cancel) << "" << false;
            QTest::addRow("%s, new, Save", h.data()) << how << false << int(QMessageBox::Save) << "новый.tst" << true;
            QTest::addRow("%s, new, Save, dialog cancelled", h.data())
                << how << false << int(QMessageBox::Save) << "cancel" << false;
            QTest::addRow("%s, new, Discard", h.data()) << how << false << int(QMessageBox::Discard) << "" << true;
        }
    }
    void closingAQuestionWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, bound);
        QFETCH(int, answer);
        QFETCH(QString, saveDialog);
        QFETCH(bool, closed);
        const QString path = testFile(u"химия.tst"_s, 1);
        // Another window, made later and active: Save must act on the window that closes.
        TQuestionResultForm *window = bound ? opened(path) : newQuestionWindow(TestEditorForm->frame(), u"Новый"_s);
        TQuestionResultForm *other = newQuestionWindow(TestEditorForm->frame(), u"Другой"_s);
        addQuestion(other, u"Чужой"_s);
        addQuestion(window, u"Добавлен"_s);
        const QPointer<QMdiSubWindow> child = window->subWindow();

        Prompts::answerNextMessage(QMessageBox::StandardButton(answer));
        if (saveDialog == u"cancel")
            FileDialog::answerNext(std::nullopt);
        else if (!saveDialog.isEmpty())
            FileDialog::answerNext(tempPath(saveDialog));
        closeWindow(window, how);

        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, askText(bound ? u"химия.tst"_s : u"Новый"_s));
        if (closed) {
            QTRY_VERIFY(child.isNull());
            QCOMPARE(questionWindows(), QList<TQuestionResultForm *>{other});
        } else {
            QVERIFY(!child.isNull());
            QCOMPARE(questionWindows().size(), 2);
            QVERIFY(window->document().isModified());
        }
        const bool saved = answer == int(QMessageBox::Save) && closed;
        if (bound)
            QCOMPARE(quiz::ReadTestFile(path)->Questions.size(), saved ? 2 : 1);
        else if (saved)
            QCOMPARE(quiz::ReadTestFile(tempPath(saveDialog))->Questions.size(), 1);
        // The other test was not saved by mistake, and stays changed.
        QVERIFY(other->document().isModified());
        QVERIFY(other->document().fileName().isEmpty() || other->document().fileName() != path);
    }

    // Save chosen, but the file cannot be written (its folder is gone): the error box, and the
    // window stays with its changes; so does the program.
    void aSaveThatFailsKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("program");
        QTest::newRow("the question window") << false;
        QTest::newRow("the program") << true;
    }
    void aSaveThatFailsKeepsTheWindow()
    {
        QFETCH(bool, program);
        QTemporaryDir gone;
        QVERIFY(gone.isValid());
        const QString path = gone.filePath(u"пропал.tst"_s);
        quiz::WriteTestFile(path, u"Пропал"_s, {});
        TQuestionResultForm *window = opened(path);
        QVERIFY(window);
        addQuestion(window, u"Не пропадёт"_s);
        // The open's hash of the file read first: Wine removes no file open on a thread.
        QVERIFY(window->document().fileStamp());
        QVERIFY(gone.remove());

        Prompts::answerNextMessage(QMessageBox::Save);
        Prompts::answerNextMessage(QMessageBox::Ok);
        if (program)
            closeProgram(u"BitBtn7"_s);
        else
            closeWindow(window, u"BitBtn4"_s);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, askText(u"пропал.tst"_s));
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QVERIFY(shown[1].text.startsWith(u"Cannot create file \"%1\". "_s.arg(QDir::toNativeSeparators(path))));
        QCoreApplication::processEvents();
        QCOMPARE(questionWindows(), QList<TQuestionResultForm *>{window});
        QVERIFY(window->document().isModified());
        QVERIFY(TestEditorForm->isVisible());
    }

    // Opened, selected, a dialog cancelled, saved: nothing to lose, no question.
    void unchangedTestsCloseSilently()
    {
        const QString path = testFile(u"тихо.tst"_s, 2);
        TQuestionResultForm *window = opened(path);
        QVERIFY(window);
        QTest::mouseClick(findControl<QToolButton>(window, "BitBtn3"), Qt::LeftButton);
        addQuestion(window, u"Сохранён"_s);
        give("SaveButton");
        QVERIFY(!window->document().isModified());
        const QPointer<QMdiSubWindow> child = window->subWindow();
        closeWindow(window, u"BitBtn4"_s);
        QVERIFY(unexpectedModals().isEmpty()); // the guard has failed the test, naming the box
        QTRY_VERIFY(child.isNull());
    }

    // The program asks for every changed test, in the order they were made, and ends only
    // when none was cancelled; a Cancel keeps every window (also one already answered).
    void closingTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("ends");
        for (const QString &how : {u"BitBtn7"_s, u"N8"_s, u"window manager"_s}) {
            const QByteArray h = how.toUtf8();
            QTest::addRow("%s, Discard both", h.data())
                << how << QList<int>{QMessageBox::Discard, QMessageBox::Discard} << true;
            QTest::addRow("%s, Save the first, Discard the second", h.data())
                << how << QList<int>{QMessageBox::Save, QMessageBox::Discard} << true;
            QTest::addRow("%s, Cancel at the first", h.data()) << how << QList<int>{QMessageBox::Cancel} << false;
            QTest::addRow("%s, Discard, then Cancel", h.data())
                << how << QList<int>{QMessageBox::Discard, QMessageBox::Cancel} << false;
        }
    }
    void closingTheProgram()
    {
        QFETCH(QString, how);
        QFETCH(QList<int>, answers);
        QFETCH(bool, ends);
        const QString first = testFile(u"первый.tst"_s, 1);
        TQuestionResultForm *one = opened(first);
        // An unchanged test between them asks nothing.
        newQuestionWindow(TestEditorForm->frame(), u"Пустой"_s);
        TQuestionResultForm *two = newQuestionWindow(TestEditorForm->frame(), u"Второй"_s);
        addQuestion(one, u"Первый добавлен"_s);
        addQuestion(two, u"Второй добавлен"_s);

        for (int answer : answers)
            Prompts::answerNextMessage(QMessageBox::StandardButton(answer));
        closeProgram(how);

        QStringList texts;
        for (const Prompts::Shown &box : Prompts::takeShownMessages())
            texts << box.text;
        const QStringList asked = {askText(u"первый.tst"_s), askText(u"Второй"_s)};
        QCOMPARE(texts, asked.mid(0, answers.size()));
        QCOMPARE(TestEditorForm->isVisible(), !ends);
        QCOMPARE(questionWindows().size(), 3);
        QCOMPARE(quiz::ReadTestFile(first)->Questions.size(), answers.first() == QMessageBox::Save ? 2 : 1);
        if (!ends) {
            QVERIFY(two->document().isModified());
            // Still running: the author can go on, and Exit asks again.
            Prompts::answerNextMessage(QMessageBox::Cancel);
            closeProgram(how);
            QCOMPARE(Prompts::takeShownMessages().size(), 1);
            QVERIFY(TestEditorForm->isVisible());
        }
    }
};

EDITOR_TEST_MAIN(TestCloseAsk)
#include "tst_closeask.moc"
