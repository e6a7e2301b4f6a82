"""The build backend of the Python module's wheel (pyproject.toml), on the standard library
alone.

The wheel holds the module (python/plintary) and the two shared libraries it loads, which it
takes from a CMake build folder: `cmake --install --strip` of their components into a
scratch folder gives them as they are installed, each finding the other beside itself
($ORIGIN). The folder is the config setting build-dir, else PLINTARY_BUILD_DIR, else `build`
in the sources. The module is ctypes over the C entry, so one wheel serves every Python 3 of
the platform: its tag is py3-none-<platform>.
"""

import base64
import hashlib
import os
import re
import shutil
import subprocess
import sysconfig
import tempfile
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME = "plintary"
LIBRARIES = (("libplintary0", "libplintary.so.0"), ("libplintarycom0", "libplintarycom.so.0"),
             ("libplintarycatalog0", "libplintarycatalog.so.0"))


class BuildError(Exception):
    pass


def _version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as lists:
        found = re.search(r"project\(\s*Plintary\s+VERSION\s+([0-9.]+)", lists.read())
    if not found:
        raise BuildError("CMakeLists.txt gives no project version")
    return found.group(1)


def _build_dir(config_settings):
    named = (config_settings or {}).get("build-dir") or os.environ.get("PLINTARY_BUILD_DIR")
    folder = os.path.abspath(named or os.path.join(SOURCE, "build"))
    if not os.path.isfile(os.path.join(folder, "CMakeCache.txt")):
        raise BuildError("%s is no CMake build folder: build the sources first (make build), or "
                         "name the folder with PLINTARY_BUILD_DIR or --config-settings build-dir=PATH"
                         % folder)
    with open(os.path.join(folder, "include", "plintary", "version.h")) as header:
        built = re.search(r'#define PLINTARY_VERSION "([^"]*)"', header.read())
    if not built or built.group(1) != _version():
        raise BuildError("%s holds a build of another version than the sources' %s" % (folder, _version()))
    return folder


def _tag():
    return "py3-none-" + re.sub(r"[-.]", "_", sysconfig.get_platform())


def _metadata(version):
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        description = readme.read()
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\n"
            "Summary: DWF 6 packages of engineering data\nLicense: MIT\nRequires-Python: >=3.6\n"
            "Description-Content-Type: text/markdown\n\n%s" % (NAME, version, description))


def _installed_libraries(build, scratch):
    """The shared libraries as cmake --install puts them, stripped: {soname: path}."""
    found = {}
    for component, soname in LIBRARIES:
        run = subprocess.run(["cmake", "--install", build, "--prefix", scratch, "--component", component,
                              "--strip"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             universal_newlines=True)
        if run.returncode != 0:
            raise BuildError("cmake --install of %s failed:\n%s" % (component, run.stdout))
        for folder, _, files in os.walk(scratch):
            if soname in files:
                found[soname] = os.path.realpath(os.path.join(folder, soname))
        if soname not in found:
            raise BuildError("cmake --install of %s gave no %s" % (component, soname))
    return found


class _Wheel:
    """A wheel being written: each file is recorded with its hash for RECORD."""

    def __init__(self, path):
        self.archive = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
        self.records = []

    def add(self, name, data, executable=False):
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = (0o755 if executable else 0o644) << 16
        self.archive.writestr(info, data)
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        self.records.append("%s,sha256=%s,%d" % (name, digest, len(data)))

    def close(self, record_name):
        self.records.append(record_name + ",,")
        self.archive.writestr(zipfile.ZipInfo(record_name, date_time=(1980, 1, 1, 0, 0, 0)),
                              "\n".join(self.records) + "\n")
        self.archive.close()


def _read(path):
    with open(path, "rb") as file:
        return file.read()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version = _version()
    build = _build_dir(config_settings)
    name = "%s-%s-%s.whl" % (NAME, version, _tag())
    info = "%s-%s.dist-info" % (NAME, version)
    scratch = tempfile.mkdtemp(prefix="plintary_wheel_")
    try:
        libraries = _installed_libraries(build, scratch)
        wheel = _Wheel(os.path.join(wheel_directory, name))
        module = os.path.join(SOURCE, "python", NAME)
        for source in sorted(os.listdir(module)):
            if (source.endswith(".py") or source == "py.typed") and source != "_location.py":
                wheel.add(NAME + "/" + source, _read(os.path.join(module, source)))
        # The typed interface that the build generates from the description of the tree.
        wheel.add(NAME + "/__init__.pyi", _read(os.path.join(build, "python", NAME, "__init__.pyi")))
        wheel.add(NAME + "/_location.py",
                  b"# Where the library lies, relative to this folder: beside it, in the wheel.\n"
                  b"LIBRARY = 'libplintary.so.0'\n")
        for soname, path in sorted(libraries.items()):
            wheel.add(NAME + "/" + soname, _read(path), executable=True)
        wheel.add(info + "/METADATA", _metadata(version).encode("utf-8"))
        wheel.add(info + "/WHEEL", ("Wheel-Version: 1.0\nGenerator: plintary_wheel\nRoot-Is-Purelib: false\n"
                                    "Tag: %s\n" % _tag()).encode())
        wheel.add(info + "/LICENSE", _read(os.path.join(SOURCE, "LICENSE")))
        wheel.add(info + "/FNT.LICENSE", _read(os.path.join(SOURCE, "resources", "FNT.LICENSE")))
        wheel.close(info + "/RECORD")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []
