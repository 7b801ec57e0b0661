#!/usr/bin/env bash
# Tab completion of loamgraft-cli as bash does it, with bash-completion loaded: the commands
# after the program, each command's options, and for each file argument only the names of its
# kind (in any case of the letters) and folders. Every command and option that --help lists must
# be offered, so that a new one cannot be left out.
#   completion-test.sh COMPLETION_FILE loamgraft-cli
set -uo pipefail
# shellcheck source=cli-help.sh
source "$(dirname "$0")/cli-help.sh"
completion=$1
cli=$(realpath "$2")
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "skipped: $bash_completion is missing (Debian package bash-completion)"
  exit 77
fi
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"
if [ "$(complete -p loamgraft-cli 2>/dev/null)" != "complete -F _loamgraft_cli loamgraft-cli" ]; then
  echo "the completion does not register itself for loamgraft-cli" >&2
  exit 1
fi

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch a.MVAproject B.MVAPROJECT c.tga D.TGA e.png F.Png g.bmp h.txt "with space.MVAproject" \
  i.tif j.TIFF k.r16 l.raw m.r32 n.f32 o.pgm p.pfm q.HGT r.asc
mkdir sub

# What bash offers for the command line `line`, the cursor at its end, sorted, one line.
offers() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _loamgraft_cli loamgraft-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
}

status=0
check() {
  local got
  got=$(offers "$1")
  if [ "$got" != "$2" ]; then
    echo "'$1<Tab>' offers '$got', not '$2'" >&2
    status=1
  fi
}

projects="B.MVAPROJECT a.MVAproject sub with space.MVAproject"
fields="F.Png e.png g.bmp i.tif j.TIFF k.r16 l.raw m.r32 n.f32 o.pgm p.pfm q.HGT r.asc sub"
maps="D.TGA F.Png c.tga e.png g.bmp i.tif j.TIFF k.r16 l.raw m.r32 n.f32 o.pgm p.pfm q.HGT r.asc sub"
check "loamgraft-cli " "decode extract heightmap info inject preview probe"
check "loamgraft-cli in" "info inject"
check "loamgraft-cli -" "--help --version -h"
check "loamgraft-cli info " "$projects"
check "loamgraft-cli info --json " "$projects"
check "loamgraft-cli info a.MVAproject " ""
check "loamgraft-cli inject " "$projects"
check "loamgraft-cli inject a.MVAproject " "$maps"
check "loamgraft-cli inject - " "$maps"
check "loamgraft-cli inject -o new.MVAproject --perimeter a.MVAproject " "$maps"
check "loamgraft-cli inject a.MVAproject c.tga -o " "$projects"
check "loamgraft-cli inject a.MVAproject c.tga --output=" "$projects"
check "loamgraft-cli inject --p" "--perimeter"
check "loamgraft-cli extract a.MVAproject -o " "D.TGA F.Png c.tga e.png i.tif j.TIFF k.r16 o.pgm sub"
check "loamgraft-cli heightmap " "$fields"
check "loamgraft-cli heightmap --raw-type " "f32 s16 u16 u8"
check "loamgraft-cli heightmap --raw-size 513x513 " "$fields"
check "loamgraft-cli inject --byte-order " "big little"
check "loamgraft-cli inject a.MVAproject --range " "keep stretch"
check "loamgraft-cli inject a.MVAproject --range=s" "stretch"
check "loamgraft-cli probe " "$maps"
check "loamgraft-cli probe --json --byte-order big " "$maps"
check "loamgraft-cli inject a.MVAproject e.png --filter " "box cubic linear"
check "loamgraft-cli heightmap --crop 0,0,1025 " "$fields"
check "loamgraft-cli preview " "B.MVAPROJECT D.TGA F.Png a.MVAproject c.tga e.png g.bmp i.tif j.TIFF k.r16 l.raw m.r32 n.f32 o.pgm p.pfm q.HGT r.asc sub with space.MVAproject"
check "loamgraft-cli preview e.png --flip -o " "F.Png e.png sub"
check "loamgraft-cli decode " "D.TGA c.tga sub"
check "loamgraft-cli decode c.tga -o " "g.bmp sub"
check "loamgraft-cli decode c.tga --mode " "0 1 2"
check "loamgraft-cli decode c.tga --mode 1 -o " "g.bmp sub"

# Everything --help lists is offered: the commands, and each command's options.
help=$("$cli" --help)
commands=$(help_list "$help" Subcommands)
[ -n "$commands" ] || { echo "no commands found in loamgraft-cli --help" >&2; exit 1; }
options=" $(offers "loamgraft-cli -") "
for option in $(help_list "$help" Options); do
  [[ $options == *" $option "* ]] || { echo "$option is not offered" >&2; status=1; }
done
offered=" $(offers "loamgraft-cli ") "
for command in $commands; do
  [[ $offered == *" $command "* ]] || { echo "the command $command is not offered" >&2; status=1; }
  options=" $(offers "loamgraft-cli $command -") "
  for option in $(help_list "$("$cli" "$command" --help)" Options); do
    [[ $options == *" $option "* ]] || { echo "$command: $option is not offered" >&2; status=1; }
  done
done
[ $status -eq 0 ] && echo "completes the commands, their options and their files:" $commands
exit $status
