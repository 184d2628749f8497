# The Wine prefix in which the tests of a Windows cross build run. It is made once, here at configure time,
# so that test programs started side by side do not race to create it; Wine needs no display for that.
if(NOT CMAKE_CROSSCOMPILING OR NOT TALLYFORGE_WINE)
    return()
endif()
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
if(NOT EXISTS ${wine_prefix}/system.reg)
    message(STATUS "Creating the Wine prefix ${wine_prefix}")
    execute_process(COMMAND env WINEDEBUG=-all WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINE} wineboot --init
                    RESULT_VARIABLE wine_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
    # The registry files are written when the Wine server ends.
    execute_process(COMMAND env WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINESERVER} -w TIMEOUT 120)
    if(NOT EXISTS ${wine_prefix}/system.reg)
        message(FATAL_ERROR "Wine could not create its prefix in ${wine_prefix} (${wine_result})")
    endif()
endif()
# The dialog tests' windows are not left to a window manager, as there is none on the virtual screen: Wine
# would wait for one at every window shown or hidden.
file(STRINGS ${wine_prefix}/user.reg unmanaged REGEX "^\"Managed\"=\"N\"")
if(NOT unmanaged)
    execute_process(COMMAND env WINEDEBUG=-all WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINE} reg add
                            "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
                    OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    execute_process(COMMAND env WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINESERVER} -w TIMEOUT 120)
endif()
# The dialogs' font (wine_dialog_font.reg), at Wine's default 96 DPI.
file(STRINGS ${wine_prefix}/system.reg dialog_font REGEX "^\"MS Shell Dlg 2\"=\"Carlito\"")
if(NOT dialog_font)
    execute_process(COMMAND env WINEDEBUG=-all WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINE} regedit /S
                            ${CMAKE_CURRENT_LIST_DIR}/wine_dialog_font.reg
                    OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    execute_process(COMMAND env WINEPREFIX=${wine_prefix} ${TALLYFORGE_WINESERVER} -w TIMEOUT 120)
endif()
