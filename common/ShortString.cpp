#include "common/ShortString.h"

#include "common/Cp1251.h"

#include <QList>

#include <cstring>

namespace quiz {

ShortString::ShortString(QStringView text)
{
    // Cut by characters, not by UTF-16 units, so a character outside the BMP stays one '?'.
    // 255 characters take at most 510 UTF-16 units: look no further into a long text.
    const QStringView head = text.first(qMin(text.size(), qsizetype(2 * MaxLength)));
    int length = 0;
    for (char32_t cp : head.toUcs4()) {
        if (length == MaxLength)
            break;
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

bool operator==(const ShortString &a, const ShortString &b)
{
    return std::memcmp(a.m_bytes.data(), b.m_bytes.data(), std::size_t(a.m_bytes[0]) + 1) == 0;
}

} // namespace quiz
