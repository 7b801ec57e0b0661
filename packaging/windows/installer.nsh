; What the installer does beyond CPack's own script (cmake/Packaging.cmake includes this file at
; its top): a page that offers to put loamgraft-cli on the user's PATH, ticked unless the user
; unticks it (or a silent install is given /NOPATH), and the uninstaller's undoing of it.
;
; The user's PATH is the value Path of HKCU\Environment. It is changed only where the installer
; can read it whole (a script's strings hold NSIS_MAX_STRLEN characters; a longer PATH is left
; as it is, with a word why), keeps its type (with or without %VARIABLES%), and gets the folder
; as an entry of its own at its end. The uninstaller takes off that entry alone, so that PATH is
; again what it was; a Path that the installer created is deleted again.

!include LogicLib.nsh
!include nsDialogs.nsh
!include FileFunc.nsh

Var LoamgraftPathBox
; "0" when loamgraft-cli is not to be put on PATH; anything else (the default) when it is.
Var LoamgraftWantsPath

!define LOAMGRAFT_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Loamgraft"

Function LoamgraftPathPage
  !insertmacro MUI_HEADER_TEXT "Command-line tool" "Run loamgraft-cli from any command prompt."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "loamgraft-cli, the command-line tool, runs in a command prompt or in PowerShell. On your PATH, it runs by its name in any folder: type loamgraft-cli in a new command prompt. The uninstaller takes it off your PATH again."
  Pop $0
  ${NSD_CreateCheckbox} 0 48u 100% 12u "&Put loamgraft-cli on my PATH"
  Pop $LoamgraftPathBox
  ${If} $LoamgraftWantsPath != "0"
    ${NSD_Check} $LoamgraftPathBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function LoamgraftPathPageLeave
  ${NSD_GetState} $LoamgraftPathBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $LoamgraftWantsPath "1"
  ${Else}
    StrCpy $LoamgraftWantsPath "0"
  ${EndIf}
FunctionEnd

; Reads the user's Path into $R0, its type into $R1 (1 plain text, 2 with %VARIABLES%, 0 when
; there is none) and into $R2 whether it can be changed safely (1) or not (0: too long to be held
; whole, or of another type).
!macro LoamgraftReadPathFunction un
Function ${un}LoamgraftReadPath
  StrCpy $R0 ""
  StrCpy $R1 0
  StrCpy $R2 1
  ; HKEY_CURRENT_USER, KEY_READ
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000001, w "Environment", i 0, i 0x20019, *p .r1) i .r0'
  ${If} $0 = 0
    System::Call 'advapi32::RegQueryValueExW(p r1, w "Path", p 0, *i .r2, p 0, *i .r3) i .r0'
    ${If} $0 = 0
      StrCpy $R1 $2
      IntOp $3 $3 / 2
      ${If} $3 >= ${NSIS_MAX_STRLEN}
        StrCpy $R2 0
      ${ElseIf} $R1 = 1
      ${OrIf} $R1 = 2
        ReadRegStr $R0 HKCU "Environment" "Path"
      ${Else}
        StrCpy $R2 0
      ${EndIf}
    ${EndIf}
    System::Call 'advapi32::RegCloseKey(p r1)'
  ${EndIf}
FunctionEnd
!macroend
!insertmacro LoamgraftReadPathFunction ""
!insertmacro LoamgraftReadPathFunction "un."

; $R0 without its entries that name $INSTDIR (with or without a final backslash) into $R3; $R4
; how many there were. The other entries stay as they were, empty ones too.
!macro LoamgraftWithoutFunction un
Function ${un}LoamgraftWithout
  StrCpy $R3 ""
  StrCpy $R4 0
  StrCpy $5 $R0
  StrCpy $8 0 ; entries kept so far
  ${Do}
    ; The next entry into $6; $7 the character that ended it ("" at the end).
    StrCpy $6 ""
    ${Do}
      StrCpy $7 $5 1
      StrCpy $5 $5 "" 1
      ${If} $7 == ";"
      ${OrIf} $7 == ""
        ${ExitDo}
      ${EndIf}
      StrCpy $6 "$6$7"
    ${Loop}
    ${If} $6 == "$INSTDIR"
    ${OrIf} $6 == "$INSTDIR\"
      IntOp $R4 $R4 + 1
    ${Else}
      ${If} $8 > 0
        StrCpy $R3 "$R3;"
      ${EndIf}
      StrCpy $R3 "$R3$6"
      IntOp $8 $8 + 1
    ${EndIf}
  ${LoopUntil} $7 == ""
FunctionEnd
!macroend
!insertmacro LoamgraftWithoutFunction ""
!insertmacro LoamgraftWithoutFunction "un."

; Writes $R3 as the user's Path, of type $R1, and tells the programs running that it changed.
!macro LoamgraftWritePathFunction un
Function ${un}LoamgraftWritePath
  ${If} $R1 = 1
    WriteRegStr HKCU "Environment" "Path" $R3
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $R3
  ${EndIf}
  ; HWND_BROADCAST, WM_SETTINGCHANGE
  SendMessage 0xFFFF 0x1A 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro LoamgraftWritePathFunction ""
!insertmacro LoamgraftWritePathFunction "un."

; In the installation: puts $INSTDIR on the user's Path and notes in the uninstall key that it
; did (LoamgraftPath 1, and LoamgraftPathCreated 1 when there was no Path before).
Function LoamgraftPutOnPath
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    StrCpy $LoamgraftWantsPath "0"
  ${EndIf}
  ${If} $LoamgraftWantsPath == "0"
    Return
  ${EndIf}
  Call LoamgraftReadPath
  ${If} $R2 = 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long for the installer to change it safely, so loamgraft-cli was not put on it. To run loamgraft-cli by its name, add $INSTDIR to your PATH yourself." /SD IDOK
    Return
  ${EndIf}
  Call LoamgraftWithout
  ${If} $R4 > 0
    Return ; there already
  ${EndIf}
  ${If} $R1 = 0
    StrCpy $R3 "$INSTDIR"
    StrCpy $R1 2
    WriteRegDWORD SHCTX "${LOAMGRAFT_UNINSTALL_KEY}" "LoamgraftPathCreated" 1
  ${ElseIf} $R0 == ""
    StrCpy $R3 "$INSTDIR"
  ${Else}
    StrCpy $R3 "$R0;$INSTDIR"
  ${EndIf}
  StrLen $0 $R3
  ${If} $0 >= ${NSIS_MAX_STRLEN}
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long for the installer to change it safely, so loamgraft-cli was not put on it. To run loamgraft-cli by its name, add $INSTDIR to your PATH yourself." /SD IDOK
    DeleteRegValue SHCTX "${LOAMGRAFT_UNINSTALL_KEY}" "LoamgraftPathCreated"
    Return
  ${EndIf}
  Call LoamgraftWritePath
  WriteRegDWORD SHCTX "${LOAMGRAFT_UNINSTALL_KEY}" "LoamgraftPath" 1
FunctionEnd

; In the uninstallation: takes $INSTDIR off the user's Path again, if the installation put it
; there.
Function un.LoamgraftTakeOffPath
  ClearErrors
  ReadRegDWORD $0 SHCTX "${LOAMGRAFT_UNINSTALL_KEY}" "LoamgraftPath"
  ${If} ${Errors}
  ${OrIf} $0 <> 1
    Return
  ${EndIf}
  ReadRegDWORD $9 SHCTX "${LOAMGRAFT_UNINSTALL_KEY}" "LoamgraftPathCreated"
  Call un.LoamgraftReadPath
  ${If} $R2 = 0
  ${OrIf} $R1 = 0
    Return
  ${EndIf}
  Call un.LoamgraftWithout
  ${If} $R4 = 0
    Return
  ${EndIf}
  ${If} $R3 == ""
  ${AndIf} $9 = 1
    DeleteRegValue HKCU "Environment" "Path"
    SendMessage 0xFFFF 0x1A 0 "STR:Environment" /TIMEOUT=5000
  ${Else}
    Call un.LoamgraftWritePath
  ${EndIf}
FunctionEnd
