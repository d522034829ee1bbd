#!/usr/bin/env bash
# Builds the Debian package from an existing build folder, has lintian judge it (no error may
# remain), installs it with apt, checks the hardening of the installed executables, uses it as an
# ordinary user (the batch command, one exported certificate, the window offscreen), checks that
# the user's data folder was filled and the installed folder left as it was, and removes it again;
# then runs the shard script over ssh (shards-ssh-test.sh).
# Needs root (CI has it); skips with a message where that or useradd is not possible.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MOJIAN_BUILD_DIR:-$root/build}

skip() { echo "package test SKIPPED: $*"; exit 0; }
fail() { echo "package test FAILED: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v useradd >/dev/null || skip "useradd is missing"
dpkg-query -W -f='${Status}' mojian 2>/dev/null | grep -q 'install ok installed' \
  && skip "a mojian package is installed already; the test would replace it"

work=$(mktemp -d)
user=mojian-test-$$
cleanup() {
  apt-get -o DPkg::Lock::Timeout=600 remove -y -q mojian >/dev/null 2>&1 || true
  userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== package"
(cd "$build" && cpack -G DEB -B "$work" >/dev/null) || fail "cpack"
deb=$(ls "$work"/mojian_*.deb)
echo "   $(basename "$deb")"

echo "== lintian"
if command -v lintian >/dev/null; then
  # Errors fail the test; warnings are shown. The package's own overrides say why /opt.
  lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.txt" \
    || fail "lintian found errors"
  echo "   $(grep -c '^E:' "$work/lintian.txt" || true) errors, $(grep -c '^W:' "$work/lintian.txt" || true) warnings"
else
  fail "lintian is missing (scripts/install-deps.sh installs it)"
fi
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "$deb" >/dev/null \
  || fail "apt-get install $deb"
for f in /usr/bin/mojian /usr/bin/mojian-batch /opt/mojian/mojian /opt/mojian/mojian-sheet-reader /opt/mojian/help.txt /opt/mojian/data/mb.mdb \
  "/opt/mojian/示例名单.xlsx" "/opt/mojian/backgrounds/荣誉证书.jpg" /usr/share/applications/org.mojian.Mojian.desktop \
  /usr/share/metainfo/org.mojian.Mojian.metainfo.xml /usr/share/icons/hicolor/256x256/apps/mojian.png; do
  [ -e "$f" ] || fail "not installed: $f"
done
echo "== hardening of the installed executables"
bash "$root/tests/package/check-hardening.sh" /opt/mojian/mojian /opt/mojian/mojian-batch /opt/mojian/mojian-sheet-reader \
  || fail "an executable lacks Debian's hardening"
installed() { find /opt/mojian -printf '%p %s %m %T@\n' | sort; }
before=$(installed)

useradd -m "$user" 2>/dev/null || skip "useradd $user failed"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() { (cd "$home" && runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  LANG=C.UTF-8 "$@"); }

echo "== mojian-batch templates"
as_user mojian-batch templates | tee "$work/templates.txt"
grep -q $'^MB000001\t荣誉证书（示例）$' "$work/templates.txt" || fail "the example template is not listed"

echo "== mojian-batch export"
as_user mojian-batch export --template MB000001 --out "$home/证书图片" --sheet "$home/.local/share/mojian/示例名单.xlsx" \
  --header-row 1 >/dev/null || fail "export"
count=$(find "$home/证书图片" -name '*.jpg' -size +10k | wc -l)
[ "$count" -ge 1 ] || fail "no certificate exported"
echo "   $count certificates"

echo "== mojian --screenshot"
as_user timeout 120 mojian --screenshot "$home/shot.png" 2>&1 | tee "$work/gui.txt"
[ -s "$home/shot.png" ] || fail "the window did not start (no screenshot)"
# The example's reference picture must be found in the installation, not in the build folder.
! grep -q "Reference background not drawn" "$work/gui.txt" || fail "the example's background is missing"

echo "== data folder and installation"
data=$home/.local/share/mojian
for f in data/mb.mdb 示例名单.xlsx ini tmp; do
  [ -e "$data/$f" ] || fail "missing in the user's data folder: $f"
done
[ "$(stat -c %U "$data/data/mb.mdb")" = "$user" ] || fail "the copied database is not the user's"
[ "$(installed)" = "$before" ] || fail "the installed folder changed"

echo "== remove"
apt-get -o DPkg::Lock::Timeout=600 remove -y -q mojian >/dev/null || fail "apt-get remove"
[ ! -e /opt/mojian/mojian ] && [ ! -e /usr/bin/mojian ] || fail "files left after removal"

echo "== the shard script over ssh"
bash "$root/tests/package/shards-ssh-test.sh" "$build" || fail "shards over ssh"
echo "package test passed"
