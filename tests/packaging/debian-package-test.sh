#!/usr/bin/env bash
# The Debian package as `make package` packs it from the build.
#   debian-package-test.sh pack BUILD_FOLDER FOLDER   packs it into FOLDER
#   debian-package-test.sh contents FOLDER VERSION    it holds the programs' documents: the
#       manual pages (which man shows from it), the completion, the copyright file in Debian's
#       machine-readable format with the libraries built into the programs, and the changelog
#   debian-package-test.sh lintian FOLDER             lintian finds no error and no warning
set -euo pipefail
mode=$1
status=0
fail() {
  echo "$*" >&2
  status=1
}

if [ "$mode" = pack ]; then
  build=$2
  folder=$3
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$build" && cpack -G DEB -B "$folder" >"$folder/cpack.log" 2>&1) || {
    cat "$folder/cpack.log" >&2
    exit 1
  }
  ls "$folder"/*.deb
  exit 0
fi

folder=$2
packages=("$folder"/*.deb)
[ -f "${packages[0]}" ] || { echo "no package in $folder: did the packing fail?" >&2; exit 1; }
package=${packages[0]}

if [ "$mode" = lintian ]; then
  if ! command -v lintian >/dev/null; then
    echo "skipped: lintian is not installed (Debian package lintian)"
    exit 77
  fi
  # Informational tags are allowed (the report of the change that made the package says which
  # remain and why); errors and warnings are not.
  report=$(lintian --display-info "$package" 2>&1) || true
  report=$(grep -v '^running with root privileges' <<<"$report" || true)
  echo "${report:-lintian has nothing to say}"
  if grep -qE '^[EW]: ' <<<"$report"; then
    echo "lintian finds errors or warnings in $(basename "$package")" >&2
    exit 1
  fi
  exit 0
fi

version=$3
[ "$(basename "$package")" = "loamgraft_${version}_amd64.deb" ] || fail "the package is called $(basename "$package")"
listing=$(dpkg-deb --contents "$package" | awk '{ print $6 }')
for path in usr/bin/loamgraft usr/bin/loamgraft-cli \
  usr/share/man/man1/loamgraft.1.gz usr/share/man/man1/loamgraft-cli.1.gz \
  usr/share/bash-completion/completions/loamgraft-cli \
  usr/share/doc/loamgraft/copyright usr/share/doc/loamgraft/changelog.gz \
  usr/share/doc/loamgraft/examples/terrain.pov usr/share/doc/loamgraft/examples/sample.MVAproject \
  usr/share/doc/loamgraft/examples/terrain.tga usr/share/doc/loamgraft/examples/terrain.png \
  usr/share/doc/loamgraft/examples/terrain-metres.tif; do
  grep -qx "./$path" <<<"$listing" || fail "the package holds no /$path"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$package" "$root"
doc=$root/usr/share/doc/loamgraft

# The copyright file: Debian's format, our licence over everything, and a paragraph for each
# library the notices list as built into a Linux program.
copyright=$(cat "$doc/copyright" 2>/dev/null || true)
head -1 <<<"$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qzP 'Files: \*\nCopyright: [^\n]*The Loamgraft developers\nLicense: Expat\n' <<<"$copyright" ||
  fail "the copyright file does not put Loamgraft under the Expat (MIT) licence"
for files in 'CLI/*' 'nlohmann/*'; do
  grep -qxF "Files: $files" <<<"$copyright" || fail "the copyright file lacks the paragraph Files: $files"
done
grep -q 'Redistribution and use in source and binary forms of CLI11' <<<"$copyright" ||
  fail "the copyright file lacks the licence text of CLI11"

# The changelog: a native package's, its newest entry for this version.
head -1 < <(gzip -dc "$doc/changelog.gz") | grep -q "^loamgraft ($version) " ||
  fail "the changelog's newest entry is not for version $version"

# The manual pages as man shows them from the package.
if command -v man >/dev/null; then
  for page in loamgraft loamgraft-cli; do
    shown=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1)
    grep -q "^NAME" <<<"$shown" || fail "man does not show $page.1.gz from the package: $shown"
  done
fi
[ $status -eq 0 ] && echo "$(basename "$package"): programs, manual pages, completion, copyright, changelog"
exit $status
