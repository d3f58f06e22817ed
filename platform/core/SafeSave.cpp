#include "platform/core/SafeSave.h"

#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/FileStamp.h"
#include "platform/core/FileSystem.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;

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

// The note beside a copy (its name with .json for .tst), and the note of the temporary file
// of a save under way (.saving).
QString besideCopy(const QString &copyPath, const QString &suffix)
{
    return copyPath.chopped(4) + suffix;
}

// Bytes written through a temporary file that commit() syncs before it takes the name: the
// reason, or empty.
QString writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    }
    return {};
}

// Puts the old contents, whole and synced, where this user can always make files, and beside
// them a note of what the file will hold once the save is done; both are on the disk, their
// names too, before the file is touched. The reason when that could not be done.
QString writeCopy(const QString &copyPath, const QByteArray &old, const QByteArray &image)
{
    const QString folder = QFileInfo(copyPath).absolutePath();
    // Copies of the user's tests are the user's alone to read.
    if (const QString why = makeFolders(folder, true); !why.isEmpty())
        return why;
    if (const QString why = writeWhole(copyPath, old); !why.isEmpty())
        return why;
    QJsonObject note;
    note[u"newSize"_s] = QString::number(image.size());
    note[u"newHash"_s] = QString::fromLatin1(FileStamp::hashOf(image).toHex());
    if (const QString why = writeWhole(besideCopy(copyPath, u".json"_s), QJsonDocument(note).toJson());
        !why.isEmpty()) {
        QFile::remove(copyPath);
        return why;
    }
    syncFolder(folder);
    return {};
}

QJsonObject readNote(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A note is a few lines; anything larger is no note of ours.
    return QJsonDocument::fromJson(file.read(1 << 16)).object();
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
    if (const QString why = keepInterruptedSaveCopy(path, old, image); !why.isEmpty())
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
            removeInterruptedSaveCopy(path);
        throw FileWriteError(fullPath, reason);
    }
    removeInterruptedSaveCopy(path);
}

} // namespace

void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write)
{
    // Said in the user's words: Qt would speak of a failed direct write for a name with a colon.
    if (const QString why = systemRefusal(QFileInfo(path).fileName()); !why.isEmpty())
        throw FileCreateError(fullPath, why);
    clearLeftTemporaryFile(path);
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
    const QString temporaryNote = noteTemporaryFile(path, file);
    const auto dropNote = [&temporaryNote] {
        if (!temporaryNote.isEmpty())
            QFile::remove(temporaryNote);
    };
    // flush() is checked before commit(): a disk that fills during the last flush could
    // otherwise let commit() put a truncated file in place of the old one.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        // A write cut short by a full disk leaves Qt without the system's reason ("Unknown
        // error"); one more flush of what is still buffered fails outright and carries it.
        file.flush();
        const QString reason = file.errorString();
        file.cancelWriting();
        dropNote();
        throw FileWriteError(fullPath, reason);
    }
    if (!file.commit()) {
        dropNote();
        throw FileWriteError(fullPath, file.errorString());
    }
    // The file's new name is on the disk only once its folder is (commit() synced the bytes).
    syncFolder(QFileInfo(copyKeyPath(path)).absolutePath());
    dropNote();
    // The file now holds a whole test: a copy left by an earlier interrupted save is done with.
    removeInterruptedSaveCopy(path);
}

QString writeSmallFile(const QString &path, const QByteArray &bytes)
{
    const QString why = writeWhole(path, bytes);
    if (why.isEmpty())
        syncFolder(QFileInfo(path).absolutePath());
    return why;
}

QString makeFolders(const QString &folder, bool isPrivate)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())); !at.exists();
         at = QFileInfo(at.absolutePath())) {
        if (at.isRoot() || at.absolutePath() == at.absoluteFilePath())
            break;
        missing.prepend(at.absoluteFilePath());
    }
    for (const QString &made : std::as_const(missing)) {
        const bool last = made == missing.constLast();
        const bool ok =
            last && isPrivate
                ? QDir().mkdir(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
                : QDir().mkdir(made);
        // Another process may have made it meanwhile.
        if (!ok && !QFileInfo(made).isDir())
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(made), qt_error_string(errno));
        syncFolder(QFileInfo(made).absolutePath());
    }
    return QFileInfo(folder).isDir()
               ? QString()
               : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), qt_error_string(ENOTDIR));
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
    // The copy before its note: a note never stands for a copy that is gone without it.
    if (QFileInfo::exists(copy))
        QFile::remove(copy);
    const QString note = besideCopy(copy, u".json"_s);
    if (QFileInfo::exists(note))
        QFile::remove(note);
}

QString keepInterruptedSaveCopy(const QString &path, const QByteArray &old, const QByteArray &image)
{
    return writeCopy(interruptedSaveCopyPath(path), old, image);
}

bool settleInterruptedSave(const QString &path)
{
    const QString copy = interruptedSaveCopy(path);
    if (copy.isEmpty())
        return false;
    const std::optional<FileStamp> now = FileStamp::of(path);
    if (!now)
        return false;
    const QJsonObject note = readNote(besideCopy(copy, u".json"_s));
    const bool finished = note.value(u"newSize"_s).toString() == QString::number(now->size) &&
                          note.value(u"newHash"_s).toString() == QString::fromLatin1(now->hash.toHex());
    bool untouched = false;
    if (!finished && QFileInfo(copy).size() == now->size) {
        const std::optional<FileStamp> old = FileStamp::of(copy);
        untouched = old && old->hash == now->hash;
    }
    if (!finished && !untouched)
        return false;
    removeInterruptedSaveCopy(path);
    return true;
}

// Not synced: after a power cut the worst is a temporary file that stays.
QString noteTemporaryFile(const QString &path, QFileDevice &file)
{
    const std::optional<FileId> id = fileIdOf(file);
    const QString copyPath = interruptedSaveCopyPath(path);
    const QString folder = QFileInfo(copyPath).absolutePath();
    if (!id || !makeFolders(folder, true).isEmpty())
        return {};
    const QFileInfo target(copyKeyPath(path));
    QJsonObject note;
    note[u"folder"_s] = target.absolutePath();
    note[u"name"_s] = target.fileName();
    note[u"volume"_s] = QString::number(id->volume);
    note[u"index"_s] = QString::number(id->index);
    const QString notePath = besideCopy(copyPath, u".saving"_s);
    QFile out(notePath);
    const QByteArray bytes = QJsonDocument(note).toJson();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.close();
        QFile::remove(notePath);
        return {};
    }
    return notePath;
}

void clearLeftTemporaryFile(const QString &path)
{
    const QString notePath = besideCopy(interruptedSaveCopyPath(path), u".saving"_s);
    if (!QFileInfo::exists(notePath))
        return;
    const QJsonObject note = readNote(notePath);
    const QString name = note.value(u"name"_s).toString();
    const FileId noted{
        note.value(u"volume"_s).toString().toULongLong(), note.value(u"index"_s).toString().toULongLong()};
    const QDir folder(note.value(u"folder"_s).toString());
    // Qt names its temporary file after the file, with a dot and six letters or digits.
    const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(name) + u"\\.[A-Za-z0-9]{6}"_s));
    if (!name.isEmpty() && !folder.path().isEmpty()) {
        for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!temporary.match(entry).hasMatch())
                continue;
            const QString candidate = folder.filePath(entry);
            if (fileIdOf(candidate) == noted && QFile::remove(candidate))
                syncFolder(folder.path());
        }
    }
    QFile::remove(notePath);
}

} // namespace platform
