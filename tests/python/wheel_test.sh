#!/usr/bin/env bash
# The wheel as a Python user gets it: built offline by the first python3 on the PATH from
# the sources and the build folder, installed into a fresh venv of that interpreter, used
# there to create and read a package, and removed whole by pip uninstall.
#
#   wheel_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?usage: wheel_test.sh BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?}" && pwd)
python=$(command -v python3)
work=$(mktemp -d "${TMPDIR:-/tmp}/plintary_wheel_XXXXXX")
trap 'rm -rf "$work"' EXIT
# Nothing of the build tree's module may be found instead of the installed one.
unset PYTHONPATH
export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_CACHE_DIR=1 PYTHONDONTWRITEBYTECODE=1

touch "$work/started"
echo "building with $python ($("$python" --version))"
PLINTARY_BUILD_DIR=$build "$python" -m pip wheel --no-build-isolation --no-index --no-deps \
    -w "$work/wheels" "$source_dir"
wheel=$(ls "$work"/wheels/*.whl)
case $(basename "$wheel") in
plintary-*-py3-none-linux_x86_64.whl) ;;
*) echo "FAIL the wheel is named $(basename "$wheel")"; exit 1 ;;
esac
left=$(find "$source_dir" -path "$source_dir/build*" -prune -o -path "$source_dir/.git" -prune -o \
    -newer "$work/started" -print)
if [ -n "$left" ]; then
    echo "FAIL building the wheel wrote into the sources: $left"
    exit 1
fi

"$python" -m venv "$work/venv"
venv_python=$work/venv/bin/python
"$venv_python" -m pip install --no-index "$wheel"
site=$("$venv_python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')

mkdir "$work/run" "$work/tmp"
cd "$work/run"
TMPDIR=$work/tmp PLINTARY_REGISTRY=$work/registry "$venv_python" - "$source_dir/examples" "$site" <<'PYTHON'
import json, os, sys
import plintary
examples, site = sys.argv[1:3]
assert plintary.__file__.startswith(site), plintary.__file__
with open(os.path.join(examples, "assembly.json")) as document:
    data = json.load(document)
made = plintary.create(data, output="example.dwf", base_directory=examples)
tree = plintary.read(made["package"])
assert tree["items"][0]["itemID"] == data["items"][0]["itemID"], tree["items"][0]
assert plintary.info("example.dwf")["header"] == "(DWF V06.00)"
for typed in ("py.typed", "__init__.pyi", "catalog.py", "libplintarycatalog.so.0"):
    assert os.path.exists(os.path.join(site, "plintary", typed)), typed
print("the installed wheel's module %s creates and reads packages" % plintary.__version__)
PYTHON

"$venv_python" -m pip uninstall -y plintary
left=$(cd "$site" && ls -d plintary* 2>/dev/null || true)
if [ -n "$left" ]; then
    echo "FAIL pip uninstall left $left in $site"
    exit 1
fi
echo "pip uninstall removed the module whole"
