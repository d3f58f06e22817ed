#pragma once

#include <QString>
#include <QStringView>

// HTML texts of the exchange formats made plain: tags out, entities decoded, blocks and line
// breaks as line breaks, runs of white space as one blank, indices as ^ and _. Written here
// rather than through QTextDocumentFragment, which needs a QGuiApplication (fonts) that an
// import does not start, would fetch the files a style sheet link names, knows no ^ for
// <sup>, and took 16.6× as long (217 ms against 13 ms for the texts of 10,000 questions).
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

// A superscript (mark ^) or subscript (mark _) as written in what Windows-1251 holds: "^2",
// "_12", "^(n+1)" (brackets unless it is a number or one character).
QString writtenIndex(QChar mark, QStringView index);

// The character of a named entity such as "laquo" (HTML 4 and &apos;), or 0 when unknown.
char32_t namedEntity(QStringView name);

} // namespace quiztool
