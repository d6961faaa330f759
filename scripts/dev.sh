#!/usr/bin/env bash
# Sets everything up on a Debian machine (missing packages, configure, build), then plays
# the game or runs every test: once in the normal build, then again in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both.
#   bash scripts/dev.sh play [razuzo options]
#   bash scripts/dev.sh test
#   bash scripts/dev.sh package   (the Debian package, build/razuzo_VERSION_ARCH.deb)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RAZUZO_BUILD_DIR:-$root/build}"
sanitize_build="${RAZUZO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="$(nproc)"
packages=(cmake ninja-build clang libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libfmt-dev libcli11-dev libsqlite3-dev libsdl2-dev
          libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont sox
          libcairo2-dev libsodium-dev fonts-dejavu-core pkg-config xvfb libebur128-dev
          dpkg-dev file help2man desktop-file-utils appstream clang-format)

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

# configure_and_build DIR [cmake options]
configure_and_build() {
  local dir="$1"
  shift
  # Clang: GCC 12 destroys some temporaries of a co_await expression twice.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DRAZUZO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The checking build: -O1 with line tables only builds its slowest files a fifth faster than
# -O2 -g, and every report still has its file and line. No benchmarks: under ASan they mean nothing.
build_sanitize() {
  configure_and_build "$sanitize_build" -DRAZUZO_SANITIZE=ON -DRAZUZO_BENCH=OFF \
                      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
}

# ctest in DIR; its summary is the last thing it prints.
run_tests() {
  echo "== tests in $1"
  (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

# A coroutine that keeps a reference into the frame of a call that has returned is caught by
# detect_stack_use_after_return. Leaks that system libraries keep on purpose are suppressed by
# scripts/lsan.supp, which says why for each. Undefined behaviour stops the test with a stack.
run_sanitized_tests() {
  ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1" \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_tests "$sanitize_build"
}

command="${1:-play}"
shift || true
install_missing
configure_and_build "$build"
case "$command" in
  play)
    exec "$build/app/razuzo" "$@"
    ;;
  test)
    failed=0
    echo "== format"
    bash "$root/scripts/format.sh" check || failed=1
    run_tests "$build" || failed=1
    build_sanitize
    run_sanitized_tests || failed=1
    exit "$failed"
    ;;
  package)
    (cd "$build" && cpack)
    ;;
  *)
    echo "usage: bash scripts/dev.sh play|test|package" >&2
    exit 2
    ;;
esac
