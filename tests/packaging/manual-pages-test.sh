#!/usr/bin/env bash
# The manual pages as a reader meets them: groff renders each without a single warning, man shows
# it with the sections a reader looks for, and the page of loamgraft-cli describes every command
# and every option that the program's --help lists, so that none lands undocumented.
#   manual-pages-test.sh MAN_FOLDER loamgraft-cli
set -euo pipefail
# shellcheck source=cli-help.sh
source "$(dirname "$0")/cli-help.sh"
folder=$1
cli=$2
for tool in groff man; do
  if ! command -v $tool >/dev/null; then
    echo "skipped: $tool is not installed (Debian packages groff-base, man-db)"
    exit 77
  fi
done
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
fail() {
  echo "$*" >&2
  status=1
}

for page in "$folder"/*.1; do
  name=$(basename "$page")
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$name: groff warns: $warnings"
  shown=$(MANWIDTH=80 man --warnings -l "$page" 2>"$errors") || fail "$name: man fails"
  [ -s "$errors" ] && fail "$name: man warns: $(cat "$errors")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO" COPYRIGHT; do
    grep -qx "$section" <<<"$shown" || fail "$name: no section $section"
  done
  # Justified text may stretch the spaces between the two words, or break the line there.
  grep -q "MIT License" <<<"$(tr -s ' \n' ' ' <<<"$shown")" || fail "$name: does not name the licence"
done

# What a page's source says between its heading `.SS NAME` (or `.SH NAME`) and the next heading,
# with fonts and escapes taken out: "\fB\-\-json\fR" reads "--json".
section_text() {
  awk -v heading="$2" '
    /^\.S[SH] / { inside = (substr($0, 5) == heading); next }
    inside { print }
  ' "$1" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\e/\\/g'
}

# Whether `text` names `option` as a word of its own: "-o" is not found in "--output".
names() {
  grep -qE -- "(^|[^-[:alnum:]])$2([^-[:alnum:]]|\$)" <<<"$1"
}

page="$folder/loamgraft-cli.1"
help=$("$cli" --help)
commands=$(help_list "$help" Subcommands)
[ -n "$commands" ] || fail "no commands found in loamgraft-cli --help"
general=$(section_text "$page" OPTIONS)
for option in $(help_list "$help" Options); do
  names "$general" "$option" || fail "loamgraft-cli.1: OPTIONS does not describe $option"
done
for command in $commands; do
  text=$(section_text "$page" "$command")
  if [ -z "$text" ]; then
    fail "loamgraft-cli.1: no subsection for the command $command"
    continue
  fi
  synopsis=$(section_text "$page" SYNOPSIS)
  grep -q "loamgraft-cli $command" <<<"$synopsis" || fail "loamgraft-cli.1: SYNOPSIS lacks $command"
  for option in $(help_list "$("$cli" "$command" --help)" Options); do
    case $option in -h | --help) continue ;; esac
    names "$text" "$option" || fail "loamgraft-cli.1: $command does not describe $option"
  done
done
[ $status -eq 0 ] && echo "pages render cleanly; loamgraft-cli.1 covers:" $commands
exit $status
