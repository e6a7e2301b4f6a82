#!/usr/bin/env bash
# What a user of the installed component gets, tried as that user would:
#
#   install_test.sh install BUILD_DIR SOURCE_DIR CC CXX PYTHON [SANITIZER_FLAGS]
#       cmake --install into a fresh prefix
#   install_test.sh deb BUILD_DIR SOURCE_DIR CC CXX PYTHON [SANITIZER_FLAGS]
#       cpack -G DEB, the packages' contents checked, lintian run on them, the packages
#       unpacked together
#   install_test.sh subdirectory BUILD_DIR SOURCE_DIR CC CXX PYTHON
#       a project that adds the sources with add_subdirectory() and the examples after
#       them, which find the same target names; the examples are built and run
#
# then in both: the layout checked, the examples built with find_package(Plintary) and
# with pkg-config and run (each writes a package and reads it back through the interfaces
# or the C entry), the installed command line and the Python module run. Every file under
# the tree must find its libraries without the build tree.
set -uo pipefail

mode=${1:?usage: install_test.sh install|deb BUILD_DIR SOURCE_DIR CC CXX PYTHON [FLAGS]}
build=$(cd "${2:?}" && pwd)
source_dir=$(cd "${3:?}" && pwd)
cc=${4:?}
cxx=${5:?}
python=${6:?}
flags=${7:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/plintary_install_XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp PLINTARY_REGISTRY=$work/registry
mkdir -p "$TMPDIR"

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
ok() { echo "ok $*"; }
# Runs a command with its output in $work/NAME.log, shown when it fails.
run() {
    local name=$1
    shift
    if "$@" >"$work/$name.log" 2>&1; then
        ok "$name"
        return 0
    fi
    fail "$name: $*"
    sed 's/^/  /' "$work/$name.log" | tail -30
    return 1
}

# An instrumented build's libraries need the sanitizers' runtimes in whatever loads them.
preload=""
if [ -n "$flags" ]; then
    for runtime in libasan.so libubsan.so; do
        preload="$preload $("$cxx" -print-file-name=$runtime)"
    done
    export ASAN_OPTIONS=detect_leaks=0
fi

case $mode in
subdirectory)
    project=$work/project
    mkdir -p "$project"
    cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(Embedding LANGUAGES C CXX)
set(PLINTARY_TESTS OFF CACHE BOOL "")
set(PLINTARY_BENCHMARKS OFF CACHE BOOL "")
add_subdirectory("$source_dir" plintary)
add_subdirectory("$source_dir/examples/cpp" examples)
EOF
    run subdirectory-configure cmake -S "$project" -B "$work/build" -DCMAKE_C_COMPILER="$cc" \
        -DCMAKE_CXX_COMPILER="$cxx" || exit 1
    run subdirectory-build cmake --build "$work/build" -j 4 --target plintary_cpp_client plintary_c_client \
        plintary_library_client || exit 1
    if grep -q '^Plintary_DIR:' "$work/build/CMakeCache.txt"; then
        fail "the examples looked for an installed Plintary"
    fi
    input=$source_dir/examples/bom.csv
    run subdirectory-cpp-client "$work/build/examples/plintary_cpp_client" "$input" "$work/cpp.dwf"
    run subdirectory-c-client "$work/build/examples/plintary_c_client" "$input" "$work/c.dwf" "$work/c.copy"
    run subdirectory-library-client "$work/build/examples/plintary_library_client" "$input" "$work/lib.dwf" \
        "$work/lib.csv"
    [ "$failures" -eq 0 ] && echo "$mode: all checks passed" && exit 0
    echo "$mode: $failures check(s) failed"
    exit 1
    ;;
install)
    prefix=$work/prefix
    run install cmake --install "$build" --prefix "$prefix" || exit 1
    libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
    ;;
deb)
    run cpack cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" || exit 1
    names=$(cd "$work/packages" && ls ./*.deb ./*.ddeb | sed 's|^\./||; s|_.*||' | sort | tr '\n' ' ')
    [ "$names" = "libplintary-dev libplintary0 libplintary0-dbgsym libplintarycatalog0 libplintarycatalog0-dbgsym libplintarycom0 libplintarycom0-dbgsym plintary plintary-dbgsym python3-plintary " ] &&
        ok "the packages: $names" || fail "the packages are: $names"
    version=$(sed -n 's/^#define PLINTARY_VERSION "\(.*\)"/\1/p' "$build/include/plintary/version.h")
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    # Each file in the package that Debian would put it in.
    while read -r package path; do
        dpkg-deb -c "$work/packages/${package}_${version}_amd64.deb" | awk '{print $6}' | sed 's|^\./|/|' |
            grep -qx "$path" || fail "$package has no $path"
    done <<LIST
libplintary0 /usr/lib/$multiarch/libplintary.so.0
libplintarycom0 /usr/lib/$multiarch/libplintarycom.so.0
libplintarycatalog0 /usr/lib/$multiarch/libplintarycatalog.so.0
libplintary-dev /usr/lib/$multiarch/libplintarycatalog.so
libplintary-dev /usr/lib/$multiarch/libplintary.so
libplintary-dev /usr/lib/$multiarch/libplintarycom.so
libplintary-dev /usr/include/plintary/plintary.h
libplintary-dev /usr/lib/$multiarch/cmake/Plintary/PlintaryConfig.cmake
libplintary-dev /usr/lib/$multiarch/pkgconfig/plintary.pc
plintary /usr/bin/plintary
plintary /usr/share/man/man1/plintary.1.gz
plintary /usr/share/doc/plintary/copyright
python3-plintary /usr/lib/python3/dist-packages/plintary/__init__.py
LIST
    dpkg-deb --fsys-tarfile "$work/packages/plintary_${version}_amd64.deb" |
        tar -xO ./usr/share/man/man1/plintary.1.gz | gzip -d | grep -q '^\.I /usr/share/plintary/edm.schema.json' &&
        ok "the packaged manual page names /usr/share/plintary" ||
        fail "the packaged manual page does not name /usr/share/plintary/edm.schema.json"
    for deb in "$work"/packages/*.deb; do
        dpkg-deb -f "$deb" Package Version Depends | sed 's/^/  /'
        [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb") is not of version $version"
        dpkg-deb -x "$deb" "$work/unpacked"
    done
    # lintian finds nothing: no error and no warning.
    run lintian lintian --fail-on error,warning "$work"/packages/*.deb "$work"/packages/*.ddeb
    if grep '^[EW]:' "$work/lintian.log"; then
        fail "lintian has errors or warnings"
    fi
    prefix=$work/unpacked/usr
    libdir=lib/$multiarch
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

# --- the layout ---------------------------------------------------------------------------
for path in bin/plintary $libdir/libplintary.so.0 $libdir/libplintarycom.so.0 $libdir/libplintary.so \
    $libdir/cmake/Plintary/PlintaryConfig.cmake $libdir/cmake/Plintary/PlintaryConfigVersion.cmake \
    $libdir/pkgconfig/plintary.pc share/plintary/edm.schema.json share/plintary/examples/assembly.json; do
    [ -e "$prefix/$path" ] || fail "no $path under the prefix"
done
headers=$(cd "$prefix/include/plintary" && ls | tr '\n' ' ')
[ "$headers" = "api.h catalog.h com.h error_detail.h interfaces.h module.h plintary.h plintary.hpp results.h version.h " ] &&
    ok "the public headers and nothing else: $headers" || fail "the headers are: $headers"
if grep -n '#include "' "$prefix"/include/plintary/*.h "$prefix"/include/plintary/*.hpp; then
    fail "a public header includes a header of the sources"
fi
for library in libplintary.so.0 libplintarycom.so.0 libplintarycatalog.so.0; do
    soname=$(readelf -d "$prefix/$libdir/$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "$library" ] && ok "$library has its soname" || fail "$library's soname is '$soname'"
done
for file in "$prefix/bin/plintary" "$prefix/$libdir"/libplintary*.so.0; do
    runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
    case $runpath in
    *"$build"* | *"$source_dir"*) fail "$(basename "$file") searches the build tree: $runpath" ;;
    *) ok "$(basename "$file") searches only '$runpath'" ;;
    esac
done

# An embedder who does not catalogue pulls in neither SQLite nor libpq (libcrypto it
# needs for the page of plintary_view); the catalogue exports its C entry alone.
if readelf -d "$prefix/$libdir/libplintary.so.0" | grep -E 'NEEDED.*(sqlite|libpq)'; then
    fail "libplintary.so.0 needs the catalogue's libraries"
else
    ok "libplintary.so.0 needs neither SQLite nor libpq"
fi
catalog_exports=$(nm -D --defined-only "$prefix/$libdir/libplintarycatalog.so.0" | awk '{print $3}' | grep -v '^plintary_catalog_' | tr '\n' ' ')
[ -z "$catalog_exports" ] && ok "libplintarycatalog.so.0 exports only plintary_catalog_*" ||
    fail "libplintarycatalog.so.0 also exports $catalog_exports"

# The module exports what its headers declare, and nothing else.
declared=$( (sed -n 's/^PLINTARY_IDENTITY(\([A-Za-z_]*\),.*/\1/p' "$prefix/include/plintary/interfaces.h"
    sed -n 's/^PLINTARY_COM_API [^(]*[ *]\([A-Za-z_]*\)(.*/\1/p' "$prefix/include/plintary/module.h" \
        "$prefix/include/plintary/api.h") | sort | tr '\n' ' ')
exported=$(nm -D --defined-only "$prefix/$libdir/libplintary.so.0" | awk '{print $3}' | sort | tr '\n' ' ')
[ -n "$declared" ] && [ "$declared" = "$exported" ] && ok "libplintary.so.0 exports exactly what its headers declare" ||
    fail "libplintary.so.0 exports $exported; its headers declare $declared"

# --- the consumers ------------------------------------------------------------------------
input=$source_dir/examples/bom.csv
check_copy() {
    cmp -s "$input" "$1" && ok "$2 copies the stored file out unchanged" || fail "$2's copy differs"
}

# The C++ layer's client: its table and its answers.
check_library_client() {
    grep -q '^BR-300,BR-301,' "$2" && grep -q '"itemID":"BR-300"' "$work/$1.log" &&
        grep -q '^refused as expected: FILE_OPEN_Error: absent.dwf' "$work/$1.log" &&
        ok "$1 writes the table and reads the tree" || fail "$1's table or answers differ"
}

consumer=$work/cmake-consumer
if run cmake-configure cmake -S "$source_dir/examples/cpp" -B "$consumer" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" &&
    run cmake-build cmake --build "$consumer"; then
    found=$(sed -n 's/^Plintary_DIR:PATH=//p' "$consumer/CMakeCache.txt")
    [ "$found" = "$prefix/$libdir/cmake/Plintary" ] && ok "find_package(Plintary) finds the tree's package" ||
        fail "find_package(Plintary) found $found"
    run cmake-cpp-client "$consumer/plintary_cpp_client" "$input" "$work/cmake-cpp.dwf"
    run cmake-c-client "$consumer/plintary_c_client" "$input" "$work/cmake-c.dwf" "$work/cmake-c.copy" &&
        check_copy "$work/cmake-c.copy" "the find_package C client"
    run cmake-library-client "$consumer/plintary_library_client" "$input" "$work/cmake-lib.dwf" \
        "$work/cmake-lib.csv" && check_library_client cmake-library-client "$work/cmake-lib.csv"
fi

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pc_libdir=$(pkg-config --variable=libdir plintary)
version=$(sed -n 's/^#define PLINTARY_VERSION "\(.*\)"/\1/p' "$prefix/include/plintary/version.h")
[ "$(pkg-config --modversion plintary)" = "$version" ] && ok "pkg-config gives the installed version $version" ||
    fail "pkg-config gives version $(pkg-config --modversion plintary), the headers $version"
# shellcheck disable=SC2046,SC2086
# Clients that build with strict warnings get none from the headers.
strict="-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror"
if run pkg-config-cpp-build "$cxx" -std=c++17 $strict -Wold-style-cast -Wnon-virtual-dtor $flags \
    "$source_dir/examples/cpp/client.cpp" \
    $(pkg-config --cflags --libs plintary) -Wl,-rpath,"$pc_libdir" -o "$work/pc-cpp-client"; then
    run pkg-config-cpp-client "$work/pc-cpp-client" "$input" "$work/pc-cpp.dwf"
fi
# shellcheck disable=SC2046,SC2086
if run pkg-config-library-build "$cxx" -std=c++17 $strict -Wold-style-cast -Wnon-virtual-dtor $flags \
    "$source_dir/examples/cpp/library_client.cpp" \
    $(pkg-config --cflags --libs plintary) -Wl,-rpath,"$pc_libdir" -o "$work/pc-library-client"; then
    run pkg-config-library-client "$work/pc-library-client" "$input" "$work/pc-lib.dwf" "$work/pc-lib.csv" &&
        check_library_client pkg-config-library-client "$work/pc-lib.csv"
fi
# shellcheck disable=SC2046,SC2086
if run pkg-config-c-build "$cc" -std=c11 $strict $flags "$source_dir/examples/c/client.c" \
    $(pkg-config --cflags --libs plintary) -Wl,-rpath,"$pc_libdir" -o "$work/pc-c-client"; then
    run pkg-config-c-client "$work/pc-c-client" "$input" "$work/pc-c.dwf" "$work/pc-c.copy" &&
        check_copy "$work/pc-c.copy" "the pkg-config C client"
fi

# --- the command line and the Python module ---------------------------------------------------
run plintary-version "$prefix/bin/plintary" --version
run plintary-read "$prefix/bin/plintary" read "$work/cmake-cpp.dwf"
grep -q '"itemID": "BR-100"' "$work/plintary-read.log" &&
    ok "the installed command line reads the C++ client's package" || fail "plintary read: no item BR-100"

site=$(ls -d "$prefix"/lib/python3*/*-packages 2>/dev/null | head -1)
if [ -z "$site" ]; then
    fail "no Python module under the prefix"
else
    LD_PRELOAD=$preload PYTHONPATH=$site run python-client "$python" "$source_dir/examples/python/client.py" \
        "$input" "$work/python.dwf" "$work/python.copy" && check_copy "$work/python.copy" "the Python client"
    [ -e "$site/plintary/py.typed" ] && [ -e "$site/plintary/__init__.pyi" ] &&
        ok "the Python module has its typed interface" || fail "no py.typed or __init__.pyi in $site/plintary"
    LD_PRELOAD=$preload PYTHONPATH=$site run python-module-location "$python" -c \
        "import plintary, os, sys; sys.exit(not plintary.__file__.startswith('$site'))"
fi

[ "$failures" -eq 0 ] && echo "$mode: all checks passed" && exit 0
echo "$mode: $failures check(s) failed"
exit 1
