# x86-64 Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64, POSIX threads
# flavour); the programs and tests run here under wine64 (wine64-run.sh beside
# this file makes a wine prefix in the build folder the first time).
#   cmake -S . -B build-cross-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
# There is no Qt for this target here: the build is the core and coolcalc only
# (CALC_CORE_ONLY defaults to ON).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Static programs: no libstdc++, libgcc or winpthread DLL beside the .exe. No
# link time in the program's header, so the same sources give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine64-run.sh" "${CMAKE_BINARY_DIR}/wineprefix")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CALC_CORE_ONLY ON CACHE BOOL "Only the core libraries, coolcalc and their tests")
