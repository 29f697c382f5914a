# Installation, and the packages that cpack makes from it: a Debian package
# and a .tar.gz.

install(TARGETS grid-distance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, compressed as Debian's policy asks (without a time stamp,
# so that the package is reproducible); plain where gzip is missing.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(man_page ${CMAKE_BINARY_DIR}/grid-distance.1.gz)
  add_custom_command(
    OUTPUT ${man_page}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/grid-distance.1
            > ${man_page}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/grid-distance.1 VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${man_page})
else()
  set(man_page ${CMAKE_SOURCE_DIR}/doc/grid-distance.1)
endif()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# /usr/share/doc/grid-distance: the licence in Debian's copyright format and
# a changelog, both of which a Debian package must carry.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/grid-distance)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_body "${licence}")
string(REGEX REPLACE "\n" "\n " licence_body "${licence_body}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: grid-distance

Files: *
Copyright: 2026 The grid-distance authors
License: MIT
 ${licence_body}
")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/changelog
"grid-distance (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- The grid-distance authors <grid-distance@users.noreply.invalid>  ${changelog_date}
")
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/changelog
            > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
          DESTINATION ${doc_dir})
endif()

set(CPACK_PACKAGE_NAME grid-distance)
set(CPACK_PACKAGE_VENDOR "The grid-distance authors")
set(CPACK_PACKAGE_CONTACT
    "The grid-distance authors <grid-distance@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "path and king's-move distance between points on a grid")
set(CPACK_PACKAGE_DESCRIPTION
    "An interactive console calculator for points with integer coordinates.
Type two points; it writes them back, the path from the first to the
second and their Chebyshev distance (the number of king's moves), and asks
again. Files of points can be read in batch.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/;__pycache__")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
