#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build, each from a copy of its committed corpus in a scratch
# folder, and reports per target the executions, the seconds and the findings. Exits 1
# when any target found something (its input is kept in the scratch folder).
#
# usage: fuzz/campaign.sh [-b BUILD] [-t SECONDS] [-n EXECUTIONS] [-j JOBS] [-w WORK] [TARGET...]
#   -b  the fuzz build (default build-fuzz)
#   -t  seconds per target (default 30)
#   -n  executions per target instead of a time (0: the time decides)
#   -j  targets run at once, one process each (default 1)
#   -w  scratch folder for corpora, logs and findings (default: a new one in $TMPDIR);
#       a corpus already there is carried on
# Without targets: every target of fuzz/CMakeLists.txt.
set -euo pipefail
# The targets that drive the component through its module (libplintary.so.0) also link the
# client layer's code statically, and that code now reaches the automation layer's own
# objects: the two copies of those globals are the harness's, not a fault of the code
# under test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_odr_violation=0"
here=$(cd "$(dirname "$0")" && pwd)
build=build-fuzz seconds=30 executions=0 jobs=1 work=""
while getopts "b:t:n:j:w:" option; do
  case $option in
    b) build=$OPTARG ;;
    t) seconds=$OPTARG ;;
    n) executions=$OPTARG ;;
    j) jobs=$OPTARG ;;
    w) work=$OPTARG ;;
    *) sed -n '5,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(cd "$here" && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')
fi
[ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/plintary-fuzz.XXXXXX")
mkdir -p "$work"

# One target: its corpus copied (once) into the scratch folder, then libFuzzer on it.
run_target() {
  local target=$1 name=${1%_fuzz}
  local binary=$build/fuzz/$target folder=$work/$target
  mkdir -p "$folder/corpus" "$folder/findings"
  if [ -z "$(ls -A "$folder/corpus")" ] && [ -d "$here/corpus/$name" ]; then
    cp "$here/corpus/$name"/* "$folder/corpus/"
  fi
  local options=(-timeout=20 -rss_limit_mb=2560 -print_final_stats=1 "-artifact_prefix=$folder/findings/")
  if [ "$executions" -gt 0 ]; then options+=("-runs=$executions"); else options+=("-max_total_time=$seconds"); fi
  case $name in json_reader | create_json) options+=("-dict=$here/json.dict") ;; esac
  local started=$SECONDS status=0
  "$binary" "${options[@]}" "$folder/corpus" >"$folder/log" 2>&1 || status=$?
  echo "$status $((SECONDS - started))" >"$folder/result"
}

pids=()
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/$target" ] || { echo "campaign: no $build/fuzz/$target (build the fuzz build first)" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "campaign: $target"
  run_target "$target" &
  pids+=($!)
done
wait "${pids[@]}" || true

found=0
printf '%-24s %14s %8s %10s  %s\n' target executions seconds "execs/s" findings
for target in "${targets[@]}"; do
  folder=$work/$target
  read -r status elapsed <"$folder/result"
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$folder/log" | grep -oE '[0-9]+$' || true)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$folder/log" | tail -1 | tr -d '#' || true)
  runs=${runs:-0}
  count=$(find "$folder/findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$count" -ne 0 ]; then
    found=1
    what="$count ($folder/findings, log $folder/log)"
  else
    what=0
  fi
  printf '%-24s %14s %8s %10s  %s\n' "$target" "$runs" "$elapsed" "$((runs / (elapsed > 0 ? elapsed : 1)))" "$what"
done
echo "campaign: scratch folder $work"
exit $found
