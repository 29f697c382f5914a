# Unit tests, the fuzz corpus replay, the format check, and the Python suites
# that drive the built program through pipes and a terminal. A cross build
# runs the target's programs through CMAKE_CROSSCOMPILING_EMULATOR (CTest
# does that for the test executables; the Python suites get it in
# GRID_DISTANCE_EMULATOR) and leaves out what only concerns the host.

if(gtest_from_source)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${GRID_DISTANCE_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

add_executable(unit_tests
  src/grid_test.cc
  src/number_text_test.cc
  src/safe_text_test.cc
  src/typed_text_test.cc
  src/wide_text_test.cc
  src/source_filters_test.cc
  src/input_test.cc
  src/coordinate_test.cc
  src/large_buffer_test.cc
  src/output_test.cc
  src/record_test.cc
  src/record_fields_test.cc
  src/lines_reader_test.cc
  src/delimited_reader_test.cc
  src/record_projection_test.cc
  src/json_reader_test.cc
  src/diagnostics_test.cc
  src/retry_test.cc
  src/command_line_test.cc
  src/dialogue_test.cc
  src/fast_lane_test.cc
  src/lane_kernels_test.cc
  src/picture_test.cc)
target_link_libraries(unit_tests PRIVATE grid_distance_core GTest::gtest_main)
add_test(NAME unit COMMAND unit_tests)
# Tests that read the running system's own account of the process (Linux's
# /proc), which an emulator running a cross build does not give.
if(NOT CMAKE_CROSSCOMPILING)
  set_property(SOURCE src/large_buffer_test.cc APPEND PROPERTY
               COMPILE_DEFINITIONS GRID_DISTANCE_HOST_TESTS=1)
endif()
# The fast lane's kernel that this build is meant to use, from the target's
# processor and the options (not from the compiler's macros, which the
# kernels unit reads): the kernels test checks the two agree.
if(GRID_DISTANCE_PORTABLE_KERNEL)
  set(expected_kernel portable)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(expected_kernel sse2)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(expected_kernel neon)
else()
  set(expected_kernel portable)
endif()
set_property(SOURCE src/lane_kernels_test.cc APPEND PROPERTY
             COMPILE_DEFINITIONS GRID_DISTANCE_EXPECTED_KERNEL="${expected_kernel}")

add_executable(fuzz_replay fuzz/dialogue_fuzzer.cc fuzz/replay_main.cc)
target_link_libraries(fuzz_replay PRIVATE grid_distance_core)
add_test(NAME fuzz_corpus_replay
         COMMAND fuzz_replay ${CMAKE_SOURCE_DIR}/fuzz/corpus)

find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT AND NOT CMAKE_CROSSCOMPILING)
  file(GLOB formatted_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*.cc ${CMAKE_SOURCE_DIR}/src/*.h
       ${CMAKE_SOURCE_DIR}/fuzz/*.cc ${CMAKE_SOURCE_DIR}/bench/*.cc)
  add_test(NAME format
           COMMAND ${CLANG_FORMAT} --dry-run -Werror ${formatted_sources})
endif()

string(JOIN " " emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set(console_env "GRID_DISTANCE=$<TARGET_FILE:grid-distance>"
                "GRID_DISTANCE_EMULATOR=${emulator}"
                "GRID_DISTANCE_SYSTEM=${CMAKE_SYSTEM_NAME}"
                "GRID_DISTANCE_HAVE_READLINE=${GRID_DISTANCE_HAVE_READLINE}"
                "GRID_DISTANCE_LINE_EDITOR=${GRID_DISTANCE_LINE_EDITOR}"
                "GRID_DISTANCE_VERSION=${PROJECT_VERSION}"
                "GRID_DISTANCE_SANITIZE=${GRID_DISTANCE_SANITIZE}"
                "GRID_DISTANCE_PORTABLE_KERNEL=${GRID_DISTANCE_PORTABLE_KERNEL}"
                "GRID_DISTANCE_BUILD_DIR=${CMAKE_BINARY_DIR}")
if(NOT CMAKE_CROSSCOMPILING)
  set(suites console terminal bench_smoke docs completion examples)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # Under Wine: the pipe suite, and Windows' own ways (cmd, Wine's console
  # driven from tmux, a pipe that carries both streams, made as cmd makes
  # one on Windows).
  set(suites console windows)
  add_executable(both_streams_pipe tests/windows/both_streams_pipe.cc)
  target_link_options(both_streams_pipe PRIVATE -municode)
else()
  set(suites console terminal)
endif()
foreach(suite ${suites})
  add_test(NAME ${suite}
           COMMAND ${Python3_EXECUTABLE} -m unittest -v ${suite}_test
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
  set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${console_env}")
endforeach()

# Every fast-lane kernel of the target, each forced in turn from the same
# binaries: the unit tests and the fuzz corpus everywhere, the pipe suite
# where it runs natively. A kernel the processor lacks fails its tests (the
# program refuses it), so a machine without AVX2 cannot pass for one with;
# but for AVX-512 (below).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(target_kernels sse2 portable)
  if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list(PREPEND target_kernels avx512 avx2)
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(target_kernels neon portable)
else()
  set(target_kernels portable)
endif()
# The kernels test checks this list against the lanes the build holds.
string(JOIN "," tested_kernels ${target_kernels})
set_property(SOURCE src/lane_kernels_test.cc APPEND PROPERTY
             COMPILE_DEFINITIONS
             GRID_DISTANCE_TESTED_KERNELS="${tested_kernels}")
foreach(kernel ${target_kernels})
  # AVX-512 is absent by design where the processor lacks it (unlike AVX2,
  # which every x86-64 machine this is tested on has): there its tests say
  # so and pass.
  # (Targets named as commands, so that a cross build's emulator runs them.)
  set(launch)
  set(unit unit_tests)
  set(replay fuzz_replay)
  if(kernel STREQUAL "avx512")
    set(launch ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/kernel_or_skip.py
        ${kernel} $<TARGET_FILE:grid-distance> --)
    set(unit $<TARGET_FILE:unit_tests>)
    set(replay $<TARGET_FILE:fuzz_replay>)
  endif()
  add_test(NAME unit_${kernel} COMMAND ${launch} ${unit})
  add_test(NAME fuzz_corpus_replay_${kernel}
           COMMAND ${launch} ${replay} ${CMAKE_SOURCE_DIR}/fuzz/corpus)
  set(kernel_tests unit_${kernel} fuzz_corpus_replay_${kernel})
  if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME console_${kernel}
             COMMAND ${launch} ${Python3_EXECUTABLE} -m unittest console_test
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
    set_tests_properties(console_${kernel} PROPERTIES ENVIRONMENT
                         "${console_env};GRID_DISTANCE_KERNEL=${kernel}")
  endif()
  set_tests_properties(${kernel_tests} PROPERTIES ENVIRONMENT
                       GRID_DISTANCE_KERNEL=${kernel})
endforeach()

# Building and packaging from scratch as a new user would: slow, so only in
# the tree that asks for it.
option(GRID_DISTANCE_SETUP_TESTS "Test building, scripts/run and the package"
       OFF)
if(GRID_DISTANCE_SETUP_TESTS)
  add_test(NAME setup
           COMMAND ${Python3_EXECUTABLE} -m unittest -v setup_test
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
  # Its builds take both cores; the suites that read a terminal's screen
  # against deadlines do not run beside them.
  set_tests_properties(setup PROPERTIES RESOURCE_LOCK cores_and_screen)
  foreach(suite terminal docs completion)
    if(TEST ${suite})
      set_tests_properties(${suite} PROPERTIES RESOURCE_LOCK cores_and_screen)
    endif()
  endforeach()
endif()
