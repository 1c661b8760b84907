// console_probe PROGRAM REPORT: gives the console a state of its own (input
// mode, text attribute, cursor shape), runs PROGRAM in that console, and
// writes the console's state before and after it and the program's exit code
// to REPORT, one "name value" line each. Ctrl-C and Ctrl-Break reach the
// probe as well and are passed over, so it outlives a program they end.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL WINAPI pass_over(DWORD type) { return type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT; }

struct console_state {
  DWORD mode = 0;
  WORD attr = 0;
  CONSOLE_CURSOR_INFO cursor{};
  COORD at{};
};

console_state read_state(HANDLE in, HANDLE out) {
  console_state s;
  GetConsoleMode(in, &s.mode);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out, &info);
  s.attr = info.wAttributes;
  s.at = info.dwCursorPosition;
  GetConsoleCursorInfo(out, &s.cursor);
  return s;
}

void write_state(FILE* f, const char* when, const console_state& s) {
  std::fprintf(f, "%s_mode %lx\n%s_attr %x\n%s_cursor_size %lu\n%s_cursor_visible %d\n", when,
               static_cast<unsigned long>(s.mode), when, static_cast<unsigned>(s.attr), when,
               static_cast<unsigned long>(s.cursor.dwSize), when, s.cursor.bVisible ? 1 : 0);
  std::fprintf(f, "%s_row %d\n%s_col %d\n", when, s.at.Y + 1, when, s.at.X + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return 3;
  SetConsoleCtrlHandler(pass_over, TRUE);

  // A state no program would leave by chance: yellow on blue, a tall
  // cursor, line input with echo.
  SetConsoleMode(in, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                         ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS);
  SetConsoleTextAttribute(out, 0x1E);
  const CONSOLE_CURSOR_INFO tall{57, TRUE};
  SetConsoleCursorInfo(out, &tall);
  const console_state before = read_state(in, out);

  std::string cmd = "\"" + std::string(argv[1]) + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return 4;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  const console_state after = read_state(in, out);

  FILE* f = std::fopen(argv[2], "w");
  if (f == nullptr) return 5;
  std::fprintf(f, "exit %lx\n", static_cast<unsigned long>(code));
  write_state(f, "before", before);
  write_state(f, "after", after);
  std::fclose(f);
  return 0;
}
