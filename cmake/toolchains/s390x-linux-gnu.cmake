# Linux on s390x, cross-built with Debian's s390x-linux-gnu compilers and run
# under qemu-user with the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# glibc reads locale files in the target's byte order, and the host's are
# little-endian: the tests get a big-endian C.UTF-8 made here.
set(target_locales ${CMAKE_BINARY_DIR}/locale)
if(NOT EXISTS ${target_locales}/C.UTF-8/LC_CTYPE)
  file(MAKE_DIRECTORY ${target_locales})
  execute_process(COMMAND localedef --big-endian -i C -f UTF-8
                          ${target_locales}/C.UTF-8)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-s390x -L /usr/s390x-linux-gnu -E LOCPATH=${target_locales})
