# Cross-compiling for aarch64 Linux on Debian with g++-aarch64-linux-gnu. Programs and tests run
# under qemu-user with the target's C library from the cross packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TERMULO_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TERMULO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TERMULO_CROSS_TRIPLET}-g++)
set(CMAKE_OBJDUMP ${TERMULO_CROSS_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TERMULO_CROSS_TRIPLET})
# Tools such as bison run on the build machine; headers and libraries come from the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${TERMULO_CROSS_TRIPLET})
