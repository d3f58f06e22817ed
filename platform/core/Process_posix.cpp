#include "Process.h"

namespace platform {

// POSIX threads end without a lock that the exit could leave held: the usual exit is sound.
int endProcess(int status)
{
    return status;
}

} // namespace platform
