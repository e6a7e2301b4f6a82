#!/usr/bin/env python3
"""Writes the ZIP archives the package reader tests read, with Python's zipfile.

Usage: make_fixtures.py DIRECTORY

zipfile is a ZIP writer none of us wrote. Each archive ARCHIVE.zip comes with
ARCHIVE.zip.entries, one line per entry in archive order: the stored name's bytes in hex,
the size and the CRC-32 (hex) of the content that was given to zipfile. The tests put
package headers in front of the archives themselves.

sample.zip    names with backslashes, forward slashes and a leading slash; deflated,
              stored and empty entries; one entry larger than the reader's input buffer;
              a package type marker ePlot.TYPEINFO
zip64.zip     the entries of sample.zip in ZIP64 records throughout
hostile.zip   names that try to lead out of a directory: parent parts, roots, drives,
              server names; two names that end up at one path; a file name that is
              also used as a folder name
damaged.zip   good.txt, and entries damaged by patching the finished archive: a wrong
              CRC-32, a small declared size in front of much more data, a huge declared
              size, compressed data cut short, data declared past the end of the file,
              an unknown compression method
empty.zip     no entries at all
typeinfo.zip  a name holding the package type marker before other text, then a name
              ending with it
documents.zip XML documents of several read chunks, deflated and stored, and a small
              one; a document that is malformed from its first byte; and entries damaged
              as in damaged.zip: a wrong CRC-32 behind the malformed and behind a good
              document, compressed data cut short
"""
import os
import random
import struct
import sys
import zipfile
import zlib

LOCAL_SIGNATURE = 0x04034B50
CENTRAL_SIGNATURE = 0x02014B50
END_SIGNATURE = 0x06054B50


def random_bytes(size, seed):
    return random.Random(seed).randbytes(size)


def text(size):
    lines = []
    number = 0
    while sum(len(line) for line in lines) < size:
        lines.append('<part number="%d" quantity="%d"/>\n' % (number, number % 7))
        number += 1
    return ''.join(lines).encode()[:size]


def write_archive(path, entries, zip64=False):
    """entries: (name, content, compression) in archive order."""
    with zipfile.ZipFile(path, 'w') as archive:
        for name, content, compression in entries:
            info = zipfile.ZipInfo(name, date_time=(2004, 5, 6, 7, 8, 10))
            info.compress_type = compression
            with archive.open(info, 'w', force_zip64=zip64) as entry:
                entry.write(content)
    with open(path + '.entries', 'w') as listing:
        for name, content, _ in entries:
            listing.write('%s %d %08x\n' % (name.encode().hex(), len(content),
                                             zlib.crc32(content)))


def central_records(data):
    """(offset of the central record, offset of the local header, name) per entry."""
    end = data.rindex(struct.pack('<I', END_SIGNATURE))
    count, _, directory = struct.unpack_from('<HII', data, end + 10)
    records = []
    at = directory
    for _ in range(count):
        signature, = struct.unpack_from('<I', data, at)
        assert signature == CENTRAL_SIGNATURE
        name_length, extra_length, comment_length = struct.unpack_from('<HHH', data, at + 28)
        local, = struct.unpack_from('<I', data, at + 42)
        name = data[at + 46:at + 46 + name_length].decode()
        records.append((at, local, name))
        at += 46 + name_length + extra_length + comment_length
    return records


def patch(data, name, method=None, crc=None, compressed=None, uncompressed=None):
    """Sets fields of one entry in both its local header and its central record."""
    for central, local, stored_name in central_records(data):
        if stored_name != name:
            continue
        assert struct.unpack_from('<I', data, local)[0] == LOCAL_SIGNATURE
        for value, local_at, central_at, form in (
                (method, 8, 10, '<H'), (crc, 14, 16, '<I'),
                (compressed, 18, 20, '<I'), (uncompressed, 22, 24, '<I')):
            if value is not None:
                struct.pack_into(form, data, local + local_at, value)
                struct.pack_into(form, data, central + central_at, value)
        return
    raise KeyError(name)


def compressed_size(data, name):
    for central, _, stored_name in central_records(data):
        if stored_name == name:
            return struct.unpack_from('<I', data, central + 20)[0]
    raise KeyError(name)


def sample_entries():
    deflated, stored = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    return [
        ('manifest.xml', b'<dwf:Manifest version="6.0"/>', deflated),
        ('S\\a.xml', text(10000), deflated),
        ('sec/forward.txt', b'written with a forward slash\n', deflated),
        ('/leading.txt', b'stored with a leading slash\n', deflated),
        ('stored.bin', random_bytes(5000, 1), stored),
        ('empty.txt', b'', deflated),
        ('large.bin', random_bytes(300000, 2) + text(200000), deflated),
        ('ePlot.TYPEINFO', b'', deflated),
    ]


def sample(directory):
    write_archive(os.path.join(directory, 'sample.zip'), sample_entries())


def zip64(directory):
    """With the limits lowered, zipfile gives every record its ZIP64 form: the local and
    central records carry the ZIP64 extra field with the sizes and offsets, and the
    directory ends with a ZIP64 end record and its locator before the end record."""
    limits = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 0, 0
    try:
        write_archive(os.path.join(directory, 'zip64.zip'), sample_entries(), zip64=True)
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = limits


def hostile(directory):
    names = [
        '..\\..\\parent.txt', '../../../up.txt', '/root/rooted.txt', '\\root\\back.txt',
        'C:\\drive.txt', 'C:relative.txt', 'd:/lower/drive.txt', '\\\\server\\share\\unc.txt',
        '//server/share/unc2.txt', 'a/./b/../c.txt', 'pics/a.png', '../pics/a.png',
        'clash', 'clash/inner.txt', '..', 'dots/...', 'no_extension',
    ]
    write_archive(os.path.join(directory, 'hostile.zip'),
                  [(name, ('content of ' + name).encode(), zipfile.ZIP_DEFLATED)
                   for name in names])


def damaged(directory):
    path = os.path.join(directory, 'damaged.zip')
    bomb = bytes(4 << 20)
    entries = [
        ('good.txt', text(3000)),
        ('crc.txt', text(3000)),
        ('bomb.txt', bomb),
        ('huge.txt', text(3000)),
        ('cut.bin', random_bytes(20000, 3)),
        ('method.txt', text(3000)),
        ('beyond.txt', text(3000)),
    ]
    write_archive(path, [(name, content, zipfile.ZIP_DEFLATED) for name, content in entries])
    with open(path, 'rb') as archive:
        data = bytearray(archive.read())
    contents = dict(entries)
    patch(data, 'crc.txt', crc=zlib.crc32(contents['crc.txt']) ^ 1)
    # The declared size and CRC-32 fit the first 1000 bytes: only the data running on
    # tells that something is wrong.
    patch(data, 'bomb.txt', uncompressed=1000, crc=zlib.crc32(bomb[:1000]))
    patch(data, 'huge.txt', uncompressed=0xFFFFFFF0)
    patch(data, 'cut.bin', compressed=compressed_size(data, 'cut.bin') // 2)
    patch(data, 'method.txt', method=12)
    patch(data, 'beyond.txt', compressed=0x7FFFFFFF)
    with open(path, 'wb') as archive:
        archive.write(data)


def empty(directory):
    write_archive(os.path.join(directory, 'empty.zip'), [])


def typeinfo(directory):
    write_archive(os.path.join(directory, 'typeinfo.zip'), [
        ('readme.txt', b'no marker here\n', zipfile.ZIP_DEFLATED),
        ('EMap.TYPEINFO.bak', b'', zipfile.ZIP_DEFLATED),
        ('ePlot.TYPEINFO', b'', zipfile.ZIP_DEFLATED),
    ])


def parts_document(count):
    lines = ['<parts xmlns:p="urn:parts">\n']
    for number in range(count):
        lines.append('<p:part number="%d" quantity="%d">part %d of the assembly</p:part>\n'
                     % (number, number % 7, number))
    lines.append('</parts>\n')
    return ''.join(lines).encode()


def documents(directory):
    path = os.path.join(directory, 'documents.zip')
    deflated, stored = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    big = parts_document(50000)  # about 3.5 MB
    assert len(big) > 3 << 20
    malformed = b'</x>' + big
    entries = [
        ('doc.xml', big, deflated),
        ('stored.xml', big, stored),
        ('small.xml', parts_document(3), deflated),
        ('malformed.xml', malformed, deflated),
        ('malformed-crc.xml', malformed, deflated),
        ('late-crc.xml', big, deflated),
        ('cut.xml', big, deflated),
    ]
    write_archive(path, entries)
    with open(path, 'rb') as archive:
        data = bytearray(archive.read())
    patch(data, 'malformed-crc.xml', crc=zlib.crc32(malformed) ^ 1)
    patch(data, 'late-crc.xml', crc=zlib.crc32(big) ^ 1)
    patch(data, 'cut.xml', compressed=compressed_size(data, 'cut.xml') // 2)
    with open(path, 'wb') as archive:
        archive.write(data)


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for make in (sample, zip64, hostile, damaged, empty, typeinfo, documents):
        make(directory)
    return 0


if __name__ == '__main__':
    sys.exit(main())
