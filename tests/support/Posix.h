#pragma once

// The POSIX calls the tests make. On Windows those it lacks fail (ENOSYS), so that every
// test compiles unchanged there, and a case that needs them skips first with the reason
// (QUIZ_SKIP_ON_WINDOWS).

#include <QtGlobal>

#ifdef Q_OS_WIN
#define QUIZ_SKIP_ON_WINDOWS(reason) QSKIP(reason)
#else
#define QUIZ_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef Q_OS_WIN
#include <cerrno>
#include <io.h>

// As the C run-time's struct stat holds them.
using uid_t = short;
using gid_t = short;

#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// Windows has no users' numbers; nobody there is root, whose rights override file modes.
inline uid_t geteuid()
{
    return 1;
}

inline int chown(const char *, unsigned, unsigned)
{
    errno = ENOSYS;
    return -1;
}

inline int mkfifo(const char *, int)
{
    errno = ENOSYS;
    return -1;
}

// No symbolic links that a test makes here: stat says what lstat would.
inline int lstat(const char *path, struct stat *st)
{
    return ::stat(path, st);
}
#else
#include <unistd.h>
#endif
