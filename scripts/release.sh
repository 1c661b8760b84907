#!/usr/bin/env bash
# Makes the release from the commit checked out:
#   dist/tepa-VERSION-windows-x64.zip      the Windows programs, LIESMICH.txt and LIZENZEN.txt
#   dist/tepa-VERSION-linux-x86_64.tar.gz  the static Linux programs, LIESMICH.txt and LIZENZEN.txt
#   dist/SHA256SUMS                        the sums of both archives
#   dist/debug/HOST/PROGRAM.debug          the debug information of each program
# VERSION is the CMake project's. The programs are built in the release
# configuration, stripped, their debug information kept apart. The same commit
# gives the same bytes in any folder, at any time and for any user: every date
# is the commit's (SOURCE_DATE_EPOCH), archive entries have a fixed order,
# owner and mode.
#
# The Windows programs are signed when a code-signing certificate is set:
#   TEPA_SIGN_PKCS12           a PKCS#12 file with certificate and key, or
#   TEPA_SIGN_CERT, TEPA_SIGN_KEY  the certificate (chain) and its key (PEM or DER)
#   TEPA_SIGN_PASSWORD         the key's password, if it has one
#   TEPA_SIGN_TIMESTAMP_URL    an RFC 3161 time-stamp server (optional; a time
#                              stamp makes the signed files differ per build)
# Without a certificate the release is unsigned, and this script says so.
#   OHNE_JOBS  parallel build jobs (default 4)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${OHNE_JOBS:-4}
dist="$src/dist"
work="$src/build/release"

packages=(cmake make g++ g++-mingw-w64-x86-64-posix libz-mingw-w64-dev python3 python3-fonttools fonts-liberation2 icc-profiles-free zip)
signing=""
if [ -n "${TEPA_SIGN_PKCS12:-}" ] || [ -n "${TEPA_SIGN_CERT:-}" ]; then
  signing=yes
  packages+=(osslsigncode)
fi
"$src/scripts/deps.sh" "${packages[@]}"

# What the build may depend on besides the commit, fixed.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

rm -rf "$work" "$dist"
mkdir -p "$work" "$dist/debug"

# Builds one host's programs in the release configuration into $work/$1.
build() {
  local host=$1
  shift
  cmake -S "$src" -B "$work/$host" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
    -DOHNE_RELEASE=ON -DOHNE_WERROR=ON -DOHNE_TESTS=OFF "$@" >/dev/null
  cmake --build "$work/$host" -j "$jobs" >/dev/null
}
build windows -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake"
build linux
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")
name="tepa-$version"

# The programs each build made (CMake lists their files), by name: tepa.exe
# and tepa-pdf, which LIESMICH.txt tells of.
for host in windows linux; do
  xargs -d '\n' -n 1 basename <"$work/$host/programs.txt" >"$work/$host-programs"
  if ! grep -q '^tepa-pdf' "$work/$host-programs"; then
    echo "release: the $host build made no tepa-pdf" >&2
    exit 1
  fi
done

# Strips each program of a host into $work/stage-$host, its debug
# information into dist/debug/$host-name/PROGRAM.debug. A Linux program
# names that file in its .gnu_debuglink. A Windows program carries no such
# link: that section's name, too long for a section header, would trail the
# last section in a string table that a signature has to follow and the PE
# checksum leaves out; its debug file is found by the program's name, and
# the stripped program ends at its last section with the right checksum.
stage() {
  local host=$1 objcopy=$2 arch=$3 file
  mkdir -p "$work/stage-$host" "$dist/debug/$arch"
  while read -r file; do
    local program debug
    program=$(basename "$file")
    debug="$dist/debug/$arch/$program.debug"
    "$objcopy" --only-keep-debug "$file" "$debug"
    local link=(--add-gnu-debuglink="$debug")
    if [ "$host" = windows ]; then link=(); fi
    "$objcopy" --strip-all "${link[@]}" "$file" "$work/stage-$host/$program"
    chmod 644 "$debug"
    chmod 755 "$work/stage-$host/$program"
  done <"$work/$host/programs.txt"
}
stage windows x86_64-w64-mingw32-objcopy windows-x64
stage linux objcopy linux-x86_64

# Signs a Windows program in place; the signing time is the commit's, so a
# signature without a time stamp is the same for the same certificate.
sign() {
  local exe=$1 args=(sign -h sha256 -n "Monatskalender ohne Feiertage")
  if [ -n "${TEPA_SIGN_PKCS12:-}" ]; then
    args+=(-pkcs12 "$TEPA_SIGN_PKCS12")
  else
    args+=(-certs "$TEPA_SIGN_CERT" -key "${TEPA_SIGN_KEY:?TEPA_SIGN_KEY names no key}")
  fi
  if [ -n "${TEPA_SIGN_TIMESTAMP_URL:-}" ]; then
    args+=(-ts "$TEPA_SIGN_TIMESTAMP_URL")
  else
    args+=(-time "$SOURCE_DATE_EPOCH")
  fi
  # The password goes through a pipe, never onto a command line.
  if [ -n "${TEPA_SIGN_PASSWORD:-}" ]; then
    printf '%s' "$TEPA_SIGN_PASSWORD" | osslsigncode "${args[@]}" -readpass /dev/stdin -in "$exe" -out "$exe.signed" >/dev/null
  else
    osslsigncode "${args[@]}" -in "$exe" -out "$exe.signed" >/dev/null
  fi
  mv "$exe.signed" "$exe"
  chmod 755 "$exe"
}
# The programs as they were before signing, for the release checks.
mkdir -p "$work/unsigned-windows"
while read -r program; do cp -p "$work/stage-windows/$program" "$work/unsigned-windows/"; done <"$work/windows-programs"
if [ -n "$signing" ]; then
  while read -r program; do sign "$work/stage-windows/$program"; done <"$work/windows-programs"
  echo "signed: $(tr '\n' ' ' <"$work/windows-programs")"
else
  echo "UNSIGNED: no code-signing certificate set (TEPA_SIGN_PKCS12 or TEPA_SIGN_CERT and TEPA_SIGN_KEY);"
  echo "          Windows will warn before starting these programs."
fi

# LIESMICH.txt and LIZENZEN.txt (the licences of the font and the colour
# profile built into tepa-pdf) for Windows' Notepad: UTF-8 with a byte-order
# mark and CR LF, the version filled in.
release_text() {
  printf '\357\273\277'
  awk -v version="$version" '{ gsub(/@VERSION@/, version); printf "%s\r\n", $0 }' "$src/release/$1"
}
mkdir -p "$work/stage-linux/$name"
for text in LIESMICH.txt LIZENZEN.txt; do
  release_text "$text" >"$work/stage-windows/$text"
  release_text "$text" >"$work/stage-linux/$name/$text"
  chmod 644 "$work/stage-windows/$text" "$work/stage-linux/$name/$text"
done
while read -r program; do mv "$work/stage-linux/$program" "$work/stage-linux/$name/"; done <"$work/linux-programs"

# The archives: entries in a fixed order, every time the commit's, the zip
# without extra fields (no owner, no other times), the tar with owner 0.
zip_file="$dist/$name-windows-x64.zip"
tar_file="$dist/$name-linux-x86_64.tar.gz"
find "$work/stage-windows" "$work/stage-linux" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work/stage-windows" && mapfile -t programs <"$work/windows-programs" &&
  zip -X -D -q -9 "$zip_file" "${programs[@]}" LIESMICH.txt LIZENZEN.txt)
tar -C "$work/stage-linux" --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
  --owner=0 --group=0 --numeric-owner --mode='u+rwX,go+rX,go-w' -cf - "$name" | gzip -n -9 >"$tar_file"
(cd "$dist" && sha256sum "$(basename "$zip_file")" "$(basename "$tar_file")" >SHA256SUMS)

echo "release $version of commit $(git -C "$src" rev-parse --short HEAD):"
for f in "$zip_file" "$tar_file"; do
  printf '  %s  %s bytes  sha256 %s\n' "dist/$(basename "$f")" "$(stat -c %s "$f")" "$(sha256sum "$f" | cut -d' ' -f1)"
done
echo "  dist/SHA256SUMS; debug information in dist/debug/"
