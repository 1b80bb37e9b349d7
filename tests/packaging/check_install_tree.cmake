# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Installs the build into a scratch prefix and checks that exactly the program's files land there,
# in their places, and that the desktop entry and the metainfo name what was installed.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=... -DDATADIR=... -DMANDIR=... -DAPP_ID=... -DVERSION=... -DICON_SIZES=... -P this

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(desktop_entry "${DATADIR}/applications/${APP_ID}.desktop")
set(metainfo "${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
set(expected
    "${BINDIR}/kleingeldhof"
    "${desktop_entry}"
    "${metainfo}"
    "${DATADIR}/doc/kleingeldhof/copyright"
    "${DATADIR}/doc/kleingeldhof/changelog.gz"
    "${MANDIR}/man1/kleingeldhof.1.gz")
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
list(APPEND expected "${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
list(SORT expected)

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${installed})
    set(extra ${installed})
    list(REMOVE_ITEM extra ${expected})
    list(JOIN missing "\n  " missing)
    list(JOIN extra "\n  " extra)
    message(FATAL_ERROR "The install does not hold exactly the program's files.\n"
        "Missing:\n  ${missing}\nNot expected:\n  ${extra}")
endif()

set(failures "")
set(program "${PREFIX}/${BINDIR}/kleingeldhof")
file(READ "${program}" magic LIMIT 4 HEX)
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE not_executable)
if(NOT magic STREQUAL "7f454c46" OR not_executable)
    string(APPEND failures "\n  ${BINDIR}/kleingeldhof is not an executable program")
endif()

# The menu finds the program and its icon through these keys.
file(STRINGS "${PREFIX}/${desktop_entry}" entry)
foreach(line "Exec=kleingeldhof" "TryExec=kleingeldhof" "Icon=${APP_ID}")
    if(NOT line IN_LIST entry)
        string(APPEND failures "\n  the desktop entry lacks the line ${line}")
    endif()
endforeach()
# Its untranslated texts are English; the German ones carry their language.
foreach(key GenericName Comment Keywords)
    if(NOT entry MATCHES "(^|;)${key}\\[de\\]=")
        string(APPEND failures "\n  the desktop entry has no German ${key}[de]")
    endif()
endforeach()

file(READ "${PREFIX}/${metainfo}" component)
# The texts without a language are English, as AppStream reads them; the German ones say so, and so
# does the window's language. The developer both as AppStream 1.0 and as Debian 12's 0.16 know it.
foreach(part "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
             "<binary>kleingeldhof</binary>" "<release version=\"${VERSION}\" "
             "<url type=\"homepage\">https://" "<url type=\"bugtracker\">https://"
             "<summary xml:lang=\"de\">" "<p xml:lang=\"de\">" "<lang>de</lang>"
             "<developer id=\"" "<developer_name>")
    string(FIND "${component}" "${part}" at)
    if(at EQUAL -1)
        string(APPEND failures "\n  the metainfo lacks ${part}")
    endif()
endforeach()
# The store shows the README's screenshot, at its size, and says what the release brings.
string(REGEX MATCH "<screenshot type=\"default\">[^<]*<caption>[^<]+</caption>([^<]*<caption xml:lang=[^>]+>[^<]+</caption>)*[^<]*<image [^>]*width=\"427\" height=\"259\">https://[^<]+/window.png</image>"
       screenshot "${component}")
if(NOT screenshot)
    string(APPEND failures "\n  the metainfo lacks the window's screenshot (window.png, 427 x 259, with a caption)")
endif()
string(REGEX MATCH "<release version=\"${VERSION}\" [^>]*>[ \n]*<description>[ \n]*<p>[^<]+</p>" release "${component}")
if(NOT release)
    string(APPEND failures "\n  the metainfo's release ${VERSION} has no description")
endif()

if(failures)
    message(FATAL_ERROR "Installed files are wrong:${failures}")
endif()
