// The console calls by which the screen is drawn into the console's screen
// buffer, gathered in one table. console_draw calls them only through it,
// so that a test can put a console of its own in the system's place: under
// the tests the process has no console (wine makes one only on a
// terminal), and a cmd window scrolled down its history cannot be made
// there. In the program every entry is the system's own function.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct win_console_calls {
  decltype(&::CreateFileW) create_file;
  decltype(&::CloseHandle) close_handle;
  decltype(&::GetConsoleScreenBufferInfo) get_screen_buffer_info;
  decltype(&::ReadConsoleOutputAttribute) read_output_attribute;
  decltype(&::GetConsoleCursorInfo) get_cursor_info;
  decltype(&::SetConsoleCursorInfo) set_cursor_info;
  decltype(&::GetConsoleMode) get_mode;
  decltype(&::FillConsoleOutputCharacterW) fill_character;
  decltype(&::FillConsoleOutputAttribute) fill_attribute;
  decltype(&::WriteConsoleOutputW) write_output;
  decltype(&::WriteConsoleW) write_console;
  decltype(&::SetConsoleCursorPosition) set_cursor_position;
  decltype(&::SetConsoleTextAttribute) set_text_attribute;
};

// The table console_draw calls through. A test that changes an entry puts
// the old one back before it ends.
win_console_calls& console_calls();
