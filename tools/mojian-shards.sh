#!/usr/bin/env bash
# Runs one mojian-batch export or PDF as shards, each on a contiguous range of the sheet's data
# rows (--rows), through GNU parallel: over the local cores, or over several machines reachable
# by ssh. Every shard writes its own rows' files into the same folder; a PDF's shards are
# joined in sheet order with qpdf. The result is the same as one run of the whole sheet.
#
# Over ssh a shard starts in the remote user's home, not in the caller's folder: every path is
# therefore made absolute before it leaves this machine, every machine is checked first (the
# same sheet and template database byte for byte, the output folder the very one this machine
# sees), and every file a shard reports is looked for here afterwards. A machine that fails
# any of this is named and the run exits 1.
set -euo pipefail

me=mojian-shards.sh
usage() {
  cat <<'EOF'
usage: mojian-shards.sh [--shards N] [--jobs N] [--sshloginfile FILE] [--batch PATH]
                        [--program-folder DIR] export|pdf --sheet FILE --header-row N --out OUT
                        [other options of mojian-batch export|pdf]
Runs one mojian-batch export or pdf as shards of contiguous data rows through GNU parallel.
Options:
  --shards N            number of shards (default: the local cores)
  --jobs N              shards run at once on each machine (default: one per core)
  --sshloginfile FILE   run the shards on the machines listed in FILE (GNU parallel's format);
                        every machine needs mojian-batch, the program folder, the sheet and the
                        output folder at the same absolute paths (a shared folder); each is
                        checked before the first shard starts
  --batch PATH          the mojian-batch to run (default: the one of this source tree's build,
                        else mojian-batch on PATH)
  --program-folder DIR  the program folder every shard uses (default: the one mojian-batch
                        uses here, passed on to every machine)
  -h, --help            this text
Relative paths are taken from the current folder on every machine.
Exit status: 0 done, 2 wrong usage, 1 failure.
EOF
}
usage_error() {
  echo "$me: $*" >&2
  echo "详见 $me --help" >&2
  exit 2
}
fail() {
  echo "$me: $*" >&2
  exit 1
}
# The value of option $1, refused when missing or when it is the next option.
value_of() {
  [ $# -ge 2 ] && [ -n "$2" ] && [[ "$2" != --* ]] || usage_error "$1 needs a value"
  printf '%s' "$2"
}
absolute() {
  case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "${1#./}" ;; esac
}

shards=$(nproc)
jobs=""
sshloginfile=""
batch=""
folder=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --shards) shards=$(value_of "$@"); shift 2 ;;
    --jobs) jobs=$(value_of "$@"); shift 2 ;;
    --sshloginfile) sshloginfile=$(value_of "$@"); shift 2 ;;
    --batch) batch=$(value_of "$@"); shift 2 ;;
    --program-folder) folder=$(value_of "$@"); shift 2 ;;
    export|pdf) break ;;
    *) usage_error "unknown option $1" ;;
  esac
done
[ $# -gt 0 ] || usage_error "export or pdf expected"
command=$1; shift
case "$shards" in ''|*[!0-9]*|0) usage_error "--shards takes a positive number" ;; esac
case "$jobs" in *[!0-9]*) usage_error "--jobs takes a positive number" ;; esac
[ -z "$sshloginfile" ] || [ -f "$sshloginfile" ] || fail "the ssh login file does not exist: $sshloginfile"

# The options the script needs to know are made absolute; everything else goes to every shard
# unchanged.
sheet=""; header=""; out=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --sheet) sheet=$(value_of "$@"); args+=(--sheet); shift ;;
    --header-row) header=$(value_of "$@"); args+=("$1" "$2"); shift 2; continue ;;
    --out) out=$(value_of "$@"); args+=(--out); shift ;;
    --program-folder) folder=$(value_of "$@"); shift 2; continue ;;
    --rows|--per-row) usage_error "$1 is chosen by the shards" ;;
    *) args+=("$1"); shift; continue ;;
  esac
  # --sheet or --out: their value, absolute.
  [ "$1" != - ] || usage_error "a shard cannot read or write standard input or output"
  args+=("$(absolute "$1")"); shift
done
[ -n "$sheet" ] && [ -n "$header" ] && [ -n "$out" ] || usage_error "--sheet, --header-row and --out are needed"
sheet=$(absolute "$sheet"); out=$(absolute "$out")
[ -f "$sheet" ] || fail "the sheet does not exist: $sheet"

if [ -z "$batch" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  if [ -x "$here/../build/bin/mojian-batch" ]; then batch="$here/../build/bin/mojian-batch"
  else batch=$(command -v mojian-batch) || fail "mojian-batch is not installed (give its path with --batch)"
  fi
fi
[ -f "$batch" ] && [ -x "$batch" ] || fail "mojian-batch not found: $batch"
batch=$(cd "$(dirname "$batch")" && pwd)/$(basename "$batch")

# The program folder mojian-batch would choose here: its own folder when the user may write
# there, else the user's data folder; named explicitly so that no machine picks its own.
if [ -z "$folder" ]; then
  own=$(dirname "$batch")
  if [ -f "$own/data/mb.mdb" ] && [ -w "$own" ] && [ -n "$(find "$own" -maxdepth 0 -perm -u+w)" ]; then
    folder=$own
  else
    folder=${XDG_DATA_HOME:-$HOME/.local/share}/mojian
  fi
fi
folder=$(absolute "$folder")
[ -f "$folder/data/mb.mdb" ] || fail "no template database in the program folder: $folder/data/mb.mdb"

# Where the files go: the output folder, or the folder of the PDF.
if [ "$command" = export ]; then outdir=$out; else outdir=$(dirname "$out"); fi
mkdir -p -- "$outdir" || fail "the output folder cannot be made: $outdir"

# Shard K (parallel counts from 1) of a PDF writes OUT.shard-K.pdf beside OUT; a killed shard
# leaves its scratch file (.OUT.shard-K.pdf.mojian-XXXXXX) beside it. Both are removed on the
# way out, and those of an earlier killed run before this one starts.
name=$(basename "$out")
part_prefix="${out%.pdf}.shard-"
remove_parts() {
  [ "$command" = pdf ] || return 0
  local base=${name%.pdf}
  rm -f -- "$part_prefix"[0-9]*.pdf "$outdir/.$base.shard-"[0-9]*.pdf.mojian-* "$outdir/.$name.joining-"*
}
scratch=$(mktemp -d)
running=""
cleanup() {
  [ -z "$running" ] || kill "$running" 2>/dev/null || true
  rm -rf "$scratch"
  remove_parts
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
remove_parts

parallel_options=(--halt now,fail=1)
[ -n "$sshloginfile" ] && parallel_options+=(--sshloginfile "$sshloginfile")

sum_of() { printf '%s %s' "$(wc -c <"$1")" "$(sha256sum <"$1" | cut -d' ' -f1)"; }

# Every machine, before any work: the program and the folders where they are here, the same
# sheet (the row ranges come from this machine's copy) and the same template database, and an
# output folder that is this one (a file made there shows up here).
if [ -n "$sshloginfile" ]; then
  check='batch=$1 folder=$2 sheet=$3 outdir=$4
checksum() { printf "%s %s" "$(wc -c <"$1")" "$(sha256sum <"$1" | cut -d" " -f1)"; }
[ -x "$batch" ] && echo "batch ok"
[ -f "$folder/data/mb.mdb" ] && echo "store $(checksum "$folder/data/mb.mdb")"
[ -f "$sheet" ] && echo "sheet $(checksum "$sheet")"
mkdir -p "$outdir" 2>/dev/null && probe=$(mktemp "$outdir/.mojian-shards-probe-XXXXXX" 2>/dev/null) && echo "probe $probe"
true'
  parallel --nonall --tag --sshloginfile "$sshloginfile" --quote sh -c "$check" sh "$batch" "$folder" "$sheet" "$outdir" \
    >"$scratch/check" || fail "a machine of $sshloginfile could not be reached or checked"
  store_sum=$(sum_of "$folder/data/mb.mdb"); sheet_sum=$(sum_of "$sheet")
  # The machines as parallel names them in its tags: each login without its "N/" of cores.
  hosts=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^#/d' -e '/^$/d' -e 's|^[0-9][0-9]*/||' "$sshloginfile" | sort -u)
  wrong=0
  has() { grep -qxF "$host"$'\t'"$1" "$scratch/check"; }
  while IFS= read -r host; do
    [ "$host" = : ] && shown="this machine" || shown=$host
    if ! cut -f1 "$scratch/check" | grep -qxF -- "$host"; then
      echo "$me: $shown: no answer to the check (can it run sh, sha256sum and mktemp?)" >&2; wrong=1; continue
    fi
    probe=$(grep -F "$host"$'\t'"probe " "$scratch/check" | head -1 | cut -f2 | cut -d' ' -f2- || true)
    if [ -n "$probe" ] && [ -e "$probe" ]; then rm -f -- "$probe"
    else echo "$me: $shown: $outdir is not the output folder this machine sees (a shared folder is needed)" >&2; wrong=1
    fi
    has "batch ok" || { echo "$me: $shown: mojian-batch not found at $batch" >&2; wrong=1; }
    has "store $store_sum" \
      || { echo "$me: $shown: the template database $folder/data/mb.mdb is missing or not the same as here" >&2; wrong=1; }
    has "sheet $sheet_sum" || { echo "$me: $shown: the sheet $sheet is missing or not the same as here" >&2; wrong=1; }
  done <<<"$hosts"
  [ "$wrong" = 0 ] || exit 1
fi

# The data rows' sheet numbers, in sheet order: the first column of the sheet listing.
"$batch" --program-folder "$folder" sheet "$sheet" --header-row "$header" >"$scratch/rows" \
  || fail "the sheet could not be read: $sheet"
mapfile -t numbers < <(tail -n +2 "$scratch/rows" | cut -f1)
count=${#numbers[@]}
[ "$count" -gt 0 ] || fail "the sheet has no data rows"
[ "$shards" -le "$count" ] || shards=$count

# Contiguous ranges of nearly equal size: shard k gets rows [k·count/shards, (k+1)·count/shards).
ranges=()
for ((k = 0; k < shards; k++)); do
  first=$((k * count / shards)); last=$(((k + 1) * count / shards - 1))
  ranges+=("${numbers[first]}-${numbers[last]}")
done

# Each output line is tagged with its shard's number, and the job log says where the shard ran,
# so that a file that is not here is blamed on its machine. "{}" is where parallel puts each
# range; --quote keeps blanks and Chinese in paths whole, on this machine and through ssh alike.
[ -n "$jobs" ] && parallel_options+=(--jobs "$jobs")
parallel_options+=(--keep-order --tagstring '{#}' --joblog "$scratch/jobs")
shard_args=("${args[@]}")
if [ "$command" = pdf ]; then
  shard_args=()
  for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --out ]; then i=$((i + 1)); continue; fi
    shard_args+=("${args[i]}")
  done
  shard_args+=(--out "${part_prefix}{#}.pdf")
fi
parallel "${parallel_options[@]}" --quote "$batch" --program-folder "$folder" "$command" "${shard_args[@]}" \
  --rows {} ::: "${ranges[@]}" >"$scratch/written" &
running=$!
wait "$running" || { running=""; fail "a shard failed (see above)"; }
running=""

# Every file a shard reports must be where this machine looks.
missing=0
while IFS=$'\t' read -r shard file; do
  [ -n "$file" ] && [ ! -f "$file" ] || continue
  host=$(awk -F'\t' -v k="$shard" 'NR > 1 && $1 == k { print $2 }' "$scratch/jobs")
  [ "$host" = : ] || [ -z "$host" ] && host="this machine"
  echo "$me: $host wrote $file where this machine does not see it" >&2
  missing=1
done <"$scratch/written"
[ "$missing" = 0 ] || exit 1

if [ "$command" = export ]; then
  cut -f2- "$scratch/written"
  exit 0
fi

# PDF: the parts joined in sheet order into a scratch file that then takes OUT's name; the
# first part's document information (title, creator) is the whole's.
parts=()
for ((k = 1; k <= shards; k++)); do parts+=("$part_prefix$k.pdf"); done
joining=$(mktemp "$outdir/.$name.joining-XXXXXX")
qpdf --warning-exit-0 "${parts[0]}" --pages "${parts[@]}" -- "$joining" || fail "the parts could not be joined"
chmod --reference="${parts[0]}" "$joining"
mv -f -- "$joining" "$out"
echo "$out"
