#!/usr/bin/env bash
# Installs the Debian packages a task of Loamgraft needs, but only the ones that are missing.
# Runs apt-get as root directly, else through sudo; when neither can be used it prints the
# command to run and stops.
#   install-deps.sh run       building and running the two programs (make run, make programs,
#                             make install): a first run waits for no test tool
#   install-deps.sh package   that, and packing the Debian package (make package)
#   install-deps.sh test      all of the above, and what the tests, the benchmarks and the
#                             fuzzers need (make test, make bench, make fuzz)
#   install-deps.sh windows   all of the above, and the Windows build's (make windows,
#                             make test-windows)
# Further words on the command line are packages to install as well.
set -euo pipefail

# Building the window (Qt, with its window-system plugins) and the command-line tool, and the
# font the window shows its texts in.
run_packages=(
  cmake make g++ pkg-config
  qt6-base-dev
  libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev
  fonts-dejavu-core
)
# The Debian package: dpkg-shlibdeps works out its dependencies (with file).
package_packages=(
  dpkg-dev file
)
# The tests and the benchmarks: GoogleTest and Google Benchmark, the peer of the Targa decoder's
# benchmark, clang for the fuzzers, the layout check, GNU time for the programs' benchmark.
# The real-window tests run the window in a virtual X server (with and without a window
# manager) and type into it with XTest.
# Height fields written by other tools, for the tests only (tests/heightfield/make_fixtures.py).
# The manual pages are rendered by groff (also as text for the Windows zip); the tests read them
# with man, complete command lines with bash-completion, install the file type with
# shared-mime-info, and judge the Debian package with lintian.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev
  clang libclang-rt-14-dev clang-format-14
  time
  xvfb libxtst-dev openbox shared-mime-info
  python3 python3-numpy python3-gdal gdal-bin imagemagick netpbm libopenexr-dev
  # POV-Ray renders its own PNG output (+FN and grey, gamma-encoded and linear) for the readers' tests.
  povray
  groff-base man-db bash-completion
  lintian
)
# Windows: mingw-w64 cross-compiles the programs (with its zlib), wine runs them and their tests
# (the window's in a virtual X server), NSIS makes the installer.
windows_packages=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 xvfb nsis
)

packages=()
for word in "$@"; do
  case "$word" in
  run) packages+=("${run_packages[@]}") ;;
  package) packages+=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages+=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  windows) packages+=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  *) packages+=("$word") ;;
  esac
done
[ ${#packages[@]} -gt 0 ] || {
  echo "usage: $0 run|package|test|windows [PACKAGE...]" >&2
  exit 2
}
# With LOAMGRAFT_DEPS_LIST=1, the packages named, one a line, and nothing installed (to count them, say).
if [ "${LOAMGRAFT_DEPS_LIST:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

command -v apt-get >/dev/null || {
  echo "Loamgraft needs these packages, but this is no Debian system: ${missing[*]}" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo=(sudo)
else
  echo "Loamgraft needs some Debian packages. Please install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
