#!/usr/bin/env bash
# Builds the artwork generator into /tmp/mojian-artwork (it is not part of the program).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
g++ -std=c++20 -O1 -fPIC -Wall -Wextra "$here/ArtworkGenerator.cpp" -o /tmp/mojian-artwork \
  $(pkg-config --cflags --libs Qt6Gui)
