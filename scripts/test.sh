#!/usr/bin/env bash
# Builds everything and runs every test: layout check, the tests with
# warnings as errors (as root once more as an unprivileged user), the
# release built twice and checked, the Windows build and its tests under
# wine (the release's program too), the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a bounded run of each fuzz target.
#
# Every phase runs, whatever became of the ones before it, so that one
# failure hides no other result; a table at the end gives each phase with
# its outcome and its seconds, and the script fails when any phase failed.
#   FUZZ_SECONDS  seconds per fuzz target (default 30; 0 leaves fuzzing out)
#   OHNE_JOBS     parallel build and test jobs (default: the processors)
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${OHNE_JOBS:-$(nproc)}
build="$src/build/test"
san="$src/build/sanitize"

work=$(mktemp -d -t ohne-test.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT

phase_names=()
phase_results=()
phase_seconds=()
# Runs one phase: a function, in a subshell of its own with -e, so that the
# first failing command ends the phase and not the script. A phase that has
# nothing to do here ends with status 77: "not run" in the table.
phase() {
  local name=$1 start=$SECONDS status
  shift
  echo "== $name"
  (
    set -euo pipefail
    "$@"
  )
  status=$?
  phase_names+=("$name")
  phase_seconds+=($((SECONDS - start)))
  if [ "$status" -eq 0 ]; then
    phase_results+=(passed)
  elif [ "$status" -eq 77 ]; then
    phase_results+=("not run")
  else
    phase_results+=(failed)
    echo "== $name: failed (status $status)" >&2
  fi
}

deps() { "$src/scripts/deps.sh"; }

layout() { (cd "$src" && git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror); }

build_tests() {
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHNE_WERROR=ON >/dev/null
  cmake --build "$build" -j "$jobs"
}

tests() { ctest --test-dir "$build" --output-on-failure -j "$jobs"; }

# CI runs as root, where a test of what a user may not do takes the other
# branch; the same suite once more as an unprivileged user (nobody's ids,
# no groups) runs those branches too. Its temporary folders are its own;
# ctest writes its log into Testing/, so that folder is the user's as well.
# Where the user cannot reach the build or the sources (a clone in root's
# home), a copy of the sources is built in a folder under TMPDIR that the
# user can reach, and the suite runs there; where no such folder can be had
# the phase fails. It never goes missing.
# The layer check is left out: it is no matter of privilege, and the Python
# it runs with may lie in root's home.
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
user_reaches() {
  "${as_user[@]}" test -x "$1/tests/ohne_tests" -a -r "$2/tests/fixtures/01_24_n90.txt"
}
tests_as_user() {
  [ "$(id -u)" -eq 0 ] || {
    echo "not root: the tests above ran as an unprivileged user already"
    return 77
  }
  local user_build=$build user_src=$src
  mkdir -p "$work/user"
  chmod 755 "$work" "$work/user"
  if ! user_reaches "$build" "$src"; then
    user_src="$work/user/src"
    user_build="$work/user/build"
    echo "the build folder is out of the unprivileged user's reach: building a copy in $work/user"
    "${as_user[@]}" test -x "$work/user" || {
      echo "tests as an unprivileged user: $work/user (under TMPDIR) is out of its reach too;" \
        "set TMPDIR to a folder it can reach" >&2
      return 1
    }
    mkdir "$user_src"
    # The working tree as it stands, changes not committed included.
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi; done |
      xargs -0 cp --parents -P -t "$user_src")
    chmod -R a+rX "$user_src"
    cmake -S "$user_src" -B "$user_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOHNE_WERROR=ON >/dev/null
    cmake --build "$user_build" -j "$jobs"
    chmod -R a+rX "$user_build"
    user_reaches "$user_build" "$user_src" || {
      echo "tests as an unprivileged user: the copy in $work/user is out of its reach" >&2
      return 1
    }
  fi
  local user_tmp="$work/user/tmp"
  mkdir -p "$user_tmp" "$user_build/Testing/Temporary"
  chown -R 65534:65534 "$user_tmp" "$user_build/Testing"
  "${as_user[@]}" env TMPDIR="$user_tmp" HOME="$user_tmp" \
    ctest --test-dir "$user_build" --output-on-failure -j "$jobs" -E '^IncludeLayers[.]'
}

release_and_windows() {
  OHNE_JOBS=$jobs OHNE_LINUX_PROGRAM="$build/tepa.exe" OHNE_LINUX_TESTS="$build/tests/ohne_windows_screens" \
    "$src/scripts/test-release.sh"
}

sanitizers() {
  CC=clang CXX=clang++ cmake -S "$src" -B "$san" -DCMAKE_BUILD_TYPE=Debug -DOHNE_WERROR=ON \
    -DOHNE_SANITIZE=ON >/dev/null
  cmake --build "$san" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$san" --output-on-failure -j "$jobs"
}

fuzzing() { FUZZ_SECONDS=${FUZZ_SECONDS:-30} "$src/scripts/fuzz.sh"; }

phase "packages" deps
phase "layout (clang-format)" layout
phase "build with warnings as errors" build_tests
phase "tests" tests
phase "tests as an unprivileged user" tests_as_user
phase "the release, then the Windows build and its tests under wine" release_and_windows
phase "tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitizers
if [ "${FUZZ_SECONDS:-30}" != 0 ]; then
  phase "fuzzing" fuzzing
fi

failed=0
echo
printf '%-64s %-7s %8s\n' phase result seconds
for i in "${!phase_names[@]}"; do
  printf '%-64s %-7s %8s\n' "${phase_names[$i]}" "${phase_results[$i]}" "${phase_seconds[$i]}"
  [ "${phase_results[$i]}" = failed ] && failed=$((failed + 1))
done
if [ "$failed" -ne 0 ]; then
  echo "$failed of ${#phase_names[@]} phases failed" >&2
  exit 1
fi
echo "no phase failed"
