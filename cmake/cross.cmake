# What a build for another processor or system (cmake/toolchains/) needs beyond
# the toolchain file: GoogleTest built for the target, the link options of the
# programs that run here under an emulator, and whether the target's long double
# is the x87 80-bit format (the tests against the processor's arithmetic exist
# only where it is).

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <cfloat>
#if !(defined(__x86_64__) || defined(__i386__)) || LDBL_MANT_DIG != 64
#error "long double is not the x87 80-bit format here"
#endif
int main() { return 0; }
]] CALC_HAS_X87_LONG_DOUBLE)

# calc_find_gtest(): GoogleTest::gtest and GTest::gtest_main. A native build takes
# the installed library (libgtest-dev); a cross build compiles Debian's sources of
# it (googletest, /usr/src/googletest) with the target's compiler.
set(CALC_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the target in a cross build")
function(calc_find_gtest)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
    return()
  endif()
  if(NOT EXISTS "${CALC_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${CALC_GTEST_SOURCE_DIR} "
                        "(Debian package googletest, or set CALC_GTEST_SOURCE_DIR)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  if(WIN32 OR EMSCRIPTEN)
    # Windows threads stand in on mingw-w64; a wasm build has no threads.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory("${CALC_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endfunction()

# calc_runs_here(target): link options for a program the build's tests start
# (the test programs, coolcalc). For node, the standard streams and the files
# are the real ones (NODERAWFS) and main's return value is the exit status.
# They link at -O1: the code is optimised as the build type says when compiled,
# and the whole-program passes of an -O2/-O3 link take ten times as long for a
# program only the tests run.
function(calc_runs_here target)
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -O1)
  endif()
endfunction()
