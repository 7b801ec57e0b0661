#!/usr/bin/env bash
# The Windows installer under wine, as a user meets it (silently, as an administrator installs
# for everybody): its licence page shows our licence and the third-party notices, and informs
# rather than asks for agreement; it puts the programs with the licence, the notices, the manual
# and the examples in Program Files, Start menu entries for the window, the README, the manual
# and the examples, an uninstaller and "Open with" for project files in place, and loamgraft-cli
# on the user's PATH (unless told /NOPATH), so that a command prompt runs it by its name;
# installed again it replaces itself; the uninstaller takes everything away and leaves the
# user's PATH as it was before, whatever it was.
# Given the Linux build's real-window tests, it also takes the three steps in the installed
# window on the installed examples, which must write what the command-line tool writes.
#   installer-test.sh BUILD_FOLDER VERSION SOURCE_FOLDER [REALWINDOW_TESTS]
set -euo pipefail
build=$1
version=$2
source=$3
realwindow_tests=${4:-}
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

# The licence informs: its page goes on with Next, not "I Agree". Then comes the page of the PATH
# option; the installation puts loamgraft-cli on PATH, the uninstallation takes it off.
script="$work/_CPack_Packages/win64/NSIS/project.nsi"
grep -q '^!define MUI_LICENSEPAGE_BUTTON "\$(^NextBtn)"' "$script" || fail "the licence page asks for agreement"
grep -q '^Page custom LoamgraftPathPage LoamgraftPathPageLeave' "$script" || fail "the installer has no PATH page"
grep -q '^Call LoamgraftPutOnPath' "$script" || fail "the installation does not put loamgraft-cli on PATH"
grep -q '^Call un.LoamgraftTakeOffPath' "$script" || fail "the uninstallation does not take loamgraft-cli off PATH"

# The user's PATH (HKCU\Environment, value Path) as `reg query` shows it, type and all; "none"
# when there is none.
environment='HKCU\Environment'
user_path() {
  "$wine_run" reg query "$environment" /v Path 2>/dev/null | tr -d '\r' | awk -F'    ' '/REG_/ { print $3 "=" $4; found = 1 }
    END { if (!found) print "none" }'
}
set_user_path() {
  "$wine_run" reg delete "$environment" /v Path /f >/dev/null 2>&1 || true
  [ "$1" = none ] || "$wine_run" reg add "$environment" /v Path /t "$1" /d "$2" /f >/dev/null 2>&1 ||
    fail "could not set the user's PATH"
}
# What `cmd /c loamgraft-cli --version` says in a command prompt started afresh, in C:\.
cli_by_name() {
  "$wine_run" cmd /c 'cd /d C:\ && loamgraft-cli --version' 2>&1 | tr -d '\r' | head -1
}
installed_dir='C:\Program Files\Loamgraft'
# A PATH with a variable in it, as Windows itself writes the user's: it comes back as it was.
set_user_path REG_EXPAND_SZ '%USERPROFILE%\bin;C:\Tools'
path_before=$(user_path)
[ "$path_before" = 'REG_EXPAND_SZ=%USERPROFILE%\bin;C:\Tools' ] || fail "the user's PATH could not be set: $path_before"
[ "$(cli_by_name)" != "loamgraft-cli $version" ] || fail "loamgraft-cli runs by its name before it is installed"

classes='HKLM\Software\Classes'
open_command='"C:\Program Files\Loamgraft\loamgraft.exe" "%1"'
for round in first again; do
  "$wine_run" "$setup" /S
  wait_for '[ -f "$folder/Uninstall.exe" ]' || fail "($round) no uninstaller in $folder"
  for file in loamgraft.exe loamgraft-cli.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt \
    manual/loamgraft-cli.txt manual/loamgraft.txt examples/terrain.pov examples/sample.MVAproject \
    examples/terrain.tga examples/terrain.png examples/terrain-metres.tif; do
    [ -f "$folder/$file" ] || fail "($round) $file is not in $folder"
  done
  for entry in Loamgraft "Loamgraft README" "Loamgraft manual" "loamgraft-cli manual" "Loamgraft examples" \
    Uninstall; do
    [ -f "$menu/$entry.lnk" ] || fail "($round) no Start menu entry \"$entry\"; there are: $(ls "$menu" | tr '\n' ' ')"
  done
  [ "$(user_path)" = "${path_before};$installed_dir" ] ||
    fail "($round) loamgraft-cli is not at the end of the user's PATH: $(user_path)"
  [ "$(cli_by_name)" = "loamgraft-cli $version" ] ||
    fail "($round) a command prompt does not run loamgraft-cli by its name: $(cli_by_name)"
  for example in sample.MVAproject terrain.tga terrain.png terrain-metres.tif; do
    cmp -s "$folder/examples/$example" "$source/examples/$example" ||
      fail "($round) examples/$example is not the example of the sources"
  done
  tr -d '\r' <"$folder/examples/terrain.pov" | cmp -s - "$source/examples/terrain.pov" ||
    fail "($round) examples/terrain.pov is not the scene of the sources"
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

# Try it, as README.txt says, in a command prompt: the three height maps write the same terrain
# (the GeoTIFF's metres taken back to the heights they were made from), into a project of the
# example's size. The lines as README.txt gives them to type, in a batch file (a command line
# given to cmd whole would expand %EX% before setting it).
public="$drive/users/Public"
printf '%s\r\n' '@echo off' 'cd /d "C:\users\Public"' "set EX=$installed_dir\examples" \
  'loamgraft-cli inject "%EX%\sample.MVAproject" "%EX%\terrain.tga" -o tga.MVAproject' 'if errorlevel 1 exit /b 1' \
  'loamgraft-cli inject "%EX%\sample.MVAproject" "%EX%\terrain.png" -o png.MVAproject' 'if errorlevel 1 exit /b 1' \
  'loamgraft-cli inject "%EX%\sample.MVAproject" "%EX%\terrain-metres.tif" --range 200:1000 -o tif.MVAproject' \
  >"$public/try.cmd"
"$wine_run" cmd /c 'C:\users\Public\try.cmd' >"$work/try.log" 2>&1 ||
  fail "the examples could not be tried: $(cat "$work/try.log")"
for kind in png tif; do
  cmp -s "$public/tga.MVAproject" "$public/$kind.MVAproject" || fail "the $kind example writes another terrain than the Targa one"
done
[ "$(stat -c %s "$public/tga.MVAproject")" = "$(stat -c %s "$source/examples/sample.MVAproject")" ] ||
  fail "the example's project changed its size"
cmp -s "$public/tga.MVAproject" "$source/examples/sample.MVAproject" && fail "the example's terrain went into no project"
rm -f "$public"/{tga,png,tif}.MVAproject "$public/try.cmd"

# And in the installed window, on the installed examples: what it saves is what the Linux
# command-line tool writes of the same files.
if [ -n "$realwindow_tests" ]; then
  [ -x "$realwindow_tests" ] || fail "$realwindow_tests is not built (make test-windows builds it)"
  "$wine_run" --window-ready
  LOAMGRAFT_WINDOW_COMMAND="$wine_run;--window;$folder/loamgraft.exe" LOAMGRAFT_WINDOW_PATHS=wine \
    LOAMGRAFT_EXAMPLES="$folder/examples" "$realwindow_tests" --gtest_brief=1 \
    --gtest_filter='RealWindow.TheStepsTypedAndAcceptedWithEnterWriteWhatTheCommandLineToolWrites/Openbox' \
    >"$work/window.log" 2>&1 || { "$wine_run" --window-ready; fail "the installed window: $(cat "$work/window.log")"; }
  "$wine_run" --window-ready
  grep -q '1 test' "$work/window.log" || fail "the installed window's steps did not run: $(cat "$work/window.log")"
fi

"$wine_run" 'C:\Program Files\Loamgraft\Uninstall.exe' /S
wait_for '[ ! -e "$folder" ]' || fail "the uninstaller left $(ls "$folder" | tr '\n' ' ')"
[ "$(user_path)" = "$path_before" ] || fail "the uninstaller left the user's PATH as $(user_path), not $path_before"
wait_for '[ ! -e "$menu" ]' || fail "the uninstaller left the Start menu entry"
for key in "$classes\\Applications\\loamgraft.exe" "$classes\\Loamgraft.MVAproject" "$classes\\.MVAproject" \
  "$uninstall_key"; do
  if "$wine_run" reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left $key"
  fi
done

# A user with no PATH of their own gets one, and loses it again; told /NOPATH, the installer
# leaves PATH alone.
set_user_path none
"$wine_run" "$setup" /S
wait_for '[ -f "$folder/Uninstall.exe" ]' || fail "(no PATH) no uninstaller in $folder"
[ "$(user_path)" = "REG_EXPAND_SZ=$installed_dir" ] || fail "(no PATH) the user's PATH is $(user_path)"
"$wine_run" 'C:\Program Files\Loamgraft\Uninstall.exe' /S
wait_for '[ ! -e "$folder" ]' || fail "(no PATH) the uninstaller left $(ls "$folder" | tr '\n' ' ')"
[ "$(user_path)" = none ] || fail "(no PATH) the uninstaller left the user's PATH as $(user_path)"
set_user_path REG_SZ 'C:\Tools;'
"$wine_run" "$setup" /S /NOPATH
wait_for '[ -f "$folder/Uninstall.exe" ]' || fail "(/NOPATH) no uninstaller in $folder"
[ "$(user_path)" = 'REG_SZ=C:\Tools;' ] || fail "(/NOPATH) the user's PATH is $(user_path)"
"$wine_run" 'C:\Program Files\Loamgraft\Uninstall.exe' /S
wait_for '[ ! -e "$folder" ]' || fail "(/NOPATH) the uninstaller left $(ls "$folder" | tr '\n' ' ')"
[ "$(user_path)" = 'REG_SZ=C:\Tools;' ] || fail "(/NOPATH) the uninstaller left the user's PATH as $(user_path)"
set_user_path none
echo "installed twice and uninstalled: nothing left, the user's PATH as it was"
