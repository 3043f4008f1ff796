# SPDX-License-Identifier: MIT
# ostelion_add_program(NAME LIBRARY): the executable NAME from main.cpp beside the caller, linked to
# LIBRARY, with the icon sizes under resources/icons/hicolor compiled in as :/icons/<n>x<n>/apps/NAME.png
# (the sizes setUpProgram() asks for; the scalable picture is installed, not compiled in).
set(OSTELION_ICON_SIZES 16 32 48 64 128 256)

function(ostelion_add_program name library)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${library})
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
