#include "text/size_hint.h"

#include <algorithm>

std::string size_hint_text(int rows, int cols) {
  if (rows >= screen_rows && cols >= screen_cols) return {};
  const std::string size = "(" + std::to_string(cols) + " x " + std::to_string(rows) + ")";
  // Longest first; \x94 is o umlaut, \xE1 sharp s.
  const std::string forms[] = {
      "Fenster zu klein " + size +
          ": bitte auf 80 x 25 vergr\x94\xE1"
          "ern",
      "Fenster zu klein " + size + ": 80 x 25 n\x94tig",
      "Zu klein " + size + ": 80 x 25 n\x94tig",
      "Zu klein: 80 x 25",
      "80 x 25",
  };
  const int width = std::max(cols, 1);
  for (const std::string& f : forms)
    if (static_cast<int>(f.size()) <= width) return f;
  return forms[std::size(forms) - 1].substr(0, static_cast<std::size_t>(width));
}

bool add_size_hint(screen_image& frame, const render_options& view) {
  const std::string text = size_hint_text(view.rows, view.cols);
  const view_area a = visible(view);
  if (text.empty() || a.rows < 2) return false;
  const int cols = std::min(static_cast<int>(text.size()), screen_cols - view.left);
  const int cursor_row = std::clamp(frame.cur_y, 1, screen_rows) - 1;
  auto blank = [&](int row) {
    for (int c = 0; c < cols; ++c) {
      const unsigned char ch = frame.cells[row][view.left + c].ch;
      if (ch != ' ' && ch != 0) return false;
    }
    return true;
  };
  // The first row of the view that it hides nothing on; else the top row,
  // or the bottom one when the cursor is on the top one.
  int row = cursor_row == view.top ? view.top + a.rows - 1 : view.top;
  for (int r = view.top; r < view.top + a.rows; ++r) {
    if (r != cursor_row && blank(r)) {
      row = r;
      break;
    }
  }
  for (int c = 0; c < cols; ++c)
    frame.cells[row][view.left + c] =
        cell{static_cast<unsigned char>(text[static_cast<std::size_t>(c)]), size_hint_attr};
  return true;
}
