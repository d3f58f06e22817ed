// The test document: its seven operations on question windows of a frame of the test's
// own, the save dialog and Save command of a stand-in main window, and the parts that
// need no window.

#include "test_document_support.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"
#include "platform/gui/Prompts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using quiz::QuestionRecord;

namespace {

const QString DesignCaption = QStringLiteral("Вопрос - варианты ответа");

QJsonArray fixtureEntries()
{
    QFile file(fixturePath(QStringLiteral("fixtures.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixtures.json is missing");
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("files")).toArray();
}

QuestionRecord record(const QString &question, const QList<AnswerItem> &answers)
{
    return MakeQuestionRecord(question, answers);
}

} // namespace

class TestDocumentOperations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QMdiArea> m_frame;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString tempPath(const QString &name) const { return m_dir->filePath(name); }
    QString copyFixture(const QString &name) const
    {
        const QString copy = tempPath(name);
        if (!QFile::copy(fixturePath(name), copy))
            qFatal("cannot copy fixture %s", qPrintable(name));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    // A new test whose questions have these texts, each with the given answers.
    TQuestionResultForm *newTestWith(const QStringList &questions)
    {
        TQuestionResultForm *window = NewTest(m_frame.get(), QStringLiteral("Тест"));
        for (const QString &q : questions)
            AddQuestion(window, q, answersOf({{u"да", true}, {u"нет", false}}));
        return window;
    }
    static QStringList questionTexts(const QList<QuestionRecord> &questions)
    {
        QStringList texts;
        for (const QuestionRecord &r : questions)
            texts.append(r.QuestionText.text());
        return texts;
    }

private slots:
    void init()
    {
        platform::Prompts::resetForTesting();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(888, 560);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_host = std::make_unique<TestHost>(m_frame.get());
    }
    void cleanup()
    {
        m_host.reset();
        QVERIFY(testDocumentHost() == nullptr);
        m_frame.reset();
        // The windows went with the frame, and the reference with them.
        QVERIFY(CurrentQuestionWindow == nullptr);
        m_dir.reset();
    }

    // ---- the parts without windows

    void makeQuestionRecord_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("storedQuestion");
        QTest::addColumn<int>("answerCount");
        QTest::addColumn<int>("storedCount");
        const QString q255 = QString(254, QChar(u'в')) + QChar(u'Ж');
        QTest::addRow("empty, no answers") << QString() << QString() << 0 << 0;
        QTest::addRow("255 characters, 3 answers") << q255 << q255 << 3 << 3;
        QTest::addRow("300 characters, 11 answers") << q255 + QString(45, QLatin1Char('x')) << q255 << 11 << 11;
        QTest::addRow("12 answers keep the first 11")
            << QStringLiteral("Вопрос") << QStringLiteral("Вопрос") << 12 << 11;
    }
    void makeQuestionRecord()
    {
        QFETCH(QString, question);
        QFETCH(QString, storedQuestion);
        QFETCH(int, answerCount);
        QFETCH(int, storedCount);
        QList<AnswerItem> answers;
        for (int i = 0; i < answerCount; ++i)
            answers.append({QStringLiteral("ответ %1 ").arg(i) + QString(i * 30, QChar(u'ё')), i % 3 == 0});
        const QuestionRecord r = MakeQuestionRecord(question, answers);
        QCOMPARE(r.QuestionText.text(), storedQuestion);
        QCOMPARE(r.AnswerCount, storedCount);
        for (int i = 0; i < 11; ++i) {
            const auto slot = std::size_t(i);
            if (i < storedCount) {
                QCOMPARE(r.Answers[slot].text(), answers.at(i).text.left(255));
                QCOMPARE(int(r.RightFlags[slot]), i % 3 == 0 ? 1 : 0);
            } else {
                QVERIFY(r.Answers[slot].isEmpty());
                QCOMPARE(int(r.RightFlags[slot]), 0);
            }
        }
        QList<AnswerItem> kept;
        for (int i = 0; i < storedCount; ++i)
            kept.append({answers.at(i).text.left(255), answers.at(i).ticked});
        QCOMPARE(AnswerItemsOf(r), kept);
    }

    // Only a flag of 1 is right: 0, 2 or anything else reads "Нет" with picture 1 and comes
    // into the dialog unticked.
    void answerRowsAndItems()
    {
        QuestionRecord r =
            record(QStringLiteral("В"), answersOf({{u"а", true}, {u"б", false}, {u"в", false}, {u"г", false}}));
        r.RightFlags[2] = 2;
        r.RightFlags[3] = 255;
        QCOMPARE(AnswerRowsOf(r),
            (QList<AnswerRow>{{QStringLiteral("а"), QStringLiteral("Да"), 2},
                {QStringLiteral("б"), QStringLiteral("Нет"), 1}, {QStringLiteral("в"), QStringLiteral("Нет"), 1},
                {QStringLiteral("г"), QStringLiteral("Нет"), 1}}));
        QCOMPARE(AnswerItemsOf(r), answersOf({{u"а", true}, {u"б", false}, {u"в", false}, {u"г", false}}));

        // What a record may say of its count beyond its slots is never reached past.
        r.AnswerCount = -1;
        QVERIFY(AnswerRowsOf(r).isEmpty());
        QVERIFY(AnswerItemsOf(r).isEmpty());
        r.AnswerCount = 40;
        QCOMPARE(AnswerRowsOf(r).size(), 11);
        QCOMPARE(AnswerItemsOf(r).size(), 11);
    }

    void treeLinkCheck()
    {
        const QList<QuestionRecord> questions = {record(QStringLiteral("один"), {}), record(QStringLiteral("два"), {})};
        QVERIFY(TreeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два")}));
        QVERIFY(TreeLinkHolds({}, {}));
        QVERIFY(!TreeLinkHolds(questions, {QStringLiteral("два"), QStringLiteral("один")}));
        QVERIFY(!TreeLinkHolds(questions, {QStringLiteral("один")}));
        QVERIFY(!TreeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}));
        QVERIFY(!TreeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два!")}));
    }

    // ---- NewTest

    void newTest_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        const QString t255 = QString(254, QChar(u'Н')) + QChar(u'Я');
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("ordinary") << QStringLiteral("Физика, 7 класс") << QStringLiteral("Физика, 7 класс");
        QTest::addRow("255 characters") << t255 << t255;
        QTest::addRow("300 characters") << t255 + QString(45, QChar(u'ы')) << t255;
    }
    void newTest()
    {
        QFETCH(QString, title);
        QFETCH(QString, stored);
        TQuestionResultForm *window = NewTest(m_frame.get(), title);
        QVERIFY(window != nullptr);
        QCOMPARE(CurrentQuestionWindow, window);
        QCOMPARE(window->document().TestName.text(), stored);
        QVERIFY(window->document().FileName.isEmpty());
        QVERIFY(window->document().Questions.isEmpty());
        QCOMPARE(window->windowTitle(), DesignCaption + QLatin1Char(':') + stored);

        QMdiSubWindow *child = window->subWindow();
        QVERIFY(child != nullptr);
        QCOMPARE(questionWindowOf(child), window);
        QCOMPARE(m_frame->subWindowList().size(), 1);
        QCOMPARE(m_frame->activeSubWindow(), child);
        QVERIFY(child->isVisible());
        QCOMPARE(child->windowTitle(), window->windowTitle());
        QCOMPARE(child->size(), QSize(696, 480));
        QVERIFY(treeLinkHolds(window));
    }

    void newTestTwiceMakesTwoWindows()
    {
        TQuestionResultForm *first = NewTest(m_frame.get(), QStringLiteral("А"));
        TQuestionResultForm *second = NewTest(m_frame.get(), QStringLiteral("А"));
        QVERIFY(first != second);
        QCOMPARE(CurrentQuestionWindow, second);
        QCOMPARE(m_frame->subWindowList().size(), 2);
        QCOMPARE(questionWindowOf(m_frame->activeSubWindow()), second);
        QCOMPARE(first->windowTitle(), second->windowTitle());
        QVERIFY(questionWindowOf(nullptr) == nullptr);
    }

    // ---- AddQuestion, ReplaceQuestion, DeleteQuestion

    void addQuestion_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<AnswerItem>>("answers");
        const QString q255 = QString(254, QChar(u'ю')) + QChar(u'Ё');
        QTest::addRow("empty, no answers") << QString() << QString() << QList<AnswerItem>();
        QTest::addRow("no answers") << QStringLiteral("Прочитайте правило") << QStringLiteral("Прочитайте правило")
                                    << QList<AnswerItem>();
        QTest::addRow("255 characters") << q255 << q255 << answersOf({{u"да", true}, {u"нет", false}});
        QTest::addRow("300 characters") << q255 + QString(45, QLatin1Char('z')) << q255
                                        << answersOf({{u"", false}, {u"всё", true}});
    }
    void addQuestion()
    {
        QFETCH(QString, question);
        QFETCH(QString, stored);
        QFETCH(QList<AnswerItem>, answers);
        TQuestionResultForm *window = newTestWith({QStringLiteral("первый")});
        AddQuestion(window, question, answers);
        QCOMPARE(window->document().Questions.size(), 2);
        const QuestionRecord &added = window->document().Questions.constLast();
        QCOMPARE(added, MakeQuestionRecord(question, answers));
        QCOMPARE(added.QuestionText.text(), stored);
        QCOMPARE(added.AnswerCount, int(answers.size()));
        QCOMPARE(entryTexts(window).constLast(), stored);
        QVERIFY(treeLinkHolds(window));
        QVERIFY(treeOf(window)->selectedItems().isEmpty());
    }

    void replaceLowersTheCount()
    {
        TQuestionResultForm *window = newTestWith({QStringLiteral("до"), QStringLiteral("после")});
        AddQuestion(window, QStringLiteral("пять"),
            answersOf({{u"1", true}, {u"2", true}, {u"3", false}, {u"4", true}, {u"5", true}}));
        ReplaceQuestion(window, 2, QStringLiteral("три"), answersOf({{u"а", false}, {u"б", true}, {u"в", false}}));

        const QuestionRecord &r = window->document().Questions.at(2);
        QCOMPARE(r.QuestionText.text(), QStringLiteral("три"));
        QCOMPARE(r.AnswerCount, 3);
        QCOMPARE(AnswerItemsOf(r), answersOf({{u"а", false}, {u"б", true}, {u"в", false}}));
        // The slots behind the new count hold nothing of the old answers.
        for (std::size_t i = 3; i < 11; ++i) {
            QVERIFY(r.Answers[i].isEmpty());
            QCOMPARE(int(r.RightFlags[i]), 0);
        }
        QCOMPARE(window->document().Questions.size(), 3);
        QCOMPARE(
            entryTexts(window), (QStringList{QStringLiteral("до"), QStringLiteral("после"), QStringLiteral("три")}));
        QVERIFY(treeLinkHolds(window));

        // Saved, the record comes back with three answers.
        m_host->dialogAnswers = {tempPath(QStringLiteral("replace.tst"))};
        SaveTest(window);
        const auto back = quiz::ReadTestFile(tempPath(QStringLiteral("replace.tst")));
        QVERIFY(back.has_value());
        QCOMPARE(back->Questions, window->document().Questions);
    }

    void replaceOnlyTheGivenQuestion()
    {
        TQuestionResultForm *window = newTestWith({QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")});
        const QList<QuestionRecord> before = window->document().Questions;
        ReplaceQuestion(window, 1, QStringLiteral("Б"), {});
        QCOMPARE(window->document().Questions.at(0), before.at(0));
        QCOMPARE(window->document().Questions.at(2), before.at(2));
        QCOMPARE(window->document().Questions.at(1).AnswerCount, 0);
        QCOMPARE(entryTexts(window), (QStringList{QStringLiteral("а"), QStringLiteral("Б"), QStringLiteral("в")}));
    }

    void deleteFirstOfThreeThenSave()
    {
        TQuestionResultForm *window =
            newTestWith({QStringLiteral("первый"), QStringLiteral("второй"), QStringLiteral("третий")});
        const QList<QuestionRecord> before = window->document().Questions;
        DeleteQuestion(window, 0);
        QCOMPARE(window->document().Questions, (QList<QuestionRecord>{before.at(1), before.at(2)}));
        QCOMPARE(entryTexts(window), (QStringList{QStringLiteral("второй"), QStringLiteral("третий")}));
        QVERIFY(treeLinkHolds(window));

        const QString path = tempPath(QStringLiteral("two.tst"));
        m_host->dialogAnswers = {path};
        SaveTest(window);
        QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(2));
        const auto back = quiz::ReadTestFile(path);
        QVERIFY(back.has_value());
        QCOMPARE(questionTexts(back->Questions), (QStringList{QStringLiteral("второй"), QStringLiteral("третий")}));
    }

    void deleteEveryPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addRow("first") << 0;
        QTest::addRow("middle") << 1;
        QTest::addRow("last") << 2;
    }
    void deleteEveryPosition()
    {
        QFETCH(int, position);
        QStringList texts{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")};
        TQuestionResultForm *window = newTestWith(texts);
        DeleteQuestion(window, position);
        texts.removeAt(position);
        QCOMPARE(entryTexts(window), texts);
        QCOMPARE(questionTexts(window->document().Questions), texts);
        QVERIFY(treeLinkHolds(window));
    }

    void positionOutOfRangeChangesNothing_data()
    {
        QTest::addColumn<int>("position");
        QTest::addRow("-1") << -1;
        QTest::addRow("count") << 2;
        QTest::addRow("far") << 1000;
    }
    void positionOutOfRangeChangesNothing()
    {
        QFETCH(int, position);
        TQuestionResultForm *window = newTestWith({QStringLiteral("а"), QStringLiteral("б")});
        const QList<QuestionRecord> before = window->document().Questions;
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, ReplaceQuestion(window, position, QStringLiteral("x"), {}));
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, DeleteQuestion(window, position));
        QCOMPARE(window->document().Questions, before);
        QVERIFY(treeLinkHolds(window));
    }

    // ---- OpenTest

    // Every fixture opens as fixtures.json says, or gives no window.
    void openFixture_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        for (const QJsonValue &entry : fixtureEntries())
            QTest::addRow("%s", qPrintable(entry[QLatin1String("file")].toString())) << entry.toObject();
    }
    void openFixture()
    {
        QFETCH(QJsonObject, entry);
        const QString path = copyFixture(entry[QLatin1String("file")].toString());
        const QJsonObject expect = entry[QLatin1String("expect")].toObject();
        TQuestionResultForm *before = NewTest(m_frame.get(), QStringLiteral("до"));

        TQuestionResultForm *window = OpenTest(m_frame.get(), path);
        if (expect[QLatin1String("outcome")].toString() == QLatin1String("not a test file")) {
            QVERIFY(window == nullptr);
            QCOMPARE(m_frame->subWindowList().size(), 1);
            QCOMPARE(CurrentQuestionWindow, before);
            QVERIFY(platform::Prompts::takeShownMessages().isEmpty());
            return;
        }
        QVERIFY(window != nullptr);
        QCOMPARE(CurrentQuestionWindow, window);
        QCOMPARE(m_frame->subWindowList().size(), 2);
        QCOMPARE(questionWindowOf(m_frame->activeSubWindow()), window);
        QCOMPARE(window->windowTitle(), DesignCaption);
        QCOMPARE(window->subWindow()->windowTitle(), DesignCaption);
        QCOMPARE(window->document().FileName, path);
        QCOMPARE(window->document().TestName.text(), expect[QLatin1String("title")].toString());
        const QJsonArray questions = expect[QLatin1String("questions")].toArray();
        QCOMPARE(window->document().Questions.size(), questions.size());
        for (int q = 0; q < questions.size(); ++q) {
            const QuestionRecord &r = window->document().Questions.at(q);
            const QJsonArray answers = questions[q][QLatin1String("answers")].toArray();
            QCOMPARE(r.QuestionText.text(), questions[q][QLatin1String("text")].toString());
            QCOMPARE(r.AnswerCount, answers.size());
            for (int a = 0; a < answers.size(); ++a) {
                QCOMPARE(r.Answers[std::size_t(a)].text(), answers[a][QLatin1String("text")].toString());
                QCOMPARE(int(r.RightFlags[std::size_t(a)]), answers[a][QLatin1String("flag")].toInt());
            }
        }
        QVERIFY(treeLinkHolds(window));
        QVERIFY(treeOf(window)->selectedItems().isEmpty());
    }

    // Opened and saved unchanged, a file a correct writer could have written comes back
    // byte for byte, with whatever the older writer left in the bytes that carry nothing.
    void openSaveUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        for (const QJsonValue &entry : fixtureEntries())
            if (entry[QLatin1String("strict")].toBool())
                QTest::addRow("%s", qPrintable(entry[QLatin1String("file")].toString()))
                    << entry[QLatin1String("file")].toString();
    }
    void openSaveUnchanged()
    {
        QFETCH(QString, file);
        const QByteArray original = fileBytes(fixturePath(file));
        const QString path = copyFixture(file);
        TQuestionResultForm *window = OpenTest(m_frame.get(), path);
        QVERIFY(window != nullptr);
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 0);
        const QByteArray saved = fileBytes(path);
        QCOMPARE(saved, original);
    }

    void openTheSameFileTwice()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        TQuestionResultForm *first = OpenTest(m_frame.get(), path);
        TQuestionResultForm *second = OpenTest(m_frame.get(), path);
        QVERIFY(first && second && first != second);
        QCOMPARE(first->document().Questions, second->document().Questions);
        QCOMPARE(CurrentQuestionWindow, second);
    }

    void openAMissingFileRaisesAndMakesNoWindow()
    {
        const QString path = tempPath(QStringLiteral("нет такого.tst"));
        try {
            OpenTest(m_frame.get(), path);
            QFAIL("no error raised");
        } catch (const platform::FileOpenError &e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(e.message()));
        }
        QVERIFY(m_frame->subWindowList().isEmpty());
        QVERIFY(CurrentQuestionWindow == nullptr);
    }

    void addAfterOpen()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        TQuestionResultForm *window = OpenTest(m_frame.get(), path);
        AddQuestion(window, QStringLiteral("Новый вопрос"), answersOf({{u"да", true}}));
        QCOMPARE(window->document().Questions.size(), 4);
        QCOMPARE(entryTexts(window).constLast(), QStringLiteral("Новый вопрос"));
        QVERIFY(treeLinkHolds(window));

        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 0);
        const auto back = quiz::ReadTestFile(path);
        QVERIFY(back.has_value());
        QCOMPARE(back->Questions.size(), 4);
        QCOMPARE(back->Questions.constLast(), window->document().Questions.constLast());
        QCOMPARE(back->Questions.first(3),
            quiz::ReadTestFile(fixturePath(QStringLiteral("three_questions.tst")))->Questions);
    }

    // A flag byte of 2 is kept as read until the question is stored again from the dialog's
    // ticks, which take it as unticked.
    void flagTwoIsStoredAsZeroAfterAnEdit()
    {
        const QString path = copyFixture(QStringLiteral("flag_two.tst"));
        TQuestionResultForm *window = OpenTest(m_frame.get(), path);
        const QuestionRecord read = window->document().Questions.at(0);
        QCOMPARE(int(read.RightFlags[1]), 2);
        QCOMPARE(AnswerRowsOf(read).at(1), (AnswerRow{QStringLiteral("Второй"), QStringLiteral("Нет"), 1}));
        const QList<AnswerItem> asTheDialogHolds = AnswerItemsOf(read);
        QCOMPARE(asTheDialogHolds, answersOf({{u"Первый", true}, {u"Второй", false}, {u"Третий", false}}));

        ReplaceQuestion(window, 0, read.QuestionText.text(), asTheDialogHolds);
        const QuestionRecord &stored = window->document().Questions.at(0);
        QCOMPARE(stored.QuestionText, read.QuestionText);
        QCOMPARE(int(stored.RightFlags[0]), 1);
        QCOMPARE(int(stored.RightFlags[1]), 0);
        QCOMPARE(int(stored.RightFlags[2]), 0);
        SaveTest(window);
        QCOMPARE(int(quiz::ReadTestFile(path)->Questions.at(0).RightFlags[1]), 0);
    }

    // ---- SaveTest and SaveTestAs

    void firstSaveAsksAndCancelWritesNothing()
    {
        TQuestionResultForm *window = newTestWith({QStringLiteral("вопрос")});
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 1);
        QCOMPARE(m_host->saveCommands, 0);
        QVERIFY(window->document().FileName.isEmpty());
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    // A chosen name that is empty binds nothing, so Save cannot come back to the dialog
    // again and again.
    void anEmptyChosenNameIsACancel()
    {
        TQuestionResultForm *window = newTestWith({});
        m_host->dialogAnswers = {QString()};
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 1);
        QCOMPARE(m_host->saveCommands, 0);
        QVERIFY(window->document().FileName.isEmpty());
    }

    void firstSaveBindsAndWrites()
    {
        TQuestionResultForm *window = NewTest(m_frame.get(), QStringLiteral("Пустой"));
        const QString path = tempPath(QStringLiteral("empty.tst"));
        m_host->dialogAnswers = {path};
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 1);
        QCOMPARE(m_host->saveCommands, 1);
        QCOMPARE(window->document().FileName, path);
        const QByteArray bytes = fileBytes(path);
        QCOMPARE(bytes.size(), 266);
        QCOMPARE(bytes.left(5), QByteArray("\x04\xD2\xE5\xF1\xF2"));
        QCOMPARE(bytes.mid(262, 4), QByteArray(4, '\0'));
        QCOMPARE(window->windowTitle(), DesignCaption + QStringLiteral(":Пустой"));
        QVERIFY(platform::Prompts::takeShownMessages().isEmpty());

        // Bound now: the next save writes at once, without a dialog.
        AddQuestion(window, QStringLiteral("вопрос"), {});
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 1);
        QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(1));
    }

    void saveAsRebindsToTheNewFile()
    {
        const QString opened = copyFixture(QStringLiteral("no_answers.tst"));
        const QByteArray before = fileBytes(opened);
        TQuestionResultForm *window = OpenTest(m_frame.get(), opened);
        AddQuestion(window, QStringLiteral("ещё"), {});
        const QString other = tempPath(QStringLiteral("other.tst"));
        m_host->dialogAnswers = {other};
        SaveTestAs(window);
        QCOMPARE(window->document().FileName, other);
        QCOMPARE(fileBytes(opened), before);
        QCOMPARE(quiz::ReadTestFile(other)->Questions, window->document().Questions);

        // Cancelled, Save As changes nothing.
        SaveTestAs(window);
        QCOMPARE(m_host->dialogsShown, 2);
        QCOMPARE(window->document().FileName, other);
        // Each dialog knew the file the test was bound to, which it may replace unasked.
        QCOMPARE(m_host->ownFiles, (QStringList{opened, other}));
    }

    // A file that cannot be created raises; the document keeps its questions and stays bound
    // to the file it had (or to none), so that the next save does not fail again unasked.
    void saveAsToAFileThatCannotBeCreated_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("new test") << false;
        QTest::newRow("opened test") << true;
    }

    void saveAsToAFileThatCannotBeCreated()
    {
        QFETCH(bool, opened);
        const QString own = opened ? copyFixture(QStringLiteral("no_answers.tst")) : QString();
        TQuestionResultForm *window = opened ? OpenTest(m_frame.get(), own) : newTestWith({QStringLiteral("вопрос")});
        AddQuestion(window, QStringLiteral("ещё"), {});
        const QList<QuestionRecord> questions = window->document().Questions;
        const QString path = tempPath(QStringLiteral("no such folder/test.tst"));
        m_host->dialogAnswers = {path};
        try {
            SaveTestAs(window);
            QFAIL("no error raised");
        } catch (const platform::FileCreateError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                qPrintable(e.message()));
        }
        QCOMPARE(m_host->saveCommands, 1);
        QCOMPARE(window->document().FileName, own);
        QCOMPARE(window->document().Questions, questions);
        QVERIFY(!QFileInfo::exists(path));

        // The next Save writes the test's own file, or asks for a name again.
        m_host->dialogAnswers = {std::nullopt};
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, opened ? 1 : 2);
        if (opened)
            QCOMPARE(quiz::ReadTestFile(own)->Questions, questions);
    }

    void saveOverwritesTheBoundFileWithoutAsking()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        TQuestionResultForm *window = OpenTest(m_frame.get(), path);
        DeleteQuestion(window, 1);
        SaveTest(window);
        QCOMPARE(m_host->dialogsShown, 0);
        QVERIFY(platform::Prompts::takeShownMessages().isEmpty());
        QCOMPARE(quiz::ReadTestFile(path)->Questions, window->document().Questions);
    }

    // What the document saves, the runner's reader reads back as the same test.
    void savedFileReadsBack()
    {
        TQuestionResultForm *window = NewTest(m_frame.get(), QStringLiteral("Русский язык: «ё» — № 1"));
        AddQuestion(window, QStringLiteral("В каких словах пишется «ё»?"),
            answersOf({{u"ёжик", true}, {u"ЕЖЕВИКА", false}, {u"Ёлка", true}}));
        AddQuestion(window, QStringLiteral("Без ответов"), {});
        QList<AnswerItem> eleven;
        for (int i = 0; i < 11; ++i)
            eleven.append({QString::number(i), i % 2 == 0});
        AddQuestion(window, QStringLiteral("Одиннадцать"), eleven);
        AddQuestion(window, QString(300, QChar(u'д')), answersOf({{u"", false}}));
        const QString path = tempPath(QStringLiteral("back.tst"));
        m_host->dialogAnswers = {path};
        SaveTest(window);

        const auto back = quiz::ReadTestFile(path);
        QVERIFY(back.has_value());
        QCOMPARE(back->TestName, window->document().TestName);
        QCOMPARE(back->Questions, window->document().Questions);
        QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(4));
    }

    // ---- CurrentQuestionWindow

    void closingAnyWindowClearsTheCurrentOne()
    {
        TQuestionResultForm *first = NewTest(m_frame.get(), QStringLiteral("1"));
        TQuestionResultForm *second = NewTest(m_frame.get(), QStringLiteral("2"));
        QCOMPARE(CurrentQuestionWindow, second);
        const QPointer<QMdiSubWindow> firstChild = first->subWindow();
        firstChild->close();
        QVERIFY(CurrentQuestionWindow == nullptr);
        QTRY_VERIFY(firstChild.isNull());
        QCOMPARE(m_frame->subWindowList().size(), 1);
        QCOMPARE(questionWindowOf(m_frame->subWindowList().constFirst()), second);
    }
};

QTEST_MAIN(TestDocumentOperations)
#include "test_document.moc"
