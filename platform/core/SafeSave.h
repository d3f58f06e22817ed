#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Writes what write() puts on the device into the file at path, whole or not at all: a temporary
// renamed over it, or where none can be made, in place after a synced copy of the old file is put
// into interruptedSaveCopiesFolder() (removed once the new bytes are whole; old bytes put back on
// failure). Throws FileCreateError or FileWriteError, naming fullPath; the old file is then kept.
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
