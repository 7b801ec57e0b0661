#!/usr/bin/env bash
# What Explorer shows in a Windows program's properties: its version, its own file name, and the
# copyright and licence (those of LICENSE).
#   version-resources.sh WINDRES LICENSE VERSION PROGRAM.exe...
set -euo pipefail
windres=$1
licence=$2
version=$3
shift 3
copyright=$(grep -m1 '^Copyright (c) ' "$licence")
status=0
for program in "$@"; do
  name=$(basename "$program")
  fail() {
    echo "$name: $*" >&2
    status=1
  }
  resources=$("$windres" -i "$program" -O rc 2>&1) || { fail "its resources cannot be read: $resources"; continue; }
  grep -qF "VALUE \"FileVersion\", \"$version\"" <<<"$resources" || fail "does not say it is version $version"
  grep -qF "VALUE \"OriginalFilename\", \"$name\"" <<<"$resources" || fail "does not name its file"
  grep -qF "VALUE \"LegalCopyright\", \"$copyright. MIT License.\"" <<<"$resources" ||
    fail "does not carry \"$copyright. MIT License.\": $(grep LegalCopyright <<<"$resources")"
  echo "$name: version $version, $copyright, MIT License"
done
exit $status
