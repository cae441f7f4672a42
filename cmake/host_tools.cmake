# calc_host_tool(name SOURCES a.cpp ... [INCLUDES dir ...])
# A program the build runs on the build machine (a table generator, say). In a
# native build it is an ordinary executable target; in a cross build the target's
# compiler makes programs this machine cannot run, so the build machine's own
# C++ compiler (CALC_HOST_CXX, c++ on the PATH unless set) compiles it by a
# custom command. Either way ${name}_COMMAND is what to put after COMMAND in
# add_custom_command, and ${name}_DEPENDS what to put after DEPENDS.
function(calc_host_tool name)
  cmake_parse_arguments(H "" "" "SOURCES;INCLUDES" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${H_SOURCES})
    target_include_directories(${name} PRIVATE ${H_INCLUDES})
    set(${name}_COMMAND ${name} PARENT_SCOPE)
    set(${name}_DEPENDS ${name} PARENT_SCOPE)
    return()
  endif()
  find_program(CALC_HOST_CXX NAMES c++ g++ clang++
               NO_CMAKE_FIND_ROOT_PATH
               DOC "The build machine's C++ compiler, for the programs the build runs")
  if(NOT CALC_HOST_CXX)
    message(FATAL_ERROR "calc_host_tool: no C++ compiler for the build machine (set CALC_HOST_CXX)")
  endif()
  set(sources)
  foreach(source IN LISTS H_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE)
    list(APPEND sources "${source}")
  endforeach()
  set(includes)
  foreach(dir IN LISTS H_INCLUDES)
    list(APPEND includes "-I${dir}")
  endforeach()
  set(program "${CMAKE_CURRENT_BINARY_DIR}/host/${name}")
  add_custom_command(
    OUTPUT "${program}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/host"
    COMMAND "${CALC_HOST_CXX}" -std=c++20 -O2 ${includes} -MD -MF "${program}.d"
            -o "${program}" ${sources}
    DEPENDS ${sources}
    DEPFILE "${program}.d"
    COMMENT "Building ${name} for the build machine"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${program}")
  set(${name}_COMMAND "${program}" PARENT_SCOPE)
  set(${name}_DEPENDS "${program}" ${name} PARENT_SCOPE)
endfunction()
