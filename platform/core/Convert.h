#pragma once

#include <QStringView>

namespace platform {

// The integer written in text, or defaultValue when the text is not one: optional leading
// blanks, an optional '-' or '+', then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; nothing may follow the digits, and the value must fit 32 signed bits.
// QString::toInt(&ok, 0) reads neither the "$" nor the "x" prefix, and takes trailing blanks.
int strToIntDef(QStringView text, int defaultValue);

} // namespace platform
