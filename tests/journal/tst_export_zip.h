#pragma once

// The files inside a zip archive (an XLSX workbook), read through zlib: the central directory,
// with its zip64 fields, and each entry stored or deflated. Enough to read back what
// libxlsxwriter wrote; anything else it does not know is an empty map, which fails the test.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <zlib.h>

#include <cstring>

namespace zipread {

inline quint64 le(const QByteArray &b, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > b.size())
        return 0;
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

inline QByteArray inflated(const QByteArray &data, quint64 size)
{
    QByteArray out(qsizetype(size), '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END && z.total_out == size ? out : QByteArray();
}

// Name -> contents; empty when the archive cannot be read.
inline QMap<QString, QByteArray> entries(const QByteArray &zip)
{
    QMap<QString, QByteArray> out;
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    quint64 count = le(zip, end + 10, 2);
    quint64 at = le(zip, end + 16, 4);
    // zip64: the end record's locator just before it points at the zip64 end record.
    if (const qsizetype locator = end - 20; locator >= 0 && le(zip, locator, 4) == 0x07064b50) {
        const auto end64 = qsizetype(le(zip, locator + 8, 8));
        count = le(zip, end64 + 32, 8);
        at = le(zip, end64 + 48, 8);
    }
    for (quint64 i = 0; i < count; ++i) {
        const auto h = qsizetype(at);
        if (le(zip, h, 4) != 0x02014b50)
            return {};
        const auto method = int(le(zip, h + 10, 2));
        quint64 packed = le(zip, h + 20, 4), size = le(zip, h + 24, 4), local = le(zip, h + 42, 4);
        const auto nameLength = qsizetype(le(zip, h + 28, 2));
        const auto extraLength = qsizetype(le(zip, h + 30, 2));
        const auto commentLength = qsizetype(le(zip, h + 32, 2));
        const QString name = QString::fromUtf8(zip.mid(h + 46, nameLength));
        // The zip64 extra field holds, in this order, those of the three that did not fit.
        for (qsizetype e = h + 46 + nameLength; e + 4 <= h + 46 + nameLength + extraLength;) {
            const auto id = le(zip, e, 2);
            const auto length = qsizetype(le(zip, e + 2, 2));
            if (id == 0x0001) {
                qsizetype f = e + 4;
                if (size == 0xFFFFFFFF)
                    size = le(zip, std::exchange(f, f + 8), 8);
                if (packed == 0xFFFFFFFF)
                    packed = le(zip, std::exchange(f, f + 8), 8);
                if (local == 0xFFFFFFFF)
                    local = le(zip, f, 8);
            }
            e += 4 + length;
        }
        const auto l = qsizetype(local);
        if (le(zip, l, 4) != 0x04034b50)
            return {};
        const qsizetype data = l + 30 + qsizetype(le(zip, l + 26, 2)) + qsizetype(le(zip, l + 28, 2));
        const QByteArray bytes = zip.mid(data, qsizetype(packed));
        if (method == 0)
            out.insert(name, bytes);
        else if (method == 8)
            out.insert(name, inflated(bytes, size));
        else
            return {};
        at = quint64(h + 46 + nameLength + extraLength + commentLength);
    }
    return out;
}

} // namespace zipread
