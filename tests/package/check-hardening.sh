#!/usr/bin/env bash
# Reads the hardening of executables back from their ELF headers, as Debian's hardening-check
# does: position-independent (PIE), RELRO with immediate binding (BIND_NOW), a stack that cannot
# execute, the stack protector and fortified glibc calls (their checking entry points among the
# dynamic symbols). Usage: check-hardening.sh EXECUTABLE...
# MOJIAN_NO_FORTIFY=1 leaves out the fortify check (a Debug build, compiled without optimisation).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-hardening.sh EXECUTABLE..." >&2; exit 2; }
failed=0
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
  [ "${MOJIAN_NO_FORTIFY:-0}" = 1 ] || grep -Eq '[[:space:]]__[a-z0-9_]+_chk(@|$)' \
    <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || wrong+=("not fortified")
  if [ ${#wrong[@]} -gt 0 ]; then
    echo "$file: $(IFS=,; echo "${wrong[*]}" | sed 's/,/, /g')" >&2
    failed=1
  else
    echo "$file: hardened"
  fi
done
exit "$failed"
