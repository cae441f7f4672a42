# CALC_SANITIZE=ON builds everything with AddressSanitizer (with LeakSanitizer)
# and UndefinedBehaviorSanitizer. Undefined behaviour stops the program, so a
# test that hits it fails. Meant for its own build directory:
#   cmake -S . -B build-asan -G Ninja -DCALC_SANITIZE=ON
# ./test builds and runs the core and gui tests there, with the run-time options
# from tools/setup.sh (sanitizer_environment), which also name the LeakSanitizer
# suppressions for Qt's and fontconfig's own one-time allocations.
option(CALC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(CALC_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "CALC_SANITIZE needs GCC or Clang")
  endif()
  # float-cast-overflow (a floating value out of an integer's range) is not part
  # of GCC's "undefined" group. The library's own checks catch what the
  # sanitizers cannot see: an index past a std::string or std::vector.
  set(CALC_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(
    -fsanitize=${CALC_SANITIZERS}
    -fno-sanitize-recover=undefined,float-cast-overflow
    -fno-omit-frame-pointer
    -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${CALC_SANITIZERS})
endif()
