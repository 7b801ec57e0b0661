#!/usr/bin/env bash
# Opens the window when there is a display. Without one, shows the command-line tool doing the
# window's job on the bundled example: the POV-Ray terrain injected into the example project.
set -euo pipefail
build=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/src/app/loamgraft" ]; then
  exec "$build/src/app/loamgraft"
fi
cli="$build/src/cli/loamgraft-cli"
out="$build/example-injected.MVAproject"
echo "No display found: running the command-line tool on the example project instead."
echo
echo "\$ loamgraft-cli inject examples/sample.MVAproject examples/terrain.tga -o $out"
"$cli" inject examples/sample.MVAproject examples/terrain.tga -o "$out"
echo
echo "\$ loamgraft-cli info $out"
"$cli" info "$out"
