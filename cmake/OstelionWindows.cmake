# SPDX-License-Identifier: MIT
# Windows: every executable (both programs and the tests) is built into bin/ of the build directory,
# and the DLLs, plugins and translations they load are copied beside them there, as windeployqt lays a
# program out: each runs from its own folder with nothing set up. The install puts the programs with
# the same files into one flat folder (the installer's), without what only the tests load.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# built on Linux, the tests run under Wine: CTest starts each through scripts/wine-test
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-test)
endif()

# The compiler's own run-time DLLs (MinGW: the C++ library, libgcc and winpthreads), found where the
# compiler finds its libraries; MSVC's run time is the system's.
set(OSTELION_COMPILER_DLLS)
if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${dll}")
        endif()
        list(APPEND OSTELION_COMPILER_DLLS ${found})
    endforeach()
endif()

# Qt's German texts of its own dialogs and buttons (installQtTranslations loads qtbase_de from Qt's
# translations folder, which is translations/ beside the program in this layout). A Qt built without
# its translations takes them from the host's Qt of the same version.
find_file(OSTELION_QTBASE_DE qtbase_de.qm
    PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} ${QT_HOST_PATH}/share/qt6/translations
        /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT OSTELION_QTBASE_DE)
    message(WARNING "qtbase_de.qm not found: Qt's own dialogs will be in English")
endif()

# ostelion_windows_runtime(): the files beside the executables, in bin/ of the build and in the install
function(ostelion_windows_runtime)
    set(libraries Qt6::Core Qt6::Gui Qt6::Widgets)
    set(plugins platforms|Qt6::QWindowsIntegrationPlugin styles|Qt6::QWindowsVistaStylePlugin)
    # the tests run offscreen and link Qt Test
    set(test_libraries)
    set(test_plugins)
    if(BUILD_TESTING)
        set(test_libraries Qt6::Test)
        set(test_plugins platforms|Qt6::QOffscreenIntegrationPlugin)
    endif()

    set(outputs)
    set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(MAKE_DIRECTORY ${bin}/.deployed)
    # a stamp for each copy whose name is known before the generator expressions are
    foreach(library IN LISTS libraries test_libraries)
        string(REPLACE "::" "_" stamp ${library})
        add_custom_command(OUTPUT ${bin}/.deployed/${stamp}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${bin}
            COMMAND ${CMAKE_COMMAND} -E touch ${bin}/.deployed/${stamp}
            DEPENDS $<TARGET_FILE:${library}>
            VERBATIM)
        list(APPEND outputs ${bin}/.deployed/${stamp})
    endforeach()
    foreach(entry IN LISTS plugins test_plugins)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 folder)
        list(GET entry 1 plugin)
        string(REPLACE "::" "_" stamp ${plugin})
        add_custom_command(OUTPUT ${bin}/.deployed/${stamp}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${folder}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${bin}/${folder}
            COMMAND ${CMAKE_COMMAND} -E touch ${bin}/.deployed/${stamp}
            DEPENDS $<TARGET_FILE:${plugin}>
            VERBATIM)
        list(APPEND outputs ${bin}/.deployed/${stamp})
    endforeach()
    foreach(file IN LISTS OSTELION_COMPILER_DLLS OSTELION_QTBASE_DE)
        get_filename_component(file_name ${file} NAME)
        set(folder ${bin})
        if(file_name MATCHES "\\.qm$")
            set(folder ${bin}/translations)
        endif()
        add_custom_command(OUTPUT ${folder}/${file_name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${folder}
            DEPENDS ${file}
            VERBATIM)
        list(APPEND outputs ${folder}/${file_name})
    endforeach()
    add_custom_target(windows_runtime ALL DEPENDS ${outputs})

    install(TARGETS quillet dorvane RUNTIME DESTINATION .)
    foreach(library IN LISTS libraries)
        install(FILES $<TARGET_FILE:${library}> DESTINATION .)
    endforeach()
    foreach(entry IN LISTS plugins)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 folder)
        list(GET entry 1 plugin)
        install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
    endforeach()
    install(FILES ${OSTELION_COMPILER_DLLS} DESTINATION .)
    if(OSTELION_QTBASE_DE)
        install(FILES ${OSTELION_QTBASE_DE} DESTINATION translations)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
    # a stripped install (the installer's) strips the DLLs too: MinGW's C++ library alone carries 20 MB
    # of debugging information
    if(CMAKE_STRIP)
        install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(dll IN LISTS dlls)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()")
    endif()
endfunction()
