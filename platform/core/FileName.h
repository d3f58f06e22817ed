#pragma once

#include <QString>

namespace platform {

// Why Windows refuses name as a file's name, in Russian, naming the character or the name it
// refuses; empty when Windows takes it. Windows refuses < > : " / \ | ? * and the control
// characters, a name that ends in a dot or a blank (it would drop them), and the names of its
// devices (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), with any extension and in any case.
// The same answer on every system, so that it can be checked anywhere.
QString windowsRefusal(const QString &name);

// Why this system refuses name as a file's name: windowsRefusal() on Windows; on Linux,
// whose file systems take any name without "/", nothing.
QString systemRefusal(const QString &name);

} // namespace platform
