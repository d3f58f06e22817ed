// An error escaping an event handler is shown in the error box and the program goes on.

#include "support/ModalWatcher.h"
#include "support/TestCase.h"

#include "platform/core/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/Bind.h"
#include "platform/gui/Prompts.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::function<void()>)

namespace {

class Receiver : public QObject
{
public:
    int calls = 0;
    QObject *lastSender = nullptr;
    std::function<void()> body;

    void ButtonClick(QObject *Sender)
    {
        ++calls;
        lastSender = Sender;
        if (body)
            body();
    }
};

// Shown as the system writes paths: with backslashes on Windows.
const QString kOpenMessage =
    u"Cannot open file \"%1\". No such file or directory"_s.arg(QDir::toNativeSeparators(u"/нет/тест.tst"_s));

void throwOpenError()
{
    throw platform::FileOpenError(u"/нет/тест.tst"_s, u"No such file or directory"_s);
}

} // namespace

class TestBind : public TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("quiztest")); }

    void handlerError_isShownInErrorBox_andProgramGoesOn()
    {
        QPushButton button;
        Receiver receiver;
        receiver.body = throwOpenError;
        platform::bindHandler(&button, &QPushButton::clicked, &receiver, &Receiver::ButtonClick);
        int laterSlots = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] { ++laterSlots; });

        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        button.click();
        QCOMPARE(receiver.calls, 1);
        QCOMPARE(receiver.lastSender, &button);
        QCOMPARE(laterSlots, 1);
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"quiztest"_s);
        QCOMPARE(shown[0].text, kOpenMessage);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The next event is handled again, and a handler that succeeds shows nothing.
        receiver.body = nullptr;
        button.click();
        QCOMPARE(receiver.calls, 2);
        QCOMPARE(laterSlots, 2);
        QVERIFY(platform::Prompts::takeShownMessages().isEmpty());
    }

    void otherExceptions_areShownToo_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("message");
        QTest::newRow("list index") << std::function<void()>([] { throw platform::ListIndexError(0); })
                                    << u"List index out of bounds (0)"_s;
        QTest::newRow("std::exception") << std::function<void()>([] { throw std::runtime_error("broken"); })
                                        << u"broken"_s;
        QTest::newRow("anything") << std::function<void()>([] { throw 42; }) << u"Unknown error"_s;
    }

    void otherExceptions_areShownToo()
    {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, message);
        QPushButton button;
        Receiver receiver;
        receiver.body = raise;
        platform::bindHandler(&button, &QPushButton::clicked, &receiver, &Receiver::ButtonClick);
        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        button.click();
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
    }

    void eventHandlerError_isShown_andEventStillHappens()
    {
        QWidget window;
        Receiver receiver;
        receiver.body = throwOpenError;
        platform::bindEvent(&window, QEvent::Show, &receiver, &Receiver::ButtonClick);
        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(receiver.calls, 1);
        QCOMPARE(receiver.lastSender, &window);
        QVERIFY(window.isVisible());
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kOpenMessage);
    }

    void bindEvent_seesOnlyItsEventType()
    {
        QWidget window;
        int shows = 0;
        int hides = 0;
        platform::bindEvent(&window, QEvent::Show, [&](QEvent *e) {
            QCOMPARE(e->type(), QEvent::Show);
            ++shows;
        });
        platform::bindEvent(&window, QEvent::Hide, [&](QEvent *) { ++hides; });
        window.show();
        window.hide();
        window.show();
        QCOMPARE(shows, 2);
        QCOMPARE(hides, 1);
    }

    // The box itself, as a person would see it: captioned with the program's name, a stop
    // icon, one OK button, the message.
    void errorBox_captionIconButtonAndMessage()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        auto watcher = onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        QPushButton button;
        Receiver receiver;
        receiver.body = throwOpenError;
        platform::bindHandler(&button, &QPushButton::clicked, &receiver, &Receiver::ButtonClick);
        button.click();
        QVERIFY(watcher->acted);
        QCOMPARE(title, u"quiztest"_s);
        QCOMPARE(text, kOpenMessage);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(receiver.calls, 1);
    }
};

QTEST_MAIN(TestBind)
#include "tst_bind.moc"
