// Loaded into a saving program (LD_PRELOAD) by the test of what saves sync: writes a line for
// each name a file or folder gets and each folder synced, into the file SYNC_TRACE_FILE names:
//   name <path>      a rename or link gave a file its name
//   mkdir <path>     a folder was made
//   syncdir <path>   a folder was synced (fsync or fdatasync of the folder itself)
// Paths are absolute as given (a relative one is taken from the working folder).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string absolute(const char *path)
{
    if (path == nullptr)
        return {};
    if (path[0] == '/')
        return path;
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? std::string(here) + '/' + path : std::string(path);
}

std::string pathOfFd(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

void say(const char *what, const std::string &path)
{
    const char *to = std::getenv("SYNC_TRACE_FILE");
    if (to == nullptr)
        return;
    const int fd = ::open(to, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string line = std::string(what) + ' ' + path + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int afterSync(int fd, int result)
{
    struct stat st = {};
    if (result == 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        say("syncdir", pathOfFd(fd));
    return result;
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    const int result = next(from, to);
    if (result == 0)
        say("name", absolute(to));
    return result;
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    const int result = next(fromDir, from, toDir, to);
    if (result == 0)
        say("name", toDir == AT_FDCWD ? absolute(to) : pathOfFd(toDir) + '/' + to);
    return result;
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    const int result = next(fromDir, from, toDir, to, flags);
    if (result == 0)
        say("name", toDir == AT_FDCWD ? absolute(to) : pathOfFd(toDir) + '/' + to);
    return result;
}

int link(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    const int result = next(from, to);
    if (result == 0)
        say("name", absolute(to));
    return result;
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    const int result = next(fromDir, from, toDir, to, flags);
    if (result == 0)
        say("name", toDir == AT_FDCWD ? absolute(to) : pathOfFd(toDir) + '/' + to);
    return result;
}

int mkdir(const char *path, mode_t mode)
{
    static const auto next = real<int (*)(const char *, mode_t)>("mkdir");
    const int result = next(path, mode);
    if (result == 0)
        say("mkdir", absolute(path));
    return result;
}

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    return afterSync(fd, next(fd));
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    return afterSync(fd, next(fd));
}
}
