"""Plintary from Python: DWF 6 packages of engineering data.

    import plintary
    made = plintary.create({"items": [{"itemID": "A-100"}]}, files=["drawing.pdf"],
                           output="assembly.dwf")
    tree = plintary.read("assembly.dwf")            # the EDM tree, as create takes it
    plintary.extract("assembly.dwf", made["files"][0]["entry"], "copy.pdf")
    summary = plintary.info("assembly.dwf")         # what the manifest says

The dicts have the JSON shape of the command line's documents (`plintary create`, `read`,
`info`). Every call goes through the component's flat C entry (plintary/api.h) in
libplintary, so the answers, the codes and the messages are the command line's. What the
component refuses raises plintary.Error; arguments of the wrong type raise TypeError.

The library is found where the installation put it: beside this module in the wheel (pip
install), under the prefix's library folder after cmake --install or from the Debian
package python3-plintary. The environment variable PLINTARY_LIBRARY names another one.
"""

import ctypes
import json
import os

__all__ = ["Error", "create", "read", "extract", "info", "__version__"]


class Error(Exception):
    """A refusal or failure of the component.

    code     the failure code as an unsigned 32-bit number (0x80040204 for FILE_OPEN_Error,
             0x80070057 for EDM data that is no EDM data)
    message  what the command line prints after "plintary: ", e.g. "FILE_OPEN_Error" or
             "items[0].isTopLevel: expected a string"
    detail   what the failure concerns and why, where the component knows it, e.g.
             "drawings/plan.pdf: No such file or directory", else ""

    str() gives the line the command line prints after "plintary: ".
    """

    def __init__(self, code, message, detail=""):
        super().__init__(message)
        self.code = code
        self.message = message
        self.detail = detail

    def __str__(self):
        line = "%s (0x%08X)" % (self.message, self.code)
        return line + ": " + self.detail if self.detail else line


def _library_path():
    named = os.environ.get("PLINTARY_LIBRARY")
    if named:
        return named
    from . import _location

    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, _location.LIBRARY))


_lib = ctypes.CDLL(_library_path())

_text = ctypes.c_char_p
_out = ctypes.POINTER(ctypes.POINTER(ctypes.c_char))
_size = ctypes.c_size_t
_size_out = ctypes.POINTER(ctypes.c_size_t)

for _name, _arguments in {
    "plintary_create": [_text, _size, _text, ctypes.POINTER(_text), _size, _text, _out, _size_out],
    "plintary_read": [_text, _out, _size_out],
    "plintary_extract": [_text, _text, _text],
    "plintary_info": [_text, _out, _size_out],
}.items():
    getattr(_lib, _name).argtypes = _arguments
    getattr(_lib, _name).restype = ctypes.c_int32
_lib.plintary_free.argtypes = [ctypes.c_void_p]
_lib.plintary_free.restype = None
_lib.plintary_last_error_code.argtypes = []
_lib.plintary_last_error_code.restype = ctypes.c_int32
for _name in ("plintary_last_error_message", "plintary_last_error_detail", "PlintaryVersion"):
    getattr(_lib, _name).argtypes = []
    getattr(_lib, _name).restype = ctypes.c_char_p

__version__ = _lib.PlintaryVersion().decode()


def _check(code):
    # The last error is the calling thread's, and ctypes calls on this thread.
    if code != 0:
        message = _lib.plintary_last_error_message().decode("utf-8", "surrogateescape")
        detail = _lib.plintary_last_error_detail().decode("utf-8", "surrogateescape")
        raise Error(code & 0xFFFFFFFF, message, detail)


def _path(value, what):
    if isinstance(value, (str, bytes, os.PathLike)):
        return os.fsencode(value)
    raise TypeError("%s must be a path, not %s" % (what, type(value).__name__))


def _document(call, *arguments):
    out = ctypes.POINTER(ctypes.c_char)()
    length = ctypes.c_size_t()
    _check(call(*arguments, ctypes.byref(out), ctypes.byref(length)))
    try:
        return json.loads(ctypes.string_at(out, length.value).decode("utf-8"))
    finally:
        _lib.plintary_free(out)


def create(data=None, files=(), output=None, base_directory=None):
    """Makes a package and answers {"package": PATH, "files": [{"path", "entry"}, ...]}.

    data is the EDM tree: a dict in the shape that `plintary create --data` reads, or that
    document as JSON text (str or bytes); None for none. Each attachment's "file" is stored
    in the package (relative paths from base_directory, else the working directory), then
    each of files. The package goes to output, or stays in the temporary directory when
    output is None. A failure leaves no package.
    """
    if data is None:
        document = b""
    elif isinstance(data, bytes):
        document = data
    elif isinstance(data, str):
        document = data.encode("utf-8", "surrogatepass")
    else:
        document = json.dumps(data, ensure_ascii=False).encode("utf-8", "surrogatepass")
    if isinstance(files, (str, bytes, os.PathLike)):
        raise TypeError("files must be a list of paths, not one path")
    paths = [_path(file, "each of files") for file in files]
    array = (_text * max(len(paths), 1))(*paths)
    base = None if base_directory is None else _path(base_directory, "base_directory")
    target = None if output is None else _path(output, "output")
    return _document(_lib.plintary_create, document, len(document), base, array, len(paths), target)


def read(path):
    """The EDM tree of the package, as `plintary read` prints it."""
    return _document(_lib.plintary_read, _path(path, "path"))


def extract(path, entry, output):
    """Writes the bytes of the package's entry to the file output."""
    if not isinstance(entry, (str, bytes)):
        raise TypeError("entry must be a str, not %s" % type(entry).__name__)
    name = entry.encode("utf-8") if isinstance(entry, str) else entry
    _check(_lib.plintary_extract(_path(path, "path"), name, _path(output, "output")))


def info(path):
    """What the package's manifest says and its header, as `plintary info` prints it."""
    return _document(_lib.plintary_info, _path(path, "path"))

from .catalog import catalog  # noqa: E402  (its library is loaded at its first call)
