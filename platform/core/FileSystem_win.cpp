#include "platform/core/FileSystem.h"

#include <QFileDevice>
#include <QFileInfo>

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
}

bool fileNameTooLong(const QString &, const QString &name)
{
    // NTFS, FAT32's long names and exFAT all take 255 UTF-16 units.
    return name.size() > 255;
}

} // namespace platform
