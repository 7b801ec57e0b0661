#!/usr/bin/env bash
# Reports the C++ files whose layout differs from .clang-format, and how many lines would
# change; it never fails the run. The layout is applied to the whole tree in a commit of its own:
#   git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 -i
set -uo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) || {
  echo "Layout: not checked (clang-format-14 is not installed)"
  exit 0
}
drifting=()
lines=0
while IFS= read -r -d '' file; do
  changed=$("$format" --style=file "$file" | diff "$file" - | grep -c '^<')
  if [ "$changed" -gt 0 ]; then
    drifting+=("$file ($changed)")
    lines=$((lines + changed))
  fi
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#drifting[@]} -eq 0 ]; then
  echo "Layout: every C++ file matches .clang-format"
  exit 0
fi
echo "Layout: ${#drifting[@]} C++ files differ from .clang-format, $lines lines in all (not a failure):"
printf '  %s\n' "${drifting[@]}" | head -n 15
[ ${#drifting[@]} -gt 15 ] && echo "  ... and $((${#drifting[@]} - 15)) more"
echo "Apply with: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 -i"
exit 0
