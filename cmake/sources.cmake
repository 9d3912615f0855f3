# The program's source lists, shared by the main build (CMakeLists.txt) and
# the fuzz build (tests/fuzz/CMakeLists.txt), so that both compile the same
# files. Directories are globbed: a new file in one needs no edit here.
#
#   LUMBRIX_SOURCE_ROOT    the source tree's src/ directory
#   LUMBRIX_CORE_SOURCES   the library that holds all of the program's logic
#   LUMBRIX_MAIN_SOURCE    the entry point of the `lumbrix` executable
#   LUMBRIX_CHECK_MAIN_SOURCE  the entry point of the `lumbrix-check` executable
#   LUMBRIX_LIST_MAIN_SOURCE   the entry point of the `lumbrix-list` executable
get_filename_component(LUMBRIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

# Every .cpp file of the directories named, relative to src/, into `out`.
function(lumbrix_glob_sources out)
  set(globs)
  foreach(dir ${ARGN})
    list(APPEND globs ${LUMBRIX_SOURCE_ROOT}/${dir}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The layers that build on every host, one directory a line.
lumbrix_glob_sources(LUMBRIX_CORE_SOURCES
  run
  textio
  check
  list)
# lumbrix-check's and lumbrix-list's entry points are their own executables'.
list(FILTER LUMBRIX_CORE_SOURCES EXCLUDE REGEX "/(check|list)/main\\.cpp$")

# The platform layer. A file named for a host (posix_*.cpp, windows_*.cpp)
# builds only for that host; any other file of the layer, for every host.
set(LUMBRIX_PLATFORM_HOSTS posix windows)
if(WIN32)
  set(LUMBRIX_HOST windows)
else()
  set(LUMBRIX_HOST posix)
endif()
lumbrix_glob_sources(LUMBRIX_PLATFORM_SOURCES platform)
foreach(host ${LUMBRIX_PLATFORM_HOSTS})
  if(NOT host STREQUAL LUMBRIX_HOST)
    list(FILTER LUMBRIX_PLATFORM_SOURCES EXCLUDE REGEX "/platform/${host}_[^/]*$")
  endif()
endforeach()
list(APPEND LUMBRIX_CORE_SOURCES ${LUMBRIX_PLATFORM_SOURCES})

set(LUMBRIX_MAIN_SOURCE ${LUMBRIX_SOURCE_ROOT}/main.cpp)
set(LUMBRIX_CHECK_MAIN_SOURCE ${LUMBRIX_SOURCE_ROOT}/check/main.cpp)
set(LUMBRIX_LIST_MAIN_SOURCE ${LUMBRIX_SOURCE_ROOT}/list/main.cpp)
