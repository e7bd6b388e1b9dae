# What a cross toolchain on Debian finds where: tools such as bison run on the build machine;
# headers, libraries and packages come from the target's, below /usr/TRIPLET. Included by a
# toolchain file after it has set TERMULO_CROSS_TRIPLET.
set(CMAKE_FIND_ROOT_PATH /usr/${TERMULO_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
