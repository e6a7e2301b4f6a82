#!/usr/bin/env python3
"""Plants one fault in a package that the component wrote, in place.

Usage: plant.py PACKAGE OPERATION [ARGUMENT]...

  crc ENTRY               flips the CRC-32 of the entry in its local header and in the
                          directory alike, so the two still agree
  local-time ENTRY        changes the modification time in the entry's local header only
  cross-link ENTRY OTHER  points the entry's directory record at the local header of OTHER
  drop ENTRY              rewrites the archive without the entry
  add-entry NAME          rewrites the archive with one more small entry of that name
  replace ENTRY OLD NEW   rewrites the archive with OLD replaced by NEW in the entry
  add-resource HREF       rewrites the archive with one more resource, of that href, in the
                          last section of the manifest
  strip-header            rewrites the archive without the package header in front
  count N                 sets the end record's count of entries to N (as a count that
                          wrapped past 65535 does), the directory left as it is

Archives are rewritten with Python's zipfile, every entry in its order, compression and
time; the package header stays in front unless it is stripped.
"""
import io
import struct
import sys
import warnings
import zipfile

HEADER = b'(DWF V'


def central_records(data):
    """(name, record offset, local header offset) of each directory record."""
    end = data.rfind(b'PK\x05\x06')
    count, size, offset = struct.unpack('<HII', data[end + 10:end + 20])
    position = end - size
    for _ in range(count):
        name_length, extra_length, comment_length = struct.unpack('<HHH', data[position + 28:position + 34])
        local = struct.unpack('<I', data[position + 42:position + 46])[0] + (end - size - offset)
        yield data[position + 46:position + 46 + name_length].decode(), position, local
        position += 46 + name_length + extra_length + comment_length


def patch(data, entry, changes):
    for name, record, local in central_records(data):
        if name == entry:
            changes(data, record, local)
            return
    raise SystemExit('no entry ' + entry)


def flip_crc(data, record, local):
    for at in (record + 16, local + 14):
        data[at:at + 4] = struct.pack('<I', struct.unpack('<I', data[at:at + 4])[0] ^ 0xFFFFFFFF)


def change_time(data, record, local):
    data[local + 10] ^= 0x01


def rewrite(data, edit, keep_header=True):
    header = bytes(data[:12]) if data.startswith(HEADER) else b''
    source = zipfile.ZipFile(io.BytesIO(bytes(data)))
    out = io.BytesIO()
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')  # a name given twice is the point of add-entry
        with zipfile.ZipFile(out, 'w') as target:
            for info, content in edit([(info, source.read(info)) for info in source.infolist()]):
                copy = zipfile.ZipInfo(info.filename, date_time=info.date_time)
                copy.compress_type = info.compress_type
                target.writestr(copy, content)
    return (header if keep_header else b'') + out.getvalue()


def replaced(entry, old, new):
    def edit(entries):
        found = False
        for info, content in entries:
            if info.filename == entry:
                if old.encode() not in content:
                    raise SystemExit('%s does not hold %s' % (entry, old))
                content = content.replace(old.encode(), new.encode(), 1)
                found = True
            yield info, content
        if not found:
            raise SystemExit('no entry ' + entry)
    return edit


def main():
    path, operation, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    data = bytearray(open(path, 'rb').read())
    if operation == 'crc':
        patch(data, arguments[0], flip_crc)
    elif operation == 'local-time':
        patch(data, arguments[0], change_time)
    elif operation == 'cross-link':
        target = [local for name, record, local in central_records(data) if name == arguments[1]][0]
        def link(data, record, local):
            data[record + 42:record + 46] = struct.pack('<I', target - (local - struct.unpack('<I', data[record + 42:record + 46])[0]))
        patch(data, arguments[0], link)
    elif operation == 'drop':
        data = rewrite(data, lambda entries: [e for e in entries if e[0].filename != arguments[0]])
    elif operation == 'add-entry':
        extra = zipfile.ZipInfo(arguments[0], date_time=(2024, 1, 2, 3, 4, 6))
        data = rewrite(data, lambda entries: entries + [(extra, b'planted\n')])
    elif operation == 'replace':
        data = rewrite(data, replaced(*arguments))
    elif operation == 'add-resource':
        resource = ('<dwf:Resource dwf:role="Package File" dwf:mime="Attachment File" dwf:href="%s" />'
                    '</dwf:Toc></dwf:Section></dwf:Sections>' % arguments[0])
        data = rewrite(data, replaced('manifest.xml', '</dwf:Toc></dwf:Section></dwf:Sections>', resource))
    elif operation == 'count':
        end = data.rfind(b'PK\x05\x06')
        data[end + 8:end + 12] = struct.pack('<HH', int(arguments[0]), int(arguments[0]))
    elif operation == 'strip-header':
        data = rewrite(data, lambda entries: entries, keep_header=False)
    else:
        raise SystemExit('unknown operation ' + operation)
    open(path, 'wb').write(data)


main()
