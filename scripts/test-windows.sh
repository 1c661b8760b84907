#!/usr/bin/env bash
# Builds the Windows program and its tests and runs them under wine: the
# platform-neutral suites, the Windows file system on real wine drives, and
# the program end to end against the Linux build's month files and output.
# The wine prefix is made once per run in a temporary folder and removed at
# the end; a persistent wine server keeps each start fast; the debugger is
# off, so a crashing program fails its test. Wine runs without address
# randomisation: this wine has no preloader, so a randomly placed heap now
# and then takes the address wine needs for its shared data, and that start
# fails at once ("failed to map the shared user data"), about one in 3000.
#   OHNE_LINUX_PROGRAM  the Linux build's tepa.exe to compare with (default:
#                       a program-only Linux build of its own)
#   OHNE_JOBS           parallel build and test jobs (default 4)
#   OHNE_WINDOWS_BUILD  the Windows build folder (default build/windows)
#   OHNE_LINUX_TESTS    the Linux build's ohne_windows_screens, the screens
#                       on a pseudo-terminal (left out when unset)
#   OHNE_RELEASE_PROGRAMS  a folder with a release's Windows programs: its
#                       tepa.exe takes the screens and the program's end-to-end
#                       tests as well
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${OHNE_JOBS:-4}
winbuild=${OHNE_WINDOWS_BUILD:-$src/build/windows}
export OHNE_WINDOWS_BUILD=$winbuild
wine=/usr/lib/wine/wine64
no_aslr=(setarch "$(uname -m)" --addr-no-randomize)
without_aslr() { "${no_aslr[@]}" "$@"; }

# locales: the German locale's sources, for the locale made below.
"$src/scripts/deps.sh" g++-mingw-w64-x86-64-posix wine wine64 locales

# The prefix: the server first, then wineboot, or later starts crawl or
# hang. It boots once the programs are built: booted on a machine busy
# building, its consoles on a terminal later took keys seconds late or lost
# them.
work=$(mktemp -d -t ohne-wine.XXXXXX)
# Wine keeps files of its own in the home folder (.config, .local, put
# there by the first start after its server started): the run's own home
# keeps them out of the user's home and out of the tests' folders.
mkdir "$work/home"
export HOME="$work/home"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
unset DISPLAY WAYLAND_DISPLAY
stop() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
mkdir -p "$WINEPREFIX"
wineserver -p

# Wine takes a program's code pages from its locale: a German one gives the
# OEM code page 850, in which a German Windows writes redirected text where
# a program has no console, as in the tests and the runs below. The locale
# is made for the run in its own folder (LOCPATH), so the machine needs none
# of its own, and is given to each wine run alone, not to the tools here.
mkdir "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8"
windows_locale=(LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8)
windows_code_page=CP850
# Runs a Windows program under wine in that locale.
windows_run() { without_aslr env "${windows_locale[@]}" "$wine" "$@"; }

OHNE_TESTS=ON OHNE_JOBS=$jobs "$src/scripts/build-windows.sh" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(IFS=';'; echo "${no_aslr[*]};$wine")"

# A console program for x86-64 that loads nothing but Windows' own DLLs.
exe="$winbuild/tepa.exe"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Magic.*PE32+' <<<"$headers" && grep -q 'Subsystem.*Windows CUI' <<<"$headers" || {
  echo "$exe is no 64-bit console program" >&2
  exit 1
}
foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" |
  grep -viE '^(kernel32|msvcrt|user32|advapi32|ws2_32|shell32|ole32)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "$exe needs DLLs Windows does not have: $foreign" >&2
  exit 1
fi

# The Linux build the Windows program is compared with.
linux_program=${OHNE_LINUX_PROGRAM:-}
if [ -z "$linux_program" ]; then
  "$src/scripts/deps.sh"
  cmake -S "$src" -B "$winbuild-linux-reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOHNE_TESTS=OFF >/dev/null
  cmake --build "$winbuild-linux-reference" -j "$jobs" --target tepa >/dev/null
  linux_program="$winbuild-linux-reference/tepa.exe"
fi

# What the Linux build writes, one folder per separator length and year
# (n90_2024): every year at 90 dashes, a few at 0 and at 32767; without a
# terminal (setsid) and found nowhere, so the files get their bare names.
ref="$work/reference"
reference() {
  local dir="$ref/n$1_$2"
  mkdir -p "$dir"
  (cd "$dir" && printf '%s\n%s\n\033' "$1" "$2" |
    PATH=/usr/bin:/bin setsid -w "$linux_program" >stdout)
}
for year in $(seq 1901 2050); do reference 90 "$year"; done
for dashes in 0 32767; do
  for year in 1901 1904 2000 2024 2050; do reference "$dashes" "$year"; done
done
export OHNE_LINUX_REFERENCE="Z:${ref//\//\\}"

without_aslr "$wine" wineboot -i >/dev/null 2>&1 </dev/null

# The screens on a pseudo-terminal, cell for cell against the Linux build's:
# a Linux test (it reads the terminal back through libvterm) that runs the
# Windows program under wine. It runs first on the fresh prefix: after the
# tests below had run there, wine's consoles on a terminal took keys seconds
# late or lost them.
# The release's program in a copy of its folder, with the console probe
# that the screens start it through and the key presser beside it.
release_exe=""
if [ -n "${OHNE_RELEASE_PROGRAMS:-}" ]; then
  mkdir -p "$work/release"
  cp "$OHNE_RELEASE_PROGRAMS"/* "$winbuild/console_probe.exe" "$winbuild/press_keys.exe" "$work/release/"
  release_exe="$work/release/tepa.exe"
fi
# The suites below run each whatever became of the ones before.
parts_label="under wine"
. "$src/scripts/parts.sh"

screens() { OHNE_WINDOWS_PROGRAM="$1" without_aslr "$OHNE_LINUX_TESTS" --gtest_filter='WindowsScreensE2E.*'; }
if [ -n "${OHNE_LINUX_TESTS:-}" ]; then
  part "the screens" screens "$exe"
  if [ -n "$release_exe" ]; then
    # A fresh server, as for the first run; its first start, which sets up
    # wine's files in the run's home folder, happens here.
    wineserver -k
    wineserver -p
    without_aslr "$wine" cmd /c exit >/dev/null 2>&1 </dev/null
    part "the screens of the release's $release_exe" screens "$release_exe"
  fi
else
  echo "screens under wine left out: OHNE_LINUX_TESTS names no Linux test program" >&2
fi

# A second drive, D:, for the tests of drive letters and their directories.
mkdir -p "$work/d"
ln -sfn "$work/d" "$WINEPREFIX/dosdevices/d:"
export OHNE_SECOND_DRIVE=D

windows_tests() { env "${windows_locale[@]}" ctest --test-dir "$winbuild" --output-on-failure -j "$jobs"; }
part "the Windows build's tests" windows_tests
release_tests() {
  OHNE_PROGRAM_FILE="Z:${release_exe//\//\\}" env "${windows_locale[@]}" \
    ctest --test-dir "$winbuild" --output-on-failure -j "$jobs" -R 'SameAsLinux|FoundThroughPath'
}
if [ -n "$release_exe" ]; then
  part "the end-to-end tests of the release's $release_exe" release_tests
fi

# tepa-pdf.exe: a console program that loads only Windows' own DLLs and
# whose PDFs are byte for byte the Linux build's: the month files of 2024 at
# 90 dashes, 1901 at 0 and 2050 at 32767 found in its working folder, and a
# file of notes (UTF-8, Windows-1252, a tab, long lines) laid out landscape.
pdf_checks() {
  pdf_exe="$winbuild/tepa-pdf.exe"
  pdf_dlls=$(x86_64-w64-mingw32-objdump -p "$pdf_exe" | sed -n 's/^\tDLL Name: //p' |
    grep -viE '^(kernel32|msvcrt|user32|advapi32|ws2_32|shell32|ole32)\.dll$' || true)
  if [ -n "$pdf_dlls" ]; then
    echo "$pdf_exe needs DLLs Windows does not have: $pdf_dlls" >&2
    exit 1
  fi
  linux_pdf="$(dirname "$linux_program")/tepa-pdf"
  # Built again where the Linux program lies in a build folder, so that the
  # comparison never runs against an older tepa-pdf left there.
  if [ -f "$(dirname "$linux_program")/CMakeCache.txt" ]; then
    cmake --build "$(dirname "$linux_program")" -j "$jobs" --target tepa-pdf >/dev/null
  fi
  [ -x "$linux_pdf" ] || { echo "no Linux tepa-pdf beside $linux_program" >&2; exit 1; }
  for host in linux windows; do
    mkdir -p "$work/pdf/$host"
    cp "$ref"/n90_2024/*.txt "$ref"/n0_1901/*.txt "$ref"/n32767_2050/*.txt "$work/pdf/$host/"
    printf 'Gr\303\274\303\237e 5 \342\202\254\r\nM\374ller\tStra\337e\n%0300d\r' 0 >"$work/pdf/$host/notizen.txt"
  done
  (cd "$work/pdf/linux" && "$linux_pdf" >stdout && "$linux_pdf" --quer notizen.txt >>stdout)
  (cd "$work/pdf/windows" && windows_run "$pdf_exe" >stdout &&
    windows_run "$pdf_exe" --quer notizen.txt >>stdout)
  # Its lines come in the code page, and the Linux build's in UTF-8.
  from_windows() { tr -d '\r' <"$1" | iconv -f "$windows_code_page" -t UTF-8; }
  from_windows "$work/pdf/windows/stdout" | cmp - "$work/pdf/linux/stdout"
  for pdf in "$work/pdf/linux"/*.pdf; do cmp "$pdf" "$work/pdf/windows/$(basename "$pdf")"; done
  # What is no file is refused with its name, the exit status 1: a device
  # or pipe by its name, before anything opens it.
  mkdir "$work/pdf/windows/ordner.txt"
  status=0
  (cd "$work/pdf/windows" && windows_run "$pdf_exe" fehlt.txt ordner.txt NUL nul.txt \
    '\\.\pipe\tepa' 2>stderr) || status=$?
  [ "$status" = 1 ] || { echo "tepa-pdf.exe refusing files ended with $status" >&2; exit 1; }
  device="ist ein Gerät, keine Datei"
  from_windows "$work/pdf/windows/stderr" | diff - <(printf '%s\n' "fehlt.txt: Datei nicht gefunden" \
    "ordner.txt: keine Monatsdatei (MM_JJ.txt) in diesem Ordner" "NUL: $device" "nul.txt: $device" \
    '\\.\pipe\tepa: ist eine Pipe (FIFO) oder ein Socket, keine Datei')
  echo "tepa-pdf.exe under wine: $(ls "$work/pdf/windows"/*.pdf | wc -l) PDFs, the Linux build's bytes"
  # A folder dropped onto the program (its full path, as Explorer hands it
  # over) stands for its month files; a text Notepad saved as "Unicode"
  # (UTF-16 LE with its mark) or as UTF-8 with the mark gives the PDF the
  # Linux build makes of the same text in UTF-8.
  for host in linux windows; do
    mkdir "$work/pdf/$host/kal"
    printf 'Gr\303\274\303\237e im M\303\244rz\r\nZeile 2\r\n' >"$work/pdf/$host/kal/01_24.txt"
    printf '\377\376' >"$work/pdf/$host/kal/02_24.txt"
    iconv -f UTF-8 -t UTF-16LE "$work/pdf/$host/kal/01_24.txt" >>"$work/pdf/$host/kal/02_24.txt"
    printf '\357\273\277' | cat - "$work/pdf/$host/kal/01_24.txt" >"$work/pdf/$host/kal/03_24.txt"
    printf 'keine Monatsdatei\r\n' >"$work/pdf/$host/kal/notiz.txt"
  done
  (cd "$work/pdf/linux" && "$linux_pdf" kal >/dev/null)
  (cd "$work/pdf/windows" && windows_run "$pdf_exe" "Z:${work//\//\\}\\pdf\\windows\\kal" >stdout)
  for m in 01 02 03; do
    cmp "$work/pdf/linux/kal/01_24.pdf" "$work/pdf/linux/kal/${m}_24.pdf"
    cmp "$work/pdf/linux/kal/${m}_24.pdf" "$work/pdf/windows/kal/${m}_24.pdf"
  done
  [ ! -e "$work/pdf/windows/kal/notiz.pdf" ] || { echo "tepa-pdf.exe took a dropped folder's notes" >&2; exit 1; }
  echo "tepa-pdf.exe under wine: a dropped folder's month files, UTF-16 and UTF-8 with their marks as text"
  # What is no text, and why a PDF cannot be saved, told as on Linux: a PDF
  # under a text's name, a file with a NUL byte, a folder where a PDF
  # belongs, an older PDF that is read-only (and stays as it was).
  w="$work/pdf/windows"
  cp "$w/01_24.pdf" "$w/umbenannt.txt"
  printf 'a\000b\r\n' >"$w/null.txt"
  printf 'x\r\n' >"$w/im_weg.txt"
  mkdir "$w/im_weg.pdf"
  printf 'x\r\n' >"$w/alt.txt"
  printf 'alt' >"$w/alt.pdf"
  chmod a-w "$w/alt.pdf"
  status=0
  (cd "$w" && windows_run "$pdf_exe" umbenannt.txt null.txt im_weg.txt alt.txt \
    2>stderr) || status=$?
  [ "$status" = 1 ] || { echo "tepa-pdf.exe refusing texts ended with $status" >&2; exit 1; }
  saving="läßt sich nicht speichern"
  from_windows "$w/stderr" | diff - <(printf '%s\n' "umbenannt.txt: ist ein PDF, keine Textdatei" \
    "null.txt: enthält Null-Bytes, ist keine Textdatei" \
    "im_weg.pdf: $saving: ein Ordner dieses Namens ist im Weg" \
    "alt.pdf: $saving: die vorhandene Datei ist schreibgeschützt (eine ältere Datei bleibt, wie sie war)")
  [ "$(cat "$w/alt.pdf")" = alt ] || { echo "tepa-pdf.exe changed a read-only PDF" >&2; exit 1; }
  # The options in the host's form, in any letter case (/QUER sets the same
  # landscape pages as --quer did above); an option it does not know refused
  # with status 2 before any file is read; output that is lost (standard
  # output closed) told on standard error with status 1, by both programs.
  rm "$w/notizen.pdf"
  (cd "$w" && windows_run "$pdf_exe" /QUER notizen.txt >/dev/null)
  cmp "$w/notizen.pdf" "$work/pdf/linux/notizen.pdf"
  status=0
  (cd "$w" && windows_run "$pdf_exe" /x alt.txt >stdout 2>stderr) || status=$?
  [ "$status" = 2 ] || { echo "tepa-pdf.exe /x ended with $status" >&2; exit 1; }
  [ ! -s "$w/stdout" ] || { echo "tepa-pdf.exe /x wrote to standard output" >&2; exit 1; }
  from_windows "$w/stderr" | diff - <(printf '%s\n' 'tepa-pdf: unbekannte Angabe "/x" (Hilfe: tepa-pdf --help)')
  for lost in "$pdf_exe --version" "$pdf_exe /?" "$exe --help"; do
    status=0
    (cd "$w" && windows_run $lost >&- 2>stderr) || status=$?
    [ "$status" = 1 ] || { echo "$lost with standard output closed ended with $status" >&2; exit 1; }
    program=$(basename "${lost%% *}" .exe)
    [ "$program" = tepa ] && program=tepa.exe
    from_windows "$w/stderr" | diff - <(printf '%s\n' \
      "$program: die Ausgabe fehlt, die Standardausgabe ist geschlossen oder voll.")
  done
  echo "tepa-pdf.exe under wine: its options in the host's form, an unknown one refused, lost output told"
}
part "tepa-pdf.exe beside the Linux build's tepa-pdf" pdf_checks

parts_end
