#!/usr/bin/env bash
# Sets everything up on a Debian machine (missing packages, configure, build), then plays
# the game or runs every test.
#   bash scripts/dev.sh play [razuzo options]
#   bash scripts/dev.sh test
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RAZUZO_BUILD_DIR:-$root/build}"
packages=(cmake ninja-build clang libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libfmt-dev libcli11-dev libsqlite3-dev libsdl2-dev
          libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont sox
          libcairo2-dev fonts-dejavu-core pkg-config xvfb)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
  # Clang: GCC 12 destroys some temporaries of a co_await expression twice.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

command="${1:-play}"
shift || true
install_missing
build_all
case "$command" in
  play)
    exec "$build/app/razuzo" "$@"
    ;;
  test)
    cd "$build"
    ctest --output-on-failure -j "$(nproc)" --timeout 300
    ;;
  *)
    echo "usage: bash scripts/dev.sh play|test" >&2
    exit 2
    ;;
esac
