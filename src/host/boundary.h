// The outermost frame of both programs: an exception that escapes their
// code (memory exhausted, a library throwing) ends the program here, with
// the terminal given back and a line that says so, instead of leaving the
// terminal raw and the user with the C++ runtime's own words.
#pragma once

#include <cstdio>
#include <functional>

// The exit status of a program that an escaping exception ended.
constexpr int status_unexpected_end = 3;

// Runs `body` and returns what it returns. When an exception escapes it,
// `give_back` is called to give the terminal or console back (it must be
// safe to call in whatever state the body was left; an exception from it is
// passed over), one line goes to `errors`, "<program>: zu wenig Speicher,
// das Programm ist beendet." for std::bad_alloc and "<program>: unerwarteter
// Fehler, das Programm ist beendet." for anything else, and
// status_unexpected_end is returned.
int run_guarded(const char* program, const std::function<int()>& body,
                const std::function<void()>& give_back, std::FILE* errors);
