#!/usr/bin/env bash
# Fetches the source of Debian's minizip package (the code of the Linux build's
# libminizip-dev, with Debian's patches) into DIR, for the Windows build to compile.
# When apt has no source entries, they are added as copies of its binary entries, so the
# source comes from the mirrors the machine already uses. Nothing fetched is committed.
set -euo pipefail
dest=${1:?usage: fetch-minizip.sh DIR}
[ -f "$dest/unzip.h" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

has_source_entries() {
  grep -qsE '^[[:space:]]*Types:.*deb-src|^[[:space:]]*deb-src[[:space:]]' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

add_source_entries() {
  local list=/etc/apt/sources.list.d/plintary-deb-src.sources
  local entries=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && entries+=$(sed -E 's/^([[:space:]]*Types:[[:space:]]*)deb([[:space:]]*)$/\1deb-src\2/' "$f")$'\n\n'
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && entries+=$(sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f")$'\n'
  done
  # One-line entries go to a .list file, deb822 stanzas to a .sources file.
  if grep -q '^deb-src ' <<<"$entries"; then
    grep '^deb-src ' <<<"$entries" | $sudo tee /etc/apt/sources.list.d/plintary-deb-src.list >/dev/null
  fi
  grep -v '^deb-src ' <<<"$entries" | $sudo tee "$list" >/dev/null
  $sudo apt-get update -qq
}

if ! has_source_entries || ! apt-get source --print-uris minizip >/dev/null 2>&1; then
  add_source_entries
fi

work=$(mktemp -d)
chmod 755 "$work"  # apt hands the download to its own unprivileged user
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq minizip >/dev/null)
source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'minizip*' | head -n 1)
[ -n "$source_dir" ] && [ -f "$source_dir/unzip.h" ] || { echo "fetch-minizip: no minizip source" >&2; exit 1; }
mkdir -p "$dest"
cp "$source_dir"/*.c "$source_dir"/*.h "$dest"/
echo "minizip source: $(basename "$source_dir") in $dest"
