// How a program of the project ends once its work is done: the terminal is
// given back, every file is closed and no output waits in a buffer.
#pragma once

// Ends the process with `status` without running the destructors of its
// static objects: they would only free memory the system takes back anyway,
// and their code, and the library's exit code, would first have to be paged
// in. Under the address sanitizer the normal exit stays, so that its leak
// check runs.
[[noreturn]] void program_end(int status);
