// Saving a test never costs the teacher the file that was there: a write that fails leaves
// the old file byte for byte as it was and nothing half-written beside it. A folder where the
// teacher may write the test but make no new file still lets it be saved, and a saved file
// keeps its owner and group.

#include "FailingDevice.h"
#include "SaveSamples.h"
#include "WithoutOverrides.h"
#include "support/Files.h"
#include "support/TestFileBytes.h"
#include "support/Tmpfs.h"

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

#include "support/Posix.h"

using namespace Qt::StringLiterals;

using namespace quiz;
using savesamples::questions;
using withoutoverrides::isRoot;

namespace {

struct Node
{
    ino_t inode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

Node nodeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_uid, st.st_gid};
}

bool chmodPath(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool chownPath(const QString &path, uint uid, uint gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// save_child, copied where a process of any user may start it.
struct Child
{
    QTemporaryDir dir;
    QString program;

    bool make() { return withoutoverrides::copyForAnyone(QStringLiteral(SAVE_CHILD_PATH), dir, &program); }

    // Saves a test of count questions at path in a process that permission bits stop.
    withoutoverrides::Outcome save(const QString &path, const QString &title, int count,
        const std::optional<withoutoverrides::User> &as = std::nullopt) const
    {
        return withoutoverrides::run(program, {path, title, QString::number(count)}, as);
    }
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    // Saves in place put a copy of the old test into the user's data folder: this test's own,
    // for this process and the savers it starts.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(::chmod(QFile::encodeName(m_data.path()).constData(), 0777) == 0);
        useDataFolder(m_data.path());
    }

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
        QVERIFY(!WriteTestFile(device, u"Тест"_s, questions(3)));
        QVERIFY(device.written().size() <= limit);
        QVERIFY(!device.errorString().isEmpty());
    }

    void deviceWithRoom_writeReturnsTrue()
    {
        FailingDevice device(layout::fileSize(3));
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(WriteTestFile(device, u"Тест"_s, questions(3)));
        QCOMPARE(device.written().size(), layout::fileSize(3));
    }

    // ---- the path writer ----

    // A folder where this process may not make a file, as a shared class folder: an existing
    // test it may write is saved in place; one it may not write, or a new one, is refused and
    // nothing changes. Run in a process that permission bits stop, also when the test runs
    // as root; one that could override them would save through a temporary file and the
    // inode would tell.
    void folderWithoutWritePermission_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<int>("oldCount"); // -1: no old file
        QTest::addColumn<bool>("oldWritable");
        QTest::addColumn<int>("newCount");
        QTest::addColumn<QString>("outcome"); // "in place", or the error's start
        QTest::newRow("writable test, grows") << false << 2 << true << 5 << u"in place"_s;
        QTest::newRow("writable test, shrinks") << false << 5 << true << 1 << u"in place"_s;
        QTest::newRow("writable test, same size") << false << 3 << true << 3 << u"in place"_s;
        QTest::newRow("writable test, emptied") << false << 2 << true << 0 << u"in place"_s;
        QTest::newRow("read-only test") << false << 2 << false << 5 << u"create"_s;
        QTest::newRow("new test") << false << -1 << true << 2 << u"create"_s;
        QTest::newRow("read-only test, writable folder") << true << 2 << false << 5 << u"create"_s;
    }

    void folderWithoutWritePermission()
    {
        QUIZ_SKIP_ON_WINDOWS(
            "POSIX permission bits: chmod does not stop a Windows user, whose folders are guarded by access lists");
        QFETCH(bool, folderWritable);
        QFETCH(int, oldCount);
        QFETCH(bool, oldWritable);
        QFETCH(int, newCount);
        QFETCH(QString, outcome);
        Child child;
        QVERIFY(child.make());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("класс.tst"));
        if (oldCount >= 0) {
            WriteTestFile(path, u"Старый"_s, questions(oldCount));
            QVERIFY(chmodPath(path, oldWritable ? 0644 : 0444));
        }
        const QByteArray before = fileBytes(path);
        const Node node = nodeOf(path);
        QVERIFY(chmodPath(dir.path(), folderWritable ? 0755 : 0555));
        const auto restore = qScopeGuard([&] { chmodPath(dir.path(), 0755); });

        const withoutoverrides::Outcome saved = child.save(path, u"Новый"_s, newCount);
        QVERIFY2(saved.whyNot.isEmpty(), qPrintable(saved.whyNot));
        QCOMPARE(saved.exitCode, 0);
        if (outcome == u"in place") {
            QCOMPARE(saved.output, u"written"_s);
            QCOMPARE(fileBytes(path), savesamples::image(u"Новый"_s, newCount));
            QCOMPARE(nodeOf(path).inode, node.inode);
        } else {
            QCOMPARE(saved.output, QStringLiteral("create: Cannot create file \"%1\". %2")
                                       .arg(QDir::toNativeSeparators(path), qt_error_string(EACCES)));
            QCOMPARE(fileBytes(path), before);
            QCOMPARE(QFile::exists(path), oldCount >= 0);
        }
        QCOMPARE(entriesOf(dir.path()), oldCount >= 0 ? QStringList{QStringLiteral("класс.tst")} : QStringList{});
    }

    // The same folder on a full disk: a test written in place that does not fit is put back
    // byte for byte (in blocks it already had), one that fits is written.
    void fullDiskInAFolderWithoutWritePermission_data()
    {
        QTest::addColumn<int>("newCount");
        QTest::addColumn<bool>("fits");
        QTest::newRow("larger, does not fit") << 4 << false;
        QTest::newRow("much larger, does not fit") << 7 << false;
        QTest::newRow("the same size") << 2 << true;
        QTest::newRow("smaller") << 1 << true;
    }

    void fullDiskInAFolderWithoutWritePermission()
    {
        QFETCH(int, newCount);
        QFETCH(bool, fits);
        Child child;
        QVERIFY(child.make());
        Tmpfs fs;
        if (const QString why = fs.mount(QStringLiteral("size=16k")); !why.isEmpty())
            QSKIP(qPrintable(why));
        // 16 KiB: the old test of two questions takes two pages, the filler the rest.
        const QString path = fs.filePath(QStringLiteral("класс.tst"));
        WriteTestFile(path, u"Старый"_s, questions(2));
        QFile filler(fs.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(512, 'x')) == 512 && filler.flush()) {}
        filler.close();
        QVERIFY(chmodPath(path, 0644));
        QVERIFY(chmodPath(fs.path(), 0555));
        const QByteArray before = fileBytes(path);
        const Node node = nodeOf(path);

        const withoutoverrides::Outcome saved = child.save(path, u"Новый"_s, newCount);
        QVERIFY2(saved.whyNot.isEmpty(), qPrintable(saved.whyNot));
        if (fits) {
            QCOMPARE(saved.output, u"written"_s);
            QCOMPARE(fileBytes(path), savesamples::image(u"Новый"_s, newCount));
        } else {
            QCOMPARE(saved.output, QStringLiteral("write: Cannot write file \"%1\". %2")
                                       .arg(QDir::toNativeSeparators(path), qt_error_string(ENOSPC)));
            QCOMPARE(fileBytes(path), before);
        }
        QCOMPARE(nodeOf(path).inode, node.inode);
        QCOMPARE(entriesOf(fs.path()), (QStringList{QStringLiteral("filler"), QStringLiteral("класс.tst")}));
    }

    // After a save the test belongs to whom it belonged and keeps its group, as far as the
    // saver may set them: root may set both; another user who may write the test (through its
    // group) and is a member of that group keeps the group; one who is not keeps neither, as
    // with any file that user makes.
    void ownerAndGroup_areKept_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<uint>("fileUid");
        QTest::addColumn<uint>("fileGid");
        QTest::addColumn<QList<uint>>("saverGroups"); // the saver is user 1234, group 1234
        QTest::addColumn<uint>("savedUid");
        QTest::addColumn<uint>("savedGid");
        QTest::newRow("root saves another's test") << true << 1234u << 2345u << QList<uint>{} << 1234u << 2345u;
        QTest::newRow("a member of its group") << false << 5678u << 2345u << QList<uint>{2345u} << 1234u << 2345u;
        QTest::newRow("its owner, of another group") << false << 1234u << 2345u << QList<uint>{2345u} << 1234u << 2345u;
        QTest::newRow("not of its group") << false << 5678u << 2345u << QList<uint>{} << 1234u << 1234u;
    }

    void ownerAndGroup_areKept()
    {
        QUIZ_SKIP_ON_WINDOWS("Windows files have no POSIX owner and group to keep");
        QFETCH(bool, asRoot);
        QFETCH(uint, fileUid);
        QFETCH(uint, fileGid);
        QFETCH(QList<uint>, saverGroups);
        QFETCH(uint, savedUid);
        QFETCH(uint, savedGid);
        if (!isRoot())
            QSKIP("giving a test to another user, and saving as one, needs root");
        Child child;
        QVERIFY(child.make());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(chmodPath(dir.path(), 0777));
        const QString path = dir.filePath(QStringLiteral("общий.tst"));
        WriteTestFile(path, u"Старый"_s, questions(1));
        QVERIFY(chmodPath(path, 0666));
        QVERIFY(chownPath(path, fileUid, fileGid));

        if (asRoot) {
            WriteTestFile(path, u"Новый"_s, questions(3));
        } else {
            const withoutoverrides::Outcome saved =
                child.save(path, u"Новый"_s, 3, withoutoverrides::User{1234u, 1234u, saverGroups});
            QVERIFY2(saved.whyNot.isEmpty(), qPrintable(saved.whyNot));
            QCOMPARE(saved.output, u"written"_s);
        }
        QCOMPARE(fileBytes(path), savesamples::image(u"Новый"_s, 3));
        const Node node = nodeOf(path);
        QCOMPARE(uint(node.uid), savedUid);
        QCOMPARE(uint(node.gid), savedGid);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("общий.tst")});
    }

    // A read-only file system stops every user.
    void readOnlyFileSystem_leavesOldFile()
    {
        Tmpfs fs;
        if (const QString why = fs.mount(QStringLiteral("size=64k")); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString path = QDir(fs.path()).filePath(QStringLiteral("old.tst"));
        WriteTestFile(path, u"Старый"_s, questions(2));
        const QByteArray before = fileBytes(path);
        QVERIFY(fs.remount(QStringLiteral("ro")));

        // No temporary file can be made, nor the test written in place.
        QSaveFile atomic(path);
        QVERIFY(!atomic.open(QIODevice::WriteOnly));
        QFile inPlace(path);
        QVERIFY(!inPlace.open(QIODevice::ReadWrite));
        const QString reason = inPlace.errorString();
        try {
            WriteTestFile(path, u"Новый"_s, questions(5));
            QFAIL("no error");
        } catch (const platform::FileCreateError &e) {
            QCOMPARE(e.message(),
                QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(entriesOf(fs.path()), QStringList{QStringLiteral("old.tst")});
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
            WriteTestFile(path, u"Старый"_s, {});
            before = fileBytes(path);
            QCOMPARE(before.size(), 266);
        }

        try {
            WriteTestFile(path, u"Новый"_s, questions(count));
            QFAIL("a file that cannot fit was reported as written");
        } catch (const platform::FileWriteError &e) {
            // The system's own reason, not Qt's "Unknown error" for a write cut short.
            QCOMPARE(e.message(), QStringLiteral("Cannot write file \"%1\". %2")
                                      .arg(QDir::toNativeSeparators(path), qt_error_string(ENOSPC)));
        }
        if (oldFile) {
            QCOMPARE(fileBytes(path), before);
            QCOMPARE(entriesOf(fs.path()), QStringList{QStringLiteral("test.tst")});
        } else {
            QCOMPARE(entriesOf(fs.path()), QStringList{});
        }
    }

    // A teacher's file reached through a link is saved into the file the link points to.
    void symlinkedFile_keepsItsLink()
    {
        QUIZ_SKIP_ON_WINDOWS("QFile::link makes a shortcut (.lnk) on Windows, not a symbolic link");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.tst"));
        const QString link = dir.filePath(QStringLiteral("link.tst"));
        WriteTestFile(target, u"Старый"_s, {});
        QVERIFY(QFile::link(target, link));

        WriteTestFile(link, u"Новый"_s, questions(2));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        const std::optional<TestContents> read = ReadTestFile(target);
        QVERIFY(read);
        QCOMPARE(read->TestName.text(), u"Новый"_s);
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
        WriteTestFile(path, u"Старый"_s, {});
        const auto wanted = QFileDevice::Permissions::fromInt(permissions);
        QVERIFY(QFile::setPermissions(path, wanted));
        // Qt reports the owner's bits also as the user's: compare what was set.
        const auto before = QFile::permissions(path);

        WriteTestFile(path, u"Новый"_s, questions(1));
        QCOMPARE(QFile::permissions(path), before);
        QCOMPARE(ReadTestFile(path)->TestName.text(), u"Новый"_s);
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
