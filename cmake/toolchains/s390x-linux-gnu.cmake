# Linux on IBM Z, big-endian, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(triple s390x-linux-gnu)
set(qemu qemu-s390x)
# glibc reads locale files in the target's byte order, and the host's are
# little-endian: the tests get a big-endian C.UTF-8 made here.
set(target_locales ${CMAKE_BINARY_DIR}/locale)
if(NOT EXISTS ${target_locales}/C.UTF-8/LC_CTYPE)
  file(MAKE_DIRECTORY ${target_locales})
  execute_process(COMMAND localedef --big-endian -i C -f UTF-8
                          ${target_locales}/C.UTF-8)
endif()
set(qemu_options -E LOCPATH=${target_locales})
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
