# The Debian package: `cpack -G DEB` in a build folder packs what `cmake --install` installs (the command line,
# and the desktop program with its desktop entry when this build has it) under /usr. A Windows build packs a
# ZIP instead, tallyforge-<version>-win64.zip: the programs, the README and the examples; the same files go into
# its installer (installer.cmake).

set(CPACK_PACKAGE_NAME tallyforge)
set(CPACK_PACKAGE_VENDOR "Tallyforge developers")
set(CPACK_PACKAGE_CONTACT "Tallyforge developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tallyforge turns a best-worst scaling (MaxDiff) survey into a .vek task file\n"
    "for choice-model estimation. It reads the experimental design and the\n"
    "respondents' answers, checks them against each other and codes every\n"
    "respondent's sets as discrete-choice tasks.\n"
    "\n")
if(TALLYFORGE_HAVE_QT)
    string(APPEND CPACK_PACKAGE_DESCRIPTION "This package holds the desktop program, tallyforge, and the command\n"
                                            "line, tallyforge-cli.")
else()
    string(APPEND CPACK_PACKAGE_DESCRIPTION "This package holds the command line, tallyforge-cli.")
endif()
set(CPACK_STRIP_FILES ON)

if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
    set(CPACK_PACKAGE_FILE_NAME tallyforge-${PROJECT_VERSION}-win64)
    set(CPACK_GENERATOR ZIP)
    include(CPack)
    include(${CMAKE_CURRENT_LIST_DIR}/installer.cmake)
    return()
endif()

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tallyforge developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# dpkg-shlibdeps (dpkg-dev) and file work out the library packages from the binaries themselves; without them
# the list is written by hand for Debian 12.
find_program(TALLYFORGE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TALLYFORGE_FILE file)
mark_as_advanced(TALLYFORGE_DPKG_SHLIBDEPS TALLYFORGE_FILE)
set(tallyforge_deb_depends)
if(TALLYFORGE_DPKG_SHLIBDEPS AND TALLYFORGE_FILE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    list(APPEND tallyforge_deb_depends "libc6 (>= 2.34)" "libgcc-s1 (>= 3.0)" "libstdc++6 (>= 12)")
    if(TALLYFORGE_HAVE_QT)
        list(APPEND tallyforge_deb_depends
             "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)" "libxcb1")
    endif()
endif()
# The dialogs are laid out in DejaVu Sans, which no library asks for.
if(TALLYFORGE_HAVE_QT)
    list(APPEND tallyforge_deb_depends fonts-dejavu-core)
endif()
list(JOIN tallyforge_deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
include(CPack)
