; The Windows installer: the zip's files, for the current user or for all
; users, with a Start menu shortcut, "Open with" entries for the picture types
; the program reads, and an uninstaller listed under Apps & features.
; scripts/windows/build-zip runs makensis with:
;   /DVERSION=0.2            the version from CMake's project()
;   /DVERSION_QUAD=0.2.0.0   the same in the four numbers of the setup's version resource
;   /DFILES=path/files.nsh   the TESSORA_INSTALL_FILES and TESSORA_REMOVE_FILES macros
;   /DICON=path/tessora.ico  the icon made from the logo (the build folder's)
;   /DOUTFILE=path.exe
;
; Silent: setup.exe /S (current user), setup.exe /S /AllUsers (machine-wide);
; uninstall.exe /S takes the mode the program was installed in.

; A 64-bit installer for the 64-bit program: its registry view and
; $PROGRAMFILES64 are the program's own.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APP_NAME "tessora"
!define APP_EXE "tessora.exe"
!define PUBLISHER "tessora developers"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_NAME}"
; The ProgID the picture types list under OpenWithProgids; its verb opens the
; picture in the program as if it had been chosen with L.
!define PROG_ID "tessora.picture"
!define APPLICATION_KEY "Software\Classes\Applications\${APP_EXE}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
; Asked, the user chooses; silent, the current user's folder unless /AllUsers.
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP_NAME}"
; Where a previous install is found, so that the uninstaller (and a second
; install) picks the same mode.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"

!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include "${FILES}"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP_NAME} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${APP_NAME} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

; The picture types the program opens.
!macro TESSORA_FOR_EACH_TYPE MACRO
  !insertmacro ${MACRO} ".png"
  !insertmacro ${MACRO} ".jpg"
  !insertmacro ${MACRO} ".jpeg"
  !insertmacro ${MACRO} ".tga"
  !insertmacro ${MACRO} ".targa"
  !insertmacro ${MACRO} ".pcx"
!macroend

; An "Open with" entry, never the default program: the type's OpenWithProgids
; and OpenWithList, and the application's SupportedTypes.
!macro TESSORA_ADD_TYPE TYPE
  WriteRegStr SHCTX "Software\Classes\${TYPE}\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr SHCTX "Software\Classes\${TYPE}\OpenWithList\${APP_EXE}" "" ""
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" "${TYPE}" ""
!macroend

; Takes away only what TESSORA_ADD_TYPE wrote; the type's keys go only when
; nothing else is left in them.
!macro TESSORA_REMOVE_TYPE TYPE
  DeleteRegValue SHCTX "Software\Classes\${TYPE}\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${TYPE}\OpenWithProgids"
  DeleteRegKey SHCTX "Software\Classes\${TYPE}\OpenWithList\${APP_EXE}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${TYPE}\OpenWithList"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${TYPE}"
!macroend

; Explorer reads the "Open with" entries again (SHCNE_ASSOCCHANGED).
!macro TESSORA_TELL_SHELL PREFIX
  Function ${PREFIX}tell_shell_types_changed
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  FunctionEnd
!macroend
!insertmacro TESSORA_TELL_SHELL ""
!insertmacro TESSORA_TELL_SHELL "un."

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

; The uninstaller's own folder says which install it belongs to: both a
; per-user and a machine-wide one may be there.
Function un.onInit
  StrCpy $R9 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $R9
    Call un.MultiUser.InstallMode.AllUsers
  ${ElseIf} $1 == $R9
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
  StrCpy $INSTDIR $R9
FunctionEnd

Section "tessora"
  !insertmacro TESSORA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  ; The command line `tessora.exe PICTURE` loads the picture as L does.
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}" "" "Picture (${APP_NAME})"
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\${APP_EXE},0"
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\${APP_EXE}" "%1"'
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr SHCTX "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\${APP_EXE},0"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\${APP_EXE}" "%1"'
  !insertmacro TESSORA_FOR_EACH_TYPE TESSORA_ADD_TYPE
  Call tell_shell_types_changed

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Apps & features reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro TESSORA_FOR_EACH_TYPE TESSORA_REMOVE_TYPE
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "Software\Classes\${PROG_ID}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Call un.tell_shell_types_changed

  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  !insertmacro TESSORA_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
