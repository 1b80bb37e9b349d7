# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Cross-builds for arm64 Linux with Debian's g++-aarch64-linux-gnu; tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KGH_CROSS_TRIPLET aarch64-linux-gnu)
set(KGH_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
