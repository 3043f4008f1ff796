# SPDX-License-Identifier: MIT
# ostelion_add_program(NAME LIBRARY [DESCRIPTION]): the executable NAME from main.cpp beside the caller, linked to
# LIBRARY, with the icon sizes under resources/icons/hicolor compiled in as :/icons/<n>x<n>/apps/NAME.png
# (the sizes setUpProgram() asks for; the scalable picture is installed, not compiled in).
# DESCRIPTION is the line Windows shows for the program (its version information). On Windows the
# program is a GUI program (no console) whose resources hold its icon, resources/windows/NAME.ico, made
# by scripts/make-icons from the same drawing, and that version information.
set(OSTELION_ICON_SIZES 16 32 48 64 128 256)

function(ostelion_add_program name library)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${library})
    if(WIN32)
        set(OSTELION_RC_NAME ${name})
        set(OSTELION_RC_DESCRIPTION "${ARGV2}")
        if(NOT OSTELION_RC_DESCRIPTION)
            set(OSTELION_RC_DESCRIPTION ${name})
        endif()
        set(OSTELION_RC_ICON ${PROJECT_SOURCE_DIR}/resources/windows/${name}.ico)
        configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.rc.in ${name}.rc @ONLY)
        target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
        set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc APPEND PROPERTY OBJECT_DEPENDS
            ${OSTELION_RC_ICON})
        set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    list(TRANSFORM OSTELION_ICON_SIZES
        REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/resources/icons/hicolor/\\1x\\1/apps/${name}.png"
        OUTPUT_VARIABLE icons)
    qt_add_resources(${name} ${name}_icon
        PREFIX /icons
        BASE ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        FILES ${icons})
endfunction()

# ostelion_add_pictures(LIBRARY PREFIX FOLDER PICTURE...): the named XPM pictures of resources/FOLDER
# compiled into LIBRARY as :/PREFIX/<picture>.xpm.
function(ostelion_add_pictures library prefix folder)
    list(TRANSFORM ARGN REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/resources/${folder}/\\1.xpm" OUTPUT_VARIABLE files)
    qt_add_resources(${library} ${library}_${folder}_pictures
        PREFIX /${prefix}
        BASE ${PROJECT_SOURCE_DIR}/resources/${folder}
        FILES ${files})
endfunction()
