#!/usr/bin/env bash
# Peak resident memory and time of each command on packages whose XML documents are small
# once deflated and huge or deep once inflated (tests/cli/bomb.py makes them from the
# bundled example): a descriptor with one 512 MiB attribute, a manifest and an EDM document
# of 10^7 nested elements, and a manifest of 10^7 sibling elements no reader knows. Each
# command should refuse (or read) such a package in a few MiB more than a sound one.
#
# usage: bench/hostile.sh [PLINTARY]
#   PLINTARY  the command line to measure (default build/cli/plintary; use a release build)
# The packages are made in a temporary directory under TMPDIR, removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plintary=$(realpath "${1:-$here/../build/cli/plintary}")
bomb=$here/../tests/cli/bomb.py
work=$(mktemp -d "${TMPDIR:-/tmp}/plintary_hostile_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

cp "$here/../examples/assembly.json" "$here/../examples/bom.csv" \
  "$here/../examples/bracket-datasheet.txt" .
"$plintary" create --data assembly.json -o example.dwf >/dev/null
python3 "$bomb" example.dwf 'TavroEDM\descriptor.xml' value $((512 << 20)) long-descriptor.dwf
python3 "$bomb" example.dwf manifest.xml depth 10000000 deep-manifest.dwf
python3 "$bomb" example.dwf 'TavroEDM\EDMdata.xml' depth 10000000 deep-edm.dwf
# Ten million empty unknown elements side by side in the manifest's root.
python3 - example.dwf wide-manifest.dwf <<'EOF'
import io, sys, zipfile
source = zipfile.ZipFile(sys.argv[1])
data = open(sys.argv[1], 'rb').read()
out = io.BytesIO()
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as target:
    for info in source.infolist():
        content = source.read(info)
        if info.filename == 'manifest.xml':
            end = content.index(b'>') + 1
            content = content[:end] + b'<x/>' * 10000000 + content[end:]
        target.writestr(zipfile.ZipInfo(info.filename, date_time=info.date_time), content,
                        zipfile.ZIP_DEFLATED)
open(sys.argv[2], 'wb').write(data[:12] + out.getvalue())
EOF
ls -l ./*.dwf

printf '%-42s %6s %10s %8s\n' "command" "exit" "peak KiB" "seconds"
measure() {
  local status=0
  /usr/bin/time -v -o time.txt "$plintary" "$@" >/dev/null 2>&1 || status=$?
  printf '%-42s %6s %10s %8s\n' "$*" "$status" \
    "$(awk '/Maximum resident/ {print $6}' time.txt)" \
    "$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' time.txt)"
}
for package in example.dwf long-descriptor.dwf deep-manifest.dwf deep-edm.dwf wide-manifest.dwf; do
  measure info "$package"
  measure read "$package"
  measure validate "$package"
  measure table --of items "$package"
  measure diff "$package" example.dwf
done
measure read --extract extracted long-descriptor.dwf
