// Terminal input bytes to DOS key codes: a push machine with no I/O, fed
// bytes and told when the escape delay has passed.
//
// Keys come out as DOS gives them: Enter (CR or LF) 13, Backspace (DEL or BS)
// 8, Tab 9, ESC 27, printable ASCII and other control bytes as themselves, a
// UTF-8 character as its code page 437 byte (characters the code page lacks
// are dropped). Cursor and function keys, sent by the terminal as ESC [ or
// ESC O sequences, come out as 0 followed by their scan code (the codes are
// in scan_codes.h); unknown sequences are swallowed whole. ESC followed at
// once by a letter or digit is Alt with that key, also 0 and a scan code.
// The keypad in application mode (ESC O p ... ESC O y, ESC O M and the
// others) gives the characters it gives in numeric mode.
#pragma once

#include <cstddef>
#include <deque>

// How long a lone ESC waits for the rest of a sequence when nothing says
// otherwise, in milliseconds.
constexpr int default_escape_delay_ms = 50;

// The escape delay from the text of ESCDELAY, in milliseconds, as curses
// programs read it: a whole number up to 60000; anything else, or no text,
// gives the default.
int escape_delay_from(const char* escdelay);

class key_decoder {
 public:
  // Feeds one byte from the terminal.
  void add(unsigned char b);
  // The escape delay has passed with no further byte: a waiting lone ESC
  // becomes the ESC key; an unfinished sequence or character is dropped.
  void timeout();
  // End of input: like timeout(), nothing more will come.
  void finish() { timeout(); }
  // Whether bytes wait for more input or a timeout before they decide.
  bool waiting() const { return state_ != state::ground; }
  // Whether a decoded key byte is ready.
  bool ready() const { return !out_.empty(); }
  // Takes the next decoded key byte (an extended key is 0, then its scan
  // code); -1 when none is ready.
  int take();

 private:
  enum class state {
    ground,      // between keys
    escape,      // after ESC
    csi,         // in ESC [ ..., before the final byte
    ss3,         // in ESC O ..., before the final byte
    linux_fkey,  // after ESC [ [, the console's form of F1-F5
    utf8,        // inside a multi-byte UTF-8 character
  };
  // Longest parameter text kept; a longer sequence is still swallowed whole.
  static constexpr std::size_t max_params = 16;

  void ground_byte(unsigned char b);
  void sequence_byte(unsigned char b);
  void sequence_end(unsigned char final_byte, bool csi);
  void utf8_byte(unsigned char b);
  void extended(int scan);

  std::deque<int> out_;
  state state_ = state::ground;
  char params_[max_params] = {};  // parameter and intermediate bytes of the sequence
  std::size_t params_len_ = 0;
  bool overlong_ = false;  // the sequence outgrew params_
  char32_t code_ = 0;      // UTF-8: the character so far
  int more_ = 0;           // UTF-8: continuation bytes still due
  int length_ = 0;         // UTF-8: the character's total length
};
