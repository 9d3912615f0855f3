# The Windows zip, from a mingw-w64 build (cmake/toolchain-x86_64-w64-mingw32.cmake):
#
#   lumbrix-1.0-windows-x64.zip
#     lumbrix-1.0-windows-x64/lumbrix.exe, lumbrix-check.exe, lumbrix-list.exe
#                                           need no DLL but the system's
#     lumbrix-1.0-windows-x64/SPOTLITE.BAT    the nightly run (packaging/windows/)
#     lumbrix-1.0-windows-x64/SPOTLIST.BAT    the board's list made into the listing,
#                                             then SPOTLITE.BAT (examples/boards/)
#     lumbrix-1.0-windows-x64/README.TXT      written for Windows, CR LF line ends
#     lumbrix-1.0-windows-x64/examples/lumbrix.cfg, AREA3.LST
#
# `cpack -G ZIP` in the build directory makes it; scripts/package windows
# does both steps. The programs are LUMBRIX_SHIPPED_PROGRAMS (packaging.cmake).
# The Linux README, the man pages and the cron and systemd examples stay out:
# README.TXT says what a Windows sysop needs of them.
install(TARGETS ${LUMBRIX_SHIPPED_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/SPOTLITE.BAT ${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT
              ${PROJECT_SOURCE_DIR}/examples/boards/SPOTLIST.BAT
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/lumbrix.cfg ${PROJECT_SOURCE_DIR}/examples/AREA3.LST
        DESTINATION examples)

set(CPACK_PACKAGE_NAME lumbrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessavane")
set(CPACK_PACKAGE_FILE_NAME lumbrix-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
