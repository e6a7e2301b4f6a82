#!/usr/bin/env bash
# plintary side by side with other tools, one table row per command: the median wall time
# of RUNS runs (hyperfine) and the peak resident memory of one more run (/usr/bin/time -v).
#
# usage: bench/compare.sh [PLINTARY]
#   PLINTARY    the command line to time (default build-release/cli/plintary, made with
#               cmake -B build-release -DCMAKE_BUILD_TYPE=Release)
# Settings, all optional:
#   ROWS        which groups of rows to run (default "store edm million structure catalog view tables
#               update extract")
#   STORE_SIZE  the size of each input of the storing rows, as head -c takes it (default 1G;
#               STORE_SIZE=256M for a quick run)
#   ITEMS       the EDM rows' size in items of the benchmark shape (default 100000); the
#               linearity rows compare it with ITEMS/10
#   GEN_EDM     the generator of EDM documents (default shared/bench/gen_edm.py beside the
#               repository's work tree or, from a linked work tree, beside the main one);
#               its inputs are made once and kept in CACHE, never while measuring
#   THREADS     the thread count of the threaded rows (default nproc, at most 16)
#   RUNS        timed runs per row (default 3)
#   PACKAGES    the catalogue rows' count of packages of 100 items each (default 1000)
#   CACHE       where the inputs are made once and kept between runs
#               (default ${TMPDIR:-/tmp}/plintary-bench)
#   OUT         where the outputs go, removed at the end (default a new folder in /dev/shm,
#               so that no disk's speed is timed)
#   BASELINE    another plintary (of an earlier commit, say) for a row of its own, run with
#               PLINTARY_THREADS unset; in the structure rows, its validate is the one the
#               structure checks are compared with
#   TREE_LARGE  the largest product structure of the structure rows' linearity (default
#               1000000 items; 10,000 and ITEMS are measured too)
#
# More rows: write a function that makes its inputs under $CACHE with cached_input, calls
# measure_row for each command (LAST_SECONDS and LAST_RSS_MIB hold the row's figures
# afterwards) and prints what it compares; call it at the end with the others.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plintary=$(realpath "${1:-$here/../build-release/cli/plintary}")
ROWS=${ROWS:-store edm million structure catalog view tables update extract}
STORE_SIZE=${STORE_SIZE:-1G}
ITEMS=${ITEMS:-100000}

# shared/bench/gen_edm.py beside the work tree this script is in or, when that is a linked
# work tree, beside the main one; the first place when neither has it.
default_gen_edm() {
    local top main place
    top=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null) || top=$(cd "$here/.." && pwd)
    main=$(cd "$here" && cd "$(git rev-parse --git-common-dir 2>/dev/null || echo "$top/.git")/.." &&
        pwd) || main=$top
    for place in "$top" "$main"; do
        if [ -f "$place/../shared/bench/gen_edm.py" ]; then
            realpath "$place/../shared/bench/gen_edm.py"
            return
        fi
    done
    echo "$(dirname "$top")/shared/bench/gen_edm.py"
}
GEN_EDM=${GEN_EDM:-$(default_gen_edm)}
RUNS=${RUNS:-3}
CACHE=${CACHE:-${TMPDIR:-/tmp}/plintary-bench}
PACKAGES=${PACKAGES:-1000}
nproc=$(nproc)
THREADS=${THREADS:-$((nproc < 16 ? nproc : 16))}

require_tools() {
    local missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "compare.sh needs ${missing[*]}: scripts/install-deps.sh bench installs them" >&2
        exit 2
    fi
}

# The file NAME under $CACHE, made by the command after it when it is not there yet.
cached_input() {
    local name=$1
    shift
    local path=$CACHE/$name
    if [ ! -f "$path" ]; then
        echo "making $path" >&2
        if ! "$@" >"$path.part"; then
            rm -f "$path.part"
            echo "compare.sh: making $path failed ($*)" >&2
            exit 1
        fi
        mv "$path.part" "$path"
    fi
    echo "$path"
}

# Prints one row for the command: NAME, its median time and its peak memory. PREPARE, when
# set, is a shell command run before each run (removing the output, say).
measure_row() {
    local name=$1
    shift
    local command json=$OUT/row.json
    command=$(printf '%q ' "$@")
    hyperfine --runs "$RUNS" --style none ${PREPARE:+--prepare "$PREPARE"} --export-json "$json" \
        "$command" >/dev/null
    LAST_SECONDS=$(python3 -c 'import json, sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["median"])' "$json")
    [ -z "${PREPARE:-}" ] || sh -c "$PREPARE"
    local kib
    /usr/bin/time -v -o "$OUT/time.txt" "$@" >/dev/null 2>&1
    kib=$(awk '/Maximum resident/ {print $6}' "$OUT/time.txt")
    LAST_RSS_MIB=$(awk -v k="${kib:-0}" 'BEGIN { printf "%.1f", k / 1024 }')
    printf '  %-52s %8s s %8s MiB\n' "$name" "$LAST_SECONDS" "$LAST_RSS_MIB"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The compressed size of the largest entry of a ZIP archive (a package's attachment).
entry_size() {
    python3 -c 'import sys, zipfile; print(max(i.compress_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' "$1"
}

# Storing one file: plintary create with the file as its one attachment, against zip -6 and
# pigz -6 with as many threads, and plintary again with one deflate stream.
store_rows() {
    local title=$1 input=$2
    local package=$OUT/store.dwf archive=$OUT/store.zip
    echo "storing $title ($STORE_SIZE)"
    PREPARE="rm -f $archive" measure_row "zip -6" zip -q -6 -j "$archive" "$input"
    local zip_seconds=$LAST_SECONDS zip_size
    zip_size=$(entry_size "$archive")
    measure_row "pigz -6 -p $THREADS" sh -c "pigz -6 -p $THREADS -c '$input' >'$OUT/store.gz'"
    local pigz_seconds=$LAST_SECONDS
    PREPARE="rm -f $package" measure_row "plintary create, PLINTARY_THREADS=$THREADS" \
        env PLINTARY_THREADS="$THREADS" TMPDIR="$OUT" "$plintary" -q create --attach "$input" -o "$package"
    local threaded_seconds=$LAST_SECONDS threaded_size
    threaded_size=$(entry_size "$package")
    PREPARE="rm -f $package" measure_row "plintary create, one stream (PLINTARY_THREADS=0)" \
        env PLINTARY_THREADS=0 TMPDIR="$OUT" "$plintary" -q create --attach "$input" -o "$package"
    local single_seconds=$LAST_SECONDS single_size
    single_size=$(entry_size "$package")
    if [ -n "${BASELINE:-}" ]; then
        PREPARE="rm -f $package" measure_row "baseline plintary create, unset" \
            env -u PLINTARY_THREADS TMPDIR="$OUT" "$BASELINE" -q create --attach "$input" -o "$package"
        echo "    one stream against the baseline: $(ratio "$LAST_SECONDS" "$single_seconds")x its speed"
    fi
    echo "    $THREADS threads: $(ratio "$zip_seconds" "$threaded_seconds")x the speed of zip -6," \
        "$(ratio "$pigz_seconds" "$threaded_seconds")x that of pigz -6 -p $THREADS;" \
        "entry $(ratio "$threaded_size" "$zip_size")x zip's size"
    echo "    one stream: $(ratio "$zip_seconds" "$single_seconds")x the speed of zip -6;" \
        "entry $(ratio "$single_size" "$zip_size")x zip's size"
    rm -f "$package" "$archive" "$OUT/store.gz"
}

# The EDM input of N items, its package and the package's EDM document, made once.
edm_inputs() {
    local n=$1
    EDM_JSON=$(cached_input "items-$n.json" python3 "$GEN_EDM" "$n")
    EDM_PACKAGE=$CACHE/items-$n.dwf
    if [ ! -f "$EDM_PACKAGE" ]; then
        echo "making $EDM_PACKAGE" >&2
        TMPDIR=$OUT "$plintary" -q create --data "$EDM_JSON" -o "$EDM_PACKAGE" >/dev/null
    fi
    EDM_DOCUMENT=$(cached_input "items-$n.xml" "$plintary" extract "$EDM_PACKAGE" 'TavroEDM\EDMdata.xml')
}

declare -A EDM_SECONDS EDM_RSS

# Creating and reading N items: create against gzip -6 of the same EDM document, read
# (its JSON discarded) against inflating the document with unzip into xmllint's streaming
# parser.
edm_rows() {
    local n=$1 package=$OUT/edm.dwf
    edm_inputs "$n"
    echo "EDM data of $n items ($(du -h "$EDM_DOCUMENT" | cut -f1) of EDMdata.xml)"
    measure_row "gzip -6 of EDMdata.xml" sh -c "gzip -6 -c '$EDM_DOCUMENT' >/dev/null"
    local gzip_seconds=$LAST_SECONDS
    PREPARE="rm -f $package" measure_row "plintary create" \
        env TMPDIR="$OUT" "$plintary" -q create --data "$EDM_JSON" -o "$package"
    EDM_SECONDS[create $n]=$LAST_SECONDS EDM_RSS[create $n]=$LAST_RSS_MIB
    echo "    create: $(ratio "$LAST_SECONDS" "$gzip_seconds")x the time of gzip -6"
    measure_row "unzip -p | xmllint --stream" \
        sh -c "unzip -p '$EDM_PACKAGE' 'TavroEDM?EDMdata.xml' | xmllint --stream --noout -"
    local peer_seconds=$LAST_SECONDS
    measure_row "plintary read" sh -c "TMPDIR='$OUT' '$plintary' read '$EDM_PACKAGE' >/dev/null"
    EDM_SECONDS[read $n]=$LAST_SECONDS EDM_RSS[read $n]=$LAST_RSS_MIB
    echo "    read: $(ratio "$LAST_SECONDS" "$peer_seconds")x the time of unzip -p | xmllint --stream"
    if [ -n "${BASELINE:-}" ]; then
        local read_seconds=$LAST_SECONDS
        measure_row "baseline plintary read, unset" \
            sh -c "env -u PLINTARY_THREADS TMPDIR='$OUT' '$BASELINE' read '$EDM_PACKAGE' >/dev/null"
        echo "    read against the baseline: $(ratio "$read_seconds" "$LAST_SECONDS")x its time," \
            "baseline $(ratio "$LAST_SECONDS" "$peer_seconds")x the time of unzip -p | xmllint --stream"
    fi
    rm -f "$package"
}

# info on the package of N items, and diff of it with its revision (bench/revise_edm.py)
# against reading both.
inspect_rows() {
    local n=$1 revised=$CACHE/items-$1-revised.dwf
    edm_inputs "$n"
    if [ ! -f "$revised" ]; then
        echo "making $revised" >&2
        python3 "$here/revise_edm.py" "$EDM_JSON" "$OUT/revised.json"
        TMPDIR=$OUT "$plintary" -q create --data "$OUT/revised.json" -o "$revised" >/dev/null
        rm -f "$OUT/revised.json"
    fi
    echo "info and diff on $n items"
    measure_row "plintary info" sh -c "'$plintary' info '$EDM_PACKAGE' >/dev/null"
    measure_row "plintary read of both revisions" \
        sh -c "'$plintary' read '$EDM_PACKAGE' >/dev/null; '$plintary' read '$revised' >/dev/null"
    local read_seconds=$LAST_SECONDS
    measure_row "plintary diff" sh -c "'$plintary' diff '$EDM_PACKAGE' '$revised' >/dev/null; test \$? = 1"
    echo "    diff: $(ratio "$LAST_SECONDS" "$read_seconds")x the time of reading both"
}

# 10x the items should cost at most 11x the time and the memory.
linearity_rows() {
    local small=$1 large=$2
    echo "linearity, $small to $large items"
    for job in create read; do
        echo "    $job: $(ratio "${EDM_SECONDS[$job $large]}" "${EDM_SECONDS[$job $small]}")x the time," \
            "$(ratio "${EDM_RSS[$job $large]}" "${EDM_RSS[$job $small]}")x the memory"
    done
}

# The product structure of N items (gen_edm.py --tree), its package made once.
tree_inputs() {
    local n=$1
    TREE_JSON=$(cached_input "tree-$n.json" python3 "$GEN_EDM" "$n" --tree)
    TREE_PACKAGE=$CACHE/tree-$n.dwf
    if [ ! -f "$TREE_PACKAGE" ]; then
        echo "making $TREE_PACKAGE" >&2
        TMPDIR=$OUT "$plintary" -q create --data "$TREE_JSON" -o "$TREE_PACKAGE" >/dev/null
    fi
}

declare -A TREE_SECONDS TREE_RSS

# table --of flat, where-used and tree on a product structure of N items against read of
# the same package, and validate (with its structure checks) against the baseline's.
structure_rows() {
    local n=$1 job
    tree_inputs "$n"
    echo "product structure of $n items"
    measure_row "plintary read" sh -c "TMPDIR='$OUT' '$plintary' read '$TREE_PACKAGE' >/dev/null"
    local read_seconds=$LAST_SECONDS read_rss=$LAST_RSS_MIB
    TREE_SECONDS[read $n]=$LAST_SECONDS TREE_RSS[read $n]=$LAST_RSS_MIB
    for job in flat where-used tree; do
        measure_row "plintary table --of $job" \
            sh -c "TMPDIR='$OUT' '$plintary' table --of $job '$TREE_PACKAGE' >/dev/null"
        TREE_SECONDS[$job $n]=$LAST_SECONDS TREE_RSS[$job $n]=$LAST_RSS_MIB
        echo "    $job: $(ratio "$LAST_SECONDS" "$read_seconds")x the time of read," \
            "$(ratio "$LAST_RSS_MIB" "$read_rss")x its memory"
    done
    measure_row "plintary validate" sh -c "TMPDIR='$OUT' '$plintary' validate '$TREE_PACKAGE' >/dev/null"
    TREE_SECONDS[validate $n]=$LAST_SECONDS TREE_RSS[validate $n]=$LAST_RSS_MIB
    if [ -n "${BASELINE:-}" ]; then
        local validate_seconds=$LAST_SECONDS validate_rss=$LAST_RSS_MIB
        measure_row "baseline plintary validate" \
            sh -c "TMPDIR='$OUT' '$BASELINE' validate '$TREE_PACKAGE' >/dev/null"
        echo "    validate: $(ratio "$validate_seconds" "$LAST_SECONDS")x the time of the" \
            "baseline's, $(ratio "$validate_rss" "$LAST_RSS_MIB")x its memory"
    fi
}

# From the smallest structure to each larger one: time and memory against items.
structure_linearity() {
    local small=$1 large job
    shift
    for large in "$@"; do
        echo "linearity of the structure rows, $small to $large items ($((large / small))x)"
        for job in read flat where-used validate; do
            echo "    $job: $(ratio "${TREE_SECONDS[$job $large]}" "${TREE_SECONDS[$job $small]}")x the time," \
                "$(ratio "${TREE_RSS[$job $large]}" "${TREE_RSS[$job $small]}")x the memory"
        done
    done
}

# PACKAGES packages of 100 items, each its own document (its documentID numbered), made once.
catalog_inputs() {
    CATALOG_DIR=$CACHE/catalog-$PACKAGES
    [ -f "$CATALOG_DIR/.complete" ] && return
    echo "making $PACKAGES packages in $CATALOG_DIR" >&2
    local json
    json=$(cached_input "items-100.json" python3 "$GEN_EDM" 100)
    mkdir -p "$CATALOG_DIR"
    for ((k = 0; k < PACKAGES; k++)); do
        sed "s/\"DOC-100\"/\"DOC-100-$k\"/" "$json" >"$OUT/package.json"
        TMPDIR=$OUT "$plintary" -q create --data "$OUT/package.json" \
            -o "$CATALOG_DIR/$(printf 'p%05d.dwf' "$k")" >/dev/null
    done
    rm -f "$OUT/package.json"
    touch "$CATALOG_DIR/.complete"
}

# catalog into SQLite on every core and on one, against read of each package to /dev/null,
# and a second run over the same folder, which skips every package unread. Both catalog
# rows are bound by the one connection that writes: with -j 1 its one worker already reads
# and makes the rows faster than SQLite takes them, so more workers gain little.
catalog_rows() {
    catalog_inputs
    local database=$OUT/catalog.db workers
    workers=$(nproc)
    echo "catalogue of $PACKAGES packages of 100 items into SQLite"
    measure_row "plintary read of each package to /dev/null" \
        sh -c "for p in '$CATALOG_DIR'/*.dwf; do TMPDIR='$OUT' '$plintary' read \"\$p\" >/dev/null; done"
    local read_seconds=$LAST_SECONDS
    PREPARE="rm -f $database $database-wal $database-shm" measure_row "plintary catalog -j 1" \
        sh -c "TMPDIR='$OUT' '$plintary' catalog -j 1 '$database' '$CATALOG_DIR' >/dev/null"
    local single_seconds=$LAST_SECONDS
    PREPARE="rm -f $database $database-wal $database-shm" measure_row "plintary catalog -j $workers" \
        sh -c "TMPDIR='$OUT' '$plintary' catalog -j $workers '$database' '$CATALOG_DIR' >/dev/null"
    local parallel_seconds=$LAST_SECONDS
    TMPDIR=$OUT "$plintary" catalog "$database" "$CATALOG_DIR" >/dev/null
    measure_row "plintary catalog, the second run" \
        sh -c "TMPDIR='$OUT' '$plintary' catalog '$database' '$CATALOG_DIR' >/dev/null"
    echo "    -j $workers: $(ratio "$single_seconds" "$parallel_seconds")x the throughput of -j 1," \
        "$(ratio "$read_seconds" "$parallel_seconds")x that of read to /dev/null;" \
        "the second run $(ratio "$LAST_SECONDS" "$parallel_seconds")x the time of the first"
    rm -f "$database" "$database-wal" "$database-shm"
}

# The page of view of a product structure of N items: writing it, its size against the
# package's deflated EDM document (embedded files aside, of which these packages have none)
# and its first render in headless Chromium (bench/view_render.py, Debian's chromium).
view_rows() {
    local n=$1 page=$OUT/view.html
    tree_inputs "$n"
    echo "view of a product structure of $n items"
    measure_row "plintary view" sh -c "TMPDIR='$OUT' '$plintary' view '$TREE_PACKAGE' -o '$page'"
    local page_size edm_size render
    page_size=$(stat -c %s "$page")
    edm_size=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).getinfo("TavroEDM\\EDMdata.xml").compress_size)' "$TREE_PACKAGE")
    render=$(/usr/bin/python3 "$here/view_render.py" "$page" "$RUNS")
    echo "    page $(awk -v s="$page_size" 'BEGIN { printf "%.1f", s / 1048576 }') MiB:" \
        "$(ratio "$page_size" "$edm_size")x the deflated EDMdata.xml; first render in Chromium $render s"
}

# create --table of the N items' tables, every kind table writes of their package, against
# create --data of the same tree as the JSON read writes of it.
tables_rows() {
    local n=$1 package=$OUT/tables.dwf kind table arguments=()
    edm_inputs "$n"
    for kind in items bom manufacturers attachments attributes alternates package; do
        table=$(cached_input "items-$n-$kind.csv" "$plintary" table --of "$kind" "$EDM_PACKAGE")
        arguments+=(--table "$kind=$table")
    done
    local json
    json=$(cached_input "items-$n-read.json" "$plintary" read --omit-initial "$EDM_PACKAGE")
    echo "tables of $n items ($(du -ch "$CACHE/items-$n-"*.csv | tail -1 | cut -f1) of CSV)"
    PREPARE="rm -f $package" measure_row "plintary create --data of the same tree" \
        env TMPDIR="$OUT" "$plintary" -q create --data "$json" -o "$package"
    local json_seconds=$LAST_SECONDS json_rss=$LAST_RSS_MIB
    PREPARE="rm -f $package" measure_row "plintary create --table" \
        env TMPDIR="$OUT" "$plintary" -q create "${arguments[@]}" -o "$package"
    echo "    create --table: $(ratio "$LAST_SECONDS" "$json_seconds")x the time of create --data," \
        "$(ratio "$LAST_RSS_MIB" "$json_rss")x its memory"
    rm -f "$package"
}

# update of the EDM document of a package that holds STORE_SIZE of random attachments,
# against cp of the package followed by sync of the copy (our outputs are synced before
# they are renamed): every other entry is copied as it is, so the two should cost alike.
update_rows() {
    local noise=$1 package=$CACHE/update-$STORE_SIZE.dwf updated=$OUT/updated.dwf
    if [ ! -f "$package" ]; then
        echo "making $package" >&2
        TMPDIR=$OUT "$plintary" -q create --data "$here/../examples/assembly.json" \
            --attach "$noise" -o "$package" >/dev/null
    fi
    local json=$OUT/update.json
    "$plintary" read --omit-initial "$package" |
        python3 -c 'import json, sys; t = json.load(sys.stdin); t["description"] = "revised"; json.dump(t, sys.stdout)' >"$json"
    echo "update of the EDM document in a package of $(du -h "$package" | cut -f1)"
    PREPARE="rm -f $OUT/copy.dwf" measure_row "cp + sync of the copy" \
        sh -c "cp '$package' '$OUT/copy.dwf' && sync '$OUT/copy.dwf'"
    local copy_seconds=$LAST_SECONDS
    PREPARE="rm -f $updated" measure_row "plintary update --data" \
        env TMPDIR="$OUT" "$plintary" -q update "$package" --data "$json" -o "$updated"
    echo "    update: $(ratio "$LAST_SECONDS" "$copy_seconds")x the time of cp + sync"
    rm -f "$updated" "$OUT/copy.dwf" "$json"
}

# The files under /usr/share one after another, as often as it takes to fill STORE_SIZE.
# read --extract of a package whose stored files are a few MiB (8 files of 1 MiB of
# random bytes and 4 of 1 MiB of text), into a folder made anew for each run, against
# unzip -o of the same package.
extract_rows() {
    local package=$CACHE/stored-files.dwf files=$OUT/extract-inputs
    if [ ! -f "$package" ]; then
        echo "making $package" >&2
        mkdir -p "$files"
        local attach=()
        for i in 1 2 3 4 5 6 7 8; do
            head -c 1M /dev/urandom >"$files/noise-$i.bin"
            attach+=(--attach "$files/noise-$i.bin")
        done
        for i in 1 2 3 4; do
            { yes "line $i of a text that deflates" || true; } | head -c 1M >"$files/text-$i.txt"
            attach+=(--attach "$files/text-$i.txt")
        done
        TMPDIR=$OUT "$plintary" -q create "${attach[@]}" -o "$package" >/dev/null
        rm -rf "$files"
    fi
    echo "read --extract of $(du -h "$package" | cut -f1) of stored files"
    # unzip warns of the entries' backslashes with status 1.
    PREPARE="rm -rf $OUT/unzipped" measure_row "unzip -o -d" \
        sh -c "unzip -q -o '$package' -d '$OUT/unzipped' 2>/dev/null || [ \$? -eq 1 ]"
    local peer_seconds=$LAST_SECONDS
    PREPARE="rm -rf $OUT/extracted" measure_row "plintary read --extract" \
        sh -c "TMPDIR='$OUT' '$plintary' read '$package' --extract '$OUT/extracted' >/dev/null"
    echo "    read --extract: $(ratio "$LAST_SECONDS" "$peer_seconds")x the time of unzip -o"
    if [ -n "${BASELINE:-}" ]; then
        local extract_seconds=$LAST_SECONDS
        PREPARE="rm -rf $OUT/extracted" measure_row "baseline plintary read --extract, unset" \
            sh -c "env -u PLINTARY_THREADS TMPDIR='$OUT' '$BASELINE' read '$package' --extract '$OUT/extracted' >/dev/null"
        echo "    read --extract against the baseline: $(ratio "$extract_seconds" "$LAST_SECONDS")x its time"
    fi
}

usr_share_mix() {
    set +o pipefail
    while :; do
        local status=0
        find /usr/share -type f -size +0 2>/dev/null | sort | xargs -r -d '\n' cat 2>/dev/null || status=$?
        [ "$status" -ne 125 ] || break  # cat ended by SIGPIPE: head has what it takes
    done | head -c "$STORE_SIZE"
}

require_tools hyperfine pigz zip unzip gzip xmllint python3 /usr/bin/time
if [ ! -x "$plintary" ]; then
    echo "no plintary at $plintary: build it with cmake -B build-release -DCMAKE_BUILD_TYPE=Release" >&2
    exit 2
fi
for row in edm tables million structure catalog view; do
    if [[ " $ROWS " == *" $row "* ]] && [ ! -f "$GEN_EDM" ]; then
        echo "compare.sh: the $row rows need the EDM generator, and there is none at $GEN_EDM:" \
            "set GEN_EDM to shared/bench/gen_edm.py" >&2
        exit 2
    fi
done
mkdir -p "$CACHE"
if [ -z "${OUT:-}" ]; then
    OUT=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "$CACHE")/plintary-bench-out.XXXXXX")
fi
trap 'rm -rf "$OUT"' EXIT

echo "compare.sh: $plintary, $THREADS threads, nproc $nproc, median of $RUNS runs, peak RSS of one"
echo "the EDM rows run with PLINTARY_THREADS=${PLINTARY_THREADS:-unset} (the command line deflates on the cores of its affinity mask, at most 16, when unset)"
if [[ " $ROWS " == *" store "* ]]; then
    text=$(cached_input "text-$STORE_SIZE" sh -c "yes 'the quick brown fox jumps over the lazy dog 0123456789' | head -c $STORE_SIZE")
    mix=$(cached_input "usr-share-$STORE_SIZE" usr_share_mix)
    noise=$(cached_input "random-$STORE_SIZE" head -c "$STORE_SIZE" /dev/urandom)
    store_rows "text" "$text"
    store_rows "a mix of /usr/share" "$mix"
    store_rows "random bytes" "$noise"
fi
if [[ " $ROWS " == *" edm "* ]]; then
    edm_rows $((ITEMS / 10))
    edm_rows "$ITEMS"
    linearity_rows $((ITEMS / 10)) "$ITEMS"
    inspect_rows "$ITEMS"
fi
if [[ " $ROWS " == *" tables "* ]]; then
    tables_rows "$ITEMS"
fi
if [[ " $ROWS " == *" update "* ]]; then
    noise=$(cached_input "random-$STORE_SIZE" head -c "$STORE_SIZE" /dev/urandom)
    update_rows "$noise"
fi
if [[ " $ROWS " == *" extract "* ]]; then
    extract_rows
fi
if [[ " $ROWS " == *" million "* ]]; then
    RUNS=1 edm_rows 1000000
fi
if [[ " $ROWS " == *" structure "* ]]; then
    TREE_LARGE=${TREE_LARGE:-1000000}
    structure_rows 10000
    structure_rows "$ITEMS"
    RUNS=1 structure_rows "$TREE_LARGE"
    structure_linearity 10000 "$ITEMS" "$TREE_LARGE"
fi
if [[ " $ROWS " == *" catalog "* ]]; then
    catalog_rows
fi
if [[ " $ROWS " == *" view "* ]]; then
    view_rows 10000
    view_rows "$ITEMS"
fi
