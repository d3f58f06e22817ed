#pragma once

// Runs a program in a process that permission bits stop, as they stop a teacher: CI runs as
// root, whose capabilities override them, so a root test drops every capability first
// (setpriv), or becomes another user and group. A test run by an ordinary user needs none of
// that, except to become another user, which only root can.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include "support/Posix.h"

namespace withoutoverrides {

// Another user to save as: numeric ids, with these supplementary groups.
struct User
{
    uint uid;
    uint gid;
    QList<uint> groups;
};

struct Outcome
{
    QString whyNot; // empty when the program ran to its end
    int exitCode = -1;
    QString output; // its standard output, trimmed
};

inline bool isRoot()
{
    return ::geteuid() == 0;
}

inline Outcome run(const QString &program, const QStringList &args, const std::optional<User> &as = std::nullopt)
{
    QStringList command;
    if (isRoot()) {
        command << QStringLiteral("setpriv");
        if (as) {
            command << QStringLiteral("--reuid") << QString::number(as->uid) << QStringLiteral("--regid")
                    << QString::number(as->gid);
            if (as->groups.isEmpty()) {
                command << QStringLiteral("--clear-groups");
            } else {
                QStringList groups;
                for (uint g : as->groups)
                    groups << QString::number(g);
                command << QStringLiteral("--groups") << groups.join(QLatin1Char(','));
            }
        }
        command << QStringLiteral("--inh-caps=-all") << QStringLiteral("--ambient-caps=-all")
                << QStringLiteral("--bounding-set=-all") << QStringLiteral("--");
    } else if (as) {
        return {QStringLiteral("saving as another user needs root"), -1, {}};
    }
    command << program << args;

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {QStringLiteral("%1 did not run to its end: %2").arg(program, process.errorString()), -1, {}};
    return {{}, process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

// A copy of a program that any user may run, wherever the build folder lies; false when it
// cannot be made.
inline bool copyForAnyone(const QString &program, const QTemporaryDir &into, QString *copy)
{
    *copy = QDir(into.path()).filePath(QFileInfo(program).fileName());
    return into.isValid() && QFile::copy(program, *copy) &&
           ::chmod(QFile::encodeName(into.path()).constData(), 0755) == 0 &&
           ::chmod(QFile::encodeName(*copy).constData(), 0755) == 0;
}

} // namespace withoutoverrides
