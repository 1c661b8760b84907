// The screens of the dialogue: where each text stands and in which colours,
// and the explanation, printing advice and signature around the dialogue.
// Each function sets up one screen between two steps of the driver.
#pragma once

// Heading band, explanation with its worked example and the separator
// prompt; leaves light red set for the echo of the separator length.
void einleitung();

// The year screen's prompt; leaves light red set for the echo of the year.
void jahr_maske();
// Clears the screen once the year is read.
void jahr_maske_ende();

// A cleared screen with a year-range message (1901 or 2050 as the limit).
void jahr_fehler_unten();
void jahr_fehler_oben();

// A cleared screen with the heading of the file list.
void liste_kopf();
// One line of the file list: the path of a month file just made.
void liste_zeile(const char* pfad);
// The list cleared away and the message that a month file cannot be saved.
void speicher_fehler();
// " entstanden!" behind the last line, then the printing advice.
void liste_ende();

// The prompt for the ESC key.
void esc_frage();

// The closing screen with the signature; the cursor ends on row 15.
void schluss_maske();
