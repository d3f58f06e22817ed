#include "platform/core/SafeSave.h"

#include "platform/core/Errors.h"
#include "platform/core/FileSystem.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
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

// The file the copy belongs to: the file itself, through links, as a save writes it.
QString copyKeyPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Puts the old contents, whole and synced, where this user can always make files; the
// reason when that could not be done.
QString writeCopy(const QString &copyPath, const QByteArray &old)
{
    const QString folder = QFileInfo(copyPath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("%1: %2").arg(folder, qt_error_string(errno));
        // Copies of the user's tests are the user's alone to read.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QSaveFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(copyPath, copy.errorString());
    // commit() syncs the copy before it takes the copy's name.
    if (copy.write(old) != old.size() || !copy.flush() || !copy.commit()) {
        const QString reason = copy.errorString();
        copy.cancelWriting();
        return QStringLiteral("%1: %2").arg(copyPath, reason);
    }
    syncFolder(folder);
    return {};
}

// Puts the old bytes back where they were and cuts the file to its old size. It needs no new
// room on the disk: cutting first frees whatever the failed write added, and the old bytes
// go back into blocks the file still holds. True when the file is as it was.
bool restore(QFile &file, const QByteArray &old)
{
    if (file.size() > old.size() && !file.resize(old.size()))
        return false;
    return writeFromStart(file, old).isEmpty() && syncWhole(file).isEmpty();
}

// The new contents written over the old file itself: made whole in memory first; a synced
// copy of the old file is put into the copies' folder; then the new contents go over the old
// bytes, are synced, the file is cut to its new size and synced again, and only then the
// copy goes. A save killed at any moment leaves the old file, the new one, or a torn file
// beside the whole copy of the old one, which interruptedSaveCopy() finds.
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
    const QByteArray old = file.readAll();
    if (old.size() != oldSize)
        throw FileCreateError(fullPath, file.errorString());

    // Without the copy the file is not touched: a kill in the middle could not be undone.
    const QString copyPath = interruptedSaveCopyPath(path);
    if (const QString why = writeCopy(copyPath, old); !why.isEmpty())
        throw FileCreateError(fullPath, why);

    // Synced before a shorter file is cut, so that a failure never finds the old tail gone.
    QString reason = writeFromStart(file, image);
    if (reason.isEmpty())
        reason = syncToDisk(file);
    if (reason.isEmpty() && oldSize > image.size() && !file.resize(image.size()))
        reason = file.errorString();
    if (reason.isEmpty())
        reason = syncWhole(file);
    if (!reason.isEmpty()) {
        // The copy stays when the old bytes could not be put back either.
        if (restore(file, old))
            QFile::remove(copyPath);
        throw FileWriteError(fullPath, reason);
    }
    QFile::remove(copyPath);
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
    // The file now holds a whole test: a copy left by an earlier interrupted save is done with.
    removeInterruptedSaveCopy(path);
}

QString interruptedSaveCopiesFolder()
{
    return userDataFolder() + QStringLiteral("/quiz-tools/interrupted-saves");
}

QString interruptedSaveCopyPath(const QString &path)
{
    const QString key = copyKeyPath(path);
    // The file's own name (shortened, so that the copy's name stays within 255 bytes) for
    // whoever looks into the folder; the hash of its full path tells two files apart.
    const QString name = QFileInfo(key).completeBaseName().left(40);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return interruptedSaveCopiesFolder() + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash) +
           QStringLiteral(".tst");
}

QString interruptedSaveCopy(const QString &path)
{
    const QString copy = interruptedSaveCopyPath(path);
    return QFileInfo(copy).isFile() ? copy : QString();
}

void removeInterruptedSaveCopy(const QString &path)
{
    const QString copy = interruptedSaveCopyPath(path);
    if (QFileInfo::exists(copy))
        QFile::remove(copy);
}

} // namespace platform
