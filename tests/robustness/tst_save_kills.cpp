// Saves killed at random moments. Each trial starts a process that saves a new test over an
// old one and kills it (SIGKILL) after a random delay, spread over the whole save: the delay
// adapts so that about as many kills come before the save is whole as after. Then the
// teacher must be able to get the old test or the new one, byte for byte: from the file
// itself, or, where the save wrote in place and was cut short, from the copy of the old file
// that it put into the user's data folder first (which must then be whole).
//
// Where the file is whole (old or new) beside a copy, the save is settled without a question:
// the copy's note says what the new test was to be. Nothing else is left beside the test but,
// where a save was killed before its rename, Qt's temporary file named after the test, which the
// next save (or the editor's open) clears as its own.
//
// And every name a save gives (the test's, its copy's) and every folder it makes is synced into
// its folder before the save is done, seen from inside the saving process.
//
// Both save paths: a temporary file renamed over the old one (a folder the teacher may write
// in), and the test written in place (a folder where no new file can be made), in a process
// that permission bits stop, also under root.

#include "common/SaveSamples.h"
#include "common/WithoutOverrides.h"
#include "support/Files.h"
#include "support/Posix.h"

#include "platform/core/SafeSave.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Each trial starts the saving program afresh, which under Wine takes a fifth of a second, and
// nearly two under a heavy load: there fewer trials, with the same spread of moments, keep the
// test well within its time (Linux's are the thorough ones).
#ifdef Q_OS_WIN
constexpr int Trials = 48;
#else
constexpr int Trials = 520;
#endif
// Of them, kills before and after the save became whole, each at least this often.
constexpr int EachWayAtLeast = std::min(25, Trials / 6);
// The old test and the new ones: larger and smaller than the old, so that a save in place both
// grows the file and cuts it shorter.
constexpr int OldCount = 40;
constexpr int LargerCount = 70;
constexpr int SmallerCount = 15;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inodeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Puts the old test back into the file that stands there, without making a new one.
bool putBack(const QString &path, const QByteArray &old)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly) &&
           file.write(old) == old.size() && file.flush();
}

struct Tally
{
    int oldWhole = 0; // killed before the save had changed the file
    int newWhole = 0; // killed after the file was whole again (or not killed in time)
    int fromCopy = 0; // the file torn, the old test whole in the copy
    int copyBeside = 0; // the file whole, a copy left beside it as well
    int temporaryLeft = 0; // a temporary file left beside the test
};

} // namespace

class TestSaveKills : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data;
    // The children's data folder when not m_data's.
    QString m_childData;

    // Starts a save in a child, kills it after delayUs microseconds (never when negative);
    // gives how long the save took when it was not killed, in microseconds.
    qint64 saveAndKill(
        const QString &path, int count, qint64 delayUs, bool dropOverrides, const QStringList &extraEnv = {})
    {
        QStringList command;
        if (dropOverrides && withoutoverrides::isRoot())
            command << u"setpriv"_s << u"--inh-caps=-all"_s << u"--ambient-caps=-all"_s << u"--bounding-set=-all"_s
                    << u"--"_s;
        command << QStringLiteral(SAVE_KILL_CHILD_PATH) << path << u"Новый"_s << QString::number(count);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        useDataFolder(env, m_childData.isEmpty() ? m_data.path() : m_childData);
        for (const QString &variable : extraEnv)
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(command.takeFirst(), command);
        if (!child.waitForStarted(10000))
            qFatal("save_kill_child did not start");
        while (!child.canReadLine())
            if (!child.waitForReadyRead(10000))
                qFatal("save_kill_child did not get ready");
        if (child.readLine().trimmed() != "ready")
            qFatal("save_kill_child said something else");
        QElapsedTimer clock;
        clock.start();
        child.write("go\n");
        child.waitForBytesWritten(1000);
        qint64 took = -1;
        if (delayUs >= 0) {
            QThread::usleep(std::max<qint64>(delayUs - clock.nsecsElapsed() / 1000, 0));
            child.kill(); // SIGKILL at once, or TerminateProcess
        } else {
            child.waitForReadyRead(30000);
            took = clock.nsecsElapsed() / 1000;
            const QByteArray said = child.readAll();
            if (said.trimmed() != "saved")
                qFatal("save_kill_child: %s", said.constData());
        }
        child.waitForFinished(30000);
        return took;
    }

    void killTrials(bool inPlace)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"класс.tst"_s);
        const QByteArray old = savesamples::image(u"Старый"_s, OldCount);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
        file.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (inPlace)
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); });
        const QString copiesFolder = m_data.filePath(u"quiz-tools/interrupted-saves"_s);

        // The save as it goes unkilled, which also shows which path it took.
        qint64 delayUs = 0;
        for (int count : {LargerCount, SmallerCount}) {
            [[maybe_unused]] const ino_t inode = inodeOf(path);
            delayUs += saveAndKill(path, count, -1, inPlace);
            QCOMPARE(bytesOf(path), savesamples::image(u"Новый"_s, count));
#ifndef Q_OS_WIN
            // Windows' C run-time numbers no files (st_ino is 0 there).
            QCOMPARE(inodeOf(path) == inode, inPlace);
#endif
            QVERIFY(putBack(path, old));
        }
        delayUs /= 2;

        Tally tally;
        for (int trial = 0; trial < Trials; ++trial) {
            const int count = trial % 2 ? LargerCount : SmallerCount;
            const QByteArray fresh = savesamples::image(u"Новый"_s, count);
            const qint64 at = qint64(QRandomGenerator::global()->bounded(double(2 * delayUs + 1)));
            saveAndKill(path, count, at, inPlace);

            const QByteArray now = bytesOf(path);
            // What the editor finds when it opens the file.
            const QString copy = platform::interruptedSaveCopy(path);
            const QString label = u"trial %1, killed after %2 µs"_s.arg(trial).arg(at);
            if (!copy.isEmpty())
                QVERIFY2(bytesOf(copy) == old, qPrintable(label + u": the copy is not the old test whole"_s));
            if (now == old) {
                ++tally.oldWhole;
                delayUs += delayUs / 20 + 1;
            } else if (now == fresh) {
                ++tally.newWhole;
                delayUs -= delayUs / 20;
            } else {
                QVERIFY2(!copy.isEmpty(), qPrintable(label + u": a torn test and no copy of the old one"_s));
            }
            if (now != old && now != fresh)
                ++tally.fromCopy;
            else if (!copy.isEmpty())
                ++tally.copyBeside;
            // A whole file beside its copy is a settled save, which the editor opens without a
            // word; a torn one keeps its copy.
            if (!copy.isEmpty()) {
                const bool whole = now == old || now == fresh;
                QVERIFY2(platform::settleInterruptedSave(path) == whole,
                    qPrintable(label + (whole ? u": a whole test is not taken as a settled save"_s
                                              : u": a torn test is taken as a settled save"_s)));
                QCOMPARE(platform::interruptedSaveCopy(path).isEmpty(), whole);
            }
            // Nothing else is left behind: beside the test, and among the copies. Beside the
            // test, nothing but the temporary file of a save killed before its rename (Qt's,
            // named after the test), which never stands in the test's place, and which what
            // the next save does first clears.
            static const QRegularExpression temporary(u"^класс\\.tst\\.[A-Za-z0-9]{6}$"_s);
            const auto beside = [&] {
                QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
                names.removeOne(u"класс.tst"_s);
                return names;
            };
            for (const QString &name : beside())
                QVERIFY2(!inPlace && temporary.match(name).hasMatch(), qPrintable(label + u": "_s + name));
            if (!beside().isEmpty()) {
                ++tally.temporaryLeft;
                platform::clearLeftTemporaryFile(path);
#ifdef Q_OS_WIN
                // Windows names the temporary file when it is opened, a moment before the save
                // notes it: one killed in that moment is not provably the save's and stays.
                for (const QString &name : beside())
                    QVERIFY(QFile::remove(dir.filePath(name)));
#endif
                QVERIFY2(
                    beside().isEmpty(), qPrintable(label + u": left beside the test: "_s + beside().join(u", "_s)));
            }
            QVERIFY(QFileInfo::exists(path));
            // Among the copies, at most the copy of this test with its note, and the note of a
            // save's temporary file.
            const QStringList copies = QDir(copiesFolder).entryList({u"*.tst"_s}, QDir::Files | QDir::Hidden);
            QVERIFY2(copies.size() <= 1, qPrintable(copies.join(u", "_s)));
            if (QTest::currentTestFailed())
                return;

            // The teacher takes the old test back, and the copy is done with.
            QVERIFY(putBack(path, old));
            platform::removeInterruptedSaveCopy(path);
        }
        qInfo("%d trials: the old test whole %d times, the new one %d, torn with the old one whole in the copy %d, "
              "whole with a copy beside it (settled) %d, a temporary file left beside it (cleared) %d; kills spread "
              "over %lld µs",
            Trials, tally.oldWhole, tally.newWhole, tally.fromCopy, tally.copyBeside, tally.temporaryLeft, 2 * delayUs);
        // Kills came before and after the save became whole, many times over, and in the
        // middle of saves in place.
        QVERIFY(tally.oldWhole >= EachWayAtLeast);
        QVERIFY(tally.newWhole >= EachWayAtLeast);
        if (inPlace)
            QVERIFY(tally.fromCopy + tally.copyBeside >= 10);
    }

    // The lines the traced child wrote: each name given, folder made and folder synced.
    QStringList tracedSave(const QString &path, int count, bool inPlace)
    {
#ifdef SYNC_TRACE_PATH
        const QString trace = m_data.filePath(u"trace.txt"_s);
        QFile::remove(trace);
        QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        // A library loaded before the sanitizers' own is only traced, not checked.
        asan += asan.isEmpty() ? u"verify_asan_link_order=0"_s : u":verify_asan_link_order=0"_s;
        saveAndKill(path, count, -1, inPlace,
            {u"LD_PRELOAD="_s + QStringLiteral(SYNC_TRACE_PATH), u"SYNC_TRACE_FILE="_s + trace,
                u"ASAN_OPTIONS="_s + asan});
        return QString::fromUtf8(bytesOf(trace)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
#else
        Q_UNUSED(path);
        Q_UNUSED(count);
        Q_UNUSED(inPlace);
        return {};
#endif
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // This process finds the copies where the children put them.
        useDataFolder(m_data.path());
    }

    void atomicSave()
    {
        // Through a temporary file renamed over the test.
        killTrials(false);
    }
    void saveInPlace()
    {
        QUIZ_SKIP_ON_WINDOWS(
            "POSIX permission bits: a folder without write permission still takes new files on Windows");
        killTrials(true);
    }

    // A name a save gave (the test's through its rename, a copy's, a note's) and a folder it made
    // are there after a power cut only once their folder is synced: each is followed by that.
    void savesSyncTheirNames_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("through a temporary file") << false;
        QTest::newRow("in place, with a copy first") << true;
    }
    void savesSyncTheirNames()
    {
        QFETCH(bool, inPlace);
        QUIZ_SKIP_ON_WINDOWS("Windows' API syncs no folder (NTFS logs a folder's changes itself)");
        // A data folder of its own, so that the copies' folders are made afresh.
        QTemporaryDir data;
        QTemporaryDir dir;
        QVERIFY(data.isValid() && dir.isValid());
        m_childData = data.path();
        const auto back = qScopeGuard([this] { m_childData.clear(); });
        const QString path = QDir(QFileInfo(dir.path()).canonicalFilePath()).filePath(u"класс.tst"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray old = savesamples::image(u"Старый"_s, OldCount);
        QCOMPARE(file.write(old), old.size());
        file.close();
        if (inPlace)
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); });
        const QStringList lines = tracedSave(path, LargerCount, inPlace);
        QCOMPARE(bytesOf(path), savesamples::image(u"Новый"_s, LargerCount));
        QVERIFY2(!lines.isEmpty(), "the saving process traced nothing");
        const auto folderOf = [](const QString &p) { return QFileInfo(p).absolutePath(); };
        bool namedTheTest = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString what = lines[i].section(QLatin1Char(' '), 0, 0);
            const QString where = lines[i].section(QLatin1Char(' '), 1);
            if (what != u"name" && what != u"mkdir")
                continue;
            namedTheTest = namedTheTest || where == path;
            const QString folder = folderOf(where);
            bool synced = false;
            for (qsizetype j = i + 1; j < lines.size() && !synced; ++j)
                synced = lines[j] == u"syncdir "_s + folder;
            QVERIFY2(synced, qPrintable(u"%1 %2, and its folder is not synced after it:\n%3"_s.arg(
                                 what, where, lines.join(QLatin1Char('\n')))));
        }
        // The traced lines are the save's: the test got its name (or was written in place, its
        // copy's folders made).
        QVERIFY2(inPlace ? lines.join(QLatin1Char('\n')).contains(u"mkdir "_s) : namedTheTest,
            qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestSaveKills)
#include "tst_save_kills.moc"
