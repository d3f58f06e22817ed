#include "platform/core/FileStamp.h"

#include "platform/core/FileSystem.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

constexpr auto Algorithm = QCryptographicHash::Sha1;

} // namespace

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!openToRead(file))
        return std::nullopt;
    QCryptographicHash hash(Algorithm);
    if (!hash.addData(&file))
        return std::nullopt;
    FileStamp stamp;
    stamp.path = path;
    stamp.size = file.size();
    stamp.modifiedMs = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    stamp.hash = hash.result();
    return stamp;
}

QByteArray FileStamp::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, Algorithm);
}

bool FileStamp::sameContentsAs(const FileStamp &now) const
{
    // The bytes decide, whatever the times say: a file system may keep times to two seconds
    // only, and a copy may bring its own time along.
    return !hash.isEmpty() && size == now.size && hash == now.hash;
}

} // namespace platform
