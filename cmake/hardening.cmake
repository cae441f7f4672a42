# The hardening Debian's own package builds get, for every optimised build:
# stack protector, fortified C library calls, format-string checks, position
# independent executables, full RELRO and immediate binding.
#   -DCALC_HARDENING=OFF leaves all of it out.
# Fortification needs optimisation, so a Debug build (-O0) goes without it; the
# sanitizer build goes without it too, as AddressSanitizer does that checking
# itself and the two interfere.
option(CALC_HARDENING "Build with the hardening flags of Debian's package builds" ON)

if(CALC_HARDENING)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "CALC_HARDENING needs GCC or Clang (or -DCALC_HARDENING=OFF)")
  endif()
  add_compile_options(-Wformat -Werror=format-security)
  if(EMSCRIPTEN)
    # WebAssembly has no return addresses in memory to protect, no PIE and no
    # ELF relocations; the C library there has no fortified calls.
    return()
  endif()
  add_compile_options(-fstack-protector-strong)
  if(NOT CALC_SANITIZE)
    add_compile_options(
      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  if(WIN32)
    # mingw-w64's stack protector and fortified calls are in libssp; Windows
    # programs get address randomisation from the linker's defaults.
    add_link_options(-fstack-protector-strong)
    return()
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
