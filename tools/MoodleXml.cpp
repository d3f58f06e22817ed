// Moodle XML: a <quiz> of <question type="..."> elements, each with its name, its text and
// its answers with their share of the credit in percent.

#include "Formats.h"
#include "Html.h"
#include "Pieces.h"
#include "Utf8Writer.h"

#include <QStringConverter>
#include <QXmlStreamReader>

#include <vector>

namespace quiztool {
namespace {

struct XmlQuestion
{
    QString type;
    QString name;
    QString text;
    QString single;
    bool hasSingle = false;
    QString category;
    QList<WeightedAnswer> answers;
    bool hadImage = false;
};

QString typeInRussian(const QString &type)
{
    static const std::pair<const char16_t *, const char16_t *> names[] = {{u"shortanswer", u"короткий ответ"},
        {u"essay", u"эссе"}, {u"numerical", u"числовой ответ"}, {u"match", u"на соответствие"},
        {u"description", u"описание"}, {u"multianswer", u"вложенные ответы"}, {u"calculated", u"вычисляемый"},
        {u"calculatedsimple", u"простой вычисляемый"}, {u"calculatedmulti", u"вычисляемый с выбором"},
        {u"ddwtos", u"перетаскивание в текст"}, {u"gapselect", u"выбор пропущенных слов"},
        {u"randomsamatch", u"случайный на соответствие"}, {u"random", u"случайный"}};
    for (const auto &[en, ru] : names) {
        if (type == QStringView(en))
            return QStringLiteral("%1 (%2)").arg(QStringView(ru), type);
    }
    return type;
}

// The platform reads "false", "0" and nothing as no, and anything else as yes.
bool yes(const QString &value)
{
    const QString v = value.trimmed();
    return !(v.isEmpty() || v == u"false" || v == u"0");
}

class XmlReader
{
public:
    // The lines of messages are moved on by lineOffset (for a piece read after others).
    XmlReader(QByteArrayView bytes, ImportSink &sink, int lineOffset = 0)
        : m_xml(QByteArray::fromRawData(bytes.data(), bytes.size()))
        , m_sink(sink)
        , m_lineOffset(lineOffset)
    {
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

    // A piece of a document cut before a <question>, read on its own with a <quiz> tag put
    // before it, and one after it but for the last piece (see importMoodleXml()).
    enum class Piece {
        First, // the first, with the declaration and the document's own <quiz>
        Middle,
        Last, // the rest of the document, read to its end as read() does
    };
    // Whether the piece was read as the whole document would be read there: it held a whole
    // number of elements in <quiz> (then the next begins where the whole is read again in
    // <quiz>), and for the first, the document is in UTF-8 as the pieces are read.
    bool readPiece(Piece piece)
    {
        if (piece == Piece::First) {
            if (!quiz(Reporting::No))
                return false;
            if (!m_encoding.isEmpty() && m_encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
                return false;
        } else {
            // The document's start and the <quiz> put before the piece.
            m_xml.readNext();
            m_xml.readNext();
        }
        questions();
        if (piece == Piece::Last) {
            if (m_xml.hasError())
                xmlError();
            return true;
        }
        // The <quiz> that ended it must be the one put after it.
        return !m_xml.hasError() && m_xml.readNext() == QXmlStreamReader::EndDocument && !m_xml.hasError();
    }

    // The lines read so far.
    int lines() const { return int(m_xml.lineNumber()) - 1; }

private:
    enum class Reporting { Yes, No };

    // Reads up to the document's first element, which must be <quiz>.
    bool quiz(Reporting reporting = Reporting::Yes)
    {
        const auto failed = [&](const QString &why) {
            if (reporting == Reporting::Yes)
                fail(why);
            return false;
        };
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            if (m_xml.tokenType() == QXmlStreamReader::StartDocument)
                m_encoding = m_xml.documentEncoding().toString();
            // Entities declared in a DTD could expand a small file into a huge one; the
            // platform never writes one.
            if (m_xml.tokenType() == QXmlStreamReader::DTD)
                return failed(
                    QStringLiteral("в файле есть объявление DTD, а в Moodle XML его не бывает; файл не прочитан"));
        }
        if (m_xml.hasError()) {
            if (reporting == Reporting::Yes)
                xmlError();
            return false;
        }
        if (m_xml.tokenType() != QXmlStreamReader::StartElement)
            return failed(QStringLiteral("в файле нет ни одного элемента XML"));
        if (m_xml.name() != u"quiz")
            return failed(QStringLiteral("это не Moodle XML: первый элемент <%1>, а не <quiz>").arg(m_xml.name()));
        return true;
    }

    // The elements in <quiz>, up to its end.
    void questions()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"question")
                question();
            else
                m_xml.skipCurrentElement();
        }
    }

    int lineNumber() const { return int(m_xml.lineNumber()) + m_lineOffset; }
    void fail(const QString &why) { m_sink.report(Problem::Malformed, why, lineNumber()); }
    void xmlError() { fail(QStringLiteral("ошибка XML: %1; вопросы после неё не прочитаны").arg(m_xml.errorString())); }

    // The text of the current element's <text> child.
    QString textChild()
    {
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"text")
                text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                m_xml.skipCurrentElement();
        }
        return text;
    }

    // The text of a question or answer made plain; embedded files are noted and dropped.
    QString formattedText(bool &hadImage)
    {
        const bool html = m_xml.attributes().value(QLatin1String("format")) == u"html";
        QString text;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"text") {
                text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                hadImage = hadImage || m_xml.name() == u"file";
                m_xml.skipCurrentElement();
            }
        }
        if (!html)
            return text;
        PlainText plain = htmlToPlain(text);
        hadImage = hadImage || plain.hadImage;
        return plain.text;
    }

    void question()
    {
        XmlQuestion q;
        q.type = m_xml.attributes().value(QLatin1String("type")).toString();
        const int line = lineNumber();
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"name") {
                q.name = textChild().trimmed();
            } else if (name == u"questiontext") {
                q.text = formattedText(q.hadImage);
            } else if (name == u"answer") {
                bool ok = false;
                const double percent = m_xml.attributes().value(QLatin1String("fraction")).toDouble(&ok);
                WeightedAnswer answer;
                answer.fraction = ok ? percent / 100.0 : 0;
                answer.text = formattedText(q.hadImage);
                q.answers.append(answer);
            } else if (name == u"single") {
                q.single = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
                q.hasSingle = true;
            } else if (name == u"category") {
                q.category = textChild().trimmed();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            return;
        take(q, line);
    }

    void take(const XmlQuestion &x, int line)
    {
        const auto say = [&](Problem problem, const QString &text) { m_sink.report(problem, text, line, x.name); };
        Question q;
        q.text = x.text;
        q.line = line;
        q.name = x.name;
        if (x.type == u"category") {
            m_sink.category(categoryName(x.category));
            return;
        }
        if (x.type == u"truefalse") {
            if (x.answers.isEmpty())
                return say(Problem::NoAnswers, QStringLiteral("нет ответов «true» и «false»; пропущен"));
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
            return say(Problem::SkippedType,
                QStringLiteral("вопрос типа «%1» в тест не перенести; пропущен").arg(typeInRussian(x.type)));
        }
        if (x.hadImage)
            say(Problem::ImageDropped, QStringLiteral("картинки в тест не переносятся и опущены"));
        m_sink.add(std::move(q));
    }

    QXmlStreamReader m_xml;
    ImportSink &m_sink;
    int m_lineOffset;
    // As the declaration names it.
    QString m_encoding;
};

// Text as XML character data. Written by hand rather than through QXmlStreamWriter, which
// here converts every piece it writes anew and takes some hundred times as long per
// question; the elements and attributes are fixed, only the texts vary. Control characters,
// which XML 1.0 forbids, were taken out before.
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

void importMoodleXml(QByteArrayView bytes, ImportSink &sink, const Parallelism &parallelism)
{
    // A large document is read in pieces at once, each cut before a <question> and read as
    // if in <quiz>. A piece may stand on its own only if it holds whole elements in <quiz>:
    // then the pieces give what the whole would, the lines of their messages moved on by
    // those of the pieces before them. The first piece that does not stand on its own (a cut
    // in a comment or a CDATA section, an error) is read again with the rest of the document,
    // and a document that is not UTF-8 is read in one. So is one with a byte that is not
    // UTF-8 anywhere: the reader decodes the whole at once and stops at its start, whereas a
    // piece would stop only where that byte is. The cuts fall before a '<', so the pieces are
    // all UTF-8 exactly when the whole is.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    const QList<qsizetype> starts = PieceSinks::canTake(sink) && (!encoding || *encoding == QStringConverter::Utf8)
                                        ? piecesBeforeQuestions(bytes, parallelism.pieceBytes)
                                        : QList<qsizetype>();
    if (starts.isEmpty())
        return XmlReader(bytes, sink).read();

    const qsizetype count = starts.size() + 1;
    const auto piece = [&](qsizetype i) {
        const qsizetype begin = i == 0 ? 0 : starts[i - 1];
        const qsizetype end = i < starts.size() ? starts[i] : bytes.size();
        QByteArray text;
        text.reserve(end - begin + 16);
        if (i > 0)
            text += "<quiz>";
        text += bytes.sliced(begin, end - begin);
        if (i + 1 < count)
            text += "</quiz>";
        return text;
    };
    const auto kind = [count](qsizetype i) {
        return i == 0 ? XmlReader::Piece::First : i + 1 < count ? XmlReader::Piece::Middle : XmlReader::Piece::Last;
    };
    PieceSinks sinks(sink, count);
    std::vector<char> whole(std::size_t(count), 0);
    std::vector<char> utf8(std::size_t(count), 0);
    std::vector<int> lines(std::size_t(count), 0);
    forEachPiece(count, parallelism, [&](qsizetype i) {
        const QByteArray text = piece(i);
        utf8[std::size_t(i)] = QByteArrayView(text).isValidUtf8();
        if (!utf8[std::size_t(i)])
            return;
        XmlReader reader(text, sinks[i]);
        whole[std::size_t(i)] = reader.readPiece(kind(i));
        lines[std::size_t(i)] = reader.lines();
    });
    const qsizetype standing = std::find(whole.begin(), whole.end(), 0) - whole.begin();
    if (standing == 0 || sinks.limitReached() || std::find(utf8.begin(), utf8.end(), 0) != utf8.end())
        return XmlReader(bytes, sink).read();
    QList<int> offsets(count, 0);
    for (qsizetype i = 1; i < count; ++i)
        offsets[i] = offsets[i - 1] + lines[std::size_t(i - 1)];
    sinks.handTo(sink, standing, offsets, parallelism);
    if (standing < count) {
        const QByteArray rest = QByteArray("<quiz>").append(bytes.sliced(starts[standing - 1]));
        XmlReader(rest, sink, offsets[standing]).readPiece(XmlReader::Piece::Last);
    }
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
