// The about window: its layout, its text as given, and how it is shown and closed.

#include "AboutProgramUnit.h"
#include "EditorSupport.h"
#include "support/Controls.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

using namespace editor;

using editortest::Segment;

namespace {

const std::initializer_list<Segment> aboutText = {{31, u"Программа создания тестов"},
    {41, u"С помощью этой программы Вы можете создавать свои тесты на любую тему."},
    {81, u"Количество вопросов - от 5. Поскольку рабочая программа (тестер) даёт возможность выбора числа вопросов для "
         u"каждого конкретного случая, то при создании теста общее количество вопросов определяет сам автор."},
    {39, u"Вы"}, {4, u"также можете редактировать, дополнять или изменять уже созданные тесты."},
    {66, u"В программе предусмотрена возможность создания до 10 вариантов ответа на каждый вопрос. Количество "
         u"правильных ответов - на Ваше усмотрение."},
    {64, u"Рекомендуется сохранять созданные тесты в отдельную папку, чтобы облегчить доступ к ним при тестировании."},
    {15, u"Желательно, чтобы имя проекта отражало тему. Для Вашего же удобства оно должно быть коротким и понятным."},
    {10, u"Успеха Вам в создании новых интересных тестов!!!"}};

} // namespace

class TestAboutProgram : public TestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void fonts();
    void text();
    void textFitsItsBox();
    void onlyTheButtonTakesFocus();
    void closes_data();
    void closes();
    void escapeLeavesItOpen();
    void resizingKeepsControls();
    void keepsItsPlaceBetweenShowings();

private:
    QMainWindow *m_owner = nullptr;
    TAboutProgram *m_form = nullptr;
};

void TestAboutProgram::init()
{
    m_owner = editortest::shownOwnerWindow();
    QVERIFY(m_owner);
    m_form = new TAboutProgram(m_owner);
}

void TestAboutProgram::cleanup()
{
    delete m_form;
    m_form = nullptr;
    delete m_owner;
    m_owner = nullptr;
}

void TestAboutProgram::window()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("TAboutProgram"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Свойства программы"));
    QCOMPARE(m_form->size(), QSize(750, 495));
    QVERIFY(m_form->minimumSize() != m_form->maximumSize()); // resizable
    QVERIFY(m_form->testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!m_form->isVisible());
}

void TestAboutProgram::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("StaticText1") << "StaticText1" << QRect(32, 16, 705, 417);
    QTest::newRow("OKBitBtn") << "OKBitBtn" << QRect(632, 448, 59, 41);
}

void TestAboutProgram::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *control = findControl<QWidget>(m_form, name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->toolTip().isEmpty());
    auto *ok = findControl<QPushButton>(m_form, "OKBitBtn");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->iconSize(), QSize(16, 16));
}

void TestAboutProgram::fonts()
{
    m_form->ensurePolished();
    auto *text = findControl<QLabel>(m_form, "StaticText1");
    auto *ok = findControl<QPushButton>(m_form, "OKBitBtn");
    text->ensurePolished();
    ok->ensurePolished();
    QCOMPARE(text->font().family(), QStringLiteral("Arial"));
    QCOMPARE(text->font().pixelSize(), 21);
    QVERIFY(text->font().bold() && text->font().italic());
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
    QCOMPARE(ok->font().family(), QStringLiteral("Arial"));
    QCOMPARE(ok->font().pixelSize(), 12);
    QVERIFY(ok->font().bold() && ok->font().italic());
    QCOMPARE(ok->palette().color(QPalette::ButtonText), QColor(0x00, 0x80, 0x80));
}

void TestAboutProgram::text()
{
    // The stored form the table gives is 1120 characters.
    QCOMPARE(editortest::storedText(aboutText).size(), 1120);

    // Each segment on a paragraph of its own, the heading centred; the fourth and fifth
    // segments are one sentence.
    QStringList expected;
    for (const Segment &s : aboutText)
        expected << QString::fromUtf16(s.text);
    expected[3] += QLatin1Char(' ') + expected.takeAt(4);
    QCOMPARE(expected[3].left(16), QStringLiteral("Вы также можете "));

    auto *label = findControl<QLabel>(m_form, "StaticText1");
    QCOMPARE(editortest::shownParagraphs(label), expected);
    QVERIFY(editortest::headingCentred(label));
    QVERIFY(label->wordWrap());
}

void TestAboutProgram::textFitsItsBox()
{
    auto *label = findControl<QLabel>(m_form, "StaticText1");
    m_form->ensurePolished();
    label->ensurePolished();
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
        qPrintable(QString::number(label->heightForWidth(label->width()))));
}

void TestAboutProgram::onlyTheButtonTakesFocus()
{
    QCOMPARE(findControl<QLabel>(m_form, "StaticText1")->focusPolicy(), Qt::NoFocus);
    QVERIFY(findControl<QPushButton>(m_form, "OKBitBtn")->focusPolicy() != Qt::NoFocus);
}

void TestAboutProgram::closes_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("close button") << false << int(QDialog::Rejected);
}

void TestAboutProgram::closes()
{
    QFETCH(bool, byButton);
    QFETCH(int, result);

    auto seen = ModalWatcher::detached([byButton](QWidget *modal) {
        if (byButton)
            QTest::mouseClick(findControl<QPushButton>(modal, "OKBitBtn"), Qt::LeftButton);
        else
            modal->close();
    });
    QCOMPARE(m_form->exec(), result);
    QCOMPARE(seen->window.data(), m_form);
    QVERIFY(!m_form->isVisible());
}

void TestAboutProgram::escapeLeavesItOpen()
{
    auto seen = ModalWatcher::detached([](QWidget *modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        QVERIFY(modal->isVisible());
        QTest::mouseClick(findControl<QPushButton>(modal, "OKBitBtn"), Qt::LeftButton);
    });
    QCOMPARE(m_form->exec(), int(QDialog::Accepted));
    QVERIFY(seen->acted);
}

void TestAboutProgram::resizingKeepsControls()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->resize(1000, 700);
    QTRY_COMPARE(m_form->size(), QSize(1000, 700));
    QCOMPARE(findControl<QWidget>(m_form, "StaticText1")->geometry(), QRect(32, 16, 705, 417));
    QCOMPARE(findControl<QWidget>(m_form, "OKBitBtn")->geometry(), QRect(632, 448, 59, 41));
    m_form->hide();
}

void TestAboutProgram::keepsItsPlaceBetweenShowings()
{
    QPoint firstCentre;
    ModalWatcher::detached([&](QWidget *modal) {
        firstCentre = modal->frameGeometry().center();
        modal->move(modal->pos() + QPoint(13, 17));
        modal->close();
    });
    m_form->exec();
    QVERIFY(qAbs(firstCentre.x() - m_owner->frameGeometry().center().x()) <= 2);
    QVERIFY(qAbs(firstCentre.y() - m_owner->frameGeometry().center().y()) <= 2);
    const QPoint left = m_form->pos();

    QPoint shownAt;
    ModalWatcher::detached([&](QWidget *modal) {
        shownAt = modal->pos();
        modal->close();
    });
    m_form->exec();
    QCOMPARE(shownAt, left);
}

QTEST_MAIN(TestAboutProgram)
#include "tst_about.moc"
