#!/usr/bin/env bash
# The Windows installer under wine, as a user meets it (silently, as an administrator installs
# for everybody): its licence page shows our licence and the third-party notices; it puts the
# programs with the licence, the notices and the manual in Program Files, a Start menu entry, an
# uninstaller and "Open with" for project files in place; installed again it replaces itself;
# the uninstaller takes everything away.
#   installer-test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
wine_run="$build/wine-run"
drive="$build/wine-prefix/drive_c"
folder="$drive/Program Files/Loamgraft"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Loamgraft"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "installer: $*" >&2
  exit 1
}

# Waits until a condition holds, at most 30 seconds (the uninstaller finishes from a copy of its
# own after its first copy has returned).
wait_for() {
  for _ in $(seq 300); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The value of a registry key's value ("" for the default), or nothing when it is not there.
registry() {
  local options=(/ve)
  [ -n "$2" ] && options=(/v "$2")
  "$wine_run" reg query "$1" "${options[@]}" 2>/dev/null | tr -d '\r' |
    awk -F'    ' '/REG_/ { print $4 }'
}

(cd "$build" && cpack --config CPackConfig.cmake -G NSIS -B "$work" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
setup="$work/loamgraft-$version-windows-x64-setup.exe"
[ -f "$setup" ] || fail "cpack made no $(basename "$setup")"

# The licence page the installer was made with: LICENSE, then the notices.
page=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"\r\?$/\1/p' "$work/_CPack_Packages/win64/NSIS/project.nsi")
[ -n "$page" ] || fail "the installer has no licence page"
[ -f "$page" ] || fail "the installer's licence page $page does not exist"
head -1 "$page" | tr -d '\r' | grep -qx 'MIT License' || fail "the licence page does not begin with our licence"
grep -q '^Third-party notices for Loamgraft' "$page" || fail "the licence page lacks the third-party notices"

classes='HKLM\Software\Classes'
open_command='"C:\Program Files\Loamgraft\loamgraft.exe" "%1"'
for round in first again; do
  "$wine_run" "$setup" /S
  wait_for '[ -f "$folder/Uninstall.exe" ]' || fail "($round) no uninstaller in $folder"
  for file in loamgraft.exe loamgraft-cli.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt \
    manual/loamgraft-cli.txt manual/loamgraft.txt examples/terrain.pov; do
    [ -f "$folder/$file" ] || fail "($round) $file is not in $folder"
  done
  [ -f "$menu/Loamgraft.lnk" ] || fail "($round) no Start menu entry"
  [ "$(registry "$classes\\Applications\\loamgraft.exe\\shell\\open\\command" "")" = "$open_command" ] ||
    fail "($round) the program is not registered to open files"
  "$wine_run" reg query "$classes\\Applications\\loamgraft.exe\\SupportedTypes" 2>/dev/null | grep -q '\.MVAproject' ||
    fail "($round) project files are not among the program's types"
  "$wine_run" reg query "$classes\\.MVAproject\\OpenWithProgids" 2>/dev/null | grep -q Loamgraft.MVAproject ||
    fail "($round) Loamgraft is not offered to open project files"
  [ "$(registry "$classes\\Loamgraft.MVAproject\\shell\\open\\command" "")" = "$open_command" ] ||
    fail "($round) the project file type does not open with the program"
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Loamgraft'
  [ "$(registry "$uninstall_key" DisplayName)" = "Loamgraft $version" ] ||
    fail "($round) not listed among the installed programs"
done

"$wine_run" 'C:\Program Files\Loamgraft\Uninstall.exe' /S
wait_for '[ ! -e "$folder" ]' || fail "the uninstaller left $(ls "$folder" | tr '\n' ' ')"
wait_for '[ ! -e "$menu" ]' || fail "the uninstaller left the Start menu entry"
for key in "$classes\\Applications\\loamgraft.exe" "$classes\\Loamgraft.MVAproject" "$classes\\.MVAproject" \
  "$uninstall_key"; do
  if "$wine_run" reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left $key"
  fi
done
echo "installed twice and uninstalled: nothing left"
