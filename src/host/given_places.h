// The host directories a DOS view has handed to the program in DOS form,
// as its current directory or as PATH entries. The program passes them
// back upper-cased, so a DOS path that begins with one must name exactly
// that host directory: on POSIX even where twins ("Kal" and "kal") differ
// only in letter case, and on both hosts where the '?' that stands for a
// character code page 437 lacks makes two names one ("€URO" and "–URO").
#pragma once

#include <string>
#include <vector>

// One place handed out.
struct given_place {
  std::vector<std::string> dos;  // the DOS components handed out
  std::string host;              // the host directory they name
};

// The DOS components of a host path's components (UTF-8): each name in
// code page 437, a character the code page lacks as '?'
// (cp437_from_utf8_name).
std::vector<std::string> dos_components(const std::vector<std::string>& host_parts);

// Makes `place` differ, upper-cased, from every place in `before` that is
// another host directory: a "." component goes before its last one ("C:\X\.\kal"),
// as often as it takes, into both place.dos and the DOS text `dos_text` that
// is handed out for it. DOS reads the path the same with or without it, and
// every path the program builds on such a text, in any letter case, leads
// back to exactly that place. (Telling the twins apart by the order in which
// the program asks for them would tie the view to the program's way of
// searching.) A place with no components (the root) stays as it is.
void keep_apart(given_place& place, std::string& dos_text, const std::vector<given_place>& before);

// Records the places just handed out in front of the older ones; an older
// one of the same DOS spelling goes, and so does a new one with no
// components (the root needs none).
void hand_out(std::vector<given_place> places);

// The handed-out place that the DOS components `dos` begin with, in any
// letter case: the longest; of equally long ones, the one of the very
// spelling, else the most recently handed out. Null when there is none.
// The pointer holds until the next hand_out.
const given_place* given_prefix(const std::vector<std::string>& dos);
