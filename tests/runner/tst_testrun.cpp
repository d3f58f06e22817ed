// The test run without a window: a fake view stands in for the main window's controls.

#include "RunnerSupport.h"
#include "support/TestFileBytes.h"

#include "platform/core/Errors.h"
#include "platform/core/Random.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace runner;

using namespace runner_test;

class TestRunTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeTestRunView> m_view;
    std::unique_ptr<TestRun> m_run;

    // A window made and shown: the view and the run with its pool, which holds the test read
    // whole or draws its questions from the file (every test function runs both ways).
    void makeRun()
    {
        QFETCH_GLOBAL(qint64, wholeReadLimit);
        m_view = std::make_unique<FakeTestRunView>();
        m_run = std::make_unique<TestRun>(*m_view, wholeReadLimit);
        m_run->createPool();
    }
    // The questions left in the pool, in order, whichever way it holds them.
    QList<quiz::QuestionRecord> pool() const
    {
        QList<quiz::QuestionRecord> questions;
        for (qsizetype i = 0; i < m_run->poolSize(); ++i) {
            const std::optional<quiz::QuestionRecord> question = m_run->questionAt(i);
            if (!question)
                qFatal("a question of the pool could not be read");
            questions.append(*question);
        }
        return questions;
    }
    void startWith(const QString &path)
    {
        m_run->chooseFile(path);
        m_run->start();
    }
    // Presses NextButton until the result box is shown; gives the number of presses, and
    // the question texts shown, in order.
    int pressUntilResult(QStringList *shown = nullptr, int limit = 100)
    {
        for (int press = 1; press <= limit; ++press) {
            if (shown)
                shown->append(m_view->question);
            m_run->next();
            if (!m_view->results.isEmpty())
                return press;
        }
        return -1;
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<qint64>("wholeReadLimit");
        QTest::newRow("read whole") << TestRun::DefaultWholeReadLimit;
        QTest::newRow("drawn from the file") << qint64(-1);
    }
    void init()
    {
        QVERIFY(m_dir.isValid());
        platform::setRandomIndexForTesting({});
        makeRun();
    }
    void cleanup()
    {
        platform::setRandomIndexForTesting({});
        m_run.reset();
        m_view.reset();
    }

    void newRun_isEmpty()
    {
        QVERIFY(pool().isEmpty());
        QCOMPARE(m_run->currentIndex(), 0);
        QCOMPARE(m_run->askedCount(), 0);
        QCOMPARE(m_run->errorCount(), 0);
        QVERIFY(m_run->fileName().isEmpty());
        QVERIFY(!m_run->isAsking());
        QVERIFY(m_view->calls.isEmpty());
    }

    void chooseFile_remembersPathAndEnablesRun_readsNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("not-there.tst"));
        m_run->chooseFile(path);
        QCOMPARE(m_run->fileName(), path);
        QVERIFY(m_view->runEnabled);
        QCOMPARE(m_view->calls, QStringList{QStringLiteral("run=1")});
    }

    void start_loadsWholeFileAndAsksOneQuestion()
    {
        startWith(fixturePath(QStringLiteral("three_questions.tst")));
        QCOMPARE(m_view->caption, QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
        QCOMPARE(m_view->total, QStringLiteral("3"));
        QVERIFY(m_view->nextEnabled);
        QCOMPARE(pool().size(), 3);
        QCOMPARE(m_run->askedCount(), 1);
        QCOMPARE(m_run->errorCount(), 0);
        QVERIFY(m_run->isAsking());
        const quiz::QuestionRecord onScreen = pool().at(m_run->currentIndex());
        QCOMPARE(m_view->question, onScreen.QuestionText.text());
        QCOMPARE(m_view->answers.size(), onScreen.answersInUse());
        QCOMPARE(m_view->ticks, QList<bool>(onScreen.answersInUse(), false));
    }

    void showRandomQuestion_showsTheDrawnOne_data()
    {
        QTest::addColumn<int>("draw");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }
    void showRandomQuestion_showsTheDrawnOne()
    {
        QFETCH(int, draw);
        QList<int> poolSizes;
        platform::setRandomIndexForTesting([&](int n) {
            poolSizes << n;
            return draw;
        });
        const QString path = writeTest(QDir(m_dir.path()), QStringLiteral("t.tst"), QStringLiteral("Т"),
            {makeQuestion(QStringLiteral("A"), {{QStringLiteral("a1"), 1}}),
                makeQuestion(QStringLiteral("B"), {{QStringLiteral("b1"), 0}, {QStringLiteral("b2"), 1}}),
                makeQuestion(QStringLiteral("C"))});
        startWith(path);
        QCOMPARE(poolSizes, QList<int>{3});
        QCOMPARE(m_run->currentIndex(), draw);
        const QStringList texts{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        const QList<QStringList> answers{{QStringLiteral("a1")}, {QStringLiteral("b1"), QStringLiteral("b2")}, {}};
        QCOMPARE(m_view->question, texts.at(draw));
        QCOMPARE(m_view->answers, answers.at(draw));

        // The answered question leaves the pool; the others keep their order.
        platform::setRandomIndexForTesting([&](int n) {
            poolSizes << n;
            return 0;
        });
        m_run->next();
        QCOMPARE(poolSizes, (QList<int>{3, 2}));
        QStringList left;
        for (const quiz::QuestionRecord &q : pool())
            left << q.QuestionText.text();
        QStringList expected = texts;
        expected.removeAt(draw);
        QCOMPARE(left, expected);
        QCOMPARE(m_view->question, expected.first());
    }

    // What loading each shared fixture gives the run.
    void load_fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("poolSize");
        QTest::newRow("three questions") << "three_questions.tst" << true << "Русский язык: буквы Ё и ё, № 1" << 3;
        QTest::newRow("no questions") << "empty.tst" << true << "Пустой тест" << 0;
        QTest::newRow("question count -1") << "question_count_minus1.tst" << true << "Число вопросов -1" << 0;
        QTest::newRow("trailing bytes") << "trailing_bytes.tst" << true << "Лишние байты в конце" << 1;
        QTest::newRow("no answers") << "no_answers.tst" << true << "Вопрос без ответов" << 2;
        QTest::newRow("garbage in free bytes") << "garbage.tst" << true << "Мусор в свободных байтах" << 3;
        QTest::newRow("eleven answers") << "eleven_answers.tst" << true << "Одиннадцать ответов" << 1;
        for (const char *name : {"sig_length5.tst", "sig_byte1.tst", "sig_byte2.tst", "sig_byte3.tst", "sig_byte4.tst",
                 "four_bytes.tst", "three_bytes.tst", "empty_file.tst"})
            QTest::newRow(name) << name << false << QString() << 0;
    }
    void load_fixtures()
    {
        QFETCH(QString, file);
        QFETCH(bool, isTest);
        QFETCH(QString, title);
        QFETCH(int, poolSize);
        m_view->total = QStringLiteral("earlier");
        startWith(fixturePath(file));

        QVERIFY(m_view->results.isEmpty()); // nothing is ever reported by loading
        QCOMPARE(pool().size(), poolSize);
        QCOMPARE(m_view->caption, isTest ? title : QStringLiteral("start caption"));
        // The total shows the number read; a file without questions leaves it as it was.
        QCOMPARE(m_view->total, poolSize > 0 ? QString::number(poolSize) : QStringLiteral("earlier"));
        QCOMPARE(m_view->nextEnabled, poolSize > 0);
        QCOMPARE(m_run->isAsking(), poolSize > 0);
        QCOMPARE(m_run->askedCount(), poolSize > 0 ? 1 : 0);
        if (poolSize == 0) {
            QVERIFY(m_view->question.isEmpty());
            QVERIFY(m_view->answers.isEmpty());
        }
    }

    // A damaged file gives the run what reading it whole gives, either way the pool holds it:
    // the whole records announced, none past the end, and no test at all without its header.
    void load_damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<int>("poolSize");
        const QByteArray one = testbytes::record("one", {{"yes", 1}});
        const QByteArray two = testbytes::record("two", {{"no", 0}, {"yes", 1}});
        QTest::newRow("count beyond the end") << testbytes::header("T", 1000) + one + two << true << 2;
        QTest::newRow("no record of those announced") << testbytes::header("T", 3) << true << 0;
        QTest::newRow("last record cut short") << testbytes::header("T", 3) + one + two + one.left(3000) << true << 2;
        QTest::newRow("first record cut short") << testbytes::header("T", 1) + one.left(1) << true << 0;
        QTest::newRow("count below the records") << testbytes::header("T", 1) + one + two << true << 1;
        QTest::newRow("header cut short") << testbytes::header("T", 2).left(265) << false << 0;
        QTest::newRow("wrong signature") << QByteArray("\x05") + (testbytes::header("T", 2) + one + two).mid(1) << false
                                         << 0;
    }
    void load_damagedFiles()
    {
        QFETCH_GLOBAL(qint64, wholeReadLimit);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isTest);
        QFETCH(int, poolSize);
        const QString path = m_dir.filePath(QStringLiteral("damaged.tst"));
        QVERIFY(testbytes::writeAll(path, bytes));
        m_view->total = QStringLiteral("earlier");
        startWith(path);
        QVERIFY(m_view->results.isEmpty());
        QCOMPARE(m_view->caption, isTest ? QStringLiteral("T") : QStringLiteral("start caption"));
        QCOMPARE(m_view->total, poolSize > 0 ? QString::number(poolSize) : QStringLiteral("earlier"));
        QCOMPARE(m_run->poolSize(), poolSize);
        // The pool is held as the limit says: the records, or their numbers in the file.
        QCOMPARE(m_run->recordsLeft().size(), wholeReadLimit < 0 ? poolSize : 0);
        QCOMPARE(m_run->questions().size(), wholeReadLimit < 0 ? 0 : poolSize);
        QCOMPARE(m_view->nextEnabled, poolSize > 0);
        if (poolSize == 0)
            return;
        QStringList shown;
        m_view->count = QString::number(poolSize);
        QCOMPARE(pressUntilResult(&shown), poolSize);
        shown.sort();
        // Every whole record once, in file order the first ones.
        const QStringList expected = poolSize == 1 ? QStringList{QStringLiteral("one")}
                                                   : QStringList{QStringLiteral("one"), QStringLiteral("two")};
        QCOMPARE(shown, expected);
    }

    void isAnsweredRight_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<bool>("right");
        const QList<bool> none;
        QTest::newRow("all wrong, nothing ticked")
            << QByteArray("\0\0\0", 3) << QList<bool>{false, false, false} << true;
        QTest::newRow("all wrong, one ticked") << QByteArray("\0\0\0", 3) << QList<bool>{false, true, false} << false;
        QTest::newRow("all wrong, all ticked") << QByteArray("\0\0\0", 3) << QList<bool>{true, true, true} << false;
        QTest::newRow("rights ticked exactly") << QByteArray("\1\0\1", 3) << QList<bool>{true, false, true} << true;
        QTest::newRow("a right left unticked") << QByteArray("\1\0\1", 3) << QList<bool>{true, false, false} << false;
        QTest::newRow("a wrong ticked too") << QByteArray("\1\0\1", 3) << QList<bool>{true, true, true} << false;
        QTest::newRow("nothing ticked, rights exist")
            << QByteArray("\1\0\1", 3) << QList<bool>{false, false, false} << false;
        QTest::newRow("no answers, no ticks") << QByteArray() << none << true;
        QTest::newRow("no answers, stray tick ignored") << QByteArray() << QList<bool>{true} << true;
        QTest::newRow("flag 2 unticked") << QByteArray("\2", 1) << QList<bool>{false} << false;
        QTest::newRow("flag 2 ticked") << QByteArray("\2", 1) << QList<bool>{true} << false;
        QTest::newRow("flag 2 beside right ones") << QByteArray("\1\2", 2) << QList<bool>{true, true} << false;
        QTest::newRow("missing ticks count as unticked, right") << QByteArray("\1\0", 2) << QList<bool>{true} << true;
        QTest::newRow("missing ticks count as unticked, wrong") << QByteArray("\0\1", 2) << QList<bool>{false} << false;
        QTest::newRow("eleven answers") << QByteArray("\1\0\1\0\1\0\1\0\1\0\1", 11)
                                        << QList<bool>{true, false, true, false, true, false, true, false, true, false,
                                               true}
                                        << true;
        QTest::newRow("eleven answers, last differs")
            << QByteArray("\1\0\1\0\1\0\1\0\1\0\1", 11)
            << QList<bool>{true, false, true, false, true, false, true, false, true, false, false} << false;
    }
    void isAnsweredRight()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QList<bool>, ticks);
        QFETCH(bool, right);
        quiz::QuestionRecord question = makeQuestion(QStringLiteral("?"));
        for (qsizetype i = 0; i < flags.size(); ++i) {
            question.Answers[std::size_t(i)] = QString::number(i);
            question.RightFlags[std::size_t(i)] = quint8(flags.at(i));
        }
        question.AnswerCount = qint32(flags.size());
        QCOMPARE(TestRun::isAnsweredRight(question, ticks), right);
    }

    // Every question of every shared fixture: its right ticks score right, any one tick
    // changed scores wrong, and a question that no ticks can answer is wrong every way.
    void isAnsweredRight_fixtureQuestions()
    {
        QFile index(fixturePath(QStringLiteral("fixtures.json")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QJsonArray files = QJsonDocument::fromJson(index.readAll()).object().value(u"files").toArray();
        QVERIFY(!files.isEmpty());
        int checked = 0;
        for (const QJsonValue &entry : files) {
            const QJsonObject expect = entry[u"expect"].toObject();
            if (expect[u"outcome"].toString() != u"test")
                continue;
            const QString name = entry[u"file"].toString();
            const std::optional<quiz::TestContents> contents = quiz::ReadTestFile(fixturePath(name));
            QVERIFY2(contents, qPrintable(name));
            const QJsonArray questions = expect[u"questions"].toArray();
            QCOMPARE(contents->Questions.size(), questions.size());
            for (qsizetype q = 0; q < questions.size(); ++q) {
                const quiz::QuestionRecord &record = contents->Questions.at(q);
                const QJsonValue right = questions.at(q)[u"right_ticks"];
                const QString where = QStringLiteral("%1, question %2").arg(name).arg(q);
                if (right.isNull()) {
                    for (int pattern = 0; pattern < (1 << record.AnswerCount); ++pattern) {
                        QList<bool> ticks;
                        for (int i = 0; i < record.AnswerCount; ++i)
                            ticks << bool(pattern & (1 << i));
                        QVERIFY2(!TestRun::isAnsweredRight(record, ticks), qPrintable(where));
                    }
                } else {
                    QList<bool> ticks;
                    for (const QJsonValue &t : right.toArray())
                        ticks << (t.toInt() == 1);
                    QVERIFY2(TestRun::isAnsweredRight(record, ticks), qPrintable(where));
                    for (qsizetype i = 0; i < ticks.size(); ++i) {
                        QList<bool> changed = ticks;
                        changed[i] = !changed[i];
                        QVERIFY2(!TestRun::isAnsweredRight(record, changed), qPrintable(where));
                    }
                }
                ++checked;
            }
        }
        QVERIFY(checked > 0);
    }

    // A flag byte of 2 makes its question wrong whatever the pupil ticks.
    void flagTwo_questionAlwaysCountsWrong_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }
    void flagTwo_questionAlwaysCountsWrong()
    {
        QFETCH(bool, tick);
        platform::setRandomIndexForTesting([](int) { return 0; }); // the question with the flag 2
        startWith(fixturePath(QStringLiteral("flag_two.tst")));
        QVERIFY(m_run->isAsking());
        const quiz::QuestionRecord question = pool().at(m_run->currentIndex());
        QVERIFY(std::find(question.RightFlags.begin(), question.RightFlags.begin() + question.answersInUse(), 2) !=
                question.RightFlags.begin() + question.answersInUse());
        // The other answers as their flags want them: only the flag 2 can make it wrong.
        m_view->ticks = rightTicks(question);
        for (int i = 0; i < question.AnswerCount; ++i) {
            if (question.RightFlags[std::size_t(i)] == 2)
                m_view->ticks[i] = tick;
        }
        m_view->count = QStringLiteral("1");
        m_run->next();
        QCOMPARE(m_run->errorCount(), 1);
        QCOMPARE(m_view->results.size(), 1);
        QCOMPARE(m_view->results.first().text, QStringLiteral("Вы закончили тест  с количеством ошибок = 1"));
    }

    void resultText_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "Вы закончили тест  с количеством ошибок = 0";
        QTest::newRow("two") << 2 << "Вы закончили тест  с количеством ошибок = 2";
        QTest::newRow("twelve") << 12 << "Вы закончили тест  с количеством ошибок = 12";
    }
    void resultText()
    {
        QFETCH(int, errors);
        QFETCH(QString, text);
        QCOMPARE(TestRun::resultText(errors), text);
        QCOMPARE(TestRun::resultCaption(), QStringLiteral("Внимание!!!"));
    }

    // From the choice of a file to the result text, with known draws and ticks.
    void wholeRun_fromChoiceToResult()
    {
        platform::setRandomIndexForTesting([](int n) { return n - 1; }); // always the last one
        const QString path = writeTest(QDir(m_dir.path()), QStringLiteral("whole.tst"), QStringLiteral("География"),
            {makeQuestion(
                 QStringLiteral("Столица Франции?"), {{QStringLiteral("Париж"), 1}, {QStringLiteral("Лион"), 0}}),
                makeQuestion(QStringLiteral("Реки России?"),
                    {{QStringLiteral("Волга"), 1}, {QStringLiteral("Нил"), 0}, {QStringLiteral("Обь"), 1}}),
                makeQuestion(QStringLiteral("Без ответов")),
                makeQuestion(
                    QStringLiteral("Ни одного верного"), {{QStringLiteral("раз"), 0}, {QStringLiteral("два"), 0}})});
        m_run->chooseFile(path);
        QVERIFY(m_view->runEnabled);
        m_view->count = QStringLiteral("4");
        m_run->start();
        QCOMPARE(m_view->caption, QStringLiteral("География"));
        QCOMPARE(m_view->total, QStringLiteral("4"));

        QCOMPARE(m_view->question, QStringLiteral("Ни одного верного"));
        m_view->ticks = {true, false}; // wrong: a wrong answer ticked
        m_run->next();
        QCOMPARE(m_view->question, QStringLiteral("Без ответов"));
        QVERIFY(m_view->answers.isEmpty());
        m_run->next(); // right: no answers
        QCOMPARE(m_view->question, QStringLiteral("Реки России?"));
        QCOMPARE(m_view->answers, (QStringList{QStringLiteral("Волга"), QStringLiteral("Нил"), QStringLiteral("Обь")}));
        m_view->ticks = {true, false, false}; // wrong: Обь left out
        m_run->next();
        QCOMPARE(m_view->question, QStringLiteral("Столица Франции?"));
        m_view->ticks = {true, false}; // right
        QVERIFY(m_view->results.isEmpty());
        m_run->next();

        QCOMPARE(m_view->results.size(), 1);
        const FakeTestRunView::Result &result = m_view->results.first();
        QCOMPARE(result.caption, QStringLiteral("Внимание!!!"));
        QCOMPARE(result.text, QStringLiteral("Вы закончили тест  с количеством ошибок = 2"));
        QCOMPARE(m_run->errorCount(), 2);
        QCOMPARE(m_run->askedCount(), 4);
        QVERIFY(pool().isEmpty());
    }

    // The box stands over the last question; once closed, the window is emptied in order.
    void finish_showsResultOverLastQuestion_thenClears()
    {
        startWith(fixturePath(QStringLiteral("three_questions.tst")));
        m_view->count = QStringLiteral("1");
        const QString last = m_view->question;
        const QStringList lastAnswers = m_view->answers;
        m_view->calls.clear();
        m_run->next();

        QCOMPARE(m_view->results.size(), 1);
        QCOMPARE(m_view->results.first().question, last);
        QCOMPARE(m_view->results.first().answers, lastAnswers);
        const QStringList expected{QStringLiteral("result=Вы закончили тест  с количеством ошибок = 1"),
            QStringLiteral("next=0"), QStringLiteral("total="), QStringLiteral("count="), QStringLiteral("answers="),
            QStringLiteral("question=")};
        QCOMPARE(m_view->calls, expected);
        // What stays until the next start.
        QCOMPARE(m_view->caption, QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
        QVERIFY(m_view->runEnabled);
        QCOMPARE(m_run->fileName(), fixturePath(QStringLiteral("three_questions.tst")));
        QCOMPARE(pool().size(), 2);
        QCOMPARE(m_run->askedCount(), 1);
        QCOMPARE(m_run->errorCount(), 1);
        QVERIFY(!m_run->isAsking());
    }

    // How many questions a run of a 12-question file asks for each count text.
    void wantedCount_parsing_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("asked");
        QTest::newRow("empty") << "" << 5;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("-3") << "-3" << 1;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("leading blank") << " 3" << 3;
        QTest::newRow("trailing blank") << "3 " << 5;
        QTest::newRow("3a") << "3a" << 5;
        QTest::newRow("abc") << "abc" << 5;
        QTest::newRow("eleven digits") << "12345678901" << 5;
        QTest::newRow("$A") << "$A" << 10;
        QTest::newRow("0xA") << "0xA" << 10;
        QTest::newRow("+7") << "+7" << 7;
        QTest::newRow("more than the pool") << "20" << 12;
        QTest::newRow("int max") << "2147483647" << 12;
    }
    void wantedCount_parsing()
    {
        QFETCH(QString, count);
        QFETCH(int, asked);
        startWith(
            writeTest(QDir(m_dir.path()), QStringLiteral("twelve.tst"), QStringLiteral("12"), numberedQuestions(12)));
        m_view->count = count;
        QCOMPARE(pressUntilResult(), asked);
        QCOMPARE(m_run->askedCount(), asked);
        QCOMPARE(pool().size(), 12 - asked);
        QVERIFY(!m_view->nextEnabled);
    }

    void countChangedDuringRun_changesWhereItEnds_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("presses");
        // The new count is typed after the third question was shown.
        QTest::newRow("shorter") << ""
                                 << "2" << 3;
        QTest::newRow("longer") << ""
                                << "7" << 7;
        QTest::newRow("cleared back to 5") << "9"
                                           << "" << 5;
    }
    void countChangedDuringRun_changesWhereItEnds()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, presses);
        startWith(
            writeTest(QDir(m_dir.path()), QStringLiteral("ten.tst"), QStringLiteral("10"), numberedQuestions(10)));
        m_view->count = before;
        m_run->next();
        m_run->next();
        QCOMPARE(m_run->askedCount(), 3);
        QVERIFY(m_view->results.isEmpty());
        m_view->count = after;
        QCOMPARE(pressUntilResult() + 2, presses);
    }

    // A file of exactly the wanted count asks every question once; no question twice.
    void noRepeats_everyQuestionOnce_data()
    {
        QTest::addColumn<int>("drawRule"); // 0 clock-seeded, 1 always first, 2 always last
        QTest::newRow("random") << 0;
        QTest::newRow("first") << 1;
        QTest::newRow("last") << 2;
    }
    void noRepeats_everyQuestionOnce()
    {
        QFETCH(int, drawRule);
        if (drawRule == 1)
            platform::setRandomIndexForTesting([](int) { return 0; });
        if (drawRule == 2)
            platform::setRandomIndexForTesting([](int n) { return n - 1; });
        for (int round = 0; round < 3; ++round) {
            startWith(
                writeTest(QDir(m_dir.path()), QStringLiteral("eight.tst"), QStringLiteral("8"), numberedQuestions(8)));
            m_view->count = QStringLiteral("8");
            m_view->results.clear();
            QStringList shown;
            QCOMPARE(pressUntilResult(&shown), 8);
            QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 8);
            QVERIFY(pool().isEmpty());
        }
    }

    // With the count empty and 8 questions: the result at the fifth press; the total
    // stays 8 all the way (it does not count down).
    void defaultCount_fivePresses_totalDoesNotCountDown()
    {
        startWith(
            writeTest(QDir(m_dir.path()), QStringLiteral("eight.tst"), QStringLiteral("8"), numberedQuestions(8)));
        for (int press = 1; press <= 4; ++press) {
            m_run->next();
            QCOMPARE(m_view->total, QStringLiteral("8"));
            QVERIFY(m_view->results.isEmpty());
            QCOMPARE(pool().size(), 8 - press);
        }
        m_run->next();
        QCOMPARE(m_view->results.size(), 1);
        QVERIFY(m_view->total.isEmpty());
    }

    // The pool runs out before the wanted count: that press ends the run with the result.
    void poolRunsOut_finishesWithResult()
    {
        startWith(
            writeTest(QDir(m_dir.path()), QStringLiteral("three.tst"), QStringLiteral("3"), numberedQuestions(3)));
        m_view->count = QStringLiteral("5");
        m_view->ticks = {true, false}; // first right
        m_run->next();
        m_run->next(); // wrong: nothing ticked
        QVERIFY(m_view->results.isEmpty());
        m_view->ticks = {true, true}; // wrong
        m_run->next();
        QCOMPARE(m_view->results.size(), 1);
        QCOMPARE(m_view->results.first().text, QStringLiteral("Вы закончили тест  с количеством ошибок = 2"));
        QVERIFY(!m_view->nextEnabled);
        QVERIFY(m_view->question.isEmpty());
        QVERIFY(pool().isEmpty());
        QCOMPARE(m_run->askedCount(), 3);
    }

    // After the finish a new start without a count: 5 questions from the re-read file,
    // counters from 0, the earlier run's unasked questions gone.
    void newRunAfterFinish_rereadsFileFromZero()
    {
        const QDir dir(m_dir.path());
        const QString path = writeTest(dir, QStringLiteral("seven.tst"), QStringLiteral("Семь"), numberedQuestions(7));
        startWith(path);
        m_view->count = QStringLiteral("2");
        QCOMPARE(pressUntilResult(), 2);
        QCOMPARE(m_run->errorCount(), 2);
        QCOMPARE(pool().size(), 5);

        // The teacher changed the file in the meantime.
        writeTest(dir, QStringLiteral("seven.tst"), QStringLiteral("Девять"), numberedQuestions(9));
        m_view->results.clear();
        m_run->start();
        QCOMPARE(m_view->caption, QStringLiteral("Девять"));
        QCOMPARE(m_view->total, QStringLiteral("9"));
        QCOMPARE(pool().size(), 9);
        QCOMPARE(m_run->askedCount(), 1);
        QCOMPARE(m_run->errorCount(), 0);
        QVERIFY(m_view->nextEnabled);
        QVERIFY(m_view->count.isEmpty());
        QCOMPARE(pressUntilResult(), 5);
        QCOMPARE(m_view->results.first().text, QStringLiteral("Вы закончили тест  с количеством ошибок = 5"));
    }

    void newRunDuringRun_startsOverFromZero()
    {
        startWith(writeTest(QDir(m_dir.path()), QStringLiteral("six.tst"), QStringLiteral("6"), numberedQuestions(6)));
        m_run->next();
        m_run->next();
        QCOMPARE(m_run->askedCount(), 3);
        QCOMPARE(m_run->errorCount(), 2);
        m_run->start();
        QCOMPARE(m_run->askedCount(), 1);
        QCOMPARE(m_run->errorCount(), 0);
        QCOMPARE(pool().size(), 6);
        QVERIFY(m_view->results.isEmpty());
        QCOMPARE(pressUntilResult(), 5);
    }

    // A run read whole goes on with the questions it began with, whatever becomes of its file.
    // A run drawn from its file cannot draw them once the file is written, replaced or removed:
    // it ends with its result at the next press, having counted what was answered.
    void fileChangedDuringRun_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("written in place") << QStringLiteral("in place");
        QTest::newRow("replaced") << QStringLiteral("replaced");
        QTest::newRow("removed") << QStringLiteral("removed");
    }
    void fileChangedDuringRun()
    {
        QFETCH_GLOBAL(qint64, wholeReadLimit);
        QFETCH(QString, change);
        const QString path =
            writeTest(QDir(m_dir.path()), QStringLiteral("t.tst"), QStringLiteral("Т"), numberedQuestions(6));
        startWith(path);
        m_view->ticks = {false, true}; // wrong
        m_run->next();
        QCOMPARE(m_run->askedCount(), 2);

        const QDateTime later = QDateTime::currentDateTime().addSecs(10);
        if (change == QLatin1String("in place")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(quiz::layout::RecordsOffset));
            QCOMPARE(file.write(QByteArray(20, 'x')), 20);
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("replaced")) {
            writeTest(QDir(m_dir.path()), QStringLiteral("t.tst"), QStringLiteral("Другой"), numberedQuestions(2));
        } else {
            QVERIFY(QFile::remove(path));
        }
        m_view->ticks = {true, false}; // right
        m_run->next();
        if (wholeReadLimit == TestRun::DefaultWholeReadLimit) {
            QVERIFY(m_view->results.isEmpty());
            QCOMPARE(m_run->askedCount(), 3);
            QVERIFY(m_view->question.startsWith(QStringLiteral("Вопрос")));
            QCOMPARE(pool().size(), 4);
            return;
        }
        QCOMPARE(m_view->results.size(), 1);
        QCOMPARE(m_view->results.first().text, TestRun::resultText(1));
        QVERIFY(!m_view->nextEnabled);
        QCOMPARE(m_run->poolSize(), 0);
    }

    void anotherFileChosenDuringRun_changesNothingUntilNextStart()
    {
        const QDir dir(m_dir.path());
        startWith(writeTest(dir, QStringLiteral("a.tst"), QStringLiteral("Первый"), numberedQuestions(4)));
        m_run->next();
        const QString question = m_view->question;
        const QStringList answers = m_view->answers;
        const QList<quiz::QuestionRecord> before = pool();

        const QString other =
            writeTest(dir, QStringLiteral("b.tst"), QStringLiteral("Второй"), {makeQuestion(QStringLiteral("Другой"))});
        m_run->chooseFile(other);
        QCOMPARE(m_run->fileName(), other);
        QCOMPARE(m_view->question, question);
        QCOMPARE(m_view->answers, answers);
        QCOMPARE(pool(), before);
        QCOMPARE(m_view->caption, QStringLiteral("Первый"));
        QCOMPARE(m_run->askedCount(), 2);

        m_run->next(); // the run goes on with the first file's questions
        QVERIFY(m_view->question.startsWith(QStringLiteral("Вопрос")));
        m_run->start();
        QCOMPARE(m_view->caption, QStringLiteral("Второй"));
        QCOMPARE(m_view->question, QStringLiteral("Другой"));
    }

    // A file that cannot be opened: the error goes to the caller (the error box); no stale
    // question stays over the emptied pool and NextButton cannot be pressed.
    void openFailureDuringRun_raisesAndLeavesNothingToPress()
    {
        const QDir dir(m_dir.path());
        const QString good =
            writeTest(dir, QStringLiteral("good.tst"), QStringLiteral("Хороший"), numberedQuestions(4));
        startWith(good);
        m_run->next();
        QCOMPARE(m_run->askedCount(), 2);
        QCOMPARE(m_run->errorCount(), 1);

        const QString missing = dir.absoluteFilePath(QStringLiteral("gone.tst"));
        m_run->chooseFile(missing);
        try {
            m_run->start();
            QFAIL("no error raised");
        } catch (const platform::FileOpenError &e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(missing))),
                qPrintable(e.message()));
        }
        QVERIFY(pool().isEmpty());
        QVERIFY(!m_view->nextEnabled);
        QVERIFY(m_view->question.isEmpty());
        QVERIFY(m_view->answers.isEmpty());
        QVERIFY(!m_run->isAsking());
        // The rest stays as it was.
        QCOMPARE(m_view->caption, QStringLiteral("Хороший"));
        QCOMPARE(m_view->total, QStringLiteral("4"));
        QCOMPARE(m_run->askedCount(), 2);
        QCOMPARE(m_run->errorCount(), 1);
        QVERIFY(m_view->results.isEmpty());

        // Choosing the good file again starts normally.
        m_run->chooseFile(good);
        m_run->start();
        QVERIFY(m_view->nextEnabled);
        QCOMPARE(m_run->askedCount(), 1);
    }

    void openFailure_atFirstStart()
    {
        m_run->chooseFile(m_dir.filePath(QStringLiteral("missing.tst")));
        QVERIFY_THROWS_EXCEPTION(platform::FileOpenError, m_run->start());
        QCOMPARE(m_view->caption, QStringLiteral("start caption"));
        QVERIFY(!m_view->nextEnabled);
        QVERIFY(m_view->results.isEmpty());
    }

    // A wrong signature during a run is refused silently: the caption keeps the title,
    // and nothing is left to draw from.
    void wrongSignatureDuringRun_silentCaptionKept()
    {
        startWith(fixturePath(QStringLiteral("three_questions.tst")));
        m_run->chooseFile(fixturePath(QStringLiteral("sig_byte2.tst")));
        m_run->start();
        QCOMPARE(m_view->caption, QStringLiteral("Русский язык: буквы Ё и ё, № 1"));
        QCOMPARE(m_view->total, QStringLiteral("3"));
        QVERIFY(m_view->results.isEmpty());
        QVERIFY(!m_view->nextEnabled);
        QVERIFY(m_view->question.isEmpty());
        QVERIFY(m_view->answers.isEmpty());
        QVERIFY(pool().isEmpty());
        QCOMPARE(m_run->askedCount(), 0);
        QCOMPARE(m_run->errorCount(), 0);
    }

    // NextButton is offered only while a question is on screen; a caller that presses it
    // otherwise gets the list index error, never a draw from an empty pool.
    void nextWithoutQuestion_isAListIndexError()
    {
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, m_run->next());
        startWith(fixturePath(QStringLiteral("three_questions.tst")));
        m_view->count = QStringLiteral("1");
        m_run->next();
        QCOMPARE(m_view->results.size(), 1);
        QVERIFY_THROWS_EXCEPTION(platform::ListIndexError, m_run->next());
        QCOMPARE(m_view->results.size(), 1);
        QCOMPARE(m_run->errorCount(), 1);
        QCOMPARE(pool().size(), 2);
    }

    void drawFromEmptyPool_isAListIndexError()
    {
        try {
            m_run->ShowRandomQuestion();
            QFAIL("no error raised");
        } catch (const platform::ListIndexError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (0)"));
        }
        QCOMPARE(m_run->askedCount(), 0);
        QVERIFY(m_view->calls.isEmpty());
    }

    void releasePool_dropsQuestions()
    {
        startWith(fixturePath(QStringLiteral("three_questions.tst")));
        m_run->releasePool();
        QVERIFY(pool().isEmpty());
        QVERIFY(!m_run->isAsking());
    }
};

QTEST_GUILESS_MAIN(TestRunTest)
#include "tst_testrun.moc"
