#include "Html.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace quiztool {
namespace {

struct Entity
{
    const char16_t *name;
    char32_t codePoint;
};

// The entities that HTML 4 names besides Latin-1 and Greek, which follow below in the order
// of their code points.
constexpr Entity kEntities[] = {{u"quot", 34}, {u"amp", 38}, {u"apos", 39}, {u"lt", 60}, {u"gt", 62}, {u"OElig", 338},
    {u"oelig", 339}, {u"Scaron", 352}, {u"scaron", 353}, {u"Yuml", 376}, {u"fnof", 402}, {u"circ", 710},
    {u"tilde", 732}, {u"thetasym", 977}, {u"upsih", 978}, {u"piv", 982}, {u"ensp", 8194}, {u"emsp", 8195},
    {u"thinsp", 8201}, {u"zwnj", 8204}, {u"zwj", 8205}, {u"lrm", 8206}, {u"rlm", 8207}, {u"ndash", 8211},
    {u"mdash", 8212}, {u"lsquo", 8216}, {u"rsquo", 8217}, {u"sbquo", 8218}, {u"ldquo", 8220}, {u"rdquo", 8221},
    {u"bdquo", 8222}, {u"dagger", 8224}, {u"Dagger", 8225}, {u"bull", 8226}, {u"hellip", 8230}, {u"permil", 8240},
    {u"prime", 8242}, {u"Prime", 8243}, {u"lsaquo", 8249}, {u"rsaquo", 8250}, {u"oline", 8254}, {u"frasl", 8260},
    {u"euro", 8364}, {u"image", 8465}, {u"weierp", 8472}, {u"real", 8476}, {u"trade", 8482}, {u"alefsym", 8501},
    {u"larr", 8592}, {u"uarr", 8593}, {u"rarr", 8594}, {u"darr", 8595}, {u"harr", 8596}, {u"crarr", 8629},
    {u"lArr", 8656}, {u"uArr", 8657}, {u"rArr", 8658}, {u"dArr", 8659}, {u"hArr", 8660}, {u"forall", 8704},
    {u"part", 8706}, {u"exist", 8707}, {u"empty", 8709}, {u"nabla", 8711}, {u"isin", 8712}, {u"notin", 8713},
    {u"ni", 8715}, {u"prod", 8719}, {u"sum", 8721}, {u"minus", 8722}, {u"lowast", 8727}, {u"radic", 8730},
    {u"prop", 8733}, {u"infin", 8734}, {u"ang", 8736}, {u"and", 8743}, {u"or", 8744}, {u"cap", 8745}, {u"cup", 8746},
    {u"int", 8747}, {u"there4", 8756}, {u"sim", 8764}, {u"cong", 8773}, {u"asymp", 8776}, {u"ne", 8800},
    {u"equiv", 8801}, {u"le", 8804}, {u"ge", 8805}, {u"sub", 8834}, {u"sup", 8835}, {u"nsub", 8836}, {u"sube", 8838},
    {u"supe", 8839}, {u"oplus", 8853}, {u"otimes", 8855}, {u"perp", 8869}, {u"sdot", 8901}, {u"lceil", 8968},
    {u"rceil", 8969}, {u"lfloor", 8970}, {u"rfloor", 8971}, {u"lang", 9001}, {u"rang", 9002}, {u"loz", 9674},
    {u"spades", 9824}, {u"clubs", 9827}, {u"hearts", 9829}, {u"diams", 9830}};

// U+00A0 to U+00FF, one name each.
constexpr std::array<const char16_t *, 96> kLatin1 = {u"nbsp", u"iexcl", u"cent", u"pound", u"curren", u"yen",
    u"brvbar", u"sect", u"uml", u"copy", u"ordf", u"laquo", u"not", u"shy", u"reg", u"macr", u"deg", u"plusmn", u"sup2",
    u"sup3", u"acute", u"micro", u"para", u"middot", u"cedil", u"sup1", u"ordm", u"raquo", u"frac14", u"frac12",
    u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc", u"Atilde", u"Auml", u"Aring", u"AElig", u"Ccedil", u"Egrave",
    u"Eacute", u"Ecirc", u"Euml", u"Igrave", u"Iacute", u"Icirc", u"Iuml", u"ETH", u"Ntilde", u"Ograve", u"Oacute",
    u"Ocirc", u"Otilde", u"Ouml", u"times", u"Oslash", u"Ugrave", u"Uacute", u"Ucirc", u"Uuml", u"Yacute", u"THORN",
    u"szlig", u"agrave", u"aacute", u"acirc", u"atilde", u"auml", u"aring", u"aelig", u"ccedil", u"egrave", u"eacute",
    u"ecirc", u"euml", u"igrave", u"iacute", u"icirc", u"iuml", u"eth", u"ntilde", u"ograve", u"oacute", u"ocirc",
    u"otilde", u"ouml", u"divide", u"oslash", u"ugrave", u"uacute", u"ucirc", u"uuml", u"yacute", u"thorn", u"yuml"};

// The Greek letters from U+0391 and from U+03B1; U+03A2 has no capital, and the small
// letters have the final sigma in its place.
constexpr std::array<const char16_t *, 25> kGreekCapital = {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon", u"Zeta",
    u"Eta", u"Theta", u"Iota", u"Kappa", u"Lambda", u"Mu", u"Nu", u"Xi", u"Omicron", u"Pi", u"Rho", nullptr, u"Sigma",
    u"Tau", u"Upsilon", u"Phi", u"Chi", u"Psi", u"Omega"};
constexpr std::array<const char16_t *, 25> kGreekSmall = {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta",
    u"eta", u"theta", u"iota", u"kappa", u"lambda", u"mu", u"nu", u"xi", u"omicron", u"pi", u"rho", u"sigmaf", u"sigma",
    u"tau", u"upsilon", u"phi", u"chi", u"psi", u"omega"};

template <std::size_t N>
char32_t findIn(const std::array<const char16_t *, N> &names, QStringView name, char32_t first)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] && name == QStringView(names[i]))
            return first + char32_t(i);
    }
    return 0;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements that begin or end a line when shown.
bool breaksLine(QStringView name)
{
    static const char16_t *const names[] = {u"br", u"p", u"div", u"li", u"ul", u"ol", u"tr", u"table", u"h1", u"h2",
        u"h3", u"h4", u"h5", u"h6", u"blockquote", u"pre", u"hr", u"dl", u"dt", u"dd", u"section", u"article",
        u"header", u"footer", u"figure", u"figcaption", u"address"};
    return std::any_of(std::begin(names), std::end(names), [&](const char16_t *n) { return name == QStringView(n); });
}

// Where the character reference at html[at] == '&' ends (after its ';'), and its character;
// 0 when it is none and the '&' stands for itself.
qsizetype entityAt(QStringView html, qsizetype at, char32_t &out)
{
    constexpr qsizetype Longest = 10;
    const qsizetype end = html.indexOf(u';', at + 1);
    if (end < 0 || end - at - 1 > Longest || end == at + 1)
        return 0;
    const QStringView body = html.sliced(at + 1, end - at - 1);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        bool ok = false;
        const uint value = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return 0;
        // Nothing, a surrogate or beyond Unicode stands for the replacement character, as a browser shows it.
        out = (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) ? U'\uFFFD' : char32_t(value);
        return end + 1;
    }
    if (!std::all_of(body.begin(), body.end(), isAsciiAlnum))
        return 0;
    out = namedEntity(body);
    return out ? end + 1 : 0;
}

} // namespace

char32_t namedEntity(QStringView name)
{
    for (const Entity &e : kEntities) {
        if (name == QStringView(e.name))
            return e.codePoint;
    }
    if (char32_t c = findIn(kLatin1, name, 0xA0))
        return c;
    if (char32_t c = findIn(kGreekCapital, name, 0x391))
        return c;
    return findIn(kGreekSmall, name, 0x3B1);
}

QString writtenIndex(QChar mark, QStringView index)
{
    const bool bare = index.size() == 1 || std::all_of(index.begin(), index.end(), [](QChar c) { return c.isDigit(); });
    return bare ? mark + index.toString() : QStringLiteral("%1(%2)").arg(mark).arg(index);
}

PlainText htmlToPlain(QStringView html, bool lineBreaks)
{
    PlainText result;
    QString &out = result.text;
    out.reserve(html.size());
    bool pendingSpace = false;
    bool pendingBreak = false;
    // Where the text of each open <sup> or <sub> begins in out, after its ^ or _.
    QList<std::pair<qsizetype, bool>> indices;
    bool tags = true;
    const auto put = [&](QStringView chars) {
        if (!out.isEmpty()) {
            if (pendingBreak)
                out += QLatin1Char('\n');
            else if (pendingSpace)
                out += QLatin1Char(' ');
        }
        pendingSpace = pendingBreak = false;
        out += chars;
    };

    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<' && tags && i + 1 < n &&
            (isAsciiLetter(html[i + 1]) || html[i + 1] == u'/' || html[i + 1] == u'!')) {
            if (html.sliced(i).startsWith(u"<!--")) {
                const qsizetype end = html.indexOf(u"-->", i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            qsizetype j = i + 1;
            const bool closing = html[j] == u'/';
            if (closing)
                ++j;
            const qsizetype nameStart = j;
            while (j < n && isAsciiAlnum(html[j]))
                ++j;
            const QString name = html.sliced(nameStart, j - nameStart).toString().toLower();
            // The tag ends at the first '>' outside a quoted attribute value.
            QChar quote;
            while (j < n && (!quote.isNull() || html[j] != u'>')) {
                if (quote.isNull() && (html[j] == u'"' || html[j] == u'\''))
                    quote = html[j];
                else if (html[j] == quote)
                    quote = QChar();
                ++j;
            }
            // In a text typed with line breaks, a '<' that no '>' closes is text ("a<b" in a
            // question) rather than a tag that swallows the rest; so is every '<' after it,
            // which keeps the pass linear.
            if (j >= n && lineBreaks) {
                put(html.sliced(i, 1));
                ++i;
                tags = false;
                continue;
            }
            i = j < n ? j + 1 : n;
            if (name == u"sup" || name == u"sub") {
                if (!closing) {
                    put(name == u"sup" ? u"^" : u"_");
                    indices.append({out.size(), name == u"sup"});
                } else if (!indices.isEmpty() && indices.last().second == (name == u"sup")) {
                    const qsizetype from = indices.takeLast().first;
                    const QString index = out.sliced(from).trimmed();
                    out.truncate(from - 1);
                    if (!index.isEmpty())
                        out += writtenIndex(name == u"sup" ? u'^' : u'_', index);
                    result.hadIndices = result.hadIndices || !index.isEmpty();
                    // Blanks inside the index went with its ends.
                    pendingSpace = pendingBreak = false;
                }
            } else if (name == u"img") {
                result.hadImage = true;
            } else if (!closing && (name == u"script" || name == u"style")) {
                const QString end = QStringLiteral("</") + name;
                const qsizetype at = html.sliced(i).indexOf(end, 0, Qt::CaseInsensitive);
                if (at < 0) {
                    i = n;
                } else {
                    const qsizetype close = html.indexOf(u'>', i + at);
                    i = close < 0 ? n : close + 1;
                }
            } else if (breaksLine(name)) {
                pendingBreak = true;
            } else if (name == u"td" || name == u"th") {
                pendingSpace = true;
            }
            continue;
        }
        if (c == u'&') {
            char32_t cp = 0;
            if (const qsizetype end = entityAt(html, i, cp)) {
                const char32_t one[1] = {cp};
                put(QString::fromUcs4(one, 1));
                i = end;
                continue;
            }
        }
        if (lineBreaks && c == u'\n') {
            // Only the text's own line breaks; blanks at the ends of a line are lost as in HTML.
            pendingBreak = true;
            ++i;
            continue;
        }
        if (isHtmlSpace(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        put(html.sliced(i, 1));
        ++i;
    }
    return result;
}

} // namespace quiztool
