// What the test document records beside its questions: whether it has changed since it was
// read, made or saved, and the file as it last read or wrote it, so that a save never drops
// what someone else saved meanwhile without asking. Through a fake question window.

#include "DocumentSupport.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"
#include "platform/core/FileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestDocumentChanges : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentSession> m_session;
    int m_notified = 0;

    TestDocument &document() { return m_session->document; }
    QString tempPath(const QString &name) const { return m_session->path(name); }
    // A test file of count questions in the temporary folder.
    QString testFile(const QString &name, const QString &title, int count) const
    {
        QList<quiz::QuestionRecord> records;
        for (int i = 0; i < count; ++i)
            records << makeQuestionRecord(u"Вопрос %1"_s.arg(i), answersOf({{u"да", true}}));
        const QString path = tempPath(name);
        quiz::WriteTestFile(path, title, records);
        return path;
    }
    static void setModified(const QString &path, const QDateTime &when)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

private slots:
    void init()
    {
        m_session = std::make_unique<DocumentSession>();
        QVERIFY(m_session->dir.isValid());
        m_notified = 0;
        m_session->document.setChangeListener([this] { ++m_notified; });
    }
    void cleanup() { m_session.reset(); }

    // What changes a document and what does not, step by step from a new, an opened and a
    // saved test.
    void whatIsAChange_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("modified");
        QTest::newRow("new test") << u"new"_s << false;
        QTest::newRow("opened test") << u"open"_s << false;
        QTest::newRow("question added") << u"new add"_s << true;
        QTest::newRow("question added to an opened test") << u"open add"_s << true;
        QTest::newRow("question replaced") << u"open replace"_s << true;
        QTest::newRow("edit confirmed without a change") << u"open same"_s << false;
        QTest::newRow("question deleted") << u"open delete"_s << true;
        QTest::newRow("added, then saved") << u"open add save"_s << false;
        QTest::newRow("saved, then deleted") << u"open add save delete"_s << true;
        QTest::newRow("save dialog cancelled") << u"new add saveas-cancel"_s << true;
        QTest::newRow("saved as a new file") << u"new add saveas"_s << false;
        QTest::newRow("answers read and position refused") << u"open look"_s << false;
    }
    void whatIsAChange()
    {
        QFETCH(QString, steps);
        QFETCH(bool, modified);
        const QString opened = testFile(u"три.tst"_s, u"Три"_s, 3);
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == u"new") {
                document().NewTest(u"Новый"_s);
            } else if (step == u"open") {
                QVERIFY(document().OpenTest(opened));
            } else if (step == u"add") {
                document().AddQuestion(u"Ещё?"_s, answersOf({{u"да", true}}));
            } else if (step == u"replace") {
                document().ReplaceQuestion(1, u"Другой"_s, answersOf({{u"нет", false}}));
            } else if (step == u"same") {
                document().ReplaceQuestion(1, u"Вопрос 1"_s, answersOf({{u"да", true}}));
            } else if (step == u"delete") {
                document().DeleteQuestion(0);
            } else if (step == u"save") {
                document().SaveTest();
            } else if (step == u"saveas-cancel") {
                m_session->view.dialogAnswers = {std::nullopt};
                document().SaveTestAs();
            } else if (step == u"saveas") {
                m_session->view.dialogAnswers = {tempPath(u"новый.tst"_s)};
                document().SaveTestAs();
            } else if (step == u"look") {
                document().answerRows(2);
                QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, document().DeleteQuestion(7));
            } else {
                QFAIL(qPrintable(u"no step "_s + step));
            }
        }
        QCOMPARE(document().isModified(), modified);
        // Whoever keeps copies of changed tests hears of every change, save and open.
        QCOMPARE(m_notified > 0, steps != u"new");
    }

    // A save that fails leaves the test changed.
    void failedSaveKeepsTheChange()
    {
        const QString path = testFile(u"т.tst"_s, u"Т"_s, 1);
        QVERIFY(document().OpenTest(path));
        // The open's hash of the file read first: Wine, as older Windows, removes no file open on a
        // thread, and so no folder that holds it.
        QVERIFY(document().fileStamp());
        document().AddQuestion(u"Новый"_s, {});
        QVERIFY(QDir().rmdir(m_session->dir.path()) || QDir(m_session->dir.path()).removeRecursively());
        QVERIFY_THROWS_EXCEPTION(platform::FileCreateError, document().SaveTest());
        QVERIFY(document().isModified());
    }

    // Another window or program saved the file after this document read it: the save asks,
    // and writes only when told to replace it. A touch alone (a new time, the same bytes) and
    // a file that is gone are no change.
    void saveOverAFileChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing") << u"nothing"_s << false << false;
        QTest::newRow("touched") << u"touch"_s << false << false;
        QTest::newRow("saved by another, same size, same time: replaced") << u"same size"_s << true << true;
        QTest::newRow("saved by another, same size, same time: kept") << u"same size"_s << false << true;
        QTest::newRow("saved by another with more questions: kept") << u"larger"_s << false << true;
        QTest::newRow("saved by another with more questions: replaced") << u"larger"_s << true << true;
        QTest::newRow("removed") << u"remove"_s << false << false;
    }
    void saveOverAFileChangedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, replace);
        QFETCH(bool, asked);
        const QString path = testFile(u"общий.tst"_s, u"Общий"_s, 2);
        QVERIFY(document().OpenTest(path));
        QVERIFY(document().fileStamp().has_value());
        document().AddQuestion(u"Мой вопрос"_s, {});
        const QDateTime time = QFileInfo(path).lastModified();

        if (meanwhile == u"touch") {
            setModified(path, time.addSecs(60));
        } else if (meanwhile == u"same size") {
            // Another teacher's two questions, with the file's time put back as it was.
            testFile(u"общий.tst"_s, u"Чужой"_s, 2);
            setModified(path, time);
        } else if (meanwhile == u"larger") {
            testFile(u"общий.tst"_s, u"Чужой"_s, 5);
        } else if (meanwhile == u"remove") {
            QVERIFY(QFile::remove(path));
        }
        const QByteArray theirs = fileBytes(path);
        m_session->view.replaceAnswer = replace;
        document().SaveTest();

        QCOMPARE(m_session->view.replaceAsked, asked ? QStringList{path} : QStringList{});
        const bool written = !asked || replace;
        const std::optional<quiz::TestContents> now = quiz::ReadTestFile(path);
        QVERIFY(now);
        if (written) {
            QCOMPARE(now->TestName.text(), u"Общий"_s);
            QCOMPARE(now->Questions.size(), 3);
            QVERIFY(!document().isModified());
        } else {
            // Kept as the other saved it, and this test stays as it is, unsaved.
            QCOMPARE(fileBytes(path), theirs);
            QVERIFY(document().isModified());
            QCOMPARE(document().questions().size(), 3);
        }
        // Once written, the file is this document's again: the next save asks nothing.
        if (written) {
            m_session->view.replaceAsked.clear();
            document().AddQuestion(u"Ещё"_s, {});
            document().SaveTest();
            QVERIFY(m_session->view.replaceAsked.isEmpty());
            QCOMPARE(quiz::ReadTestFile(path)->Questions.size(), 4);
        }
    }

    // Two windows on one file: the second to save finds the first one's save and asks.
    void twoDocumentsOnOneFile()
    {
        const QString path = testFile(u"один.tst"_s, u"Один"_s, 1);
        FakeDocumentView otherView;
        TestDocument other(otherView);
        otherView.attach(other);
        QVERIFY(document().OpenTest(path));
        QVERIFY(other.OpenTest(path));
        // Both hashes made before the first save: Wine replaces no file open on a thread.
        QVERIFY(document().fileStamp());
        QVERIFY(other.fileStamp());

        document().AddQuestion(u"Первое окно"_s, {});
        document().SaveTest();
        QVERIFY(m_session->view.replaceAsked.isEmpty());

        other.AddQuestion(u"Второе окно"_s, {});
        otherView.replaceAnswer = false;
        other.SaveTest();
        QCOMPARE(otherView.replaceAsked, QStringList{path});
        QCOMPARE(quiz::ReadTestFile(path)->Questions.constLast().QuestionText.text(), u"Первое окно"_s);
        QVERIFY(other.isModified());
    }

    // Save As onto the file this document is bound to still checks it; onto another file the
    // dialog has asked already.
    void saveAsChecksOnlyItsOwnFile()
    {
        const QString path = testFile(u"свой.tst"_s, u"Свой"_s, 1);
        const QString another = testFile(u"другой.tst"_s, u"Другой"_s, 1);
        QVERIFY(document().OpenTest(path));
        QVERIFY(document().fileStamp()); // as above: Wine replaces no file open on a thread
        testFile(u"свой.tst"_s, u"Чужой"_s, 2);

        m_session->view.dialogAnswers = {another};
        document().SaveTestAs();
        QVERIFY(m_session->view.replaceAsked.isEmpty());
        QCOMPARE(quiz::ReadTestFile(another)->TestName.text(), u"Свой"_s);
        QVERIFY(document().fileStamp());

        testFile(u"другой.tst"_s, u"Снова чужой"_s, 3);
        m_session->view.dialogAnswers.append(another);
        document().SaveTestAs();
        QCOMPARE(m_session->view.replaceAsked, QStringList{another});
        QCOMPARE(quiz::ReadTestFile(another)->TestName.text(), u"Снова чужой"_s);
    }

    // A copy opened as an unsaved test: its questions, bound to the file it was made for,
    // changed from the start; its file stamp decides whether the save asks.
    void openCopy()
    {
        const QString copy = testFile(u"копия.tst"_s, u"Копия"_s, 2);
        const QString path = testFile(u"файл.tst"_s, u"Файл"_s, 4);
        QVERIFY(document().OpenCopy(copy, path, platform::FileStamp::of(path)));
        QCOMPARE(document().fileName(), path);
        QCOMPARE(document().testName().text(), u"Копия"_s);
        QCOMPARE(m_session->view.entries(), (QStringList{u"Вопрос 0"_s, u"Вопрос 1"_s}));
        QVERIFY(document().isModified());
        document().SaveTest();
        QVERIFY(m_session->view.replaceAsked.isEmpty());
        QCOMPARE(fileBytes(path), fileBytes(copy));
        QVERIFY(!document().isModified());

        // Not a test file: nothing changes.
        FakeDocumentView otherView;
        TestDocument other(otherView);
        QVERIFY(!other.OpenCopy(fixturePath(u"sig_byte1.tst"_s), path, std::nullopt));
        QVERIFY(!other.isModified());
        QVERIFY(other.fileName().isEmpty());
    }

    void fileStamp()
    {
        const QString path = testFile(u"метка.tst"_s, u"Метка"_s, 1);
        const std::optional<platform::FileStamp> first = platform::FileStamp::of(path);
        QVERIFY(first);
        QCOMPARE(first->size, quiz::layout::fileSize(1));
        QVERIFY(first->sameContentsAs(*platform::FileStamp::of(path)));
        QVERIFY(!platform::FileStamp::of(tempPath(u"нет.tst"_s)));
        QVERIFY(!platform::FileStamp::of(m_session->dir.path()));
        testFile(u"метка.tst"_s, u"Мекта"_s, 1);
        QVERIFY(!first->sameContentsAs(*platform::FileStamp::of(path)));
    }
};

QTEST_GUILESS_MAIN(TestDocumentChanges)
#include "tst_documentchanges.moc"
