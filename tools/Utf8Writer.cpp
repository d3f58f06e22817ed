#include "Utf8Writer.h"

#include "common/Cp1251.h"

namespace quiztool {

Cp1251Escapes::Cp1251Escapes(Escape escape)
{
    for (int byte = 0; byte < 256; ++byte) {
        const QChar c(quiz::cp1251::decodeByte(static_cast<unsigned char>(byte)));
        const QString escaped = escape(c);
        const QString text = escaped.isNull() ? QString(c) : escaped;
        const QByteArray utf8 = text.toUtf8();
        Q_ASSERT(utf8.size() <= qsizetype(sizeof(Entry::bytes)) && text.size() <= 0xFF);
        Entry &e = m_entries[std::size_t(byte)];
        std::memcpy(e.bytes, utf8.constData(), std::size_t(utf8.size()));
        e.size = quint8(utf8.size());
        m_units[std::size_t(byte)] = quint8(text.size());
    }
}

} // namespace quiztool
