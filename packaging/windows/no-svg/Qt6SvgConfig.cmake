# Interim stand-in for Qt Svg in the Windows build (see include/QSvgRenderer).
if(NOT TARGET Qt6::Svg)
    add_library(Qt6::Svg INTERFACE IMPORTED)
    set_target_properties(Qt6::Svg PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/include"
        INTERFACE_LINK_LIBRARIES Qt6::Gui)
endif()
set(Qt6Svg_FOUND TRUE)
