#!/usr/bin/env bash
# The command line side by side with the tools a user would otherwise pick, on the same
# bytes in one run: the median time of each command (hyperfine) and its peak resident
# memory (/usr/bin/time -v), one table row per job with plintary's time as a ratio of
# the peer's.
#
# usage: bench/compare.sh [PLINTARY]
#   PLINTARY  the command line to measure (default build-release/cli/plintary beside
#             this script; build it with -DCMAKE_BUILD_TYPE=Release)
# Settings, from the environment:
#   ITEMS=100000   the size of the EDM rows, in items of the benchmark shape
#   SMALL=10000    the smaller size of the linearity rows
#   MILLION=1      the rows of 1,000,000 items (0 leaves them out; the input is made once)
#   RUNS=3         timed runs of each command, after one warm-up
#   CACHE=DIR      where the generated inputs are kept between runs
#                  (default ${TMPDIR:-/tmp}/plintary-bench)
#   GEN_EDM=FILE   the generator of EDM documents (default ../shared/bench/gen_edm.py
#                  beside the work tree)
# Packages and outputs of a run are made in a temporary folder under TMPDIR, removed at
# the end; only the generated JSON inputs and their packages stay in CACHE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plintary=$(realpath "${1:-$here/../build-release/cli/plintary}")
ITEMS=${ITEMS:-100000}
SMALL=${SMALL:-10000}
MILLION=${MILLION:-1}
RUNS=${RUNS:-3}
CACHE=${CACHE:-${TMPDIR:-/tmp}/plintary-bench}
GEN_EDM=${GEN_EDM:-$here/../../shared/bench/gen_edm.py}

require_tools() {
    local missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ -x /usr/bin/time ] || missing+=(/usr/bin/time)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "compare.sh: missing ${missing[*]} (scripts/install-deps.sh bench installs them)" >&2
        exit 2
    fi
    if [ ! -x "$plintary" ]; then
        echo "compare.sh: no command line at $plintary: build it in Release first" >&2
        exit 2
    fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/plintary_compare_XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$CACHE"

# The median of RUNS runs of a shell command, in seconds.
# A command without a pipe or a list runs without a shell, its output discarded by hyperfine.
median_seconds() {
    local command=$1 shell=()
    if [[ $command == *[\|\;]* ]]; then
        shell=(--shell sh)
    else
        shell=(--shell none --output null)
        command=${command% >/dev/null}
    fi
    hyperfine --warmup 1 --runs "$RUNS" --style none "${shell[@]}" \
        --export-json "$work/timing.json" "$command" >/dev/null
    python3 -c 'import json, sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["median"])' \
        "$work/timing.json"
}

# The peak resident memory of a shell command, in MiB (the largest of its processes).
peak_mib() {
    /usr/bin/time -v sh -c "$1" 2>&1 >/dev/null |
        awk '/Maximum resident/ { printf "%.1f", $6 / 1024 }'
}

print_header() {
    printf '\n%-34s %10s %10s %7s %10s %10s\n' job "plintary s" "peer s" ratio "plintary MiB" "peer MiB"
}

# One row: plintary's command against a peer's on the same input; PEER may be "-".
measure_row() {
    local name=$1 ours=$2 peer=$3
    local our_time our_rss peer_time=- peer_rss=- ratio=-
    our_time=$(median_seconds "$ours")
    our_rss=$(peak_mib "$ours")
    if [ "$peer" != - ]; then
        peer_time=$(median_seconds "$peer")
        peer_rss=$(peak_mib "$peer")
        ratio=$(python3 -c 'import sys; print("%.2fx" % (float(sys.argv[1]) / float(sys.argv[2])))' \
            "$our_time" "$peer_time")
    fi
    printf '%-34s %10s %10s %7s %10s %10s\n' "$name" "$our_time" "$peer_time" "$ratio" "$our_rss" "$peer_rss"
    echo "$name $our_time $our_rss" >>"$work/rows"
}

# The JSON input of N items, made once and kept in CACHE.
edm_input() {
    local file=$CACHE/items-$1.json
    if [ ! -s "$file" ]; then
        echo "making $file" >&2
        python3 "$GEN_EDM" "$1" >"$file.part" && mv "$file.part" "$file"
    fi
    echo "$file"
}

# The package of N items and its EDM document, made once from the input and kept too.
edm_package() {
    local package=$CACHE/items-$1.dwf
    if [ ! -s "$package" ]; then
        echo "making $package" >&2
        "$plintary" -q create --data "$(edm_input "$1")" -o "$package" >/dev/null
        "$plintary" extract -o "$CACHE/items-$1.xml" "$package" 'TavroEDM\EDMdata.xml'
    fi
    echo "$package"
}

# Creating and reading N items, against gzip -6 of the same EDM document and against
# inflating it with unzip and parsing it with xmllint's streaming reader.
edm_rows() {
    local n=$1 input package document
    input=$(edm_input "$n")
    package=$(edm_package "$n")
    document=$CACHE/items-$n.xml
    measure_row "create $n items" "$plintary -q create --data $input -o $work/out.dwf" \
        "gzip -6 -c $document >/dev/null"
    measure_row "read $n items" "$plintary read $package >/dev/null" \
        "unzip -p $package 'TavroEDM?EDMdata.xml' | xmllint --stream --noout -"
}

# Comparing the package of N items with its revision (bench/revise_edm.py) against
# reading both packages.
diff_row() {
    local n=$1 package revised=$CACHE/items-$1-revised.dwf
    package=$(edm_package "$n")
    if [ ! -s "$revised" ]; then
        echo "making $revised" >&2
        python3 "$here/revise_edm.py" "$(edm_input "$n")" "$work/revised.json"
        "$plintary" -q create --data "$work/revised.json" -o "$revised" >/dev/null
    fi
    measure_row "diff $n items" "$plintary diff $package $revised >/dev/null; test \$? = 1" \
        "$plintary read $package >/dev/null; $plintary read $revised >/dev/null"
}

# A row's figure from an earlier row: field 2 is the time, 3 the peak memory.
row_figure() {
    awk -v name="$1" -v field="$2" '$0 ~ "^" name " " { value = $(NF - 3 + field) } END { print value }' \
        "$work/rows"
}

linearity_rows() {
    local small=$1 large=$2
    echo
    echo "linearity, $small to $large items (at most 11x for 10x the items):"
    for job in create read; do
        python3 - "$job" "$small" "$large" \
            "$(row_figure "$job $small items" 2)" "$(row_figure "$job $large items" 2)" \
            "$(row_figure "$job $small items" 3)" "$(row_figure "$job $large items" 3)" <<'PY'
import sys
job, small, large, t_small, t_large, m_small, m_large = sys.argv[1:]
factor = int(large) / int(small)
print("  %-6s %4.0fx the items: %5.1fx the time, %5.1fx the memory" % (
    job, factor, float(t_large) / float(t_small), float(m_large) / float(m_small)))
PY
    done
}

require_tools hyperfine gzip unzip xmllint python3
threads=${PLINTARY_THREADS:-unset}
echo "plintary: $plintary ($("$plintary" --version | head -1))"
echo "machine: $(nproc) hardware threads; PLINTARY_THREADS=$threads" \
     "(the command line deflates on the hardware threads, at most 16, when unset)"
echo "runs: $RUNS after one warm-up; inputs in $CACHE"

print_header
edm_rows "$SMALL"
edm_rows "$ITEMS"
measure_row "info $ITEMS items" "$plintary info $(edm_package "$ITEMS") >/dev/null" -
diff_row "$ITEMS"
linearity_rows "$SMALL" "$ITEMS"

if [ "$MILLION" != 0 ]; then
    print_header
    RUNS=1 edm_rows 1000000
fi
