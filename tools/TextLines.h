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
    explicit TextLines(QByteArrayView bytes);

    // The next line without its end; false after the last.
    bool next(QString &line);
    // The number of the line last given, from 1.
    int lineNumber() const { return m_line; }

    // Tells the sink if some line was not UTF-8.
    void reportEncoding(ImportSink &sink) const;

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    int m_line = 0;
    int m_firstNotUtf8 = 0;
    QStringDecoder m_utf8;
};

} // namespace quiztool
