#!/usr/bin/env bash
# Builds the program in release mode and runs the benchmark.
# Usage: scripts/bench.sh [ROUNDS]
# The files go to a folder on /dev/shm (memory) where there is one;
# OHNE_BENCH_DIR names another place (a real disk, to see what syncing costs).
# enscript and Ghostscript (ps2pdf) are the peer tepa-pdf is timed beside.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
"$src/scripts/deps.sh" enscript ghostscript
build="$src/build/bench"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOHNE_RELEASE=ON -DOHNE_TESTS=OFF \
  -DOHNE_BENCH=ON >/dev/null
cmake --build "$build" --target ohne_bench ohne_minimal_writer -j 4 >/dev/null
"$build/bench/ohne_bench" "${1:-15}"
