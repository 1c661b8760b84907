#include "text/key_wait.h"

bool ends_key_wait(const win_key_event& e) {
  if (e.key_down && e.vk == win_vk::tab &&
      (e.control & (win_ctrl::left_alt | win_ctrl::right_alt)) != 0)
    return false;
  if (e.key_down && (e.vk == win_vk::enter || e.vk == win_vk::escape)) return true;
  return !win_key_bytes(e).empty();
}
