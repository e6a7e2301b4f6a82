#!/usr/bin/env bash
# Times validate, diff and table on packages of N items of the benchmark shape, against
# reading both packages with read, and reports each command's peak resident memory.
#
# usage: bench/tools.sh [N] [PLINTARY]
#   N         items per package (default 100000)
#   PLINTARY  the command line to time (default build/cli/plintary; use a release build)
# GEN_EDM names the generator (default ../shared/bench/gen_edm.py beside the work tree);
# the packages are made in a temporary directory under TMPDIR, removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
n=${1:-100000}
plintary=$(realpath "${2:-$here/../build/cli/plintary}")
gen=${GEN_EDM:-$here/../../shared/bench/gen_edm.py}
work=$(mktemp -d "${TMPDIR:-/tmp}/plintary_tools_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "making two packages of $n items"
python3 "$gen" "$n" >a.json
python3 "$here/revise_edm.py" a.json b.json
"$plintary" create --data a.json -o a.dwf >/dev/null
"$plintary" create --data b.json -o b.dwf >/dev/null
rm a.json b.json
ls -l a.dwf b.dwf

hyperfine --warmup 1 --runs "${RUNS:-5}" -N \
  --command-name "read A and B" "sh -c '$plintary read a.dwf >/dev/null; $plintary read b.dwf >/dev/null'" \
  --command-name "diff A B" "sh -c '$plintary diff a.dwf b.dwf >/dev/null; test \$? = 1'" \
  --command-name "validate A" "sh -c '$plintary validate a.dwf >/dev/null'" \
  --command-name "table A --of bom" "sh -c '$plintary table a.dwf --of bom >/dev/null'"

echo "peak resident memory (KiB):"
for command in "read a.dwf" "diff a.dwf b.dwf" "validate a.dwf" "table a.dwf --of bom" "table a.dwf --of items"; do
  # shellcheck disable=SC2086
  # diff exits 1 when the packages differ, as they do here.
  rss=$( { /usr/bin/time -v "$plintary" $command >/dev/null || true; } 2>&1 | awk '/Maximum resident/ {print $6}')
  printf '  %-24s %s\n' "$command" "$rss"
done
{ "$plintary" diff a.dwf b.dwf || true; } | wc -l | sed 's/^/lines of diff: /'
