// Aiken: a question line, its answers "A. ..." or "A) ...", then "ANSWER: A"; one right
// answer per question.

#include "Formats.h"
#include "TextLines.h"
#include "Utf8Writer.h"

#include <QRegularExpression>

namespace quiztool {
namespace {

class AikenReader
{
public:
    explicit AikenReader(ImportSink &sink) : m_sink(sink) {}

    void line(const QString &raw, int number)
    {
        static const QRegularExpression option(QStringLiteral("^([A-Z])[.)](?:[ \\t]+(.*))?$"));
        static const QRegularExpression answer(
            QStringLiteral("^ANSWER:\\s*(.*)$"), QRegularExpression::CaseInsensitiveOption);
        const QString text = raw.trimmed();
        if (text.isEmpty()) {
            if (!m_skipping && m_started)
                unfinished();
            reset();
            return;
        }
        if (m_skipping) {
            if (answer.match(text).hasMatch())
                reset();
            return;
        }
        if (!m_started) {
            m_started = true;
            m_q = Question();
            m_q.line = number;
        }
        if (const QRegularExpressionMatch m = answer.match(text); m.hasMatch())
            return finish(m.captured(1).trimmed());
        if (const QRegularExpressionMatch m = option.match(text); m.hasMatch() && !m_q.text.isEmpty()) {
            m_letters += m.captured(1).at(0);
            m_q.answers.append(Answer{m.captured(2).trimmed(), false});
            return;
        }
        if (!m_q.answers.isEmpty()) {
            m_sink.report(Problem::Malformed,
                QStringLiteral("строка %1: после вариантов ответа ждали «ANSWER:»; вопрос пропущен").arg(number),
                m_q.line);
            m_skipping = true;
            return;
        }
        m_q.text += (m_q.text.isEmpty() ? QString() : QStringLiteral("\n")) + text;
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
        m_sink.report(Problem::Malformed,
            m_q.answers.isEmpty() ? QStringLiteral("вопрос без вариантов ответа и без «ANSWER:»; пропущен")
                                  : QStringLiteral("нет строки «ANSWER:»; вопрос пропущен"),
            m_q.line);
    }

    void finish(const QString &letter)
    {
        const qsizetype at = letter.size() == 1 ? m_letters.indexOf(letter.at(0).toUpper()) : -1;
        if (m_q.answers.isEmpty())
            m_sink.report(Problem::Malformed, QStringLiteral("«ANSWER:» без вариантов ответа; пропущен"), m_q.line);
        else if (at < 0)
            m_sink.report(Problem::Malformed,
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
    TextLines lines(bytes);
    QString line;
    while (lines.next(line))
        reader.line(line, lines.lineNumber());
    reader.end();
    lines.reportEncoding(sink);
}

bool exportAiken(const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    // Aiken has no escapes: every character stands for itself.
    static const Cp1251Escapes asTheyAre([](QChar) { return QString(); });
    Utf8Writer w(out);
    ExportRules rules;
    rules.singleOnly = true;
    rules.keepsLineBreaks = false;
    const bool written = forEachExpressible(records, rules, diagnostics, [&](const ExportQuestion &q, int) {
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
