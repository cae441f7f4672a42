# CALC_SANITIZE=ON builds everything with AddressSanitizer (with LeakSanitizer)
# and UndefinedBehaviorSanitizer. Undefined behaviour stops the program, so a
# test that hits it fails. Meant for its own build directory:
#   cmake -S . -B build-asan -G Ninja -DCALC_SANITIZE=ON
# ./test builds and runs the core and gui tests there (build_sanitized in
# tools/setup.sh) with the run-time options of sanitizer_environment beside it;
# by hand:
#   (source tools/setup.sh && sanitizer_environment && cd build-asan &&
#    ctest -L '^(core|gui)$')
# LeakSanitizer stays on for every test. The Qt tests report no leaks, so there
# is no suppressions file.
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
