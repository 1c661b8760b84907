/*
 * Keeps one changeable call table for the whole process.
 */
#include "host/windows/file_calls.h"

win_file_calls& file_calls() {
  // Initialised by position, so entries follow win_file_calls's member order.
  static win_file_calls calls{
      ::CreateFileW, ::WriteFile,   ::FlushFileBuffers, ::SetFileInformationByHandle, ::CloseHandle,
      ::MoveFileExW, ::DeleteFileW, ::OpenProcess,      ::GetExitCodeProcess,         ::Sleep};
  return calls;
}
