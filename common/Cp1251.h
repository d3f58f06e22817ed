#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The Windows-1251 code page of the test file, carried by the program itself so that
// every build reads and writes the same bytes: Qt's QStringDecoder knows Windows-1251 only
// through ICU, which the Windows build's Qt is made without.
namespace quiz::cp1251 {

// The character of one byte. Every byte has one: 0x98, which the code page leaves
// unassigned, stands for U+0098, so that every byte survives a decode and encode.
char16_t decodeByte(unsigned char byte);

// The byte of one code point, or '?' when the code page cannot hold it.
unsigned char encodeCodePoint(char32_t codePoint);

// Decodes every byte; never fails.
QString decode(QByteArrayView bytes);

// One byte per code point of the text (not per UTF-16 unit); '?' for what cannot be held.
QByteArray encode(QStringView text);

// Whether the code page holds every character of the text, so that encode() changes none of
// them into '?'. A lone surrogate is no character and cannot be held.
bool canEncode(QStringView text);

} // namespace quiz::cp1251
