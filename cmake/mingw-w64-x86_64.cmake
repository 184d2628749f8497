# Cross-builds the 64-bit Windows programs with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix) and runs the
# tests under Wine (wine64). Used by the windows-cross preset.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and std::mutex need it.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers only from the mingw-w64 tree, never the Linux ones; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, the C++ runtime and the threads library included: the program needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the programs under Wine, quietly, in a Wine prefix of the build folder's own
# (created at configure time; see wine_prefix.cmake) and through wine_run.sh, which keeps one Wine server
# and gives its programs a virtual X screen for the dialog tests. Wine's programs are found where the scripts
# find them too.
foreach(program wine wineserver)
    string(TOUPPER ${program} name)
    execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../scripts/virtual_screen.sh ${program}
                    OUTPUT_VARIABLE TALLYFORGE_${name} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
if(TALLYFORGE_WINE AND TALLYFORGE_WINESERVER)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix TALLYFORGE_WINE=${TALLYFORGE_WINE}
        TALLYFORGE_WINESERVER=${TALLYFORGE_WINESERVER} TALLYFORGE_XVFB_DIR=${CMAKE_BINARY_DIR}/xvfb
        sh ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh)
endif()
