#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64: build/windows/tepa.exe and
# tepa-pdf.exe beside it, each a static 64-bit console program that needs
# only the DLLs of Windows itself.
# Installs the cross compilers (and, with OHNE_TESTS=ON, wine for the tests)
# when the machine lacks them.
#   OHNE_TESTS   ON builds the tests as well (default OFF)
#   OHNE_WINDOWS_BUILD  the build folder (default build/windows)
#   extra arguments go to cmake's configure step
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${OHNE_WINDOWS_BUILD:-$src/build/windows}
tests=${OHNE_TESTS:-OFF}

# libz-mingw-w64-dev: zlib's static library for the cross compiler, which
# tepa-pdf.exe compresses its pages with.
packages=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev python3 python3-fonttools fonts-liberation2 icc-profiles-free)
[ "$tests" = ON ] && packages+=(wine wine64 libgtest-dev)
"$src/scripts/deps.sh" "${packages[@]}"

# -O2 as in the Linux build: at -O3 this GCC warns falsely of overlapping
# copies inside std::string (-Wrestrict), which warnings-as-errors stops.
cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DOHNE_WERROR=ON -DOHNE_TESTS="$tests" "$@" >/dev/null
cmake --build "$build" -j "${OHNE_JOBS:-4}"
echo "built $build/tepa.exe and $build/tepa-pdf.exe"
