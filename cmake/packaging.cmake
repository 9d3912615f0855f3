# Installation layout and the Debian package.
#
#   cmake --install BUILD --prefix /usr/local
#     bin/lumbrix
#     share/man/man1/lumbrix.1
#     share/doc/lumbrix/README.md
#     share/doc/lumbrix/examples/lumbrix.cfg, AREA3.LST
#
# `cpack -G DEB` in a build directory makes lumbrix_1.0_<arch>.deb from the
# same rules, installed under /usr; scripts/package does both steps.
include(GNUInstallDirs)

install(TARGETS lumbrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/lumbrix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/lumbrix.cfg ${PROJECT_SOURCE_DIR}/examples/AREA3.LST
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME lumbrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessavane")
set(CPACK_PACKAGE_CONTACT "Tessavane <sysop@lumbrix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file-in-the-spotlight bulletin maker for BBS file areas")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumbrix reads lumbrix.cfg from the current directory, draws one line of a\n"
    "file-area listing at random, walks to the file entry there and writes a\n"
    "short bulletin file that names the date and the directory and repeats the\n"
    "entry. It shows the same entry on the screen, and runs just as well from a\n"
    "nightly event with standard input and output redirected.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binary itself (dpkg-shlibdeps, in dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
