// Saving a test never costs the teacher the file that was there: a write that fails leaves
// the old file byte for byte as it was and nothing half-written beside it.

#include "FailingDevice.h"
#include "TestFileBytes.h"
#include "Tmpfs.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace quiz;

namespace {

QList<QuestionRecord> questions(int count)
{
    QList<QuestionRecord> list;
    for (int i = 0; i < count; ++i) {
        QuestionRecord r;
        r.QuestionText = u"Вопрос номер %1"_qs.arg(i);
        r.AnswerCount = 2;
        r.Answers[0] = u"да"_qs;
        r.Answers[1] = u"нет"_qs;
        r.RightFlags[0] = 1;
        list.append(r);
    }
    return list;
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    // ---- the device writer ----

    void failingDevice_writeReturnsFalse_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("mode");
        const qint64 whole = layout::fileSize(3);
        for (qint64 limit : {qint64(0), qint64(1), qint64(5), qint64(265), qint64(266), qint64(267), qint64(266 + 3087),
                 qint64(266 + 3088), qint64(266 + 2 * 3088 + 10), whole - 1}) {
            QTest::addRow("refused after %lld", limit) << limit << int(FailingDevice::Refuse);
            QTest::addRow("partial after %lld", limit) << limit << int(FailingDevice::Partial);
        }
    }

    void failingDevice_writeReturnsFalse()
    {
        QFETCH(qint64, limit);
        QFETCH(int, mode);
        FailingDevice device(limit, FailingDevice::Mode(mode));
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(!WriteTestFile(device, u"Тест"_qs, questions(3)));
        QVERIFY(device.written().size() <= limit);
        QVERIFY(!device.errorString().isEmpty());
    }

    void deviceWithRoom_writeReturnsTrue()
    {
        FailingDevice device(layout::fileSize(3));
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(WriteTestFile(device, u"Тест"_qs, questions(3)));
        QCOMPARE(device.written().size(), layout::fileSize(3));
    }

    // ---- the path writer ----

    void unwritableFolder_leavesOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.tst"));
        WriteTestFile(path, u"Старый"_qs, questions(2));
        const QByteArray before = testbytes::readAll(path);
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        if (QFile probe(dir.filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("permission bits do not stop this user (root) from writing; see readOnlyFileSystem_leavesOldFile");
        }

        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, WriteTestFile(path, u"Новый"_qs, questions(5)));
        QCOMPARE(testbytes::readAll(path), before);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("old.tst")});
    }

    // The same as a folder without write permission, for a user whom permission bits do not stop.
    void readOnlyFileSystem_leavesOldFile()
    {
        Tmpfs fs;
        if (const QString why = fs.mount(QStringLiteral("size=64k")); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString path = QDir(fs.path()).filePath(QStringLiteral("old.tst"));
        WriteTestFile(path, u"Старый"_qs, questions(2));
        const QByteArray before = testbytes::readAll(path);
        QVERIFY(fs.remount(QStringLiteral("ro")));

        QSaveFile probe(path);
        QVERIFY(!probe.open(QIODevice::WriteOnly));
        const QString reason = probe.errorString();
        try {
            WriteTestFile(path, u"Новый"_qs, questions(5));
            QFAIL("no error");
        } catch (const platform::FileCreateError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        }
        QCOMPARE(testbytes::readAll(path), before);
        QCOMPARE(entriesOf(fs.path()), QStringList{QStringLiteral("old.tst")});
    }

    void readOnlyExistingFile_leavesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.tst"));
        WriteTestFile(path, u"Старый"_qs, questions(1));
        const QByteArray before = testbytes::readAll(path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        if (QFileInfo(path).isWritable())
            QSKIP("permission bits do not stop this user (root) from replacing the file");
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, WriteTestFile(path, u"Новый"_qs, questions(5)));
        QCOMPARE(testbytes::readAll(path), before);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("old.tst")});
    }

    // A full disk: the new file cannot be written whole. Failing in the middle of the writes
    // and failing only when the last buffered bytes go out are both caught.
    void fullFileSystem_leavesOldFile_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("oldFile");
        // 16 KiB of room, 4 KiB taken by the old file: 20 records fail while being written;
        // 4 records (12618 bytes) fit Qt's write buffer and fail only at the final flush.
        QTest::newRow("fails during the writes") << 20 << true;
        QTest::newRow("fails at the final flush") << 4 << true;
        QTest::newRow("new file, fails during the writes") << 20 << false;
    }

    void fullFileSystem_leavesOldFile()
    {
        QFETCH(int, count);
        QFETCH(bool, oldFile);
        Tmpfs fs;
        if (const QString why = fs.mount(QStringLiteral("size=16k")); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString path = QDir(fs.path()).filePath(QStringLiteral("test.tst"));
        QByteArray before;
        if (oldFile) {
            WriteTestFile(path, u"Старый"_qs, {});
            before = testbytes::readAll(path);
            QCOMPARE(before.size(), 266);
        }

        try {
            WriteTestFile(path, u"Новый"_qs, questions(count));
            QFAIL("a file that cannot fit was reported as written");
        } catch (const platform::FileWriteError &e) {
            // The system's own reason, not Qt's "Unknown error" for a write cut short.
            QCOMPARE(e.message(), QStringLiteral("Cannot write file \"%1\". %2").arg(path, qt_error_string(ENOSPC)));
        }
        if (oldFile) {
            QCOMPARE(testbytes::readAll(path), before);
            QCOMPARE(entriesOf(fs.path()), QStringList{QStringLiteral("test.tst")});
        } else {
            QCOMPARE(entriesOf(fs.path()), QStringList{});
        }
    }

    // A teacher's file reached through a link is saved into the file the link points to.
    void symlinkedFile_keepsItsLink()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.tst"));
        const QString link = dir.filePath(QStringLiteral("link.tst"));
        WriteTestFile(target, u"Старый"_qs, {});
        QVERIFY(QFile::link(target, link));

        WriteTestFile(link, u"Новый"_qs, questions(2));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        const std::optional<TestContents> read = ReadTestFile(target);
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), u"Новый"_qs);
        QCOMPARE(read->Questions.size(), 2);
        QCOMPARE(entriesOf(dir.path()), (QStringList{QStringLiteral("link.tst"), QStringLiteral("real.tst")}));
    }

    void permissionBits_areKept_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::newRow("0600") << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QTest::newRow("0640") << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QTest::newRow("0666") << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }

    void permissionBits_areKept()
    {
        QFETCH(int, permissions);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.tst"));
        WriteTestFile(path, u"Старый"_qs, {});
        const auto wanted = QFileDevice::Permissions::fromInt(permissions);
        QVERIFY(QFile::setPermissions(path, wanted));
        // Qt reports the owner's bits also as the user's: compare what was set.
        const auto before = QFile::permissions(path);

        WriteTestFile(path, u"Новый"_qs, questions(1));
        QCOMPARE(QFile::permissions(path), before);
        QCOMPARE(ReadTestFile(path)->TestName.text(), u"Новый"_qs);
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
