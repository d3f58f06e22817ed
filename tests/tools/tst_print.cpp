// The printed test: where the questions fall on the A4 pages, the answer pages, the font, and
// a PDF with as many pages as the layout says.

#include "Print.h"
#include "Question.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

#include <QTest>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QString longText(const QString &head)
{
    QString s = head;
    while (s.size() < 255)
        s += u" слово"_s;
    return s.left(255);
}

quiz::QuestionRecord question(const QString &text, int answers, int right = 0)
{
    quiz::QuestionRecord r;
    r.QuestionText = text;
    r.AnswerCount = answers;
    for (int i = 0; i < answers; ++i) {
        r.Answers[std::size_t(i)] = longText(u"Ответ %1"_s.arg(i + 1));
        r.RightFlags[std::size_t(i)] = i == right ? 1 : 0;
    }
    return r;
}

quiz::TestContents testOf(const QList<quiz::QuestionRecord> &questions, const QString &title = u"Контрольная"_s)
{
    quiz::TestContents t;
    t.TestName = title;
    t.Questions = questions;
    return t;
}

struct Printed
{
    quiztool::PrintedPages pages;
    QByteArray pdf;
};

Printed print(const quiz::TestContents &test, bool key, int variants = 0, quint64 seed = 0)
{
    Printed p;
    QBuffer buffer(&p.pdf);
    buffer.open(QIODevice::WriteOnly);
    quiztool::PrintOptions options;
    options.key = key;
    options.variants = variants;
    options.seed = seed;
    const auto pages = quiztool::printTest(test, options, buffer);
    if (pages)
        p.pages = *pages;
    return p;
}

bool isPermutation(QList<int> order, int n)
{
    std::sort(order.begin(), order.end());
    QList<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    return order == all;
}

// The key line of the question at a place, from the record and the variant's order alone.
QString expectedKey(const quiz::QuestionRecord &r, const QList<int> &answers, int place)
{
    QStringList letters;
    for (int letter = 0; letter < answers.size(); ++letter) {
        if (r.RightFlags[std::size_t(answers[letter])] == 1)
            letters << quiztool::answerLetter(letter);
    }
    const QString key = answers.isEmpty()   ? u"без вариантов ответа"_s
                        : letters.isEmpty() ? u"нет верного ответа"_s
                                            : letters.join(u", "_s);
    return u"%1. %2"_s.arg(place + 1).arg(key);
}

int pdfPages(const QByteArray &pdf)
{
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

Q_DECLARE_METATYPE(quiz::TestContents)

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void font_isTheStandInForArial()
    {
        const Printed p = print(testOf({question(u"Вопрос"_s, 2)}), false);
        QCOMPARE(p.pages.fontFamily, u"Liberation Sans"_s);
    }

    void questions_moveWholeToTheNextPage()
    {
        // Forty questions of eleven long answers: several to a page, never one cut in two.
        QList<quiz::QuestionRecord> questions;
        for (int i = 0; i < 40; ++i)
            questions << question(longText(u"Вопрос %1"_s.arg(i + 1)), 11, i % 11);
        const Printed p = print(testOf(questions), false);
        QCOMPARE(p.pages.questionPage.size(), 40);
        QVERIFY2(p.pages.pageCount > 10, qPrintable(QString::number(p.pages.pageCount)));
        for (int i = 0; i < 40; ++i) {
            QVERIFY2(!p.pages.questionSplit[i], qPrintable(u"question %1"_s.arg(i + 1)));
            if (i > 0)
                QVERIFY(p.pages.questionPage[i] >= p.pages.questionPage[i - 1]);
        }
        QCOMPARE(p.pages.questionPage.last(), p.pages.pageCount - 1);
        QCOMPARE(p.pages.keyPage, -1);
        QVERIFY(p.pdf.startsWith("%PDF-"));
        QCOMPARE(pdfPages(p.pdf), p.pages.pageCount);
    }

    void questionLongerThanAPage_goesOn_andTheNextStartsAfterIt()
    {
        // Every answer of 128 short lines: the question cannot fit on one page.
        quiz::QuestionRecord tall = question(u"Длинный"_s, 11);
        QString lines;
        for (int i = 0; i < 127; ++i)
            lines += u"я\n"_s;
        for (auto &answer : tall.Answers)
            answer = lines;
        const Printed p = print(testOf({question(u"Первый"_s, 2), tall, question(u"Третий"_s, 2)}), false);
        QCOMPARE(p.pages.questionSplit, (QList<bool>{false, true, false}));
        QCOMPARE(p.pages.questionPage.first(), 0);
        QVERIFY(p.pages.questionPage.last() > p.pages.questionPage[1]);
        QCOMPARE(pdfPages(p.pdf), p.pages.pageCount);
    }

    void key_isOnPagesOfItsOwnAtTheEnd()
    {
        QList<quiz::QuestionRecord> questions{
            question(u"Один"_s, 3, 1), question(u"Без ответов"_s, 0), question(u"Без верного"_s, 2, -1)};
        const Printed without = print(testOf(questions), false);
        const Printed with = print(testOf(questions), true);
        QCOMPARE(without.pages.pageCount, 1);
        QCOMPARE(with.pages.keyPage, 1);
        QCOMPARE(with.pages.pageCount, 2);
        QCOMPARE(with.pages.questionPage, without.pages.questionPage);
        QCOMPARE(pdfPages(with.pdf), 2);
    }

    void manyAnswers_keyGoesOnToMorePages()
    {
        QList<quiz::QuestionRecord> questions;
        for (int i = 0; i < 300; ++i)
            questions << question(u"В%1"_s.arg(i), 2);
        const Printed p = print(testOf(questions), true);
        QVERIFY(p.pages.keyPage > 0);
        QVERIFY(p.pages.pageCount > p.pages.keyPage + 1);
        QCOMPARE(pdfPages(p.pdf), p.pages.pageCount);
    }

    void variants_holdEveryQuestionAndAnswerOnce_withTheirOwnKeys_data()
    {
        QTest::addColumn<quiz::TestContents>("test");
        QTest::addColumn<int>("variants");
        const QDir fixtures(QStringLiteral(QUIZ_FIXTURES_DIR));
        for (const char *name : {"three_questions.tst", "eleven_answers.tst", "max_length.tst", "garbage.tst"}) {
            const auto test = quiz::ReadTestFile(fixtures.filePath(QString::fromLatin1(name)));
            QVERIFY2(test, name);
            for (int n : {2, 30})
                QTest::addRow("%s, %d variants", name, n) << *test << n;
        }
        QList<quiz::QuestionRecord> many;
        for (int i = 0; i < 40; ++i)
            many << question(u"Вопрос %1"_s.arg(i + 1), 1 + i % 11, i % 11 == 3 ? -1 : i % (1 + i % 11));
        QTest::newRow("forty questions, 7 variants") << testOf(many) << 7;
    }

    void variants_holdEveryQuestionAndAnswerOnce_withTheirOwnKeys()
    {
        QFETCH(quiz::TestContents, test);
        QFETCH(int, variants);
        const int n = int(test.Questions.size());
        const Printed p = print(test, true, variants, 4242);
        QCOMPARE(p.pages.orders.size(), variants);
        QCOMPARE(p.pages.keys.size(), variants);
        QCOMPARE(p.pages.variantPage.size(), variants);
        QCOMPARE(p.pages.variantKeyPage.size(), variants);
        QCOMPARE(p.pages.questionPage.size(), variants * n);
        for (int v = 0; v < variants; ++v) {
            const quiztool::VariantOrder &order = p.pages.orders[v];
            QVERIFY2(isPermutation(order.questions, n), qPrintable(u"variant %1"_s.arg(v + 1)));
            QCOMPARE(p.pages.headings[v], (QStringList{test.TestName.text(), u"Вариант %1"_s.arg(v + 1),
                                              u"Фамилия, имя"_s, u"Класс"_s, u"Дата"_s}));
            QCOMPARE(order.answers.size(), n);
            QCOMPARE(p.pages.keys[v].size(), n);
            for (int place = 0; place < n; ++place) {
                const quiz::QuestionRecord &r = test.Questions[order.questions[place]];
                QVERIFY(isPermutation(order.answers[place], r.answersInUse()));
                QCOMPARE(p.pages.keys[v][place], expectedKey(r, order.answers[place], place));
            }
            // Each variant and each key from a page of its own, the keys after every variant.
            if (v > 0) {
                QVERIFY(p.pages.variantPage[v] > p.pages.variantPage[v - 1]);
                QVERIFY(p.pages.variantKeyPage[v] > p.pages.variantKeyPage[v - 1]);
            }
            if (n > 0)
                QCOMPARE(p.pages.questionPage[v * n], p.pages.variantPage[v]);
        }
        QVERIFY(p.pages.variantKeyPage.first() > p.pages.questionPage.last());
        QCOMPARE(p.pages.keyPage, p.pages.variantKeyPage.first());
        QCOMPARE(pdfPages(p.pdf), p.pages.pageCount);
    }

    void variants_followTheSeed()
    {
        QList<quiz::QuestionRecord> questions;
        for (int i = 0; i < 12; ++i)
            questions << question(u"Вопрос %1"_s.arg(i + 1), 4, i % 4);
        const quiz::TestContents test = testOf(questions);
        const auto orders = [&](int n, quint64 seed) { return quiztool::variantOrders(test, n, seed); };
        const auto same = [](const quiztool::VariantOrder &a, const quiztool::VariantOrder &b) {
            return a.questions == b.questions && a.answers == b.answers;
        };
        // The same seed, the same variants; a variant does not depend on how many are printed.
        const QList<quiztool::VariantOrder> five = orders(5, 77);
        const QList<quiztool::VariantOrder> again = orders(5, 77);
        const QList<quiztool::VariantOrder> two = orders(2, 77);
        for (int v = 0; v < 5; ++v)
            QVERIFY(same(five[v], again[v]));
        QVERIFY(same(two[0], five[0]) && same(two[1], five[1]));
        // Variants differ from each other and from another seed's.
        QVERIFY(!same(five[0], five[1]));
        QVERIFY(!same(orders(2, 78)[0], five[0]));
        // The orders of one seed stay what they were: a teacher prints the same variants a year on.
        QCOMPARE(orders(2, 1)[1].questions, (QList<int>{8, 5, 10, 4, 7, 0, 3, 6, 11, 9, 1, 2}));
        QCOMPARE(orders(2, 1)[1].answers[0], (QList<int>{0, 3, 1, 2}));
    }

    void withoutVariants_theTestKeepsItsOrder_andHasThePupilLines()
    {
        const Printed p = print(testOf({question(u"Один"_s, 3, 1), question(u"Два"_s, 2, 0)}), true);
        QCOMPARE(p.pages.orders.size(), 1);
        QCOMPARE(p.pages.orders.first().questions, (QList<int>{0, 1}));
        QCOMPARE(p.pages.orders.first().answers, (QList<QList<int>>{{0, 1, 2}, {0, 1}}));
        QCOMPARE(p.pages.keys.first(), (QStringList{u"1. б"_s, u"2. а"_s}));
        QCOMPARE(p.pages.variantPage, QList<int>{0});
        QCOMPARE(p.pages.headings, (QList<QStringList>{{u"Контрольная"_s, u"Фамилия, имя"_s, u"Класс"_s, u"Дата"_s}}));
    }

    void emptyTest_isOnePage()
    {
        const Printed p = print(testOf({}, QString()), true);
        QCOMPARE(p.pages.pageCount, 2);
        QCOMPARE(p.pages.keyPage, 1);
        const Printed plain = print(testOf({}, QString()), false);
        QCOMPARE(plain.pages.pageCount, 1);
        QCOMPARE(pdfPages(plain.pdf), 1);
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
