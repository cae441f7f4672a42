# Test registration helpers: one call per test executable. GoogleTest and Qt
# Test are looked for at the top, only when BUILD_TESTING is on.

# add_core_test(name SOURCES a.cpp ... LIBS lib ...)
# A GoogleTest executable; registered as one CTest test.
function(add_core_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  calc_runs_here(${name})
  # Registered as one test, so nothing runs at build time (in a cross build the
  # target's emulator starts it, cmake/toolchains/).
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "core;${T_LABELS}")
endfunction()

# add_gui_test(name SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...])
# A Qt Test executable on the offscreen platform.
function(add_gui_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "gui;${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${T_ENV}"
    TIMEOUT 1200)  # generous: a loaded machine must not fail a test
endfunction()

# add_e2e_test(name COMMAND ...): a script driving a real program under Xvfb.
function(add_e2e_test name)
  cmake_parse_arguments(T "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "e2e" TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()
