# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Signs the Windows programs in place with osslsigncode (SHA-256, with the program's name and web
# page) when cpack is given a certificate and its key (CPACK_KGH_SIGN_CERT, CPACK_KGH_SIGN_KEY;
# PEM or DER, the key not encrypted), and does nothing without them. Run
#   - by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS): the program in the folder it packs,
#     stripped by then, so that the zip and the installer hold the signed program;
#   - by makensis on the uninstaller and the installer once written (the installer template's
#     !uninstfinalize and !finalize), with the same variables given on the command line:
#     cmake -DCPACK_KGH_SIGN_CERT=CERT -DCPACK_KGH_SIGN_KEY=KEY -DCPACK_NSIS_URL_INFO_ABOUT=URL
#           -P sign.cmake FILE
if(NOT CPACK_KGH_SIGN_CERT AND NOT CPACK_KGH_SIGN_KEY)
    return()
endif()
foreach(given IN ITEMS "${CPACK_KGH_SIGN_CERT}" "${CPACK_KGH_SIGN_KEY}")
    if(NOT IS_ABSOLUTE "${given}" OR NOT EXISTS "${given}" OR IS_DIRECTORY "${given}")
        message(FATAL_ERROR "Signing needs CPACK_KGH_SIGN_CERT and CPACK_KGH_SIGN_KEY, each the "
            "absolute path of a file, not '${CPACK_KGH_SIGN_CERT}' and '${CPACK_KGH_SIGN_KEY}'")
    endif()
endforeach()
find_program(KGH_OSSLSIGNCODE osslsigncode REQUIRED)

if(CMAKE_SCRIPT_MODE_FILE)
    math(EXPR last "${CMAKE_ARGC} - 1")
    set(file "${CMAKE_ARGV${last}}")
else()
    set(file "${CPACK_TEMPORARY_DIRECTORY}/kleingeldhof.exe")
endif()
file(REMOVE "${file}.signed")
execute_process(
    COMMAND "${KGH_OSSLSIGNCODE}" sign -certs "${CPACK_KGH_SIGN_CERT}" -key "${CPACK_KGH_SIGN_KEY}"
        -h sha256 -n Kleingeldhof -i "${CPACK_NSIS_URL_INFO_ABOUT}" -in "${file}" -out "${file}.signed"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${file}.signed")
    message(FATAL_ERROR "osslsigncode could not sign ${file} with ${CPACK_KGH_SIGN_CERT} and its key")
endif()
file(RENAME "${file}.signed" "${file}")
