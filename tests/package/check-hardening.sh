#!/usr/bin/env bash
# Reads the hardening of executables back from their ELF headers, as Debian's hardening-check
# does: position-independent (PIE), RELRO with immediate binding (BIND_NOW), a stack that cannot
# execute and the stack protector, each in every file; fortified glibc calls (their checking
# entry points among the dynamic symbols) in at least one of them, since a file whose calls give
# the compiler no buffer size to check has none to show. Usage: check-hardening.sh EXECUTABLE...
# MOJIAN_NO_FORTIFY=1 leaves out the fortify check (a Debug build, compiled without optimisation).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-hardening.sh EXECUTABLE..." >&2; exit 2; }
failed=0
fortified=""
for file in "$@"; do
  wrong=()
  header=$(readelf -h -W "$file") || { echo "$file: not an ELF file" >&2; failed=1; continue; }
  dynamic=$(readelf -d -W "$file")
  segments=$(readelf -l -W "$file")
  symbols=$(readelf --dyn-syms -W "$file")
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" && grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || wrong+=("not PIE")
  grep -Eq '\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || wrong+=("no BIND_NOW")
  grep -Eq '^[[:space:]]*GNU_RELRO\b' <<<"$segments" || wrong+=("no RELRO")
  grep -Eq '^[[:space:]]*GNU_STACK[[:space:]].*[[:space:]]RW[[:space:]]' <<<"$segments" || wrong+=("executable stack")
  grep -Eq '[[:space:]]__stack_chk_fail(@|$)' <<<"$symbols" || wrong+=("no stack protector")
  if grep -Eq '[[:space:]]__[a-z0-9_]+_chk(@|$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")"; then
    fortified+=" $file"
  fi
  if [ ${#wrong[@]} -gt 0 ]; then
    echo "$file: $(IFS=,; echo "${wrong[*]}" | sed 's/,/, /g')" >&2
    failed=1
  else
    echo "$file: hardened"
  fi
done
if [ "${MOJIAN_NO_FORTIFY:-0}" != 1 ]; then
  if [ -n "$fortified" ]; then echo "fortified calls in:$fortified"
  else echo "no fortified calls in any of them (built without -D_FORTIFY_SOURCE=2?)" >&2; failed=1
  fi
fi
exit "$failed"
