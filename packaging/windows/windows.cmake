# Included by the Windows build right after project() (CMAKE_PROJECT_INCLUDE, set by
# build.sh): what only the Windows programs have, kept out of the project's own files.
# Each .exe carries what Windows reads of a program: a version resource (Explorer's
# properties, the Task Manager's names), an application manifest, and for a window program
# its icon, made from its rendered PNGs, for Explorer, the Start menu and the taskbar. The
# two window programs are window programs for Windows too: no console stands beside them.
enable_language(RC)
find_program(QUIZ_ICOTOOL icotool REQUIRED)

set(QUIZ_WINDOWS_OUT ${PROJECT_BINARY_DIR}/windows)
# The name the installer and each version resource give the programs together.
set(QUIZ_WINDOWS_PRODUCT "Кругозорик")

# quiz_windows_icon(<program> <folder>): <program>.ico from the PNGs in <folder>.
function(quiz_windows_icon program folder)
    set(pngs "")
    foreach(size 16 32 48 256)
        list(APPEND pngs ${PROJECT_SOURCE_DIR}/${folder}/${program}-${size}.png)
    endforeach()
    # Made while configuring: a custom command could serve only targets of this folder.
    execute_process(COMMAND ${QUIZ_ICOTOOL} -c -o ${QUIZ_WINDOWS_OUT}/${program}.ico ${pngs}
        COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pngs})
endfunction()

# quiz_windows_program(<program> <description> [ICONS <folder>]): the resources of one .exe;
# with ICONS it is a window program with that icon, without it a console program.
function(quiz_windows_program program description)
    cmake_parse_arguments(ARG "" "ICONS" "" ${ARGN})
    set(QUIZ_RC_PROGRAM ${program})
    set(QUIZ_RC_DESCRIPTION ${description})
    set(QUIZ_RC_MANIFEST ${QUIZ_WINDOWS_OUT}/${program}.manifest)
    # windres does not see the files the resource script names.
    set(named ${QUIZ_RC_MANIFEST})
    set(QUIZ_RC_ICON "")
    if(ARG_ICONS)
        quiz_windows_icon(${program} ${ARG_ICONS})
        set(QUIZ_RC_ICON "1 ICON \"${QUIZ_WINDOWS_OUT}/${program}.ico\"")
        list(APPEND named ${QUIZ_WINDOWS_OUT}/${program}.ico)
        set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    set(rc ${QUIZ_WINDOWS_OUT}/${program}.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.manifest.in ${QUIZ_RC_MANIFEST} @ONLY)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc.in ${rc} @ONLY)
    target_sources(${program} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS "${named}")
endfunction()

# The Name= of a program's desktop entry, which is also what Windows shows of it.
function(quiz_windows_desktop_name program out)
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop line REGEX "^Name=" ENCODING UTF-8)
    string(REGEX REPLACE "^Name=" "" name "${line}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# Called once every target exists, when the packaging variables are set.
function(quiz_windows_finish)
    file(MAKE_DIRECTORY ${QUIZ_WINDOWS_OUT})
    # The resources' numbers and texts: the version, the publisher of the packages, the
    # licence's copyright line and the home page of the AppStream metainfo.
    string(REPLACE "." "," QUIZ_RC_VERSION_COMMAS "${PROJECT_VERSION}")
    set(QUIZ_RC_VERSION ${PROJECT_VERSION})
    set(QUIZ_RC_PRODUCT ${QUIZ_WINDOWS_PRODUCT})
    set(QUIZ_RC_COMPANY ${CPACK_PACKAGE_VENDOR})
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1 ENCODING UTF-8)
    string(REPLACE "(c)" "©" QUIZ_RC_COPYRIGHT "${copyright}")
    file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/quizbuilder.metainfo.xml homepage
        REGEX "<url type=\"homepage\">" LIMIT_COUNT 1 ENCODING UTF-8)
    string(REGEX REPLACE ".*<url type=\"homepage\">([^<]*)</url>.*" "\\1" homepage "${homepage}")

    quiz_windows_desktop_name(quizbuilder editor)
    quiz_windows_desktop_name(quizrunner runner)
    quiz_windows_program(quizbuilder "${editor}" ICONS resources/editor/icons)
    quiz_windows_program(quizrunner "${runner}" ICONS resources/runner/icons)
    quiz_windows_program(quiztool "quiztool: файлы тестов из командной строки")

    # The same for the installer (build.sh passes this file to makensis).
    file(WRITE ${QUIZ_WINDOWS_OUT}/product.nsh
        "!define PRODUCT \"${QUIZ_WINDOWS_PRODUCT}\"\n"
        "!define VERSION \"${PROJECT_VERSION}\"\n"
        "!define PUBLISHER \"${QUIZ_RC_COMPANY}\"\n"
        "!define COPYRIGHT \"${QUIZ_RC_COPYRIGHT}\"\n"
        "!define HOMEPAGE \"${homepage}\"\n"
        "!define EDITOR \"${editor}\"\n"
        "!define RUNNER \"${runner}\"\n"
        "!define ICON \"${QUIZ_WINDOWS_OUT}/quizbuilder.ico\"\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quiz_windows_finish)
