#pragma once

#include <QByteArray>
#include <QIODevice>

// A device that takes the first `limit` bytes and then fails, as a disk that fills up or a
// medium that is pulled out. In Partial mode the write that crosses the limit stores what
// fits and reports that shorter count; in Refuse mode it stores nothing and reports -1.
class FailingDevice : public QIODevice
{
public:
    enum Mode { Partial, Refuse };

    explicit FailingDevice(qint64 limit, Mode mode = Refuse) : m_limit(limit), m_mode(mode) {}

    const QByteArray &written() const { return m_data; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 room = m_limit - m_data.size();
        if (len <= room) {
            m_data.append(data, len);
            return len;
        }
        setErrorString(QStringLiteral("device failed after %1 bytes").arg(m_limit));
        if (m_mode == Refuse || room <= 0)
            return -1;
        m_data.append(data, room);
        return room;
    }

private:
    QByteArray m_data;
    qint64 m_limit;
    Mode m_mode;
};
