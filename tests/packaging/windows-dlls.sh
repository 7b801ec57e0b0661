#!/usr/bin/env bash
# The Windows programs are linked statically: each may need only DLLs that come with every
# Windows (the C runtime msvcrt among them), never the compiler's runtimes or a library of ours.
#   windows-dlls.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
shipped=" kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll shell32.dll uxtheme.dll ole32.dll "
shipped+=" oleaut32.dll advapi32.dll windowscodecs.dll msvcrt.dll "
status=0
for program in "$@"; do
  needed=$("$objdump" -p "$program" | awk '/DLL Name:/ { print tolower($3) }')
  if [ -z "$needed" ]; then
    echo "$program: no DLL found at all; is it a Windows program?" >&2
    status=1
  fi
  for dll in $needed; do
    case "$shipped" in
    *" $dll "*) ;;
    *)
      echo "$(basename "$program") needs $dll, which Windows does not ship" >&2
      status=1
      ;;
    esac
  done
  echo "$(basename "$program"):" $needed
done
exit $status
