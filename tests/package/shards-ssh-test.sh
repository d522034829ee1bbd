#!/usr/bin/env bash
# tools/mojian-shards.sh over ssh: a private sshd on a loopback port, started here as an ordinary
# user (its own host key, its own authorised key, no PAM) and stopped again, serves as a second
# machine. A 400-row export with relative paths, started from a folder that is not the remote
# home, must put every file where the caller looks; a PDF's joined parts keep the document
# information; a "machine" that sees another output folder and sheet (a mount namespace) must
# be named and stop the run before any file is written; usage errors say what is wrong.
# As root the test runs itself as a temporary ordinary user. Usage: shards-ssh-test.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-${MOJIAN_BUILD_DIR:-$root/build}}" && pwd)
shards=$root/tools/mojian-shards.sh

skip() { echo "shards test SKIPPED: $*"; exit 0; }
fail() { echo "shards test FAILED: $*" >&2; exit 1; }

[ -x /usr/sbin/sshd ] || skip "openssh-server is not installed"
command -v parallel >/dev/null || skip "GNU parallel is not installed"

if [ "$(id -u)" -eq 0 ]; then
  # sshd started by an ordinary user can log in only that user: the whole test runs as one.
  user=mojian-shards-$$
  useradd -m "$user" 2>/dev/null || skip "useradd $user failed"
  trap 'userdel -r "$user" >/dev/null 2>&1 || true' EXIT
  # A copy the user can read, laid out as the tree: the script, this test and the build's program folder.
  copy=$(mktemp -d)
  mkdir -p "$copy/tools" "$copy/tests/package" "$copy/build"
  cp "$shards" "$copy/tools/"; cp "$0" "$copy/tests/package/"; cp -r "$build/bin" "$copy/build/bin"
  chown -R "$user" "$copy"
  status=0
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$(getent passwd "$user" | cut -d: -f6)" SHELL=/bin/sh LANG=C.UTF-8 \
    bash "$copy/tests/package/$(basename "$0")" "$copy/build" || status=$?
  rm -rf "$copy"
  exit "$status"
fi

work=$(mktemp -d)
sshd_pid=""
cleanup() {
  [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
program=$work/program
cp -r "$build/bin" "$program"
batch=$program/mojian-batch
export QT_QPA_PLATFORM=offscreen

echo "== usage"
expect() { # STATUS TEXT COMMAND...: the command exits with STATUS and says TEXT on either stream
  local status=$1 text=$2; shift 2
  local got=0
  "$@" >"$work/said" 2>&1 || got=$?
  [ "$got" = "$status" ] && grep -qF -- "$text" "$work/said" \
    || fail "$* gave $got, not $status with \"$text\": $(head -c 400 "$work/said")"
}
expect 0 "usage: mojian-shards.sh" bash "$shards" --help
expect 2 "--shards needs a value" bash "$shards" --shards
expect 2 "--out needs a value" bash "$shards" --batch "$batch" export --sheet x.csv --header-row 1 --out
expect 2 "详见 mojian-shards.sh --help" bash "$shards" --batch "$batch" export --sheet x.csv --header-row 1
expect 1 "the sheet does not exist: $work/nowhere.csv" \
  bash -c 'cd "$1" && bash "$2" --batch "$3" export --sheet nowhere.csv --header-row 1 --out o' _ "$work" "$shards" "$batch"
touch "$work/x.csv"
expect 1 "mojian-batch not found: $work/none/mojian-batch" \
  bash "$shards" --batch "$work/none/mojian-batch" export --sheet "$work/x.csv" --header-row 1 --out "$work/o"

echo "== a private sshd on a loopback port"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/id"
cp "$work/id.pub" "$work/authorized_keys"
started=""
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  cat >"$work/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
EOF
  cat >"$work/ssh_config" <<EOF
Host shard-host
  HostName 127.0.0.1
  Port $port
  IdentityFile $work/id
  IdentitiesOnly yes
  UserKnownHostsFile /dev/null
  StrictHostKeyChecking no
  LogLevel ERROR
  BatchMode yes
  ConnectTimeout 10
EOF
  # Never outlives the test, even if the trap does not run.
  timeout 600 /usr/sbin/sshd -D -e -f "$work/sshd_config" 2>>"$work/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    if ssh -F "$work/ssh_config" shard-host true 2>/dev/null; then started=1; break; fi
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "$started" ] || break
  kill "$sshd_pid" 2>/dev/null || true; sshd_pid=""
done
[ -n "$started" ] || fail "sshd did not start: $(tail -3 "$work/sshd.log")"
echo "2/ssh -F $work/ssh_config shard-host" >"$work/hosts"

# 400 rows of the example's columns, cycling through its rows.
caller=$work/caller
mkdir -p "$caller"
"$batch" --program-folder "$program" sheet "$program/示例名单.xlsx" --header-row 1 >"$work/example.tsv"
awk -F'\t' 'function q(s) { gsub(/"/, "\"\"", s); return "\"" s "\"" }
  NR == 1 { line = ""; for (i = 2; i <= NF; i++) line = line (i > 2 ? "," : "") q($i); print line; next }
  { rows[n++] = $0 }
  END { for (r = 0; r < 400; r++) { split(rows[r % n], f, "\t"); line = ""
          for (i = 2; i <= length(f); i++) line = line (i > 2 ? "," : "") q(f[i]); print line } }' \
  "$work/example.tsv" >"$caller/名单 400.csv"

echo "== 400 rows over ssh, relative paths"
(cd "$caller" && bash "$shards" --shards 4 --sshloginfile "$work/hosts" --batch "$batch" --program-folder "$program" \
  export --template MB000001 --sheet "名单 400.csv" --header-row 1 --out "证书 图片" --size 400x286) \
  >"$work/listed" 2>"$work/shards.err" || fail "the ssh run failed: $(tail -5 "$work/shards.err")"
[ "$(find "$caller/证书 图片" -name '*.jpg' | wc -l)" = 400 ] || fail "not 400 pictures in the caller's folder"
[ "$(wc -l <"$work/listed")" = 400 ] || fail "not 400 files listed"
while IFS= read -r file; do [ -s "$file" ] || fail "listed but not here: $file"; done <"$work/listed"
[ -z "$(find "$HOME" -name '*.jpg')" ] || fail "the shards wrote into the remote home: $(find "$HOME" -name '*.jpg' | head -3)"
echo "   400 pictures where the caller looks"

echo "== a PDF over ssh keeps the document information"
(cd "$caller" && "$batch" --program-folder "$program" pdf --template MB000001 --sheet "$program/示例名单.xlsx" \
  --header-row 1 --out one.pdf >/dev/null 2>&1) || fail "the single PDF"
# What a killed shard of an earlier run left: its part and the part's scratch file.
touch "$caller/all.shard-1.pdf" "$caller/.all.shard-2.pdf.mojian-Ab12Cd"
(cd "$caller" && bash "$shards" --shards 2 --sshloginfile "$work/hosts" --batch "$batch" --program-folder "$program" \
  pdf --template MB000001 --sheet "$program/示例名单.xlsx" --header-row 1 --out all.pdf) >/dev/null 2>"$work/shards.err" \
  || fail "the sharded PDF: $(tail -5 "$work/shards.err")"
info() { pdfinfo "$1" | grep -E '^(Title|Creator|Producer|Pages):'; }
[ "$(info "$caller/all.pdf")" = "$(info "$caller/one.pdf")" ] \
  || fail "the joined PDF differs: $(info "$caller/all.pdf") / $(info "$caller/one.pdf")"
[ -z "$(find "$caller" -name '*shard*' -o -name '*.mojian-*')" ] || fail "parts left: $(find "$caller" -name '*shard*')"

echo "== a machine that sees other folders is named"
if unshare -rm true 2>/dev/null; then
  # Stands in for ssh: runs the command as ssh would, in a mount namespace where the caller's
  # folder is an empty one of its own, as on a machine without the shared folder.
  cat >"$work/elsewhere" <<'EOF'
#!/bin/bash
while [ $# -gt 0 ]; do case "$1" in -l|-p|-o|-F) shift 2 ;; -*) shift ;; *) break ;; esac; done
shift
[ "${1:-}" != -- ] || shift
export SHELL=/bin/sh # as sshd sets it
exec unshare -rm sh -c 'mount -t tmpfs none "$0" && exec sh -c "$1"' "$MOJIAN_HIDDEN" "$*"
EOF
  chmod +x "$work/elsewhere"
  echo "$work/elsewhere other-machine" >"$work/elsewhere-hosts"
  rm -rf "$caller/证书 图片"
  status=0
  (cd "$caller" && MOJIAN_HIDDEN=$caller bash "$shards" --shards 2 --sshloginfile "$work/elsewhere-hosts" \
    --batch "$batch" --program-folder "$program" export --template MB000001 --sheet "名单 400.csv" --header-row 1 \
    --out "证书 图片" --size 400x286) >/dev/null 2>"$work/shards.err" || status=$?
  [ "$status" = 1 ] || fail "a machine without the caller's folders gave $status"
  grep -q "other-machine: $caller/证书 图片 is not the output folder this machine sees" "$work/shards.err" \
    || fail "the output folder was not blamed: $(cat "$work/shards.err")"
  grep -q "other-machine: the sheet $caller/名单 400.csv is missing or not the same" "$work/shards.err" \
    || fail "the sheet was not blamed: $(cat "$work/shards.err")"
  [ -z "$(find "$caller/证书 图片" -name '*.jpg' 2>/dev/null)" ] || fail "files written despite the check"
else
  echo "   (skipped: no user namespaces here)"
fi
echo "shards test passed"
