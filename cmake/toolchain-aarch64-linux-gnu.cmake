# Linux on 64-bit ARM, cross-built with Debian's crossbuild-essential-arm64:
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
# Tests and the binaries they start run under qemu-user (qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LUMBRIX_TARGET_TRIPLET aarch64-linux-gnu)
set(LUMBRIX_DEB_ARCHITECTURE arm64)
set(LUMBRIX_TARGET_NAME arm64)  # scripts/package and scripts/test-cross call it so

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross toolchain's own tree: its libc, its libstdc++, nothing of the host.
set(LUMBRIX_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${LUMBRIX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The loader comes from the sysroot (-L), and so must the libraries it loads:
# a loader of one build paired with the multiarch libc6:arm64 of another
# hangs every child that fork() makes.
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-aarch64-static -L ${LUMBRIX_SYSROOT} -E LD_LIBRARY_PATH=${LUMBRIX_SYSROOT}/lib)
