// The messages of the errors that the file and list operations raise.

#include "platform/core/Errors.h"

#include <QDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::function<void()>)

class TestErrors : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("message");
        // Paths are shown as the system writes them: with backslashes on Windows.
        const auto shown = [](const QString &path) { return QDir::toNativeSeparators(path); };
        QTest::newRow("open") << std::function<void()>([] {
            throw platform::FileOpenError(u"/home/учитель/тест.tst"_s, u"No such file or directory"_s);
        }) << u"Cannot open file \"%1\". No such file or directory"_s.arg(shown(u"/home/учитель/тест.tst"_s));
        QTest::newRow("create") << std::function<void()>([] {
            throw platform::FileCreateError(u"/media/usb/a.tst"_s, u"Permission denied"_s);
        }) << u"Cannot create file \"%1\". Permission denied"_s.arg(shown(u"/media/usb/a.tst"_s));
        QTest::newRow("write") << std::function<void()>([] {
            throw platform::FileWriteError(u"/media/usb/a.tst"_s, u"No space left on device"_s);
        }) << u"Cannot write file \"%1\". No space left on device"_s.arg(shown(u"/media/usb/a.tst"_s));
        // A path holding %1 or %2 must come through as it is.
        QTest::newRow("open, placeholders in path")
            << std::function<void()>([] { throw platform::FileOpenError(u"/tmp/%1 %2.tst"_s, u"Нет доступа"_s); })
            << u"Cannot open file \"%1\". Нет доступа"_s.arg(shown(u"/tmp/%1 %2.tst"_s));
        // Not only through the same call the message makes: the Windows form written out.
#ifdef Q_OS_WIN
        const QString windowsPath = u"C:\\Users\\учитель\\Documents\\тест.tst"_s;
#else
        const QString windowsPath = u"C:/Users/учитель/Documents/тест.tst"_s;
#endif
        QTest::newRow("open, separators") << std::function<void()>([] {
            throw platform::FileOpenError(u"C:/Users/учитель/Documents/тест.tst"_s, u"Access is denied."_s);
        }) << u"Cannot open file \"%1\". Access is denied."_s.arg(windowsPath);
        QTest::newRow("list index 0") << std::function<void()>([] { throw platform::ListIndexError(0); })
                                      << u"List index out of bounds (0)"_s;
        QTest::newRow("list index 7") << std::function<void()>([] { throw platform::ListIndexError(7); })
                                      << u"List index out of bounds (7)"_s;
        QTest::newRow("list index -1") << std::function<void()>([] { throw platform::ListIndexError(-1); })
                                       << u"List index out of bounds (-1)"_s;
    }

    // Every error is a platform::Error and a std::exception with the same text.
    void messages()
    {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, message);
        try {
            raise();
            QFAIL("nothing thrown");
        } catch (const std::exception &e) {
            const auto *error = dynamic_cast<const platform::Error *>(&e);
            QVERIFY(error);
            QCOMPARE(error->message(), message);
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "tst_errors.moc"
