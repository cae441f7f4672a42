# Test registration helpers: one call per test executable.
find_package(GTest REQUIRED)

# add_core_test(name SOURCES a.cpp ... LIBS lib ...)
# A GoogleTest executable; registered as one CTest test.
function(add_core_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "core;${T_LABELS}")
endfunction()
