# quiz_add_program(<program> <name>
#     CORE <sources...> WINDOWS <sources...> FORMS <.ui files...>)
#
# One program in the shape both share: <name>_core, its logic without windows (Qt Core, tests
# link it alone with a fake view); <name>_ui, its windows over the core, with the forms from
# resources/<name>/ and that folder's pictures, glyphs and icons compiled in; and the program
# itself, a main.cpp of a few lines over <name>_ui.
function(quiz_add_program program name)
    cmake_parse_arguments(ARG "" "" "CORE;WINDOWS;FORMS" ${ARGN})
    set(resources ${PROJECT_SOURCE_DIR}/resources/${name})

    add_library(${name}_core STATIC ${ARG_CORE})
    target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_core PUBLIC quiz_common platform_core Qt6::Core)

    list(TRANSFORM ARG_FORMS PREPEND ${resources}/)
    add_library(${name}_ui STATIC ${ARG_WINDOWS} ${ARG_FORMS})
    set_target_properties(${name}_ui PROPERTIES AUTOUIC_SEARCH_PATHS ${resources})
    target_link_libraries(${name}_ui PUBLIC ${name}_core platform_gui Qt6::Widgets)

    # The artwork is data, not source: whatever the render script has made is compiled in.
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${resources}/*.jpg ${resources}/*.png)
    if(assets)
        qt_add_resources(${name}_ui ${name}_assets PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources FILES ${assets})
    endif()

    add_executable(${program} main.cpp)
    target_link_libraries(${program} PRIVATE ${name}_ui)
endfunction()
