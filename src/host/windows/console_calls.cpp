/*
 * Supplies one process-wide table of console functions, filled with the system's own at the first
 * call and handed out by reference.
 */
#include "host/windows/console_calls.h"

win_console_calls& console_calls() {
  // Entries are matched to the struct's members by position, so both lists must keep one order;
  // one left off the end would be null.
  static win_console_calls calls{::CreateFileW,
                                 ::CloseHandle,
                                 ::GetConsoleScreenBufferInfo,
                                 ::ReadConsoleOutputAttribute,
                                 ::GetConsoleCursorInfo,
                                 ::SetConsoleCursorInfo,
                                 ::GetConsoleMode,
                                 ::FillConsoleOutputCharacterW,
                                 ::FillConsoleOutputAttribute,
                                 ::WriteConsoleOutputW,
                                 ::WriteConsoleW,
                                 ::SetConsoleCursorPosition,
                                 ::SetConsoleTextAttribute};
  return calls;
}
