// What the PDF program needs of its host: its arguments, the files it reads
// and the folder it lists, its two output streams, and the end of a run.
// Paths and texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest file that is read.
constexpr std::size_t groesste_datei = 64u << 20;

enum class gelesen { ja, fehlt, ordner, keine_datei, zu_gross, unlesbar };

// Reads the regular file at `pfad` (a link to one counts as one) into
// `inhalt`. Anything else is refused without being opened for reading
// (no FIFO or device can block the run or notice it), as is a file larger
// than groesste_datei.
gelesen datei_lesen(const std::string& pfad, std::string& inhalt);

// The names in the working folder.
std::vector<std::string> namen_im_ordner();

// The characters that separate a path's folders from its name.
std::string_view pfad_trenner();

// The program's arguments, without its own name.
std::vector<std::string> argumente(int argc, char** argv);

// A line on standard output, or on standard error. Where the host gathers
// standard output, it is out at the end of the run.
void ausgabe(std::string_view zeile);
void meldung(std::string_view zeile);

// The end of a run: what standard output still holds goes out, and where
// the program's window closes with it, the user first reads what it says
// and presses a key.
void ende_abwarten();
