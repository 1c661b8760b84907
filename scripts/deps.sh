#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark use,
# where the machine lacks them.
set -euo pipefail

updated=""
install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=yes
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing cmake g++ make pkg-config python3 libgtest-dev libvterm-dev clang strace util-linux "$@"
# tepa-pdf compresses its pages with zlib (linked statically: zlib1g-dev
# holds libz.a); its tests read its files back with the system's PDF tools.
install_missing poppler-utils qpdf zlib1g-dev
# Its PDFs embed a font and a colour profile, built into the program from
# these packages (the font subset by fontTools).
install_missing python3-fonttools fonts-liberation2 icc-profiles-free

# The sanitizer and fuzzer runtimes come in a package named after clang's
# major version, so take the one that matches the clang just installed.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "cannot tell the version of clang" >&2
  exit 1
fi
install_missing "libclang-rt-$clang_major-dev"
