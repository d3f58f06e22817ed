// Many saves of growing size on a small file system that fills up, through the writer and
// through the editor's Save command: every save either writes the whole test or reports the
// error and leaves the old file byte for byte; nothing half-written is ever left in place or
// beside it, also where no temporary file can be made and the test is written in place; the
// link the teacher saves through stays a link, and the file keeps its permission bits.

#include "support/Controls.h"
#include "support/EditorSession.h"
#include "support/Files.h"
#include "support/Tmpfs.h"

#include "editor/EditorSupport.h"

#include "EditorStartup.h"
#include "ResultViewUnit.h"
#include "TestDocument.h"
#include "TestMainUnit.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"
#include "platform/gui/Prompts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>

#include <cerrno>

#include "support/Posix.h"

using namespace Qt::StringLiterals;

using namespace editor;

namespace {

// Room for four pages of 4 KiB: a test of up to three questions fits beside an old one of
// none, larger ones do not, and the filler moves the point where the disk is full.
const QString SmallDisk = QStringLiteral("size=16k");
constexpr int LargestTest = 7; // 21882 bytes: more than the whole disk
constexpr int FillerStep = 512;
constexpr int LargestFiller = 12288;

const QFileDevice::Permissions TeacherPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;

QList<AnswerItem> answersFor(int round, int q)
{
    return {{QStringLiteral("Ответ %1.%2").arg(round).arg(q), true}, {QStringLiteral("Неверный"), false}};
}

QList<quiz::QuestionRecord> questions(int round, int count)
{
    QList<quiz::QuestionRecord> list;
    for (int q = 0; q < count; ++q)
        list << makeQuestionRecord(QStringLiteral("Заход %1, вопрос %2").arg(round).arg(q), answersFor(round, q));
    return list;
}

// The file the writer is to produce, made by the device writer in memory.
QByteArray fileOf(const quiz::ShortString &title, const QList<quiz::QuestionRecord> &records, quint8 spare = 0)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    quiz::WriteTestFile(buffer, title, records, spare);
    return buffer.data();
}

// Fills the disk by this many bytes more (as far as it goes).
void writeFiller(const QString &path, int size)
{
    QFile::remove(path);
    if (size == 0)
        return;
    QFile filler(path);
    if (filler.open(QIODevice::WriteOnly)) {
        filler.write(QByteArray(size, 'x'));
        filler.close();
    }
}

QString noSpace()
{
    return qt_error_string(ENOSPC);
}

// A teacher's test on the small disk, saved through a link in a folder elsewhere.
struct Setting
{
    Tmpfs disk;
    QTemporaryDir linkDir;
    QString target;
    QString link;
    QString filler;

    QString make(const QString &options)
    {
        if (QString why = disk.mount(options); !why.isEmpty())
            return why;
        if (!linkDir.isValid())
            return QStringLiteral("no temporary folder");
        target = disk.filePath(QStringLiteral("test.tst"));
        link = QDir(linkDir.path()).absoluteFilePath(QStringLiteral("link.tst"));
        filler = disk.filePath(QStringLiteral("filler"));
        quiz::WriteTestFile(target, u"Старый"_s, {});
        QFile::setPermissions(target, TeacherPermissions);
        QFile::link(target, link);
        return {};
    }

    // After any save: the link, the permissions, and nothing left beside the file.
    void verifyAround() const
    {
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QCOMPARE(QFile::permissions(target) &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            TeacherPermissions);
        QStringList onDisk = entriesOf(disk.path());
        onDisk.removeOne(QStringLiteral("filler"));
        QCOMPARE(onDisk, QStringList{QStringLiteral("test.tst")});
        QCOMPARE(entriesOf(linkDir.path()), QStringList{QStringLiteral("link.tst")});
    }
};

} // namespace

class SaveTorture : public TestCase
{
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    // The copies that saves in place make go into this test's own data folder.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        useDataFolder(m_data.path());
    }

    void init() { resetPlatform(); }

    void cleanup() { resetPlatform(); }

    // WriteTestFile(path, ...) through the link, round after round with the disk fuller each time.
    void writerOnAFillingDisk()
    {
        Setting s;
        if (const QString why = s.make(SmallDisk); !why.isEmpty())
            QSKIP(qPrintable(why));

        int written = 0;
        int failed = 0;
        for (int round = 0, fill = 0; fill <= LargestFiller; ++round, fill += FillerStep) {
            // Each round starts from a small old file, then fills the disk.
            QFile::remove(s.filler);
            quiz::WriteTestFile(s.link, u"Старый"_s, {});
            writeFiller(s.filler, fill);
            for (int count = 1; count <= LargestTest; ++count) {
                const QString title = QStringLiteral("Заход %1").arg(round);
                const QList<quiz::QuestionRecord> records = questions(round, count);
                const QByteArray before = fileBytes(s.target);
                try {
                    quiz::WriteTestFile(s.link, title, records);
                    ++written;
                    // Written means written whole.
                    QCOMPARE(fileBytes(s.target), fileOf(title, records));
                } catch (const platform::FileWriteError &e) {
                    ++failed;
                    QCOMPARE(e.message(), QStringLiteral("Cannot write file \"%1\". %2")
                                              .arg(QDir::toNativeSeparators(s.link), noSpace()));
                    QCOMPARE(fileBytes(s.target), before);
                }
                s.verifyAround();
                if (QTest::currentTestFailed())
                    return;
            }
        }
        qInfo("%d saves written whole, %d refused", written, failed);
        // Both outcomes were had, many times over.
        QVERIFY2(written >= 20 && failed >= 20,
            qPrintable(QStringLiteral("%1 written, %2 failed").arg(written).arg(failed)));
    }

    // No inode left for a temporary file: the test is written in place, through the link.
    // What fits is written whole; what does not is put back byte for byte, in the blocks the
    // file already had, with the disk as full as it is.
    void writerWithoutInodes()
    {
        Setting s;
        // The root folder and the test file take both inodes; the link lives elsewhere.
        if (const QString why = s.make(SmallDisk + QStringLiteral(",nr_inodes=2")); !why.isEmpty())
            QSKIP(qPrintable(why));
        QCOMPARE(fileBytes(s.target), fileOf(u"Старый"_s, {}));
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(s.target).constData(), &before), 0);

        int written = 0;
        int failed = 0;
        for (int count : {1, 3, 0, 5, LargestTest, 2, LargestTest, 0}) {
            const QString title = QStringLiteral("Новый %1").arg(count);
            const QByteArray old = fileBytes(s.target);
            try {
                quiz::WriteTestFile(s.link, title, questions(0, count));
                ++written;
                QCOMPARE(fileBytes(s.target), fileOf(title, questions(0, count)));
            } catch (const platform::FileWriteError &e) {
                ++failed;
                QCOMPARE(e.message(),
                    QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(s.link), noSpace()));
                QCOMPARE(fileBytes(s.target), old);
            }
            struct stat after = {};
            QCOMPARE(::stat(QFile::encodeName(s.target).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
            s.verifyAround();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(failed, 2); // the largest test, both times
        QCOMPARE(written, 6);
    }

    // The editor's Save command: a test opened through the link, a question added before
    // every save, round after round with the disk fuller each time.
    void editorSaveOnAFillingDisk()
    {
        Setting s;
        if (const QString why = s.make(SmallDisk); !why.isEmpty())
            QSKIP(qPrintable(why));
        EditorSession editor;
        QVERIFY(editor.start());

        int written = 0;
        int failed = 0;
        for (int round = 0, fill = 0; fill <= LargestFiller; ++round, fill += FillerStep) {
            QFile::remove(s.filler);
            quiz::WriteTestFile(s.target, QStringLiteral("Заход %1").arg(round), {});
            writeFiller(s.filler, fill);

            FileDialog::answerNext(s.link);
            give("OpenButton");
            QCOMPARE(questionWindows().size(), 1);
            TQuestionResultForm *window = questionWindows().constFirst();
            QCOMPARE(window->document().fileName(), s.link);

            for (int count = 1; count <= LargestTest; ++count) {
                window->document().AddQuestion(
                    QStringLiteral("Заход %1, вопрос %2").arg(round).arg(count - 1), answersFor(round, count - 1));
                const QByteArray before = fileBytes(s.target);
                Prompts::answerNextMessage(QMessageBox::Ok);
                give("SaveButton");
                const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
                Prompts::resetForTesting();
                const TestDocument &document = window->document();
                QCOMPARE(document.questions().size(), count);
                if (shown.isEmpty()) {
                    ++written;
                    QCOMPARE(
                        fileBytes(s.target), fileOf(document.testName(), document.questions(), document.headerSpare()));
                } else {
                    ++failed;
                    QCOMPARE(shown.size(), 1);
                    QCOMPARE(shown[0].caption, QStringLiteral("quizbuilder"));
                    QCOMPARE(shown[0].icon, QMessageBox::Critical);
                    QCOMPARE(shown[0].text, QStringLiteral("Cannot write file \"%1\". %2")
                                                .arg(QDir::toNativeSeparators(s.link), noSpace()));
                    QCOMPARE(fileBytes(s.target), before);
                }
                s.verifyAround();
                if (QTest::currentTestFailed())
                    return;
            }
            // A test whose last save did not fit asks before it closes.
            if (window->document().isModified())
                Prompts::answerNextMessage(QMessageBox::Discard);
            QTest::mouseClick(findControl<QToolButton>(window, QStringLiteral("BitBtn4")), Qt::LeftButton);
            QTRY_VERIFY(questionWindows().isEmpty());
            Prompts::resetForTesting();
        }
        qInfo("%d saves written whole, %d refused", written, failed);
        QVERIFY2(written >= 20 && failed >= 20,
            qPrintable(QStringLiteral("%1 written, %2 failed").arg(written).arg(failed)));
    }

    // A save over a named pipe is refused, and the pipe stays.
    void saveOverANamedPipe()
    {
        QUIZ_SKIP_ON_WINDOWS("Windows has no named pipes in its file system (mkfifo)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pipe = dir.filePath(QStringLiteral("pipe.tst"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const auto isPipe = [&pipe] {
            struct stat st = {};
            return ::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        };

        try {
            quiz::WriteTestFile(pipe, u"Тест"_s, questions(0, 1));
            QFAIL("a save over a named pipe was reported as written");
        } catch (const platform::FileCreateError &e) {
            QCOMPARE(e.message(),
                QStringLiteral("Cannot create file \"%1\". Это не обычный файл").arg(QDir::toNativeSeparators(pipe)));
        }
        QVERIFY(isPipe());

        // The same through the editor's Save As: the error box, and the new test stays unbound.
        EditorSession editor;
        QVERIFY(editor.start());
        TQuestionResultForm *window = newQuestionWindow(TestEditorForm->frame(), QStringLiteral("В трубу"));
        FileDialog::answerNext(pipe);
        Prompts::answerNextMessage(QMessageBox::Ok);
        findControl<QAction>(TestEditorForm, QStringLiteral("SaveAsMenu"))->trigger();
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
            QStringLiteral("Cannot create file \"%1\". Это не обычный файл").arg(QDir::toNativeSeparators(pipe)));
        QCOMPARE(window->document().fileName(), QString());
        QVERIFY(isPipe());
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("pipe.tst")});
    }
};

EDITOR_TEST_MAIN(SaveTorture)

#include "tst_save_torture.moc"
