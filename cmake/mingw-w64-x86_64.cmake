# Cross-compiling the Windows edition on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix). The
# posix-thread compilers give the C++ runtime its std::thread and std::mutex. Programs and tests
# run under Wine, in a prefix of the build's own (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TERMULO_CROSS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TERMULO_CROSS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TERMULO_CROSS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TERMULO_CROSS_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${TERMULO_CROSS_TRIPLET}-objdump)

include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)

# The programs need no DLL beyond those of Windows itself: the C++ runtime, libgcc and
# winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Release programs go out without their symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wine)
