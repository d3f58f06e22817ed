#pragma once

namespace platform {

// Ends the process with status once the program's own objects are gone (its application object
// included); returns status where the process ends as usual, from main.
//
// On Windows the process ends at once, without the run-time libraries' own clean-up at exit: the
// threads that Qt ends when the application object goes (its thread pool's) may still be ending
// then, and the exit cuts one off while it holds the MinGW thread library's lock of thread-local
// data, which the C++ library's clean-up then waits for, for ever. Nothing is lost by skipping it:
// every file is closed by then, and the C library's buffers are flushed first.
int endProcess(int status);

} // namespace platform
