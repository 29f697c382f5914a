# Unit tests, the fuzz corpus replay, the format check, and the Python suites
# that drive the built program through pipes and a terminal.

add_executable(unit_tests
  src/grid_test.cc
  src/number_text_test.cc
  src/safe_text_test.cc
  src/input_test.cc
  src/coordinate_test.cc
  src/output_test.cc
  src/command_line_test.cc
  src/dialogue_test.cc)
target_link_libraries(unit_tests PRIVATE grid_distance_core GTest::gtest_main)
add_test(NAME unit COMMAND unit_tests)

add_executable(fuzz_replay fuzz/dialogue_fuzzer.cc fuzz/replay_main.cc)
target_link_libraries(fuzz_replay PRIVATE grid_distance_core)
add_test(NAME fuzz_corpus_replay
         COMMAND fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus)

find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  file(GLOB formatted_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*.cc ${CMAKE_SOURCE_DIR}/src/*.h
       ${CMAKE_SOURCE_DIR}/fuzz/*.cc ${CMAKE_SOURCE_DIR}/bench/*.cc)
  add_test(NAME format
           COMMAND ${CLANG_FORMAT} --dry-run -Werror ${formatted_sources})
endif()

set(console_env "GRID_DISTANCE=$<TARGET_FILE:grid-distance>"
                "GRID_DISTANCE_HAVE_READLINE=${GRID_DISTANCE_HAVE_READLINE}"
                "GRID_DISTANCE_VERSION=${PROJECT_VERSION}")
foreach(suite console terminal bench_smoke)
  add_test(NAME ${suite}
           COMMAND ${Python3_EXECUTABLE} -m unittest -v ${suite}_test
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
  set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${console_env}")
endforeach()

# Building and packaging from scratch as a new user would: slow, so only in
# the tree that asks for it.
option(GRID_DISTANCE_SETUP_TESTS "Test building, scripts/run and the package"
       OFF)
if(GRID_DISTANCE_SETUP_TESTS)
  add_test(NAME setup
           COMMAND ${Python3_EXECUTABLE} -m unittest -v setup_test
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
endif()
