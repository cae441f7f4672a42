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

# Under an emulator (a cross build's tests run under qemu-aarch64, see
# cmake/toolchains/) a Qt Test program runs many times slower than natively:
# its time limits, Qt Test's for each test function (5 minutes unless
# QTEST_FUNCTION_TIMEOUT says otherwise) and CTest's for the whole program,
# are this many times the native ones there (calculator_monkey_test's one
# function took 16 and 22 minutes in two runs under qemu-aarch64 on two busy
# cores). A native build keeps its limits. CALC_TEST_EMULATOR tells a test
# what it runs under, for what an emulator cannot do (qemu-user cannot start a
# child process from a Qt program).
set(CALC_EMULATED_TIME_FACTOR 10)

# calc_gui_test_properties(name TIMEOUT seconds [LABELS ...] [ENV VAR=value ...]):
# a Qt Test run's labels (gui and LABELS), its environment (the offscreen
# platform, then ENV) and its time limit, with the longer limits under an
# emulator.
function(calc_gui_test_properties name)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS;ENV" ${ARGN})
  set(timeout ${T_TIMEOUT})
  set(env QT_QPA_PLATFORM=offscreen ${T_ENV})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    math(EXPR timeout "${timeout} * ${CALC_EMULATED_TIME_FACTOR}")
    math(EXPR function_ms "300000 * ${CALC_EMULATED_TIME_FACTOR}")
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    get_filename_component(emulator "${emulator}" NAME)
    list(APPEND env QTEST_FUNCTION_TIMEOUT=${function_ms} CALC_TEST_EMULATOR=${emulator})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "gui;${T_LABELS}" ENVIRONMENT "${env}" TIMEOUT ${timeout})
endfunction()

# add_gui_test(name SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...])
# A Qt Test executable on the offscreen platform.
function(add_gui_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  # TIMEOUT generous: a loaded machine must not fail a test.
  calc_gui_test_properties(${name} TIMEOUT 1200 LABELS ${T_LABELS} ENV LC_ALL=C.UTF-8 ${T_ENV})
endfunction()

# add_e2e_test(name COMMAND ...): a script driving a real program under Xvfb.
function(add_e2e_test name)
  cmake_parse_arguments(T "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "e2e" TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()
