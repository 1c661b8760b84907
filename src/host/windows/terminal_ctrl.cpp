#include "host/windows/terminal_ctrl.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> ending{false};
HANDLE wake = nullptr;      // set by the handler, waited on by the main flow
HANDLE restored = nullptr;  // set by the main flow once the console is restored
bool installed = false;

// The console's handler, on a thread of its own: records an event that ends
// the program and wakes the main flow. Returns TRUE for the events it takes,
// so the system's default (ending the process at once) does not act; FALSE
// for any other, which goes to the next handler.
BOOL WINAPI on_ctrl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ending = true;
      SetEvent(wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process once the handler returns: hold it until
      // the main flow has given the console back (the system's own time
      // limit still applies). Wine on a terminal has no window to close, so
      // only Windows itself exercises this.
      ending = true;
      SetEvent(wake);
      WaitForSingleObject(restored, INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ctrl_install() {
  if (installed) return;
  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  restored = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  installed = SetConsoleCtrlHandler(on_ctrl, TRUE) != 0;
}

void ctrl_remove() {
  if (!installed) return;
  SetConsoleCtrlHandler(on_ctrl, FALSE);
  installed = false;
}

void* ctrl_wake() { return wake; }

bool ctrl_ending() { return ending; }

void ctrl_restored() {
  if (restored != nullptr) SetEvent(restored);
}
