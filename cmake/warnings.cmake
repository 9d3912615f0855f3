# The compiler warnings of every build, shared by the main and the fuzz build.
# LUMBRIX_WERROR turns them into errors: scripts/test (and so CI) sets it, so
# that no warning gets in; other builds leave it off, so that a compiler's
# false positive (GCC 12's -Wrestrict in optimised builds, say) stops nobody.
option(LUMBRIX_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(LUMBRIX_WERROR)
  add_compile_options(-Werror)
endif()
