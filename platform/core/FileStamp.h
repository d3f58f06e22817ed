#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// What a file was when a program last read or wrote it: its size, its modification time and
// a hash of its bytes. A save compares the file with it to find out whether someone else has
// written the file since; the bytes decide, so a mere touch (a new time, the same bytes) is
// no change.
struct FileStamp
{
    QString path;
    qint64 size = -1;
    qint64 modifiedMs = 0;
    QByteArray hash;

    // The file at path as it is now; nullopt when it is not there or cannot be read.
    static std::optional<FileStamp> of(const QString &path);
    // The hash a stamp gives bytes that a file holds.
    static QByteArray hashOf(const QByteArray &bytes);
    // Whether the file, found as now, still holds what this stamp recorded; never for a stamp
    // without a hash (its bytes were not known for sure).
    bool sameContentsAs(const FileStamp &now) const;
};

} // namespace platform
