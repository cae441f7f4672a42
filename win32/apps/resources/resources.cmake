# calc_win32_resources(target description): the program's resources, compiled
# by windres into the program: the calculators' icon (ICON 1, so Explorer shows
# it and the program loads it with LoadIconW(instance, MAKEINTRESOURCEW(1))),
# the application manifest (RT_MANIFEST 1: common controls 6, per-monitor DPI
# awareness v2 falling back to v1, Windows 10, asInvoker) and VERSIONINFO (the
# project's version, FileDescription = description, OriginalFilename
# <target>.exe, LegalCopyright from LICENSE's copyright line).
#   calc_win32_resources(brinapp "Water circuit cooling calculator")
# The icon is made once for all the programs from the committed PNGs by
# make_ico.py (the same bytes every build); the .rc and manifest are generated
# per program in the build folder (windres keeps none of their paths). With
# BUILD_TESTING, the test <target>_resources checks the built program
# (check_program.py).

set(CALC_RESOURCES_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(CALC_RESOURCES_ICON "${CMAKE_CURRENT_BINARY_DIR}/resources/cooling-calculator.ico")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_calc_icon_args "")
set(_calc_icon_pngs "")
foreach(size 16 24 32 48 256)
  set(png "${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/cooling-calculator.png")
  list(APPEND _calc_icon_args "${size}=${png}")
  list(APPEND _calc_icon_pngs "${png}")
endforeach()
add_custom_command(
  OUTPUT "${CALC_RESOURCES_ICON}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/resources"
  COMMAND Python3::Interpreter "${CALC_RESOURCES_DIR}/make_ico.py" "${CALC_RESOURCES_ICON}"
          ${_calc_icon_args}
  DEPENDS "${CALC_RESOURCES_DIR}/make_ico.py" ${_calc_icon_pngs}
  COMMENT "The calculators' icon (cooling-calculator.ico)"
  VERBATIM)
add_custom_target(calc_win32_icon DEPENDS "${CALC_RESOURCES_ICON}")

file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" _calc_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT _calc_copyright)
  message(FATAL_ERROR "LICENSE has no Copyright line for the programs' version information")
endif()

function(calc_win32_resources target description)
  set(CALC_RC_NAME "${target}")
  string(REPLACE "\"" "\"\"" CALC_RC_DESCRIPTION "${description}")  # an .rc string's quote
  string(REPLACE "\"" "\"\"" CALC_RC_COPYRIGHT "${_calc_copyright}")
  set(parts "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(value "${PROJECT_VERSION_${part}}")
    if(value STREQUAL "")
      set(value 0)
    endif()
    list(APPEND parts "${value}")
  endforeach()
  list(JOIN parts "," CALC_RC_VERSION_COMMAS)
  list(JOIN parts "." CALC_RC_VERSION_DOTS)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/resources/${target}")
  # The manifest is XML: its description with the five entities.
  string(REPLACE "&" "&amp;" xml "${description}")
  string(REPLACE "<" "&lt;" xml "${xml}")
  string(REPLACE ">" "&gt;" xml "${xml}")
  string(REPLACE "\"" "&quot;" xml "${xml}")
  string(REPLACE "'" "&apos;" xml "${xml}")
  set(rc_description "${CALC_RC_DESCRIPTION}")
  set(CALC_RC_DESCRIPTION "${xml}")
  configure_file("${CALC_RESOURCES_DIR}/program.manifest.in" "${dir}/${target}.manifest" @ONLY)
  set(CALC_RC_DESCRIPTION "${rc_description}")
  set(CALC_RC_ICON "${CALC_RESOURCES_ICON}")
  set(CALC_RC_MANIFEST "${dir}/${target}.manifest")
  configure_file("${CALC_RESOURCES_DIR}/program.rc.in" "${dir}/${target}.rc" @ONLY)

  target_sources(${target} PRIVATE "${dir}/${target}.rc")
  # The .rc is UTF-8: its strings reach the program as UTF-16 whatever the text.
  set_source_files_properties("${dir}/${target}.rc" PROPERTIES
    COMPILE_OPTIONS "-c;65001"
    OBJECT_DEPENDS "${CALC_RESOURCES_ICON};${dir}/${target}.manifest")
  add_dependencies(${target} calc_win32_icon)

  if(BUILD_TESTING)
    # The program as it ships: Windows' DLLs only, these resources, no build path.
    add_test(NAME ${target}_resources
             COMMAND "${Python3_EXECUTABLE}" "${CALC_RESOURCES_DIR}/check_program.py"
                     $<TARGET_FILE:${target}> "${description}" "${PROJECT_VERSION}"
                     "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
    set_tests_properties(${target}_resources PROPERTIES LABELS "windows")
  endif()
endfunction()
