// GIFT, the platform's text format for questions: one question per block of lines, blocks
// parted by blank lines, the answers in braces.

#include "Formats.h"
#include "Html.h"
#include "TextLines.h"
#include "Utf8Writer.h"

#include <QIODevice>
#include <QRegularExpression>

namespace quiztool {
namespace {

// The text of a question block with its escapes undone, remembering which characters were
// escaped: only the others have their special meaning (~ = # { } : and the pairs :: ->).
class Escaped
{
public:
    static Escaped fromSource(QStringView source)
    {
        Escaped e;
        e.m_text.reserve(source.size());
        e.m_escaped.reserve(source.size());
        for (qsizetype i = 0; i < source.size(); ++i) {
            const QChar c = source[i];
            if (c == u'\\' && i + 1 < source.size()) {
                const QChar next = source[i + 1];
                if (next == u'n' || QStringView(u"~=#{}:\\").contains(next)) {
                    e.m_text += next == u'n' ? QChar(u'\n') : next;
                    e.m_escaped += '\1';
                    ++i;
                    continue;
                }
            }
            e.m_text += c;
            e.m_escaped += '\0';
        }
        return e;
    }

    // Text whose characters have no special meaning.
    static Escaped literal(QStringView text)
    {
        Escaped e;
        e.m_text = text.toString();
        e.m_escaped = QByteArray(text.size(), '\1');
        return e;
    }
    Escaped &append(const Escaped &more)
    {
        m_text += more.m_text;
        m_escaped += more.m_escaped;
        return *this;
    }

    qsizetype size() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }

    // Whether an unescaped token starts at i.
    bool at(qsizetype i, QStringView token) const
    {
        if (i < 0 || i + token.size() > size())
            return false;
        for (qsizetype k = 0; k < token.size(); ++k) {
            if (m_escaped[i + k] || m_text[i + k] != token[k])
                return false;
        }
        return true;
    }
    qsizetype find(QStringView token, qsizetype from = 0) const
    {
        for (qsizetype i = from; i + token.size() <= size(); ++i) {
            if (at(i, token))
                return i;
        }
        return -1;
    }
    bool contains(QStringView token) const { return find(token) >= 0; }

    Escaped mid(qsizetype pos, qsizetype length = -1) const
    {
        Escaped e;
        e.m_text = m_text.mid(pos, length);
        e.m_escaped = m_escaped.mid(pos, length);
        return e;
    }
    Escaped trimmed() const
    {
        qsizetype start = 0, end = size();
        while (start < end && m_text[start].isSpace())
            ++start;
        while (end > start && m_text[end - 1].isSpace())
            --end;
        return mid(start, end - start);
    }

private:
    QString m_text;
    QByteArray m_escaped;
};

enum class TextFormat { Moodle, Html, Plain, Markdown };

// Takes a leading [html], [moodle], [plain] or [markdown] off the text.
Escaped takeFormat(const Escaped &text, TextFormat &format)
{
    static const std::pair<const char16_t *, TextFormat> prefixes[] = {{u"[html]", TextFormat::Html},
        {u"[moodle]", TextFormat::Moodle}, {u"[plain]", TextFormat::Plain}, {u"[markdown]", TextFormat::Markdown}};
    for (const auto &[prefix, f] : prefixes) {
        if (text.at(0, prefix)) {
            format = f;
            return text.mid(QStringView(prefix).size());
        }
    }
    return text;
}

// The plain text of a question or answer written in the given format.
QString plainText(const Escaped &text, TextFormat format, bool &hadImage)
{
    if (format != TextFormat::Html)
        return text.trimmed().text();
    PlainText plain = htmlToPlain(text.text());
    hadImage = hadImage || plain.hadImage;
    return plain.text;
}

struct Weighted
{
    Escaped text;
    double fraction = 0;
    bool equalsSign = false;
};

// "%50%text" after a ~: the weight in percent and the rest; text as it stands otherwise.
void takeWeight(Weighted &answer)
{
    if (!answer.text.at(0, u"%"))
        return;
    const qsizetype end = answer.text.find(u"%", 1);
    if (end < 0)
        return;
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString weight = answer.text.text().mid(1, end - 1);
    if (!number.match(weight).hasMatch())
        return;
    answer.fraction = weight.toDouble() / 100.0;
    answer.text = answer.text.mid(end + 1);
}

// Splits the answers of a multiple-choice question at every unescaped ~ and =.
QList<Weighted> splitChoices(const Escaped &answers)
{
    QList<Weighted> out;
    qsizetype start = 0;
    bool equals = false;
    bool first = true;
    const auto flush = [&](qsizetype end) {
        Weighted w;
        w.text = answers.mid(start, end - start).trimmed();
        w.equalsSign = equals;
        // Text before the first ~ or = is an answer only when there is some.
        if (!first || !w.text.isEmpty()) {
            if (equals)
                w.fraction = 1;
            else
                takeWeight(w);
            out.append(w);
        }
        first = false;
    };
    for (qsizetype i = 0; i < answers.size(); ++i) {
        if (answers.at(i, u"~") || answers.at(i, u"=")) {
            flush(i);
            equals = answers.at(i, u"=");
            start = i + 1;
        }
    }
    flush(answers.size());
    return out;
}

class GiftReader
{
public:
    explicit GiftReader(ImportSink &sink) : m_sink(sink) {}

    void block(const QString &source, int line)
    {
        m_line = line;
        m_name.clear();
        // The category line is taken as written: its path has no escapes.
        const QString trimmed = source.trimmed();
        if (trimmed.startsWith(QLatin1String("$CATEGORY:"))) {
            m_sink.category(categoryName(trimmed.mid(10).trimmed()));
            return;
        }
        const Escaped text = Escaped::fromSource(trimmed);
        if (!text.isEmpty())
            question(text);
    }

private:
    void skip(Problem problem, const QString &why) { m_sink.report(problem, why, m_line, m_name); }
    void skipType(const QString &type)
    {
        skip(Problem::SkippedType, QStringLiteral("вопрос типа «%1» в тест не перенести; пропущен").arg(type));
    }

    void question(Escaped text)
    {
        if (text.at(0, u"::")) {
            const qsizetype end = text.find(u"::", 2);
            if (end < 0)
                return skip(Problem::Malformed, QStringLiteral("имя вопроса без закрывающего «::»; пропущен"));
            m_name = text.mid(2, end - 2).trimmed().text();
            text = text.mid(end + 2).trimmed();
        }
        const qsizetype open = text.find(u"{");
        if (open < 0)
            return skipType(QStringLiteral("описание"));
        const qsizetype close = text.find(u"}", open + 1);
        if (close < 0)
            return skip(Problem::Malformed, QStringLiteral("нет закрывающей «}» после ответов; пропущен"));
        const Escaped after = text.mid(close + 1).trimmed();
        if (after.contains(u"{"))
            return skip(Problem::Malformed, QStringLiteral("несколько блоков ответов в одном вопросе; пропущен"));

        // Answers inside the sentence leave a gap in it, as the platform shows it.
        Escaped sentence = text.mid(0, open);
        if (!after.isEmpty())
            sentence.append(Escaped::literal(u"_____")).append(text.mid(close + 1));
        TextFormat format = TextFormat::Moodle;
        bool hadImage = false;
        const Escaped body = takeFormat(sentence.trimmed(), format);
        const QString plain = plainText(body, format, hadImage);

        Escaped answers = text.mid(open + 1, close - open - 1);
        // General feedback after #### is dropped with the rest of the feedback.
        if (const qsizetype general = answers.find(u"####"); general >= 0)
            answers = answers.mid(0, general);
        answers = answers.trimmed();

        Question q;
        q.text = plain;
        q.line = m_line;
        q.name = m_name;
        if (answers.isEmpty())
            return skipType(QStringLiteral("эссе"));
        if (answers.at(0, u"#"))
            return skipType(QStringLiteral("числовой ответ"));
        if (answers.contains(u"~")) {
            choices(answers, format, q, hadImage);
        } else if (answers.contains(u"=") && answers.contains(u"->")) {
            return skipType(QStringLiteral("на соответствие"));
        } else {
            const qsizetype feedback = answers.find(u"#");
            const QString word = (feedback < 0 ? answers : answers.mid(0, feedback)).trimmed().text();
            const bool isTrue = word == u"T" || word == u"TRUE";
            if (!isTrue && word != u"F" && word != u"FALSE")
                return skipType(QStringLiteral("короткий ответ"));
            q.answers = {Answer{QStringLiteral("Верно"), isTrue}, Answer{QStringLiteral("Неверно"), !isTrue}};
        }
        if (hadImage)
            skip(Problem::ImageDropped, QStringLiteral("картинки в тест не переносятся и опущены"));
        m_sink.add(q);
    }

    void choices(const Escaped &answers, TextFormat format, Question &q, bool &hadImage)
    {
        QList<WeightedAnswer> weighted;
        for (Weighted &w : splitChoices(answers)) {
            // Feedback after # is dropped.
            if (const qsizetype feedback = w.text.find(u"#"); feedback >= 0)
                w.text = w.text.mid(0, feedback);
            TextFormat answerFormat = format;
            const Escaped body = takeFormat(w.text.trimmed(), answerFormat);
            weighted.append(WeightedAnswer{plainText(body, answerFormat, hadImage), w.fraction});
        }
        // Without an = the platform lets the pupil tick several answers.
        addChoices(q, weighted, answers.contains(u"="), m_sink);
    }

    ImportSink &m_sink;
    int m_line = 0;
    QString m_name;
};

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (QStringView(u"~=#{}:\\").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// An answer that itself begins like a format prefix gets one of its own, so that the prefix
// is read as text again.
QString answerText(const QString &text)
{
    static const QRegularExpression prefix(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"));
    const QString e = escaped(text);
    return prefix.match(text).hasMatch() ? QStringLiteral("[plain]") + e : e;
}

} // namespace

void importGift(QByteArrayView bytes, ImportSink &sink)
{
    GiftReader reader(sink);
    TextLines lines(bytes);
    QString block;
    int blockLine = 0;
    QString line;
    while (lines.next(line)) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty()) {
            if (blockLine > 0)
                reader.block(block, blockLine);
            block.clear();
            blockLine = 0;
            continue;
        }
        if (trimmed.startsWith(u"//"))
            continue;
        if (blockLine == 0)
            blockLine = lines.lineNumber();
        else
            block += QLatin1Char('\n');
        block += line;
    }
    if (blockLine > 0)
        reader.block(block, blockLine);
    lines.reportEncoding(sink);
}

bool exportGift(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    Utf8Writer w(out);
    if (!title.isEmpty())
        w << u"$CATEGORY: " << categoryPath(title) << u"\n\n";
    const bool written = forEachExpressible(records, {}, diagnostics, [&](const Question &q, int number) {
        w << u"// " << QString::number(number) << u"\n[plain]" << escaped(q.text) << u"{\n";
        const int right = rightCount(q.answers);
        if (right == 1 && q.answers.size() > 1) {
            for (const Answer &a : q.answers) {
                // A wrong answer that begins with a % gets its weight, so the % is read as text.
                const char *mark = a.right ? "\t=" : (a.text.startsWith(QLatin1Char('%')) ? "\t~%0%" : "\t~");
                w << mark << answerText(a.text) << u"\n";
            }
        } else {
            // Several right answers, or a lone answer (which = alone would make a short answer).
            const QStringList weights = multipleAnswerWeights(q.answers);
            for (qsizetype i = 0; i < q.answers.size(); ++i)
                w << u"\t~%" << weights[i] << u"%" << answerText(q.answers[i].text) << u"\n";
        }
        w << u"}\n\n";
        return w.ok();
    });
    return w.flush() && written;
}

} // namespace quiztool
