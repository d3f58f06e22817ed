#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace quiztool {

class ImportSink;

// The lines of a text input in UTF-8, as the exchange formats ask: a byte-order mark is
// dropped, lines end at LF or CR LF. A line that is no UTF-8 is read as Windows-1251, the
// code page such files were often saved in here, and the first of them is remembered.
class TextLines
{
public:
    // The lines of bytes numbered from firstLine; atStart: bytes begin the input, where a
    // byte-order mark may stand.
    explicit TextLines(QByteArrayView bytes, int firstLine = 1, bool atStart = true);

    // The next line without its end; false after the last.
    bool next(QString &line);
    // The number of the line last given, from 1.
    int lineNumber() const { return m_line; }

    // The number of the first line that was not UTF-8, or 0.
    int firstNotUtf8() const { return m_firstNotUtf8; }
    // Tells the sink that the line of this number (if any) and maybe others were not UTF-8.
    static void reportEncoding(ImportSink &sink, int firstNotUtf8);

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    int m_line = 0;
    int m_firstNotUtf8 = 0;
    QStringDecoder m_utf8;
};

} // namespace quiztool
