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
};

PlainText htmlToPlain(QStringView html);

// The character of a named entity such as "laquo" (HTML 4 and &apos;), or 0 when unknown.
char32_t namedEntity(QStringView name);

} // namespace quiztool
