; The Windows installer, tallyforge-<version>-setup.exe: a 64-bit installer that puts into Program Files what
; the ZIP holds (cmake/installer.cmake stages it with cmake --install and lists it in FILES), adds a Start-menu
; entry for the desktop program and registers an uninstaller that removes exactly what it installed.
;
; makensis gets: VERSION, OUTFILE, FILES (the generated file list: the macros InstallFiles and UninstallFiles,
; and INSTALLED_SIZE), DESKTOP_PROGRAM (the desktop program's file name, when the build has it) and ICON
; (when the program has one).

; The programs are 64-bit only, and so is the installer: it sees the 64-bit Program Files and registry as
; they are, and runs under wine64 without 32-bit Wine.
Unicode true
Target amd64-unicode
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyforge"
!define PUBLISHER "Quillmere Software"

Name "Tallyforge ${VERSION}"
OutFile "${OUTFILE}"
; /D= on the command line replaces this; a reinstall goes where the last one went.
InstallDir "$PROGRAMFILES64\Tallyforge"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
!ifdef ICON
Icon "${ICON}"
UninstallIcon "${ICON}"
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Tallyforge"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "Tallyforge ${VERSION} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright "© ${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; For all users: the Start-menu entry in the common Programs folder, the registry in its 64-bit view.
!macro ForAllUsers
    SetShellVarContext all
    SetRegView 64
!macroend

Function .onInit
    !insertmacro ForAllUsers
FunctionEnd

Function un.onInit
    !insertmacro ForAllUsers
FunctionEnd

Section "Tallyforge"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef DESKTOP_PROGRAM
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Tallyforge.lnk" "$INSTDIR\${DESKTOP_PROGRAM}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${DESKTOP_PROGRAM},0"
!else
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
!endif
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tallyforge ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_SIZE}
SectionEnd

; Only what was installed is removed: a file of the user's in the folder keeps it, and the folder, in place.
Section "Uninstall"
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Tallyforge.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
