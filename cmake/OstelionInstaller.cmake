# SPDX-License-Identifier: MIT
# The Windows builds to hand out, each from a stripped install of this build (both programs and what
# they load, no tests) in the build directory:
#   cmake --build BUILD --target portable    ostelion-VERSION-windows-x64.zip, its one folder
#                                            ostelion-VERSION-windows-x64 to unpack anywhere and run
#                                            from as it is (CMake's own zip, nothing else needed)
#   cmake --build BUILD --target installer   ostelion-VERSION-setup.exe, made by NSIS's makensis (on
#                                            Linux too: Debian's nsis) from installer/root
# The installer's files are listed one by one for the uninstaller, so that it removes what it put
# there and nothing else, whatever folder the user chose.
set(OSTELION_PORTABLE_NAME ostelion-${PROJECT_VERSION}-windows-x64)
set(OSTELION_PORTABLE ${PROJECT_BINARY_DIR}/${OSTELION_PORTABLE_NAME}.zip)
set(portable_work ${PROJECT_BINARY_DIR}/portable)
add_custom_command(OUTPUT ${OSTELION_PORTABLE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${portable_work} ${OSTELION_PORTABLE}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${portable_work}/${OSTELION_PORTABLE_NAME}
        --strip
    COMMAND ${CMAKE_COMMAND} -E chdir ${portable_work}
        ${CMAKE_COMMAND} -E tar cf ${OSTELION_PORTABLE} --format=zip ${OSTELION_PORTABLE_NAME}
    DEPENDS quillet dorvane ${PROJECT_SOURCE_DIR}/LICENSE
        $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Making ${OSTELION_PORTABLE}"
    VERBATIM)
add_custom_target(portable DEPENDS ${OSTELION_PORTABLE})
add_dependencies(portable windows_runtime)

find_program(OSTELION_MAKENSIS makensis)
if(NOT OSTELION_MAKENSIS)
    message(STATUS "makensis not found: no installer target")
    return()
endif()

set(OSTELION_INSTALLER ${PROJECT_BINARY_DIR}/ostelion-${PROJECT_VERSION}-setup.exe)
set(installer_work ${PROJECT_BINARY_DIR}/installer)
set(installer_sources ${PROJECT_SOURCE_DIR}/resources/windows/ostelion.nsi
    ${PROJECT_SOURCE_DIR}/resources/windows/dorvane.ico ${PROJECT_SOURCE_DIR}/cmake/OstelionInstallerFiles.cmake
    ${PROJECT_SOURCE_DIR}/LICENSE)
add_custom_command(OUTPUT ${OSTELION_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_work}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${installer_work}/root --strip
    COMMAND ${CMAKE_COMMAND} -DROOT=${installer_work}/root -DOUT=${installer_work}/files.nsh
        -P ${PROJECT_SOURCE_DIR}/cmake/OstelionInstallerFiles.cmake
    COMMAND ${OSTELION_MAKENSIS} -V2 -NOCD
        -DVERSION=${PROJECT_VERSION}
        -DFILES=${installer_work}/files.nsh
        -DROOT=${installer_work}/root
        -DICONS=${PROJECT_SOURCE_DIR}/resources/windows
        -DOUTFILE=${OSTELION_INSTALLER}
        ${PROJECT_SOURCE_DIR}/resources/windows/ostelion.nsi
    DEPENDS quillet dorvane ${installer_sources}
        $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Making ${OSTELION_INSTALLER}"
    VERBATIM)
add_custom_target(installer DEPENDS ${OSTELION_INSTALLER})
add_dependencies(installer windows_runtime)
