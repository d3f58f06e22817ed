#include "TestText.h"

#include "Question.h"

namespace quiztool {
namespace {

using Kind = quiz::TestFileFinding::Kind;

QString hex(qint64 byte)
{
    return QStringLiteral("0x") + QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString bytes(qint64 n)
{
    return QStringLiteral("%1 %2").arg(n).arg(
        plural(n, QStringLiteral("байт"), QStringLiteral("байта"), QStringLiteral("байт")));
}

// Continuation lines of a text are indented under its first.
QString indented(const QString &text, int indent)
{
    QString out = text;
    return out.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

} // namespace

QString plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 last2 = (n < 0 ? -n : n) % 100;
    const qint64 last = last2 % 10;
    if (last2 >= 11 && last2 <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

QString showTest(const quiz::TestContents &test, bool key)
{
    const QString title = test.TestName.text();
    QString out = title.isEmpty() ? QStringLiteral("(без названия)") : indented(title, 0);
    out += QLatin1Char('\n');
    if (test.Questions.isEmpty())
        out += QStringLiteral("\n(вопросов нет)\n");
    for (qsizetype i = 0; i < test.Questions.size(); ++i) {
        const Question q = questionOf(test.Questions[i]);
        const QString number = QStringLiteral("%1. ").arg(i + 1);
        out += QLatin1Char('\n') + number + indented(q.text, int(number.size())) + QLatin1Char('\n');
        if (q.answers.isEmpty())
            out += QStringLiteral("   (без вариантов ответа)\n");
        for (qsizetype a = 0; a < q.answers.size(); ++a) {
            out += (key && q.answers[a].right) ? QStringLiteral(" + ") : QStringLiteral("   ");
            out += answerLetter(int(a)) + QStringLiteral(") ") + indented(q.answers[a].text, 6) + QLatin1Char('\n');
        }
    }
    return out;
}

QString describeFinding(const quiz::TestFileFinding &f)
{
    const int question = f.question + 1;
    switch (f.kind) {
    case Kind::TooShort:
        if (f.value == 0)
            return QStringLiteral("не файл теста: файл пуст");
        return QStringLiteral("не файл теста: в нём всего %1, а одна подпись занимает 5").arg(bytes(f.value));
    case Kind::WrongSignature:
        return QStringLiteral("не файл теста: байт подписи %1 вместо %2").arg(hex(f.value), hex(f.other));
    case Kind::HeaderCut:
        return QStringLiteral("не файл теста: он обрывается в заголовке, есть %1 из %2")
            .arg(bytes(f.value))
            .arg(quiz::layout::HeaderSize);
    case Kind::NegativeQuestionCount:
        return QStringLiteral("число вопросов %1 меньше нуля: тест читается как тест без вопросов").arg(f.value);
    case Kind::RecordsMissing:
        return QStringLiteral("объявлено вопросов: %1, а целых записей в файле: %2 — файл обрезан")
            .arg(f.value)
            .arg(f.other);
    case Kind::RecordCut:
        return QStringLiteral("запись вопроса %1 неполна: есть %2 из %3")
            .arg(question)
            .arg(bytes(f.value))
            .arg(quiz::layout::RecordSize);
    case Kind::BytesAfterRecords:
        return QStringLiteral("после последней записи ещё %1, их не читает ни одна программа").arg(bytes(f.value));
    case Kind::AnswerCountOutOfRange:
        return QStringLiteral("вопрос %1: число ответов %2 вне 0..%3 (%4)")
            .arg(question)
            .arg(f.value)
            .arg(quiz::QuestionRecord::MaxAnswers)
            .arg(f.value < 0 ? QStringLiteral("читается как вопрос без ответов")
                             : QStringLiteral("читаются первые %1").arg(quiz::QuestionRecord::MaxAnswers));
    case Kind::FlagNotZeroOrOne:
        return QStringLiteral("вопрос %1, ответ %2): отметка %3 — не 0 и не 1, на такой вопрос не ответить верно")
            .arg(question)
            .arg(answerLetter(f.answer))
            .arg(f.value);
    case Kind::EmptyQuestionText:
        return QStringLiteral("вопрос %1: пустой текст вопроса").arg(question);
    case Kind::NoRightAnswer:
        return QStringLiteral("вопрос %1: ни один ответ не отмечен верным").arg(question);
    }
    return {};
}

} // namespace quiztool
