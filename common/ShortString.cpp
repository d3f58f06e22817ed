#include "common/ShortString.h"

#include "common/Cp1251.h"

#include <algorithm>
#include <cstring>

namespace quiz {

ShortString::ShortString(QStringView text) : m_bytes{}
{
    // Cut by characters, not by UTF-16 units, so a character outside the BMP stays one '?'
    // (a surrogate pair is one character, a lone surrogate one that no code page holds).
    int length = 0;
    for (qsizetype i = 0; i < text.size() && length < MaxLength; ++i) {
        const QChar c = text[i];
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            cp = U'\uFFFD';
        m_bytes[std::size_t(++length)] = cp1251::encodeCodePoint(cp);
    }
    m_bytes[0] = static_cast<unsigned char>(length);
}

QString ShortString::text() const
{
    return cp1251::decode(QByteArrayView(reinterpret_cast<const char *>(m_bytes.data() + 1), m_bytes[0]));
}

ShortString ShortString::fromField(const unsigned char *field)
{
    ShortString s;
    std::memcpy(s.m_bytes.data(), field, FieldSize);
    return s;
}

ShortString ShortString::fromBytes(QByteArrayView bytes)
{
    ShortString s;
    const auto length = std::size_t(std::min<qsizetype>(bytes.size(), MaxLength));
    if (length > 0)
        std::memcpy(s.m_bytes.data() + 1, bytes.data(), length);
    s.m_bytes[0] = static_cast<unsigned char>(length);
    return s;
}

bool operator==(const ShortString &a, const ShortString &b)
{
    return std::memcmp(a.m_bytes.data(), b.m_bytes.data(), std::size_t(a.m_bytes[0]) + 1) == 0;
}

} // namespace quiz
