#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "host/pdf_host.h"
#include "host/read_whole.h"
#include "host/windows/wide_text.h"

namespace {

// A line to a console as its characters, to a file or pipe as UTF-8 bytes
// with the system's CR LF.
void schreiben(DWORD welche, std::string_view zeile) {
  const HANDLE h = GetStdHandle(welche);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD modus = 0;
  if (GetConsoleMode(h, &modus)) {
    const std::wstring w = wide_from_utf8(std::string(zeile) + "\r\n");
    DWORD weg = 0;
    WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &weg, nullptr);
    return;
  }
  const std::string s = std::string(zeile) + "\r\n";
  std::size_t da = 0;
  while (da < s.size()) {
    DWORD weg = 0;
    if (!WriteFile(h, s.data() + da, static_cast<DWORD>(s.size() - da), &weg, nullptr) || weg == 0)
      return;
    da += weg;
  }
}

}  // namespace

gelesen datei_lesen(const std::string& pfad, std::string& inhalt) {
  inhalt.clear();
  const std::wstring w = wide_from_utf8(pfad);
  const DWORD attribute = GetFileAttributesW(w.c_str());
  if (attribute == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME)
      return gelesen::fehlt;
    // A device name (CON, NUL, COM1) may have no attributes; opening tells.
  } else if (attribute & FILE_ATTRIBUTE_DIRECTORY) {
    return gelesen::ordner;
  }
  const HANDLE h =
      CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? gelesen::fehlt
                                                                  : gelesen::unlesbar;
  }
  // A console, printer port or pipe is no file; it is closed unread.
  gelesen g = GetFileType(h) == FILE_TYPE_DISK ? gelesen::ja : gelesen::keine_datei;
  LARGE_INTEGER groesse{};
  if (g == gelesen::ja && !GetFileSizeEx(h, &groesse)) g = gelesen::unlesbar;
  if (g == gelesen::ja && static_cast<unsigned long long>(groesse.QuadPart) > groesste_datei)
    g = gelesen::zu_gross;
  if (g == gelesen::ja) {
    g = ganz_lesen(
        static_cast<std::size_t>(groesse.QuadPart), inhalt, [h](char* wohin, std::size_t n) {
          DWORD r = 0;
          const DWORD stueck = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
          return ReadFile(h, wohin, stueck, &r, nullptr) ? static_cast<long long>(r) : -1LL;
        });
  }
  CloseHandle(h);
  return g;
}

std::vector<std::string> namen_im_ordner() {
  std::vector<std::string> namen;
  WIN32_FIND_DATAW f;
  const HANDLE h = FindFirstFileW(L"*", &f);
  if (h == INVALID_HANDLE_VALUE) return namen;
  do namen.push_back(utf8_from_wide(f.cFileName));
  while (FindNextFileW(h, &f));
  FindClose(h);
  return namen;
}

std::string_view pfad_trenner() { return "\\/:"; }

// The command line as Windows keeps it, in UTF-16: the narrow argv would
// have lost every character the ANSI code page lacks.
std::vector<std::string> argumente(int, char**) {
  std::vector<std::string> args;
  int n = 0;
  LPWSTR* w = CommandLineToArgvW(GetCommandLineW(), &n);
  if (w == nullptr) return args;
  for (int k = 1; k < n; k++) args.push_back(utf8_from_wide(w[k]));
  LocalFree(w);
  return args;
}

void ausgabe(std::string_view zeile) { schreiben(STD_OUTPUT_HANDLE, zeile); }

void meldung(std::string_view zeile) { schreiben(STD_ERROR_HANDLE, zeile); }

// Started by a double-click or by files dropped onto its icon, the program
// has a console of its own, which closes when it ends.
void ende_abwarten() {
  DWORD prozesse[2];
  if (GetConsoleProcessList(prozesse, 2) != 1) return;
  const HANDLE ein = GetStdHandle(STD_INPUT_HANDLE);
  DWORD modus = 0;
  if (!GetConsoleMode(ein, &modus)) return;
  ausgabe("Weiter mit beliebiger Taste");
  FlushConsoleInputBuffer(ein);
  for (;;) {
    INPUT_RECORD r;
    DWORD n = 0;
    if (!ReadConsoleInputW(ein, &r, 1, &n) || n == 0) return;
    if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown) return;
  }
}
