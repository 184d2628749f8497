# The Windows installer, tallyforge-<version>-setup.exe, made by `cmake --build <build> --target installer`
# with NSIS's makensis (Debian: nsis) from packaging/windows/tallyforge.nsi. It holds what the ZIP holds: the
# install rules are staged with cmake --install and the stage listed for the script, so the installer and the
# uninstaller follow the install rules and nothing names a file twice.
find_program(TALLYFORGE_MAKENSIS makensis)
mark_as_advanced(TALLYFORGE_MAKENSIS)
if(NOT TALLYFORGE_MAKENSIS)
    message(STATUS "No Windows installer: makensis not found (Debian: apt-get install nsis)")
    return()
endif()

set(installer_file ${CMAKE_BINARY_DIR}/tallyforge-${PROJECT_VERSION}-setup.exe)
set(installer_stage ${CMAKE_BINARY_DIR}/installer/stage)
set(installer_files ${CMAKE_BINARY_DIR}/installer/files.nsh)
set(installer_defines -DVERSION=${PROJECT_VERSION} -DOUTFILE=${installer_file} -DFILES=${installer_files})
set(installer_programs tallyforge-cli)
set(desktop_program "")
if(TARGET tallyforge)
    list(APPEND installer_programs tallyforge)
    set(desktop_program $<TARGET_FILE_NAME:tallyforge>)
    list(APPEND installer_defines -DDESKTOP_PROGRAM=${desktop_program})
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/src/win32/tallyforge.ico)
    list(APPEND installer_defines -DICON=${PROJECT_SOURCE_DIR}/src/win32/tallyforge.ico)
endif()

# Made anew each time (a second or two), so that it never misses a change to what the install rules install.
add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${installer_stage} --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${installer_stage} -DOUTPUT=${installer_files}
            -P ${PROJECT_SOURCE_DIR}/cmake/nsis_file_list.cmake
    COMMAND ${TALLYFORGE_MAKENSIS} -V2 -WX ${installer_defines} ${PROJECT_SOURCE_DIR}/packaging/windows/tallyforge.nsi
    BYPRODUCTS ${installer_file}
    COMMENT "Building the installer ${installer_file}"
    VERBATIM)
add_dependencies(installer ${installer_programs})

# The test installs and uninstalls under Wine. It builds the installer first, so that ctest alone never tests
# an old one.
if(BUILD_TESTING AND CMAKE_CROSSCOMPILING AND TALLYFORGE_WINE AND TALLYFORGE_WINESERVER)
    add_test(NAME installer_build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target installer)
    add_test(NAME installer
             COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/installer_test.sh ${installer_file}
                     ${installer_stage} ${CMAKE_BINARY_DIR}/installer/test ${PROJECT_VERSION} "${desktop_program}")
    set_tests_properties(installer_build PROPERTIES FIXTURES_SETUP installer LABELS installer)
    set_tests_properties(installer PROPERTIES
        FIXTURES_REQUIRED installer LABELS installer TIMEOUT 600
        ENVIRONMENT "TALLYFORGE_WINE=${TALLYFORGE_WINE};TALLYFORGE_WINESERVER=${TALLYFORGE_WINESERVER}")
endif()
