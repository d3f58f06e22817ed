// The editor's main window as start-up makes it: the five windows, the frame with the
// photograph beneath the question windows, the tool bar, the menu, the status bar with the
// application's hints, and the end of the program.

#include "AboutProgramUnit.h"
#include "EditorStartup.h"
#include "EditorSupport.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "support/Controls.h"

#include "platform/gui/Hints.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Prompts.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

using namespace editor;

namespace {

QStatusBar *statusBar()
{
    return findControl<QStatusBar>(TestEditorForm, "StatusBar1");
}

QMdiArea *frame()
{
    return findControl<QMdiArea>(TestEditorForm, "MdiArea");
}

// Moves the mouse pointer onto a point of a widget, as the user would: through the window
// system, to the widget's window.
void hover(QWidget *widget, QPoint at)
{
    QWidget *window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}

void hover(QWidget *widget)
{
    hover(widget, widget->rect().center());
}

// Presses a key as the user does: through the window system, to the window that has the
// keyboard (an open menu's, or the main window's), which hands it to its focus widget. The
// offscreen platform gives no window the keyboard back after a menu closed by Esc.
void press(Qt::Key key)
{
    QWindow *window = QGuiApplication::focusWindow();
    QTest::keyClick(window ? window : TestEditorForm->windowHandle(), key);
    QCoreApplication::processEvents();
}

QMenuBar *menuBar()
{
    return findControl<QMenuBar>(TestEditorForm, "MainMenu1");
}

QString highlighted()
{
    QAction *item = menuBar()->activeAction();
    return item ? item->text() : QString();
}

// The pointer passes over the tool bar and the picture: the status bar keeps the hint it
// showed, as it must while a menu is open.
bool hintStaysWhileThePointerWanders()
{
    const QString hint = statusBar()->currentMessage();
    bool kept = !hint.isEmpty();
    for (const auto &[widget, at] : {std::pair{findControl<QWidget>(TestEditorForm, "ToolBar1"), QPoint(500, 20)},
             std::pair<QWidget *, QPoint>{frame(), QPoint(400, 300)}}) {
        hover(widget, at);
        QTest::qWait(20);
        if (statusBar()->currentMessage() != hint) {
            qWarning("The pointer over %s replaced \"%s\" with \"%s\"", qPrintable(widget->objectName()),
                qPrintable(hint), qPrintable(statusBar()->currentMessage()));
            kept = false;
        }
    }
    return kept;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

} // namespace

class TestEditorMain : public EditorTestCase
{
    Q_OBJECT

private slots:
    void cleanup();

    void windowsOfTheProgram();
    void applicationIcon_holdsItsSizedPictures();
    void startState();
    void window();
    void toolBar();
    void toolButtons_data();
    void toolButtons();
    void menu_data();
    void menu();
    void menuBarHelpRunsItsCommand();
    void menuBarByKeyboard_hintFollowsTheHighlight();
    void menuBarByKeyboard_helpRuns_data();
    void menuBarByKeyboard_helpRuns();
    void menuBarByKeyboard_leavingHelpGivesTheKeysBack_data();
    void menuBarByKeyboard_leavingHelpGivesTheKeysBack();
    void menuBarByKeyboard_f10AsAlt_data();
    void menuBarByKeyboard_f10AsAlt();
    void menuBarByKeyboard_itemDrawnHighlighted_data();
    void menuBarByKeyboard_itemDrawnHighlighted();
    void picture();
    void picture_decodesOnlyWhatShows();
    void pictureLiesBeneathTheChildWindows();
    void resizingEnlargesThePicture();

    void hintOfToolButton();
    void hintOfFreeToolBarAndOfThePicture();
    void hintOfHighlightedMenuItems();
    void hintOfQuestionWindowButton();
    void hintOfModalQuestionDialog();

    void exitEndsTheProgramWithoutAQuestion_data();
    void exitEndsTheProgramWithoutAQuestion();
};

void TestEditorMain::cleanup()
{
    // Leave the pointer where there is no hint, for the next test's windows.
    if (TestEditorForm && TestEditorForm->isVisible())
        hover(frame());
    stopEditor();
}

void TestEditorMain::windowsOfTheProgram()
{
    QVERIFY(TestEditorForm && NewTestForm && EditQuestionForm && AboutProgram && HelpForm);
    QCOMPARE(TestEditorForm->objectName(), QStringLiteral("TTestEditorForm"));
    QCOMPARE(NewTestForm->objectName(), QStringLiteral("TNewTestForm"));
    QCOMPARE(AboutProgram->objectName(), QStringLiteral("TAboutProgram"));
    QCOMPARE(HelpForm->objectName(), QStringLiteral("THelpForm"));
    // Every editor window bears the editor's icon but the help window, which shows the program's.
    QVERIFY(!QApplication::windowIcon().isNull());
    for (QWidget *w : std::initializer_list<QWidget *>{TestEditorForm, NewTestForm, EditQuestionForm, AboutProgram})
        QVERIFY2(w->testAttribute(Qt::WA_SetWindowIcon), qPrintable(w->objectName()));
    QVERIFY(!HelpForm->testAttribute(Qt::WA_SetWindowIcon));
    QCOMPARE(HelpForm->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    // The windows go with the program, and their references with them.
    session().stop();
    QVERIFY(!TestEditorForm && !NewTestForm && !EditQuestionForm && !AboutProgram && !HelpForm);
}

void TestEditorMain::applicationIcon_holdsItsSizedPictures()
{
    // Every size the desktop's icon theme has, each its own picture.
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (const QSize size : std::as_const(sizes)) {
        const QImage expected = QImage(QStringLiteral(":/editor/icons/quizbuilder-%1.png").arg(size.width()))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!expected.isNull());
        QCOMPARE(icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        QCOMPARE(
            HelpForm->windowIcon().pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            expected);
    }
    // A high-density screen gets the picture with twice the pixels, marked as such.
    const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(sharp.size(), QSize(64, 64));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
}

void TestEditorMain::startState()
{
    QCOMPARE(visibleWindows(), QList<QWidget *>{TestEditorForm});
    QVERIFY(frame()->subWindowList().isEmpty());
    QVERIFY(TestEditorForm->activeQuestionWindow() == nullptr);
    QVERIFY(statusBar()->currentMessage().isEmpty());
    // Centred on the desktop.
    const QPoint desktopCentre = TestEditorForm->screen()->availableGeometry().center();
    const QPoint centre = TestEditorForm->geometry().center();
    QVERIFY2((centre - desktopCentre).manhattanLength() <= 4,
        qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void TestEditorMain::window()
{
    QCOMPARE(TestEditorForm->windowTitle(), QStringLiteral("Редактор тестов"));
    QCOMPARE(TestEditorForm->font().family(), QStringLiteral("Arial"));
    QCOMPARE(TestEditorForm->font().pixelSize(), 12);
    // The client area of 888 x 621 lies below the menu bar.
    auto *menuBar = findControl<QMenuBar>(TestEditorForm, "MainMenu1");
    QCOMPARE(TestEditorForm->menuBar(), menuBar);
    QCOMPARE(TestEditorForm->size(), QSize(888, 621 + menuBar->height()));
    QWidget *client = TestEditorForm->centralWidget();
    QCOMPARE(client->geometry(), QRect(0, menuBar->height(), 888, 602));
    QCOMPARE(statusBar()->geometry(), QRect(0, menuBar->height() + 602, 888, 19));
    QVERIFY(statusBar()->isSizeGripEnabled());
    QVERIFY(TestEditorForm->toolTip().isEmpty());
    QVERIFY(statusBar()->toolTip().isEmpty());
}

void TestEditorMain::toolBar()
{
    auto *toolBar = findControl<QWidget>(TestEditorForm, "ToolBar1");
    QVERIFY(toolBar);
    QCOMPARE(toolBar->parentWidget(), TestEditorForm->centralWidget());
    QCOMPARE(toolBar->geometry(), QRect(0, 0, 888, 41));
    QCOMPARE(toolBar->toolTip(), QStringLiteral("Создать"));
    QVERIFY(toolBar->autoFillBackground()); // the photograph does not show through it

    // The six buttons, side by side from its left end, visited by Tab in that order.
    const QStringList order = {"BitBtn1", "OpenButton", "SaveButton", "BitBtn5", "BitBtn6", "BitBtn7"};
    for (int i = 0; i + 1 < order.size(); ++i) {
        auto *button = findControl<QToolButton>(toolBar, order[i]);
        auto *next = findControl<QToolButton>(toolBar, order[i + 1]);
        QCOMPARE(button->geometry().right() + 1, next->geometry().left());
        QWidget *w = button->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        QCOMPARE(w, next);
    }
}

void TestEditorMain::toolButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("hint");

    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(0, 2, 33, 31) << 20 << "Создать новый тест";
    QTest::newRow("OpenButton") << "OpenButton" << QRect(33, 2, 32, 31) << 16 << "Открыть существующий";
    QTest::newRow("SaveButton") << "SaveButton" << QRect(65, 2, 32, 31) << 16 << "Сохранить";
    QTest::newRow("BitBtn5") << "BitBtn5" << QRect(97, 2, 32, 31) << 17 << "Свойства программы";
    QTest::newRow("BitBtn6") << "BitBtn6" << QRect(129, 2, 32, 31) << 20 << "Помощь";
    QTest::newRow("BitBtn7") << "BitBtn7" << QRect(161, 2, 32, 31) << 16 << "Выход";
}

void TestEditorMain::toolButtons()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, glyph);
    QFETCH(QString, hint);

    auto *button = findControl<QToolButton>(TestEditorForm, name);
    QVERIFY(button);
    QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("ToolBar1"));
    QCOMPARE(button->geometry(), geometry);
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QVERIFY(!button->autoRaise()); // the standard, not flat, look
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->iconSize(), QSize(glyph, glyph));
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->accessibleName(), hint);
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

void TestEditorMain::menu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");

    QTest::newRow("N1") << "N1"
                        << "MainMenu1" << 0 << "Файл"
                        << "Ваши действия";
    QTest::newRow("N2") << "N2"
                        << "N1" << 0 << "Создать"
                        << "Создать новый проект";
    QTest::newRow("N3") << "N3"
                        << "N1" << 1 << "Открыть"
                        << "Открыть существующий проект";
    QTest::newRow("Save") << "Save"
                          << "N1" << 2 << "Сохранить"
                          << "Сохранить созданный проект или изменения";
    QTest::newRow("SaveAsMenu") << "SaveAsMenu"
                                << "N1" << 3 << "Сохранить как"
                                << "Сохранить под новым именем";
    QTest::newRow("N7") << "N7"
                        << "N1" << 4 << ""
                        << "";
    QTest::newRow("N8") << "N8"
                        << "N1" << 5 << "Выход"
                        << "Выйти из программы";
    QTest::newRow("N9") << "N9"
                        << "MainMenu1" << 1 << "Сервис"
                        << "Настройки программы";
    QTest::newRow("N10") << "N10"
                         << "N9" << 0 << "Свойства программы"
                         << "Настройки программы";
    QTest::newRow("N11") << "N11"
                         << "MainMenu1" << 2 << "Помощь"
                         << "Помощь";
}

void TestEditorMain::menu()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, hint);

    QWidget *owner = findControl<QWidget>(TestEditorForm, menu);
    QVERIFY(owner);
    QAction *item = nullptr;
    if (auto *submenu = findControl<QMenu>(TestEditorForm, name))
        item = submenu->menuAction();
    else
        item = findControl<QAction>(TestEditorForm, name);
    QVERIFY(item);
    const QList<QAction *> items = owner->actions();
    QVERIFY(position < items.size());
    QCOMPARE(items.at(position), item);
    if (name == QLatin1String("N7")) {
        QVERIFY(item->isSeparator());
        return;
    }
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->statusTip(), hint);
    QVERIFY(item->shortcut().isEmpty());
    QVERIFY(!item->text().contains(QLatin1Char('&')));
    // N11 is an item of the menu bar itself, without entries.
    if (name == QLatin1String("N11"))
        QVERIFY(item->menu() == nullptr);
    QCOMPARE(owner->actions().size(), menu == QLatin1String("MainMenu1") ? 3 : menu == QLatin1String("N1") ? 6 : 1);
}

void TestEditorMain::menuBarHelpRunsItsCommand()
{
    auto *menuBar = findControl<QMenuBar>(TestEditorForm, "MainMenu1");
    QAction *help = findControl<QAction>(TestEditorForm, "N11");
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(help).center());
    QTRY_VERIFY(HelpForm->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    HelpForm->close();
}

void TestEditorMain::menuBarByKeyboard_hintFollowsTheHighlight()
{
    QVERIFY(QTest::qWaitForWindowActive(TestEditorForm));
    auto *file = findControl<QMenu>(TestEditorForm, "N1");

    QTest::mouseClick(menuBar(), Qt::LeftButton, {}, menuBar()->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Ваши действия"));
    QVERIFY(hintStaysWhileThePointerWanders());
    press(Qt::Key_Down);
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Создать новый проект"));
    QVERIFY(hintStaysWhileThePointerWanders());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Сохранить под новым именем"));

    // Along the menu bar: the next menu opens with its first entry highlighted.
    press(Qt::Key_Right);
    QTRY_VERIFY(findControl<QMenu>(TestEditorForm, "N9")->isVisible());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Настройки программы"));
    // "Помощь" has no entries: only the bar's item is highlighted, and its hint shows.
    press(Qt::Key_Right);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(highlighted(), QStringLiteral("Помощь"));
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Помощь"));
    QVERIFY(hintStaysWhileThePointerWanders());
    QCOMPARE(highlighted(), QStringLiteral("Помощь"));
    // Round to the first menu again, and back.
    press(Qt::Key_Right);
    QTRY_VERIFY(file->isVisible());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Создать новый проект"));
    press(Qt::Key_Left);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Помощь"));
    press(Qt::Key_Left);
    QTRY_VERIFY(findControl<QMenu>(TestEditorForm, "N9")->isVisible());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Настройки программы"));

    // Esc closes the menu, and the bar's title stays highlighted with its hint; a second Esc
    // leaves the bar with no hint.
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Настройки программы"));
    press(Qt::Key_Escape);
    QCOMPARE(highlighted(), QString());
    QVERIFY(statusBar()->currentMessage().isEmpty());
    QVERIFY(!HelpForm->isVisible());
}

void TestEditorMain::menuBarByKeyboard_helpRuns_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("key");

    const std::pair<const char *, Qt::Key> keys[] = {
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}, {"Down", Qt::Key_Down}};
    for (const char *way : {"Файл by mouse, Right twice", "Файл by mouse, Left", "Alt, Left", "F10, Left"})
        for (const auto &[name, key] : keys)
            QTest::addRow("%s; %s", way, name) << QString::fromUtf8(way) << int(key);
}

// Highlights "Помощь" from the keyboard the given way; the hint must show it.
static void highlightHelp(const QString &way)
{
    auto *file = findControl<QMenu>(TestEditorForm, "N1");
    if (way.startsWith(QLatin1String("Файл by mouse"))) {
        QTest::mouseClick(menuBar(), Qt::LeftButton, {}, menuBar()->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        if (way.endsWith(QLatin1String("Right twice"))) {
            press(Qt::Key_Right);
            QTRY_VERIFY(findControl<QMenu>(TestEditorForm, "N9")->isVisible());
            press(Qt::Key_Right);
        } else {
            press(Qt::Key_Left);
        }
    } else {
        press(way.startsWith(QLatin1String("F10")) ? Qt::Key_F10 : Qt::Key_Alt);
        QCOMPARE(highlighted(), QStringLiteral("Файл"));
        press(Qt::Key_Left);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(highlighted(), QStringLiteral("Помощь"));
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Помощь"));
}

void TestEditorMain::menuBarByKeyboard_helpRuns()
{
    QFETCH(QString, way);
    QFETCH(int, key);

    QVERIFY(QTest::qWaitForWindowActive(TestEditorForm));
    QWidget *focusBefore = QApplication::focusWidget();
    QVERIFY(focusBefore);
    // Should the key reach a tool-bar button instead, the guard closes the dialog it opens and fails the test.
    highlightHelp(way);
    hover(frame(), QPoint(400, 300));
    press(Qt::Key(key));
    QTRY_VERIFY(HelpForm->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(highlighted(), QString());
    QVERIFY2(unexpectedModals().isEmpty(), qPrintable(unexpectedModals().join(u", ")));
    // The keys are back with the control that had them.
    QCOMPARE(TestEditorForm->focusWidget(), focusBefore);
    HelpForm->close();
}

void TestEditorMain::menuBarByKeyboard_leavingHelpGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("byClick");

    for (const char *way : {"Файл by mouse, Right twice", "Alt, Left", "F10, Left"}) {
        QTest::addRow("%s; Esc", way) << QString::fromUtf8(way) << false;
        QTest::addRow("%s; a click elsewhere", way) << QString::fromUtf8(way) << true;
    }
}

void TestEditorMain::menuBarByKeyboard_leavingHelpGivesTheKeysBack()
{
    QFETCH(QString, way);
    QFETCH(bool, byClick);

    QVERIFY(QTest::qWaitForWindowActive(TestEditorForm));
    QWidget *focusBefore = QApplication::focusWidget();
    QVERIFY(focusBefore);
    highlightHelp(way);
    if (byClick)
        QTest::mouseClick(frame()->viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    else
        press(Qt::Key_Escape);
    QTRY_COMPARE(highlighted(), QString());
    QVERIFY(!HelpForm->isVisible());
    QCOMPARE(TestEditorForm->focusWidget(), focusBefore);
    // The status bar follows the pointer again.
    hover(findControl<QWidget>(TestEditorForm, "ToolBar1"), QPoint(500, 20));
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Создать"));
    // Space goes to the control that has the keys again: the focused tool-bar button runs.
    QCOMPARE(focusBefore->objectName(), QStringLiteral("BitBtn1"));
    auto dialog = onNextModal([](QWidget *modal) { modal->close(); });
    press(Qt::Key_Space);
    QTRY_VERIFY(dialog->acted);
    QCOMPARE(dialog->window.data(), NewTestForm);
}

void TestEditorMain::menuBarByKeyboard_f10AsAlt_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("F10, F10") << int(Qt::Key_F10) << int(Qt::Key_F10);
    QTest::newRow("F10, Alt") << int(Qt::Key_F10) << int(Qt::Key_Alt);
    QTest::newRow("Alt, F10") << int(Qt::Key_Alt) << int(Qt::Key_F10);
    QTest::newRow("Alt, Alt") << int(Qt::Key_Alt) << int(Qt::Key_Alt);
}

// F10 puts the bar into keyboard mode as Alt does and takes it out again, either key either way.
void TestEditorMain::menuBarByKeyboard_f10AsAlt()
{
    QFETCH(int, in);
    QFETCH(int, out);
    QVERIFY(QTest::qWaitForWindowActive(TestEditorForm));
    QWidget *focusBefore = QApplication::focusWidget();
    QVERIFY(focusBefore && focusBefore != menuBar());
    QCOMPARE(highlighted(), QString());
    press(Qt::Key(in));
    QCOMPARE(highlighted(), QStringLiteral("Файл"));
    QVERIFY(menuBar()->hasFocus());
    QVERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Ваши действия"));
    // The keys move along the bar and open its menus, as after Alt.
    press(Qt::Key_Right);
    QCOMPARE(highlighted(), QStringLiteral("Сервис"));
    press(Qt::Key_Left);
    press(Qt::Key(out));
    QTRY_COMPARE(highlighted(), QString());
    QCOMPARE(QApplication::focusWidget(), focusBefore);
    QVERIFY(!HelpForm->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

void TestEditorMain::menuBarByKeyboard_itemDrawnHighlighted_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt") << int(Qt::Key_Alt);
    QTest::newRow("F10") << int(Qt::Key_F10);
}

// An item reached from the keyboard is drawn in the highlight's colour, as the item of an open
// menu is; the others, and every item once the keys are given back, are not.
void TestEditorMain::menuBarByKeyboard_itemDrawnHighlighted()
{
    QFETCH(int, key);
    QVERIFY(QTest::qWaitForWindowActive(TestEditorForm));
    QMenuBar *bar = menuBar();
    const QColor highlight = bar->palette().color(QPalette::Active, QPalette::Highlight);
    // The share of an item's pixels in the highlight's colour.
    const auto highlightedShare = [bar, highlight](const char *name) {
        QAction *item = name == QByteArray("N11") ? findControl<QAction>(TestEditorForm, name)
                                                  : findControl<QMenu>(TestEditorForm, name)->menuAction();
        const QRect place = bar->actionGeometry(item);
        const QImage shot = bar->grab(place).toImage();
        int coloured = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                coloured += shot.pixelColor(x, y).rgb() == highlight.rgb();
        return double(coloured) / (shot.width() * shot.height());
    };
    QCOMPARE(highlightedShare("N1"), 0.0);

    press(Qt::Key(key));
    QCOMPARE(highlighted(), QStringLiteral("Файл"));
    QVERIFY(!QApplication::activePopupWidget());
    const double byKeyboard = highlightedShare("N1");
    QVERIFY(byKeyboard > 0.3);
    QCOMPARE(highlightedShare("N9"), 0.0);
    press(Qt::Key_Left);
    QCOMPARE(highlighted(), QStringLiteral("Помощь"));
    QVERIFY(highlightedShare("N11") > 0.3);
    QCOMPARE(highlightedShare("N1"), 0.0);
    press(Qt::Key_Escape);
    QTRY_COMPARE(highlighted(), QString());
    QCOMPARE(highlightedShare("N11"), 0.0);

    // Qt's own highlight, of the item whose menu is open, is the same.
    auto *file = findControl<QMenu>(TestEditorForm, "N1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(highlightedShare("N1"), byKeyboard);
    file->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestEditorMain::picture()
{
    auto *picture = findControl<platform::PictureBox>(TestEditorForm, "Image1");
    QVERIFY(picture);
    QCOMPARE(picture->source(), QStringLiteral(":/editor/pictures/background.jpg"));
    // Drawn at its own size from the box's top-left corner; the rest is cut off.
    QCOMPARE(picture->placement(), platform::PictureBox::NaturalTopLeft);
    QCOMPARE(picture->geometry(), QRect(-16, 40, 897, 562));
    QVERIFY(picture->toolTip().isEmpty());
}

// At start only the part of the photograph that shows is decoded: its top-left at the design size.
void TestEditorMain::picture_decodesOnlyWhatShows()
{
    auto *picture = findControl<platform::PictureBox>(TestEditorForm, "Image1");
    TestEditorForm->grab();
    const QImage shown = picture->shownPixmap().toImage();
    QCOMPARE(shown.size(), QSize(897, 562));
    QCOMPARE(shown, platform::loadTopLeft(picture->source(), QSize(897, 562)));
}

void TestEditorMain::pictureLiesBeneathTheChildWindows()
{
    // A photograph of one colour stands in for the real one.
    const QTemporaryDir &dir = session().dir();
    QImage red(2304, 1728, QImage::Format_RGB32);
    red.fill(QColor(200, 0, 0));
    const QString file = dir.filePath("background.jpg");
    QVERIFY(red.save(file, "JPG"));
    auto *picture = findControl<platform::PictureBox>(TestEditorForm, "Image1");
    picture->setSource(file);

    const QObjectList children = TestEditorForm->centralWidget()->children();
    QVERIFY(children.indexOf(picture) < children.indexOf(frame()));

    newQuestionWindow(frame(), QStringLiteral("Фон"));
    QMdiSubWindow *child = frame()->subWindowList().constFirst();
    child->move(120, 150);
    const QImage shown = TestEditorForm->centralWidget()->grab().toImage();
    auto isRed = [](QColor c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
    // In the frame, beside the child window: the photograph.
    QVERIFY(isRed(shown.pixelColor(100, 100)));
    // The child window covers it.
    const QPoint inChild = frame()->mapTo(TestEditorForm->centralWidget(), child->geometry().center());
    QVERIFY(!isRed(shown.pixelColor(inChild)));
    // The tool bar covers the picture's first row; at the design size the picture leaves the
    // rightmost 7 pixels of the frame uncovered.
    QVERIFY(!isRed(shown.pixelColor(100, 40)));
    QVERIFY(isRed(shown.pixelColor(880, 100)));
    QVERIFY(!isRed(shown.pixelColor(882, 100)));
    QVERIFY(isRed(shown.pixelColor(0, 100)));
}

void TestEditorMain::resizingEnlargesThePicture()
{
    auto *picture = findControl<platform::PictureBox>(TestEditorForm, "Image1");
    const int menuHeight = TestEditorForm->menuBar()->height();
    TestEditorForm->resize(1100, 800);
    QTRY_COMPARE(TestEditorForm->size(), QSize(1100, 800));
    const int clientHeight = 800 - menuHeight - 19;
    QCOMPARE(picture->geometry(), QRect(-16, 40, 1100 + 9, clientHeight - 40));
    // The photograph keeps its scale: more of it shows.
    QCOMPARE(picture->pictureRect(), QRect(QPoint(0, 0), picture->naturalSize()));
    QCOMPARE(findControl<QWidget>(TestEditorForm, "ToolBar1")->geometry(), QRect(0, 0, 1100, 41));
    QCOMPARE(statusBar()->geometry(), QRect(0, 800 - 19, 1100, 19));
}

void TestEditorMain::hintOfToolButton()
{
    auto *open = findControl<QToolButton>(TestEditorForm, "OpenButton");
    hover(open);
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Открыть существующий"));
    QCOMPARE(platform::currentHint(), QStringLiteral("Открыть существующий"));
    hover(findControl<QToolButton>(TestEditorForm, "BitBtn7"));
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Выход"));
}

void TestEditorMain::hintOfFreeToolBarAndOfThePicture()
{
    auto *toolBar = findControl<QWidget>(TestEditorForm, "ToolBar1");
    hover(toolBar, QPoint(500, 20));
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Создать"));
    // The picture has no hint: the status bar empties.
    hover(frame(), QPoint(400, 300));
    QTRY_VERIFY(statusBar()->currentMessage().isEmpty());
}

void TestEditorMain::hintOfHighlightedMenuItems()
{
    auto *menuBar = findControl<QMenuBar>(TestEditorForm, "MainMenu1");
    auto *file = findControl<QMenu>(TestEditorForm, "N1");
    QAction *saveAs = findControl<QAction>(TestEditorForm, "SaveAsMenu");

    // The menu's title, highlighted in the menu bar.
    hover(menuBar, menuBar->actionGeometry(file->menuAction()).center());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Ваши действия"));

    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    hover(file, file->actionGeometry(saveAs).center());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Сохранить под новым именем"));
    // The hint is not shown as a tooltip of the menu.
    QVERIFY(!file->toolTipsVisible());
    hover(file, file->actionGeometry(findControl<QAction>(TestEditorForm, "N8")).center());
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Выйти из программы"));
    file->close();
    QTRY_VERIFY(!file->isVisible());
}

void TestEditorMain::hintOfQuestionWindowButton()
{
    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Подсказки"));
    QVERIFY(window);
    auto *create = findControl<QToolButton>(window, "BitBtn1");
    QVERIFY(create);
    QVERIFY(create->isVisible());
    hover(create);
    QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Создание вопроса"));
}

void TestEditorMain::hintOfModalQuestionDialog()
{
    TQuestionResultForm *window = newQuestionWindow(frame(), QStringLiteral("Подсказки"));
    auto *create = findControl<QToolButton>(window, "BitBtn1");
    QString shown;
    auto seen = onNextModal([&shown](QWidget *modal) {
        auto *add = findControl<QWidget>(modal, "NewResultButton");
        hover(add);
        QTRY_COMPARE(statusBar()->currentMessage(), QStringLiteral("Добавить вариант ответа"));
        shown = statusBar()->currentMessage();
        modal->close();
    });
    QTest::mouseClick(create, Qt::LeftButton);
    QTRY_VERIFY(seen->acted);
    QCOMPARE(seen->window.data(), EditQuestionForm);
    QCOMPARE(shown, QStringLiteral("Добавить вариант ответа"));
}

void TestEditorMain::exitEndsTheProgramWithoutAQuestion_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("tool bar") << false;
    QTest::newRow("menu") << true;
}

void TestEditorMain::exitEndsTheProgramWithoutAQuestion()
{
    QFETCH(bool, byMenu);

    // The program as main() runs it, with its own windows, and its recovery copies in a data
    // folder of this test's (no copy another program left is offered).
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QList<QByteArray> before;
    for (const char *name : DataFolderVariables)
        before << qgetenv(name);
    useDataFolder(data.path());
    const auto restoreDataFolder = qScopeGuard([&before] {
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i].isNull())
                qunsetenv(DataFolderVariables[i]);
            else
                qputenv(DataFolderVariables[i], before[i]);
        }
    });
    session().stop();
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran, byMenu] {
        // The event loop shows the main window.
        QTRY_VERIFY(TestEditorForm && TestEditorForm->isVisible());
        // Unsaved tests, and the help window open beside them.
        // Unchanged tests close without a question (changed ones ask: tst_closeask).
        newQuestionWindow(TestEditorForm->frame(), QStringLiteral("Не сохранён"));
        newQuestionWindow(TestEditorForm->frame(), QStringLiteral("Тоже"));
        TestEditorForm->BitBtn6Click(nullptr);
        ran = true;
        if (byMenu)
            findControl<QAction>(TestEditorForm, "N8")->trigger();
        else
            QTest::mouseClick(findControl<QToolButton>(TestEditorForm, "BitBtn7"), Qt::LeftButton);
    });
    // Should the program not end, the test does not hang.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(20000);
    QCOMPARE(editor::runEditor(*qApp), 0);
    giveUp.stop();
    QVERIFY(ran);
    QVERIFY(!TestEditorForm);
    QVERIFY(platform::Prompts::takeShownMessages().isEmpty());
}

EDITOR_TEST_MAIN(TestEditorMain)
#include "tst_editormain.moc"
