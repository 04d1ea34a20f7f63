; The Windows installer, made with NSIS (makensis) from the zip's folder:
; installs for the current user alone (no administrator prompt) into
; %LOCALAPPDATA%\Programs\Quorrel, adds a Start-menu entry and an uninstall
; entry under the user's Uninstall key; the uninstaller removes exactly what
; was installed, the player's log in %TEMP% and both entries.
;
; makensis -DVERSION=V -DVERSION_QUAD=A.B.C.D -DTARGET=amd64-unicode|x86-unicode -DSTAGE=DIR -DFILES=LIST.nsh
;          -DICON=FILE -DOUTFILE=SETUP.exe installer.nsi
; LIST.nsh (written by make_zip.cmake) holds a quorrel_install and a
; quorrel_uninstall macro naming every file of the folder.

Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorrel"
!define PRODUCT "Quorrel #1"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quorrel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "The Quorrel developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Quorrel developers; MIT License"

!include "${FILES}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro quorrel_install
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorrel.exe" "" "$INSTDIR\quorrel.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorrel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quorrel developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro quorrel_uninstall
  Delete "$INSTDIR\uninstall.exe"
  ; The folder goes only when nothing but ours was in it.
  RMDir "$INSTDIR"
  ; The archive reader's diagnostic log.
  Delete "$TEMP\debug_pelorn.txt"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
