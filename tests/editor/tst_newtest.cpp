// The new test dialog: its layout and texts, the results its buttons and keys give, and what
// it keeps from one showing to the next.

#include "EditorSupport.h"
#include "NewTestUnit.h"
#include "support/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace editor;

class TestNewTestForm : public TestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void titleWithFringe();
    void fonts_data();
    void fonts();
    void typeList();
    void buttonsAreNeitherDefaultNorCancel();
    void results_data();
    void results();
    void escAndEnterLeaveItOpen();
    void keepsNameAndTypeBetweenShowings();
    void longNameAcceptedInFull();
    void keepsItsPlaceBetweenShowings();

private:
    QMainWindow *m_owner = nullptr;
    TNewTestForm *m_form = nullptr;
};

void TestNewTestForm::init()
{
    m_owner = editortest::shownOwnerWindow();
    QVERIFY(m_owner);
    m_form = new TNewTestForm(m_owner);
}

void TestNewTestForm::cleanup()
{
    delete m_form; // before its owner, which would otherwise take it along
    m_form = nullptr;
    delete m_owner;
    m_owner = nullptr;
}

void TestNewTestForm::window()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("TNewTestForm"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Окно создания нового теста "));
    QCOMPARE(m_form->size(), QSize(688, 448));
    // A fixed border: the user cannot resize it.
    QCOMPARE(m_form->minimumSize(), QSize(688, 448));
    QCOMPARE(m_form->maximumSize(), QSize(688, 448));
    QVERIFY(m_form->testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!m_form->isVisible());
}

void TestNewTestForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Label1") << "Label1" << QRect(320, 24, 223, 28) << "Редактор тестов";
    QTest::newRow("Label2") << "Label2" << QRect(322, 26, 223, 28) << "Редактор тестов";
    QTest::newRow("Label3") << "Label3" << QRect(304, 80, 134, 18) << "Название теста";
    QTest::newRow("Label4") << "Label4" << QRect(352, 120, 88, 18) << "Тип теста";
    QTest::newRow("Image1") << "Image1" << QRect(8, 8, 289, 425) << "";
    QTest::newRow("TestNameEdit") << "TestNameEdit" << QRect(448, 80, 225, 22) << "";
    QTest::newRow("TestTypeBox") << "TestTypeBox" << QRect(448, 120, 225, 22) << "";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(480, 384, 75, 41) << "Да";
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(576, 384, 75, 41) << "Нет";
}

void TestNewTestForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto *control = findControl<QWidget>(m_form, name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->toolTip().isEmpty()); // no control has a hint
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->icon().isNull());
    }
}

void TestNewTestForm::titleWithFringe()
{
    m_form->ensurePolished();
    auto *aqua = findControl<QLabel>(m_form, "Label1");
    auto *teal = findControl<QLabel>(m_form, "Label2");
    QVERIFY(aqua && teal);
    aqua->ensurePolished();
    teal->ensurePolished();
    QCOMPARE(aqua->palette().color(QPalette::WindowText), QColor(0x00, 0xFF, 0xFF));
    QCOMPARE(teal->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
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
            tealSeen = tealSeen || c == QColor(0x00, 0x80, 0x80);
        }
    }
    QVERIFY(aquaSeen);
    QVERIFY(tealSeen);
    m_form->hide();
}

void TestNewTestForm::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("teal");

    QTest::newRow("the dialog") << "TNewTestForm" << 11 << false << false << false;
    QTest::newRow("Label1") << "Label1" << 24 << true << true << false;
    QTest::newRow("Label2") << "Label2" << 24 << true << true << true;
    QTest::newRow("Label3") << "Label3" << 16 << true << true << true;
    QTest::newRow("Label4") << "Label4" << 16 << true << true << true;
    QTest::newRow("TestNameEdit") << "TestNameEdit" << 11 << false << false << false;
    QTest::newRow("TestTypeBox") << "TestTypeBox" << 11 << false << false << false;
    QTest::newRow("BitBtn1") << "BitBtn1" << 13 << true << false << true;
    QTest::newRow("BitBtn2") << "BitBtn2" << 13 << true << false << true;
}

void TestNewTestForm::fonts()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, teal);

    m_form->ensurePolished();
    QWidget *control = name == m_form->objectName() ? m_form : findControl<QWidget>(m_form, name);
    QVERIFY(control);
    control->ensurePolished();
    const QFont font = control->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    const QPalette::ColorRole role = qobject_cast<QPushButton *>(control) ? QPalette::ButtonText : QPalette::WindowText;
    if (teal)
        QCOMPARE(control->palette().color(role), QColor(0x00, 0x80, 0x80));
}

void TestNewTestForm::typeList()
{
    QComboBox *types = m_form->TestTypeBox();
    QCOMPARE(types, findControl<QComboBox>(m_form, "TestTypeBox"));
    QVERIFY(!types->isEditable()); // the author picks and cannot type
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), QStringLiteral("Вопрос - варианты ответа"));
    QCOMPARE(types->currentIndex(), -1);
    QVERIFY(m_form->TestNameEdit()->text().isEmpty());

    // Its list's items are 14 pixels high, as the open list shows them.
    QCOMPARE(types->view()->sizeHintForRow(0), 14);
    types->showPopup();
    QTRY_VERIFY(types->view()->isVisible());
    QCOMPARE(types->view()->visualRect(types->model()->index(0, 0)).height(), 14);
    types->hidePopup();
    QTRY_VERIFY(!types->view()->isVisible());
    QCOMPARE(types->currentIndex(), -1);

    // Tab order: name, type, "Да", "Нет".
    QCOMPARE(m_form->TestNameEdit()->nextInFocusChain(), types);
    QWidget *afterTypes = types->nextInFocusChain();
    while (afterTypes && afterTypes->focusPolicy() == Qt::NoFocus)
        afterTypes = afterTypes->nextInFocusChain();
    QCOMPARE(afterTypes, findControl<QWidget>(m_form, "BitBtn1"));
}

void TestNewTestForm::buttonsAreNeitherDefaultNorCancel()
{
    for (const char *name : {"BitBtn1", "BitBtn2"}) {
        auto *button = findControl<QPushButton>(m_form, name);
        QVERIFY(button);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestNewTestForm::results_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("Да") << "BitBtn1" << int(QDialog::Accepted);
    QTest::newRow("Нет") << "BitBtn2" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
}

void TestNewTestForm::results()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    auto seen = ModalWatcher::detached([how](QWidget *modal) {
        if (how == QLatin1String("close"))
            modal->close();
        else
            QTest::mouseClick(findControl<QPushButton>(modal, how), Qt::LeftButton);
    });
    QCOMPARE(m_form->exec(), result);
    QVERIFY(seen->acted);
    QCOMPARE(seen->window.data(), m_form);
    QVERIFY(!m_form->isVisible());
}

void TestNewTestForm::escAndEnterLeaveItOpen()
{
    auto seen = ModalWatcher::detached([](QWidget *modal) {
        auto *edit = findControl<QLineEdit>(modal, "TestNameEdit");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(modal->isVisible());
        QTest::keyClick(edit, Qt::Key_Enter);
        QVERIFY(modal->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(modal->isVisible());
        QTest::keyClick(modal, Qt::Key_Escape);
        QVERIFY(modal->isVisible());
        QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn2"), Qt::LeftButton);
    });
    QCOMPARE(m_form->exec(), int(QDialog::Rejected));
    QVERIFY(seen->acted);
}

void TestNewTestForm::keepsNameAndTypeBetweenShowings()
{
    // Typed and chosen, then "Да".
    ModalWatcher::detached([](QWidget *modal) {
        findControl<QLineEdit>(modal, "TestNameEdit")->insert(QStringLiteral("Дроби"));
        findControl<QComboBox>(modal, "TestTypeBox")->setCurrentIndex(0);
        QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn1"), Qt::LeftButton);
    });
    QCOMPARE(m_form->exec(), int(QDialog::Accepted));

    // The next showing holds the same; more typed, then "Нет".
    QString shownName;
    int shownType = -2;
    ModalWatcher::detached([&](QWidget *modal) {
        shownName = findControl<QLineEdit>(modal, "TestNameEdit")->text();
        shownType = findControl<QComboBox>(modal, "TestTypeBox")->currentIndex();
        findControl<QLineEdit>(modal, "TestNameEdit")->insert(QStringLiteral(" и проценты"));
        QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn2"), Qt::LeftButton);
    });
    QCOMPARE(m_form->exec(), int(QDialog::Rejected));
    QCOMPARE(shownName, QStringLiteral("Дроби"));
    QCOMPARE(shownType, 0);

    // "Нет" keeps what was typed, too.
    QCOMPARE(m_form->TestNameEdit()->text(), QStringLiteral("Дроби и проценты"));
    QCOMPARE(m_form->TestTypeBox()->currentIndex(), 0);
}

void TestNewTestForm::longNameAcceptedInFull()
{
    const QString name(300, QChar(u'Ж'));
    m_form->TestNameEdit()->setText(name);
    QCOMPARE(m_form->TestNameEdit()->text(), name);
}

void TestNewTestForm::keepsItsPlaceBetweenShowings()
{
    // First showing: centred over its owner.
    QPoint firstCentre;
    ModalWatcher::detached([&](QWidget *modal) {
        firstCentre = modal->frameGeometry().center();
        modal->move(modal->pos() + QPoint(37, 23)); // as the user drags it
        QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn2"), Qt::LeftButton);
    });
    m_form->exec();
    QVERIFY(qAbs(firstCentre.x() - m_owner->frameGeometry().center().x()) <= 2);
    QVERIFY(qAbs(firstCentre.y() - m_owner->frameGeometry().center().y()) <= 2);
    const QPoint left = m_form->pos();

    // Later showings come up where it was left, also when the owner has moved meanwhile.
    m_owner->move(m_owner->pos() + QPoint(50, 10));
    QPoint shownAt;
    ModalWatcher::detached([&](QWidget *modal) {
        shownAt = modal->pos();
        QTest::mouseClick(findControl<QPushButton>(modal, "BitBtn1"), Qt::LeftButton);
    });
    m_form->exec();
    QCOMPARE(shownAt, left);
}

QTEST_MAIN(TestNewTestForm)
#include "tst_newtest.moc"
