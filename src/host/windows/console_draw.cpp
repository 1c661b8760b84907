#include "host/windows/console_draw.h"

#include <algorithm>

#include "host/windows/console_calls.h"
#include "text/console_diff.h"
#include "text/cp437.h"

namespace {

// The buffer cell where the model's cursor stands in the view.
COORD cursor_at(const console_screen& s, const screen_image& m, const render_options& view) {
  const view_position p = cursor_in_view(m, view);
  return COORD{static_cast<SHORT>(s.origin.X + p.col - 1),
               static_cast<SHORT>(s.origin.Y + p.row - 1)};
}

}  // namespace

bool console_screen_open(console_screen& s) {
  win_console_calls& sys = console_calls();
  s.out = sys.create_file(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (s.out == INVALID_HANDLE_VALUE) return false;
  if (!sys.get_screen_buffer_info(s.out, &info)) {
    sys.close_handle(s.out);
    s.out = INVALID_HANDLE_VALUE;
    return false;
  }
  s.attr_found = info.wAttributes;
  s.start_attr = static_cast<unsigned char>(info.wAttributes & 0x7F);
  // The attribute of the cell under the cursor, as the DOS screen's first
  // clear takes it; the blink bit (background intensity here) cleared.
  WORD under = 0;
  DWORD got = 0;
  if (sys.read_output_attribute(s.out, &under, 1, info.dwCursorPosition, &got) && got == 1)
    s.start_attr = static_cast<unsigned char>(under & 0x7F);
  sys.get_cursor_info(s.out, &s.cursor_found);
  DWORD out_mode = 0;
  s.bell_output = sys.get_mode(s.out, &out_mode) && (out_mode & ENABLE_PROCESSED_OUTPUT) != 0;
  s.origin = COORD{info.srWindow.Left, info.srWindow.Top};
  return true;
}

// A buffer that reports no cells at all (a console being made or torn
// down) has the origin at its first cell and the smallest view, 1 x 1; the
// bounds of the clamp never cross.
view_area view_in_buffer(COORD& origin, COORD buffer, SMALL_RECT window) {
  origin.X = static_cast<SHORT>(std::clamp<int>(origin.X, 0, std::max(0, buffer.X - 1)));
  origin.Y = static_cast<SHORT>(std::clamp<int>(origin.Y, 0, std::max(0, buffer.Y - 1)));
  const int window_rows = window.Bottom - origin.Y + 1;
  const int window_cols = window.Right - origin.X + 1;
  return {std::max(1, std::min(window_rows, buffer.Y - origin.Y)),
          std::max(1, std::min(window_cols, buffer.X - origin.X))};
}

// The 80 x 25 screen lies at the top-left of the window the console showed
// at start. A console whose buffer is its window (Windows Terminal) may be
// smaller than the screen and shows the view that follows the cursor.
view_area console_screen_size(console_screen& s) {
  win_console_calls& sys = console_calls();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!sys.get_screen_buffer_info(s.out, &info)) return {screen_rows, screen_cols};
  return view_in_buffer(s.origin, info.dwSize, info.srWindow);
}

void console_screen_clear(const console_screen& s) {
  win_console_calls& sys = console_calls();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!sys.get_screen_buffer_info(s.out, &info)) return;
  const SMALL_RECT w = info.srWindow;
  const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
  for (SHORT y = w.Top; y <= w.Bottom; ++y) {
    DWORD done = 0;
    sys.fill_character(s.out, L' ', width, COORD{w.Left, y}, &done);
    sys.fill_attribute(s.out, s.attr_found, width, COORD{w.Left, y}, &done);
  }
}

void console_screen_draw(console_screen& s, const screen_image* shown, const screen_image& next,
                         const render_options& view, int bells) {
  win_console_calls& sys = console_calls();
  if (!shown) console_screen_clear(s);
  for (const cell_span& span : console_changes(shown, next, view)) {
    const int width = span.right - span.left + 1;
    s.row.resize(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) {
      const cell& now = next.cells[span.row + view.top][span.left + c + view.left];
      CHAR_INFO& out = s.row[static_cast<std::size_t>(c)];
      out.Char.UnicodeChar = static_cast<wchar_t>(cp437_glyph_code(now.ch));
      out.Attributes = view.colour ? now.attr : 7;
    }
    SMALL_RECT region{
        static_cast<SHORT>(s.origin.X + span.left), static_cast<SHORT>(s.origin.Y + span.row),
        static_cast<SHORT>(s.origin.X + span.right), static_cast<SHORT>(s.origin.Y + span.row)};
    sys.write_output(s.out, s.row.data(), COORD{static_cast<SHORT>(width), 1}, COORD{0, 0},
                     &region);
  }
  for (int k = 0; k < bells && s.bell_output; ++k) {
    DWORD done = 0;
    sys.write_console(s.out, L"\a", 1, &done, nullptr);
  }
  sys.set_cursor_position(s.out, cursor_at(s, next, view));
}

void console_screen_restore(const console_screen& s, const screen_image& m,
                            const render_options& view) {
  win_console_calls& sys = console_calls();
  sys.set_cursor_position(s.out, cursor_at(s, m, view));
  sys.set_cursor_info(s.out, &s.cursor_found);
  sys.set_text_attribute(s.out, s.attr_found);
}
