# Included by the Windows build right after project() (CMAKE_PROJECT_INCLUDE, set by
# build.sh): what only the Windows programs have, kept out of the project's own files.
# Each window program carries its icon in the .exe, made from its rendered PNGs, so that
# Explorer, the Start menu and the taskbar show it.
enable_language(RC)
find_program(QUIZ_ICOTOOL icotool REQUIRED)

function(quiz_windows_icon program folder)
    set(out ${PROJECT_BINARY_DIR}/windows-icons)
    set(pngs "")
    foreach(size 16 32 48 256)
        list(APPEND pngs ${PROJECT_SOURCE_DIR}/${folder}/${program}-${size}.png)
    endforeach()
    # Made while configuring: a custom command could serve only targets of this folder.
    file(MAKE_DIRECTORY ${out})
    execute_process(COMMAND ${QUIZ_ICOTOOL} -c -o ${out}/${program}.ico ${pngs}
        COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pngs})
    file(WRITE ${out}/${program}.rc "1 ICON \"${out}/${program}.ico\"\n")
    target_sources(${program} PRIVATE ${out}/${program}.rc)
endfunction()

# Called once every target exists.
function(quiz_windows_finish)
    quiz_windows_icon(quizbuilder resources/editor/icons)
    quiz_windows_icon(quizrunner resources/runner/icons)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quiz_windows_finish)
