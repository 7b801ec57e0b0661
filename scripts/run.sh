#!/usr/bin/env bash
# Opens the window when there is a display; otherwise shows the command-line tool at work on the
# bundled example project.
set -euo pipefail
build=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/src/app/loamgraft" ]; then
  exec "$build/src/app/loamgraft"
fi
cli="$build/src/cli/loamgraft-cli"
echo "No display found: running the command-line tool on the example project instead."
echo
echo "\$ loamgraft-cli info examples/sample.MVAproject"
"$cli" info examples/sample.MVAproject
