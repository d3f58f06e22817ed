/*
 * Wraps the system calls for a file's owner, syncing, identity, links and name length. Failures
 * come back as an empty optional, false or the system's text, though keepOwner() and syncFolder()
 * drop theirs. Calls given a QFileDevice use its descriptor, so it must be open.
 */
#include "platform/core/FileSystem.h"

#include <QFile>
#include <QFileDevice>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<FileOwner> regularFileOwner(const QString &path)
{
    struct stat st = {};
    // stat() follows links, so a link to a regular file gives its target's owner.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileOwner{st.st_uid, st.st_gid};
}

void keepOwner(QFileDevice &file, const FileOwner &owner)
{
    const int fd = file.handle();
    if (::fchown(fd, uid_t(owner.user), gid_t(owner.group)) == 0)
        return;
    // Changing the user normally needs privilege; -1 leaves it as it is and tries the group alone.
    if (::fchown(fd, uid_t(-1), gid_t(owner.group)) != 0) {
        // Not a member of the old group either.
    }
}

QString syncToDisk(QFileDevice &file)
{
    // Unlike fsync(), this may leave the file's times unwritten, but not a size needed to read the
    // data back.
    if (::fdatasync(file.handle()) != 0)
        return qt_error_string(errno);
    return {};
}

QString syncWhole(QFileDevice &file)
{
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
    return {};
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<FileId> fileIdOf(QFileDevice &file)
{
    struct stat st = {};
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino)};
}

std::optional<FileId> fileIdOf(const QString &path)
{
    struct stat st = {};
    // lstat() identifies a link itself, not its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino)};
}

bool hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool fileNameTooLong(const QString &folder, const QString &name)
{
    long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf() gives -1 both on failure and for no limit.
    if (max <= 0)
        max = NAME_MAX;
    // The limit counts bytes: 128 Cyrillic letters take 256 in UTF-8, over a limit of 255.
    return QFile::encodeName(name).size() > max;
}

bool openToRead(QFile &file)
{
    return file.open(QIODevice::ReadOnly);
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

int errnoOfSystemText(const QString &text)
{
    // Linux's error numbers stay below 200.
    for (int error = 1; error < 200; ++error) {
        if (text == QString::fromLocal8Bit(std::strerror(error)))
            return error;
    }
    // No error has number 0, so it marks a text that matched nothing.
    return 0;
}

} // namespace platform
