#!/usr/bin/env bash
# Configures and builds into build/ (or $MOJIAN_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOJIAN_BUILD_DIR:-$root/build}
type=${MOJIAN_BUILD_TYPE:-RelWithDebInfo}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$build" -j2
