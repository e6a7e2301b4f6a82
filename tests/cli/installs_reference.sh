#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the manual page and the bash
# completion land where man and bash-completion look for them.
set -eu
build=${1:?usage: installs_reference.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in share/man/man1/plintary.1 share/bash-completion/completions/plintary; do
  [ -s "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
echo "installed: the manual page and the bash completion"
