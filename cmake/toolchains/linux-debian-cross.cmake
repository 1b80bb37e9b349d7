# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# What the Linux cross-builds share: Debian's cross compiler for KGH_CROSS_TRIPLET, the target's
# libraries in /usr/<triplet>, and qemu-user to run the target's programs (CTest runs the tests
# through it). Included by linux-i686.cmake, linux-aarch64.cmake and linux-s390x.cmake.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KGH_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KGH_CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KGH_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# -L: the target's dynamic loader and libraries, in place of the build machine's.
# A build may name another way to run its programs (scripts/cross-check runs i686 programs
# natively where the kernel can).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${KGH_QEMU} -L /usr/${KGH_CROSS_TRIPLET})
endif()
