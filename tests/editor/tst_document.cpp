// The test document: its operations through a fake question window that keeps its caption
// and entries, with the save dialog and Save command of a stand-in main window, and the
// parts that need no doc. The question windows that the New and Open commands make are
// tested with the question doc.

#include "DocumentSupport.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using quiz::QuestionRecord;

namespace {

const QString DesignCaption = QStringLiteral("Вопрос - варианты ответа");

QuestionRecord record(const QString &question, const QList<AnswerItem> &answers)
{
    return makeQuestionRecord(question, answers);
}

} // namespace

class TestDocumentOperations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentSession> m_session;

    QString tempPath(const QString &name) const { return m_session->path(name); }
    QString copyFixture(const QString &name) const
    {
        const QString copy = tempPath(name);
        if (!QFile::copy(fixturePath(name), copy))
            qFatal("cannot copy fixture %s", qPrintable(name));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    // The fresh document of this test, with a new test's title or none.
    TestDocument &document() { return m_session->document; }
    // A new test whose questions have these texts, each with the given answers.
    TestDocument &newTestWith(const QStringList &questions)
    {
        document().NewTest(QStringLiteral("Тест"));
        for (const QString &q : questions)
            document().AddQuestion(q, answersOf({{u"да", true}, {u"нет", false}}));
        return document();
    }
    // The document's entries stand for its records, one each, in order.
    bool treeLinkHolds() const { return ::treeLinkHolds(m_session->document.questions(), m_session->view.entries()); }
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
        m_session = std::make_unique<DocumentSession>();
        QVERIFY(m_session->dir.isValid());
    }
    void cleanup() { m_session.reset(); }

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
        const QuestionRecord r = editor::makeQuestionRecord(question, answers);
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
        QCOMPARE(answerItemsOf(r), kept);
    }

    // Only a flag of 1 is right: 0, 2 or anything else reads "Нет" with picture 1 and comes
    // into the dialog unticked.
    void answerRowsAndItems()
    {
        QuestionRecord r =
            record(QStringLiteral("В"), answersOf({{u"а", true}, {u"б", false}, {u"в", false}, {u"г", false}}));
        r.RightFlags[2] = 2;
        r.RightFlags[3] = 255;
        QCOMPARE(answerRowsOf(r),
            (QList<AnswerRow>{{QStringLiteral("а"), QStringLiteral("Да"), 2},
                {QStringLiteral("б"), QStringLiteral("Нет"), 1}, {QStringLiteral("в"), QStringLiteral("Нет"), 1},
                {QStringLiteral("г"), QStringLiteral("Нет"), 1}}));
        QCOMPARE(answerItemsOf(r), answersOf({{u"а", true}, {u"б", false}, {u"в", false}, {u"г", false}}));

        // What a record may say of its count beyond its slots is never reached past.
        r.AnswerCount = -1;
        QVERIFY(answerRowsOf(r).isEmpty());
        QVERIFY(answerItemsOf(r).isEmpty());
        r.AnswerCount = 40;
        QCOMPARE(answerRowsOf(r).size(), 11);
        QCOMPARE(answerItemsOf(r).size(), 11);
    }

    // The check that the tests below lean on finds every way the link can break.
    void treeLinkCheck()
    {
        const QList<QuestionRecord> questions = {record(QStringLiteral("один"), {}), record(QStringLiteral("два"), {})};
        QVERIFY(::treeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два")}));
        QVERIFY(::treeLinkHolds({}, {}));
        QVERIFY(!::treeLinkHolds(questions, {QStringLiteral("два"), QStringLiteral("один")}));
        QVERIFY(!::treeLinkHolds(questions, {QStringLiteral("один")}));
        QVERIFY(!::treeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}));
        QVERIFY(!::treeLinkHolds(questions, {QStringLiteral("один"), QStringLiteral("два!")}));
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
        document().NewTest(title);
        QCOMPARE(document().testName().text(), stored);
        QVERIFY(document().fileName().isEmpty());
        QVERIFY(document().questions().isEmpty());
        QCOMPARE(m_session->view.caption, DesignCaption + QLatin1Char(':') + stored);
        QVERIFY(treeLinkHolds());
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
        TestDocument &doc = newTestWith({QStringLiteral("первый")});
        doc.AddQuestion(question, answers);
        QCOMPARE(doc.questions().size(), 2);
        const QuestionRecord &added = doc.questions().constLast();
        QCOMPARE(added, editor::makeQuestionRecord(question, answers));
        QCOMPARE(added.QuestionText.text(), stored);
        QCOMPARE(added.AnswerCount, int(answers.size()));
        QCOMPARE(m_session->view.entries().constLast(), stored);
        QVERIFY(treeLinkHolds());
        // Adding shows nothing new in the answers list: no entry was selected by it.
        QCOMPARE(m_session->view.answersShown, 0);
    }

    void replaceLowersTheCount()
    {
        TestDocument &doc = newTestWith({QStringLiteral("до"), QStringLiteral("после")});
        doc.AddQuestion(
            QStringLiteral("пять"), answersOf({{u"1", true}, {u"2", true}, {u"3", false}, {u"4", true}, {u"5", true}}));
        doc.ReplaceQuestion(2, QStringLiteral("три"), answersOf({{u"а", false}, {u"б", true}, {u"в", false}}));

        const QuestionRecord &r = doc.questions().at(2);
        QCOMPARE(r.QuestionText.text(), QStringLiteral("три"));
        QCOMPARE(r.AnswerCount, 3);
        QCOMPARE(answerItemsOf(r), answersOf({{u"а", false}, {u"б", true}, {u"в", false}}));
        // The slots behind the new count hold nothing of the old answers.
        for (std::size_t i = 3; i < 11; ++i) {
            QVERIFY(r.Answers[i].isEmpty());
            QCOMPARE(int(r.RightFlags[i]), 0);
        }
        QCOMPARE(doc.questions().size(), 3);
        QCOMPARE(m_session->view.entries(),
            (QStringList{QStringLiteral("до"), QStringLiteral("после"), QStringLiteral("три")}));
        QVERIFY(treeLinkHolds());

        // Saved, the record comes back with three answers.
        m_session->view.dialogAnswers = {tempPath(QStringLiteral("replace.tst"))};
        doc.SaveTest();
        const auto back = quiz::ReadTestFile(tempPath(QStringLiteral("replace.tst")));
        QVERIFY(back.has_value());
        QCOMPARE(back->Questions, doc.questions());
    }

    void replaceOnlyTheGivenQuestion()
    {
        TestDocument &doc = newTestWith({QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")});
        const QList<QuestionRecord> before = doc.questions();
        doc.ReplaceQuestion(1, QStringLiteral("Б"), {});
        QCOMPARE(doc.questions().at(0), before.at(0));
        QCOMPARE(doc.questions().at(2), before.at(2));
        QCOMPARE(doc.questions().at(1).AnswerCount, 0);
        QCOMPARE(
            m_session->view.entries(), (QStringList{QStringLiteral("а"), QStringLiteral("Б"), QStringLiteral("в")}));
    }

    void deleteFirstOfThreeThenSave()
    {
        TestDocument &doc = newTestWith({QStringLiteral("первый"), QStringLiteral("второй"), QStringLiteral("третий")});
        const QList<QuestionRecord> before = doc.questions();
        doc.DeleteQuestion(0);
        QCOMPARE(doc.questions(), (QList<QuestionRecord>{before.at(1), before.at(2)}));
        QCOMPARE(m_session->view.entries(), (QStringList{QStringLiteral("второй"), QStringLiteral("третий")}));
        QVERIFY(treeLinkHolds());

        const QString path = tempPath(QStringLiteral("two.tst"));
        m_session->view.dialogAnswers = {path};
        doc.SaveTest();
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
        TestDocument &doc = newTestWith(texts);
        doc.DeleteQuestion(position);
        texts.removeAt(position);
        QCOMPARE(m_session->view.entries(), texts);
        QCOMPARE(questionTexts(doc.questions()), texts);
        QVERIFY(treeLinkHolds());
    }

    // The tree's model shows each record's text as stored, with the picture it was given, and
    // nothing else: one column, no entry below an entry.
    void modelShowsTheRecords()
    {
        TestDocument &doc = newTestWith({QStringLiteral("Кто?"), QString(300, QChar(u'ж'))});
        QuestionListModel &model = *m_session->view.model;
        const QAbstractItemModel &asTheTreeSeesIt = model;
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(asTheTreeSeesIt.columnCount(), 1);
        QCOMPARE(model.index(1).data().toString(), QString(255, QChar(u'ж')));
        QVERIFY(!model.index(0).data(Qt::DecorationRole).isValid());
        model.setDecoration(QStringLiteral("картинка"));
        for (int row = 0; row < 2; ++row) {
            const QModelIndex entry = model.index(row);
            QCOMPARE(entry.data().toString(), doc.questions().at(row).QuestionText.text());
            QCOMPARE(entry.data(Qt::DecorationRole), QVariant(QStringLiteral("картинка")));
            QVERIFY(!entry.data(Qt::EditRole).isValid());
            QVERIFY(!asTheTreeSeesIt.hasChildren(entry));
            QCOMPARE(model.rowCount(entry), 0);
            QVERIFY(entry.flags().testFlag(Qt::ItemIsSelectable));
            QVERIFY(!entry.flags().testFlag(Qt::ItemIsEditable));
        }
        QVERIFY(!model.index(2).isValid());
        // A test without questions gives no rows, and opening it tells the tree of none.
        TestDocument empty(m_session->view);
        m_session->view.attach(empty);
        QVERIFY(empty.OpenTest(copyFixture(QStringLiteral("empty.tst"))));
        QCOMPARE(m_session->view.model->rowCount(), 0);
    }

    // The tree's search for an entry beginning with what was typed compares the records in
    // place: it finds what Qt's own search finds in the same texts, from the same start.
    void modelSearchFindsWhatQtFinds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("found");
        const int wrap = Qt::MatchStartsWith | Qt::MatchWrap;
        QTest::addRow("capital typed small") << QStringLiteral("в") << 0 << 1 << wrap << QList<int>{0};
        QTest::addRow("from the middle") << QStringLiteral("В") << 2 << 1 << wrap << QList<int>{2};
        QTest::addRow("wraps to the top") << QStringLiteral("ё") << 2 << 1 << wrap << QList<int>{1};
        QTest::addRow("no wrap") << QStringLiteral("ё") << 2 << 1 << int(Qt::MatchStartsWith) << QList<int>{};
        QTest::addRow("every hit") << QStringLiteral("во") << 1 << -1 << wrap << QList<int>{2, 5, 0};
        QTest::addRow("case sensitive") << QStringLiteral("во") << 0 << -1 << (wrap | Qt::MatchCaseSensitive)
                                        << QList<int>{2};
        QTest::addRow("longer than the text") << QStringLiteral("Ёжики") << 0 << -1 << wrap << QList<int>{};
        QTest::addRow("ё and Ё") << QStringLiteral("ёж") << 0 << -1 << wrap << QList<int>{1};
        QTest::addRow("nothing typed") << QString() << 3 << 2 << wrap << QList<int>{3, 4};
        QTest::addRow("none begins so") << QStringLiteral("x") << 0 << 1 << wrap << QList<int>{};
        QTest::addRow("not in the code page") << QStringLiteral("中") << 0 << 1 << wrap << QList<int>{};
        QTest::addRow("only an empty text") << QStringLiteral(" ") << 0 << -1 << wrap << QList<int>{};
        QTest::addRow("contains, Qt's way")
            << QStringLiteral("прос") << 0 << -1 << int(Qt::MatchContains) << QList<int>{0, 2};
    }
    void modelSearchFindsWhatQtFinds()
    {
        QFETCH(QString, typed);
        QFETCH(int, start);
        QFETCH(int, hits);
        QFETCH(int, flags);
        QFETCH(QList<int>, found);
        const QStringList texts{QStringLiteral("Вопрос"), QStringLiteral("Ёж"), QStringLiteral("вопрос два"), QString(),
            QStringLiteral("Артём"), QStringLiteral("ВО"), QStringLiteral("а")};
        newTestWith(texts);
        QStringListModel qts(texts);
        const auto rows = [](const QModelIndexList &indexes) {
            QList<int> list;
            for (const QModelIndex &index : indexes)
                list.append(index.row());
            return list;
        };
        QCOMPARE(rows(qts.match(qts.index(start), Qt::DisplayRole, typed, hits, Qt::MatchFlags(flags))), found);
        const QuestionListModel &model = *m_session->view.model;
        QCOMPARE(rows(model.match(model.index(start), Qt::DisplayRole, typed, hits, Qt::MatchFlags(flags))), found);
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
        TestDocument &doc = newTestWith({QStringLiteral("а"), QStringLiteral("б")});
        const QList<QuestionRecord> before = doc.questions();
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, doc.ReplaceQuestion(position, QStringLiteral("x"), {}));
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, doc.DeleteQuestion(position));
        QCOMPARE(doc.questions(), before);
        QVERIFY(treeLinkHolds());
    }

    // ---- OpenTest

    // Every fixture opens as fixtures.json says, or leaves the document as it was.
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

        const bool opened = document().OpenTest(path);
        // The title of an opened test never shows in the caption.
        QCOMPARE(m_session->view.caption, DesignCaption);
        QCOMPARE(m_session->view.answersShown, 0);
        if (expect[QLatin1String("outcome")].toString() == QLatin1String("not a test file")) {
            QVERIFY(!opened);
            QVERIFY(document().fileName().isEmpty());
            QVERIFY(document().testName().isEmpty());
            QVERIFY(document().questions().isEmpty());
            QVERIFY(m_session->view.entries().isEmpty());
            return;
        }
        QVERIFY(opened);
        QCOMPARE(document().fileName(), path);
        QCOMPARE(document().testName().text(), expect[QLatin1String("title")].toString());
        const QJsonArray questions = expect[QLatin1String("questions")].toArray();
        QCOMPARE(document().questions().size(), questions.size());
        for (int q = 0; q < questions.size(); ++q) {
            const QuestionRecord &r = document().questions().at(q);
            const QJsonArray answers = questions[q][QLatin1String("answers")].toArray();
            QCOMPARE(r.QuestionText.text(), questions[q][QLatin1String("text")].toString());
            QCOMPARE(r.answersInUse(), answers.size());
            for (int a = 0; a < answers.size(); ++a) {
                QCOMPARE(r.Answers[std::size_t(a)].text(), answers[a][QLatin1String("text")].toString());
                QCOMPARE(int(r.RightFlags[std::size_t(a)]), answers[a][QLatin1String("flag")].toInt());
            }
        }
        QVERIFY(treeLinkHolds());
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
        QVERIFY(document().OpenTest(path));
        document().SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 0);
        const QByteArray saved = fileBytes(path);
        QCOMPARE(saved, original);
    }

    // A path is bound as the full path of the file, also when given relative to the folder.
    void openBindsTheFullPath()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_session->dir.path()));
        const bool opened = document().OpenTest(QStringLiteral("three_questions.tst"));
        QDir::setCurrent(before);
        QVERIFY(opened);
        QCOMPARE(document().fileName(), path);
    }

    void openAMissingFileRaisesAndChangesNothing()
    {
        const QString path = tempPath(QStringLiteral("нет такого.tst"));
        try {
            document().OpenTest(path);
            QFAIL("no error raised");
        } catch (const platform::FileOpenError &e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                qPrintable(e.message()));
        }
        QVERIFY(document().fileName().isEmpty());
        QVERIFY(m_session->view.entries().isEmpty());
    }

    void addAfterOpen()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        TestDocument &doc = document();
        QVERIFY(doc.OpenTest(path));
        doc.AddQuestion(QStringLiteral("Новый вопрос"), answersOf({{u"да", true}}));
        QCOMPARE(doc.questions().size(), 4);
        QCOMPARE(m_session->view.entries().constLast(), QStringLiteral("Новый вопрос"));
        QVERIFY(treeLinkHolds());

        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 0);
        const auto back = quiz::ReadTestFile(path);
        QVERIFY(back.has_value());
        QCOMPARE(back->Questions.size(), 4);
        QCOMPARE(back->Questions.constLast(), doc.questions().constLast());
        QCOMPARE(back->Questions.first(3),
            quiz::ReadTestFile(fixturePath(QStringLiteral("three_questions.tst")))->Questions);
    }

    // A flag byte of 2 is kept as read until the question is stored again from the dialog's
    // ticks, which take it as unticked.
    void flagTwoIsStoredAsZeroAfterAnEdit()
    {
        const QString path = copyFixture(QStringLiteral("flag_two.tst"));
        TestDocument &doc = document();
        QVERIFY(doc.OpenTest(path));
        const QuestionRecord read = doc.questions().at(0);
        QCOMPARE(int(read.RightFlags[1]), 2);
        QCOMPARE(answerRowsOf(read).at(1), (AnswerRow{QStringLiteral("Второй"), QStringLiteral("Нет"), 1}));
        const QList<AnswerItem> asTheDialogHolds = answerItemsOf(read);
        QCOMPARE(asTheDialogHolds, answersOf({{u"Первый", true}, {u"Второй", false}, {u"Третий", false}}));

        doc.ReplaceQuestion(0, read.QuestionText.text(), asTheDialogHolds);
        const QuestionRecord &stored = doc.questions().at(0);
        QCOMPARE(stored.QuestionText, read.QuestionText);
        QCOMPARE(int(stored.RightFlags[0]), 1);
        QCOMPARE(int(stored.RightFlags[1]), 0);
        QCOMPARE(int(stored.RightFlags[2]), 0);
        doc.SaveTest();
        QCOMPARE(int(quiz::ReadTestFile(path)->Questions.at(0).RightFlags[1]), 0);
    }

    // ---- SaveTest and SaveTestAs

    void firstSaveAsksAndCancelWritesNothing()
    {
        TestDocument &doc = newTestWith({QStringLiteral("вопрос")});
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 1);
        QCOMPARE(m_session->view.saveCommands, 0);
        QVERIFY(doc.fileName().isEmpty());
        QVERIFY(QDir(m_session->dir.path()).isEmpty());
    }

    // A chosen name that is empty binds nothing, so Save cannot come back to the dialog
    // again and again.
    void anEmptyChosenNameIsACancel()
    {
        TestDocument &doc = newTestWith({});
        m_session->view.dialogAnswers = {QString()};
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 1);
        QCOMPARE(m_session->view.saveCommands, 0);
        QVERIFY(doc.fileName().isEmpty());
    }

    void firstSaveBindsAndWrites()
    {
        TestDocument &doc = document();
        doc.NewTest(QStringLiteral("Пустой"));
        const QString path = tempPath(QStringLiteral("empty.tst"));
        m_session->view.dialogAnswers = {path};
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 1);
        QCOMPARE(m_session->view.saveCommands, 1);
        QCOMPARE(doc.fileName(), path);
        const QByteArray bytes = fileBytes(path);
        QCOMPARE(bytes.size(), 266);
        QCOMPARE(bytes.left(5), QByteArray("\x04\xD2\xE5\xF1\xF2"));
        QCOMPARE(bytes.mid(262, 4), QByteArray(4, '\0'));
        QCOMPARE(m_session->view.caption, DesignCaption + QStringLiteral(":Пустой"));

        // Bound now: the next save writes at once, without a dialog.
        doc.AddQuestion(QStringLiteral("вопрос"), {});
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 1);
        QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(1));
    }

    void saveAsRebindsToTheNewFile()
    {
        const QString opened = copyFixture(QStringLiteral("no_answers.tst"));
        const QByteArray before = fileBytes(opened);
        TestDocument &doc = document();
        QVERIFY(doc.OpenTest(opened));
        doc.AddQuestion(QStringLiteral("ещё"), {});
        const QString other = tempPath(QStringLiteral("other.tst"));
        m_session->view.dialogAnswers = {other};
        doc.SaveTestAs();
        QCOMPARE(doc.fileName(), other);
        QCOMPARE(fileBytes(opened), before);
        QCOMPARE(quiz::ReadTestFile(other)->Questions, doc.questions());

        // Cancelled, Save As changes nothing.
        doc.SaveTestAs();
        QCOMPARE(m_session->view.dialogsShown, 2);
        QCOMPARE(doc.fileName(), other);
        // Each dialog knew the file the test was bound to, which it may replace unasked.
        QCOMPARE(m_session->view.ownFiles, (QStringList{opened, other}));
    }

    // Save As binds the test and then runs the main window's Save command, which writes the
    // test of the active window: asked of a window that is not the active one, it writes
    // nothing of its own test, which stays changed (closing it still asks), and the active
    // window's test is written to its own file. Its callers make its window the active one.
    void saveAsGoesThroughTheActiveWindow()
    {
        TestDocument &doc = newTestWith({QStringLiteral("вопрос")});
        FakeDocumentView activeView;
        TestDocument active(activeView);
        activeView.attach(active);
        const QString activeFile = copyFixture(QStringLiteral("three_questions.tst"));
        QVERIFY(active.OpenTest(activeFile));
        active.DeleteQuestion(0);
        QCOMPARE(FakeDocumentView::active(), &activeView);

        const QString chosen = tempPath(QStringLiteral("выбранный.tst"));
        m_session->view.dialogAnswers = {chosen};
        doc.SaveTestAs();
        QCOMPARE(m_session->view.saveCommands, 1);
        QCOMPARE(doc.fileName(), chosen);
        QVERIFY(!QFileInfo::exists(chosen));
        QVERIFY(doc.isModified());
        QCOMPARE(quiz::ReadTestFile(activeFile)->Questions, active.questions());
        QVERIFY(!active.isModified());

        // Its window made the active one, the same command writes it.
        m_session->view.activate();
        m_session->view.dialogAnswers = {chosen};
        doc.SaveTestAs();
        QCOMPARE(quiz::ReadTestFile(chosen)->Questions, doc.questions());
        QVERIFY(!doc.isModified());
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
        TestDocument &doc = document();
        if (opened)
            QVERIFY(doc.OpenTest(own));
        else
            newTestWith({QStringLiteral("вопрос")});
        doc.AddQuestion(QStringLiteral("ещё"), {});
        const QList<QuestionRecord> questions = doc.questions();
        const QString path = tempPath(QStringLiteral("no such folder/test.tst"));
        m_session->view.dialogAnswers = {path};
        try {
            doc.SaveTestAs();
            QFAIL("no error raised");
        } catch (const platform::FileCreateError &e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                qPrintable(e.message()));
        }
        QCOMPARE(m_session->view.saveCommands, 1);
        QCOMPARE(doc.fileName(), own);
        QCOMPARE(doc.questions(), questions);
        QVERIFY(!QFileInfo::exists(path));

        // The next Save writes the test's own file, or asks for a name again.
        // Not "= {std::nullopt}": Qt 6.8's assignment from a braced list asserts (in a debug
        // build) on a list that was emptied from its front.
        m_session->view.dialogAnswers.clear();
        m_session->view.dialogAnswers.append(std::nullopt);
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, opened ? 1 : 2);
        if (opened)
            QCOMPARE(quiz::ReadTestFile(own)->Questions, questions);
    }

    void saveOverwritesTheBoundFileWithoutAsking()
    {
        const QString path = copyFixture(QStringLiteral("three_questions.tst"));
        TestDocument &doc = document();
        QVERIFY(doc.OpenTest(path));
        doc.DeleteQuestion(1);
        doc.SaveTest();
        QCOMPARE(m_session->view.dialogsShown, 0);
        QCOMPARE(quiz::ReadTestFile(path)->Questions, doc.questions());
    }

    // What the document saves, the runner's reader reads back as the same test.
    void savedFileReadsBack()
    {
        TestDocument &doc = document();
        doc.NewTest(QStringLiteral("Русский язык: «ё» — № 1"));
        doc.AddQuestion(QStringLiteral("В каких словах пишется «ё»?"),
            answersOf({{u"ёжик", true}, {u"ЕЖЕВИКА", false}, {u"Ёлка", true}}));
        doc.AddQuestion(QStringLiteral("Без ответов"), {});
        QList<AnswerItem> eleven;
        for (int i = 0; i < 11; ++i)
            eleven.append({QString::number(i), i % 2 == 0});
        doc.AddQuestion(QStringLiteral("Одиннадцать"), eleven);
        doc.AddQuestion(QString(300, QChar(u'д')), answersOf({{u"", false}}));
        const QString path = tempPath(QStringLiteral("back.tst"));
        m_session->view.dialogAnswers = {path};
        doc.SaveTest();

        const auto back = quiz::ReadTestFile(path);
        QVERIFY(back.has_value());
        QCOMPARE(back->TestName, doc.testName());
        QCOMPARE(back->Questions, doc.questions());
        QCOMPARE(QFileInfo(path).size(), quiz::layout::fileSize(4));
    }
};

QTEST_GUILESS_MAIN(TestDocumentOperations)
#include "tst_document.moc"
