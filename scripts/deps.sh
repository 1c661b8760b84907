#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark use,
# where the machine lacks them.
set -euo pipefail

wanted=(cmake g++ make pkg-config libgtest-dev libvterm-dev clang libclang-rt-14-dev strace util-linux "$@")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
