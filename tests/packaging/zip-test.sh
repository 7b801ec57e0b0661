#!/usr/bin/env bash
# The Windows zip as `make windows` packs it from the build: beside the programs and the README,
# LICENSE.txt and THIRD-PARTY-NOTICES.txt with the texts of LICENSE and of the notices, the
# manual pages as plain text, and the examples (the project, a height map of each common kind,
# the POV-Ray scene) as they are in the sources; every text file with Windows's line ends.
#   zip-test.sh BUILD_FOLDER SOURCE_FOLDER VERSION
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "zip: $*" >&2
  status=1
}

(cd "$build" && cpack --config CPackConfig.cmake -G ZIP -B "$work" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
zip="$work/loamgraft-$version-windows-x64.zip"
[ -f "$zip" ] || { echo "zip: cpack made no $(basename "$zip")" >&2; exit 1; }
mkdir "$work/unpacked"
cd "$work/unpacked"
cmake -E tar xf "$zip"
listing=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
examples="examples/sample.MVAproject examples/terrain.tga examples/terrain.png examples/terrain-metres.tif"
for file in loamgraft.exe loamgraft-cli.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt \
  manual/loamgraft.txt manual/loamgraft-cli.txt examples/terrain.pov $examples; do
  grep -qx "$file" <<<"$listing" || fail "holds no $file; it holds:" $listing
done
for file in $examples; do
  [ -f "$file" ] || continue
  cmp -s "$file" "$source/$file" || fail "$file is not the example of the sources"
done

# Every line of a text for Notepad ends in CR LF, the last one too.
windows_lines() {
  [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] || fail "$1 has lines that do not end in CR LF"
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end in CR LF"
}
# Every file that is text (no NUL byte, as grep tells), whatever its name.
texts=0
while IFS= read -r file; do
  if grep -Iq . "$file"; then
    windows_lines "$file"
    texts=$((texts + 1))
  fi
done <<<"$listing"
[ "$texts" -ge 6 ] || fail "holds $texts text files, fewer than its README, licence, notices, manual pages and scene"
tr -d '\r' <README.txt | cmp -s - "$source/packaging/windows/README.txt" || fail "README.txt is not the text of its source"
tr -d '\r' <examples/terrain.pov | cmp -s - "$source/examples/terrain.pov" || fail "examples/terrain.pov is not the scene"
for pair in "LICENSE.txt LICENSE" "THIRD-PARTY-NOTICES.txt THIRD-PARTY-NOTICES.txt"; do
  read -r packed original <<<"$pair"
  [ -f "$packed" ] || continue
  windows_lines "$packed"
  tr -d '\r' <"$packed" | cmp -s - "$source/$original" || fail "$packed is not the text of $original"
done
for page in loamgraft loamgraft-cli; do
  text=manual/$page.txt
  [ -f "$text" ] || continue
  windows_lines "$text"
  # Plain text: no overstruck letters, no byte outside ASCII.
  LC_ALL=C grep -q $'[\b\x80-\xff]' "$text" && fail "$text is not plain ASCII text"
  grep -qE "^ *$page +- " "$text" || fail "$text does not read as the manual page of $page"
done
[ $status -eq 0 ] && echo "$(basename "$zip"):" $listing
exit $status
