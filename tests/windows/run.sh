#!/usr/bin/env bash
# make test-windows: Plintary.dll of the Windows build under Wine, with real COM clients
# (C++, VBScript, JScript), the C++ and VBScript examples of examples/, packages exchanged
# with the Linux build, and the build's own text conversions.
#
#   tests/windows/run.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
#
# Headless: needs no display, terminal or input. Makes a fresh Wine prefix in
# WINDOWS_BUILD_DIR/wine-prefix each run and keeps its wineserver up until it ends. Prints
# one line per check, "ok ..." or "FAIL ...", and exits 1 when any check failed.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 WINDOWS_BUILD_DIR LINUX_BUILD_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
windows_build=$(cd "$1" && pwd) || exit 2
linux_build=$(cd "$2" && pwd) || exit 2
header=$source_dir/src/automation/interface_table.h
plintary=$linux_build/cli/plintary
checks="python3 $here/checks.py"

for file in "$windows_build/src/Plintary.dll" "$windows_build/tests/windows/plintary_client.exe" \
    "$windows_build/tests/windows/plintary_text_check.exe" "$windows_build/tests/windows/plintary_example_client.exe" \
    "$windows_build/tests/windows/plintary_dispatch_script.exe" "$linux_build/tests/plintary_dispatch_script" \
    "$plintary"; do
    if [ ! -f "$file" ]; then
        echo "FAIL $file is missing: run make windows and make build first"
        exit 1
    fi
done
for program in wine wineboot wineserver python3; do
    if ! command -v $program >/dev/null; then
        echo "FAIL $program is missing: scripts/install-deps.sh windows installs Wine"
        exit 1
    fi
done

export WINEPREFIX=$windows_build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers, which could wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Each package is written with one deflate stream unless a step sets it.
unset PLINTARY_THREADS
work=$windows_build/wine-test  # the Linux side's files
drive=$WINEPREFIX/drive_c/plintary
data=$drive/data
dll='C:\plintary\Plintary.dll'
windows_data='C:\plintary\data'

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
ok() { echo "ok $*"; }

# Runs a command with its output in $work/NAME.out and passes on its check lines. A Windows
# program must end with the SENTINEL line (scripts end silently on an uncaught error); its
# lines are shown as "ok NAME: ...". Other output is shown when the step fails.
step() {
    local name=$1 sentinel=$2
    shift 2
    local out=$work/$name.out status
    # A guard against a client that never returns (a lock held across apartments, say),
    # not a limit on how long a check may take.
    timeout -k 10 300 "$@" </dev/null >"$out" 2>&1
    status=$?
    tr -d '\r' <"$out" >"$out.lf"
    local before=$failures
    local label=""
    [ -n "$sentinel" ] && label="$name: "
    while IFS= read -r line; do
        case $line in
            "ok "*) echo "ok $label${line#ok }" ;;
            "FAIL "*) echo "FAIL $label${line#FAIL }"; failures=$((failures + 1)) ;;
        esac
    done <"$out.lf"
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        fail "$name did not return: stopped after 300 s"
    elif [ -n "$sentinel" ] && ! grep -qx "$sentinel" "$out.lf"; then
        fail "$name did not finish (exit status $status, no $sentinel line)"
    elif [ $status -ne 0 ] && [ $failures -eq $before ]; then
        fail "$name exited with status $status"
    fi
    if [ $failures -ne $before ]; then
        grep -v -e '^ok ' -e '^FAIL ' "$out.lf" | head -20 | sed "s/^/  $name: /"
    fi
    return 0
}

cleanup() {
    wineserver -k >/dev/null 2>&1
}
trap cleanup EXIT

# --- the prefix ----------------------------------------------------------------------
wineserver -k >/dev/null 2>&1  # a server of an earlier run's prefix
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work"
if ! wineboot -i </dev/null >"$work/wineboot.out" 2>&1 || ! wineserver -w; then
    fail "wineboot could not make the prefix $WINEPREFIX"
    sed 's/^/  /' "$work/wineboot.out" | tail -20
    exit 1
fi
wineserver -p  # persistent: each wine call then starts fast
mkdir -p "$data"
cp "$windows_build/src/Plintary.dll" "$windows_build/tests/windows/plintary_client.exe" \
    "$windows_build/tests/windows/plintary_text_check.exe" "$here/client.vbs" "$here/client.js" "$drive/"
cp "$windows_build/tests/windows/plintary_example_client.exe" "$windows_build/tests/windows/plintary_dispatch_script.exe" \
    "$drive/"
cp "$source_dir/examples/windows/client.vbs" "$drive/example.vbs"
client='C:\plintary\plintary_client.exe'

# --- data: a package written on Linux, the files the clients store --------------------
if ! "$plintary" create --data "$source_dir/examples/assembly.json" -o "$work/linux.dwf" >/dev/null ||
    ! "$plintary" read "$work/linux.dwf" >"$work/linux-linux.json"; then
    fail "the Linux build could not write and read examples/assembly.json"
    exit 1
fi
cp "$work/linux.dwf" "$data/linux.dwf"
step data "" $checks data "$data" "$source_dir/examples" "$work/linux.dwf"

# --- the text conversions of the Windows build ------------------------------------------
step text-check TEXT-CHECK-DONE wine 'C:\plintary\plintary_text_check.exe'

# --- registration ----------------------------------------------------------------------
# regsvr32's exit status: 3 the DLL cannot be loaded, 4 no entry point, 5 the entry point failed.
register() {
    local what=$1
    shift
    wine regsvr32 /s "$@" "$dll" </dev/null >/dev/null 2>&1
    local status=$?
    case $status in
        0) ok "regsvr32${*:+ $*} $what Plintary.dll" ;;
        3) fail "regsvr32${*:+ $*} cannot load Plintary.dll (does it need the compiler's DLLs?)" ;;
        4) fail "regsvr32${*:+ $*} finds no entry point in Plintary.dll" ;;
        *) fail "regsvr32${*:+ $*} exited with status $status: the entry point failed" ;;
    esac
    return $status
}
# Whether the registry holds every key of the component (present) or none (absent).
check_registry() {
    local state=$1
    $checks registry-script "$header" "$state" "$drive/$state.cmd"
    wine cmd /c "C:\\plintary\\$state.cmd" </dev/null >"$work/$state.txt" 2>&1
    step "registry-$state" "" $checks registry "$header" "$state" "$dll" "$work/$state.txt"
}

register registers
registered=$?

if [ $registered -eq 0 ] || [ $registered -eq 5 ]; then  # 5: maybe some keys were written
    check_registry present
fi
if [ $registered -ne 0 ]; then
    echo "the clients need the registration: they are not run"
    exit 1
fi

# --- the clients ---------------------------------------------------------------------
step client-run CLIENT-DONE wine "$client" run "$windows_data"
step client.vbs PLINTARY-SCRIPT-DONE wine cscript //nologo 'C:\plintary\client.vbs' "$windows_data"
step client.js PLINTARY-SCRIPT-DONE wine cscript //nologo 'C:\plintary\client.js' "$windows_data"
step client-mta CLIENT-DONE wine "$client" mta "$windows_data"

# --- the examples for Windows users, run as a user runs them ------------------------------
# Each writes a package, reads it back and says so; the Linux build then reads the package.
example() {
    local name=$1 sentinel=$2 package=$3 item=$4
    shift 4
    local before=$failures
    step "$name" "$sentinel" "$@"
    [ $failures -eq $before ] || return 0
    if ! grep -q "^read back: item $item" "$work/$name.out.lf"; then
        fail "$name does not say it read item $item back"
    elif "$plintary" read "$data/$package" >"$work/$name-linux.json" 2>&1 &&
        grep -q "\"itemID\": \"$item\"" "$work/$name-linux.json"; then
        ok "$name writes and reads back $package, which the Linux build reads too"
    else
        fail "the Linux build does not read item $item from $name's $package"
    fi
}
example example-cpp "" example-cpp.dwf BR-100 \
    wine 'C:\plintary\plintary_example_client.exe' 'C:\plintary\data\datasheet.txt' 'C:\plintary\data\example-cpp.dwf'
example example.vbs done example-vbs.dwf BR-400 \
    wine cscript //nologo 'C:\plintary\example.vbs' 'C:\plintary\data\datasheet.txt' 'C:\plintary\data\example-vbs.dwf'

# --- interchange: written by the DLL, read on Linux and by Python's zipfile -------------
step client-write CLIENT-DONE wine "$client" write "$windows_data" 'C:\plintary\data\windows.dwf'
if [ -f "$data/windows.dwf" ]; then
    step zip "" $checks zip \
        "Python's zipfile opens the DLL's package after its header, CRCs and EDM document intact" "$data/windows.dwf"
    if "$plintary" info "$data/windows.dwf" >"$work/windows-info.json" 2>"$work/windows-info.err"; then
        ok "the Linux build's plintary info reads the DLL's package"
    else
        fail "plintary info of the DLL's package: $(cat "$work/windows-info.err")"
    fi
    if "$plintary" read "$data/windows.dwf" --extract "$work/windows-files" >"$work/windows-linux.json" \
        2>"$work/windows-read.err"; then
        ok "the Linux build's plintary read reads the DLL's package"
        step extracted "" $checks extracted "the Linux build extracts the DLL's stored files unchanged" \
            "$work/windows-linux.json" "$data"
        step client-read-windows CLIENT-DONE wine "$client" read 'C:\plintary\data\windows.dwf' \
            "$windows_data" 'C:\plintary\data\windows-client.json'
        step same-tree-windows "" $checks same-tree \
            "the DLL and the Linux build read the same tree from the DLL's package" \
            "$work/windows-linux.json" "$data/windows-client.json"
    else
        fail "plintary read of the DLL's package: $(cat "$work/windows-read.err")"
    fi
fi

# --- blocked deflate in the DLL: PLINTARY_THREADS reaches it through Wine's environment --
step client-write-threads CLIENT-DONE env PLINTARY_THREADS=4 wine "$client" write "$windows_data" \
    'C:\plintary\data\windows-threads.dwf'
if [ -f "$data/windows-threads.dwf" ]; then
    step zip-threads "" $checks zip \
        "Python's zipfile opens the DLL's package written with PLINTARY_THREADS=4, CRCs intact" \
        "$data/windows-threads.dwf"
    if "$plintary" read "$data/windows-threads.dwf" --extract "$work/windows-threads-files" \
        >"$work/windows-threads-linux.json" 2>"$work/windows-threads-read.err"; then
        step extracted-threads "" $checks extracted \
            "the Linux build extracts the stored files of the DLL's package written with PLINTARY_THREADS=4 unchanged" \
            "$work/windows-threads-linux.json" "$data"
    else
        fail "plintary read of the DLL's package written with PLINTARY_THREADS=4: $(cat "$work/windows-threads-read.err")"
    fi
    report_file=$(python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); import checks; print(checks.REPORT_FILE)' "$here")
    if PLINTARY_THREADS=4 "$plintary" create --attach "$data/$report_file" -o "$work/linux-threads.dwf" >/dev/null &&
        [ -f "$data/windows.dwf" ]; then
        step same-blocks "" $checks same-blocks \
            "with PLINTARY_THREADS=4 the DLL deflates the report in the Linux build's blocks, not in one stream" \
            "$data/$report_file" "$data/windows-threads.dwf" "$work/linux-threads.dwf" "$data/windows.dwf"
    else
        fail "the Linux build could not store the report with PLINTARY_THREADS=4"
    fi
fi

# --- interchange: written on Linux, read by the DLL ------------------------------------
step client-read-linux CLIENT-DONE wine "$client" read 'C:\plintary\data\linux.dwf' "$windows_data" \
    'C:\plintary\data\linux-client.json'
step same-tree-linux "" $checks same-tree \
    "the DLL reads the Linux build's package of examples/assembly.json as Linux does" \
    "$work/linux-linux.json" "$data/linux-client.json"

# --- the written bytes: random EDM trees filled late-bound through the DLL's type library --
# The same calls (tests/edm/edm_tree_generator.py) run by the Linux build must give the same
# EDMdata.xml, byte for byte, and the same refused puts. The check names its seed;
# PLINTARY_BYTES_SEED=S makes the same documents again.
bytes_seed=${PLINTARY_BYTES_SEED:-$(( (RANDOM << 15) | RANDOM ))}
mkdir -p "$data/bytes" "$work/bytes"
if python3 -B "$source_dir/tests/edm/written_bytes_check.py" script --seed "$bytes_seed" --documents 100 \
    "$data/edm.script"; then
    step dispatch-script SCRIPT-DONE wine 'C:\plintary\plintary_dispatch_script.exe' 'C:\plintary\data\edm.script' \
        'C:\plintary\data\bytes'
    TMPDIR=$work "$linux_build/tests/plintary_dispatch_script" "$data/edm.script" "$work/bytes" \
        >"$work/dispatch-script-linux.out" 2>&1
    step same-bytes "" $checks same-bytes \
        "the DLL writes the Linux build's EDMdata.xml for 100 random trees filled late-bound (seed $bytes_seed)" \
        "$work/dispatch-script.out.lf" "$data/bytes" "$work/dispatch-script-linux.out" "$work/bytes"
else
    fail "the script of the written-bytes check could not be made"
fi

# Damaged and foreign packages: the DLL fails as the Linux build does.
for package in junk truncated damaged foreign; do
    "$plintary" read "$data/$package.dwf" >/dev/null 2>"$work/$package-linux.err"
    timeout -k 10 300 wine "$client" open "C:\\plintary\\data\\$package.dwf" </dev/null \
        >"$work/$package-client.out" 2>&1
    step "$package" "" $checks same-failure \
        "InitParser of $package.dwf fails with the Linux build's code and text" \
        "$work/$package-linux.err" "$work/$package-client.out" "$header"
done

# The C++ self-check again with the temporary folder at a non-ASCII path, as for a user
# whose name is not ASCII: the packages and the extracted files are made there.
temporary='C:\plintary\Temp Zoë'
mkdir -p "$drive/Temp Zoë"
wine reg add 'HKCU\Environment' /v TEMP /d "$temporary" /f </dev/null >/dev/null 2>&1 &&
    wine reg add 'HKCU\Environment' /v TMP /d "$temporary" /f </dev/null >/dev/null 2>&1 ||
    fail "the temporary folder could not be set"
if wine cmd /c 'echo %TMP%' </dev/null 2>/dev/null | tr -d '\r' | grep -q '^C:\\plintary\\Temp Zo'; then
    step client-run-non-ascii-temp CLIENT-DONE wine "$client" run "$windows_data"
    left=$(ls -A "$drive/Temp Zoë")
    if [ -z "$left" ]; then
        ok "the self-check leaves nothing in the temporary folder"
    else
        fail "the self-check left files in the temporary folder: $left"
    fi
else
    fail "Wine does not take the temporary folder C:\\plintary\\Temp Zoë from HKCU\\Environment"
fi

# --- unregistration ----------------------------------------------------------------------
register unregisters /u
check_registry absent

if [ $failures -eq 0 ]; then
    echo "all checks passed"
    exit 0
fi
echo "some checks failed: see the FAIL lines"
exit 1
