# Installation, and packages made by cpack: a Debian package and a .tar.gz.

install(TARGETS grid-distance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/grid-distance.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
