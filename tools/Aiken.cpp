#include "Aiken.h"
#include "TextLines.h"
#include "Utf8Writer.h"

#include "common/Cp1251.h"

#include <QStringView>

namespace quiztool {
namespace {

// "ANSWER:" in any case at the start of a line; rest is what follows it. A long s (ſ) counts
// as an s, as a case-blind pattern takes it.
bool isAnswerLine(QStringView text, QStringView &rest)
{
    constexpr QStringView Word = u"answer";
    if (text.size() <= Word.size() || text[Word.size()] != u':')
        return false;
    for (qsizetype i = 0; i < Word.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != Word[i].unicode() && !(Word[i] == u's' && c == u'\u017F'))
            return false;
    }
    rest = text.sliced(Word.size() + 1);
    return true;
}

// "A." or "A)" at the start of a line, with or without a blank before the answer's text
// (rest), as the platform reads it.
bool isOptionLine(QStringView text, QChar &letter, QStringView &rest)
{
    if (text.size() < 2 || text[0] < u'A' || text[0] > u'Z' || (text[1] != u'.' && text[1] != u')'))
        return false;
    letter = text[0];
    rest = text.sliced(2);
    return true;
}

// The longest text a question may have, in bytes of a line or characters of its text.
constexpr qsizetype MaxTextLength = qsizetype(1) << 20;

class AikenReader
{
public:
    explicit AikenReader(ImportSink &sink) : m_sink(sink) {}

    // A line of the input, which holds no line break.
    void line(const QString &raw, int number)
    {
        const QStringView text = QStringView(raw).trimmed();
        QStringView rest;
        if (text.isEmpty()) {
            if (!m_skipping && m_started)
                unfinished();
            reset();
            return;
        }
        if (m_skipping) {
            if (isAnswerLine(text, rest))
                reset();
            return;
        }
        if (!m_started) {
            m_started = true;
            m_q = Question();
            m_q.line = number;
        }
        if (isAnswerLine(text, rest))
            return finish(rest.trimmed().toString());
        if (QChar letter; isOptionLine(text, letter, rest) && !m_q.text.isEmpty()) {
            m_letters += letter;
            m_q.answers.append(Answer{rest.trimmed().toString(), false});
            return;
        }
        if (!m_q.answers.isEmpty()) {
            m_sink.skip(Problem::Malformed,
                QStringLiteral("строка %1: после вариантов ответа ждали «ANSWER:»; вопрос пропущен").arg(number),
                m_q.line);
            m_skipping = true;
            return;
        }
        if (!m_q.text.isEmpty())
            m_q.text += QLatin1Char('\n');
        m_q.text += text;
        // Many lines without an answer make no question either.
        if (m_q.text.size() > MaxTextLength)
            tooLong(number);
    }

    // A line too long to read: the question it is in is left out.
    void tooLong(int number)
    {
        if (!m_skipping) {
            m_sink.skip(Problem::Malformed,
                QStringLiteral("строка длиннее %1 МиБ — такой в банке вопросов не бывает; вопрос пропущен")
                    .arg(MaxTextLength >> 20),
                m_started ? m_q.line : number);
            m_skipping = true;
        }
    }

    void end()
    {
        if (!m_skipping && m_started)
            unfinished();
    }

private:
    void reset()
    {
        m_started = m_skipping = false;
        m_letters.clear();
    }

    void unfinished()
    {
        m_sink.skip(Problem::Malformed,
            m_q.answers.isEmpty() ? QStringLiteral("вопрос без вариантов ответа и без «ANSWER:»; пропущен")
                                  : QStringLiteral("нет строки «ANSWER:»; вопрос пропущен"),
            m_q.line);
    }

    void finish(const QString &letter)
    {
        const qsizetype at = letter.size() == 1 ? m_letters.indexOf(letter.at(0).toUpper()) : -1;
        if (m_q.answers.isEmpty())
            m_sink.skip(Problem::Malformed, QStringLiteral("«ANSWER:» без вариантов ответа; пропущен"), m_q.line);
        else if (m_q.answers.size() < 2)
            // The platform refuses such a question too: a choice needs two answers at least.
            m_sink.skip(Problem::Malformed,
                QStringLiteral("у вопроса один вариант ответа, а нужно хотя бы два; вопрос пропущен"), m_q.line);
        else if (at < 0)
            m_sink.skip(Problem::Malformed,
                QStringLiteral("в «ANSWER: %1» нет буквы одного из вариантов; вопрос пропущен").arg(letter), m_q.line);
        else {
            m_q.answers[at].right = true;
            m_sink.add(std::move(m_q));
        }
        // The next line begins a question, with or without a blank line between.
        reset();
    }

    ImportSink &m_sink;
    Question m_q;
    QString m_letters;
    bool m_started = false;
    bool m_skipping = false;
};

} // namespace

void importAiken(QByteArrayView bytes, ImportSink &sink)
{
    AikenReader reader(sink);
    TextLines lines(bytes, sink);
    QString line;
    for (;;) {
        if (lines.nextLineBytes() > MaxTextLength) {
            lines.skipLine();
            reader.tooLong(lines.lineNumber());
            continue;
        }
        if (!lines.next(line))
            break;
        reader.line(line, lines.lineNumber());
    }
    reader.end();
}

bool exportAiken(const QString &, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    // Aiken has no escapes: every character stands for itself.
    static const Cp1251Escapes asTheyAre([](QChar) { return QString(); });
    Utf8Writer w(out);
    ExportRules rules;
    rules.singleOnly = true;
    rules.minAnswers = 2;
    rules.keepsLineBreaks = false;
    const bool written = forEachExpressible(records, rules, diagnostics, [&](const ExportQuestion &q, int number) {
        // Such a line would be read back as the end of a question that has no answers yet.
        const QString text = quiz::cp1251::decode(q.text).trimmed();
        if (QStringView rest; isAnswerLine(text, rest)) {
            diagnostics.append(Diagnostic{Problem::NotExpressible,
                QStringLiteral("текст вопроса начинается с «ANSWER:», а в формате Aiken так начинается строка "
                               "верного ответа; пропущен"),
                0, number, {}});
            return true;
        }
        w.text(q.text, asTheyAre) << u"\n";
        char16_t right = 0;
        for (int i = 0; i < q.answerCount; ++i) {
            const char16_t letter = char16_t(u'A' + i);
            w << QStringView(&letter, 1) << u". ";
            w.text(q.answers[std::size_t(i)], asTheyAre) << u"\n";
            if (q.right[std::size_t(i)])
                right = letter;
        }
        w << u"ANSWER: " << QStringView(&right, 1) << u"\n\n";
        return w.ok();
    });
    return w.flush() && written;
}

} // namespace quiztool
