# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Cross-builds for s390x Linux (64-bit, big-endian) with Debian's g++-s390x-linux-gnu; tests run
# under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KGH_CROSS_TRIPLET s390x-linux-gnu)
set(KGH_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
