#!/usr/bin/env bash
# The third-party notices name every library the Linux programs load (each by its Debian
# package, in an entry that says which programs load it), so that a library taken in cannot be
# left out of the notices and the package's copyright file. The C library is the system's own.
#   notices-test.sh THIRD-PARTY-NOTICES.txt PROGRAM...
set -euo pipefail
notices=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  for soname in $(objdump -p "$program" | awk '/NEEDED/ { print $2 }'); do
    packages=$(dpkg -S "*/$soname" 2>/dev/null | cut -d: -f1 | sort -u | tr '\n' ' ')
    case " $packages " in *" libc6 "*) continue ;; esac
    if [ -z "$packages" ]; then
      echo "$name loads $soname, which no Debian package holds" >&2
      status=1
      continue
    fi
    found=
    for package in $packages; do
      # The entry that names the package must say that this program loads it.
      if awk -v package="$package" -v program="$name" '
           /^== .* ==$/ { loads = 0; names = 0 }
           /^Loaded by: / { for (i = 3; i <= NF; ++i) if ($i == program) loads = 1 }
           /^(Source: | )/ && index($0, package) { names = 1 }
           loads && names { found = 1 }
           END { exit !found }' "$notices"; then
        found=$package
      fi
    done
    if [ -z "$found" ]; then
      echo "$name loads $soname ($packages), which THIRD-PARTY-NOTICES.txt does not list as loaded by it" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "the notices name what each program loads"
exit $status
