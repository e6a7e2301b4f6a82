"""Plintary from Python: DWF 6 packages of engineering data.

    import plintary
    made = plintary.create({"items": [{"itemID": "A-100"}]}, files=["drawing.pdf"],
                           output="assembly.dwf")
    tree = plintary.read("assembly.dwf")            # the EDM tree, as create takes it
    plintary.extract("assembly.dwf", made["files"][0]["entry"], "copy.pdf")
    summary = plintary.info("assembly.dwf")         # what the manifest says
    findings = plintary.validate("assembly.dwf")    # [{"severity", "location", "message"}]
    changes = plintary.diff("old.dwf", "assembly.dwf")
    plintary.table("assembly.dwf", "bom", output="bom.csv")

The dicts have the JSON shape of the command line's documents (`plintary create`, `read`,
`info`, `validate --json`, `diff --json`); the options are the command line's long options
(omit_initial for --omit-initial). Every document can go to `output` instead: a path (a
file there is replaced only by the complete document) or a file object, binary or text,
written as the document is made. `progress` is a callable told (kind, done, total), kind
"bytes" or "items", total 0 when not known; answering False cancels the run, which then
raises plintary.Error with the code of User_Requested_Abort and leaves nothing behind, as
does an exception the callable raises (that exception is raised again). `tmpdir` is the
run's temporary folder (default $TMPDIR) and `threads` the threads it may use. Calls give
up the interpreter's lock while they work, so runs on several threads go side by side. Every call goes through the component's flat C entry (plintary/api.h) in
libplintary, so the answers, the codes and the messages are the command line's. What the
component refuses raises plintary.Error; arguments of the wrong type raise TypeError.

The library is found where the installation put it: beside this module in the wheel (pip
install), under the prefix's library folder after cmake --install or from the Debian
package python3-plintary. The environment variable PLINTARY_LIBRARY names another one.
"""

import codecs
import contextlib
import ctypes
import gc
import io
import json
import os
import threading

__all__ = ["Error", "create", "read", "extract", "info", "validate", "diff", "table", "view",
           "update", "versions", "__version__"]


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


_jsonlib = json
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
_PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_uint64,
                             ctypes.c_uint64)
_WRITE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(ctypes.c_char), _size)
_READ = ctypes.CFUNCTYPE(ctypes.c_ssize_t, ctypes.c_void_p, ctypes.POINTER(ctypes.c_char), _size)
_PATH, _FD, _CALLBACK = 1, 2, 3
_KINDS = {1: "bytes", 2: "items", 3: "stored"}


class _Sink(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("path", _text), ("fd", ctypes.c_int), ("write", _WRITE),
                ("state", ctypes.c_void_p)]


class _Source(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("path", _text), ("fd", ctypes.c_int), ("read", _READ),
                ("state", ctypes.c_void_p)]


class _File(ctypes.Structure):
    _fields_ = [("path", _text), ("record", ctypes.c_int)]


_options_p = ctypes.c_void_p
_sink_p = ctypes.POINTER(_Sink)
_source_p = ctypes.POINTER(_Source)
for _name, _arguments in {
    "plintary_options_set": [_options_p, _text, _text],
    "plintary_options_set_progress": [_options_p, _PROGRESS, ctypes.c_void_p],
    "plintary_create_with": [_source_p, _text, ctypes.POINTER(_text), _size, _text, _options_p,
                             _sink_p],
    "plintary_create_files": [_source_p, _text, ctypes.POINTER(_File), _size,
                              ctypes.POINTER(_text), _size, _text, _options_p, _sink_p],
    "plintary_read_with": [_text, _options_p, _sink_p],
    "plintary_extract_with": [_text, _text, _options_p, _sink_p],
    "plintary_info_with": [_text, _options_p, _sink_p],
    "plintary_validate": [_source_p, _options_p, _sink_p, ctypes.POINTER(_size)],
    "plintary_diff": [_text, _text, _options_p, _sink_p, ctypes.POINTER(ctypes.c_int)],
    "plintary_table": [_text, _options_p, _sink_p],
    "plintary_view": [_text, _options_p, _sink_p],
    "plintary_update": [_text, _source_p, ctypes.POINTER(_text), _size, ctypes.POINTER(_text),
                        _size, ctypes.POINTER(_text), _size, _text, _options_p, _sink_p],
}.items():
    getattr(_lib, _name).argtypes = _arguments
    getattr(_lib, _name).restype = ctypes.c_int32
_lib.plintary_options_new.argtypes = []
_lib.plintary_options_new.restype = _options_p
_lib.plintary_options_free.argtypes = [_options_p]
_lib.plintary_options_free.restype = None
_lib.plintary_free.argtypes = [ctypes.c_void_p]
_lib.plintary_free.restype = None
_lib.plintary_last_error_code.argtypes = []
_lib.plintary_last_error_code.restype = ctypes.c_int32
_lib.plintary_version_of.argtypes = [_text]
_lib.plintary_version_of.restype = ctypes.c_char_p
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


def _table_pairs(tables):
    """The tables, {KIND: path} or (KIND, path) pairs, as the C entry's "KIND=FILE"."""
    if hasattr(tables, "items"):
        tables = list(tables.items())
    pairs = []
    for table in tables:
        if isinstance(table, (str, bytes)) or len(table) != 2:
            raise TypeError("each of tables must be a (KIND, path) pair")
        pairs.append(table[0].encode() + b"=" + _path(table[1], "a table's path"))
    return pairs


def create(data=None, files=(), output=None, base_directory=None, *, recorded=(), tables=(),
           format=None, delimiter=None, strict=False, progress=None, threads=None,
           tmpdir=None):
    """Makes a package and answers {"package": PATH, "files": [{"path", "entry"}, ...]}.

    data is the EDM tree: a dict in the shape that `plintary create --data` reads, that
    document as JSON text (str or bytes), or a file object to read it from; None for none.
    Or the tree comes from tables, as update takes them ({KIND: path} or (KIND, path)
    pairs, format, delimiter). Each attachment's "file" is stored in the package (relative
    paths from base_directory, else the working directory), then each of files, then each
    of recorded, which the package data also lists as an attachment of its own. The package
    goes to output, or stays in the temporary directory when output is None. strict refuses
    data with any finding of validate. A failure leaves no package.
    """
    lists = []
    for given, what in ((files, "files"), (recorded, "recorded")):
        if isinstance(given, (str, bytes, os.PathLike)):
            raise TypeError("%s must be a list of paths, not one path" % what)
        lists.append([_path(file, "each of " + what) for file in given])
    pairs = _table_pairs(tables)
    base = None if base_directory is None else _path(base_directory, "base_directory")
    target = None if output is None else _path(output, "output")
    with _Run(progress, strict=strict, format=format, delimiter=delimiter, threads=threads,
              tmpdir=tmpdir) as run:
        given = data is not None and data not in ("", b"")
        source = ctypes.byref(run.source(data)) if given else None
        sink = run.sink(None)
        if pairs or lists[1]:
            stored = [_File(path, 0) for path in lists[0]] + [_File(path, 1) for path in lists[1]]
            array = (_File * max(len(stored), 1))(*stored)
            names = (_text * max(len(pairs), 1))(*pairs)
            run.check(_lib.plintary_create_files(source, base, array, len(stored), names,
                                                 len(pairs), target, run.handle,
                                                 ctypes.byref(sink)))
        else:
            array = (_text * max(len(lists[0]), 1))(*lists[0])
            run.check(_lib.plintary_create_with(source, base, array, len(lists[0]), target,
                                                run.handle, ctypes.byref(sink)))
        return _finish(run, sink, None)


def read(path, *, omit_initial=False, compact=False, output=None, progress=None, threads=None,
         tmpdir=None, extract=None, overwrite=False, skip_existing=False):
    """The EDM tree of the package, as `plintary read` prints it; written to output instead
    when that is given. omit_initial leaves out every attribute that still holds its
    initial text, compact writes the document on one line. extract names a folder that
    the package's stored files are extracted into, as `plintary read --extract` does, and
    the document lists them as "extracted"; overwrite or skip_existing say what becomes
    of a name the folder has already (else the file is numbered: "notes (2).txt")."""
    with _Run(progress, omit_initial=omit_initial, compact=compact, threads=threads,
              tmpdir=tmpdir, extract=extract, overwrite=overwrite,
              skip_existing=skip_existing) as run:
        sink = run.sink(output)
        run.check(_lib.plintary_read_with(_path(path, "path"), run.handle, ctypes.byref(sink)))
        return _finish(run, sink, output)


def extract(path, entry, output, *, progress=None, tmpdir=None):
    """Writes the bytes of the package's entry to output, a path or a binary file object."""
    if not isinstance(entry, (str, bytes)):
        raise TypeError("entry must be a str, not %s" % type(entry).__name__)
    if output is None:
        raise TypeError("output must be a path or a file object, not None")
    name = entry.encode("utf-8") if isinstance(entry, str) else entry
    with _Run(progress, tmpdir=tmpdir) as run:
        sink = run.sink(output)
        run.check(_lib.plintary_extract_with(_path(path, "path"), name, run.handle,
                                             ctypes.byref(sink)))


def info(path, *, compact=False, output=None, tmpdir=None):
    """What the package's manifest says and its header, as `plintary info` prints it."""
    with _Run(compact=compact, tmpdir=tmpdir) as run:
        sink = run.sink(output)
        run.check(_lib.plintary_info_with(_path(path, "path"), run.handle, ctypes.byref(sink)))
        return _finish(run, sink, output)


def validate(path=None, *, data=None, json=False, compact=False, output=None, progress=None,
             threads=None, tmpdir=None):
    """Every finding of `plintary validate` in the package (or EDM JSON file) at path, or in
    data (a dict, JSON text or a file object) before a package is made of it.

    Without output: the findings, a list of {"severity", "location", "message"}. With
    output: the findings written there, one line each or with json as JSON, and the count of
    errors among them answered.
    """
    if (path is None) == (data is None):
        raise TypeError("give a path or data, one of them")
    with _Run(progress, json=json or output is None, compact=compact, threads=threads,
              tmpdir=tmpdir) as run:
        if path is not None:
            source = _Source()
            source.kind = _PATH
            source.path = _path(path, "path")
        else:
            source = run.source(data)
        sink = run.sink(output)
        errors = ctypes.c_size_t()
        run.check(_lib.plintary_validate(ctypes.byref(source), run.handle, ctypes.byref(sink),
                                         ctypes.byref(errors)))
        return errors.value if output is not None else _finish(run, sink, None)


def diff(before, after, *, json=False, flat=False, compact=False, output=None, progress=None,
         threads=None, tmpdir=None):
    """What changed from before to after, each a package or an EDM JSON file, as `plintary
    diff` finds it; with flat, the changes of the items' total quantities. Without output:
    the changes, a list of dicts. With output: the changes written there, the lines of a
    change order or with json as JSON, and whether the two differ answered."""
    with _Run(progress, json=json or output is None, flat=flat, compact=compact, threads=threads,
              tmpdir=tmpdir) as run:
        sink = run.sink(output)
        differ = ctypes.c_int()
        run.check(_lib.plintary_diff(_path(before, "before"), _path(after, "after"), run.handle,
                                     ctypes.byref(sink), ctypes.byref(differ)))
        return bool(differ.value) if output is not None else _finish(run, sink, None)


def table(path, of, *, format="csv", initial=False, root=None, item=None, leaves=False,
          roots=False, depth=None, max_rows=None, output=None, progress=None, threads=None,
          tmpdir=None):
    """One kind of element of the package or EDM JSON file (of: "items", "bom",
    "manufacturers", "attachments", "attributes", "alternates", "package"), or one view of
    its product structure ("tree", "flat", "where-used", with root, item, leaves, roots,
    depth and max_rows as `plintary table` takes them), as a table, CSV or TSV, as
    `plintary table` writes it: the text, or written to output."""
    with _Run(progress, of=of, format=format, initial=initial, root=root, item=item,
              leaves=leaves, roots=roots, depth=depth, max_rows=max_rows, threads=threads,
              tmpdir=tmpdir) as run:
        sink = run.sink(output)
        run.check(_lib.plintary_table(_path(path, "path"), run.handle, ctypes.byref(sink)))
        return _finish(run, sink, output, parse=False)


def view(path, *, against=None, max_file=None, max_embedded=None, output=None, progress=None,
         tmpdir=None):
    """The self-contained HTML page of the package, as `plintary view` writes it, with the
    changes from the older package against; max_file and max_embedded bound the stored files
    embedded (bytes, or text such as "512K"). The page's text, or written to output."""
    with _Run(progress, against=against, max_file=max_file, max_embedded=max_embedded,
              tmpdir=tmpdir) as run:
        sink = run.sink(output)
        run.check(_lib.plintary_view(_path(path, "path"), run.handle, ctypes.byref(sink)))
        return _finish(run, sink, output, parse=False)


def update(path, output, *, data=None, tables=(), attach=(), remove=(), format=None,
           delimiter=None, progress=None, threads=None, tmpdir=None):
    """Changes the package without making it again, as `plintary update` does, and answers
    {"package": OUTPUT, "files": [{"path", "entry"}, ...]} (the files stored).

    The new tree comes from data (as create takes it: a dict, JSON text, or a file object),
    or from tables, {KIND: path} or a list of (KIND, path) pairs read as CSV or TSV
    (format, delimiter); with neither the tree stays. attach lists files stored, remove the
    entries of stored files taken out. The new package goes to output, which may be path
    itself: it is replaced only by the complete package.
    """
    pairs = _table_pairs(tables)
    lists = []
    for given, what in ((attach, "attach"), (remove, "remove")):
        if isinstance(given, (str, bytes, os.PathLike)):
            raise TypeError("%s must be a list, not one path" % what)
        lists.append([_path(each, "each of " + what) for each in given])
    arrays = [(_text * max(len(texts), 1))(*texts) for texts in [pairs] + lists]
    with _Run(progress, format=format, delimiter=delimiter, threads=threads,
              tmpdir=tmpdir) as run:
        given = data is not None and data not in ("", b"")
        source = ctypes.byref(run.source(data)) if given else None
        sink = run.sink(None)
        run.check(_lib.plintary_update(_path(path, "path"), source, arrays[0], len(pairs),
                                       arrays[1], len(lists[0]), arrays[2], len(lists[1]),
                                       _path(output, "output"), run.handle, ctypes.byref(sink)))
        return _finish(run, sink, None)


def versions():
    """The figures of this build: {"plintary", "package-format", "dwf-product-version",
    "type-library"}, each a str."""
    names = ("plintary", "package-format", "dwf-product-version", "type-library")
    return {name: _lib.plintary_version_of(name.encode()).decode() for name in names}


class _Run:
    """One call's options, streams and callbacks, kept alive for the call; the first
    exception a callback raises is kept and raised again after the call."""

    def __init__(self, progress=None, **options):
        self.raised = None
        self.keep = []
        self.handle = _lib.plintary_options_new()
        if not self.handle:
            raise MemoryError()
        for key, value in options.items():
            if value is None or value is False:
                continue
            if value is True:
                value = "1"
            elif isinstance(value, os.PathLike):
                value = os.fspath(value)
            elif not isinstance(value, (str, int)):
                raise TypeError("%s must be a str, an int or a bool, not %s"
                                % (key, type(value).__name__))
            self.check(_lib.plintary_options_set(self.handle, key.replace("_", "-").encode(),
                                                 os.fsencode(str(value))))
        if progress is not None:
            if not callable(progress):
                raise TypeError("progress must be callable")
            self.check(_lib.plintary_options_set_progress(self.handle, self.callback(
                _PROGRESS, lambda _, kind, done, total:
                    1 if progress(_KINDS.get(kind, kind), done, total) is False else 0, 1), None))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        _lib.plintary_options_free(self.handle)
        self.handle = None

    def callback(self, kind, function, failed):
        def guarded(*arguments):
            try:
                return function(*arguments)
            except BaseException as raised:  # noqa: B902 - raised again after the call
                if self.raised is None:
                    self.raised = raised
                return failed
        made = kind(guarded)
        self.keep.append(made)
        return made

    def check(self, code):
        if self.raised is not None:
            raised, self.raised = self.raised, None
            raise raised
        _check(code)

    def sink(self, output):
        """A sink for output: a path, or a file object (None: a list collecting bytes)."""
        sink = _Sink()
        if output is None or hasattr(output, "write"):
            if output is None:
                collected = []
                write = collected.append
                sink.collected = collected
            elif _is_text(output):
                decoder = codecs.getincrementaldecoder("utf-8")("surrogateescape")
                write = lambda data: output.write(decoder.decode(data))  # noqa: E731
            else:
                write = output.write

            def write_bytes(_, data, size):
                write(ctypes.string_at(data, size))
                return 0
            sink.kind = _CALLBACK
            sink.write = self.callback(_WRITE, write_bytes, 5)
        else:
            sink.kind = _PATH
            sink.path = _path(output, "output")
        self.keep.append(sink)
        return sink

    def source(self, data):
        """EDM JSON: a dict, JSON text (str or bytes), or a file object to read."""
        source = _Source()
        if hasattr(data, "read"):
            def read(_, buffer, capacity):
                chunk = data.read(capacity)
                if isinstance(chunk, str):
                    chunk = chunk.encode("utf-8", "surrogatepass")
                ctypes.memmove(buffer, chunk, len(chunk))
                return len(chunk)
            source.kind = _CALLBACK
            source.read = self.callback(_READ, read, -5)
            return source
        document = _json_bytes(data)
        source.kind = _CALLBACK
        position = [0]

        def read_bytes(_, buffer, capacity):
            chunk = document[position[0]:position[0] + capacity]
            ctypes.memmove(buffer, chunk, len(chunk))
            position[0] += len(chunk)
            return len(chunk)
        source.read = self.callback(_READ, read_bytes, -5)
        return source


def _is_text(file):
    return isinstance(file, io.TextIOBase) or "b" not in getattr(file, "mode", "b")


def _json_bytes(data):
    if isinstance(data, bytes):
        return data
    if isinstance(data, str):
        return data.encode("utf-8", "surrogatepass")
    return _jsonlib.dumps(data, ensure_ascii=False).encode("utf-8", "surrogatepass")


def _collected(sink):
    return b"".join(sink.collected)


_collector_pauses = 0
_collector_lock = threading.Lock()
_collector_was_enabled = False


@contextlib.contextmanager
def _collector_paused():
    """The cyclic garbage collector held off while a document becomes Python objects: the
    millions of dicts and lists of a large tree otherwise set off one collection after
    another over everything made so far, which costs more than the parse itself. Calls on
    several threads share one pause, which ends with the last of them; a collector that the
    program had turned off stays off."""
    global _collector_pauses, _collector_was_enabled
    with _collector_lock:
        if _collector_pauses == 0:
            _collector_was_enabled = gc.isenabled()
            gc.disable()
        _collector_pauses += 1
    try:
        yield
    finally:
        with _collector_lock:
            _collector_pauses -= 1
            if _collector_pauses == 0 and _collector_was_enabled:
                gc.enable()


def _parsed(text):
    with _collector_paused():
        return _jsonlib.loads(text)


def _finish(run, sink, output, parse=True):
    """The document of a call without output, parsed as JSON unless parse is False."""
    if output is not None:
        return None
    text = _collected(sink)
    return _parsed(text.decode("utf-8")) if parse else text.decode("utf-8", "surrogateescape")


from .catalog import catalog  # noqa: E402  (its library is loaded at its first call)
