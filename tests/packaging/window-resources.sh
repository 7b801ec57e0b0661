#!/usr/bin/env bash
# What Windows learns from the window program's file before it runs it: a program of the GUI
# subsystem (no console window comes up with it), the icon Explorer shows, the version in the
# file's properties, and the manifest that asks for the current common controls, for the
# display's scale (the window enlarges its pixels itself), for UTF-8 as the code page and for
# paths past 260 characters.
#   window-resources.sh OBJDUMP WINDRES loamgraft.exe VERSION
set -euo pipefail
objdump=$1
windres=$2
program=$3
version=$4
status=0
fail() {
  echo "$(basename "$program"): $*" >&2
  status=1
}

headers=$("$objdump" -p "$program")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "is no GUI-subsystem program"
resources=$("$windres" -i "$program" -O rc 2>&1) || fail "its resources cannot be read: $resources"
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "has no icon"
grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" || fail "does not say it is version $version"
grep -q 'VALUE "OriginalFilename", "loamgraft.exe"' <<<"$resources" || fail "does not name its file"
# The manifest comes as quoted lines; its attributes' quotes are doubled there.
manifest=$(grep -E '^ *"' <<<"$resources" | sed -e 's/^ *"//' -e 's/\\n" *$//' -e 's/""/"/g')
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "does not ask for common controls 6"
grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" || fail "is not aware of each monitor's scale"
grep -q '<activeCodePage[^>]*>UTF-8<' <<<"$manifest" || fail "does not run with UTF-8 as its code page"
grep -q '<longPathAware[^>]*>true<' <<<"$manifest" || fail "does not take paths past 260 characters"
[ $status -eq 0 ] && echo "$(basename "$program"): GUI, icon, version $version, manifest"
exit $status
