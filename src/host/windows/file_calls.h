// The system calls by which the Windows host makes, writes, moves and
// removes the files it replaces, gathered in one table. The host calls
// them only through it, so that a test can put a tracing or failing
// function in one entry's place and see what the host asked of the system;
// in the program every entry is the system's own function.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct win_file_calls {
  decltype(&::CreateFileW) create_file;
  decltype(&::WriteFile) write_file;
  decltype(&::FlushFileBuffers) flush_file_buffers;
  decltype(&::SetFileInformationByHandle) set_file_information;
  decltype(&::CloseHandle) close_handle;
  decltype(&::MoveFileExW) move_file;
  decltype(&::DeleteFileW) delete_file;
  decltype(&::OpenProcess) open_process;
  decltype(&::GetExitCodeProcess) get_exit_code_process;
  decltype(&::Sleep) sleep;
};

// The table the host calls through. A test that changes an entry puts the
// old one back before it ends.
win_file_calls& file_calls();
