# WebAssembly with Debian's emscripten (3.1.6); the programs and tests run here
# under node.
#   cmake -S . -B build-cross-wasm -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-emscripten.cmake
# The build is the core and coolcalc only (CALC_CORE_ONLY defaults to ON). The
# programs are .js files with their .wasm beside them; the test programs and
# the node build of coolcalc use node's file system (NODERAWFS), so they read
# and write the real standard streams; a page's build leaves that out.
#
# The compilers are Debian's emcc and em++ through the wrappers beside this file,
# which give emscripten's JavaScript tools the node modules they need.
set(CMAKE_C_COMPILER "${CMAKE_CURRENT_LIST_DIR}/emcc.sh")
set(CMAKE_CXX_COMPILER "${CMAKE_CURRENT_LIST_DIR}/em++.sh")
if(NOT EMSCRIPTEN_ROOT_PATH)
  set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")
set(ENV{NODE_PATH} "/usr/share/nodejs:/usr/lib/nodejs")

# C++ exceptions are off by default in emscripten; the core reports its faults
# by exceptions, so every object and the link have them on, as WebAssembly's own
# exception handling (-fwasm-exceptions; node 18 and every current browser have
# it). Emscripten's other way, -fexceptions, sends every call that might throw
# from a frame with something to destroy through a JavaScript trampoline: it made
# the page's core several times slower. The heap grows as needed (the default is
# a fixed 16 MiB).
#
# The standard library's string functions come prebuilt in Debian's emscripten,
# unoptimised (each small helper a call of its own); without the library's extern
# templates (_LIBCPP_DISABLE_EXTERN_TEMPLATE) they are compiled here with the
# code that calls them, and inlined: coolcalc over a CSV list runs a quarter faster.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -D_LIBCPP_DISABLE_EXTERN_TEMPLATE")
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")

# node 18 and later have a fetch() of their own, and the 3.1.6 run-time then
# tries to fetch its .wasm as from a web server; without it the file is read.
find_program(CALC_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CALC_NODE}" --no-experimental-fetch
    CACHE STRING "Runs the target's programs here" FORCE)

set(CALC_CORE_ONLY ON CACHE BOOL "Only the core libraries, coolcalc and their tests")
