# Installation, and the packages that cpack makes from it: a Debian package
# and a .tar.gz.

install(TARGETS grid-distance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, with the version and date of this build (the date from
# SOURCE_DATE_EPOCH when it is set, which string(TIMESTAMP) honours, so that
# builds are reproducible), compressed as Debian's policy asks (without a
# time stamp); plain where gzip is missing.
string(TIMESTAMP GRID_DISTANCE_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/doc/grid-distance.1.in
               ${CMAKE_BINARY_DIR}/grid-distance.1 @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(man_page ${CMAKE_BINARY_DIR}/grid-distance.1.gz)
  add_custom_command(
    OUTPUT ${man_page}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/grid-distance.1
            > ${man_page}
    DEPENDS ${CMAKE_BINARY_DIR}/grid-distance.1 VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${man_page})
else()
  set(man_page ${CMAKE_BINARY_DIR}/grid-distance.1)
endif()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Shell completion, where each shell looks for that of installed programs.
install(FILES completions/grid-distance.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME grid-distance)
install(FILES completions/_grid-distance
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/grid-distance.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/grid-distance)
install(FILES README.md LICENSE DESTINATION ${doc_dir})

# What only the Debian package carries: the licence in Debian's copyright
# format, as the binary is distributed, and a changelog. A script run by
# CPack puts them into the package (cmake/PackageFiles.cmake).
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_body "${licence}")
string(REGEX REPLACE "\n" "\n " licence_body "${licence_body}")
if(GRID_DISTANCE_LINE_EDITOR STREQUAL "gnu")
  set(binary_comment "
Comment: The sources are under the MIT License. The binary in this package
 is linked with GNU Readline and is therefore distributed under the GNU
 General Public License, version 3 or later.")
  set(binary_licence "
Files: usr/bin/grid-distance
Copyright: 2026 The grid-distance authors
License: GPL-3+
 This program is free software: you can redistribute it and/or modify
 it under the terms of the GNU General Public License as published by
 the Free Software Foundation, either version 3 of the License, or
 (at your option) any later version.
 .
 This program is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
 GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in /usr/share/common-licenses/GPL-3.
")
else()
  set(binary_comment "")
  set(binary_licence "")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: grid-distance${binary_comment}

Files: *
Copyright: 2026 The grid-distance authors
License: MIT
 ${licence_body}
${binary_licence}")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/debian/changelog
"grid-distance (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- The grid-distance authors <grid-distance@users.noreply.invalid>  ${changelog_date}
")
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog
            > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
  add_custom_target(debian_changelog ALL
                    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageFiles.cmake
               ${CMAKE_BINARY_DIR}/PackageFiles.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/PackageFiles.cmake)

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
