#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>

namespace quiztool {

// How a format writes the texts of a test, which are held in Windows-1251: for every byte
// its character in UTF-8, or the format's escape for it. Made once per format.
class Cp1251Escapes
{
public:
    // escape(c) gives the text that stands for the character c in the format, or a null
    // string where c stands for itself.
    using Escape = QString (*)(QChar c);
    explicit Cp1251Escapes(Escape escape);

    struct Entry
    {
        char bytes[7];
        quint8 size; // bytes of UTF-8
    };
    const Entry &operator[](unsigned char byte) const { return m_entries[byte]; }
    // The characters (UTF-16 units) that the byte stands for once escaped.
    int units(unsigned char byte) const { return m_units[byte]; }

private:
    std::array<Entry, 256> m_entries{};
    std::array<quint8, 256> m_units{};
};

// Text to a device in UTF-8 through a buffer of its own, written a large chunk at a time.
// Remembers the first failed write. Not QTextStream: the texts of a test are Windows-1251
// bytes that go through the format's table straight to UTF-8, where a stream would take
// each as a QString first.
//
// The chunk is counted in characters, and it is written only after a piece put with << (not
// after put()), so that a device that fails stops an export after the same question whatever
// the texts were made of.
class Utf8Writer
{
public:
    explicit Utf8Writer(QIODevice &device) : m_device(device)
    {
        m_bytes.resize(3 * Chunk + 4096);
        m_data = m_bytes.data();
    }

    Utf8Writer &operator<<(QStringView text)
    {
        append(text);
        return checked();
    }
    Utf8Writer &operator<<(QLatin1StringView ascii)
    {
        put(ascii);
        return checked();
    }
    template <std::size_t N>
    Utf8Writer &operator<<(const char16_t (&ascii)[N])
    {
        char *out = room(qsizetype(N - 1));
        for (std::size_t i = 0; i + 1 < N; ++i)
            out[i] = char(ascii[i]);
        m_size += qsizetype(N - 1);
        m_units += qsizetype(N - 1);
        return checked();
    }
    // A text of the test, as the format writes it.
    Utf8Writer &text(QByteArrayView cp1251, const Cp1251Escapes &escapes)
    {
        putText(cp1251, escapes);
        return checked();
    }
    Utf8Writer &number(int n)
    {
        char digits[16];
        char *end = digits + sizeof digits, *begin = end;
        auto u = static_cast<unsigned>(n < 0 ? -qint64(n) : n);
        do
            *--begin = char('0' + u % 10);
        while ((u /= 10) != 0);
        if (n < 0)
            *--begin = '-';
        put(QLatin1StringView(begin, end - begin));
        return checked();
    }

    // Pieces that do not end a chunk by themselves.
    template <std::size_t N>
    void put(const char (&ascii)[N])
    {
        put(QLatin1StringView(ascii, qsizetype(N - 1)));
    }
    void put(QLatin1StringView ascii)
    {
        std::memcpy(room(ascii.size()), ascii.data(), std::size_t(ascii.size()));
        m_size += ascii.size();
        m_units += ascii.size();
    }
    void putText(QByteArrayView cp1251, const Cp1251Escapes &escapes)
    {
        // At most 7 bytes a character: made room for once, then written without further checks.
        char *const begin = room(7 * cp1251.size());
        char *out = begin;
        qsizetype units = 0;
        for (char c : cp1251) {
            const auto byte = static_cast<unsigned char>(c);
            const Cp1251Escapes::Entry &e = escapes[byte];
            std::memcpy(out, e.bytes, sizeof e.bytes);
            out += e.size;
            units += escapes.units(byte);
        }
        m_size += out - begin;
        m_units += units;
    }

    // No write has failed so far.
    bool ok() const { return m_ok; }

    // Writes what is gathered; false if this or an earlier write failed.
    bool flush()
    {
        if (m_ok && m_size > 0)
            m_ok = m_device.write(m_data, m_size) == m_size;
        m_size = 0;
        m_units = 0;
        return m_ok;
    }

private:
    static constexpr qsizetype Chunk = 128 * 1024;

    // Where n more bytes go.
    char *room(qsizetype n)
    {
        if (m_size + n > m_bytes.size()) {
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + n));
            m_data = m_bytes.data();
        }
        return m_data + m_size;
    }

    void append(QStringView text)
    {
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                const QByteArray utf8 = text.toUtf8();
                std::memcpy(room(utf8.size()), utf8.constData(), std::size_t(utf8.size()));
                m_size += utf8.size();
                m_units += text.size();
                return;
            }
        }
        // ASCII, the common case: one byte a character.
        char *out = room(text.size());
        for (QChar c : text)
            *out++ = char(c.unicode());
        m_size += text.size();
        m_units += text.size();
    }

    Utf8Writer &checked()
    {
        if (m_units >= Chunk)
            flush();
        return *this;
    }

    QIODevice &m_device;
    // Room for a chunk and more; the first m_size bytes are gathered.
    QByteArray m_bytes;
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_units = 0;
    bool m_ok = true;
};

} // namespace quiztool
