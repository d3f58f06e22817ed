#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Writes what write() puts on the device into the file at path, whole or not at all (a temporary
// renamed over it, or where none can be made, in place with the old bytes put back on failure).
// Throws FileCreateError or FileWriteError, naming fullPath; the old file is then left as it was.
void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write);

} // namespace platform
