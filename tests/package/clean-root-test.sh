#!/usr/bin/env bash
# The package on a machine that has nothing but Debian 12 and the package's own dependencies:
# mmdebstrap makes a clean bookworm root, apt installs the .deb there (so Depends must be
# complete), and inside it, as an ordinary user, mojian-batch exports the example template whose
# reference background is a TIFF and whose seal is a WebP picture (both need Qt's image format
# plugins: a picture that cannot be decoded stops the export), and mojian --screenshot starts the
# window under Xvfb.
#
# Run by hand before a release (it downloads the packages, a few minutes; CI's time cannot hold
# it), as root, after a build:
#   bash tests/package/clean-root-test.sh [BUILD_DIR] [MIRROR]
# Needs mmdebstrap, cwebp (webp) and ppm2tiff (libtiff-tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-${MOJIAN_BUILD_DIR:-$root/build}}" && pwd)
mirror=${2:-http://deb.debian.org/debian}

fail() { echo "clean root test FAILED: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run it as root (mmdebstrap, chroot)"
for tool in mmdebstrap cwebp ppm2tiff; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install mmdebstrap webp libtiff-tools)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== package"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null) || fail "cpack"
deb=$(ls "$work"/deb/mojian_*.deb)
echo "   $(basename "$deb")"

echo "== pictures: a TIFF background and a WebP seal"
# A 64 × 48 orange picture as a PPM, converted by the formats' own tools.
{ printf 'P6\n64 48\n255\n'; for _ in $(seq $((64 * 48))); do printf '\377\240\000'; done; } >"$work/orange.ppm"
ppm2tiff "$work/orange.ppm" "$work/背景.tiff"
cwebp -quiet "$work/orange.ppm" -o "$work/印章.webp"
# The template database of the test: the example template with those two pictures. The
# background is kept by its path, where the root gets it.
mkdir -p "$work/folder/data"
"$build/tools/mojian-mkdb" --sample --background /srv/mojian-test/背景.tiff --seal "$work/印章.webp" \
  "$work/folder/data/mb.mdb" >/dev/null || fail "mojian-mkdb"

cat >"$work/inside.sh" <<'EOF'
#!/bin/sh
# Runs in the clean root as the ordinary user tester.
set -eu
cd "$HOME"
export LANG=C.UTF-8
cp -r /srv/mojian-test/folder "$HOME/程序目录"
mkdir -p "$HOME/程序目录/ini" "$HOME/程序目录/tmp"
echo "== mojian-batch export (TIFF background, WebP seal)"
mojian-batch --quiet --program-folder "$HOME/程序目录" export --template MB000001 --sheet /opt/mojian/示例名单.xlsx \
  --header-row 1 --out "$HOME/证书图片"
count=$(find "$HOME/证书图片" -name '*.jpg' -size +10k | wc -l)
[ "$count" -ge 1 ] || { echo "no certificate exported" >&2; exit 1; }
echo "   $count certificates"
echo "== mojian --screenshot under Xvfb"
timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" mojian --screenshot "$HOME/shot.png"
[ -s "$HOME/shot.png" ] || { echo "the window did not start" >&2; exit 1; }
echo "   window shown"
EOF

echo "== a clean Debian 12 root, the package installed by apt, the checks inside"
mmdebstrap --variant=apt --include=xvfb,xauth --mode=root \
  --customize-hook='mkdir -p "$1/srv/mojian-test"' \
  --customize-hook="copy-in $deb $work/folder $work/inside.sh $work/背景.tiff /srv/mojian-test/" \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q /srv/mojian-test/mojian_*.deb >/dev/null"' \
  --customize-hook='chroot "$1" useradd -m tester' \
  --customize-hook='chroot "$1" chmod -R a+rX /srv/mojian-test' \
  --customize-hook='chroot "$1" runuser -l tester -c "sh /srv/mojian-test/inside.sh"' \
  bookworm /dev/null "$mirror" || fail "see above"
echo "clean root test passed"
