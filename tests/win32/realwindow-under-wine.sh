#!/usr/bin/env bash
# The Linux build's real-window tests, run against the Windows window program under wine: each
# starts its own X server with a window manager and drives loamgraft.exe there with input
# synthesized at the X server, typing paths as the program sees them (Z:\...); and compare what
# its window shows with the Linux window's pixels, apart from text.
#   realwindow-under-wine.sh REALWINDOW_TESTS WINE_RUN LOAMGRAFT_EXE
#
# Only the flows with a window manager: wine leaves the keyboard focus of a framed window to the
# window manager, so with none the dialogs never get the keyboard (Windows always has one).
set -euo pipefail
tests=$1
wine_run=$2
program=$3
[ -x "$tests" ] || {
  echo "realwindow-under-wine: $tests is not built (make test-windows builds it)" >&2
  exit 1
}
export LOAMGRAFT_WINDOW_COMMAND="$wine_run;--window;$program"
export LOAMGRAFT_WINDOW_PATHS=wine
# How the tests run a program of the window's prefix: its registry holds the display's DPI, which
# the tests at 150 % and 200 % set as Windows's display settings set it.
export LOAMGRAFT_WINE_COMMAND="$wine_run;--window"
"$wine_run" --window-ready
trap '"$wine_run" --window-ready' EXIT
"$tests" --gtest_filter='RealWindow.*/Openbox:ScaledWindow.*/Openbox*:SmallScreen.*/Openbox:WindowLooks.*' --gtest_brief=1
