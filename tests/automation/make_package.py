"""Writes a package with Python's zipfile, a ZIP writer none of the component's code shares.

usage: make_package.py OUT.dwf SPEC.json
SPEC: {"header": true|false, "entries": [[name, text], ...]}
"""
import json
import sys
import zipfile

out, spec_path = sys.argv[1], sys.argv[2]
with open(spec_path, encoding="utf-8") as f:
    spec = json.load(f)
with open(out, "wb") as f:
    if spec.get("header", True):
        f.write(b"(DWF V06.00)")
    with zipfile.ZipFile(f, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in spec["entries"]:
            z.writestr(name, text.encode("utf-8"))
