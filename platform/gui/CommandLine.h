#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace platform {

// The last step of reading a window program's command line, the same for both: the program's
// start-up makes the parser and adds its own options and arguments, then calls this. It adds
// the Russian help option; "--help" (or "-h") prints the help and ends the program: to standard
// output or the console it was started from, or in a box where there is neither (a window
// program on Windows started from the desktop). Whatever the parser
// refuses is shown in the error box and gives false, and the program ends without a window.
bool readCommandLine(QCommandLineParser &parser, const QStringList &arguments);

// A file named on the command line, as the programs take a chosen file: an absolute path, a
// relative one read against the current folder.
QString commandLineFile(const QString &argument);

} // namespace platform
