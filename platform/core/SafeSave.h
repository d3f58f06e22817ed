#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Writes the contents that write() puts on the device (false when a write failed) into the
// file at path, so that a failure never leaves a half-written file in place of the old one.
//
// Where a temporary file can be made beside it, the new contents go there and are renamed
// over the old file (through a link, into the file it points to); the file keeps its
// permission bits, and its owner and group as far as this process may set them.
//
// Where none can be made (a folder in which this process may write the file but not create
// one), an existing file is written in place instead, and keeps everything it was. A synced
// copy of the old file is put into interruptedSaveCopiesFolder() first and removed once the
// new contents are whole on the disk, so that a save killed half-way can be undone from it
// (interruptedSaveCopy()); without that copy the file is not written. Should the write
// fail, the old contents are put back byte for byte before the error is thrown.
//
// Throws FileCreateError when the file can be neither created nor opened for writing, and
// FileWriteError when writing it fails; either way the file that stood at path is left as
// it was. fullPath is the path the messages name.
void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write);

// The folder of the copies that saves written in place make first: in the user's data folder
// (XDG_DATA_HOME, which tests point elsewhere), where a user can always make files.
QString interruptedSaveCopiesFolder();
// Where the copy for the file at path goes (one per file, found through links).
QString interruptedSaveCopyPath(const QString &path);
// The copy of the old file that an interrupted save of path left, or empty when there is none.
// A save of path that completes removes it.
QString interruptedSaveCopy(const QString &path);
void removeInterruptedSaveCopy(const QString &path);

} // namespace platform
