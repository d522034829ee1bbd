#!/usr/bin/env bash
# Configures and builds into build/ (or $MOJIAN_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOJIAN_BUILD_DIR:-$root/build}
# Release at -O2 (the level Debian builds packages at) without debug information: the package
# strips it anyway, and a clean build without it is about a fifth faster. A debugger wants
# MOJIAN_BUILD_TYPE=RelWithDebInfo.
type=${MOJIAN_BUILD_TYPE:-Release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
# Qt's moc step keeps a timestamp per target and does not notice a source file added to a
# globbed folder since the last build; without it, it looks at every file again (only changed
# ones are run through moc).
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j2
