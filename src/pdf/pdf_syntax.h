// The few pieces of PDF syntax tepa-pdf writes: numbers, lengths in points,
// and strings. Each appends its text to `out`.
#pragma once

#include <string>
#include <string_view>

// A whole number in decimal: "42", "-7".
void append_number(std::string& out, long long n);

// A length given in thousandths of a point, in points with no more decimals
// than it needs: 70866 gives "70.866", 16100 "16.1", 842000 "842", -500
// "-0.5".
void append_points(std::string& out, int thousandths);

// A literal string of the bytes of `s` in parentheses, with ( ) and \ escaped
// by a backslash: "a(b" gives "(a\(b)".
void append_string(std::string& out, std::string_view s);

// A text string for the document information (its title), from
// WinAnsiEncoding text: a literal string when `s` is printable ASCII, else
// hexadecimal UTF-16 with its byte order mark ("<FEFF004D00FC>").
void append_text_string(std::string& out, std::string_view s);
