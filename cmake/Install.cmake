# Where a Debian system expects the package's files: the programs, a manual page each, and
# for each window program its menu entry, its AppStream metainfo and its icons in the
# hicolor theme; the licence and the changelog.
include(GNUInstallDirs)

set(QUIZ_PACKAGE_NAME quiz-tools)
set(QUIZ_PACKAGE_CONTACT "Quiz tools developers <quiz-tools@example.org>")
# The AppStream component ids are this followed by the program's name.
set(QUIZ_APPSTREAM_ID_PREFIX org.example.quiztools)
set(QUIZ_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${QUIZ_PACKAGE_NAME})
set(QUIZ_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${QUIZ_PACKAGING_OUT})

# The Debian release built on (VERSION_CODENAME of /etc/os-release, e.g. bookworm or trixie):
# the package is made for it, and a few of its files and names differ between releases.
set(QUIZ_DEBIAN_CODENAME "")
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release quiz_codename REGEX "^VERSION_CODENAME=")
    string(REPLACE "VERSION_CODENAME=" "" QUIZ_DEBIAN_CODENAME "${quiz_codename}")
endif()

# gzip -9n, as Debian installs manual pages and changelogs: no name or time in the header,
# so the package is the same from one build to the next.
function(quiz_gzip source output)
    get_filename_component(name ${output} NAME_WLE)
    set(copy ${QUIZ_PACKAGING_OUT}/gzip/${name})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIZ_PACKAGING_OUT}/gzip
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND gzip -9nf ${copy}
        COMMAND ${CMAKE_COMMAND} -E rename ${copy}.gz ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

# quiz_install_program(<program> MANUAL <page> [DESKTOP <icon folder>]): one program of the
# package, the executable target of that name with its manual page (section 1); a window
# program also has its desktop entry
# packaging/<program>.desktop, its metainfo packaging/<program>.metainfo.xml and whichever of
# its icons exist in the icon folder (a missing icon leaves the entry without a picture but
# never breaks the build). Every program of the package is named here, once, and the list
# the package check reads (package-programs.txt in the build folder) follows.
set_property(GLOBAL PROPERTY QUIZ_PACKAGE_PROGRAMS "")
set(quiz_manual_pages "")
function(quiz_install_program program)
    cmake_parse_arguments(ARG "" "MANUAL;DESKTOP" "" ${ARGN})
    if(NOT ARG_MANUAL)
        message(FATAL_ERROR "quiz_install_program(${program}): a manual page is needed (MANUAL)")
    endif()
    # The programs link only system libraries: an installed program needs no search path of
    # its own (Qt's project setup gives it $ORIGIN/../lib).
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    set(page ${QUIZ_PACKAGING_OUT}/${program}.1.gz)
    quiz_gzip(${PROJECT_SOURCE_DIR}/${ARG_MANUAL} ${page})
    set(quiz_manual_pages ${quiz_manual_pages} ${page} PARENT_SCOPE)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    set(listed "${program} command")
    if(ARG_DESKTOP)
        set(listed "${program} window ${ARG_DESKTOP} ${QUIZ_APPSTREAM_ID_PREFIX}.${program}")
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        # Debian 12's AppStream (0.16) knows only <developer_name>, which Debian 13's (1.0) has
        # replaced with <developer>; each validator refuses the other's, so Debian 12 gets the old tag.
        set(metainfo_source ${PROJECT_SOURCE_DIR}/packaging/${program}.metainfo.xml)
        file(READ ${metainfo_source} metainfo)
        if(QUIZ_DEBIAN_CODENAME STREQUAL "bookworm")
            string(REGEX REPLACE "<developer id=\"[^\"]*\">[ \n]*<name>([^<]*)</name>[ \n]*</developer>"
                "<developer_name>\\1</developer_name>" metainfo "${metainfo}")
        endif()
        set(metainfo_file ${QUIZ_PACKAGING_OUT}/${QUIZ_APPSTREAM_ID_PREFIX}.${program}.metainfo.xml)
        file(GENERATE OUTPUT ${metainfo_file} CONTENT "${metainfo}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo_source})
        install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
        set(icon_dir ${PROJECT_SOURCE_DIR}/${ARG_DESKTOP})
        set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
        if(EXISTS ${icon_dir}/${program}.svg)
            install(FILES ${icon_dir}/${program}.svg DESTINATION ${icons}/scalable/apps)
        endif()
        # Each <program>-<size>.png that resources/art/render.sh made; the sizes are the script's.
        file(GLOB sized CONFIGURE_DEPENDS ${icon_dir}/${program}-*.png)
        foreach(icon IN LISTS sized)
            if(icon MATCHES "-([0-9]+)\\.png$")
                set(size ${CMAKE_MATCH_1})
                install(FILES ${icon} DESTINATION ${icons}/${size}x${size}/apps RENAME ${program}.png)
            endif()
        endforeach()
    endif()
    set_property(GLOBAL APPEND PROPERTY QUIZ_PACKAGE_PROGRAMS "${listed}")
endfunction()

# The package's programs.
quiz_install_program(quizrunner MANUAL packaging/man/quizrunner.1 DESKTOP resources/runner/icons)
quiz_install_program(quizbuilder MANUAL packaging/man/quizbuilder.1 DESKTOP resources/editor/icons)
quiz_install_program(quiztool MANUAL packaging/man/quiztool.1)

# One line per program for packaging/check-deb.sh: its name, "window" or "command", and for
# a window program its icon folder and AppStream id.
get_property(quiz_programs GLOBAL PROPERTY QUIZ_PACKAGE_PROGRAMS)
list(JOIN quiz_programs "\n" quiz_programs_text)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package-programs.txt CONTENT "${quiz_programs_text}\n")

# The licence, in Debian's machine-readable copyright format: the text of LICENSE as its
# license paragraph, each line indented and an empty one written as ".".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE quiz_licence)
string(STRIP "${quiz_licence}" quiz_licence)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" quiz_licence "${quiz_licence}")
string(REPLACE "\n" "\n " QUIZ_LICENSE_PARAGRAPH " ${quiz_licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${QUIZ_PACKAGING_OUT}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${QUIZ_PACKAGING_OUT}/copyright DESTINATION ${QUIZ_DOC_DIR})

quiz_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${QUIZ_PACKAGING_OUT}/changelog.gz)
install(FILES ${QUIZ_PACKAGING_OUT}/changelog.gz DESTINATION ${QUIZ_DOC_DIR})

add_custom_target(quiz_package_docs ALL DEPENDS ${quiz_manual_pages} ${QUIZ_PACKAGING_OUT}/changelog.gz)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
