#pragma once

#include <QString>

#include <optional>

class QFile;
class QFileDevice;

// What saving a file asks of the operating system beyond Qt: one small function each, with
// a POSIX form (FileSystem_posix.cpp) and a Windows form (FileSystem_win.cpp).
namespace platform {

struct FileOwner
{
    qint64 user = -1;
    qint64 group = -1;
};

// The owner and group of the regular file that path names (through links), if there is one.
// On Windows only whether there is one: a file there has no owner a saver gives back.
std::optional<FileOwner> regularFileOwner(const QString &path);

// The open file takes the given owner and group; a saver who may not give a file away
// (anyone but root) may still give it the group, when a member of it. Where neither is
// allowed the file stays the saver's, as any file the saver makes. Nothing on Windows.
void keepOwner(QFileDevice &file, const FileOwner &owner);

// Sends what was written to the open file down to the disk: the system's reason, or empty.
QString syncToDisk(QFileDevice &file);
// The same, with the file's size too: a file cut shorter needs its new size on the disk.
QString syncWhole(QFileDevice &file);
// A file made, renamed or removed in a folder keeps its name after a power cut only once the
// folder is synced (POSIX: fsync of the folder). Windows' documented API has no sync of a
// folder: NTFS writes a rename into its log, which it flushes on its own within seconds, so
// there a power cut just after a save may still undo it; nothing is done.
void syncFolder(const QString &folder);

// Which file an open file, or the entry at path itself (not a link's target), is: the device
// and file number on POSIX, the volume's serial number and the file's index on Windows. Two
// names of one file give the same; nullopt when the system cannot tell.
struct FileId
{
    quint64 volume = 0;
    quint64 index = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};
std::optional<FileId> fileIdOf(QFileDevice &file);
std::optional<FileId> fileIdOf(const QString &path);

// Gives the file at from a second name, to (a hard link): the bytes stay there under that name
// whatever is later renamed over from. False where the system or file systems do not allow it
// (another volume, FAT), and when to exists.
bool hardLink(const QString &from, const QString &to);

// Whether name is longer than the file system that holds folder takes for one name (bytes
// on Linux, where most take 255; UTF-16 units on Windows, which take 255).
bool fileNameTooLong(const QString &folder, const QString &name);

// Opens file (named, not open) for reading without keeping others from replacing, renaming or
// removing it meanwhile, as Windows does to a file Qt opens: a hash read on a thread of its own
// stops no save of another program's.
bool openToRead(QFile &file);

// The user's own data folder, where a user can always make files: XDG_DATA_HOME or
// ~/.local/share on Linux; %LOCALAPPDATA% on Windows (which tests point elsewhere, as
// XDG_DATA_HOME on Linux).
QString userDataFolder();

// The C library's error number (errno) that a reason the system gave in its own words (Qt's
// errorString()) stands for, or 0 for a text of no error known here. Windows says its own
// error codes' texts, the C library its strerror().
int errnoOfSystemText(const QString &text);

} // namespace platform
