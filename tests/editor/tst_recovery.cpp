// What the editor does with copies of the author's work, through its real windows: a file
// whose interrupted save left a copy of the test as it was is opened with the copy offered;
// every changed test has a recovery copy a moment after each change, which goes when the
// test is saved or closed; the copies that an editor which did not end normally left are
// offered at the next start; and an editor that runs at the same time never takes them.

#include "EditorStartup.h"
#include "EditorSupport.h"
#include "QuestionUnit.h"
#include "RecoveryStore.h"
#include "ResultViewUnit.h"
#include "TestMainUnit.h"
#include "UnsavedWork.h"
#include "support/Controls.h"
#include "support/EditorSession.h"
#include "support/Files.h"

#include "common/TestFile.h"
#include "platform/core/SafeSave.h"
#include "platform/gui/Prompts.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace editor;

namespace {

QList<quiz::QuestionRecord> records(const QString &prefix, int count)
{
    QList<quiz::QuestionRecord> list;
    for (int i = 0; i < count; ++i)
        list << makeQuestionRecord(u"%1 %2"_s.arg(prefix).arg(i), {{u"да"_s, true}, {u"нет"_s, false}});
    return list;
}

QByteArray imageOf(const QString &title, const QList<quiz::QuestionRecord> &questions)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    quiz::WriteTestFile(buffer, title, questions);
    return buffer.data();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The same without the second names of bound files, which a system may not allow.
QStringList keptIn(const QString &folder)
{
    QStringList files = filesIn(folder);
    files.removeIf([](const QString &name) { return name.endsWith(u".base"_s); });
    return files;
}

// Adds a question as the author does: the create button, the question typed into the edit
// dialog, "Да".
void addThroughTheDialog(TQuestionResultForm *window, const QString &text)
{
    auto edit = onNextModal<QDialog>([&](QDialog *dialog) {
        typeText(findControl<QLineEdit>(dialog, "QuestionEdit"), text);
        QTest::mouseClick(findControl<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(findControl<QToolButton>(window, "BitBtn1"), Qt::LeftButton);
    QVERIFY(edit->acted);
}

} // namespace

class TestRecovery : public TestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<EditorSession> m_editor;
    std::unique_ptr<RecoveryStore> m_store;

    QString root() const { return m_data->filePath(u"quiz-tools/recovery"_s); }
    QString tempPath(const QString &name) const { return m_editor->path(name); }

    // The editor as runEditor starts it: its recovery store, its windows.
    void startEditor()
    {
        m_store = std::make_unique<RecoveryStore>(RecoveryStore::defaultRoot());
        QVERIFY(m_store->start());
        m_store->setDelay(50);
        Recovery = m_store.get();
        QVERIFY(m_editor->start());
    }
    // Ends like a program that was killed: the windows go, but the copies and their folder stay.
    void crashEditor()
    {
        Recovery = nullptr;
        m_store->abandonForTesting();
        m_editor->stop();
        m_store.reset();
    }
    TQuestionResultForm *opened(const QString &path)
    {
        const int before = int(questionWindows().size());
        FileDialog::answerNext(path);
        give("OpenButton");
        return questionWindows().size() > before ? TestEditorForm->activeQuestionWindow() : nullptr;
    }
    // The recovery copies of the running editor once its writes are done, by file name.
    QStringList copies() const
    {
        m_store->flush();
        return keptIn(m_store->folder());
    }
    // The test the one copy that an editor which did not end normally left holds, put together
    // as the next editor does.
    std::optional<quiz::TestContents> leftTest()
    {
        RecoveryStore next(RecoveryStore::defaultRoot());
        if (!next.start())
            return std::nullopt;
        const QList<RecoveryStore::LeftCopy> left = next.claimLeftCopies();
        std::optional<quiz::TestContents> test;
        if (left.size() == 1)
            test = RecoveryStore::readLeftCopy(left[0]);
        next.releaseClaimed();
        next.finish();
        return test;
    }

private slots:
    void init()
    {
        resetPlatform();
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        m_editor = std::make_unique<EditorSession>();
        useDataFolder(m_data->path());
        startEditor();
    }
    void cleanup()
    {
        Recovery = nullptr;
        if (m_editor)
            m_editor->stop();
        if (m_store)
            m_store->finish();
        m_store.reset();
        m_editor.reset();
        m_data.reset();
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        resetPlatform();
    }

    // ---- the copy an interrupted save left

    void interruptedSaveOffersTheCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("opens"); // "copy", "file" or "nothing"
        QTest::newRow("Да: the copy") << int(QMessageBox::Yes) << u"copy"_s;
        QTest::newRow("Нет: the file as it is") << int(QMessageBox::No) << u"file"_s;
        QTest::newRow("Отмена: nothing") << int(QMessageBox::Cancel) << u"nothing"_s;
    }
    void interruptedSaveOffersTheCopy()
    {
        QFETCH(int, answer);
        QFETCH(QString, opens);
        // A save cut short: the new title over the old test's records, and the old test whole
        // in the copy.
        const QString path = tempPath(u"порванный.tst"_s);
        const QByteArray old = imageOf(u"Старый"_s, records(u"Старый"_s, 4));
        QByteArray torn = imageOf(u"Новый"_s, records(u"Новый"_s, 2));
        torn += old.mid(torn.size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(torn) == torn.size());
        file.close();
        QVERIFY(platform::keepInterruptedSaveCopy(path, old, imageOf(u"Новый"_s, records(u"Новый"_s, 2))).isEmpty());
        // The file was written after the copy was made.
        const QDateTime copyTime = QFileInfo(platform::interruptedSaveCopyPath(path)).lastModified();
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite) &&
                touched.setFileTime(copyTime.addSecs(60), QFileDevice::FileModificationTime));
        touched.close();

        Prompts::answerNextMessage(QMessageBox::StandardButton(answer));
        TQuestionResultForm *window = opened(path);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"Внимание!!!"_s);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(shown[0].text.startsWith(u"Сохранение файла «%1» было прервано"_s.arg(QDir::toNativeSeparators(path))));
        // Which is older, by the date and the questions, and the file as it is by default.
        const QString format = u"dd.MM.yyyy HH:mm:ss"_s;
        QVERIFY2(shown[0].text.contains(
                     u"Файл: изменён %1, вопросов: 4.\nКопия: сделана %2, вопросов: 4.\n"
                     u"Копия старше файла."_s.arg(copyTime.addSecs(60).toString(format), copyTime.toString(format))),
            qPrintable(shown[0].text));
        QCOMPARE(shown[0].defaultButton, QMessageBox::No);

        if (opens == u"nothing") {
            QVERIFY(!window);
            QVERIFY(!platform::interruptedSaveCopy(path).isEmpty());
            return;
        }
        QVERIFY(window);
        const TestDocument &document = window->document();
        QCOMPARE(document.fileName(), path);
        if (opens == u"file") {
            QCOMPARE(document.testName().text(), u"Новый"_s);
            QVERIFY(!document.isModified());
            QVERIFY(!platform::interruptedSaveCopy(path).isEmpty());
            return;
        }
        // The old test, unsaved and bound to its file: Save puts it back without a question,
        // and the copy is done with.
        QCOMPARE(document.testName().text(), u"Старый"_s);
        QCOMPARE(document.questions(), records(u"Старый"_s, 4));
        QVERIFY(document.isModified());
        give("SaveButton");
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        QCOMPARE(fileBytes(path), old);
        QVERIFY(platform::interruptedSaveCopy(path).isEmpty());
        QVERIFY(!document.isModified());
    }

    // An interrupted save whose file is whole, as the save was to leave it or as it was before
    // it, is settled: the file opens without a word, and the copy goes.
    void aSettledSaveOpensWithoutAWord_data()
    {
        QTest::addColumn<bool>("newWhole");
        QTest::newRow("the new test whole: killed before the copy went") << true;
        QTest::newRow("the old test whole: killed before it wrote") << false;
    }
    void aSettledSaveOpensWithoutAWord()
    {
        QFETCH(bool, newWhole);
        const QString path = tempPath(u"целый.tst"_s);
        const QByteArray old = imageOf(u"Старый"_s, records(u"Старый"_s, 4));
        const QByteArray fresh = imageOf(u"Новый"_s, records(u"Новый"_s, 2));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(newWhole ? fresh : old), (newWhole ? fresh : old).size());
        file.close();
        QVERIFY(platform::keepInterruptedSaveCopy(path, old, fresh).isEmpty());

        TQuestionResultForm *window = opened(path);
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        QVERIFY(window);
        QCOMPARE(window->document().testName().text(), newWhole ? u"Новый"_s : u"Старый"_s);
        QVERIFY(!window->document().isModified());
        QVERIFY(platform::interruptedSaveCopy(path).isEmpty());
        QCOMPARE(filesIn(platform::interruptedSaveCopiesFolder()), QStringList{});
    }

    // ---- the recovery copies of a running editor

    // A moment after a change the copy is there: for a test read from a file, a note of the file
    // and a log of the change against it, about a record in size; for a test never saved, a whole
    // copy and a log. A save removes it, and the next change brings it back; closing with
    // Discard removes it for good.
    void everyChangedTestHasACopy()
    {
        const QString path = tempPath(u"урок.tst"_s);
        quiz::WriteTestFile(path, u"Урок"_s, records(u"Урок"_s, 40));
        TQuestionResultForm *opened = this->opened(path);
        TQuestionResultForm *fresh = newQuestionWindow(TestEditorForm->frame(), u"Новый урок"_s);
        QVERIFY(opened && fresh);
        QCOMPARE(copies(), QStringList{});

        addThroughTheDialog(opened, u"Добавлен"_s);
        addThroughTheDialog(fresh, u"Первый"_s);
        // Written on its own, a moment later, without a flush.
        QTRY_COMPARE(keptIn(m_store->folder()).size(), 5);
        QCOMPARE(copies(), (QStringList{u"1-1.log"_s, u"1.json"_s, u"2-1.log"_s, u"2-1.tst"_s, u"2.json"_s}));
        const qint64 logSize = QFileInfo(m_store->folder() + u"/1-1.log"_s).size();
        QVERIFY2(logSize > quiz::layout::RecordSize && logSize < quiz::layout::RecordSize + 100,
            qPrintable(QString::number(logSize)));
        const TestDocument &document = opened->document();
        const QJsonObject note = QJsonDocument::fromJson(fileBytes(m_store->folder() + u"/1.json"_s)).object();
        QCOMPARE(note.value(u"file"_s).toString(), path);
        QCOMPARE(QJsonDocument::fromJson(fileBytes(m_store->folder() + u"/2.json"_s)).object().value(u"file"_s),
            QJsonValue(QString()));
        QCOMPARE(fileBytes(m_store->folder() + u"/2-1.tst"_s),
            imageOf(fresh->document().testName().text(), fresh->document().questions()));

        // Each further change adds its record, not the test.
        addThroughTheDialog(opened, u"Второй"_s);
        QCOMPARE(copies().size(), 5);
        const qint64 grown = QFileInfo(m_store->folder() + u"/1-1.log"_s).size() - logSize;
        QVERIFY2(grown > quiz::layout::RecordSize && grown < quiz::layout::RecordSize + 100,
            qPrintable(QString::number(grown)));

        TestEditorForm->frame()->setActiveSubWindow(opened->subWindow());
        give("SaveButton");
        QCOMPARE(copies(), (QStringList{u"2-1.log"_s, u"2-1.tst"_s, u"2.json"_s}));
        addThroughTheDialog(opened, u"Ещё"_s);
        QCOMPARE(copies().size(), 5);

        Prompts::answerNextMessage(QMessageBox::Discard);
        fresh->subWindow()->close();
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
        QTRY_COMPARE(questionWindows().size(), 1);
        // What is left is the opened test's copy, which holds the test as it is now.
        QCOMPARE(copies().size(), 2);
        const QList<quiz::QuestionRecord> now = document.questions();
        crashEditor();
        const std::optional<quiz::TestContents> left = leftTest();
        QVERIFY(left);
        QCOMPARE(left->TestName.text(), u"Урок"_s);
        QCOMPARE(left->Questions, now);
    }

    // Every kind of change, replayed against the file it was made to: added, replaced, deleted;
    // also after someone saved another test over the file meanwhile, where the system keeps the
    // file under a second name.
    void aLogPutsTheTestTogetherAgain()
    {
        const QString path = tempPath(u"журнал.tst"_s);
        quiz::WriteTestFile(path, u"Журнал"_s, records(u"Журнал"_s, 5));
        TQuestionResultForm *window = opened(path);
        QVERIFY(window);
        TestDocument &document = window->document();
        document.AddQuestion(u"Пятый"_s, {{u"да"_s, true}});
        document.ReplaceQuestion(1, u"Заменён"_s, {{u"нет"_s, false}, {u"да"_s, true}});
        m_store->flush();
        document.DeleteQuestion(0);
        document.AddQuestion(u"Последний"_s, {});
        document.DeleteQuestion(2);
        const QList<quiz::QuestionRecord> now = document.questions();
        QCOMPARE(now.size(), 5);
        QCOMPARE(copies().size(), 2);
        crashEditor();
        const std::optional<quiz::TestContents> left = leftTest();
        QVERIFY(left);
        QCOMPARE(left->Questions, now);

#ifndef Q_OS_WIN
        // Another test saved over the file: the log still finds what it was written against.
        quiz::WriteTestFile(path, u"Чужой"_s, records(u"Чужой"_s, 1));
        const std::optional<quiz::TestContents> kept = leftTest();
        QVERIFY(kept);
        QCOMPARE(kept->TestName.text(), u"Журнал"_s);
        QCOMPARE(kept->Questions, now);
#endif
    }

    // A test never saved starts from a whole copy; once its log has grown as large as that, the
    // next change makes a whole copy again, and the older one goes.
    void aLongLogIsMadeWholeAgain()
    {
        TQuestionResultForm *fresh = newQuestionWindow(TestEditorForm->frame(), u"Длинный"_s);
        TestDocument &document = fresh->document();
        document.AddQuestion(u"Первый"_s, {});
        QCOMPARE(copies(), (QStringList{u"1-1.log"_s, u"1-1.tst"_s, u"1.json"_s}));
        // Past a megabyte of records, in a few writes.
        for (int i = 0; i < 400; ++i) {
            document.AddQuestion(u"Вопрос %1"_s.arg(i), {{u"да"_s, true}});
            if (i % 50 == 49)
                m_store->flush();
        }
        document.ReplaceQuestion(0, u"Изменён"_s, {});
        QCOMPARE(copies(), (QStringList{u"1-2.log"_s, u"1-2.tst"_s, u"1.json"_s}));
        document.DeleteQuestion(3);
        QCOMPARE(copies().size(), 3);
        const QList<quiz::QuestionRecord> now = document.questions();
        crashEditor();
        const std::optional<quiz::TestContents> left = leftTest();
        QVERIFY(left);
        QCOMPARE(left->TestName.text(), u"Длинный"_s);
        QCOMPARE(left->Questions, now);
    }

    // The editor did not end normally: its copies are offered at the next start. Да opens them
    // as unsaved tests (bound to their files, which Save then writes without a question), Нет
    // removes them, Отмена keeps them for the start after.
    void leftCopiesAreOfferedAtStart_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Да") << int(QMessageBox::Yes);
        QTest::newRow("Нет") << int(QMessageBox::No);
        QTest::newRow("Отмена") << int(QMessageBox::Cancel);
    }
    void leftCopiesAreOfferedAtStart()
    {
        QFETCH(int, answer);
        const QString path = tempPath(u"утро.tst"_s);
        quiz::WriteTestFile(path, u"Утро"_s, records(u"Утро"_s, 1));
        addThroughTheDialog(opened(path), u"Утренний вопрос"_s);
        TQuestionResultForm *fresh = newQuestionWindow(TestEditorForm->frame(), u"Черновик"_s);
        addThroughTheDialog(fresh, u"Вопрос черновика"_s);
        QCOMPARE(copies().size(), 5);
        const QString leftFolder = m_store->folder();
        crashEditor();

        startEditor();
        Prompts::answerNextMessage(QMessageBox::StandardButton(answer));
        offerLeftCopies(TestEditorForm->frame());
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"Внимание!!!"_s);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(shown[0].text.startsWith(u"Редактор тестов в прошлый раз завершился неожиданно."_s));
        QVERIFY(shown[0].text.contains(u"«утро.tst» (вопросов: 2, "_s));
        QVERIFY(shown[0].text.contains(u"«Черновик» (вопросов: 1, "_s));

        if (answer == int(QMessageBox::Cancel)) {
            QVERIFY(questionWindows().isEmpty());
            QCOMPARE(keptIn(leftFolder).size(), 5);
            // Offered again at the start after.
            Prompts::answerNextMessage(QMessageBox::No);
            offerLeftCopies(TestEditorForm->frame());
            QCOMPARE(Prompts::takeShownMessages().size(), 1);
        }
        // The left folder is gone in any case but Отмена.
        QVERIFY(!QDir(leftFolder).exists());
        if (answer != int(QMessageBox::Yes)) {
            QVERIFY(questionWindows().isEmpty());
            QCOMPARE(copies(), QStringList{});
            return;
        }
        const QList<TQuestionResultForm *> windows = questionWindows();
        QCOMPARE(windows.size(), 2);
        QStringList texts;
        for (TQuestionResultForm *window : windows) {
            QVERIFY(window->document().isModified());
            texts << window->document().questions().constLast().QuestionText.text();
        }
        QVERIFY(texts.contains(u"Утренний вопрос"_s) && texts.contains(u"Вопрос черновика"_s));
        // The copies are this editor's own now.
        QCOMPARE(copies().size(), 5);
        TQuestionResultForm *morning = windows.at(texts.indexOf(u"Утренний вопрос"_s));
        QCOMPARE(morning->document().fileName(), path);
        TestEditorForm->frame()->setActiveSubWindow(morning->subWindow());
        give("SaveButton");
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        QCOMPARE(quiz::ReadTestFile(path)->Questions.size(), 2);
        QCOMPARE(copies().size(), 3);
    }

    // Crashes answered «Отмена» in between, and the same file changed again each time: the next
    // start offers its newest copy alone, and the older ones go with it.
    void copiesOfOneTestDoNotPileUp()
    {
        const QString path = tempPath(u"один.tst"_s);
        quiz::WriteTestFile(path, u"Один"_s, records(u"Один"_s, 1));
        for (const QString &question : {u"Первый сбой"_s, u"Второй сбой"_s, u"Третий сбой"_s}) {
            if (question != u"Первый сбой") {
                Prompts::answerNextMessage(QMessageBox::Cancel);
                offerLeftCopies(TestEditorForm->frame());
                const QList<Prompts::Shown> offered = Prompts::takeShownMessages();
                QCOMPARE(offered.size(), 1);
                QCOMPARE(offered[0].text.count(u"«один.tst»"_s), 1);
            }
            addThroughTheDialog(opened(path), question);
            QCOMPARE(copies().size(), 2);
            crashEditor();
            startEditor();
        }
        Prompts::answerNextMessage(QMessageBox::Yes);
        offerLeftCopies(TestEditorForm->frame());
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text.count(u"«один.tst»"_s), 1);
        const QList<TQuestionResultForm *> windows = questionWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->document().questions().constLast().QuestionText.text(), u"Третий сбой"_s);
        // Nothing of the older ones is left to offer.
        QCOMPARE(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    // A recovered test whose file someone saved after the crash still asks before replacing it.
    void recoveredTestStillChecksItsFile()
    {
        const QString path = tempPath(u"общий.tst"_s);
        quiz::WriteTestFile(path, u"Общий"_s, records(u"Общий"_s, 1));
        addThroughTheDialog(opened(path), u"Мой"_s);
        QCOMPARE(copies().size(), 2);
        crashEditor();
        quiz::WriteTestFile(path, u"Общий"_s, records(u"Коллеги"_s, 3));

        startEditor();
        Prompts::answerNextMessage(QMessageBox::Yes);
        offerLeftCopies(TestEditorForm->frame());
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
        QCOMPARE(questionWindows().size(), 1);
        Prompts::answerNextMessage(QMessageBox::Cancel);
        give("SaveButton");
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(u"Файл «%1» изменён другой программой"_s.arg(QDir::toNativeSeparators(path))));
        QCOMPARE(quiz::ReadTestFile(path)->Questions, records(u"Коллеги"_s, 3));
    }

    // Another editor running at the same time, in this process and as a real quizbuilder of its
    // own: its copies are never offered nor removed; once it is killed, they are.
    void anEditorRunningMeanwhileKeepsItsCopies()
    {
        addThroughTheDialog(newQuestionWindow(TestEditorForm->frame(), u"Первый"_s), u"Вопрос"_s);
        QCOMPARE(copies().size(), 3);
        RecoveryStore second(RecoveryStore::defaultRoot());
        QVERIFY(second.start());
        QVERIFY(second.claimLeftCopies().isEmpty());
        second.discardClaimed();
        QCOMPARE(copies().size(), 3);

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        useDataFolder(env, m_data->path());
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(QStringLiteral(QUIZBUILDER_PATH), {});
        QVERIFY(other.waitForStarted(10000));
        const auto stop = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished(10000);
        });
        // Its folder, with a copy in it as the running editor keeps one.
        const QString itsFolder = QDir(root()).filePath(u"%1-"_s.arg(other.processId()));
        const auto itsRecoveryFolder = [&] {
            for (const QFileInfo &entry : QDir(root()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (entry.absoluteFilePath().startsWith(itsFolder))
                    return entry.absoluteFilePath();
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!itsRecoveryFolder().isEmpty(), 10000);
        const QString folder = itsRecoveryFolder();
        quiz::WriteTestFile(folder + u"/1.tst"_s, u"Чужой"_s, records(u"Чужой"_s, 2));

        QVERIFY(second.claimLeftCopies().isEmpty());
        second.discardClaimed();
        QVERIFY(QFile::exists(folder + u"/1.tst"_s));

        other.kill(); // SIGKILL: the program ends without a word, as in a crash
        QVERIFY(other.waitForFinished(10000));
        const QList<RecoveryStore::LeftCopy> left = second.claimLeftCopies();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].title, u"Чужой"_s);
        QCOMPARE(left[0].questions, 2);
        // The first editor, still running, keeps its own.
        QCOMPARE(copies().size(), 3);
        second.discardClaimed();
        QVERIFY(!QDir(folder).exists());
        second.finish();
    }
};

EDITOR_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
