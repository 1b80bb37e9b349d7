# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Compiles the program's resource script to a binary resource file with windres, decompiles that
# file again and compares the version record read back with the expected one. Comments and
# spacing are not compared.
#   cmake -DWINDRES=... -DCPP=... -DSCRIPT=... -DEXPECTED=... -DWORK_DIR=... -P this

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND "${WINDRES}" "--preprocessor=${CPP}" -i "${SCRIPT}" -O res -o "${WORK_DIR}/kleingeldhof.res"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres cannot compile ${SCRIPT}:\n${errors}")
endif()
execute_process(
    COMMAND "${WINDRES}" -i "${WORK_DIR}/kleingeldhof.res" -O rc
    RESULT_VARIABLE result OUTPUT_VARIABLE read_back ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres cannot read the compiled resource back:\n${errors}")
endif()

function(normalise text out)
    string(REGEX REPLACE "/\\*[^*]*\\*/" "" text "${text}")
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${EXPECTED}" expected)
normalise("${expected}" expected)
normalise("${read_back}" actual)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "The compiled version record differs.\nExpected:\n${expected}\nRead back:\n${actual}")
endif()
