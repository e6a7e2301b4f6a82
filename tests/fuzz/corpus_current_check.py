"""The committed fuzz corpus is what fuzz/make_corpus.py makes now.

Some seeds are copies of files kept elsewhere (examples/assembly.json), so a corpus goes
stale without anyone touching the script. The script writes a fresh corpus into a scratch
folder, and each file is compared with the committed one: a package by its entries (their
names, methods and contents), since the deflated bytes are zlib's to choose; every other
file byte for byte.

usage: corpus_current_check.py SOURCE_DIR
"""
import filecmp
import io
import os
import subprocess
import sys
import tempfile
import zipfile


def entries(data):
    """What a package holds: the bytes before its first entry (the package header), its
    comment, and each entry's name, method and content."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        infos = archive.infolist()
        start = min((info.header_offset for info in infos), default=0)
        return (data[:start], archive.comment,
                [(info.filename, info.compress_type, archive.read(info)) for info in infos])


def same(made_path, committed_path):
    if filecmp.cmp(made_path, committed_path, shallow=False):
        return True
    with open(made_path, "rb") as made, open(committed_path, "rb") as committed:
        made_bytes, committed_bytes = made.read(), committed.read()
    if not (zipfile.is_zipfile(io.BytesIO(made_bytes)) and zipfile.is_zipfile(io.BytesIO(committed_bytes))):
        return False
    return entries(made_bytes) == entries(committed_bytes)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(parent, name), folder)
                  for parent, _, names in os.walk(folder) for name in names)


def main():
    source = sys.argv[1]
    committed = os.path.join(source, "fuzz", "corpus")
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, "-B", os.path.join(source, "fuzz", "make_corpus.py"), scratch],
                       check=True)
        made, kept = files_under(scratch), files_under(committed)
        problems = ["%s: made by the script but not committed" % f for f in sorted(set(made) - set(kept))]
        problems += ["%s: committed but no longer made" % f for f in sorted(set(kept) - set(made))]
        problems += ["%s: differs from what the script makes" % f for f in sorted(set(made) & set(kept))
                     if not same(os.path.join(scratch, f), os.path.join(committed, f))]
    for problem in problems:
        print("fuzz/corpus/" + problem)
    if problems:
        print("run python3 fuzz/make_corpus.py and commit fuzz/corpus")
        return 1
    print("fuzz/corpus: %d files as the script makes them" % len(made))
    return 0


sys.exit(main())
