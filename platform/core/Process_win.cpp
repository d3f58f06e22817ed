/*
 * Flushes C output streams, then terminates the process.
 */
#include "Process.h"

#include <cstdio>

#include <windows.h>

namespace platform {

int endProcess(int status)
{
    // TerminateProcess() writes out no stdio buffers, so this goes first.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    return status;
}

} // namespace platform
