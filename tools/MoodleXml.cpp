#include "MoodleXml.h"
#include "Html.h"
#include "Utf8Writer.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace quiztool {
namespace {

struct XmlQuestion
{
    QString type;
    QString name;
    QString single;
    bool hasSingle = false;
    QString category;
    QList<WeightedAnswer> answers;
    Question q; // its text and what became of it
};

// The platform's question types by the names its files give them, as its Russian screens
// call them; the file's name follows in brackets, so that the type can be found there.
QString typeInRussian(const QString &type)
{
    static const std::pair<const char16_t *, const char16_t *> names[] = {{u"shortanswer", u"короткий ответ"},
        {u"essay", u"эссе"}, {u"numerical", u"числовой ответ"}, {u"matching", u"на соответствие"},
        {u"match", u"на соответствие"}, {u"description", u"описание"}, {u"cloze", u"вложенные ответы"},
        {u"multianswer", u"вложенные ответы"}, {u"calculated", u"вычисляемый"},
        {u"calculatedsimple", u"простой вычисляемый"}, {u"calculatedmulti", u"вычисляемый с выбором"},
        {u"ddwtos", u"перетаскивание в текст"}, {u"ddmarker", u"перетаскивание маркеров"},
        {u"ddimageortext", u"перетаскивание на изображение"}, {u"gapselect", u"выбор пропущенных слов"},
        {u"ordering", u"упорядочивание"}, {u"gapfill", u"заполнение пропусков"},
        {u"randomsamatch", u"случайный на соответствие"}, {u"random", u"случайный"}};
    for (const auto &[en, ru] : names) {
        if (type == QStringView(en))
            return QStringLiteral("вопрос типа «%1» (%2)").arg(QStringView(ru), type);
    }
    if (type.isEmpty())
        return QStringLiteral("вопрос без типа");
    return QStringLiteral("вопрос неизвестного типа «%1»").arg(type);
}

// The platform reads "false", "0" and nothing as no, and anything else as yes.
bool yes(const QString &value)
{
    const QString v = value.trimmed();
    return !(v.isEmpty() || v == u"false" || v == u"0");
}

// Elements nested deeper than this are no question bank's: the platform writes a few levels.
constexpr int MaxDepth = 200;

QString tooDeepMessage()
{
    const QString text = QStringLiteral(
        "элементы XML вложены глубже %1 уровней — в банке вопросов так не бывает; вопросы отсюда не прочитаны");
    return text.arg(MaxDepth);
}
// The longest text the import collects from one element, in characters; a picture embedded
// in HTML takes a few hundred KiB.
constexpr qsizetype MaxTextLength = qsizetype(16) << 20;

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x530; });
}

class XmlReader
{
public:
    // Read through a device, so that the reader decodes the input a piece at a time rather
    // than all at once.
    XmlReader(QByteArrayView bytes, ImportSink &sink)
        : m_data(QByteArray::fromRawData(bytes.data(), bytes.size()))
        , m_buffer(&m_data)
        , m_sink(sink)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_xml.setDevice(&m_buffer);
        // The format uses no namespaces; not resolving them spares the reader work.
        m_xml.setNamespaceProcessing(false);
    }

    void read()
    {
        if (!quiz())
            return;
        questions();
        if (m_xml.hasError())
            xmlError();
    }

private:
    // Reads up to the document's first element, which must be <quiz>.
    bool quiz()
    {
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            // Entities declared in a DTD could expand a small file into a huge one; the
            // platform never writes one.
            if (m_xml.tokenType() == QXmlStreamReader::DTD) {
                fail(QStringLiteral("в файле есть объявление DTD, а в Moodle XML его не бывает; файл не прочитан"));
                return false;
            }
        }
        if (m_xml.hasError()) {
            xmlError();
            return false;
        }
        if (m_xml.tokenType() != QXmlStreamReader::StartElement) {
            fail(QStringLiteral("в файле нет ни одного элемента XML"));
            return false;
        }
        if (m_xml.name() != u"quiz") {
            fail(QStringLiteral("это не Moodle XML: первый элемент <%1>, а не <quiz>").arg(m_xml.name()));
            return false;
        }
        return true;
    }

    // The next child of the current element (true), or its end (false), as
    // readNextStartElement() does, with the depth of the elements bounded.
    bool nextChild()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return enter();
            case QXmlStreamReader::EndElement:
                --m_depth;
                return false;
            default:
                break;
            }
        }
        return false;
    }

    bool enter()
    {
        if (++m_depth <= MaxDepth)
            return true;
        m_tooDeep = true;
        m_xml.raiseError(QStringLiteral("элементы вложены глубже %1 уровней").arg(MaxDepth));
        return false;
    }

    // Passes over the current element to its end.
    void skip() { text(false); }

    // The text of the current element and of the elements in it (when keep), up to its end.
    QString text(bool keep = true)
    {
        QString out;
        for (int level = 1; level > 0 && !m_xml.atEnd();) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!enter())
                    return out;
                ++level;
                break;
            case QXmlStreamReader::EndElement:
                --m_depth;
                --level;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                if (keep && !m_tooLong) {
                    if (out.size() + m_xml.text().size() > MaxTextLength) {
                        m_tooLong = true;
                        out.clear();
                    } else {
                        out += m_xml.text();
                    }
                }
                break;
            default:
                break;
            }
        }
        return out;
    }

    // The elements in <quiz>, up to its end.
    void questions()
    {
        while (nextChild()) {
            if (m_xml.name() == u"question")
                question();
            else
                skip();
        }
    }

    int lineNumber() const { return int(m_xml.lineNumber()); }
    void fail(const QString &why) { m_sink.report(Problem::Malformed, why, lineNumber()); }
    void xmlError()
    {
        if (m_tooDeep)
            return fail(tooDeepMessage());
        // Qt's texts are Russian where its translation is loaded, and end in a full stop.
        QString why = m_xml.errorString().trimmed();
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (!hasCyrillic(why))
            why = m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                      ? QStringLiteral("документ обрывается, не дойдя до конца")
                      : QStringLiteral("здесь документ нарушает правила XML");
        fail(QStringLiteral("ошибка XML: %1; вопросы после неё не прочитаны").arg(why));
    }

    // The text of the current element's <text> child.
    QString textChild()
    {
        QString out;
        while (nextChild()) {
            if (m_xml.name() == u"text")
                out = text();
            else
                skip();
        }
        return out;
    }

    // The text of a question or answer made plain as the platform shows it (html and its
    // auto-format are HTML, the latter keeping its line breaks); embedded files are noted and dropped.
    QString formattedText(Question &q)
    {
        const QStringView format = m_xml.attributes().value(QLatin1String("format"));
        const bool html = format == u"html", autoFormat = format == u"moodle_auto_format";
        QString body;
        while (nextChild()) {
            if (m_xml.name() == u"text") {
                body = text();
            } else {
                // Passed over first: the element is read to its end whatever it is.
                const bool file = m_xml.name() == u"file";
                skip();
                q.hadImage = q.hadImage || file;
            }
        }
        if (!html && !autoFormat)
            return body;
        const PlainText plain = htmlToPlain(body, autoFormat);
        q.hadImage = q.hadImage || plain.hadImage;
        q.hadIndices = q.hadIndices || plain.hadIndices;
        return plain.text;
    }

    void question()
    {
        XmlQuestion q;
        q.type = m_xml.attributes().value(QLatin1String("type")).toString();
        const int line = lineNumber();
        m_tooLong = false;
        // Every branch reads its element to the end, whether its value is still needed or
        // not: an element left half read would end the question early and the file with it.
        while (nextChild()) {
            const QStringView name = m_xml.name();
            if (name == u"name") {
                q.name = textChild().trimmed();
            } else if (name == u"questiontext") {
                q.q.text = formattedText(q.q);
            } else if (name == u"answer") {
                bool ok = false;
                const double percent = m_xml.attributes().value(QLatin1String("fraction")).toDouble(&ok);
                WeightedAnswer answer;
                answer.fraction = ok ? percent / 100.0 : 0;
                answer.text = formattedText(q.q);
                q.answers.append(answer);
            } else if (name == u"single") {
                q.single = text();
                q.hasSingle = true;
            } else if (name == u"category") {
                q.category = textChild().trimmed();
            } else if (name == u"image" || name == u"image_base64") {
                // Where the platform's files of its 1.9 series keep a question's picture, often both.
                const bool picture = !text().trimmed().isEmpty();
                q.q.hadImage = q.q.hadImage || picture;
            } else {
                skip();
            }
        }
        if (m_xml.hasError())
            return;
        if (m_tooLong)
            return m_sink.skip(Problem::Malformed,
                QStringLiteral("текст длиннее %1 МиБ знаков — такого в банке вопросов не бывает; вопрос пропущен")
                    .arg(MaxTextLength >> 20),
                line, q.name);
        take(q, line);
    }

    void take(const XmlQuestion &x, int line)
    {
        const auto skip = [&](Problem problem, const QString &text) { m_sink.skip(problem, text, line, x.name); };
        Question q = x.q;
        q.line = line;
        q.name = x.name;
        if (x.type == u"category") {
            m_sink.category(categoryName(x.category));
            return;
        }
        if (x.type == u"truefalse") {
            if (x.answers.isEmpty())
                return skip(Problem::NoAnswers, QStringLiteral("нет ответов «true» и «false»; пропущен"));
            // Files of old versions give the two answers in the order true, false without their words.
            qsizetype trueAt = 0;
            for (qsizetype i = 0; i < x.answers.size(); ++i) {
                if (x.answers[i].text.trimmed() == u"true")
                    trueAt = i;
            }
            const bool isTrue = isRight(x.answers[trueAt].fraction, true);
            q.answers = {Answer{QStringLiteral("Верно"), isTrue}, Answer{QStringLiteral("Неверно"), !isTrue}};
        } else if (x.type == u"multichoice" || x.type == u"multichoiceset") {
            // multichoiceset is the all-or-nothing multiple-answer question, as the runner scores.
            const bool single = x.type == u"multichoice" && (!x.hasSingle || yes(x.single));
            addChoices(q, x.answers, single, m_sink);
        } else {
            return skip(
                Problem::SkippedType, QStringLiteral("%1 в тест не перенести; пропущен").arg(typeInRussian(x.type)));
        }
        m_sink.add(std::move(q));
    }

    QByteArray m_data;
    QBuffer m_buffer;
    QXmlStreamReader m_xml;
    ImportSink &m_sink;
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_tooLong = false;
};

// Text as XML character data. The writer is written out here, on the Utf8Writer and escape
// tables that GIFT and Aiken need anyway, rather than through QXmlStreamWriter: with the same
// elements, Qt's took 13.7× as long (49 ms against 3.6 ms for 10,000 questions, bench/README.md),
// which at 100,000 would take the export past its 500 ms. The elements and attributes are
// fixed, only the texts vary. Control characters, which XML 1.0 forbids, were taken out before.
QString xmlEscape(QChar c)
{
    switch (c.unicode()) {
    case u'&':
        return QStringLiteral("&amp;");
    case u'<':
        return QStringLiteral("&lt;");
    case u'>':
        return QStringLiteral("&gt;");
    default:
        return QString();
    }
}

const Cp1251Escapes &xmlEscapes()
{
    static const Cp1251Escapes escapes(xmlEscape);
    return escapes;
}

QString xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const QString escaped = xmlEscape(c);
        if (escaped.isNull())
            out += c;
        else
            out += escaped;
    }
    return out;
}

// The question's text on one line with its runs of white space as one blank, as a name.
QByteArrayView simplified(QByteArrayView text, std::array<char, quiz::ShortString::MaxLength> &room)
{
    const std::array<bool, 256> &isSpace = spaceBytes();
    qsizetype n = 0;
    bool space = false;
    for (char c : text) {
        if (isSpace[static_cast<unsigned char>(c)]) {
            space = n > 0;
            continue;
        }
        if (space)
            room[std::size_t(n++)] = ' ';
        space = false;
        room[std::size_t(n++)] = c;
    }
    return QByteArrayView(room.data(), n);
}

} // namespace

namespace {

// Where a piece of the document starts that the XML reader would hold whole as one token (a
// tag, a text, a CDATA section or a comment) and that is longer than limit bytes; -1 when
// there is none. Such a piece would take twice its size again in the reader.
qsizetype overlongToken(QByteArrayView bytes, qsizetype limit)
{
    const auto endOf = [&](qsizetype from, QByteArrayView end) {
        const qsizetype at = bytes.indexOf(end, from);
        return at < 0 ? bytes.size() : at + end.size();
    };
    for (qsizetype pos = 0; pos < bytes.size();) {
        const QByteArrayView rest = bytes.sliced(pos);
        qsizetype end = 0;
        if (rest.startsWith("<![CDATA["))
            end = endOf(pos + 9, "]]>");
        else if (rest.startsWith("<!--"))
            end = endOf(pos + 4, "-->");
        else if (end = bytes.indexOf('<', pos + 1); end < 0)
            end = bytes.size();
        if (end - pos > limit)
            return pos;
        pos = end;
    }
    return -1;
}

} // namespace

void importMoodleXml(QByteArrayView bytes, ImportSink &sink)
{
    if (const qsizetype at = overlongToken(bytes, MaxTextLength); at >= 0) {
        const int line = int(bytes.first(at).count('\n')) + 1;
        sink.report(Problem::Malformed,
            QStringLiteral("текст или элемент длиннее %1 МиБ — такого в банке вопросов не бывает; файл не прочитан")
                .arg(MaxTextLength >> 20),
            line);
        return;
    }
    XmlReader(bytes, sink).read();
}

bool exportMoodleXml(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    // Indented as the platform writes it.
    Utf8Writer w(out);
    w.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n");
    if (!title.isEmpty()) {
        w.put("  <question type=\"category\">\n    <category>\n      <text>");
        w << xmlText(categoryPath(title));
        w.put("</text>\n    </category>\n  </question>\n");
    }
    std::array<char, quiz::ShortString::MaxLength> name;
    const bool written = forEachExpressible(records, {}, diagnostics, [&](const ExportQuestion &q, int number) {
        const bool single = q.rightCount == 1;
        w.put("  <question type=\"multichoice\">\n    <name>\n      <text>");
        if (const QByteArrayView simple = simplified(q.text, name); !simple.isEmpty())
            w.text(simple, xmlEscapes());
        else
            w << QStringLiteral("Вопрос %1").arg(number);
        // Plain text is shown as written: no markup is read into it.
        w.put("</text>\n    </name>\n    <questiontext format=\"plain_text\">\n      <text>");
        w.text(q.text, xmlEscapes());
        w.put("</text>\n    </questiontext>\n    <defaultgrade>1</defaultgrade>\n");
        if (single)
            w.put("    <single>true</single>\n");
        else
            w.put("    <single>false</single>\n");
        // The answers stay in the author's order, as the runner shows them.
        w.put("    <shuffleanswers>false</shuffleanswers>\n    <answernumbering>abc</answernumbering>\n");
        int nthRight = 0;
        for (int i = 0; i < q.answerCount; ++i) {
            const bool right = q.right[std::size_t(i)];
            const char *fraction = single ? (right ? "100" : "0") : multipleAnswerWeight(right, q.rightCount, nthRight);
            nthRight += right ? 1 : 0;
            w.put("    <answer fraction=\"");
            w << QLatin1StringView(fraction);
            w.put("\" format=\"plain_text\">\n      <text>");
            w.text(q.answers[std::size_t(i)], xmlEscapes());
            w.put("</text>\n    </answer>\n");
        }
        w.put("  </question>\n");
        return w.ok();
    });
    w.put("</quiz>\n");
    return w.flush() && written;
}

} // namespace quiztool
