#include "platform/gui/CommandLine.h"

#include "platform/gui/Application.h"

#include <QFileInfo>

namespace platform {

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
    if (parser.isSet(help))
        parser.showHelp(0);
    return true;
}

QString commandLineFile(const QString &argument)
{
    return QFileInfo(argument).absoluteFilePath();
}

} // namespace platform
