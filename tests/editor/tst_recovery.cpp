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
#include <QDir>
#include <QFile>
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
        return filesIn(m_store->folder());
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
        QVERIFY(QDir().mkpath(platform::interruptedSaveCopiesFolder()));
        QFile copy(platform::interruptedSaveCopyPath(path));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(old) == old.size());
        copy.close();

        Prompts::answerNextMessage(QMessageBox::StandardButton(answer));
        TQuestionResultForm *window = opened(path);
        const QList<Prompts::Shown> shown = Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"Внимание!!!"_s);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(shown[0].text.startsWith(u"Сохранение файла «%1» было прервано"_s.arg(path)));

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

    // ---- the recovery copies of a running editor

    // A moment after a change the copy is there with the test as it is; a save removes it, and
    // the next change brings it back; closing with Discard removes it for good.
    void everyChangedTestHasACopy()
    {
        const QString path = tempPath(u"урок.tst"_s);
        quiz::WriteTestFile(path, u"Урок"_s, records(u"Урок"_s, 2));
        TQuestionResultForm *opened = this->opened(path);
        TQuestionResultForm *fresh = newQuestionWindow(TestEditorForm->frame(), u"Новый урок"_s);
        QVERIFY(opened && fresh);
        QCOMPARE(copies(), QStringList{});

        addThroughTheDialog(opened, u"Добавлен"_s);
        addThroughTheDialog(fresh, u"Первый"_s);
        // Written on its own, a moment later, without a flush.
        QTRY_COMPARE(filesIn(m_store->folder()).size(), 4);
        QCOMPARE(copies(), (QStringList{u"1.json"_s, u"1.tst"_s, u"2.json"_s, u"2.tst"_s}));
        const TestDocument &document = opened->document();
        QCOMPARE(fileBytes(m_store->folder() + u"/1.tst"_s), imageOf(document.testName().text(), document.questions()));
        const QJsonObject note = QJsonDocument::fromJson(fileBytes(m_store->folder() + u"/1.json"_s)).object();
        QCOMPARE(note.value(u"file"_s).toString(), path);
        QCOMPARE(QJsonDocument::fromJson(fileBytes(m_store->folder() + u"/2.json"_s)).object().value(u"file"_s),
            QJsonValue(QString()));

        TestEditorForm->frame()->setActiveSubWindow(opened->subWindow());
        give("SaveButton");
        QCOMPARE(copies(), (QStringList{u"2.json"_s, u"2.tst"_s}));
        addThroughTheDialog(opened, u"Ещё"_s);
        QCOMPARE(copies().size(), 4);

        Prompts::answerNextMessage(QMessageBox::Discard);
        fresh->subWindow()->close();
        QCOMPARE(Prompts::takeShownMessages().size(), 1);
        QTRY_COMPARE(questionWindows().size(), 1);
        // What is left is the opened test's copy, as it is now.
        const QStringList left = copies();
        QCOMPARE(left.size(), 2);
        QCOMPARE(fileBytes(m_store->folder() + QLatin1Char('/') + left.at(1)),
            imageOf(document.testName().text(), document.questions()));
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
        QCOMPARE(copies().size(), 4);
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
            QCOMPARE(filesIn(leftFolder).size(), 4);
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
        QCOMPARE(copies().size(), 4);
        TQuestionResultForm *morning = windows.at(texts.indexOf(u"Утренний вопрос"_s));
        QCOMPARE(morning->document().fileName(), path);
        TestEditorForm->frame()->setActiveSubWindow(morning->subWindow());
        give("SaveButton");
        QVERIFY(Prompts::takeShownMessages().isEmpty());
        QCOMPARE(quiz::ReadTestFile(path)->Questions.size(), 2);
        QCOMPARE(copies().size(), 2);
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
        QVERIFY(shown[0].text.startsWith(u"Файл «%1» изменён другой программой"_s.arg(path)));
        QCOMPARE(quiz::ReadTestFile(path)->Questions, records(u"Коллеги"_s, 3));
    }

    // Another editor running at the same time, in this process and as a real quizbuilder of its
    // own: its copies are never offered nor removed; once it is killed, they are.
    void anEditorRunningMeanwhileKeepsItsCopies()
    {
        addThroughTheDialog(newQuestionWindow(TestEditorForm->frame(), u"Первый"_s), u"Вопрос"_s);
        QCOMPARE(copies().size(), 2);
        RecoveryStore second(RecoveryStore::defaultRoot());
        QVERIFY(second.start());
        QVERIFY(second.claimLeftCopies().isEmpty());
        second.discardClaimed();
        QCOMPARE(copies().size(), 2);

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
        QCOMPARE(copies().size(), 2);
        second.discardClaimed();
        QVERIFY(!QDir(folder).exists());
        second.finish();
    }
};

EDITOR_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
