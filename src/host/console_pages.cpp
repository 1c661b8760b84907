/*
 * Turns UTF-8 lines into row counts and sums them in the page.
 */
#include "host/console_pages.h"

int rows_of(std::string_view line, int columns) {
  int characters = 0;
  for (const char c : line)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) characters++;  // not a continuation byte
  return characters / columns + 1;
}

bool wait_before(console_page& page, std::string_view line) {
  // Zero columns must not reach the division in rows_of.
  if (page.rows <= 0 || page.columns <= 0) return false;
  const int rows = rows_of(line, page.columns);
  // With 25 rows, a one-row line passes at 23 filled and waits at 24.
  const bool wait = page.filled > 0 && page.filled + rows > page.rows - 1;
  if (wait) page.filled = 0;
  page.filled += rows;
  return wait;
}
