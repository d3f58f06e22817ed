// The editor's help window: its layout, its text as given, and its modeless showing and
// closing.

#include "EditorSupport.h"
#include "HelpUnit.h"
#include "platform/gui/WindowPlace.h"
#include "support/Controls.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

using namespace editor;

using editortest::Segment;

namespace {

const std::initializer_list<Segment> helpText = {{42, u"Как работать в программе:"},
    {54, u"При наведении курсора на кнопку или пункт меню, рядом с ними и в строке в нижней части окна появляется "
         u"текст - подсказка."},
    {43, u"Для создания нового тестового файла нажмите кнопку \"Создать новый тест\" или соответствующий пункт меню в "
         u"разделе \"Файл\"."},
    {4, u"Перед Вами появится окно создания нового теста \"Редактор тестов\". Внесите название Вашего проекта, "
        u"выберите тип теста (Вопрос - варианты ответа) и нажмите \"Да\". В появившемся окне \"Вопрос - варианты "
        u"ответа\" нажмите кнопку \"Создание вопроса\". В окне \"Редактирование вопроса\" введите вопрос и варианты "
        u"ответов (до 10). Отметьте правильные ответы галочкой и нажмите \"Да\". Проверьте, всё ли Вы заполнили "
        u"правильно (варианты ответов появляются при выделении вопроса) и вносите следующий вопрос. Завершив создание "
        u"вопросника, не забудьте нажать кнопку или пункт меню \"Сохранить\" в окне \"Редактор тестов.\" Сохранять "
        u"тестовые файлы лучше в отдельную папку, чтобы легче было открывать их для редактирования или для "
        u"тестирования."},
    {110, u"Чтобы открыть существующий тест, нажмите кнопку \"Открыть\" или соответствующий пункт меню, в диалоговом "
          u"окне выберите нужный тест и нажмите \"Открыть\". Для внесения изменений выделите нужный вопрос и нажмите "
          u"кнопку \"Редактирование вопроса.\" Сохраните изменения."},
    {25, u"Для сохранения файла под новым именем нажмите пункт меню \"Сохранить как\" и внесите новое имя."}};

} // namespace

class TestHelpForm : public TestCase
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
    void okHidesIt_data();
    void okHidesIt();
    void resizingKeepsControls();
    void keepsItsPlaceBetweenShowings();

private:
    QMainWindow *m_main = nullptr;
    THelpForm *m_form = nullptr;
};

void TestHelpForm::init()
{
    m_main = editortest::shownOwnerWindow();
    QVERIFY(m_main);
    m_form = new THelpForm;
}

void TestHelpForm::cleanup()
{
    delete m_form;
    m_form = nullptr;
    delete m_main;
    m_main = nullptr;
}

void TestHelpForm::window()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("THelpForm"));
    QVERIFY(m_form->isWindow());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Помощь"));
    QCOMPARE(m_form->size(), QSize(688, 547));
    QVERIFY(m_form->minimumSize() != m_form->maximumSize()); // resizable
    // No icon of its own: it shows the application's.
    QVERIFY(!m_form->testAttribute(Qt::WA_SetWindowIcon));
    // Left open, it does not keep the program alive once the main window has closed.
    QVERIFY(!m_form->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!m_form->isVisible());
}

void TestHelpForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("StaticText1") << "StaticText1" << QRect(8, 8, 673, 481);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(576, 504, 75, 33);
}

void TestHelpForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *control = findControl<QWidget>(m_form, name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->toolTip().isEmpty());
    auto *ok = findControl<QPushButton>(m_form, "BitBtn1");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->iconSize(), QSize(18, 18));
}

void TestHelpForm::fonts()
{
    m_form->ensurePolished();
    auto *text = findControl<QLabel>(m_form, "StaticText1");
    auto *ok = findControl<QPushButton>(m_form, "BitBtn1");
    text->ensurePolished();
    ok->ensurePolished();
    QCOMPARE(text->font().family(), QStringLiteral("Arial"));
    QCOMPARE(text->font().pixelSize(), 19);
    QVERIFY(!text->font().bold() && !text->font().italic());
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
    QCOMPARE(ok->font().pixelSize(), 13);
    QVERIFY(ok->font().bold() && ok->font().italic());
    QCOMPARE(ok->palette().color(QPalette::ButtonText), QColor(0x00, 0x80, 0x80));
}

void TestHelpForm::text()
{
    QCOMPARE(editortest::storedText(helpText).size(), 1615);

    QStringList expected;
    for (const Segment &s : helpText)
        expected << QString::fromUtf16(s.text);
    auto *label = findControl<QLabel>(m_form, "StaticText1");
    QCOMPARE(editortest::shownParagraphs(label), expected);
    QVERIFY(editortest::headingCentred(label));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void TestHelpForm::textFitsItsBox()
{
    auto *label = findControl<QLabel>(m_form, "StaticText1");
    m_form->ensurePolished();
    label->ensurePolished();
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
        qPrintable(QString::number(label->heightForWidth(label->width()))));
}

void TestHelpForm::okHidesIt_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("OK") << true;
    QTest::newRow("close button") << false;
}

void TestHelpForm::okHidesIt()
{
    QFETCH(bool, byButton);

    QPointer<THelpForm> form(m_form);
    for (int round = 0; round < 2; ++round) {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QVERIFY(!m_form->isModal()); // the main window stays usable beside it
        if (byButton)
            QTest::mouseClick(findControl<QPushButton>(m_form, "BitBtn1"), Qt::LeftButton);
        else
            m_form->close();
        QVERIFY(form); // only hidden, not destroyed
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_main->isVisible());
    }
}

void TestHelpForm::resizingKeepsControls()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->resize(400, 300);
    QTRY_COMPARE(m_form->size(), QSize(400, 300));
    QCOMPARE(findControl<QWidget>(m_form, "StaticText1")->geometry(), QRect(8, 8, 673, 481));
    QCOMPARE(findControl<QWidget>(m_form, "BitBtn1")->geometry(), QRect(576, 504, 75, 33));
}

void TestHelpForm::keepsItsPlaceBetweenShowings()
{
    platform::centreOver(m_form, m_main);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QVERIFY(qAbs(m_form->frameGeometry().center().x() - m_main->frameGeometry().center().x()) <= 2);
    QVERIFY(qAbs(m_form->frameGeometry().center().y() - m_main->frameGeometry().center().y()) <= 2);
    m_form->move(m_form->pos() + QPoint(40, -20));
    const QPoint left = m_form->pos();
    m_form->close();
    m_form->show();
    QCOMPARE(m_form->pos(), left);
}

QTEST_MAIN(TestHelpForm)
#include "tst_help.moc"
