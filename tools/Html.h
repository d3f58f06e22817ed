#pragma once

#include <QString>
#include <QStringView>

// HTML texts of the exchange formats made plain: tags out, entities decoded, blocks and line
// breaks as line breaks, runs of white space as one blank. Written here rather than through
// QTextDocument because the import stays with Qt Core, reads hostile texts (a document would
// fetch the files that a style sheet link names) and takes a few microseconds a text where
// a document takes tens.
namespace quiztool {

struct PlainText
{
    QString text;
    bool hadImage = false;
    // A superscript or subscript was written as ^2 or _2 (^(n+1) when longer than a number or
    // a letter): Windows-1251 has no such characters, and "(a + b)2" would read as another sum.
    bool hadIndices = false;
};

// lineBreaks: a line break of the text is one when shown, as the platform's auto-format
// makes it (and a GIFT text without a format marker is in that format).
PlainText htmlToPlain(QStringView html, bool lineBreaks = false);

// The character of a named entity such as "laquo" (HTML 4 and &apos;), or 0 when unknown.
char32_t namedEntity(QStringView name);

} // namespace quiztool
