# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Runs the driver (a command: the program, after its emulator in a cross-build) on one script and fails unless it prints exactly the expected output.
execute_process(
    COMMAND ${DRIVER}
    INPUT_FILE ${SCRIPT}
    OUTPUT_FILE ${ACTUAL}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "driver exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ACTUAL} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
    execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL})
    message(FATAL_ERROR "output differs from ${EXPECTED}")
endif()
