#!/usr/bin/env bash
# Runs the Linux loamgraft-cli and the Windows one (under wine) on the same files with the same
# command lines, and checks that they agree byte for byte: exit status, standard output,
# standard error and every file written.
#
#   compare-with-linux.sh LINUX_CLI WINE_RUN WINDOWS_CLI SOURCE_DIR [TESTDATA_DIR]
#
# Both run in folders of the same layout with relative paths, so that file names in messages
# are the same text. Exits 1 when any case differs, listing each difference.
set -uo pipefail

linux_cli=$1 wine_run=$2 windows_cli=$3 source_dir=$4 testdata=${5:-}
for f in "$linux_cli" "$wine_run" "$windows_cli"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/in
mkdir -p "$in" "$work/linux" "$work/windows"

# The inputs: the bundled example, faulty files made from it, and the shared test data.
cp "$source_dir"/examples/sample.MVAproject "$source_dir"/examples/terrain.tga "$source_dir"/examples/terrain.png "$in/"
head -c 5000 "$in/sample.MVAproject" >"$in/cut.MVAproject"
: >"$in/empty.MVAproject"
head -c 300 "$in/terrain.png" >"$in/cut.png"
cp "$in/terrain.png" "$in/height-field.data"
# Names in other scripts, as a user's folders have them.
mkdir -p "$in/Trasa łódź"
cp "$in/sample.MVAproject" "$in/Trasa łódź/tor Жук.MVAproject"
if [ -n "$testdata" ] && [ -d "$testdata" ]; then
  cp "$testdata"/povray/*.tga "$testdata"/povray/*.png "$in/" 2>/dev/null
  mkdir -p "$in/tga"
  cp "$testdata"/tga/*.tga "$in/tga/"
else
  echo "note: no shared test data; comparing on the bundled example only"
fi

# Height fields of every format, written by other tools.
mkdir -p "$in/hf"
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 "$source_dir"/tests/heightfield/make_fixtures.py "$in/hf" >/dev/null 2>&1 ||
    echo "note: make_fixtures.py failed; comparing fewer height fields"
  sed 's/^/note: not made: /' "$in/hf/skipped.txt" 2>/dev/null
  rm -f "$in/hf/skipped.txt" "$in/hf"/*.gray "$in/hf"/*.hdr
fi
# Faults of each kind: cut short, a length no square fits, a decimal comma.
head -c 3000 "$in/hf/gdal-u16-lzw.tif" >"$in/hf/cut.tif" 2>/dev/null
head -c 1000 "$in/terrain.png" >"$in/hf/odd.r16"
printf 'ncols 2\nnrows 1\n1,5 2\n' >"$in/hf/comma.asc"

failures=0
cases=0
# The lists of inputs below are globbed from where the programs run.
cd "$work/linux" || exit 1

# run NAME ARGS...: one command line on both programs, from a fresh out/ folder that holds a
# copy of the example project (for saves over an existing file). Standard input is empty, or
# the file that `given` names for the case.
given=/dev/null
restarts=$(dirname "$wine_run")/wine-prefix.restarts
# run_side SIDE ARGS...: one command line on one program, from a fresh out/ folder.
run_side() {
  local side=$1 dir=$work/$1
  shift
  rm -rf "$dir/out"
  mkdir -p "$dir/out"
  cp "$in/sample.MVAproject" "$dir/out/self.MVAproject"
  (
    cd "$dir" || exit 99
    if [ "$side" = linux ]; then
      "$linux_cli" "$@"
    else
      "$wine_run" "$windows_cli" "$@"
    fi
  ) >"$dir/stdout" 2>"$dir/stderr" <"$given"
  echo $? >"$dir/status"
}
run() {
  local name=$1
  shift
  cases=$((cases + 1))
  run_side linux "$@"
  run_side windows "$@"
  # loamgraft-cli never fails without a word, so a Windows run that did never reached its main:
  # once in a few thousand starts under load, wine gives up on starting a process and says
  # nothing. That run is made once more, from the same fresh folder and input, and noted in the
  # log that `make test-windows` shows; a second silent failure stands and differs.
  if [ "$(cat "$work/windows/status")" != 0 ] && [ ! -s "$work/windows/stdout" ] && [ ! -s "$work/windows/stderr" ] &&
    { [ "$(cat "$work/linux/status")" = 0 ] || [ -s "$work/linux/stderr" ]; }; then
    echo "note: $name: wine ended loamgraft-cli.exe with status $(cat "$work/windows/status") before it printed anything; running it once more"
    echo "$(date '+%F %T') compare-with-linux.sh: $name ended with status $(cat "$work/windows/status") before printing anything; started it once more" >>"$restarts"
    run_side windows "$@"
  fi
  local differs=()
  cmp -s "$work/linux/status" "$work/windows/status" ||
    differs+=("exit status $(cat "$work/linux/status") vs $(cat "$work/windows/status")")
  cmp -s "$work/linux/stdout" "$work/windows/stdout" || differs+=("standard output")
  cmp -s "$work/linux/stderr" "$work/windows/stderr" || differs+=("standard error")
  diff -rq "$work/linux/out" "$work/windows/out" >"$work/files.diff" 2>&1 || differs+=("files: $(tr '\n' ';' <"$work/files.diff")")
  if [ ${#differs[@]} -gt 0 ]; then
    failures=$((failures + 1))
    echo "DIFFERS: $name ($*)"
    for d in "${differs[@]}"; do echo "  $d"; done
    if ! cmp -s "$work/linux/stderr" "$work/windows/stderr"; then
      echo "  Linux stderr:   $(head -c 300 "$work/linux/stderr")"
      echo "  Windows stderr: $(head -c 300 "$work/windows/stderr")"
    fi
    if ! cmp -s "$work/linux/stdout" "$work/windows/stdout"; then
      diff <(od -c "$work/linux/stdout") <(od -c "$work/windows/stdout") | head -6 | sed 's/^/  /'
    fi
  fi
}

projects=(../in/sample.MVAproject ../in/cut.MVAproject ../in/empty.MVAproject ../in/missing.MVAproject)
maps=(../in/terrain.tga ../in/terrain.png ../in/height-field.data ../in/cut.png)
for p in ../in/*_rg16.tga ../in/hf_*[a-z].tga ../in/*_16.png; do
  [ -f "$p" ] && maps+=("$p")
done

run "usage: no command"
run "usage: unknown option" info --frobnicate ../in/sample.MVAproject
run "help" --help
run "help of a command" inject --help
run "version" --version

for p in "${projects[@]}"; do
  run "info $p" info "$p"
  run "info --json $p" info --json "$p"
  run "extract $p" extract "$p" -o out/map.tga
  run "extract --perimeter $p" extract --perimeter "$p" -o out/map.tga
done
run "info of a Targa file" info --json ../in/terrain.tga

for m in "${maps[@]}"; do
  run "inject $m" inject ../in/sample.MVAproject "$m" -o out/new.MVAproject
  run "inject --no-pov --perimeter $m" inject ../in/sample.MVAproject "$m" -o out/new.MVAproject --no-pov --perimeter
done
run "inject over the project itself" inject out/self.MVAproject ../in/terrain.tga -o out/self.MVAproject
run "inject into a damaged project" inject ../in/cut.MVAproject ../in/terrain.tga -o out/new.MVAproject
run "inject a missing map" inject ../in/sample.MVAproject ../in/missing.tga -o out/new.MVAproject
run "inject into a missing folder" inject ../in/sample.MVAproject ../in/terrain.tga -o out/no/such/folder.MVAproject
run "inject without output" inject ../in/sample.MVAproject ../in/terrain.tga
run "info, a name in other scripts" info --json "../in/Trasa łódź/tor Жук.MVAproject"
run "inject, names in other scripts" inject "../in/Trasa łódź/tor Жук.MVAproject" ../in/terrain.png -o "out/José nový.MVAproject"
run "extract, names in other scripts" extract "../in/Trasa łódź/tor Жук.MVAproject" -o "out/mapa č.tga"
run "a missing name in other scripts" info "../in/Trasa łódź/chybí.MVAproject"

# Standard output for outputs (binary, byte for byte), standard input for inputs.
run "extract to standard output" extract ../in/sample.MVAproject -o -
run "extract --perimeter to standard output" extract --perimeter ../in/sample.MVAproject -o -
run "inject to standard output" inject ../in/sample.MVAproject ../in/terrain.tga -o -
run "decode to standard output" decode ../in/terrain.tga -o - --mode 1
run "heightmap to standard output" heightmap ../in/terrain.png -o -
run "extract, names in other scripts, to standard output" extract "../in/Trasa łódź/tor Жук.MVAproject" -o -
run "a damaged project to standard output" extract ../in/cut.MVAproject -o -
given=$in/sample.MVAproject
run "info --json of standard input" info --json -
run "extract of standard input" extract - -o out/map.tga
run "inject into standard input" inject - ../in/terrain.tga -o out/new.MVAproject
run "standard input to standard output" inject - ../in/terrain.png -o -
run "standard input twice" inject - - -o out/new.MVAproject
given=$in/terrain.png
run "inject a map from standard input" inject ../in/sample.MVAproject - -o out/new.MVAproject
run "heightmap of standard input" heightmap - -o out/h.tga
given=$in/terrain.tga
run "decode of standard input" decode - -o out/picture.bmp --mode 2
given=$in/cut.png
run "a damaged map from standard input" inject ../in/sample.MVAproject - -o out/new.MVAproject
given=/dev/null

for hf in ../in/hf/*; do
  run "probe $hf" probe "$hf"
  run "probe --json $hf" probe --json "$hf"
  run "inject $hf" inject ../in/sample.MVAproject "$hf" -o out/new.MVAproject
  run "heightmap $hf" heightmap "$hf" -o out/h.tga
done
run "inject, a big-endian RAW as told" inject ../in/sample.MVAproject ../in/hf/numpy-u16-big.raw -o out/new.MVAproject --byte-order big
run "inject, signed RAW in a window of its range" inject ../in/sample.MVAproject ../in/hf/numpy-s16.raw -o out/new.MVAproject --raw-type s16 --range=-20000:20000
run "probe, a RAW size as told" probe --raw-size 514x257 --raw-type u8 ../in/hf/numpy-u16.r16
run "probe of a Targa file" probe ../in/terrain.tga
run "inject with a bad range" inject ../in/sample.MVAproject ../in/hf/numpy-u16.r16 -o out/new.MVAproject --range 9:1
given=$in/hf/gdal-f32-tiled-deflate-p3.tif
run "inject a TIFF from standard input" inject ../in/sample.MVAproject - -o out/new.MVAproject
given=/dev/null

# The fit's options and the relief preview, of maps and of projects.
run "inject, cropped, flipped, mirrored, box" inject ../in/sample.MVAproject ../in/hf/gdal-hills-1025x513.tif \
  -o out/new.MVAproject --crop 100,0,513 --flip --mirror --filter box
run "inject, stretched, linear" inject ../in/sample.MVAproject ../in/hf/gdal-hills-1025x513.tif -o out/new.MVAproject \
  --stretch --filter linear
run "inject, a crop outside" inject ../in/sample.MVAproject ../in/hf/gdal-hills-65.png -o out/new.MVAproject --crop 1,1,65
run "inject, a Targa flipped" inject ../in/sample.MVAproject ../in/terrain.tga -o out/new.MVAproject --flip
for map in ../in/hf/gdal-hills-* ../in/terrain.png ../in/terrain.tga; do
  [ -e "$map" ] || continue
  run "preview $map" preview "$map" -o out/relief.png --stretch
done
run "preview of a Targa map's blue bytes" preview ../in/terrain.tga --no-pov -o out/relief.png
run "preview of a project" preview ../in/sample.MVAproject -o out/relief.png
run "preview of a project's perimeter" preview ../in/sample.MVAproject --perimeter -o out/relief.png
run "preview of a project, with a map's option" preview ../in/sample.MVAproject --flip -o out/relief.png
run "preview to standard output" preview ../in/terrain.png -o -

for png in ../in/terrain.png ../in/*_16.png ../in/cut.png ../in/terrain.tga ../in/missing.png; do
  [ -e "$png" ] || [ "$png" = ../in/missing.png ] || continue
  run "heightmap $png" heightmap "$png" -o out/h.tga
done

for tga in ../in/terrain.tga ../in/tga/*.tga ../in/missing.tga ../in/sample.MVAproject; do
  [ -e "$tga" ] || [ "$tga" = ../in/missing.tga ] || continue
  for mode in 0 1 2; do
    run "decode --mode $mode $tga" decode "$tga" -o out/picture.bmp --mode $mode
  done
done
run "decode with a bad mode" decode ../in/terrain.tga -o out/picture.bmp --mode 3

echo "$cases cases, $failures differ"
[ $failures -eq 0 ]
