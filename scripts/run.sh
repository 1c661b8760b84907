#!/usr/bin/env bash
# Builds tepa.exe, puts it into its own directory (the first argument, by
# default ~/Kalender) and starts it there, so the month files land beside it;
# tepa-pdf, which makes them PDFs to print, goes beside it.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$HOME/Kalender}

"$src/scripts/deps.sh"
cmake -S "$src" -B "$src/build/release" -DCMAKE_BUILD_TYPE=Release -DOHNE_TESTS=OFF >/dev/null
cmake --build "$src/build/release" --target tepa tepa-pdf -j "$(nproc)" >/dev/null
mkdir -p "$dest"
cp "$src/build/release/tepa.exe" "$dest/tepa.exe"
cp "$src/build/release/tepa-pdf" "$dest/tepa-pdf"
cd "$dest"
exec ./tepa.exe
