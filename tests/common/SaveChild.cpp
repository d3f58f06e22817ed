// Saves one test with WriteTestFile(path, ...) and says how it went, for the save tests that
// must run the save in a process of another user, or one without root's overrides:
//   save_child <path> <title> <question count>
// prints "written", or "create: <message>" / "write: <message>" for the error thrown.

#include "SaveSamples.h"

#include "platform/core/Errors.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (args.size() != 4) {
        out << "usage: save_child <path> <title> <question count>\n";
        return 2;
    }
    try {
        quiz::WriteTestFile(args[1], args[2], savesamples::questions(args[3].toInt()));
        out << "written\n";
    } catch (const platform::FileCreateError &e) {
        out << "create: " << e.message() << '\n';
    } catch (const platform::FileWriteError &e) {
        out << "write: " << e.message() << '\n';
    }
    return 0;
}
