#include "platform/gui/CommandLine.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {

#ifdef Q_OS_WIN
// Standard output as a window program has it: the handle it was given (a pipe or a file when
// started with its output redirected), else the console of the program that started it, if
// any. Null when there is none: started from the desktop or a shortcut.
HANDLE outputHandle()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return out;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return nullptr;
    out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    return out == INVALID_HANDLE_VALUE ? nullptr : out;
}
#endif

// The help goes where a terminal's user reads it: to standard output, in UTF-8 as quiztool
// writes, or as wide characters to a console, which shows them whatever its code page
// (a window program's stdio would write the ANSI code page and lose the Cyrillic). A program
// with no console at all says it in a box, the only place it can be read.
void showHelpText(const QString &text)
{
#ifdef Q_OS_WIN
    if (HANDLE out = outputHandle()) {
        DWORD mode = 0;
        DWORD written = 0;
        if (GetConsoleMode(out, &mode)) {
            WriteConsoleW(out, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()), &written, nullptr);
        } else {
            const QByteArray bytes = text.toUtf8();
            WriteFile(out, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
        }
        return;
    }
    Prompts::message(nullptr, QCoreApplication::applicationName(), text, QMessageBox::Information, QMessageBox::Ok);
#else
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
#endif
}

} // namespace

bool readCommandLine(QCommandLineParser &parser, const QStringList &arguments)
{
    // Qt's own help option also brings "--help-all", whose text has no Russian translation.
    QStringList helpNames{QStringLiteral("h"), QStringLiteral("help")};
#ifdef Q_OS_WIN
    helpNames.prepend(QStringLiteral("?"));
#endif
    const QCommandLineOption help(helpNames, QStringLiteral("Показать эту справку и выйти."));
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        showErrorBox(parser.errorText());
        return false;
    }
    if (parser.isSet(help)) {
        showHelpText(parser.helpText());
        std::exit(0);
    }
    return true;
}

QString commandLineFile(const QString &argument)
{
    return QFileInfo(argument).absoluteFilePath();
}

} // namespace platform
