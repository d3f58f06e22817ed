#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace quiztool {

class ImportSink;

// The lines of a text input, as the exchange formats ask: a byte-order mark is dropped, lines
// end at LF or CR LF. The encoding is decided for the file as a whole: UTF-8 when it is, or
// when its valid UTF-8 sequences outnumber the bytes that are not (those bytes become «?»);
// otherwise Windows-1251, the code page such files were often saved in here. Every line where
// that choice was unsure is told to the sink.
class TextLines
{
public:
    TextLines(QByteArrayView bytes, ImportSink &sink);

    // The next line without its end; false after the last.
    bool next(QString &line);
    // The number of the line last given, from 1.
    int lineNumber() const { return m_line; }

    // The bytes of the line after the one last given, without reading them: a line too long
    // for a question is passed over without being decoded.
    qsizetype nextLineBytes() const;
    void skipLine();

private:
    void unsure(const QString &text);

    QByteArrayView m_bytes;
    ImportSink &m_sink;
    qsizetype m_pos = 0;
    int m_line = 0;
    bool m_utf8 = true;
    int m_unsureLines = 0;
    QStringDecoder m_decoder;
};

} // namespace quiztool
