# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# GoogleTest for the tests. A native build takes Debian's (libgtest-dev). A cross-build (Windows,
# other architectures) finds none for its target, so it builds GoogleTest from the source that
# Debian ships with libgtest-dev, for the target, inside the build tree.
include(GoogleTest)

if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
    return()
endif()

set(KGH_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source, built for a cross target")
if(NOT EXISTS ${KGH_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's source is not in ${KGH_GOOGLETEST_SOURCE} (Debian: apt-get install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KGH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own warnings are not ours to fix (GCC 12 warns in its gtest.cc for arm64), and must not stop
# a build that treats warnings as errors.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
if(NOT TARGET GTest::gtest)
    # Older GoogleTest releases name their targets only without the namespace.
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()
# The test programs run only under the emulator (Wine, qemu): list their tests when CTest runs,
# not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
