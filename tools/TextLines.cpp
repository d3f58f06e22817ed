#include "TextLines.h"

#include "Question.h"

#include "common/Cp1251.h"

#include <algorithm>

namespace quiztool {
namespace {

// Lines that are reported one by one; the rest are counted in the last message.
constexpr int MaxUnsureLines = 20;

// The length of the UTF-8 sequence that starts at p (before end), or 0 when none does. Qt's
// decoder says only that a text is not UTF-8, not how much of it is, which the choice of the
// file's encoding weighs.
int utf8Sequence(const unsigned char *p, const unsigned char *end)
{
    const unsigned char b = *p;
    int length = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, min = 0x10000;
    else
        return 0;
    if (end - p < length)
        return 0;
    char32_t c = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

struct Tally
{
    qsizetype sequences = 0; // valid multi-byte sequences
    qsizetype invalid = 0; // bytes that begin none
};

Tally tally(QByteArrayView bytes)
{
    Tally t;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
        } else if (const int n = utf8Sequence(p, end)) {
            ++t.sequences;
            p += n;
        } else {
            ++t.invalid;
            ++p;
        }
    }
    return t;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

TextLines::TextLines(QByteArrayView bytes, ImportSink &sink)
    : m_bytes(bytes)
    , m_sink(sink)
    , m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    if (m_bytes.isValidUtf8())
        return;
    const Tally t = tally(m_bytes.sliced(m_pos));
    m_utf8 = t.sequences > t.invalid;
    if (!m_utf8) {
        // Where the first such byte stands.
        const auto *data = reinterpret_cast<const unsigned char *>(m_bytes.data());
        qsizetype at = m_pos;
        while (at < m_bytes.size() && (data[at] < 0x80 || utf8Sequence(data + at, data + m_bytes.size()) > 0))
            at += data[at] < 0x80 ? 1 : utf8Sequence(data + at, data + m_bytes.size());
        const int line = int(m_bytes.first(at).count('\n')) + 1;
        m_sink.report(Problem::ReadAsCp1251,
            QStringLiteral("текст не в UTF-8: весь файл прочитан в кодировке Windows-1251 (это первая строка, где "
                           "видно, что файл не в UTF-8)"),
            line);
    }
}

qsizetype TextLines::nextLineBytes() const
{
    const qsizetype end = m_bytes.indexOf('\n', m_pos);
    return (end < 0 ? m_bytes.size() : end) - m_pos;
}

void TextLines::skipLine()
{
    const qsizetype end = m_bytes.indexOf('\n', m_pos);
    m_pos = end < 0 ? m_bytes.size() : end + 1;
    ++m_line;
}

bool TextLines::next(QString &line)
{
    if (m_pos >= m_bytes.size())
        return false;
    qsizetype end = m_bytes.indexOf('\n', m_pos);
    const qsizetype next = end < 0 ? m_bytes.size() : end + 1;
    if (end < 0)
        end = m_bytes.size();
    if (end > m_pos && m_bytes[end - 1] == '\r')
        --end;
    const QByteArrayView bytes = m_bytes.sliced(m_pos, end - m_pos);
    m_pos = next;
    ++m_line;

    if (isAscii(bytes)) {
        line = QString::fromLatin1(bytes);
        return true;
    }
    if (!m_utf8) {
        line = quiz::cp1251::decode(bytes);
        // A line that is UTF-8 in a file that is not may have been pasted from elsewhere.
        if (bytes.isValidUtf8())
            unsure(QStringLiteral("строка похожа на UTF-8, но прочитана, как весь файл, в кодировке Windows-1251; "
                                  "проверьте её текст"));
        return true;
    }
    m_decoder.resetState();
    line = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        // The decoder gives U+FFFD for each such byte; the test stores it as '?'.
        line.replace(QChar(QChar::ReplacementCharacter), QLatin1Char('?'));
        unsure(QStringLiteral(
            "байты не в UTF-8 в файле, который в остальном в UTF-8: они прочитаны как знак «?»; проверьте текст"));
    }
    return true;
}

void TextLines::unsure(const QString &text)
{
    ++m_unsureLines;
    if (m_unsureLines < MaxUnsureLines)
        m_sink.report(Problem::NotUtf8, text, m_line);
    else if (m_unsureLines == MaxUnsureLines)
        m_sink.report(
            Problem::NotUtf8, text + QStringLiteral(" (и в следующих таких строках; о них больше не сказано)"), m_line);
}

} // namespace quiztool
