#!/usr/bin/env bash
# Installs the system packages the game needs to build, run and test.
# As root it installs what is missing with apt-get; otherwise it prints the
# apt-get line to run and stops.
#
#   bash scripts/deps.sh        # the game, its tests and benchmarks
#   bash scripts/deps.sh fuzz   # and clang with libFuzzer, for scripts/fuzz.sh
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libstb-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  xvfb xauth
)
# The fuzz targets are built with clang: libFuzzer and clang's sanitizer
# runtimes come in libclang-rt-14-dev.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing system packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
