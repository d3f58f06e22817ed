#pragma once

#include "Cli.h"
#include "Question.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

// What a command of quiztool is made of, so that a command can live in a source of its own:
// a Command returned by a function there, and one row of the command table in Cli.cpp.
namespace quiztool {

// One run of the command line: its streams, what it said and the exit status so far.
class Session
{
public:
    explicit Session(Console &c) : console(c) {}

    void say(const QString &line) { console.err.write((line + QLatin1Char('\n')).toUtf8()); }
    void fail(int level, const QString &text)
    {
        say(QStringLiteral("quiztool: ") + text);
        raise(level);
    }
    void raise(int level) { status = std::max(status, level); }
    // Messages about the input: each one but a notice means that something was skipped or changed.
    void report(const QString &source, const Diagnostics &diagnostics)
    {
        for (const Diagnostic &d : diagnostics) {
            say(formatDiagnostic(source, d));
            if (!isNotice(d.problem))
                raise(InputProblem);
        }
    }

    Console &console;
    int status = Success;
};

// A command: its name and help (usage line, one line for the program's help, the text of
// its own help, its options and its file argument), and what runs it.
struct Command
{
    QString name;
    QString usage;
    QString summary;
    QString description;
    QList<QCommandLineOption> options;
    QString argument;
    QString argumentHelp;
    int (*run)(Session &, const QCommandLineParser &);
};

// Says what is wrong and where the help is; gives the status.
int usageError(Session &s, const QString &text);
// The one file argument of a command; nullopt after the reason was said.
std::optional<QString> oneFile(Session &s, const QCommandLineParser &p);

} // namespace quiztool
