#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time, starting
# from a copy of its seed corpus in fuzz/corpus (the committed seeds stay as
# they are). Fails when any target finds a crash, a hang or a broken check.
#
# Usage: scripts/fuzz.sh [TARGET...]
#   FUZZ_SECONDS    seconds per target (default 30)
#   FUZZ_BUILD_DIR  build directory (default build/fuzz in the repository)
# Inputs that fail are kept in the build directory under artifacts/TARGET/
# (emptied at the start of each run).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-30}
build=${FUZZ_BUILD_DIR:-$src/build/fuzz}
jobs=$(nproc)

"$src/scripts/deps.sh"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in "$src"/fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("$name")
  done
fi

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOHNE_FUZZ=ON -DOHNE_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  if [ -d "$src/fuzz/corpus/$t" ]; then cp -R "$src/fuzz/corpus/$t/." "$corpus/"; fi
  artifacts="$build/artifacts/$t"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  args=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  if [ -f "$src/fuzz/dict/$t.dict" ]; then args+=(-dict="$src/fuzz/dict/$t.dict"); fi
  if [ "$t" = fuzz_pdf ]; then
    # Lines long enough that their blanks and tabs carry the place far past
    # the margin (about 61,000 tabs reach the end of an int), from a seed of
    # one such line written here rather than kept as 70 KB in the corpus.
    args+=(-max_len=262144)
    python3 -c 'import sys; sys.stdout.buffer.write(b"\0Notiz" + b"\t" * 70000 + b"x\r\n" + b" " * 4000 + b"y")' \
      >"$corpus/long_hanging_blanks"
  fi

  log="$work/$t.log"
  status=0
  "$build/fuzz/$t" "${args[@]}" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} executions in ${seconds} s, no failure"
  else
    echo "$t: FAILED (exit $status) after ${runs:-?} executions; inputs in $artifacts" >&2
    tail -n 40 "$log" >&2
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no failure"
