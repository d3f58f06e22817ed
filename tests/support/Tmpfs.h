#pragma once

// A small file system of its own for a test (a tmpfs of a few KiB), so that a disk that
// fills up can be had on demand. Mounting needs root and a machine that permits it; where it
// cannot be had, mount() says why, for the test to skip with.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/Posix.h"

// Why no such file system can be had on this system at all; empty where one may.
inline QString tmpfsMissing()
{
#ifdef Q_OS_WIN
    return QStringLiteral("a small file system of its own (Linux's tmpfs) cannot be mounted on Windows");
#else
    return {};
#endif
}

class Tmpfs
{
public:
    Tmpfs() = default;
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }

    // Empty when mounted; otherwise why not.
    QString mount(const QString &options)
    {
        if (const QString why = tmpfsMissing(); !why.isEmpty())
            return why;
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder to mount on");
        if (::geteuid() != 0)
            return QStringLiteral("mounting a small file system needs root");
        QProcess p;
        p.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                             QStringLiteral("tmpfs"), m_dir.path()});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("mount -t tmpfs is not permitted here: %1")
                .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        m_mounted = true;
        return {};
    }

    // Mounts it again with other options (e.g. "ro"); false when that fails.
    bool remount(const QString &options)
    {
        return QProcess::execute(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,") + options, m_dir.path()}) == 0;
    }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Everything in a folder, hidden files included: a left-over temporary file shows here.
inline QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
