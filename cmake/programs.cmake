# add_calculator_program(name FORM sources... LIBS libs...)
# A program of the family: its window class and constants as the library
# <name>_form (which the tests link), main.cpp as the executable, tests/ beside.
function(add_calculator_program name)
  cmake_parse_arguments(P "" "" "FORM;LIBS" ${ARGN})
  add_library(${name}_form STATIC ${P_FORM})
  set_target_properties(${name}_form PROPERTIES AUTOMOC ON)
  target_include_directories(${name}_form PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                                 ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name}_form PUBLIC ${P_LIBS})
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_form)
  if(BUILD_TESTING)
    add_subdirectory(tests)
  endif()
endfunction()
