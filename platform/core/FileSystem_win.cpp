#include "platform/core/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

std::optional<FileOwner> regularFileOwner(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    return FileOwner{};
}

void keepOwner(QFileDevice &, const FileOwner &)
{
    // A file made in a folder takes that folder's access rights, as the old file had.
}

QString syncToDisk(QFileDevice &file)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle))
        return qt_error_string(int(::GetLastError()));
    return {};
}

QString syncWhole(QFileDevice &file)
{
    // FlushFileBuffers writes the file's size and times as well.
    return syncToDisk(file);
}

void syncFolder(const QString &)
{
    // No documented call syncs a folder's entries; NTFS logs them and flushes its log itself.
}

namespace {

std::optional<FileId> idOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileId{quint64(info.dwVolumeSerialNumber), (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

std::optional<FileId> fileIdOf(QFileDevice &file)
{
    return idOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle())));
}

std::optional<FileId> fileIdOf(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // No access asked: only the file's information is read, whoever holds the file open.
    const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileId> id = idOfHandle(handle);
    ::CloseHandle(handle);
    return id;
}

bool hardLink(const QString &from, const QString &to)
{
    const std::wstring target = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring link = QDir::toNativeSeparators(to).toStdWString();
    return ::CreateHardLinkW(link.c_str(), target.c_str(), nullptr) != 0;
}

bool fileNameTooLong(const QString &, const QString &name)
{
    // NTFS, FAT32's long names and exFAT all take 255 UTF-16 units.
    return name.size() > 255;
}

bool openToRead(QFile &file)
{
    const std::wstring name = QDir::toNativeSeparators(file.fileName()).toStdWString();
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return false;
    }
    return true;
}

QString userDataFolder()
{
    // The folder Windows names in the environment, which a test may point elsewhere; Qt asks
    // the shell for it, whatever the environment says.
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty())
        return QDir::fromNativeSeparators(local);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

int errnoOfSystemText(const QString &text)
{
    // Qt gives a failed file operation's reason as qt_error_string() of GetLastError().
    static constexpr struct
    {
        DWORD code;
        int error;
    } Codes[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EBUSY},
        {ERROR_LOCK_VIOLATION, EBUSY},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
        {ERROR_OUTOFMEMORY, ENOMEM},
        {ERROR_BROKEN_PIPE, EPIPE},
        {ERROR_NO_DATA, EPIPE},
        {ERROR_CRC, EIO},
        {ERROR_NOT_READY, ENXIO},
    };
    for (const auto &c : Codes) {
        if (text == qt_error_string(int(c.code)).trimmed())
            return c.error;
    }
    // The C run-time's own texts (strerror), whose numbers stay below 200 too.
    for (int error = 1; error < 200; ++error) {
        if (text == QString::fromLocal8Bit(std::strerror(error)))
            return error;
    }
    return 0;
}

} // namespace platform
