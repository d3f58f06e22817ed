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
// one), an existing file is written in place instead, and keeps everything it was: should
// that write fail, the old contents are put back byte for byte before the error is thrown.
//
// Throws FileCreateError when the file can be neither created nor opened for writing, and
// FileWriteError when writing it fails; either way the file that stood at path is left as
// it was. fullPath is the path the messages name.
void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write);

} // namespace platform
