# Every target of ours gets the same warnings; -Werror only where asked (CI).
add_library(fps_options INTERFACE)
target_compile_options(fps_options INTERFACE -Wall -Wextra -Wpedantic)
if(FPS_WERROR)
  target_compile_options(fps_options INTERFACE -Werror)
endif()
target_include_directories(fps_options INTERFACE ${PROJECT_SOURCE_DIR})
if(FPS_SANITIZE)
  set(FPS_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(fps_options INTERFACE ${FPS_SANITIZE_FLAGS})
  target_link_options(fps_options INTERFACE ${FPS_SANITIZE_FLAGS})
endif()

# fps_library(name SOURCES ... DEPS ...): one static library per layer or subsystem.
function(fps_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC fps_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# fps_test(name SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(fps_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
  target_link_libraries(${name} PRIVATE fps_options fps_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(EMSCRIPTEN)
    # Under node one CTest entry per binary: discovery would start node once per test.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# fps_bench(name SOURCES ... DEPS ...): a Google Benchmark binary.
function(fps_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE fps_options ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
