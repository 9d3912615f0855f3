# Installation layout and the Debian package.
#
#   cmake --install BUILD --prefix /usr/local
#     bin/lumbrix, bin/lumbrix-check, bin/lumbrix-list
#     share/man/man1/lumbrix.1.gz, lumbrix-check.1.gz, lumbrix-list.1.gz
#     share/doc/lumbrix/README.md, copyright, changelog.gz
#     share/doc/lumbrix/examples/lumbrix.cfg, AREA3.LST, and the nightly run's
#       lumbrix.cron, lumbrix-spotlight.service, lumbrix-spotlight.timer
#     share/doc/lumbrix/examples/boards/   each board's recipe (examples/boards/)
#
# `cpack -G DEB` in a build directory makes lumbrix_1.0_<arch>.deb from the
# same rules, installed under /usr; scripts/package does both steps. The
# package is held to Debian's policy as lintian checks it (the package test
# runs lintian): a machine-readable copyright file, a changelog, compressed
# man pages, stripped programs.
#
# To ship another file, add an install rule here: install(TARGETS ...) for a
# program, lumbrix_install_man_page() for a man page, install(FILES ...)
# for anything else. CPack packs whatever is installed.

# The programs that every package ships, the Debian packages and the
# Windows zip alike.
set(LUMBRIX_SHIPPED_PROGRAMS lumbrix)
# lumbrix-check is built on every host (see CMakeLists.txt).
if(TARGET lumbrix-check)
  list(APPEND LUMBRIX_SHIPPED_PROGRAMS lumbrix-check)
endif()
list(APPEND LUMBRIX_SHIPPED_PROGRAMS lumbrix-list)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
  return()
endif()

include(GNUInstallDirs)

# Debian wants man pages and changelogs compressed, and reproducibly:
# gzip -9n leaves the file's name and time out of the result.
set(LUMBRIX_COMPRESSED_DIR ${PROJECT_BINARY_DIR}/compressed)

# Installs file `source` into `destination` compressed, as `name`.gz.
function(lumbrix_install_compressed source destination name)
  set(output ${LUMBRIX_COMPRESSED_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMBRIX_COMPRESSED_DIR}
    COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(lumbrix_compress_${id} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()

# Installs man page `page` (say man/lumbrix.1) into the directory of its
# section, compressed.
function(lumbrix_install_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[^.]+$" section ${name})
  lumbrix_install_compressed(${page} ${CMAKE_INSTALL_MANDIR}/man${section} ${name})
endfunction()

install(TARGETS ${LUMBRIX_SHIPPED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
lumbrix_install_man_page(${PROJECT_SOURCE_DIR}/man/lumbrix.1)
lumbrix_install_man_page(${PROJECT_SOURCE_DIR}/man/lumbrix-check.1)
lumbrix_install_man_page(${PROJECT_SOURCE_DIR}/man/lumbrix-list.1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/boards.md
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A package without a separate upstream version keeps its one changelog as
# changelog.gz (a package with one would add changelog.Debian.gz).
lumbrix_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
install(FILES ${PROJECT_SOURCE_DIR}/examples/lumbrix.cfg ${PROJECT_SOURCE_DIR}/examples/AREA3.LST
              ${PROJECT_SOURCE_DIR}/examples/lumbrix.cron ${PROJECT_SOURCE_DIR}/examples/lumbrix-spotlight.service
              ${PROJECT_SOURCE_DIR}/examples/lumbrix-spotlight.timer
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Each board's recipe: lumbrix-list, then lumbrix --nightly (docs/boards.md).
file(GLOB LUMBRIX_BOARD_RECIPES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/boards/*)
install(FILES ${LUMBRIX_BOARD_RECIPES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/boards)

# The changelog's latest entry names the version being packaged.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog LUMBRIX_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT LUMBRIX_CHANGELOG_TOP MATCHES "^lumbrix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with [${LUMBRIX_CHANGELOG_TOP}]; "
                      "add an entry for version ${PROJECT_VERSION} on top")
endif()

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
# A cross build names its target's architecture (cmake/toolchain-*.cmake);
# CPack would take the build host's.
if(LUMBRIX_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LUMBRIX_DEB_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binary itself (dpkg-shlibdeps, in dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
