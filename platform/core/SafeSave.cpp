#include "platform/core/SafeSave.h"

#include "platform/core/Errors.h"
#include "platform/core/FileSystem.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

// The reason, or empty when the whole of data went out from the start of the file.
QString writeFromStart(QFile &file, const QByteArray &data)
{
    if (!file.seek(0))
        return file.errorString();
    qint64 done = 0;
    while (done < data.size()) {
        // A write cut short by a full disk comes back short without a reason; the next one
        // fails outright and carries it.
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return file.errorString();
        done += n;
    }
    return {};
}

// Puts the old bytes back where they were and cuts the file to its old size. It needs no new
// room on the disk: cutting first frees whatever the failed write added, and the old bytes
// go back into blocks the file still holds.
void restore(QFile &file, const QByteArray &oldStart, qint64 oldSize)
{
    if (file.size() > oldSize)
        file.resize(oldSize);
    if (writeFromStart(file, oldStart).isEmpty())
        syncToDisk(file);
}

// The new contents written over the old file itself: made whole in memory first, then put
// over the old bytes without cutting the file, which is brought to its new size last. Only
// as much of the old file as the new contents cover is kept, so a large old file costs no
// more memory than the new one.
void saveInPlace(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write)
{
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        throw FileWriteError(fullPath, buffer.errorString());
    buffer.close();

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw FileCreateError(fullPath, file.errorString());
    const qint64 oldSize = file.size();
    const qint64 kept = std::min<qint64>(oldSize, image.size());
    const QByteArray oldStart = file.read(kept);
    if (oldStart.size() != kept)
        throw FileCreateError(fullPath, file.errorString());

    // Synced before a shorter file is cut, so that a failure never finds the old tail gone.
    QString reason = writeFromStart(file, image);
    if (reason.isEmpty())
        reason = syncToDisk(file);
    if (reason.isEmpty() && oldSize > image.size() && !file.resize(image.size()))
        reason = file.errorString();
    if (!reason.isEmpty()) {
        restore(file, oldStart, oldSize);
        throw FileWriteError(fullPath, reason);
    }
}

} // namespace

void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write)
{
    const std::optional<FileOwner> existing = regularFileOwner(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // No temporary file beside it: a file that is there may still be written in place.
        if (existing) {
            saveInPlace(path, fullPath, write);
            return;
        }
        throw FileCreateError(fullPath, file.errorString());
    }
    if (existing)
        keepOwner(file, *existing);
    // flush() is checked before commit(): a disk that fills during the last flush could
    // otherwise let commit() put a truncated file in place of the old one.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        // A write cut short by a full disk leaves Qt without the system's reason ("Unknown
        // error"); one more flush of what is still buffered fails outright and carries it.
        file.flush();
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileWriteError(fullPath, reason);
    }
    if (!file.commit())
        throw FileWriteError(fullPath, file.errorString());
}

} // namespace platform
