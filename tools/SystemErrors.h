#pragma once

#include <QString>

namespace platform {
class Error;
}

// The system's reasons for a failed read or write in Russian, as quiztool says everything: Qt
// and the C library give them in the language of the user's settings, often English.
namespace quiztool {

// The reason of a system error number (errno), in Russian.
QString reasonOfErrno(int error);

// A reason as Qt or the C library gave it, in Russian: a text of the system's that is known
// is said in our words, one already in Russian stays.
QString reasonInRussian(const QString &reason);

// Why the file at path could not be created or written, of the given size at most. The
// folder is looked at and, where the reason given says nothing (a write cut short by a full
// disk leaves Qt without one), a file of that size is tried beside it and removed at once.
QString writeFailure(const QString &path, qint64 bytes, const QString &reason);

// The whole message of an error of the file writer (its texts are the windows' English ones):
// "не удаётся создать файл «…»: <reason>" or "не удаётся записать файл «…»: <reason>".
QString writeFailure(const platform::Error &error, const QString &path, qint64 bytes);

} // namespace quiztool
