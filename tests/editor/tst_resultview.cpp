// The question window driven as an author drives it: the tool bar, the tree, the answers
// list, the real edit dialog shown modally, and the delete confirmation.

#include "EditorStartup.h"
#include "QuestionUnit.h"
#include "QuestionWindowSupport.h"
#include "support/Controls.h"
#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "common/TestFile.h"
#include "platform/core/Caption.h"
#include "platform/core/Errors.h"
#include "platform/gui/Prompts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using platform::Prompts;
using quiz::QuestionRecord;

namespace {

const QString DesignCaption = QStringLiteral("Вопрос - варианты ответа");

struct Row
{
    QString text;
    QString mark;
    qint64 icon;
    friend bool operator==(const Row &, const Row &) = default;
};

char *toString(const Row &row)
{
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3}").arg(row.text, row.mark).arg(row.icon)));
}

QPushButton *dialogButton(QDialog *dialog, const char *name)
{
    return findControl<QPushButton>(dialog, QLatin1String(name));
}

QListWidget *dialogList(QDialog *dialog)
{
    return findControl<QListWidget>(dialog, QStringLiteral("ResultListBox"));
}

QLineEdit *dialogQuestion(QDialog *dialog)
{
    return findControl<QLineEdit>(dialog, QStringLiteral("QuestionEdit"));
}

void tickInDialog(QDialog *dialog, int row)
{
    QListWidget *list = dialogList(dialog);
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

void removeInDialog(QDialog *dialog, int row)
{
    dialogList(dialog)->setCurrentRow(row);
    QTest::mouseClick(dialogButton(dialog, "SpeedButton"), Qt::LeftButton);
}

QList<AnswerItem> dialogAnswers(const TEditQuestionForm &dialog)
{
    QList<AnswerItem> answers;
    for (int i = 0; i < dialog.answerCount(); ++i)
        answers.append({dialog.answerText(i), dialog.isTicked(i)});
    return answers;
}

} // namespace

class TestQuestionResultForm : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QMdiArea> m_frame;
    std::unique_ptr<TEditQuestionForm> m_dialog;
    std::unique_ptr<QTemporaryDir> m_dir;

    static QToolButton *button(TQuestionResultForm *window, const char *name)
    {
        return findControl<QToolButton>(window, QLatin1String(name));
    }
    static QTableWidget *resultView(TQuestionResultForm *window)
    {
        return findControl<QTableWidget>(window, QStringLiteral("ResultView"));
    }
    static QList<Row> rows(TQuestionResultForm *window)
    {
        QList<Row> shown;
        QTableWidget *view = resultView(window);
        for (int i = 0; i < view->rowCount(); ++i)
            shown.append({view->item(i, 0)->text(), view->item(i, 1)->text(), view->item(i, 0)->icon().cacheKey()});
        return shown;
    }
    // The rows the answers list is to show for a record.
    static QList<Row> rowsOf(TQuestionResultForm *window, const QuestionRecord &record)
    {
        QList<Row> expected;
        for (const AnswerRow &row : answerRowsOf(record))
            expected.append({row.text, row.mark, window->images().at(row.picture).cacheKey()});
        return expected;
    }
    TQuestionResultForm *open(const QString &fixture)
    {
        const QString copy = m_dir->filePath(fixture);
        QFile::copy(fixturePath(fixture), copy);
        TQuestionResultForm *window = openQuestionWindow(m_frame.get(), copy);
        if (window == nullptr)
            qFatal("cannot open %s", qPrintable(fixture));
        // The tree's model is checked at every notification from here on: a notification out
        // of step with the records fails the test.
        QAbstractItemModel *entries = treeOf(window)->model();
        new QAbstractItemModelTester(entries, QAbstractItemModelTester::FailureReportingMode::QtTest, entries);
        return window;
    }
    // The frame made the active window, so that the focus is where the keyboard is.
    bool activateFrame()
    {
        m_frame->activateWindow();
        return QTest::qWaitForWindowActive(m_frame.get());
    }
    // No error box, no confirmation.
    static void verifyNothingShown()
    {
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.isEmpty() ? QString() : shown.constFirst().text));
    }

private slots:
    void init()
    {
        resetPlatform();
        m_dir = std::make_unique<QTemporaryDir>();
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(888, 560);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_dialog = std::make_unique<TEditQuestionForm>(m_frame.get());
        EditQuestionForm = m_dialog.get();
    }
    void cleanup()
    {
        m_dialog.reset();
        m_frame.reset();
        // The windows went with the frame, and the reference with them.
        QVERIFY(CurrentQuestionWindow == nullptr);
        resetPlatform();
    }

    // ---- the question windows of the New and Open commands

    void newTestWindow_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        const QString t255 = QString(254, QChar(u'Н')) + QChar(u'Я');
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("ordinary") << QStringLiteral("Физика, 7 класс") << QStringLiteral("Физика, 7 класс");
        QTest::addRow("300 characters") << t255 + QString(45, QChar(u'ы')) << t255;
        QTest::addRow("a literal [*]") << QStringLiteral("Тест [*] 1") << QStringLiteral("Тест [*] 1");
    }
    void newTestWindow()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        TQuestionResultForm *window = editor::newQuestionWindow(m_frame.get(), title);
        QVERIFY(window != nullptr);
        QCOMPARE(CurrentQuestionWindow, window);
        QCOMPARE(window->document().testName().text(), stored);
        QCOMPARE(window->windowTitle(), DesignCaption + QLatin1Char(':') + platform::literalWindowTitle(stored));

        QMdiSubWindow *child = window->subWindow();
        QVERIFY(child != nullptr);
        QCOMPARE(questionWindowOf(child), window);
        QCOMPARE(m_frame->subWindowList().size(), 1);
        QCOMPARE(m_frame->activeSubWindow(), child);
        QVERIFY(child->isVisible());
        QCOMPARE(child->windowTitle(), window->windowTitle());
        QCOMPARE(child->size(), QSize(696, 480));
        QVERIFY(treeLinkHolds(window));
    }

    void newTestTwiceMakesTwoWindows()
    {
        TQuestionResultForm *first = editor::newQuestionWindow(m_frame.get(), QStringLiteral("А"));
        TQuestionResultForm *second = editor::newQuestionWindow(m_frame.get(), QStringLiteral("А"));
        QVERIFY(first != second);
        QCOMPARE(CurrentQuestionWindow, second);
        QCOMPARE(m_frame->subWindowList().size(), 2);
        QCOMPARE(questionWindowOf(m_frame->activeSubWindow()), second);
        QCOMPARE(first->windowTitle(), second->windowTitle());
        QVERIFY(questionWindowOf(nullptr) == nullptr);
    }

    // Every fixture opens into a window captioned as designed, or gives no window.
    void openTestWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("isTest");
        for (const QJsonValue &entry : fixtureEntries())
            QTest::addRow("%s", qPrintable(entry[QLatin1String("file")].toString()))
                << entry[QLatin1String("file")].toString()
                << (entry[QLatin1String("expect")][QLatin1String("outcome")].toString() !=
                       QLatin1String("not a test file"));
    }
    void openTestWindow()
    {
        QFETCH(QString, file);
        QFETCH(bool, isTest);
        const QString path = m_dir->filePath(file);
        QVERIFY(QFile::copy(fixturePath(file), path));
        TQuestionResultForm *before = editor::newQuestionWindow(m_frame.get(), QStringLiteral("до"));

        TQuestionResultForm *window = editor::openQuestionWindow(m_frame.get(), path);
        if (!isTest) {
            QVERIFY(window == nullptr);
            QCOMPARE(m_frame->subWindowList().size(), 1);
            QCOMPARE(CurrentQuestionWindow, before);
            verifyNothingShown();
            return;
        }
        QVERIFY(window != nullptr);
        QCOMPARE(CurrentQuestionWindow, window);
        QCOMPARE(m_frame->subWindowList().size(), 2);
        QCOMPARE(questionWindowOf(m_frame->activeSubWindow()), window);
        QCOMPARE(window->windowTitle(), DesignCaption);
        QCOMPARE(window->subWindow()->windowTitle(), DesignCaption);
        QCOMPARE(window->subWindow()->size(), QSize(696, 480));
        QCOMPARE(window->document().fileName(), path);
        QVERIFY(treeLinkHolds(window));
        QCOMPARE(selectedPosition(window), -1);
    }

    void openTheSameFileTwice()
    {
        TQuestionResultForm *first = open(QStringLiteral("three_questions.tst"));
        TQuestionResultForm *second = editor::openQuestionWindow(m_frame.get(), first->document().fileName());
        QVERIFY(second != nullptr && first != second);
        QCOMPARE(first->document().questions(), second->document().questions());
        QCOMPARE(CurrentQuestionWindow, second);
    }

    void openAMissingFileRaisesAndMakesNoWindow()
    {
        const QString path = m_dir->filePath(QStringLiteral("нет такого.tst"));
        try {
            editor::openQuestionWindow(m_frame.get(), path);
            QFAIL("no error raised");
        } catch (const platform::FileOpenError &e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                qPrintable(e.message()));
        }
        QVERIFY(m_frame->subWindowList().isEmpty());
        QVERIFY(CurrentQuestionWindow == nullptr);
    }

    void closingAnyWindowClearsTheCurrentOne()
    {
        TQuestionResultForm *first = editor::newQuestionWindow(m_frame.get(), QStringLiteral("1"));
        TQuestionResultForm *second = editor::newQuestionWindow(m_frame.get(), QStringLiteral("2"));
        QCOMPARE(CurrentQuestionWindow, second);
        const QPointer<QMdiSubWindow> firstChild = first->subWindow();
        firstChild->close();
        QVERIFY(CurrentQuestionWindow == nullptr);
        QTRY_VERIFY(firstChild.isNull());
        QCOMPARE(m_frame->subWindowList().size(), 1);
        QCOMPARE(questionWindowOf(m_frame->subWindowList().constFirst()), second);
    }

    // ---- the window itself

    void window_toolBarTreeAndAnswersList()
    {
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QStringLiteral("Т"));
        QCoreApplication::processEvents();
        QCOMPARE(window->objectName(), QStringLiteral("TQuestionResultForm"));
        QCOMPARE(window->font().family(), QStringLiteral("Arial"));
        QCOMPARE(window->font().pixelSize(), 12);
        QVERIFY(!window->subWindow()->windowIcon().isNull());
        // Centred in the frame's client area.
        const QSize area = m_frame->viewport()->size();
        QCOMPARE(window->subWindow()->pos(), QPoint((area.width() - 696) / 2, (area.height() - 480) / 2));

        auto *toolBar = findControl<QToolBar>(window, QStringLiteral("ToolBar1"));
        QVERIFY(toolBar != nullptr);
        QCOMPARE(toolBar->height(), 41);
        QCOMPARE(toolBar->width(), window->width());
        QCOMPARE(toolBar->y(), 0);
        const QList<std::tuple<const char *, int, int, QString>> buttons = {
            {"BitBtn1", 0, 33, QStringLiteral("Создание вопроса")},
            {"BitBtn2", 33, 32, QStringLiteral("Редактирование вопроса")},
            {"BitBtn3", 65, 32, QStringLiteral("Удаление")},
            {"BitBtn4", 97, 32, QStringLiteral("Выход")},
        };
        for (const auto &[name, left, width, hint] : buttons) {
            QToolButton *b = button(window, name);
            QVERIFY(b != nullptr);
            QCOMPARE(b->parentWidget(), toolBar);
            QCOMPARE(b->x(), left);
            QCOMPARE(b->size(), QSize(width, 31));
            QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
            QCOMPARE(b->iconSize(), QSize(16, 16));
            QVERIFY(!b->autoRaise());
            QCOMPARE(b->toolTip(), hint);
            QCOMPARE(b->accessibleName(), hint);
        }

        QTreeView *tree = treeOf(window);
        QCOMPARE(tree->width(), 185);
        QCOMPARE(tree->geometry().top(), 41);
        QCOMPARE(tree->geometry().bottom(), window->height() - 1);
        QCOMPARE(tree->x(), 0);
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(tree->isHeaderHidden());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);

        QTableWidget *view = resultView(window);
        QCOMPARE(view->geometry(), QRect(185, 41, window->width() - 185, window->height() - 41));
        QCOMPARE(view->columnCount(), 2);
        QCOMPARE(view->horizontalHeaderItem(0)->text(), QStringLiteral("Вариант ответа"));
        QCOMPARE(view->horizontalHeaderItem(1)->text(), QStringLiteral("Верно?"));
        QCOMPARE(view->columnWidth(1), 50);
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QVERIFY(view->showGrid());
        QVERIFY(!view->verticalHeader()->isVisible());
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->rowCount(), 0);

        // The answer column takes what the other leaves, also after a resize.
        window->subWindow()->resize(800, 500);
        QTRY_COMPARE(view->columnWidth(0) + view->columnWidth(1), view->viewport()->width());
        QCOMPARE(view->columnWidth(1), 50);

        // The tree comes first in the tab order, the answers list second.
        QWidget *next = tree->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget *>(view));

        // Each picture of the image list at 16 pixels, at 1x, 1.5x and 2x.
        QCOMPARE(window->images().size(), 17);
        for (int i = 0; i < 17; ++i) {
            const QIcon &image = window->images().at(i);
            QVERIFY(!image.isNull());
            for (const qreal scale : {1.0, 1.5, 2.0}) {
                const int pixels = qRound(16 * scale);
                const QImage expected(
                    QStringLiteral(":/editor/imagelist/%1-%2.png").arg(i, 2, 10, QLatin1Char('0')).arg(pixels));
                QVERIFY(!expected.isNull());
                const QPixmap shown = image.pixmap(QSize(16, 16), scale);
                QCOMPARE(shown.devicePixelRatio(), scale);
                QImage picture = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                picture.setDevicePixelRatio(1.0);
                QCOMPARE(picture, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            }
        }
    }

    void createWithAnswersAndTicks()
    {
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QStringLiteral("География"));
        // What the dialog held before is emptied first.
        m_dialog->setQuestionText(QStringLiteral("старый"));
        m_dialog->appendAnswer(QStringLiteral("старый ответ"));

        for (const char *answer : {"Москва", "Казань", "Самара"})
            Prompts::answerNextInput(QString::fromUtf8(answer));
        bool cameEmpty = false;
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            cameEmpty = dialogQuestion(dialog)->text().isEmpty() && dialogList(dialog)->count() == 0;
            typeText(dialogQuestion(dialog), QStringLiteral("Столица России?"));
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(dialogButton(dialog, "NewResultButton"), Qt::LeftButton);
            tickInDialog(dialog, 0);
            QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn1"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QVERIFY(!edit->leftOpen);
        QCOMPARE(edit->caption, QStringLiteral("Редактирование вопроса"));
        QVERIFY(cameEmpty);
        verifyNothingShown();

        QCOMPARE(window->document().questions().size(), 1);
        QCOMPARE(window->document().questions().at(0),
            makeQuestionRecord(QStringLiteral("Столица России?"),
                answersOf({{u"Москва", true}, {u"Казань", false}, {u"Самара", false}})));
        QCOMPARE(entryTexts(window), QStringList{QStringLiteral("Столица России?")});
        QVERIFY(treeLinkHolds(window));
        QCOMPARE(
            entryAt(window, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(), window->images().at(0).cacheKey());

        clickEntry(window, 0);
        const qint64 right = window->images().at(2).cacheKey();
        const qint64 wrong = window->images().at(1).cacheKey();
        QCOMPARE(rows(window), (QList<Row>{{QStringLiteral("Москва"), QStringLiteral("Да"), right},
                                   {QStringLiteral("Казань"), QStringLiteral("Нет"), wrong},
                                   {QStringLiteral("Самара"), QStringLiteral("Нет"), wrong}}));
    }

    // "Да" with an empty question and no answers stores exactly that.
    void createEmpty()
    {
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QString());
        auto edit = onNextModal<QDialog>(
            [](QDialog *dialog) { QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton); });
        QTest::mouseClick(button(window, "BitBtn1"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QCOMPARE(window->document().questions().size(), 1);
        QVERIFY(window->document().questions().at(0).QuestionText.isEmpty());
        QCOMPARE(window->document().questions().at(0).AnswerCount, 0);
        QCOMPARE(entryTexts(window), QStringList{QString()});
    }

    void createCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Нет") << "BitBtn2";
        QTest::addRow("close button") << "close";
    }
    void createCancelled()
    {
        QFETCH(QString, how);
        TQuestionResultForm *window = open(QStringLiteral("no_answers.tst"));
        const QList<QuestionRecord> before = window->document().questions();
        Prompts::answerNextInput(QStringLiteral("ответ"));
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            typeText(dialogQuestion(dialog), QStringLiteral("не будет"));
            QTest::mouseClick(dialogButton(dialog, "NewResultButton"), Qt::LeftButton);
            if (how == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(dialogButton(dialog, qPrintable(how)), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn1"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QVERIFY(!edit->leftOpen);
        QCOMPARE(window->document().questions(), before);
        QCOMPARE(entryCount(window), before.size());
        QVERIFY(treeLinkHolds(window));
    }

    void edit()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        clickEntry(window, 1);
        const QuestionRecord before = window->document().questions().at(1);
        QCOMPARE(rows(window), rowsOf(window, before));

        QString shownQuestion;
        QList<AnswerItem> shownAnswers;
        Prompts::answerNextInput(QStringLiteral("Новый ответ"));
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            shownQuestion = m_dialog->questionText();
            shownAnswers = dialogAnswers(*m_dialog);
            dialogQuestion(dialog)->selectAll();
            typeText(dialogQuestion(dialog), QStringLiteral("Какие фразы — панграммы?"));
            removeInDialog(dialog, 2);
            QTest::mouseClick(dialogButton(dialog, "NewResultButton"), Qt::LeftButton);
            tickInDialog(dialog, 2);
            tickInDialog(dialog, 0);
            QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QVERIFY(!edit->leftOpen);
        verifyNothingShown();
        QCOMPARE(shownQuestion, before.QuestionText.text());
        QCOMPARE(shownAnswers, answerItemsOf(before));

        const QuestionRecord &after = window->document().questions().at(1);
        QCOMPARE(after.QuestionText.text(), QStringLiteral("Какие фразы — панграммы?"));
        QCOMPARE(answerItemsOf(after), (QList<AnswerItem>{{before.Answers[0].text(), false},
                                           {before.Answers[1].text(), true}, {QStringLiteral("Новый ответ"), true}}));
        QCOMPARE(window->document().questions().size(), 3);
        // The entry shows the question as it now is, stays selected, and the answers list is rebuilt.
        QCOMPARE(entryTexts(window).at(1), QStringLiteral("Какие фразы — панграммы?"));
        QVERIFY(treeLinkHolds(window));
        QCOMPARE(selectedPosition(window), 1);
        QCOMPARE(rows(window), rowsOf(window, after));
    }

    void editConfirmedUnchanged()
    {
        TQuestionResultForm *window = open(QStringLiteral("garbage.tst"));
        clickEntry(window, 2);
        const QuestionRecord before = window->document().questions().at(2);
        const QList<Row> shown = rows(window);
        auto edit = onNextModal<QDialog>(
            [](QDialog *dialog) { QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton); });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QCOMPARE(window->document().questions().at(2), before);
        QCOMPARE(rows(window), shown);
    }

    void editCancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Нет") << "BitBtn2";
        QTest::addRow("close button") << "close";
    }
    void editCancelled()
    {
        QFETCH(QString, how);
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        clickEntry(window, 0);
        const QList<QuestionRecord> before = window->document().questions();
        const QStringList texts = entryTexts(window);
        const QList<Row> shown = rows(window);
        Prompts::answerNextInput(QStringLiteral("лишний"));
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            dialogQuestion(dialog)->clear();
            removeInDialog(dialog, 0);
            QTest::mouseClick(dialogButton(dialog, "NewResultButton"), Qt::LeftButton);
            tickInDialog(dialog, 1);
            if (how == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(dialogButton(dialog, qPrintable(how)), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QVERIFY(!edit->leftOpen);
        QCOMPARE(window->document().questions(), before);
        QCOMPARE(entryTexts(window), texts);
        QCOMPARE(rows(window), shown);
        QCOMPARE(selectedPosition(window), 0);
    }

    // A flag byte of 2 shows "Нет" with picture 1, comes into the dialog unticked and is
    // stored as 0 once the edit is confirmed.
    void flagTwo()
    {
        TQuestionResultForm *window = open(QStringLiteral("flag_two.tst"));
        clickEntry(window, 0);
        const qint64 right = window->images().at(2).cacheKey();
        const qint64 wrong = window->images().at(1).cacheKey();
        QCOMPARE(rows(window), (QList<Row>{{QStringLiteral("Первый"), QStringLiteral("Да"), right},
                                   {QStringLiteral("Второй"), QStringLiteral("Нет"), wrong},
                                   {QStringLiteral("Третий"), QStringLiteral("Нет"), wrong}}));
        QList<AnswerItem> inDialog;
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            inDialog = dialogAnswers(*m_dialog);
            QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QCOMPARE(inDialog, answersOf({{u"Первый", true}, {u"Второй", false}, {u"Третий", false}}));
        const QuestionRecord &stored = window->document().questions().at(0);
        QCOMPARE(int(stored.RightFlags[0]), 1);
        QCOMPARE(int(stored.RightFlags[1]), 0);
        QCOMPARE(int(stored.RightFlags[2]), 0);
        QCOMPARE(rows(window).at(1), (Row{QStringLiteral("Второй"), QStringLiteral("Нет"), wrong}));
    }

    void deleteConfirmed()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QList<QuestionRecord> before = window->document().questions();
        clickEntry(window, 0);
        Prompts::answerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);

        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).caption, QStringLiteral("Внимание!!!"));
        QCOMPARE(shown.at(0).text, QStringLiteral("Вы действительно хотите удалить: \" ") +
                                       before.at(0).QuestionText.text() + QStringLiteral(" \" ?"));
        QCOMPARE(shown.at(0).icon, QMessageBox::Information);
        QCOMPARE(shown.at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);

        QCOMPARE(window->document().questions(), (QList<QuestionRecord>{before.at(1), before.at(2)}));
        QVERIFY(treeLinkHolds(window));
        // The tree selects the entry that took the deleted one's place, and its answers show.
        QCOMPARE(selectedPosition(window), 0);
        QCOMPARE(rows(window), rowsOf(window, before.at(1)));

        // The last entry goes: the tree selects the one before it.
        clickEntry(window, 1);
        Prompts::answerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        QCOMPARE(window->document().questions(), QList<QuestionRecord>{before.at(1)});
        QCOMPARE(selectedPosition(window), 0);
        QCOMPARE(rows(window), rowsOf(window, before.at(1)));

        // And with the tree empty the answers list is empty.
        Prompts::answerNextMessage(QMessageBox::Ok);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        QVERIFY(window->document().questions().isEmpty());
        QCOMPARE(entryCount(window), 0);
        QCOMPARE(resultView(window)->rowCount(), 0);
        QCOMPARE(Prompts::takeShownMessages().size(), 2);
    }

    void deleteConfirmationQuotesTheEntry()
    {
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QStringLiteral("Т"));
        window->document().AddQuestion(QStringLiteral("Кто?"), {});
        clickEntry(window, 0);
        Prompts::answerNextMessage(QMessageBox::Cancel);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, QStringLiteral("Вы действительно хотите удалить: \" Кто? \" ?"));
    }

    void deleteCancelled()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QList<QuestionRecord> before = window->document().questions();
        clickEntry(window, 1);
        const QList<Row> shown = rows(window);
        Prompts::answerNextMessage(QMessageBox::Cancel);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
        QCOMPARE(window->document().questions(), before);
        QVERIFY(treeLinkHolds(window));
        QCOMPARE(selectedPosition(window), 1);
        QCOMPARE(rows(window), shown);
    }

    // The real confirmation box: closing it by its title bar is a Cancel.
    void deleteBoxClosedIsACancel()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        clickEntry(window, 2);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        auto box = onNextModal<QDialog>([&](QDialog *dialog) {
            auto *message = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(message != nullptr);
            icon = message->icon();
            dialog->close();
        });
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        QVERIFY(box->acted);
        QVERIFY(!box->leftOpen);
        QCOMPARE(box->caption, QStringLiteral("Внимание!!!"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(window->document().questions().size(), 3);
    }

    void nothingSelectedDoesNothing()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        QCOMPARE(selectedPosition(window), -1);
        const QList<QuestionRecord> before = window->document().questions();
        // Should any dialog come up, the guard rejects it at once and fails the test.
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(unexpectedModals().isEmpty());
        QVERIFY(!m_dialog->isVisible());
        verifyNothingShown();
        QCOMPARE(window->document().questions(), before);
        QCOMPARE(resultView(window)->rowCount(), 0);
    }

    void selectionChangeRebuildsTheAnswers()
    {
        TQuestionResultForm *window = open(QStringLiteral("garbage.tst"));
        const QList<QuestionRecord> &questions = window->document().questions();
        QCOMPARE(resultView(window)->rowCount(), 0);
        clickEntry(window, 2);
        QCOMPARE(rows(window).size(), 10);
        QCOMPARE(rows(window), rowsOf(window, questions.at(2)));
        clickEntry(window, 0);
        QCOMPARE(rows(window), rowsOf(window, questions.at(0)));
        // A question without answers empties the list.
        clickEntry(window, 1);
        QCOMPARE(resultView(window)->rowCount(), 0);
        // By keyboard too.
        QTest::keyClick(treeOf(window), Qt::Key_Down);
        QCOMPARE(selectedPosition(window), 2);
        QCOMPARE(rows(window), rowsOf(window, questions.at(2)));
        // No entry selected: the list is empty.
        treeOf(window)->clearSelection();
        QCOMPARE(resultView(window)->rowCount(), 0);
        verifyNothingShown();
    }

    // ---- the keyboard and the mouse, as an author uses them

    // A new test's window and an opened one come with the focus in the tree, first in the
    // tab order, not on a button of the tool bar.
    void focusComesToTheTree_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addRow("new test") << false;
        QTest::addRow("opened test") << true;
    }
    void focusComesToTheTree()
    {
        QFETCH(bool, opened);
        QVERIFY(activateFrame());
        TQuestionResultForm *window = opened ? open(QStringLiteral("three_questions.tst"))
                                             : newQuestionWindow(m_frame.get(), QStringLiteral("Т"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(treeOf(window)));
        QCOMPARE(selectedPosition(window), -1);
    }

    // Tab goes on from the answers list to the next control and Backtab back to the tree,
    // also while the list holds rows, instead of moving from cell to cell.
    void tabLeavesTheAnswersList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        QTest::addRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("BitBtn1");
        QTest::addRow("Backtab") << int(Qt::Key_Backtab) << QStringLiteral("QuestionTreeView");
    }
    void tabLeavesTheAnswersList()
    {
        QFETCH(int, key);
        QFETCH(QString, next);
        QVERIFY(activateFrame());
        TQuestionResultForm *window = open(QStringLiteral("garbage.tst"));
        clickEntry(window, 2);
        QTableWidget *view = resultView(window);
        QVERIFY(view->rowCount() > 1);
        view->setFocus(Qt::TabFocusReason);
        view->setCurrentCell(0, 0);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view));
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), findControl<QWidget>(window, next));
        QCOMPARE(selectedPosition(window), 2);
    }

    // Once an entry is selected, neither a click below the entries nor taking the selection
    // off it by Ctrl leaves the tree without one: its answers stay shown, and editing and
    // deleting still act on it. Only its removal moves the selection (deleteConfirmed).
    void selectionStaysOnItsEntry_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addRow("click below the entries") << QStringLiteral("below");
        QTest::addRow("Ctrl+click on the entry") << QStringLiteral("ctrl-click");
        QTest::addRow("Ctrl+Space on the entry") << QStringLiteral("ctrl-space");
    }
    void selectionStaysOnItsEntry()
    {
        QFETCH(QString, gesture);
        QVERIFY(activateFrame());
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QuestionRecord chosen = window->document().questions().at(1);
        QTreeView *tree = treeOf(window);
        clickEntry(window, 1);
        QCOMPARE(selectedPosition(window), 1);

        if (gesture == QLatin1String("below")) {
            const QPoint below(tree->viewport()->width() / 2, tree->visualRect(entryAt(window, 2)).bottom() + 30);
            QVERIFY(!tree->indexAt(below).isValid() && tree->viewport()->rect().contains(below));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, below);
        } else if (gesture == QLatin1String("ctrl-click")) {
            QTest::mouseClick(
                tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualRect(entryAt(window, 1)).center());
        } else {
            QTRY_VERIFY(tree->hasFocus());
            QTest::keyClick(tree, Qt::Key_Space, Qt::ControlModifier);
        }
        QCOMPARE(selectedPosition(window), 1);
        QCOMPARE(rows(window), rowsOf(window, chosen));

        QString edited;
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            edited = dialogQuestion(dialog)->text();
            QTest::mouseClick(dialogButton(dialog, "BitBtn2"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QCOMPARE(edited, chosen.QuestionText.text());
        Prompts::answerNextMessage(QMessageBox::Cancel);
        QTest::mouseClick(button(window, "BitBtn3"), Qt::LeftButton);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, QStringLiteral("Вы действительно хотите удалить: \" ") + chosen.QuestionText.text() +
                                       QStringLiteral(" \" ?"));
    }

    // Coming to the tree by the keyboard while nothing is selected selects its current entry
    // (the first), and Down goes on to the next; with the focus in it and nothing selected,
    // the first Down selects the first entry. No question is passed over.
    void keyboardComesToTheTree_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("onArrival");
        QTest::addColumn<int>("afterDown");
        QTest::addRow("Backtab from the answers list") << QStringLiteral("backtab") << 0 << 1;
        QTest::addRow("Tab from the last button") << QStringLiteral("tab") << 0 << 1;
        QTest::addRow("the window's own focus") << QString() << -1 << 0;
    }
    void keyboardComesToTheTree()
    {
        QFETCH(QString, how);
        QFETCH(int, onArrival);
        QFETCH(int, afterDown);
        QVERIFY(activateFrame());
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QList<QuestionRecord> &questions = window->document().questions();
        QTreeView *tree = treeOf(window);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree));
        QWidget *from = nullptr;
        if (how == QLatin1String("backtab"))
            from = resultView(window);
        else if (how == QLatin1String("tab"))
            from = button(window, "BitBtn4");
        if (from) {
            from->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), from);
            QTest::keyClick(from, how == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree));
        }
        QCOMPARE(selectedPosition(window), onArrival);
        QCOMPARE(rows(window), onArrival < 0 ? QList<Row>() : rowsOf(window, questions.at(onArrival)));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(selectedPosition(window), afterDown);
        QCOMPARE(rows(window), rowsOf(window, questions.at(afterDown)));
    }

    // Enter on a focused button of the tool bar presses it, as Space does.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(activateFrame());
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        clickEntry(window, 0);
        QToolButton *editButton = button(window, "BitBtn2");
        editButton->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editButton));
        auto edit = onNextModal<QDialog>(
            [](QDialog *dialog) { QTest::mouseClick(dialogButton(dialog, "BitBtn2"), Qt::LeftButton); });
        QTest::keyClick(editButton, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(edit->acted);
        QCOMPARE(edit->caption, QStringLiteral("Редактирование вопроса"));
    }

    // The dialog holds at most 11 answers, so a question with 11 keeps them all.
    void elevenAnswerLimit()
    {
        TQuestionResultForm *window = open(QStringLiteral("eleven_answers.tst"));
        clickEntry(window, 0);
        bool refusedAtEleven = false;
        bool offeredAtTen = false;
        bool refusedAgain = false;
        Prompts::answerNextInput(QStringLiteral("одиннадцатый"));
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            QPushButton *add = dialogButton(dialog, "NewResultButton");
            refusedAtEleven = dialogList(dialog)->count() == 11 && !add->isEnabled();
            removeInDialog(dialog, 10);
            offeredAtTen = add->isEnabled();
            QTest::mouseClick(add, Qt::LeftButton);
            refusedAgain = !add->isEnabled();
            QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn2"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QVERIFY(refusedAtEleven);
        QVERIFY(offeredAtTen);
        QVERIFY(refusedAgain);
        const QuestionRecord &stored = window->document().questions().at(0);
        QCOMPARE(stored.AnswerCount, 11);
        QCOMPARE(stored.Answers[10].text(), QStringLiteral("одиннадцатый"));
        QCOMPARE(int(stored.RightFlags[10]), 0);
        QCOMPARE(rows(window).size(), 11);
    }

    void createStopsAtEleven()
    {
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QStringLiteral("Т"));
        for (int i = 0; i < 12; ++i)
            Prompts::answerNextInput(QString::number(i));
        auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
            for (int i = 0; i < 12; ++i)
                QTest::mouseClick(dialogButton(dialog, "NewResultButton"), Qt::LeftButton);
            QTest::mouseClick(dialogButton(dialog, "BitBtn1"), Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "BitBtn1"), Qt::LeftButton);
        QVERIFY(edit->acted);
        QCOMPARE(window->document().questions().at(0).AnswerCount, 11);
        QCOMPARE(window->document().questions().at(0).Answers[10].text(), QStringLiteral("10"));
    }

    void closeDestroysTheWindow_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addRow("Выход") << true;
        QTest::addRow("the window's close command") << false;
    }
    void closeDestroysTheWindow()
    {
        QFETCH(bool, byButton);
        // An unchanged test closes without a question (a changed one asks: tst_closeask).
        TQuestionResultForm *window = newQuestionWindow(m_frame.get(), QStringLiteral("несохранённый"));
        QCOMPARE(CurrentQuestionWindow, window);
        const QPointer<TQuestionResultForm> form(window);
        const QPointer<QMdiSubWindow> child(window->subWindow());
        if (byButton)
            QTest::mouseClick(button(window, "BitBtn4"), Qt::LeftButton);
        else
            child->close();
        QVERIFY(CurrentQuestionWindow == nullptr);
        QTRY_VERIFY(child.isNull());
        QVERIFY(form.isNull());
        QVERIFY(m_frame->subWindowList().isEmpty());
        verifyNothingShown();
    }

    // Shown again after a restore, the window keeps its questions.
    void minimiseAndRestoreKeepTheQuestions()
    {
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QList<QuestionRecord> before = window->document().questions();
        window->subWindow()->showMinimized();
        QCoreApplication::processEvents();
        window->subWindow()->showNormal();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->document().questions(), before);
        QVERIFY(treeLinkHolds(window));
        clickEntry(window, 1);
        QCOMPARE(rows(window), rowsOf(window, before.at(1)));
    }

    // Filled while its frame is not yet on screen, the window shows its questions later.
    void filledBeforeTheFrameIsShown()
    {
        m_frame->hide();
        TQuestionResultForm *window = open(QStringLiteral("three_questions.tst"));
        const QList<QuestionRecord> before = window->document().questions();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->document().questions(), before);
        QVERIFY(treeLinkHolds(window));
    }
};

QUIZ_TEST_MAIN(TestQuestionResultForm, "quizbuilder")
#include "tst_resultview.moc"
