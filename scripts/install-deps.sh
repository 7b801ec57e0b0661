#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Loamgraft need, but only the
# ones that are missing. Runs apt-get as root directly, else through sudo; when neither can be
# used it prints the command to run and stops.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev
  clang libclang-rt-14-dev clang-format-14
  fonts-dejavu-core
  time
  xvfb libxtst-dev openbox shared-mime-info
  # Height fields written by other tools, for the tests only (tests/heightfield/make_fixtures.py).
  python3 python3-numpy python3-gdal gdal-bin imagemagick netpbm libopenexr-dev
  groff-base man-db bash-completion
  dpkg-dev file lintian
)
# The manual pages are rendered by groff (also as text for the Windows zip); the tests read them
# with man, complete command lines with bash-completion, and pack and check the Debian package
# (dpkg-shlibdeps works out its dependencies, lintian judges it).
# Extra packages for a task can be named on the command line: the Makefile names the Windows
# build's (mingw-w64, its zlib, wine, NSIS) for `make windows`.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
