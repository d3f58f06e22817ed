// Moodle XML: a <quiz> of <question type="..."> elements, each with its name, its text and
// its answers with their share of the credit in percent.

#include "Formats.h"
#include "Html.h"
#include "Utf8Writer.h"

#include <QXmlStreamReader>

namespace quiztool {
namespace {

struct XmlAnswer
{
    QString text;
    double fraction = 0;
};

struct XmlQuestion
{
    QString type;
    QString name;
    QString text;
    QString single;
    bool hasSingle = false;
    QString category;
    QList<XmlAnswer> answers;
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
    XmlReader(QByteArrayView bytes, ImportSink &sink)
        : m_xml(QByteArray::fromRawData(bytes.data(), bytes.size()))
        , m_sink(sink)
    {
        // The format uses no namespaces; not resolving them spares the reader work.
        m_xml.setNamespaceProcessing(false);
    }

    void read()
    {
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            // Entities declared in a DTD could expand a small file into a huge one; the
            // platform never writes one.
            if (m_xml.tokenType() == QXmlStreamReader::DTD)
                return fail(
                    QStringLiteral("в файле есть объявление DTD, а в Moodle XML его не бывает; файл не прочитан"));
        }
        if (m_xml.hasError())
            return xmlError();
        if (m_xml.tokenType() != QXmlStreamReader::StartElement)
            return fail(QStringLiteral("в файле нет ни одного элемента XML"));
        if (m_xml.name() != u"quiz")
            return fail(QStringLiteral("это не Moodle XML: первый элемент <%1>, а не <quiz>").arg(m_xml.name()));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"question")
                question();
            else
                m_xml.skipCurrentElement();
        }
        if (m_xml.hasError())
            xmlError();
    }

private:
    void fail(const QString &why) { m_sink.report(Problem::Malformed, why, int(m_xml.lineNumber())); }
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
        const int line = int(m_xml.lineNumber());
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"name") {
                q.name = textChild().trimmed();
            } else if (name == u"questiontext") {
                q.text = formattedText(q.hadImage);
            } else if (name == u"answer") {
                bool ok = false;
                const double percent = m_xml.attributes().value(QLatin1String("fraction")).toDouble(&ok);
                XmlAnswer answer;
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
            QList<WeightedAnswer> weighted;
            for (const XmlAnswer &a : x.answers)
                weighted.append(WeightedAnswer{a.text, a.fraction});
            addChoices(q, weighted, single, m_sink);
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
};

// Text as XML character data. Written by hand rather than through QXmlStreamWriter, which
// here converts every piece it writes anew and takes some hundred times as long per
// question; the elements and attributes are fixed, only the texts vary. Control characters,
// which XML 1.0 forbids, were taken out before.
QString xmlText(const QString &text)
{
    const auto special = [](QChar c) { return c == u'&' || c == u'<' || c == u'>'; };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// <element [format="plain_text"]><text>...</text></element>, indented as the platform writes it.
void writeText(Utf8Writer &w, const char *element, const QString &text, bool withFormat)
{
    w << "    <" << element << (withFormat ? " format=\"plain_text\">\n" : ">\n");
    w << "      <text>" << xmlText(text) << "</text>\n";
    w << "    </" << element << ">\n";
}

} // namespace

void importMoodleXml(QByteArrayView bytes, ImportSink &sink)
{
    XmlReader(bytes, sink).read();
}

bool exportMoodleXml(
    const QString &title, const QList<quiz::QuestionRecord> &records, QIODevice &out, Diagnostics &diagnostics)
{
    Utf8Writer w(out);
    w << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
    if (!title.isEmpty()) {
        w << "  <question type=\"category\">\n";
        writeText(w, "category", categoryPath(title), false);
        w << "  </question>\n";
    }
    const bool written = forEachExpressible(records, {}, diagnostics, [&](const Question &q, int number) {
        const bool single = rightCount(q.answers) == 1;
        w << "  <question type=\"multichoice\">\n";
        const QString name = q.text.simplified();
        writeText(w, "name", name.isEmpty() ? QStringLiteral("Вопрос %1").arg(number) : name, false);
        // Plain text is shown as written: no markup is read into it.
        writeText(w, "questiontext", q.text, true);
        w << "    <defaultgrade>1</defaultgrade>\n";
        w << (single ? "    <single>true</single>\n" : "    <single>false</single>\n");
        // The answers stay in the author's order, as the runner shows them.
        w << "    <shuffleanswers>false</shuffleanswers>\n";
        w << "    <answernumbering>abc</answernumbering>\n";
        const QStringList weights = single ? QStringList() : multipleAnswerWeights(q.answers);
        for (qsizetype i = 0; i < q.answers.size(); ++i) {
            const QString fraction = single ? QString::fromLatin1(q.answers[i].right ? "100" : "0") : weights[i];
            w << "    <answer fraction=\"" << fraction << "\" format=\"plain_text\">\n";
            w << "      <text>" << xmlText(q.answers[i].text) << "</text>\n";
            w << "    </answer>\n";
        }
        w << "  </question>\n";
        return w.ok();
    });
    w << "</quiz>\n";
    return w.flush() && written;
}

} // namespace quiztool
