# Where a Debian desktop expects the two programs' files: the programs (installed by
# runner/ and editor/), a menu entry each, and their icons in the hicolor theme.
include(GNUInstallDirs)

# The programs link only system libraries: an installed program needs no search path of
# its own (Qt's project setup gives it $ORIGIN/../lib).
set_target_properties(quizrunner quizbuilder PROPERTIES INSTALL_RPATH "")

set(QUIZ_ICON_SIZES 16 32 48 64 128 256)

# quiz_install_desktop_app(<program> <icon folder>): the .desktop entry and whichever of
# the program's icons exist; a missing icon leaves the entry without a picture but never
# breaks the build.
function(quiz_install_desktop_app program icon_dir)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    if(EXISTS ${icon_dir}/${program}.svg)
        install(FILES ${icon_dir}/${program}.svg DESTINATION ${icons}/scalable/apps)
    endif()
    foreach(size IN LISTS QUIZ_ICON_SIZES)
        if(EXISTS ${icon_dir}/${program}-${size}.png)
            install(FILES ${icon_dir}/${program}-${size}.png
                    DESTINATION ${icons}/${size}x${size}/apps RENAME ${program}.png)
        endif()
    endforeach()
endfunction()

quiz_install_desktop_app(quizrunner ${PROJECT_SOURCE_DIR}/resources/runner/icons)
quiz_install_desktop_app(quizbuilder ${PROJECT_SOURCE_DIR}/resources/editor/icons)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
