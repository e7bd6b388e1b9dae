# Cross-compiling for aarch64 Linux on Debian with g++-aarch64-linux-gnu. Programs and tests run
# under qemu-user with the target's C library from the cross packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TERMULO_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TERMULO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TERMULO_CROSS_TRIPLET}-g++)
set(CMAKE_OBJDUMP ${TERMULO_CROSS_TRIPLET}-objdump)

include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${TERMULO_CROSS_TRIPLET})
