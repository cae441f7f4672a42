# calc_install_man_page(page.1 ...): gzips each manual page at build time
# (gzip -9n: no name or time stamp, so the package is reproducible) and
# installs it to share/man/man<section>, the section taken from the file name.
include(GNUInstallDirs)
find_program(CALC_GZIP gzip REQUIRED)

function(calc_install_man_page)
  foreach(page IN LISTS ARGN)
    get_filename_component(source "${page}" ABSOLUTE)
    get_filename_component(name "${page}" NAME)
    string(REGEX MATCH "[0-9]$" section "${name}")
    if(NOT section)
      message(FATAL_ERROR "calc_install_man_page: ${page} has no section number at its end")
    endif()
    set(gzipped "${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz")
    add_custom_command(
      OUTPUT "${gzipped}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
      COMMAND ${CALC_GZIP} -9n -c "${source}" > "${gzipped}"
      DEPENDS "${source}"
      COMMENT "Compressing the manual page ${name}"
      VERBATIM)
    string(MAKE_C_IDENTIFIER "man_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${gzipped}")
    install(FILES "${gzipped}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  endforeach()
endfunction()
