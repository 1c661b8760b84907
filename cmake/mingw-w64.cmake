# Cross-builds for 64-bit Windows with the mingw-w64 compilers of the POSIX
# thread model (the win32 model lacks std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OHNE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OHNE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OHNE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OHNE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OHNE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
