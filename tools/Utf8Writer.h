#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringView>

namespace quiztool {

// Text to a device in UTF-8 through a buffer of its own, so that a large export makes few
// writes; remembers the first failed write.
class Utf8Writer
{
public:
    explicit Utf8Writer(QIODevice &device) : m_device(device) { m_buffer.reserve(Chunk + 4096); }

    Utf8Writer &operator<<(QStringView text)
    {
        m_buffer += text.toUtf8();
        if (m_buffer.size() >= Chunk)
            flush();
        return *this;
    }
    Utf8Writer &operator<<(const char *ascii)
    {
        m_buffer += ascii;
        return *this;
    }

    // No write has failed so far.
    bool ok() const { return m_ok; }

    // Writes what is buffered; false if this or an earlier write failed.
    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_device.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr qsizetype Chunk = 256 * 1024;
    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace quiztool
