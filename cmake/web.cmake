# The browser page (web/), built where emscripten is installed: the target
# web_page configures the core-only WebAssembly build in build/web-wasm/ and
# writes the page to build/web/, which is installed to
# share/cooling-calculators/web. CALC_WEB (ON, OFF, or AUTO: where emscripten
# and node are) chooses; the page's browser tests (label web) are in web/tests/.
find_program(CALC_EMCC emcc)
find_program(CALC_NODE_FOR_WEB NAMES node nodejs)
set(CALC_WEB AUTO CACHE STRING "Build the browser page: ON, OFF or AUTO (where emscripten and node are)")
set_property(CACHE CALC_WEB PROPERTY STRINGS AUTO ON OFF)
if(CALC_WEB STREQUAL "AUTO")
  # The core compiles for WebAssembly with numeric/'s portable extended type.
  if(CALC_EMCC AND CALC_NODE_FOR_WEB AND EXISTS ${PROJECT_SOURCE_DIR}/numeric/extended.h)
    set(calc_web ON)
  else()
    set(calc_web OFF)
  endif()
else()
  set(calc_web ${CALC_WEB})
endif()

set(CALC_WEB_DIR ${CMAKE_BINARY_DIR}/web)
if(calc_web)
  set(calc_web_build ${CMAKE_BINARY_DIR}/web-wasm)
  # The core needs WebAssembly's exception handling (Chrome 95, Firefox 100,
  # Safari 15.2); every browser that has it also has the bulk memory operations,
  # so the core is compiled with them: a memcpy or memset of a variable size is
  # then one instruction rather than a call into the library's loop. SIMD is left
  # out: Safari has it only from 16.4.
  set(calc_web_release_flags "-O3 -DNDEBUG -mbulk-memory")
  add_custom_target(web_page ALL
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${calc_web_build} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/wasm32-emscripten.cmake
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCALC_WEB_PAGE=ON
            -DCMAKE_CXX_FLAGS_RELEASE=${calc_web_release_flags}
            -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-mbulk-memory
            -DCALC_WEB_OUTPUT=${CALC_WEB_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${calc_web_build} --target page
    COMMENT "Building the browser page into ${CALC_WEB_DIR}"
    USES_TERMINAL
    VERBATIM)
  install(DIRECTORY ${CALC_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cooling-calculators/web)
endif()

# The browser tests: Playwright on the system's Chromium over the built page,
# with the shared expected tables as JSON and the native coolcalc to compare
# the CSV batch with.
if(calc_web AND BUILD_TESTING)
  add_executable(web_expected_json web/tests/expected_json.cpp)
  target_link_libraries(web_expected_json PRIVATE calc::cooling_expected)
  add_test(NAME web_page_tests
           COMMAND ${PROJECT_SOURCE_DIR}/web/tests/run_tests.sh ${CALC_WEB_DIR}
                   $<TARGET_FILE:web_expected_json> $<TARGET_FILE:coolcalc>)
  set_tests_properties(web_page_tests PROPERTIES LABELS web TIMEOUT 2400 RUN_SERIAL TRUE)
endif()
