# GoogleTest for a cross build: the host's libgtest-dev is built for the
# host, so the target's copy is built here, inside the build tree, from the
# sources that Debian's googletest package installs. Gives the same target
# names as find_package(GTest).
set(LUMBRIX_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${LUMBRIX_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${LUMBRIX_GOOGLETEST_SOURCE_DIR}: install the googletest package")
endif()
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${LUMBRIX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  # Its own code is not held to this project's warnings.
  target_compile_options(${library} PRIVATE -w)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
