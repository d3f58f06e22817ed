// Saves one test when told to, for the test that kills saves at random moments:
//   save_kill_child <path> <title> <question count>
// prints "ready" once everything but the save is done, saves when a line comes on standard
// input, then prints "saved" (or the error).

#include "common/SaveSamples.h"

#include "platform/core/Errors.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: save_kill_child <path> <title> <question count>\n", stderr);
        return 2;
    }
    const QList<quiz::QuestionRecord> records = savesamples::questions(args[3].toInt());
    const QString &title = args[2];
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return 3;
    try {
        quiz::WriteTestFile(args[1], title, records);
        std::fputs("saved\n", stdout);
    } catch (const platform::Error &e) {
        std::printf("error: %s\n", e.what());
    }
    std::fflush(stdout);
    return 0;
}
