# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Cross-builds for 32-bit x86 Linux with Debian's g++-i686-linux-gnu; tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KGH_CROSS_TRIPLET i686-linux-gnu)
set(KGH_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
