#pragma once

#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;

namespace platform {

// Writes what write() puts on the device into the file at path, whole or not at all: a temporary
// renamed over it (the folder synced after the rename), or where none can be made, in place
// after a synced copy of the old file is put into interruptedSaveCopiesFolder() with a note of
// what the new file will be (removed once the new bytes are whole; old bytes put back on
// failure). Throws FileCreateError or FileWriteError, naming fullPath; the old file is then kept.
void saveFile(const QString &path, const QString &fullPath, const std::function<bool(QIODevice &)> &write);

// Makes folder and whichever of its parents are missing, each synced into its parent, so that
// they are still there after a power cut; the last one made only for its owner when private.
// The system's reason, or empty.
QString makeFolders(const QString &folder, bool isPrivate);
// A small file of the programs' own (a note) written whole through a temporary file, synced,
// its folder synced too: the reason, or empty.
QString writeSmallFile(const QString &path, const QByteArray &bytes);

// The folder of the copies that saves written in place make first: in the user's data folder
// (XDG_DATA_HOME, which tests point elsewhere), where a user can always make files.
QString interruptedSaveCopiesFolder();
// Where the copy for the file at path goes (one per file, found through links).
QString interruptedSaveCopyPath(const QString &path);
// The copy of the old file that an interrupted save of path left, or empty when there is none.
// A save of path that completes removes it.
QString interruptedSaveCopy(const QString &path);
void removeInterruptedSaveCopy(const QString &path);
// Whether the interrupted save of path is settled, the file being exactly the new test that
// save was writing (it was killed only before it removed the copy) or exactly the old one in
// the copy (it was killed before it began writing): the copy and its note are removed then.
// False when there is no copy, or the file is neither.
bool settleInterruptedSave(const QString &path);
// What a save in place does before it writes: puts old, synced, where interruptedSaveCopy(path)
// finds it, with a note that the file is to hold image. The reason when it could not.
QString keepInterruptedSaveCopy(const QString &path, const QByteArray &old, const QByteArray &image);

// A save through a temporary file that was killed can leave Qt's temporary file beside the test
// (named after it, with six letters or digits more). Each save notes the temporary file it
// makes, by the system's number for it, in the user's data folder; this removes the one the last
// noted save of path left, where that very file is still there, and nothing else. Every save of
// path does so first.
void clearLeftTemporaryFile(const QString &path);
// Notes the temporary file that file (open, named after path as Qt names its temporary files)
// is, as saveFile() does for each of its own: the note's path, or empty where none was written.
QString noteTemporaryFile(const QString &path, QFileDevice &file);

} // namespace platform
