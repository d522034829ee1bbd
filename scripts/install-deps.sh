#!/usr/bin/env bash
# Installs every package the build, the program and the tests need (Debian 12, as root).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libsqlcipher-dev sqlcipher
  libpq-dev postgresql postgresql-client
  libqrencode-dev libzint-dev libzip-dev libexpat1-dev libfreexl-dev libgsf-1-dev libturbojpeg0-dev libjpeg62-turbo-dev zlib1g-dev libicu-dev libcsv-dev libqpdf-dev
  fonts-noto-cjk
  libzxing-dev poppler-utils xvfb xauth time
  cups-daemon cups-client printer-driver-cups-pdf
  parallel qpdf openssh-client openssh-server
  help2man lintian
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
