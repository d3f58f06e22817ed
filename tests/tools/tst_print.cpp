// The printed test: where the questions fall on the A4 pages, the answer pages, the font, and
// a PDF with as many pages as the layout says.

#include "Print.h"

#include "common/TestFile.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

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

Printed print(const quiz::TestContents &test, bool key)
{
    Printed p;
    QBuffer buffer(&p.pdf);
    buffer.open(QIODevice::WriteOnly);
    const auto pages = quiztool::printTest(test, key, buffer);
    if (pages)
        p.pages = *pages;
    return p;
}

int pdfPages(const QByteArray &pdf)
{
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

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
