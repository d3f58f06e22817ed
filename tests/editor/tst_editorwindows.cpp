// The editor's about, help and new test windows, one table over the three: each window's
// layout, fonts and fixed text, how it is closed, what keys leave it open, how it resizes and
// where it comes up again; then what only one of them does.

#include "AboutProgramUnit.h"
#include "EditorSupport.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/WindowPlace.h"
#include "support/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

using namespace editor;

using editortest::Segment;

namespace {

const QColor Teal(0x00, 0x80, 0x80);

struct Control
{
    QString name;
    QRect geometry;
    std::optional<QString> text; // a label's or button's own text, where it is plain
    bool takesFocus = false;
    QSize iconSize; // a button's; invalid: the button has no icon
};

struct Font
{
    QString name; // empty: the window itself
    int pixelSize;
    bool bold;
    bool italic;
    bool teal; // its text is teal (other colours are not checked)
};

struct Window
{
    QString row;
    std::function<QWidget *(QMainWindow *owner)> make;
    QString objectName;
    QString title;
    QSize size;
    bool resizable;
    bool ownIcon; // an icon of its own, not the application's
    bool modal; // shown by exec(), else by show()
    QList<Control> controls;
    QList<Font> fonts;
    QList<Segment> text; // the fixed text of StaticText1, as stored; empty: none
    int storedLength = 0;
    QList<int> continuedSegments; // segments whose sentence goes on in the next one
    QString closeButton; // the button that closes it
    int closeResult = QDialog::Accepted;
    QSize resizeTo;
    QPoint draggedBy;
};

const QList<Window> &windows()
{
    static const QList<Window> all = {
        {u"about"_s, [](QMainWindow *owner) -> QWidget * { return new TAboutProgram(owner); }, u"TAboutProgram"_s,
            u"Свойства программы"_s, QSize(750, 495), true, true, true,
            {{u"StaticText1"_s, QRect(32, 16, 705, 417), std::nullopt, false, {}},
                {u"OKBitBtn"_s, QRect(632, 448, 59, 41), u"OK"_s, true, QSize(16, 16)}},
            {{u"StaticText1"_s, 21, true, true, true}, {u"OKBitBtn"_s, 12, true, true, true}},
            {{31, u"Программа создания тестов"},
                {41, u"С помощью этой программы Вы можете создавать свои тесты на любую тему."},
                {81, u"Количество вопросов - от 5. Поскольку рабочая программа (тестер) даёт возможность выбора "
                     u"числа вопросов для каждого конкретного случая, то при создании теста общее количество "
                     u"вопросов определяет сам автор."},
                {39, u"Вы"}, {4, u"также можете редактировать, дополнять или изменять уже созданные тесты."},
                {66, u"В программе предусмотрена возможность создания до 10 вариантов ответа на каждый вопрос. "
                     u"Количество правильных ответов - на Ваше усмотрение."},
                {64, u"Рекомендуется сохранять созданные тесты в отдельную папку, чтобы облегчить доступ к ним при "
                     u"тестировании."},
                {15, u"Желательно, чтобы имя проекта отражало тему. Для Вашего же удобства оно должно быть коротким и "
                     u"понятным."},
                {10, u"Успеха Вам в создании новых интересных тестов!!!"}},
            1120, {3}, u"OKBitBtn"_s, QDialog::Accepted, QSize(1000, 700), QPoint(13, 17)},
        {u"help"_s, [](QMainWindow *) -> QWidget * { return new THelpForm; }, u"THelpForm"_s, u"Помощь"_s,
            QSize(688, 547), true, false, false,
            {{u"StaticText1"_s, QRect(8, 8, 673, 481), std::nullopt, false, {}},
                {u"BitBtn1"_s, QRect(576, 504, 75, 33), u"OK"_s, true, QSize(18, 18)}},
            {{u"StaticText1"_s, 19, false, false, true}, {u"BitBtn1"_s, 13, true, true, true}},
            {{42, u"Как работать в программе:"},
                {54, u"При наведении курсора на кнопку или пункт меню, рядом с ними и в строке в нижней части окна "
                     u"появляется текст - подсказка."},
                {43, u"Для создания нового тестового файла нажмите кнопку \"Создать новый тест\" или "
                     u"соответствующий пункт меню в разделе \"Файл\"."},
                {4, u"Перед Вами появится окно создания нового теста \"Редактор тестов\". Внесите название Вашего "
                    u"проекта, выберите тип теста (Вопрос - варианты ответа) и нажмите \"Да\". В появившемся окне "
                    u"\"Вопрос - варианты ответа\" нажмите кнопку \"Создание вопроса\". В окне \"Редактирование "
                    u"вопроса\" введите вопрос и варианты ответов (до 10). Отметьте правильные ответы галочкой и "
                    u"нажмите \"Да\". Проверьте, всё ли Вы заполнили правильно (варианты ответов появляются при "
                    u"выделении вопроса) и вносите следующий вопрос. Завершив создание вопросника, не забудьте "
                    u"нажать кнопку или пункт меню \"Сохранить\" в окне \"Редактор тестов.\" Сохранять тестовые "
                    u"файлы лучше в отдельную папку, чтобы легче было открывать их для редактирования или для "
                    u"тестирования."},
                {110, u"Чтобы открыть существующий тест, нажмите кнопку \"Открыть\" или соответствующий пункт меню, "
                      u"в диалоговом окне выберите нужный тест и нажмите \"Открыть\". Для внесения изменений выделите "
                      u"нужный вопрос и нажмите кнопку \"Редактирование вопроса.\" Сохраните изменения."},
                {25, u"Для сохранения файла под новым именем нажмите пункт меню \"Сохранить как\" и внесите новое "
                     u"имя."}},
            1615, {}, u"BitBtn1"_s, QDialog::Accepted, QSize(400, 300), QPoint(40, -20)},
        {u"new test"_s, [](QMainWindow *owner) -> QWidget * { return new TNewTestForm(owner); }, u"TNewTestForm"_s,
            u"Окно создания нового теста "_s, QSize(688, 448), false, true, true,
            {{u"Label1"_s, QRect(320, 24, 223, 28), u"Редактор тестов"_s, false, {}},
                {u"Label2"_s, QRect(322, 26, 223, 28), u"Редактор тестов"_s, false, {}},
                {u"Label3"_s, QRect(304, 80, 134, 18), u"Название теста"_s, false, {}},
                {u"Label4"_s, QRect(352, 120, 88, 18), u"Тип теста"_s, false, {}},
                {u"Image1"_s, QRect(8, 8, 289, 425), u""_s, false, {}},
                {u"TestNameEdit"_s, QRect(448, 80, 225, 22), std::nullopt, true, {}},
                {u"TestTypeBox"_s, QRect(448, 120, 225, 22), std::nullopt, true, {}},
                {u"BitBtn1"_s, QRect(480, 384, 75, 41), u"Да"_s, true, {}},
                {u"BitBtn2"_s, QRect(576, 384, 75, 41), u"Нет"_s, true, {}}},
            {{QString(), 11, false, false, false}, {u"Label1"_s, 24, true, true, false},
                {u"Label2"_s, 24, true, true, true}, {u"Label3"_s, 16, true, true, true},
                {u"Label4"_s, 16, true, true, true}, {u"TestNameEdit"_s, 11, false, false, false},
                {u"TestTypeBox"_s, 11, false, false, false}, {u"BitBtn1"_s, 13, true, false, true},
                {u"BitBtn2"_s, 13, true, false, true}},
            {}, 0, {}, u"BitBtn2"_s, QDialog::Rejected, QSize(1000, 700), QPoint(37, 23)},
    };
    return all;
}

const Window &windowNamed(const QString &row)
{
    for (const Window &w : windows())
        if (w.row == row)
            return w;
    qFatal("no window %s in the table", qPrintable(row));
}

// The paragraphs a fixed text shows: each segment on its own, a sentence that goes on in the
// next segment joined with it.
QStringList paragraphsOf(const Window &w)
{
    QStringList paragraphs;
    bool goesOn = false;
    for (qsizetype i = 0; i < w.text.size(); ++i) {
        const QString segment = QString::fromUtf16(w.text[i].text);
        if (goesOn)
            paragraphs.last() += QLatin1Char(' ') + segment;
        else
            paragraphs << segment;
        goesOn = w.continuedSegments.contains(int(i));
    }
    return paragraphs;
}

QString storedTextOf(const Window &w)
{
    QString text;
    for (const Segment &s : w.text)
        text += QString(s.blanksBefore, QLatin1Char(' ')) + QString::fromUtf16(s.text);
    return text;
}

} // namespace

class TestEditorWindows : public TestCase
{
    Q_OBJECT

private:
    QMainWindow *m_owner = nullptr;
    QWidget *m_form = nullptr;

    // The row's window, made anew over a shown owner.
    const Window &make(const QString &row)
    {
        const Window &w = windowNamed(row);
        m_form = w.make(m_owner);
        return w;
    }
    // Shows it as the editor does, and closes it by its title bar's button, from inside its
    // loop when it is modal; act runs while it is up.
    void showAndClose(const Window &w, const std::function<void(QWidget *)> &act)
    {
        if (w.modal) {
            auto seen = onNextModal([&](QWidget *modal) {
                act(modal);
                modal->close();
            });
            static_cast<QDialog *>(m_form)->exec();
            QVERIFY(seen->acted);
            return;
        }
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        act(m_form);
        m_form->close();
    }

    static void addWindowRows(const std::function<bool(const Window &)> &which = {})
    {
        QTest::addColumn<QString>("window");
        for (const Window &w : windows())
            if (!which || which(w))
                QTest::newRow(qPrintable(w.row)) << w.row;
    }

private slots:
    void init()
    {
        resetPlatform();
        m_owner = editortest::shownOwnerWindow();
        QVERIFY(m_owner);
    }

    void cleanup()
    {
        delete m_form; // before its owner, which would otherwise take it along
        m_form = nullptr;
        delete m_owner;
        m_owner = nullptr;
        resetPlatform();
    }

    // ---- what every one of the three windows does

    void window_data() { addWindowRows(); }

    void window()
    {
        QFETCH(QString, window);
        const Window &w = make(window);
        QCOMPARE(m_form->objectName(), w.objectName);
        QVERIFY(m_form->isWindow());
        QCOMPARE(m_form->windowTitle(), w.title);
        QCOMPARE(m_form->size(), w.size);
        if (w.resizable) {
            QVERIFY(m_form->minimumSize() != m_form->maximumSize());
        } else {
            // A fixed border: the user cannot resize it.
            QCOMPARE(m_form->minimumSize(), w.size);
            QCOMPARE(m_form->maximumSize(), w.size);
        }
        // Without an icon of its own it shows the application's.
        QCOMPARE(m_form->testAttribute(Qt::WA_SetWindowIcon), w.ownIcon);
        QVERIFY(!m_form->isVisible());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("control");
        for (const Window &w : windows())
            for (int i = 0; i < w.controls.size(); ++i)
                QTest::addRow("%s/%s", qPrintable(w.row), qPrintable(w.controls[i].name)) << w.row << i;
    }

    void controls()
    {
        QFETCH(QString, window);
        QFETCH(int, control);
        const Control &c = make(window).controls.at(control);
        auto *widget = findControl<QWidget>(m_form, c.name);
        QVERIFY(widget);
        QVERIFY(placedAt(widget, c.geometry));
        QVERIFY(widget->toolTip().isEmpty()); // no control has a hint
        // Only the controls meant for the keyboard take the focus.
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, c.takesFocus);
        if (auto *label = qobject_cast<QLabel *>(widget); label && c.text)
            QCOMPARE(label->text(), *c.text);
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QVERIFY(c.text);
            QCOMPARE(button->text(), *c.text);
            if (c.iconSize.isValid())
                QCOMPARE(button->iconSize(), c.iconSize);
            else
                QVERIFY(button->icon().isNull());
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("font");
        for (const Window &w : windows())
            for (int i = 0; i < w.fonts.size(); ++i)
                QTest::addRow(
                    "%s/%s", qPrintable(w.row), w.fonts[i].name.isEmpty() ? "the window" : qPrintable(w.fonts[i].name))
                    << w.row << i;
    }

    void fonts()
    {
        QFETCH(QString, window);
        QFETCH(int, font);
        const Font &f = make(window).fonts.at(font);
        m_form->ensurePolished();
        QWidget *control = f.name.isEmpty() ? m_form : findControl<QWidget>(m_form, f.name);
        QVERIFY(control);
        control->ensurePolished();
        QCOMPARE(control->font().family(), u"Arial"_s);
        QCOMPARE(control->font().pixelSize(), f.pixelSize);
        QCOMPARE(control->font().bold(), f.bold);
        QCOMPARE(control->font().italic(), f.italic);
        const QPalette::ColorRole role =
            qobject_cast<QPushButton *>(control) ? QPalette::ButtonText : QPalette::WindowText;
        if (f.teal)
            QCOMPARE(control->palette().color(role), Teal);
    }

    void text_data()
    {
        addWindowRows([](const Window &w) { return !w.text.isEmpty(); });
    }

    // Each segment on a paragraph of its own (a sentence cut in two is one), the heading centred.
    void text()
    {
        QFETCH(QString, window);
        const Window &w = make(window);
        QCOMPARE(storedTextOf(w).size(), w.storedLength);
        auto *label = findControl<QLabel>(m_form, u"StaticText1"_s);
        QVERIFY(label);
        QCOMPARE(editortest::shownParagraphs(label), paragraphsOf(w));
        QVERIFY(editortest::headingCentred(label));
        QVERIFY(label->wordWrap());
    }

    void textFitsItsBox_data()
    {
        addWindowRows([](const Window &w) { return !w.text.isEmpty(); });
    }

    void textFitsItsBox()
    {
        QFETCH(QString, window);
        make(window);
        auto *label = findControl<QLabel>(m_form, u"StaticText1"_s);
        m_form->ensurePolished();
        label->ensurePolished();
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
            qPrintable(QString::number(label->heightForWidth(label->width()))));
    }

    void closes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how"); // a button, or "close" for the title bar's
        QTest::addColumn<int>("result"); // a modal window's
        QTest::newRow("about, OK") << u"about"_s << u"OKBitBtn"_s << int(QDialog::Accepted);
        QTest::newRow("about, close button") << u"about"_s << u"close"_s << int(QDialog::Rejected);
        QTest::newRow("help, OK") << u"help"_s << u"BitBtn1"_s << 0;
        QTest::newRow("help, close button") << u"help"_s << u"close"_s << 0;
        QTest::newRow("new test, Да") << u"new test"_s << u"BitBtn1"_s << int(QDialog::Accepted);
        QTest::newRow("new test, Нет") << u"new test"_s << u"BitBtn2"_s << int(QDialog::Rejected);
        QTest::newRow("new test, close button") << u"new test"_s << u"close"_s << int(QDialog::Rejected);
    }

    // Closed, it is only hidden, and the owner stays; a modal one gives its result, and the
    // help window is modeless, the main window usable beside it, twice over.
    void closes()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        QFETCH(int, result);
        const Window &w = make(window);
        const QPointer<QWidget> form(m_form);
        const auto closeIt = [how](QWidget *shown) {
            if (how == u"close")
                shown->close();
            else
                QTest::mouseClick(findControl<QPushButton>(shown, how), Qt::LeftButton);
        };
        for (int round = 0; round < (w.modal ? 1 : 2); ++round) {
            if (w.modal) {
                auto seen = onNextModal(closeIt);
                QCOMPARE(static_cast<QDialog *>(m_form)->exec(), result);
                QVERIFY(seen->acted);
                QCOMPARE(seen->window.data(), m_form);
            } else {
                m_form->show();
                QVERIFY(QTest::qWaitForWindowExposed(m_form));
                QVERIFY(!m_form->isModal());
                closeIt(m_form);
            }
            QVERIFY(form);
            QVERIFY(!m_form->isVisible());
            QVERIFY(m_owner->isVisible());
        }
    }

    void keysLeaveItOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control"); // empty: the window itself
        QTest::addColumn<int>("key");
        QTest::newRow("about, Esc") << u"about"_s << QString() << int(Qt::Key_Escape);
        QTest::newRow("new test, Return in the name") << u"new test"_s << u"TestNameEdit"_s << int(Qt::Key_Return);
        QTest::newRow("new test, Enter in the name") << u"new test"_s << u"TestNameEdit"_s << int(Qt::Key_Enter);
        QTest::newRow("new test, Esc in the name") << u"new test"_s << u"TestNameEdit"_s << int(Qt::Key_Escape);
        QTest::newRow("new test, Esc") << u"new test"_s << QString() << int(Qt::Key_Escape);
    }

    // Neither Esc nor Enter closes the dialog: only its button does.
    void keysLeaveItOpen()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, key);
        const Window &w = make(window);
        QVERIFY(w.modal);
        bool stayed = false;
        auto seen = onNextModal([&](QWidget *modal) {
            QWidget *target = modal;
            if (!control.isEmpty()) {
                target = findControl<QWidget>(modal, control);
                target->setFocus();
            }
            QTest::keyClick(target, Qt::Key(key));
            stayed = modal->isVisible();
            QTest::mouseClick(findControl<QPushButton>(modal, w.closeButton), Qt::LeftButton);
        });
        QCOMPARE(static_cast<QDialog *>(m_form)->exec(), w.closeResult);
        QVERIFY(seen->acted);
        QVERIFY(!seen->leftOpen);
        QVERIFY(stayed);
    }

    void resizingKeepsControls_data() { addWindowRows(); }

    // The controls keep their places as the window is resized; a fixed one keeps its size.
    void resizingKeepsControls()
    {
        QFETCH(QString, window);
        const Window &w = make(window);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_form->resize(w.resizeTo);
        QTRY_COMPARE(m_form->size(), w.resizable ? w.resizeTo : w.size);
        for (const Control &c : w.controls)
            QVERIFY(placedAt(findControl<QWidget>(m_form, c.name), c.geometry));
        m_form->hide();
    }

    // "Название теста" and every other italic label show their last letters whole.
    void italicLabels_keepTheirLastPixels_data() { addWindowRows(); }
    void italicLabels_keepTheirLastPixels()
    {
        QFETCH(QString, window);
        make(window);
        const QStringList cut = labelsCuttingTheirText(m_form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
    }

    void keepsItsPlaceBetweenShowings_data() { addWindowRows(); }

    // First shown centred over its owner (the help window by the editor, as it shows it);
    // later where it was left, also when the owner has moved meanwhile.
    void keepsItsPlaceBetweenShowings()
    {
        QFETCH(QString, window);
        const Window &w = make(window);
        if (!w.modal)
            platform::centreOver(m_form, m_owner);
        QPoint firstCentre;
        showAndClose(w, [&](QWidget *shown) {
            firstCentre = shown->frameGeometry().center();
            shown->move(shown->pos() + w.draggedBy); // as the user drags it
        });
        QVERIFY(qAbs(firstCentre.x() - m_owner->frameGeometry().center().x()) <= 2);
        QVERIFY(qAbs(firstCentre.y() - m_owner->frameGeometry().center().y()) <= 2);
        const QPoint left = m_form->pos();

        m_owner->move(m_owner->pos() + QPoint(50, 10));
        QPoint shownAt;
        showAndClose(w, [&](QWidget *shown) { shownAt = shown->pos(); });
        QCOMPARE(shownAt, left);
    }

    // ---- what only one of them does

    // The sentence cut over two segments reads as one paragraph.
    void about_cutSentenceIsOneParagraph()
    {
        make(u"about"_s);
        const QStringList shown = editortest::shownParagraphs(findControl<QLabel>(m_form, u"StaticText1"_s));
        QVERIFY(shown.size() > 3);
        QCOMPARE(shown[3].left(16), u"Вы также можете "_s);
    }

    // Left open, it does not keep the program alive once the main window has closed.
    void help_doesNotKeepTheProgramAlive()
    {
        make(u"help"_s);
        QVERIFY(!m_form->testAttribute(Qt::WA_QuitOnClose));
    }

    void newTest_titleWithFringe()
    {
        make(u"new test"_s);
        m_form->ensurePolished();
        auto *aqua = findControl<QLabel>(m_form, "Label1");
        auto *teal = findControl<QLabel>(m_form, "Label2");
        QVERIFY(aqua && teal);
        aqua->ensurePolished();
        teal->ensurePolished();
        QCOMPARE(aqua->palette().color(QPalette::WindowText), QColor(0x00, 0xFF, 0xFF));
        QCOMPARE(teal->palette().color(QPalette::WindowText), Teal);
        // The aqua copy paints its background; the teal copy lets it show through.
        QVERIFY(aqua->autoFillBackground());
        QVERIFY(!teal->autoFillBackground());
        // The teal copy lies above the aqua one, 2 pixels to the right and lower.
        QCOMPARE(teal->pos() - aqua->pos(), QPoint(2, 2));
        const QObjectList children = m_form->children();
        QVERIFY(children.indexOf(teal) > children.indexOf(aqua));

        // Drawn: the fringe is aqua, the letters teal.
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        const QImage image = m_form->grab(QRect(aqua->pos(), QSize(230, 32))).toImage();
        bool aquaSeen = false;
        bool tealSeen = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                aquaSeen = aquaSeen || c == QColor(0x00, 0xFF, 0xFF);
                tealSeen = tealSeen || c == Teal;
            }
        }
        QVERIFY(aquaSeen);
        QVERIFY(tealSeen);
        m_form->hide();
    }

    void newTest_typeList()
    {
        make(u"new test"_s);
        auto *form = static_cast<TNewTestForm *>(m_form);
        QComboBox *types = form->TestTypeBox();
        QCOMPARE(types, findControl<QComboBox>(m_form, "TestTypeBox"));
        QVERIFY(!types->isEditable()); // the author picks and cannot type
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->itemText(0), u"Вопрос - варианты ответа"_s);
        QCOMPARE(types->currentIndex(), -1);
        QVERIFY(form->TestNameEdit()->text().isEmpty());

        // Its list's items are 14 pixels high, as the open list shows them.
        QCOMPARE(types->view()->sizeHintForRow(0), 14);
        types->showPopup();
        QTRY_VERIFY(types->view()->isVisible());
        QCOMPARE(types->view()->visualRect(types->model()->index(0, 0)).height(), 14);
        types->hidePopup();
        QTRY_VERIFY(!types->view()->isVisible());
        QCOMPARE(types->currentIndex(), -1);

        // Tab order: name, type, "Да", "Нет".
        QCOMPARE(form->TestNameEdit()->nextInFocusChain(), types);
        QWidget *afterTypes = types->nextInFocusChain();
        while (afterTypes && afterTypes->focusPolicy() == Qt::NoFocus)
            afterTypes = afterTypes->nextInFocusChain();
        QCOMPARE(afterTypes, findControl<QWidget>(m_form, "BitBtn1"));
    }

    void newTest_buttonsAreNeitherDefaultNorCancel()
    {
        make(u"new test"_s);
        for (const char *name : {"BitBtn1", "BitBtn2"}) {
            auto *button = findControl<QPushButton>(m_form, name);
            QVERIFY(button);
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    void newTest_keepsNameAndTypeBetweenShowings()
    {
        make(u"new test"_s);
        auto *form = static_cast<TNewTestForm *>(m_form);
        // Typed and chosen, then "Да".
        onNextModal([](QWidget *modal) {
            findControl<QLineEdit>(modal, "TestNameEdit")->insert(u"Дроби"_s);
            findControl<QComboBox>(modal, "TestTypeBox")->setCurrentIndex(0);
            QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(form->exec(), int(QDialog::Accepted));

        // The next showing holds the same; more typed, then "Нет".
        QString shownName;
        int shownType = -2;
        onNextModal([&](QWidget *modal) {
            shownName = findControl<QLineEdit>(modal, "TestNameEdit")->text();
            shownType = findControl<QComboBox>(modal, "TestTypeBox")->currentIndex();
            findControl<QLineEdit>(modal, "TestNameEdit")->insert(u" и проценты"_s);
            QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn2"), Qt::LeftButton);
        });
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        QCOMPARE(shownName, u"Дроби"_s);
        QCOMPARE(shownType, 0);

        // "Нет" keeps what was typed, too.
        QCOMPARE(form->TestNameEdit()->text(), u"Дроби и проценты"_s);
        QCOMPARE(form->TestTypeBox()->currentIndex(), 0);
    }

    void newTest_longNameAcceptedInFull()
    {
        make(u"new test"_s);
        auto *form = static_cast<TNewTestForm *>(m_form);
        const QString name(300, QChar(u'Ж'));
        form->TestNameEdit()->setText(name);
        QCOMPARE(form->TestNameEdit()->text(), name);
    }
};

QTEST_MAIN(TestEditorWindows)
#include "tst_editorwindows.moc"
