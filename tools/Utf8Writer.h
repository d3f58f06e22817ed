#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

namespace quiztool {

// Text to a device in UTF-8 through a buffer of its own: the pieces are gathered as they
// are and encoded a large chunk at a time, so that a large export makes few conversions and
// few writes. Remembers the first failed write.
class Utf8Writer
{
public:
    explicit Utf8Writer(QIODevice &device) : m_device(device) { m_text.reserve(Chunk + 4096); }

    Utf8Writer &operator<<(QStringView text)
    {
        m_text.append(text);
        if (m_text.size() >= Chunk)
            flush();
        return *this;
    }
    Utf8Writer &operator<<(const char *ascii)
    {
        m_text.append(QLatin1StringView(ascii));
        return *this;
    }

    // No write has failed so far.
    bool ok() const { return m_ok; }

    // Writes what is gathered; false if this or an earlier write failed.
    bool flush()
    {
        if (m_ok && !m_text.isEmpty()) {
            const QByteArray bytes = m_text.toUtf8();
            m_ok = m_device.write(bytes) == bytes.size();
        }
        m_text.resize(0);
        return m_ok;
    }

private:
    static constexpr qsizetype Chunk = 128 * 1024;
    QIODevice &m_device;
    QString m_text;
    bool m_ok = true;
};

} // namespace quiztool
