#!/usr/bin/env bash
# A PDF printer of its own for the tests: a private CUPS scheduler in DIR, reached through the
# socket DIR/cups.sock only (no port; the machine's own scheduler and queues are not touched),
# with one queue whose cups-pdf backend writes each job as a PDF into DIR/out.
#
#   pdf-printer.sh start DIR   prints the socket's path and the queue's name, one a line, once
#                              the queue accepts jobs
#   pdf-printer.sh stop DIR    ends that scheduler and removes what start left outside DIR
#
# cups-pdf reads its settings only from /etc/cups, from a file named after the queue: each DIR
# gets a queue name of its own, so that runs side by side never share a file there, and stop
# removes that file again.
#
# Every wait is bounded, so a slow or broken scheduler fails the caller instead of hanging it.
# Needs cups-daemon, cups-client and printer-driver-cups-pdf (scripts/install-deps.sh).
set -euo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
dir=$(realpath -m "$dir")
queue="MojianPDF_$(printf '%s' "$dir" | md5sum | cut -c1-12)"
backendConf="/etc/cups/cups-pdf-$queue.conf"

stop() {
  rm -f "$backendConf"
  [ -f "$dir/cupsd.pid" ] || return 0
  local pid
  pid=$(cat "$dir/cupsd.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/cupsd.pid"
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi
[ "$command" = start ] || { echo "unknown command: $command" >&2; exit 2; }

for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "$tool is missing: scripts/install-deps.sh installs CUPS" >&2; exit 3; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] ||
  { echo "the cups-pdf backend is missing: scripts/install-deps.sh installs printer-driver-cups-pdf" >&2; exit 3; }
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$ppd" ] || { echo "$ppd is missing" >&2; exit 3; }
export PATH="$PATH:/usr/sbin"

stop
mkdir -p "$dir"/{etc/ppd,spool/tmp,spool/cups-pdf,cache,state,log,out}
# The scheduler hands jobs to filters running as lp: they must reach the spool and the output.
chmod 0755 "$dir" "$dir"/*
chmod 1777 "$dir/spool/tmp" "$dir/out"
socket="$dir/cups.sock"

cat >"$dir/etc/cupsd.conf" <<EOF
Listen $socket
Browsing No
WebInterface No
LogLevel warn
MaxJobs 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
EOF
# Every job lands in out/ as job_<number>-<title>.pdf; the backend's spool and log stay in DIR.
mkdir -p /etc/cups
cat >"$backendConf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/spool/cups-pdf
Log $dir/log
GSTmp $dir/spool/tmp
Label 2
Grp root
UserUMask 0000
AnonUMask 0000
EOF

setsid /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
  </dev/null >>"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

# The scheduler answers within seconds even on a loaded machine; give it twenty.
for _ in $(seq 200); do
  if [ -S "$socket" ] && timeout 5 lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"; then
    break
  fi
  kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || { echo "cupsd ended at start:" >&2; cat "$dir/log/"* >&2; exit 4; }
  sleep 0.1
done
timeout 5 lpstat -h "$socket" -r 2>/dev/null | grep -q "is running" ||
  { echo "cupsd did not answer within 20 s" >&2; stop; exit 4; }

timeout 20 lpadmin -h "$socket" -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" -o printer-error-policy=abort-job ||
  { echo "lpadmin could not add the queue:" >&2; cat "$dir/log/error_log" >&2 2>/dev/null; stop; exit 4; }
for _ in $(seq 100); do
  timeout 5 lpstat -h "$socket" -a "$queue" 2>/dev/null | grep -q "accepting" && break
  sleep 0.1
done
timeout 5 lpstat -h "$socket" -a "$queue" 2>/dev/null | grep -q "accepting" ||
  { echo "the queue $queue does not accept jobs" >&2; stop; exit 4; }
printf "%s\n%s\n" "$socket" "$queue"
