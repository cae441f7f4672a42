# aarch64 (arm64) Linux with Debian's cross compiler (g++-aarch64-linux-gnu);
# the programs and tests run here under qemu-aarch64 (qemu-user).
#   cmake -S . -B build-cross-aarch64 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake -DCALC_CORE_ONLY=ON
# Libraries come from Debian's multiarch folders (/usr/lib/aarch64-linux-gnu), so
# arm64 packages installed beside the amd64 ones (qt6-base-dev:arm64) are found.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# qemu-aarch64 -L PREFIX looks for the program's dynamic loader and libraries
# under PREFIX first. Where the arm64 C library is installed beside the amd64
# one (libc6:arm64, which qt6-base-dev:arm64 brings, with libstdc++6:arm64),
# the programs run on it, from /: the arm64 Qt and everything else under
# /usr/lib/aarch64-linux-gnu was built against that C library, and a Qt program
# started on the cross compiler's copy of it hangs at start. Without it (the
# core alone, no arm64 packages) they run on the cross compiler's C library and
# its own libraries in /usr/aarch64-linux-gnu.
if(EXISTS /lib/ld-linux-aarch64.so.1 AND EXISTS /usr/lib/aarch64-linux-gnu/libstdc++.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()

# Programs (moc, gzip) are the build machine's; libraries, headers and packages
# are looked for in the multiarch folders first, then in the shared ones.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Qt (the desktop programs, which ./release builds for arm64): the arm64 Qt's
# CMake files (qt6-base-dev:arm64), and moc, uic and rcc from the build
# machine's Qt (qt6-base-dev-tools, with its CMake files from qt6-base-dev), as
# in any build against a Qt for another processor.
set(Qt6_DIR /usr/lib/aarch64-linux-gnu/cmake/Qt6 CACHE PATH "The arm64 Qt's CMake files")
set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt, whose tools run in the build")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH
    "The CMake files of the build machine's Qt tools")
