; The Windows installer: the three programs with Qt and the MinGW run-time beside them in
; Program Files\Quiz, Start-menu shortcuts, .tst files opening in the editor, and an
; uninstaller that takes away exactly what was put. Made by build.sh, which passes OUTFILE,
; the names and numbers of the product (PRODUCT_NSH, written by windows.cmake) and the lists
; of files (FILES, UNFILES) it collected.

Unicode true
; A 64-bit installer: the 32-bit stub of "Unicode true" alone would install the 64-bit
; programs under the 32-bit registry view and Program Files (x86).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "${PRODUCT_NSH}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quiz"
!define PROGID "Quiz.Test"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION}: установка"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quiz"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программ «${PRODUCT}»"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"

!include MUI2.nsh
!include FileFunc.nsh
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить «${EDITOR}»"
!define MUI_FINISHPAGE_RUN_FUNCTION StartEditorAsUser

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    ; Shortcuts and the file association for every user of the computer.
    SetShellVarContext all
    SetRegView 64
FunctionEnd

; The installer runs elevated, and a program it started itself would too: the editor would
; save as the administrator and not see the teacher's mapped drives. The shell, explorer.exe,
; runs as the user signed in, and starts what it is given as that user.
Function StartEditorAsUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\quizbuilder.exe"'
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Программы"
    SectionIn RO
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${EDITOR}.lnk" "$INSTDIR\quizbuilder.exe" "" "$INSTDIR\quizbuilder.exe" 0
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${RUNNER}.lnk" "$INSTDIR\quizrunner.exe" "" "$INSTDIR\quizrunner.exe" 0
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Удалить «${PRODUCT}».lnk" "$INSTDIR\uninstall.exe"

    ; Test files open in the editor and bear its icon.
    WriteRegStr HKLM "Software\Classes\.tst" "" "${PROGID}"
    WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Тест «${PRODUCT}»"
    WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\quizbuilder.exe",0'
    WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\quizbuilder.exe" "%1"'
    ; SHCNE_ASSOCCHANGED: Explorer shows the new icon at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\quizbuilder.exe",0'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    ; What "Programs and Features" shows as the size, in KiB: the folder as installed.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only if empty: whatever the user put there stays.
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}\${EDITOR}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${RUNNER}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Удалить «${PRODUCT}».lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"

    ; The association goes only while it is still ours: another program may have taken .tst.
    ReadRegStr $0 HKLM "Software\Classes\.tst" ""
    StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.tst"
    DeleteRegKey HKLM "Software\Classes\${PROGID}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
