#include "Gift.h"
#include "Html.h"
#include "TextLines.h"
#include "Utf8Writer.h"

#include <QIODevice>

namespace quiztool {
namespace {

// A question block with its escapes undone, and which characters were escaped: only the
// others have their special meaning (~ = # { } : and the pairs :: ->). No flags when the
// block has no escape.
struct Unescaped
{
    QString text;
    QByteArray escaped;
};

Unescaped unescape(const QString &source)
{
    Unescaped u;
    qsizetype from = 0;
    const QChar backslash = QLatin1Char('\\');
    const qsizetype last = source.size() - 1;
    for (qsizetype at = source.indexOf(backslash); at >= 0 && at < last; at = source.indexOf(backslash, at)) {
        const QChar next = source[at + 1];
        if (next != u'n' && !QStringView(u"~=#{}:\\").contains(next)) {
            ++at;
            continue;
        }
        if (u.escaped.isEmpty())
            u.text.reserve(source.size());
        u.text.append(QStringView(source).sliced(from, at - from));
        u.escaped.append(at - from, '\0');
        u.text.append(next == u'n' ? QChar(u'\n') : next);
        u.escaped.append('\1');
        at += 2;
        from = at;
    }
    if (u.escaped.isEmpty()) {
        u.text = source;
        return u;
    }
    u.text.append(QStringView(source).sliced(from));
    u.escaped.append(source.size() - from, '\0');
    return u;
}

// A part of a block, without copying it.
class Span
{
public:
    Span() = default;
    explicit Span(const Unescaped &block) : m_block(&block), m_begin(0), m_end(block.text.size()) {}

    qsizetype size() const { return m_end - m_begin; }
    bool isEmpty() const { return m_begin == m_end; }
    QStringView view() const { return QStringView(m_block->text).sliced(m_begin, size()); }
    QString text() const { return view().toString(); }

    // Whether an unescaped token starts at i.
    bool at(qsizetype i, QStringView token) const
    {
        if (i < 0 || i + token.size() > size())
            return false;
        for (qsizetype k = 0; k < token.size(); ++k) {
            if (escapedAt(i + k) || m_block->text[m_begin + i + k] != token[k])
                return false;
        }
        return true;
    }
    qsizetype find(QStringView token, qsizetype from = 0) const
    {
        const QStringView v = view();
        for (qsizetype i = v.indexOf(token.front(), from); i >= 0; i = v.indexOf(token.front(), i + 1)) {
            if (at(i, token))
                return i;
        }
        return -1;
    }
    bool contains(QStringView token) const { return find(token) >= 0; }

    Span mid(qsizetype pos, qsizetype length = -1) const
    {
        Span s = *this;
        s.m_begin = m_begin + pos;
        s.m_end = length < 0 ? m_end : s.m_begin + length;
        return s;
    }
    Span trimmedStart() const
    {
        Span s = *this;
        while (s.m_begin < s.m_end && m_block->text[s.m_begin].isSpace())
            ++s.m_begin;
        return s;
    }
    Span trimmed() const
    {
        Span s = trimmedStart();
        while (s.m_end > s.m_begin && m_block->text[s.m_end - 1].isSpace())
            --s.m_end;
        return s;
    }

private:
    bool escapedAt(qsizetype i) const { return !m_block->escaped.isEmpty() && m_block->escaped[m_begin + i]; }

    static inline const Unescaped Nothing{};
    const Unescaped *m_block = &Nothing;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
};

enum class TextFormat { Moodle, Html, Plain, Markdown };

constexpr std::pair<const char16_t *, TextFormat> FormatPrefixes[] = {{u"[html]", TextFormat::Html},
    {u"[moodle]", TextFormat::Moodle}, {u"[plain]", TextFormat::Plain}, {u"[markdown]", TextFormat::Markdown}};

// Takes a leading [html], [moodle], [plain] or [markdown] off the text.
Span takeFormat(const Span &text, TextFormat &format)
{
    for (const auto &[prefix, f] : FormatPrefixes) {
        if (text.at(0, prefix)) {
            format = f;
            return text.mid(QStringView(prefix).size());
        }
    }
    return text;
}

// The plain text of a question or answer written in the given format, as the platform shows
// it: [html] and the default format (the platform's auto-format, which keeps the text's line
// breaks) are HTML, [plain] and [markdown] are shown as they are written.
QString plainText(QStringView text, TextFormat format, Question &q)
{
    if (format == TextFormat::Plain || format == TextFormat::Markdown)
        return text.trimmed().toString();
    PlainText plain = htmlToPlain(text, format == TextFormat::Moodle);
    q.hadImage = q.hadImage || plain.hadImage;
    q.hadIndices = q.hadIndices || plain.hadIndices;
    return plain.text;
}

struct Weighted
{
    Span text;
    double fraction = 0;
};

// "%50%text" after a ~: the weight in percent and the rest; text as it stands otherwise.
void takeWeight(Weighted &answer)
{
    if (!answer.text.at(0, u"%"))
        return;
    const qsizetype end = answer.text.find(u"%", 1);
    if (end < 0)
        return;
    // A number: an optional minus, digits, and maybe a point with more digits.
    const QStringView weight = answer.text.view().sliced(1, end - 1);
    const QStringView digits = weight.startsWith(u'-') ? weight.sliced(1) : weight;
    const qsizetype point = digits.indexOf(u'.');
    const auto allDigits = [](QStringView v) {
        return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (point < 0 ? !allDigits(digits) : !(allDigits(digits.first(point)) && allDigits(digits.sliced(point + 1))))
        return;
    answer.fraction = weight.toDouble() / 100.0;
    answer.text = answer.text.mid(end + 1);
}

// Splits the answers of a multiple-choice question at every unescaped ~ and =.
QList<Weighted> splitChoices(const Span &answers)
{
    QList<Weighted> out;
    qsizetype start = 0;
    bool equals = false;
    bool first = true;
    const auto flush = [&](qsizetype end) {
        Weighted w{answers.mid(start, end - start).trimmed()};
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

    // One question, its lines joined, from the given line on to lastLine; nextLine is where
    // the next question of the same block begins (0 when a blank line or the end follows).
    void block(const QString &source, int line, int lastLine = 0, int nextLine = 0)
    {
        m_line = line;
        m_lastLine = std::max(line, lastLine);
        m_nextLine = nextLine;
        m_name.clear();
        const Unescaped block = unescape(source.trimmed());
        if (!block.text.isEmpty())
            question(Span(block));
    }

private:
    void skip(Problem problem, const QString &why) { m_sink.skip(problem, why, m_line, m_name); }
    void skipType(const QString &type)
    {
        skip(Problem::SkippedType, QStringLiteral("вопрос типа «%1» в тест не перенести; пропущен").arg(type));
    }

    void question(Span text)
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
        // A second { before the } means that the first was never closed; the answers cannot be told apart.
        const qsizetype reopen = text.find(u"{", open + 1);
        if (close < 0 || (reopen >= 0 && reopen < close))
            return skip(
                Problem::Malformed, QStringLiteral("нет закрывающей «}» после ответов: %1").arg(linesSkipped()));
        const Span after = text.mid(close + 1).trimmed();
        if (after.contains(u"{"))
            return skip(Problem::Malformed, QStringLiteral("несколько блоков ответов в одном вопросе; пропущен"));

        TextFormat format = TextFormat::Moodle;
        const Span before = takeFormat(text.mid(0, open).trimmedStart(), format);
        // Answers inside the sentence leave a gap in it, as the platform shows it.
        Question q;
        q.line = m_line;
        q.name = m_name;
        q.text = after.isEmpty()
                     ? plainText(before.view(), format, q)
                     : plainText(before.text() + QStringLiteral("_____") + text.mid(close + 1).text(), format, q);

        Span answers = text.mid(open + 1, close - open - 1);
        // General feedback after #### is dropped with the rest of the feedback.
        if (const qsizetype general = answers.find(u"####"); general >= 0)
            answers = answers.mid(0, general);
        answers = answers.trimmed();

        if (answers.isEmpty())
            return skipType(QStringLiteral("эссе"));
        if (answers.at(0, u"#"))
            return skipType(QStringLiteral("числовой ответ"));
        if (answers.contains(u"~")) {
            choices(answers, format, q);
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
        m_sink.add(std::move(q));
    }

    // "строки 3–7 пропущены, чтение продолжено со строки 8".
    QString linesSkipped() const
    {
        QString text = m_lastLine > m_line ? QStringLiteral("строки %1–%2 пропущены").arg(m_line).arg(m_lastLine)
                                           : QStringLiteral("строка %1 пропущена").arg(m_line);
        if (m_nextLine > 0)
            text += QStringLiteral(", чтение продолжено со строки %1").arg(m_nextLine);
        return text;
    }

    void choices(const Span &answers, TextFormat format, Question &q)
    {
        QList<WeightedAnswer> weighted;
        for (Weighted &w : splitChoices(answers)) {
            // Feedback after # is dropped.
            if (const qsizetype feedback = w.text.find(u"#"); feedback >= 0)
                w.text = w.text.mid(0, feedback);
            TextFormat answerFormat = format;
            const Span body = takeFormat(w.text.trimmed(), answerFormat);
            weighted.append(WeightedAnswer{plainText(body.view(), answerFormat, q), w.fraction});
        }
        // Without an = the platform lets the pupil tick several answers.
        addChoices(q, weighted, answers.contains(u"="), m_sink);
    }

    ImportSink &m_sink;
    int m_line = 0;
    int m_lastLine = 0;
    int m_nextLine = 0;
    QString m_name;
};

// The characters that mean something in GIFT are written escaped, a line break as \n.
const Cp1251Escapes &giftEscapes()
{
    static const Cp1251Escapes escapes([](QChar c) {
        switch (c.unicode()) {
        case u'~':
        case u'=':
        case u'#':
        case u'{':
        case u'}':
        case u':':
        case u'\\':
            return QStringLiteral("\\") + c;
        case u'\n':
            return QStringLiteral("\\n");
        default:
            return QString();
        }
    });
    return escapes;
}

// An answer that itself begins like a format prefix gets one of its own, so that the prefix
// is read as text again.
void writeAnswer(Utf8Writer &w, QByteArrayView text)
{
    const bool prefixed =
        text.startsWith('[') &&
        std::any_of(std::begin(FormatPrefixes), std::end(FormatPrefixes), [&](const auto &prefix) {
            const QStringView p(prefix.first);
            return text.size() >= p.size() && std::equal(p.begin(), p.end(), text.begin(),
                                                  [](QChar a, char b) { return a.unicode() == static_cast<uchar>(b); });
        });
    if (prefixed)
        w.put("[plain]");
    w.text(text, giftEscapes());
}

} // namespace

namespace {

// A question longer than this is no question of a bank (an embedded picture takes a few
// hundred KiB); it is passed over without being decoded, so that it cannot fill the memory.
constexpr qsizetype MaxBlockBytes = qsizetype(16) << 20;
constexpr qsizetype LineCost = 64;

// The lines of one block, parted by blank lines, with their numbers.
struct Lines
{
    QStringList text;
    QList<int> numbers;
    qsizetype bytes = 0;
    bool tooLong = false;

    bool isEmpty() const { return text.isEmpty() && !tooLong; }
};

// Whether the line, as written, begins with what only a line of answers begins with.
bool startsAnswers(const QString &line)
{
    const QStringView t = QStringView(line).trimmed();
    return t.startsWith(u'~') || t.startsWith(u'=') || t.startsWith(u'#') || t.startsWith(u'}');
}

// Where the block holds several questions written without blank lines between them: after a
// line that closes a question's answers, when a later line opens answers again. A category
// line is a line of its own wherever it stands. A line that opens answers while others are
// still open begins a question too (with the lines before it that are no answers): the
// earlier one lacks its }, and it alone is lost.
QList<qsizetype> questionStarts(const QStringList &lines)
{
    const auto isCategory = [&](qsizetype i) { return lines[i].trimmed().startsWith(QLatin1String("$CATEGORY:")); };
    const auto opens = [&](qsizetype i) {
        const QString &l = lines[i];
        for (qsizetype k = 0; k < l.size(); ++k) {
            if (l[k] == u'\\')
                ++k;
            else if (l[k] == u'{')
                return true;
        }
        return false;
    };
    // Whether each line from i on opens answers before the next category line, found from the end.
    QList<bool> opensLater(lines.size() + 1, false);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        opensLater[i] = !isCategory(i) && (opens(i) || opensLater[i + 1]);
    QList<qsizetype> starts{0};
    const auto startAt = [&](qsizetype i) {
        if (i < lines.size() && starts.last() != i)
            starts.append(i);
    };
    int depth = 0;
    bool closed = false;
    qsizetype openedAt = 0; // the line whose { is still open
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isCategory(i)) {
            startAt(i);
            startAt(i + 1);
            depth = 0;
            closed = false;
            continue;
        }
        if (depth > 0 && opens(i)) {
            qsizetype start = i;
            while (start - 1 > openedAt && !startsAnswers(lines[start - 1]))
                --start;
            startAt(start);
            depth = 0;
            closed = false;
        }
        const QString &l = lines[i];
        for (qsizetype k = 0; k < l.size(); ++k) {
            if (l[k] == u'\\') {
                ++k;
            } else if (l[k] == u'{') {
                if (depth++ == 0)
                    openedAt = i;
            } else if (l[k] == u'}' && depth > 0) {
                closed = --depth == 0;
            }
        }
        if (depth == 0 && closed && opensLater[i + 1]) {
            startAt(i + 1);
            closed = false;
        }
    }
    return starts;
}

void readBlock(GiftReader &reader, ImportSink &sink, const Lines &block)
{
    if (block.tooLong) {
        sink.skip(Problem::Malformed,
            QStringLiteral("вопрос длиннее %1 МиБ — такого в банке вопросов не бывает; пропущен")
                .arg(MaxBlockBytes >> 20),
            block.numbers.first());
        return;
    }
    const QList<qsizetype> starts = questionStarts(block.text);
    for (qsizetype s = 0; s < starts.size(); ++s) {
        const qsizetype begin = starts[s];
        const qsizetype end = s + 1 < starts.size() ? starts[s + 1] : block.text.size();
        const int line = block.numbers[begin];
        const QString text = block.text.mid(begin, end - begin).join(QLatin1Char('\n'));
        const QString trimmed = text.trimmed();
        const bool category = trimmed.startsWith(QLatin1String("$CATEGORY:"));
        const bool afterCategory = s > 0 && block.text[starts[s - 1]].trimmed().startsWith(QLatin1String("$CATEGORY:"));
        if (s > 0)
            sink.report(Problem::QuestionsRunTogether,
                afterCategory
                    ? QStringLiteral("после строки категории нет пустой строки: следующие строки прочитаны как вопрос")
                : category ? QStringLiteral("перед строкой категории нет пустой строки: она прочитана сама по себе")
                           : QStringLiteral("перед вопросом нет пустой строки: он прочитан как отдельный вопрос"),
                line);
        // The category line is taken as written: its path has no escapes.
        if (category)
            sink.category(categoryName(trimmed.mid(10).trimmed()));
        else
            reader.block(text, line, block.numbers[end - 1], end < block.text.size() ? block.numbers[end] : 0);
    }
}

} // namespace

void importGift(QByteArrayView bytes, ImportSink &sink)
{
    GiftReader reader(sink);
    TextLines lines(bytes, sink);
    Lines block;
    QString line;
    const auto flush = [&] {
        if (!block.isEmpty())
            readBlock(reader, sink, block);
        block = Lines();
    };
    for (;;) {
        // Blank lines part the questions; a line too long for a question is not decoded.
        if (const qsizetype size = lines.nextLineBytes(); block.tooLong || block.bytes + size > MaxBlockBytes) {
            if (size > 64) {
                if (block.numbers.isEmpty())
                    block.numbers.append(lines.lineNumber() + 1);
                block.tooLong = true;
                lines.skipLine();
                continue;
            }
        }
        if (!lines.next(line))
            break;
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty()) {
            flush();
            continue;
        }
        if (trimmed.startsWith(u"//"))
            continue;
        if (block.tooLong)
            continue;
        // A line costs its list entry too, so that a block of many short lines is bounded as well.
        block.bytes += line.size() + LineCost;
        if (block.bytes > MaxBlockBytes) {
            block.tooLong = true;
            continue;
        }
        block.text.append(line);
        block.numbers.append(lines.lineNumber());
    }
    flush();
}

bool exportGift(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    Utf8Writer w(out);
    if (!title.isEmpty())
        w << u"$CATEGORY: " << categoryPath(title) << u"\n\n";
    const bool written = forEachExpressible(records, {}, diagnostics, [&](const ExportQuestion &q, int number) {
        w << u"// ";
        w.number(number) << u"\n[plain]";
        w.text(q.text, giftEscapes()) << u"{\n";
        if (q.rightCount == 1 && q.answerCount > 1) {
            for (int i = 0; i < q.answerCount; ++i) {
                const QByteArrayView text = q.answers[std::size_t(i)];
                // A wrong answer that begins with a % gets its weight, so the % is read as text.
                const char *mark = q.right[std::size_t(i)] ? "\t=" : (text.startsWith('%') ? "\t~%0%" : "\t~");
                w.put(QLatin1StringView(mark));
                writeAnswer(w, text);
                w << u"\n";
            }
        } else {
            // Several right answers, or a lone answer (which = alone would make a short answer).
            int nthRight = 0;
            for (int i = 0; i < q.answerCount; ++i) {
                const bool right = q.right[std::size_t(i)];
                w << u"\t~%" << QLatin1StringView(multipleAnswerWeight(right, q.rightCount, nthRight)) << u"%";
                nthRight += right ? 1 : 0;
                writeAnswer(w, q.answers[std::size_t(i)]);
                w << u"\n";
            }
        }
        w << u"}\n\n";
        return w.ok();
    });
    return w.flush() && written;
}

} // namespace quiztool
