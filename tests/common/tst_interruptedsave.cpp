// A save written in place (a folder where the teacher may write the test but make no file)
// first puts a synced copy of the old test into the user's data folder and removes it once
// the new test is whole; without that copy it writes nothing. A copy an interrupted save
// left is found for its file (also through a link) and goes with the next save that
// completes. The saves run in a process that permission bits stop, also under root.

#include "SaveSamples.h"
#include "WithoutOverrides.h"
#include "support/Files.h"
#include "support/Posix.h"
#include "support/Tmpfs.h"

#include "common/TestFile.h"
#include "platform/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool chmodPath(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_child;
    QString m_program;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString copiesFolder() const { return m_data->filePath(u"quiz-tools/interrupted-saves"_s); }
    // A class folder where no file can be made, holding one writable test.
    QString classTest(const QString &name, int count)
    {
        const QString path = m_dir->filePath(name);
        quiz::WriteTestFile(path, u"Старый"_s, savesamples::questions(count));
        chmodPath(path, 0644);
        chmodPath(m_dir->path(), 0555);
        return path;
    }
    withoutoverrides::Outcome save(const QString &path, int count)
    {
        return withoutoverrides::run(m_program, {path, u"Новый"_s, QString::number(count)});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(withoutoverrides::copyForAnyone(QStringLiteral(SAVE_CHILD_PATH), m_child, &m_program));
    }
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_dir->isValid());
        // The user's data folder of this process and of the savers it starts.
        useDataFolder(m_data->path());
    }
    void cleanup()
    {
        chmodPath(m_dir->path(), 0755);
        chmodPath(m_data->path(), 0755);
        chmodPath(QFileInfo(copiesFolder()).absolutePath(), 0755);
        chmodPath(copiesFolder(), 0755);
        m_dir.reset();
        m_data.reset();
    }

    void copiesLiveInTheUsersDataFolder()
    {
        QCOMPARE(platform::interruptedSaveCopiesFolder(), copiesFolder());
        const QString path = m_dir->filePath(u"физика.tst"_s);
        const QString copy = platform::interruptedSaveCopyPath(path);
        QCOMPARE(QFileInfo(copy).absolutePath(), copiesFolder());
        QVERIFY(QFileInfo(copy).fileName().startsWith(u"физика-"_s));
        // Two files of one name in different folders have copies of their own.
        QVERIFY(copy != platform::interruptedSaveCopyPath(m_data->filePath(u"физика.tst"_s)));
        // A name as long as a file system takes still gives a copy's name it takes.
        const QString longName = QString(120, QChar(u'ж')) + u".tst"_s;
        QVERIFY(QFile::encodeName(QFileInfo(platform::interruptedSaveCopyPath(m_dir->filePath(longName))).fileName())
                    .size() <= 255);
        QVERIFY(platform::interruptedSaveCopy(path).isEmpty());
    }

    // Saved in place, growing and shrinking: the test is new, the inode the same, and no copy is
    // left once the save is done.
    void savedInPlaceLeavesNoCopy_data()
    {
        QTest::addColumn<int>("oldCount");
        QTest::addColumn<int>("newCount");
        QTest::newRow("grows") << 2 << 5;
        QTest::newRow("shrinks") << 5 << 1;
    }
    void savedInPlaceLeavesNoCopy()
    {
        QFETCH(int, oldCount);
        QFETCH(int, newCount);
        QUIZ_SKIP_ON_WINDOWS(
            "POSIX permission bits: a folder without write permission still takes new files on Windows");
        const QString path = classTest(u"класс.tst"_s, oldCount);
        const withoutoverrides::Outcome saved = save(path, newCount);
        QVERIFY2(saved.whyNot.isEmpty(), qPrintable(saved.whyNot));
        QCOMPARE(saved.output, u"written"_s);
        QCOMPARE(fileBytes(path), savesamples::image(u"Новый"_s, newCount));
        QVERIFY(QDir(copiesFolder()).exists());
        QCOMPARE(entriesOf(copiesFolder()), QStringList{});
        QCOMPARE(entriesOf(m_dir->path()), QStringList{u"класс.tst"_s});
    }

    // No copy can be made (the data folder refuses the saver): nothing is written in place,
    // and the error says why.
    void noCopyNoSaveInPlace()
    {
        QUIZ_SKIP_ON_WINDOWS(
            "POSIX permission bits: a folder without write permission still takes new files on Windows");
        const QString path = classTest(u"класс.tst"_s, 2);
        const QByteArray before = fileBytes(path);
        // Whatever of it the saves before made.
        for (const QString &folder : {copiesFolder(), QFileInfo(copiesFolder()).absolutePath(), m_data->path()}) {
            if (QFileInfo(folder).isDir())
                QVERIFY(chmodPath(folder, 0555));
        }
        const withoutoverrides::Outcome saved = save(path, 4);
        QVERIFY2(saved.whyNot.isEmpty(), qPrintable(saved.whyNot));
        QVERIFY2(saved.output.startsWith(u"create: Cannot create file \"%1\". %2"_s.arg(
                     QDir::toNativeSeparators(path), QDir::toNativeSeparators(m_data->path()))),
            qPrintable(saved.output));
        QVERIFY2(saved.output.endsWith(qt_error_string(EACCES)), qPrintable(saved.output));
        QCOMPARE(fileBytes(path), before);
    }

    // A copy left by an interrupted save: found for the file, also through a link, and removed
    // by the next save that completes, in place or through a temporary file.
    void aLeftCopyGoesWithTheNextSave_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("in place") << true;
        QTest::newRow("through a temporary file") << false;
    }
    void aLeftCopyGoesWithTheNextSave()
    {
        QFETCH(bool, inPlace);
        if (inPlace)
            QUIZ_SKIP_ON_WINDOWS(
                "POSIX permission bits: a folder without write permission still takes new files on Windows");
        const QString path = m_dir->filePath(u"класс.tst"_s);
        quiz::WriteTestFile(path, u"Порванный"_s, savesamples::questions(1));
#ifdef Q_OS_WIN
        // QFile::link makes a shortcut (.lnk) on Windows, which no program follows: the file itself.
        const QString link = path;
#else
        const QString link = m_data->filePath(u"ссылка.tst"_s);
        QVERIFY(QFile::link(path, link));
#endif
        QVERIFY(QDir().mkpath(copiesFolder()));
        const QByteArray old = savesamples::image(u"Старый"_s, 3);
        writeBytes(platform::interruptedSaveCopyPath(path), old);
        QCOMPARE(platform::interruptedSaveCopy(path), platform::interruptedSaveCopyPath(path));
        QCOMPARE(platform::interruptedSaveCopy(link), platform::interruptedSaveCopy(path));
        QCOMPARE(fileBytes(platform::interruptedSaveCopy(link)), old);

        if (inPlace) {
            chmodPath(path, 0644);
            chmodPath(m_dir->path(), 0555);
            QCOMPARE(save(link, 2).output, u"written"_s);
        } else {
            quiz::WriteTestFile(link, u"Новый"_s, savesamples::questions(2));
        }
        QCOMPARE(fileBytes(path), savesamples::image(u"Новый"_s, 2));
        QVERIFY(platform::interruptedSaveCopy(path).isEmpty());
        QCOMPARE(entriesOf(copiesFolder()), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"
