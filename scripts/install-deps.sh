#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# With the argument "windows": those of the Windows cross build instead; with "bench":
# the tools that bench/compare.sh measures the command line against; with "fuzz": also
# clang with its libFuzzer runtime and expat, for the fuzz build.
set -euo pipefail
if [ "${1:-}" = "windows" ]; then
  packages=(cmake make g++ g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev libwine-dev
            wine64 wine dpkg-dev python3)
elif [ "${1:-}" = "bench" ]; then
  packages=(hyperfine time gzip pigz zip unzip libxml2-utils python3)
else
  packages=(build-essential cmake pkg-config zlib1g-dev libgtest-dev libgmock-dev
            libbenchmark-dev nlohmann-json3-dev python3 python3-pytest dpkg-dev groff-base man-db
            clang-format libsqlite3-dev libpq-dev libssl-dev postgresql)
  # view: its tests in headless Chromium.
  packages+=(chromium chromium-driver python3-selenium)
  if [ "${1:-}" = "fuzz" ]; then
    packages+=(clang libclang-rt-dev libexpat1-dev)
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
