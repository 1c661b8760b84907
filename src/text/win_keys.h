// Key events of the Windows console as DOS key bytes. Pure: the fields of a
// console key event in, the bytes a DOS program reads with getch() out, so it
// builds and is tested on every host.
#pragma once

#include <cstdint>
#include <string>

// The control-key state flags of a console key event, with the values the
// Windows console uses.
namespace win_ctrl {
constexpr std::uint32_t right_alt = 0x0001;
constexpr std::uint32_t left_alt = 0x0002;
constexpr std::uint32_t right_ctrl = 0x0004;
constexpr std::uint32_t left_ctrl = 0x0008;
constexpr std::uint32_t shift = 0x0010;
constexpr std::uint32_t num_lock = 0x0020;
constexpr std::uint32_t enhanced = 0x0100;  // a grey key, not the keypad's
}  // namespace win_ctrl

// The virtual-key codes the map knows, with the console's values.
namespace win_vk {
constexpr std::uint16_t back = 0x08;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t clear = 0x0C;  // keypad 5 with Num Lock off
constexpr std::uint16_t enter = 0x0D;
constexpr std::uint16_t shift = 0x10;
constexpr std::uint16_t control = 0x11;
constexpr std::uint16_t menu = 0x12;  // Alt
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t prior = 0x21;  // PgUp
constexpr std::uint16_t next = 0x22;   // PgDn
constexpr std::uint16_t end = 0x23;
constexpr std::uint16_t home = 0x24;
constexpr std::uint16_t left = 0x25;
constexpr std::uint16_t up = 0x26;
constexpr std::uint16_t right = 0x27;
constexpr std::uint16_t down = 0x28;
constexpr std::uint16_t insert = 0x2D;
constexpr std::uint16_t del = 0x2E;
constexpr std::uint16_t numpad0 = 0x60;  // keypad digits 0x60-0x69
constexpr std::uint16_t f1 = 0x70;       // F1-F12 are 0x70-0x7B
}  // namespace win_vk

// The fields of one console key event.
struct win_key_event {
  bool key_down = true;
  std::uint16_t repeat = 1;   // times the key repeated; 0 counts as once
  std::uint16_t vk = 0;       // virtual-key code
  char16_t ch = 0;            // the character it types (UTF-16), 0 for none
  std::uint32_t control = 0;  // control-key state (win_ctrl flags)
};

// The DOS key bytes of one event, repeats included: a character code page 437
// has as its byte, an extended key as 0 and its DOS scan code. Key-up events,
// lone modifiers and characters the code page lacks give nothing. Keys are
// told by their virtual-key code, so ESC is ESC whether the event carries
// character 0x1B or none. Alt with a letter or digit is 0 and the DOS Alt scan
// code; Ctrl with Alt (AltGr) types its character. Alt with keypad keys
// composes a character, which the release of Alt delivers.
std::string win_key_bytes(const win_key_event& e);
