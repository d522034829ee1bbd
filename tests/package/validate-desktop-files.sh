#!/usr/bin/env bash
# The menu entry and the AppStream data as the package ships them pass the desktop's own checkers.
# Usage: validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop-file-validate "$1"
# No network: the checker would otherwise try to reach the URLs it finds.
appstreamcli validate --no-net "$2"
