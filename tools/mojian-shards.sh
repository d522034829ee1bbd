#!/usr/bin/env bash
# Runs one mojian-batch export or PDF as shards, each on a contiguous range of the sheet's data
# rows (--rows), through GNU parallel: over the local cores, or over several machines reachable
# by ssh. Every shard writes its own rows' files into the same folder; a PDF's shards are
# joined in sheet order with pdfunite. The result is the same as one run of the whole sheet.
#
#   tools/mojian-shards.sh [--shards N] [--jobs N] [--sshloginfile FILE] [--batch PATH] \
#       [--program-folder DIR] export|pdf --sheet FILE --header-row N --out OUT [other options]
#
#   --shards N          number of shards (default: the local cores)
#   --jobs N            shards run at once on each machine (default: parallel's, one per core)
#   --sshloginfile FILE run the shards on the machines listed in FILE (parallel's format);
#                       every machine needs mojian-batch, the program folder, the sheet and the
#                       output folder at the same paths (a shared folder)
#   --batch PATH        the mojian-batch to run (default: the one beside this script's build,
#                       else mojian-batch on PATH)
#   --program-folder DIR  passed to every mojian-batch
set -euo pipefail

shards=$(nproc)
jobs=""
sshloginfile=""
batch=""
prefix=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shards) shards=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --sshloginfile) sshloginfile=$2; shift 2 ;;
    --batch) batch=$2; shift 2 ;;
    --program-folder) prefix=(--program-folder "$2"); shift 2 ;;
    export|pdf) break ;;
    *) echo "mojian-shards: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "mojian-shards: export or pdf expected" >&2; exit 2; }
command=$1; shift
case "$shards" in ''|*[!0-9]*|0) echo "mojian-shards: --shards takes a positive number" >&2; exit 2 ;; esac

if [ -z "$batch" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  if [ -x "$here/../build/bin/mojian-batch" ]; then batch="$here/../build/bin/mojian-batch"
  else batch=$(command -v mojian-batch) || { echo "mojian-shards: mojian-batch not found" >&2; exit 2; }
  fi
fi
batch=$(cd "$(dirname "$batch")" && pwd)/$(basename "$batch")

# The options the script needs to know; everything else goes to every shard unchanged.
sheet=""; header=""; out=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --sheet) sheet=${args[i+1]} ;;
    --header-row) header=${args[i+1]} ;;
    --out) out=${args[i+1]} ;;
    --rows|--per-row) echo "mojian-shards: ${args[i]} is chosen by the shards" >&2; exit 2 ;;
  esac
done
[ -n "$sheet" ] && [ -n "$header" ] && [ -n "$out" ] \
  || { echo "mojian-shards: --sheet, --header-row and --out are needed" >&2; exit 2; }

# The data rows' sheet numbers, in sheet order: the first column of the sheet listing.
mapfile -t numbers < <("$batch" "${prefix[@]}" sheet "$sheet" --header-row "$header" | tail -n +2 | cut -f1)
count=${#numbers[@]}
[ "$count" -gt 0 ] || { echo "mojian-shards: the sheet has no data rows" >&2; exit 1; }
[ "$shards" -le "$count" ] || shards=$count

# Contiguous ranges of nearly equal size: shard k gets rows [k·count/shards, (k+1)·count/shards).
ranges=()
for ((k = 0; k < shards; k++)); do
  first=$((k * count / shards)); last=$(((k + 1) * count / shards - 1))
  ranges+=("${numbers[first]}-${numbers[last]}")
done

parallel_options=(--halt now,fail=1 --keep-order)
[ -n "$jobs" ] && parallel_options+=(--jobs "$jobs")
[ -n "$sshloginfile" ] && parallel_options+=(--sshloginfile "$sshloginfile")

# "{}" is where parallel puts each range; --quote keeps blanks and Chinese in paths whole, on
# this machine and through ssh alike.
if [ "$command" = export ]; then
  parallel "${parallel_options[@]}" --quote "$batch" "${prefix[@]}" export "$@" --rows {} ::: "${ranges[@]}"
  exit
fi

# PDF: shard K (parallel counts from 1) writes OUT.shard-K.pdf beside OUT; the parts are joined
# in sheet order into a scratch file that then takes OUT's name, and are removed in any case.
base="${out%.pdf}"
parts=()
for ((k = 1; k <= shards; k++)); do parts+=("$base.shard-$k.pdf"); done
joining="$base.joining.pdf"
trap 'rm -f "${parts[@]}" "$joining"' EXIT
pdf_args=()
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[i]}" = --out ]; then i=$((i + 1)); continue; fi
  pdf_args+=("${args[i]}")
done
parallel "${parallel_options[@]}" --quote "$batch" "${prefix[@]}" pdf "${pdf_args[@]}" --out "$base.shard-{#}.pdf" \
  --rows {} ::: "${ranges[@]}" >/dev/null
pdfunite "${parts[@]}" "$joining"
mv -f "$joining" "$out"
echo "$out"
