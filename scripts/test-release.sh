#!/usr/bin/env bash
# Checks what a release must be. Builds it twice with scripts/release.sh, from
# two clones of the commit checked out in two different folders (the second
# with another time zone, umask and home), both signed with a throw-away
# code-signing certificate made here, and then checks:
# - the two builds' files are byte for byte the same;
# - the archives hold exactly the programs, LIESMICH.txt and LIZENZEN.txt, in a fixed
#   order, with fixed modes, owner and the commit's time; SHA256SUMS holds;
# - each Windows program: a 64-bit console program whose header names
#   Windows 6.0, without link time stamp, debug sections, a link to its
#   debug file or build paths, its debug file (by its name) its own,
#   importing only system DLLs, with a version resource that carries the
#   CMake project's version, its own icon (as draw_icon.py draws it) at
#   every size and the manifest, and a signature that verifies against the
#   certificate without a warning; no byte after its last section (before
#   signing) or after the certificate table that follows it, and a right PE
#   checksum;
# - each Linux program: static, without debug sections, writing the same
#   month file as the tests' fixture;
# - LIESMICH.txt: UTF-8 with a byte-order mark, CR LF everywhere, lines of
#   at most 78 characters, underlines as long as their titles, both programs
#   named;
# and then runs the Windows suite under wine (scripts/test-windows.sh) with
# the release's tepa.exe taking the screens and end-to-end tests as well.
#   OHNE_JOBS, OHNE_LINUX_PROGRAM, OHNE_LINUX_TESTS  as for test-windows.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${OHNE_JOBS:-4}

"$src/scripts/deps.sh" git openssl osslsigncode unzip zip python3 binutils g++-mingw-w64-x86-64-posix

# Dates and sorting read the same whatever the machine's locale; the wine
# suite gets the locale back, as its file names need its character set.
caller_locale=${LC_ALL-unset}
export LC_ALL=C
work=$(mktemp -d -t ohne-release.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "release check: $*" >&2
  exit 1
}
# Each check below runs whatever became of the ones before it, so that one
# failure hides no other result; the script fails at its end when any did.
# The builds come first and end the run when they fail: then nothing is
# there to check.
parts_label="release"
. "$src/scripts/parts.sh"

# A code-signing certificate for this run only, its key in a PKCS#12 file
# under a random password.
mkdir "$work/cert"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Monatskalender Testsignatur" \
  -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
  -keyout "$work/cert/key.pem" -out "$work/cert/cert.pem" 2>/dev/null
password=$(openssl rand -hex 16)
openssl pkcs12 -export -in "$work/cert/cert.pem" -inkey "$work/cert/key.pem" \
  -out "$work/cert/sign.p12" -passout fd:3 3<<<"$password"
rm "$work/cert/key.pem"

# Two clones of this commit, built apart.
commit=$(git -C "$src" rev-parse HEAD)
git -C "$src" diff --quiet HEAD || echo "note: the release is made of commit ${commit:0:12}; changes not committed are not in it"
a="$work/a/tepa"
b="$work/b/elsewhere/deeper/tepa"
clone() {
  git clone -q --no-local "$src" "$1"
  git -C "$1" checkout -q --detach "$commit"
}
clone "$a"
(umask 077 && clone "$b")
echo "release of commit ${commit:0:12}, built in two folders"
release() {
  TEPA_SIGN_PKCS12="$work/cert/sign.p12" TEPA_SIGN_PASSWORD="$password" OHNE_JOBS=$jobs \
    "$1/scripts/release.sh"
}
release "$a"
mkdir -p "$work/home"
(umask 077 && TZ=America/St_Johns HOME="$work/home" release "$b" >/dev/null)

same_builds() {
  (cd "$a/dist" && find . -type f | sort) >"$work/files-a"
  (cd "$b/dist" && find . -type f | sort) >"$work/files-b"
  diff "$work/files-a" "$work/files-b" || fail "the two builds made different files"
  while read -r f; do
    cmp "$a/dist/$f" "$b/dist/$f" || fail "the two builds differ in $f"
  done <"$work/files-a"
  echo "ok: both builds byte for byte the same: $(tr '\n' ' ' <"$work/files-a")"
}
part "both builds byte for byte the same" same_builds

# What the checks look at.
version=$(sed -n 's/^project(ohne_feiertage VERSION \([0-9]*\.[0-9]*\.[0-9]*\) .*/\1/p' "$a/CMakeLists.txt")
dist="$a/dist"
zip_file="$dist/tepa-$version-windows-x64.zip"
tar_file="$dist/tepa-$version-linux-x86_64.tar.gz"
sde=$(git -C "$a" log -1 --format=%ct)
mapfile -t windows_programs < <(xargs -d '\n' -n 1 basename <"$a/build/release/windows/programs.txt")
mapfile -t linux_programs < <(xargs -d '\n' -n 1 basename <"$a/build/release/linux/programs.txt")
release_contents() {
  [ -n "$version" ] || fail "no version in the CMake project"
  [ -f "$zip_file" ] && [ -f "$tar_file" ] || fail "no archives named for version $version"
  [ "${windows_programs[*]}" = "tepa.exe tepa-pdf.exe" ] && [ "${linux_programs[*]}" = "tepa.exe tepa-pdf" ] ||
    fail "the release's programs are ${windows_programs[*]} and ${linux_programs[*]}"
}
part "the release's version, archives and programs" release_contents

sums() {
  # The sums: both archives, nothing else.
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
  [ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | tr '\n' ' ')" = "$(basename "$zip_file") $(basename "$tar_file") " ] ||
    fail "SHA256SUMS lists $(cut -d' ' -f3 "$dist/SHA256SUMS")"
  echo "ok: SHA256SUMS holds"
}
part "SHA256SUMS" sums

zip_entries() {
  # The zip: the programs, then LIESMICH.txt; programs executable, the text
  # not; every entry dated at the commit (the zip's local time is UTC).
  # A zip's time counts in steps of two seconds, and zip rounds an odd second
  # up: a commit at 03:15:59 gives entries of 03:16.
  zip_date=$(TZ=UTC date -d "@$(((sde + 1) / 2 * 2))" '+%y-%b-%d %H:%M')
  expected=""
  for program in "${windows_programs[@]}"; do expected+="-rwxr-xr-x $zip_date $program"$'\n'; done
  expected+="-rw-r--r-- $zip_date LIESMICH.txt"$'\n'
  expected+="-rw-r--r-- $zip_date LIZENZEN.txt"
  listed=$(unzip -Z "$zip_file" | awk 'NR > 1 && $2 == "3.0" { print $1, $7, $8, $9 }')
  [ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
  echo "ok: the zip holds ${windows_programs[*]}, LIESMICH.txt and LIZENZEN.txt"
}
part "the zip's entries" zip_entries

tar_entries() {
  # The tar: one folder, sorted by name, owner 0, the commit's time.
  tar_date=$(TZ=UTC date -d "@$sde" '+%Y-%m-%d %H:%M')
  expected="drwxr-xr-x 0/0 $tar_date tepa-$version/"
  while read -r entry; do
    mode=-rwxr-xr-x
    case "$entry" in *.txt) mode=-rw-r--r-- ;; esac
    expected+=$'\n'"$mode 0/0 $tar_date tepa-$version/$entry"
  done < <(printf '%s\n' "${linux_programs[@]}" LIESMICH.txt LIZENZEN.txt | LC_ALL=C sort)
  listed=$(TZ=UTC tar tvzf "$tar_file" | awk '{ print $1, $2, $4, $5, $6 }')
  [ "$listed" = "$expected" ] || fail "the tar holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
  gzip -lv "$tar_file" | grep -q 'defla' || fail "the tar is not gzip-compressed"
  echo "ok: the tar holds ${linux_programs[*]}, LIESMICH.txt and LIZENZEN.txt"
}
part "the tar's entries" tar_entries

# Both archives unpacked, for the checks of what they hold.
unpacked() {
  mkdir "$work/windows" "$work/linux"
  unzip -q "$zip_file" -d "$work/windows"
  tar -xzf "$tar_file" -C "$work/linux"
  cmp "$work/windows/LIESMICH.txt" "$work/linux/tepa-$version/LIESMICH.txt" ||
    fail "the archives' LIESMICH.txt differ"
  cmp "$work/windows/LIZENZEN.txt" "$work/linux/tepa-$version/LIZENZEN.txt" ||
    fail "the archives' LIZENZEN.txt differ"
}
part "the archives unpacked, with the same texts" unpacked

no_build_folders() {
  # No folder of either build in any file of the release.
  for f in "$work/windows"/* "$work/linux/tepa-$version"/* "$dist"/debug/*/*; do
    if grep -qaF -e "$work/a" -e "$work/b" "$f"; then fail "$f names a build folder"; fi
  done
}
part "no build folder named" no_build_folders

check_windows_programs() {
  year=$(TZ=UTC date -d "@$sde" +%Y)
  icon_sums=()
  for program in "${windows_programs[@]}"; do
    exe="$work/windows/$program"
    # The time stamp is the commit's: the linker writes none, the stripping
    # takes SOURCE_DATE_EPOCH.
    headers=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$exe")
    for want in 'Magic.*PE32+' 'Subsystem.*Windows CUI' 'MajorSubsystemVersion.*\b6$' 'MinorSubsystemVersion.*\b0$' \
      'MajorOSystemVersion.*\b6$' 'MinorOSystemVersion.*\b0$' "Time/Date.*$(TZ=UTC date -d "@$sde" '+%a %b %e %H:%M:%S %Y')"; do
      grep -qE "$want" <<<"$headers" || fail "$program: no header line matches $want"
    done
    foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" |
      grep -viE '^(kernel32|msvcrt|user32|advapi32|ws2_32|shell32|ole32|gdi32)\.dll$' || true)
    [ -z "$foreign" ] || fail "$program imports DLLs Windows does not have: $foreign"
    sections=$(x86_64-w64-mingw32-objdump -h "$exe")
    if grep -qE ' \.debug_| \.stab' <<<"$sections"; then fail "$program keeps debug sections"; fi
    # No link to the debug file, whose section name would trail the last
    # section: the file is found by the program's name, and it is this
    # program's, its code where the program's is, with the debug sections.
    if grep -q ' \.gnu_debuglink' <<<"$sections"; then fail "$program links its debug file"; fi
    debug="$dist/debug/windows-x64/$program.debug"
    [ -s "$debug" ] || fail "$program has no debug file"
    debug_sections=$(x86_64-w64-mingw32-objdump -h "$debug")
    grep -q ' \.debug_info' <<<"$debug_sections" || fail "$program's debug file has no debug information"
    text_of() { awk '$2 == ".text" { print $3, $4 }' <<<"$1"; }
    [ -n "$(text_of "$sections")" ] && [ "$(text_of "$sections")" = "$(text_of "$debug_sections")" ] ||
      fail "$program's debug file is another program's: .text $(text_of "$debug_sections"), not $(text_of "$sections")"

    # The resources; the icon is the one drawn under the program's name.
    facts=$(python3 "$src/scripts/pe_resources.py" "$exe")
    python3 "$a/release/draw_icon.py" "${program%.exe}" "$work/$program.ico"
    icon_sum=$(sha256sum "$work/$program.ico" | cut -d' ' -f1)
    icon_sums+=("$icon_sum")
    description="Monatskalender ohne Feiertage"
    [ "$program" = tepa.exe ] || description=$(sed -n 's/^string FileDescription=//p' <<<"$facts")
    for want in "version FileVersion=$version.0" "version ProductVersion=$version.0" \
      "string FileVersion=$version" "string ProductVersion=$version" \
      "string FileDescription=$description" "string ProductName=Monatskalender ohne Feiertage" \
      "string OriginalFilename=$program" "string InternalName=${program%.exe}" \
      "string CompanyName=Projekt Monatskalender ohne Feiertage" \
      "string LegalCopyright=Copyright (C) $year Projekt Monatskalender ohne Feiertage" \
      "icon 16 24 32 48 256" "icon-sha256 $icon_sum"; do
      grep -qxF "$want" <<<"$facts" || fail "$program: no resource line '$want' in"$'\n'"$facts"
    done
    [ -n "$description" ] || fail "$program has no FileDescription"
    # The manifest, read as XML.
    sed -n '/^manifest /,$p' <<<"$facts" | sed '1s/^manifest //' >"$work/manifest.xml"
    python3 - "$work/manifest.xml" "$version" "${program%.exe}" <<'PY' || fail "$program: manifest"
import sys
import xml.etree.ElementTree as ET

path, version, name = sys.argv[1:]
root = ET.parse(path).getroot()
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
compat = "{urn:schemas-microsoft-com:compatibility.v1}"
settings = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
identity = root.find(v1 + "assemblyIdentity")
assert identity.get("version") == version + ".0", identity.get("version")
assert identity.get("name").endswith("." + name), identity.get("name")
assert identity.get("processorArchitecture") == "amd64"
levels = root.findall(f".//{v3}requestedExecutionLevel")
assert [(e.get("level"), e.get("uiAccess")) for e in levels] == [("asInvoker", "false")], levels
supported = {e.get("Id") for e in root.iter(compat + "supportedOS")}
assert supported == {
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista, as the header's 6.0
}, supported
long_paths = [e.text for e in root.iter(settings + "longPathAware")]
assert long_paths == ["true"], long_paths
PY

    # Nothing after the last section: the program as it was before signing
    # ends there, the signed one has its certificate table there and nothing
    # after that, and the signing changed only the checksum and the entry
    # that points at the table.
    unsigned="$a/build/release/unsigned-windows/$program"
    python3 - "$unsigned" "$exe" <<'PY' || fail "$program: bytes outside its sections"
import struct
import sys


def layout(path):
    pe = open(path, "rb").read()
    nt = struct.unpack_from("<I", pe, 0x3C)[0]
    count, opt_size = struct.unpack_from("<H12xH", pe, nt + 6)
    opt = nt + 24
    end = 0
    for i in range(count):
        raw_size, raw = struct.unpack_from("<II", pe, opt + opt_size + 40 * i + 16)
        end = max(end, raw + raw_size if raw_size else 0)
    entry = opt + 144  # the certificate table's entry in a PE32+ header
    return pe, end, entry, struct.unpack_from("<II", pe, entry)


unsigned, unsigned_end, _, unsigned_certs = layout(sys.argv[1])
assert unsigned_certs == (0, 0), f"the unsigned program has a certificate table {unsigned_certs}"
assert len(unsigned) == unsigned_end, f"{len(unsigned) - unsigned_end} bytes after the last section"
signed, signed_end, entry, (at, size) = layout(sys.argv[2])
assert at == signed_end, f"the certificate table at {at}, the last section ending at {signed_end}"
assert at + size == len(signed), f"{len(signed) - at - size} bytes after the certificate table"
checksum = struct.unpack_from("<I", unsigned, 0x3C)[0] + 24 + 64
ours = bytearray(signed[:at])
ours[checksum:checksum + 4] = unsigned[checksum:checksum + 4]
ours[entry:entry + 8] = bytes(8)
assert bytes(ours) == unsigned, "signing changed more than the checksum and the certificate entry"
PY
    # osslsigncode computes the checksum itself and warns when the header's
    # differs, on the unsigned program as on the signed one.
    checked=$(osslsigncode verify -in "$unsigned" 2>&1 || true)
    grep -q '^PE checksum *: [0-9A-F]\{8\}$' <<<"$checked" && ! grep -qi warning <<<"$checked" ||
      fail "$program before signing: checksum not right:"$'\n'"$checked"
    verified=$(osslsigncode verify -CAfile "$work/cert/cert.pem" -in "$exe" 2>&1) ||
      fail "$program: signature does not verify:"$'\n'"$verified"
    grep -q 'Signature verification: ok' <<<"$verified" || fail "$program: signature not verified"
    if grep -i warning <<<"$verified"; then fail "$program: osslsigncode verify warns"; fi
  done
  [ "$(printf '%s\n' "${icon_sums[@]}" | sort -u | wc -l)" = "${#icon_sums[@]}" ] ||
    fail "two Windows programs carry the same icon"
  echo "ok: ${windows_programs[*]}: header (Windows 6.0, console, x64), system DLLs only, stripped, version $version, icon, manifest, nothing after the sections, checksum, signature"
}
part "the Windows programs" check_windows_programs

check_linux_programs() {
  for program in "${linux_programs[@]}"; do
    elf="$work/linux/tepa-$version/$program"
    if readelf -lW "$elf" | grep -q INTERP; then fail "$program is not static"; fi
    if readelf -SW "$elf" | grep -qE ' \.debug_'; then fail "$program keeps debug sections"; fi
    readelf -SW "$elf" | grep -q ' \.gnu_debuglink' || fail "$program has no link to its debug file"
    [ -s "$dist/debug/linux-x86_64/$program.debug" ] || fail "$program has no debug file"
  done
  # The Linux program writes what the tests' fixture holds.
  mkdir "$work/run"
  (cd "$work/run" && printf '90\n2024\n\033' | PATH=/usr/bin:/bin setsid -w "$work/linux/tepa-$version/tepa.exe" >stdout)
  cmp "$work/run/01_24.txt" "$src/tests/fixtures/01_24_n90.txt" || fail "the Linux release writes another 01_24.txt"
  echo "ok: ${linux_programs[*]}: static, stripped; tepa.exe writes the fixture's January 2024"
}
part "the Linux programs" check_linux_programs

liesmich() {
  # LIESMICH.txt for Notepad: a byte-order mark, then UTF-8 text with CR LF
  # at the end of every line and no C1 control character (the sign of text
  # in another code page read as UTF-8).
  python3 - "$work/windows/LIESMICH.txt" "$version" "$(printf '%s ' "${windows_programs[@]}")" <<'PY' ||
import sys

path, version, programs = sys.argv[1], sys.argv[2], sys.argv[3].split()
data = open(path, "rb").read()
assert data.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
assert data.endswith(b"\r\n"), "no line end at the end"
bare = data.replace(b"\r\n", b"")
assert b"\r" not in bare and b"\n" not in bare, "a line end other than CR LF"
text = data[3:].decode("utf-8")
assert not any(0x80 <= ord(c) <= 0x9F for c in text), "C1 control characters"
assert "\ufeff" not in text, "a second byte-order mark"
assert "@" not in text, "a placeholder left"
assert f"Version {version}\r\n" in text, "no version"
assert "Monats-Textdatei läßt sich nicht speichern!" in text, "not the program's message"
for program in programs:
    assert program in text, f"{program} not told of"
# Lines of at most 78 characters, and every title's underline as long as
# the title.
lines = text.split("\r\n")
for number, line in enumerate(lines, 1):
    assert len(line) <= 78, f"line {number} has {len(line)} characters"
    if len(line) >= 3 and set(line) in ({"="}, {"-"}):
        assert len(lines[number - 2]) == len(line), f"the underline in line {number} is not as long as its title"
PY
    fail "LIESMICH.txt"
  echo "ok: LIESMICH.txt: UTF-8 with byte-order mark, CR LF, lines and underlines"
}
part "LIESMICH.txt" liesmich

lizenzen() {
  # LIZENZEN.txt: the same form, with the font's licence and the profile's,
  # and LIESMICH.txt tells of it.
  python3 - "$work/windows/LIZENZEN.txt" "$work/windows/LIESMICH.txt" <<'PY' ||
import sys

data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xef\xbb\xbf") and data.endswith(b"\r\n"), "no byte-order mark or line end"
assert b"\r" not in data.replace(b"\r\n", b"") and b"\n" not in data.replace(b"\r\n", b""), "a bare line end"
text = data[3:].decode("utf-8")
for needed in ("SIL OPEN FONT LICENSE Version 1.1", "Reserved Font Name Liberation",
               "The zlib/libpng License", "sRGB.icc", "Kalender Serif"):
    assert needed in text, f"{needed} missing"
assert "LIZENZEN.txt" in open(sys.argv[2], encoding="utf-8-sig").read(), "LIESMICH.txt does not name it"
PY
    fail "LIZENZEN.txt"
  echo "ok: LIZENZEN.txt: the font's and the colour profile's licences, named in LIESMICH.txt"
}
part "LIZENZEN.txt" lizenzen

wine_suite() {
  if [ "$caller_locale" = unset ]; then unset LC_ALL; else LC_ALL=$caller_locale; fi
  OHNE_JOBS=$jobs OHNE_RELEASE_PROGRAMS="$work/windows" "$src/scripts/test-windows.sh"
}
part "the Windows suite under wine, the release's tepa.exe too" wine_suite

parts_end
