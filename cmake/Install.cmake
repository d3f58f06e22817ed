# Where a Debian desktop expects the two programs' files: the programs (installed by
# runner/ and editor/), a menu entry each, and their icons in the hicolor theme.
include(GNUInstallDirs)

# The programs link only system libraries: an installed program needs no search path of
# its own (Qt's project setup gives it $ORIGIN/../lib).
set_target_properties(quizrunner quizbuilder PROPERTIES INSTALL_RPATH "")

# quiz_install_desktop_app(<program> <icon folder>): the .desktop entry and the program's icons,
# the scalable one and each <program>-<size>.png that resources/art/render.sh made (the sizes are
# the render script's); a missing icon leaves the entry without a picture but never breaks the build.
function(quiz_install_desktop_app program icon_dir)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    if(EXISTS ${icon_dir}/${program}.svg)
        install(FILES ${icon_dir}/${program}.svg DESTINATION ${icons}/scalable/apps)
    endif()
    file(GLOB sized CONFIGURE_DEPENDS ${icon_dir}/${program}-*.png)
    foreach(icon IN LISTS sized)
        if(icon MATCHES "-([0-9]+)\\.png$")
            set(size ${CMAKE_MATCH_1})
            install(FILES ${icon} DESTINATION ${icons}/${size}x${size}/apps RENAME ${program}.png)
        endif()
    endforeach()
endfunction()

quiz_install_desktop_app(quizrunner ${PROJECT_SOURCE_DIR}/resources/runner/icons)
quiz_install_desktop_app(quizbuilder ${PROJECT_SOURCE_DIR}/resources/editor/icons)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
