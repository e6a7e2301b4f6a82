"""The catalogue from Python: many packages loaded into SQLite or PostgreSQL.

    import plintary
    for done in plintary.catalog("parts.db", ["incoming/"], recursive=True):
        print(done["path"], done["outcome"], done["message"])

It goes through the catalogue's C entry (plintary/catalog.h) in libplintarycatalog, which
is loaded at the first call, so that a program that does not catalogue loads neither SQLite
nor libpq. The library is found beside libplintary; PLINTARY_CATALOG_LIBRARY names another.
"""

import ctypes
import os

from . import Error, _library_path

_OUTCOMES = {0: "ok", 1: "skipped", 2: "failed"}

_REPORT = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int,
                           ctypes.c_char_p)


class _Counts(ctypes.Structure):
    _fields_ = [("ok", ctypes.c_size_t), ("skipped", ctypes.c_size_t), ("failed", ctypes.c_size_t)]


_loaded = []


def _library():
    if _loaded:
        return _loaded[0]
    named = os.environ.get("PLINTARY_CATALOG_LIBRARY")
    path = named or os.path.join(os.path.dirname(_library_path()), "libplintarycatalog.so.0")
    lib = ctypes.CDLL(path)
    lib.plintary_catalog_open.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
    lib.plintary_catalog_open.restype = ctypes.c_int32
    lib.plintary_catalog_close.argtypes = [ctypes.c_void_p]
    lib.plintary_catalog_close.restype = None
    lib.plintary_catalog_add.argtypes = [
        ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t, ctypes.c_uint,
        ctypes.c_int, _REPORT, ctypes.c_void_p, ctypes.POINTER(_Counts)]
    lib.plintary_catalog_add.restype = ctypes.c_int32
    for name in ("plintary_catalog_last_error_message", "plintary_catalog_last_error_detail"):
        getattr(lib, name).argtypes = []
        getattr(lib, name).restype = ctypes.c_char_p
    _loaded.append(lib)
    return lib


def _check(lib, code):
    if code != 0:
        message = lib.plintary_catalog_last_error_message().decode("utf-8", "surrogateescape")
        detail = lib.plintary_catalog_last_error_detail().decode("utf-8", "surrogateescape")
        raise Error(code & 0xFFFFFFFF, message, detail)


def _path(value, what):
    if isinstance(value, (str, bytes, os.PathLike)):
        return os.fsencode(value)
    raise TypeError("%s must be a path, not %s" % (what, type(value).__name__))


def catalog(database, inputs, workers=0, recursive=False):
    """Catalogues the packages that inputs name (files, and folders for their *.dwf files,
    with recursive their folders' too) into database: an SQLite file, or a PostgreSQL
    connection string (postgresql://HOST/DB). Answers one dict per package in the order they
    were done: {"path", "outcome" ("ok", "skipped" or "failed"), "message"}. workers is the
    number of threads reading packages (0: one per core). A package that fails does not
    raise; the catalogue failing raises plintary.Error."""
    if isinstance(inputs, (str, bytes, os.PathLike)):
        raise TypeError("inputs must be a list of paths, not one path")
    target = database.encode("utf-8") if isinstance(database, str) else _path(database, "database")
    paths = [_path(value, "each of inputs") for value in inputs]
    lib = _library()
    done = []

    def report(_context, path, outcome, message):
        done.append({"path": os.fsdecode(path), "outcome": _OUTCOMES.get(outcome, "failed"),
                     "message": message.decode("utf-8", "surrogateescape")})
        return 0

    handle = ctypes.c_void_p()
    _check(lib, lib.plintary_catalog_open(target, ctypes.byref(handle)))
    try:
        array = (ctypes.c_char_p * max(len(paths), 1))(*paths)
        counts = _Counts()
        _check(lib, lib.plintary_catalog_add(handle, array, len(paths), workers, int(bool(recursive)),
                                             _REPORT(report), None, ctypes.byref(counts)))
    finally:
        lib.plintary_catalog_close(handle)
    return done
