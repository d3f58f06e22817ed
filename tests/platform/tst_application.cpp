// The application object of both programs: its name, Qt's texts in Russian, the keyboard's
// habits, and the last net for an error that escapes without a bound handler.

#include "platform/core/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"
#include "support/TestCase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An object whose event handling fails, as a handler bound past bindHandler() would.
class Faulty : public QObject
{
public:
    int events = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++events;
            throw platform::ListIndexError(3);
        }
        return QObject::event(e);
    }
};

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

} // namespace

class TestApplication : public TestCase
{
    Q_OBJECT

private slots:

    void name_isTheProgramName() { QCOMPARE(QCoreApplication::applicationName(), u"quiztest"_s); }

    void qtTexts_areRussian()
    {
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QVERIFY2(hasCyrillic(cancel), qPrintable(cancel));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QString(cancel).remove(u'&'));
        qInfo("Cancel: %s, OK: %s", qPrintable(buttons.button(QDialogButtonBox::Cancel)->text()),
            qPrintable(buttons.button(QDialogButtonBox::Ok)->text()));
        QVERIFY(hasCyrillic(QCoreApplication::translate("QFileDialog", "Save As")));
    }

    void installRussianTranslation_findsQtbaseRu() { QVERIFY(platform::installRussianTranslation()); }

    void escapedError_isShown_andApplicationGoesOn()
    {
        Faulty faulty;
        QEvent event(QEvent::User);
        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        QCoreApplication::sendEvent(&faulty, &event);
        QCOMPARE(faulty.events, 1);
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"quiztest"_s);
        QCOMPARE(shown[0].text, u"List index out of bounds (3)"_s);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        QCoreApplication::sendEvent(&faulty, &event);
        QCOMPARE(faulty.events, 2);
        QCOMPARE(platform::Prompts::takeShownMessages().size(), 1);
    }

    // Enter on a focused push button or tool button presses it, once per press, as Space
    // does; anywhere else Enter is left to Qt, which presses a dialog's default button.
    void enterOnAFocusedButton_data()
    {
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("repeats"); // auto-repeated presses after the first
        QTest::addColumn<QStringList>("pressed");
        const int none = int(Qt::NoModifier);
        const int keypad = int(Qt::KeypadModifier);
        const int enter = int(Qt::Key_Return);
        const QStringList nothing;
        QTest::newRow("window, push button") << false << u"other"_s << enter << none << 0 << QStringList{u"other"_s};
        QTest::newRow("window, tool button") << false << u"tool"_s << enter << none << 0 << QStringList{u"tool"_s};
        QTest::newRow("window, tool button, keypad Enter")
            << false << u"tool"_s << int(Qt::Key_Enter) << keypad << 0 << QStringList{u"tool"_s};
        QTest::newRow("window, push button, Space")
            << false << u"other"_s << int(Qt::Key_Space) << none << 0 << QStringList{u"other"_s};
        QTest::newRow("window, push button, held down")
            << false << u"other"_s << enter << none << 3 << QStringList{u"other"_s};
        QTest::newRow("window, push button, Shift+Enter")
            << false << u"other"_s << enter << int(Qt::ShiftModifier) << 0 << nothing;
        QTest::newRow("window, edit box") << false << u"edit"_s << enter << none << 0 << nothing;
        QTest::newRow("dialog, plain button beside the default")
            << true << u"other"_s << enter << none << 0 << QStringList{u"other"_s};
        QTest::newRow("dialog, tool button") << true << u"tool"_s << enter << none << 0 << QStringList{u"tool"_s};
        QTest::newRow("dialog, auto-default button")
            << true << u"auto"_s << enter << none << 0 << QStringList{u"auto"_s};
        QTest::newRow("dialog, default button") << true << u"ok"_s << enter << none << 0 << QStringList{u"ok"_s};
        QTest::newRow("dialog, edit box: the default button")
            << true << u"edit"_s << enter << none << 0 << QStringList{u"ok"_s};
        QTest::newRow("dialog, edit box, keypad Enter: the default button")
            << true << u"edit"_s << int(Qt::Key_Enter) << keypad << 0 << QStringList{u"ok"_s};
        QTest::newRow("dialog, check box: the default button")
            << true << u"check"_s << enter << none << 0 << QStringList{u"ok"_s};
    }
    void enterOnAFocusedButton()
    {
        QFETCH(bool, inDialog);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, repeats);
        QFETCH(QStringList, pressed);

        std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        QStringList clicks;
        auto add = [&](QAbstractButton *button, const QString &name) {
            button->setObjectName(name);
            button->setText(name);
            layout->addWidget(button);
            connect(button, &QAbstractButton::clicked, this, [&clicks, name] { clicks << name; });
            return button;
        };
        auto *ok = static_cast<QPushButton *>(add(new QPushButton, u"ok"_s));
        ok->setDefault(true);
        static_cast<QPushButton *>(add(new QPushButton, u"other"_s))->setAutoDefault(false);
        add(new QPushButton, u"auto"_s); // auto-default in a dialog, as Qt makes it there
        add(new QToolButton, u"tool"_s)->setFocusPolicy(Qt::StrongFocus);
        QAbstractButton *check = add(new QCheckBox, u"check"_s);
        auto *edit = new QLineEdit;
        edit->setObjectName(u"edit"_s);
        layout->addWidget(edit);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *target = window->findChild<QWidget *>(focus);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);

        const auto mods = Qt::KeyboardModifiers(modifiers);
        for (int i = 0; i <= repeats; ++i) {
            QKeyEvent press(QEvent::KeyPress, key, mods, QString(), i > 0);
            QApplication::sendEvent(target, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(target, &release);
        QCOMPARE(clicks, pressed);
        QVERIFY(!check->isChecked());
    }
};

int main(int argc, char **argv)
{
    platform::Application app(argc, argv, QStringLiteral("quiztest"));
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
