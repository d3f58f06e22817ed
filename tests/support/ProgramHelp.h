#pragma once

// A built window program asked for its help, as a teacher would from a terminal.

#include <QProcess>
#include <QString>
#include <QtTest>

// Runs program --help headless; the help it printed, or a null string (with a warning) when
// it did not end normally with status 0.
inline QString programHelp(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--help")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s --help: %s, status %d: %s", qPrintable(program), qPrintable(process.errorString()),
            process.exitCode(), process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
