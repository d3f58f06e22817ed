#include "TextLines.h"

#include "Question.h"

#include "common/Cp1251.h"

#include <algorithm>

namespace quiztool {

TextLines::TextLines(QByteArrayView bytes, int firstLine, bool atStart)
    : m_bytes(bytes)
    , m_line(firstLine - 1)
    , m_utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
    if (atStart && m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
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

    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        line = QString::fromLatin1(bytes);
        return true;
    }
    m_utf8.resetState();
    line = m_utf8.decode(bytes);
    if (m_utf8.hasError()) {
        line = quiz::cp1251::decode(bytes);
        if (m_firstNotUtf8 == 0)
            m_firstNotUtf8 = m_line;
    }
    return true;
}

void TextLines::reportEncoding(ImportSink &sink, int firstNotUtf8)
{
    if (firstNotUtf8 > 0)
        sink.report(Problem::NotUtf8,
            QStringLiteral("текст не в UTF-8: такие строки прочитаны в кодировке Windows-1251 (это первая из них)"),
            firstNotUtf8);
}

} // namespace quiztool
