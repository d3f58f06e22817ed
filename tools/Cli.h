#pragma once

#include <QStringList>
#include <QtGlobal>

class QIODevice;

// The command line of quiztool: the commands, their options and help, the files they read
// and write, the messages and the exit status. Runs within the process, so that the tests
// hand it buffers for the standard streams.
namespace quiztool {

// Exit statuses.
enum Status : int {
    Success = 0,
    // Something was skipped, changed or wrong in the input.
    InputProblem = 1,
    // Wrong usage, or a file that could not be read or written.
    Failure = 2,
};

// An input larger than this is no question bank; it is refused before it fills the memory.
inline constexpr qint64 MaxInputBytes = qint64(1) << 30;

struct Console
{
    QIODevice &in;
    QIODevice &out;
    QIODevice &err;
    qint64 inputLimit = MaxInputBytes;
};

// Runs the command line (without the program's name) and gives the exit status. print needs a
// QGuiApplication; everything else a QCoreApplication.
int run(const QStringList &arguments, Console &console);

// The whole program: the application (a GUI without windows for print), Qt's Russian texts, the
// standard streams.
int main(int argc, char **argv);

} // namespace quiztool
