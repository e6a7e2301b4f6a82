#!/usr/bin/env python3
"""Writes a copy of a package with one XML entry made hostile: small once deflated, and
large or deep once inflated.

Usage: bomb.py PACKAGE ENTRY KIND COUNT OUT [NAME]

  depth  COUNT nested elements put in the document's first element, never closed
  value  an attribute NAME (default bomb) of COUNT bytes put first in the start tag of the
         document's first element

The archive is rewritten with Python's zipfile, every entry deflated in its order; the
package header stays in front.
"""
import io
import sys
import zipfile

HEADER = b'(DWF V'


def hostile(content, kind, count, name):
    if kind == 'depth':
        tag_end = content.index(b'>')
        return content[:tag_end + 1] + b'<e>' * count + content[tag_end + 1:]
    name_end = 1
    while content[name_end:name_end + 1] not in b' \t\r\n/>':
        name_end += 1
    return (content[:name_end] + b' ' + name.encode() + b'="' + b'v' * count + b'"' +
            content[name_end:])


def main(package, entry, kind, count, out, name='bomb'):
    data = open(package, 'rb').read()
    header = data[:12] if data.startswith(HEADER) else b''
    source = zipfile.ZipFile(io.BytesIO(data))
    written = io.BytesIO()
    with zipfile.ZipFile(written, 'w', zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            content = source.read(info)
            if info.filename == entry:
                content = hostile(content, kind, int(count), name)
            copy = zipfile.ZipInfo(info.filename, date_time=info.date_time)
            copy.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(copy, content)
    open(out, 'wb').write(header + written.getvalue())


if __name__ == '__main__':
    main(*sys.argv[1:])
