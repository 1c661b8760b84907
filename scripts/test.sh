#!/usr/bin/env bash
# Builds everything and runs every test: layout check, the tests with
# warnings as errors (as root once more as an unprivileged user), the
# release built twice and checked, the Windows build and its tests under
# wine (the release's program too), the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded
# run of each fuzz target.
#   FUZZ_SECONDS  seconds per fuzz target (default 30; 0 leaves fuzzing out)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$src/scripts/deps.sh"

echo "== layout (clang-format)"
(cd "$src" && git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

echo "== tests"
build="$src/build/test"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHNE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# CI runs as root, where a test of what a user may not do takes the other
# branch; the same suite once more as an unprivileged user (nobody's ids,
# no groups) runs those branches too. Its temporary folders are its own;
# ctest writes its log into Testing/, so that folder is the user's as well.
# The layer check is left out: it is no matter of privilege, and the Python
# it runs with may lie in root's home.
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
if [ "$(id -u)" -eq 0 ] && ! "${as_user[@]}" test -x "$build/tests/ohne_tests"; then
  echo "== tests as an unprivileged user: left out, the build folder is out of its reach" >&2
elif [ "$(id -u)" -eq 0 ]; then
  echo "== tests as an unprivileged user"
  user_tmp=$(mktemp -d)
  trap 'rm -rf "$user_tmp"' EXIT
  mkdir -p "$build/Testing/Temporary"
  chown -R 65534:65534 "$user_tmp" "$build/Testing"
  "${as_user[@]}" env TMPDIR="$user_tmp" HOME="$user_tmp" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^IncludeLayers[.]'
fi

echo "== the release, then the Windows build and its tests under wine (the release's program too)"
OHNE_JOBS=$jobs OHNE_LINUX_PROGRAM="$build/tepa.exe" OHNE_LINUX_TESTS="$build/tests/ohne_windows_screens" \
  "$src/scripts/test-release.sh"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
san="$src/build/sanitize"
CC=clang CXX=clang++ cmake -S "$src" -B "$san" -DCMAKE_BUILD_TYPE=Debug -DOHNE_WERROR=ON \
  -DOHNE_SANITIZE=ON >/dev/null
cmake --build "$san" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$san" --output-on-failure -j "$jobs"

if [ "${FUZZ_SECONDS:-30}" != 0 ]; then
  echo "== fuzzing"
  FUZZ_SECONDS=${FUZZ_SECONDS:-30} "$src/scripts/fuzz.sh"
fi
