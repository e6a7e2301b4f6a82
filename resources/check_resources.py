#!/usr/bin/env python3
"""Checks that the resources built into the library are well-formed.

    python3 resources/check_resources.py [resource-dir]

Standard library only. Prints one line per file and exits non-zero on the first
problem found.
"""

import os
import struct
import sys
import zlib


class Bad(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Bad(what)


# --------------------------------------------------------------------------

W2D_END = b"(EndOfDWF)"


def check_w2d(data):
    need(data[:12] == b"(W2D V06.00)", "header is not (W2D V06.00)")
    need(data.endswith(W2D_END), "stream does not end with (EndOfDWF)")
    pos, cur, shapes, points = 12, (0, 0), 0, []

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        need(pos + size <= len(data), f"truncated operand at offset {pos}")
        vals = struct.unpack_from(fmt, data, pos)
        pos += size
        return vals

    def rel_point():
        nonlocal cur
        dx, dy = take("<ii")
        cur = (cur[0] + dx, cur[1] + dy)
        points.append(cur)

    while True:
        need(pos < len(data), "ran past the end without an end marker")
        op = data[pos]
        pos += 1
        if op in b" \t\r\n":
            continue
        if op == 0x03:                       # colour, four bytes
            take("4B")
        elif op == ord("p"):                 # polyline, 32-bit relative
            (count,) = take("<B")
            if count == 0:
                (extra,) = take("<H")
                count = 256 + extra
            need(count >= 2, "polyline with fewer than two points")
            for _ in range(count):
                rel_point()
            shapes += 1
        elif op == ord("l"):                 # line, 32-bit relative
            rel_point()
            rel_point()
            shapes += 1
        elif op == ord("r"):                 # circle, 32-bit relative centre
            rel_point()
            (radius,) = take("<I")
            need(radius > 0, "circle of radius 0")
            shapes += 1
        elif op == ord("("):
            end = data.find(b")", pos)
            need(end >= 0, "unterminated extended opcode")
            need(data[pos - 1:end + 1] == W2D_END,
                 f"unexpected extended opcode {data[pos - 1:end + 1]!r}")
            pos = end + 1
            break
        else:
            raise Bad(f"unknown opcode 0x{op:02x} at offset {pos - 1}")
    need(pos == len(data), "bytes after the end marker")
    need(shapes > 0, "no drawing operations")
    need(all(0 <= c < 2 ** 31 for p in points for c in p),
         "a point falls outside the positive logical space")
    return f"{shapes} drawing operations"


# --------------------------------------------------------------------------

def check_png(data):
    need(data[:8] == b"\x89PNG\r\n\x1a\n", "bad PNG signature")
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        need(pos + 12 <= len(data), "truncated chunk")
        (length,) = struct.unpack_from(">I", data, pos)
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        need(len(body) == length, f"truncated {tag!r} chunk")
        (crc,) = struct.unpack_from(">I", data, pos + 8 + length)
        need(crc == zlib.crc32(tag + body) & 0xFFFFFFFF, f"bad CRC on {tag!r}")
        chunks.append((tag, body))
        if tag == b"IDAT":
            idat += body
        pos += 12 + length
    need(chunks and chunks[0][0] == b"IHDR", "IHDR is not the first chunk")
    need(chunks[-1][0] == b"IEND", "IEND is not the last chunk")
    w, h, depth, ctype, comp, filt, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    need((w, h) == (220, 170), f"size is {w}x{h}, not 220x170")
    need((depth, ctype) == (8, 2), "not 8-bit RGB")
    need((comp, filt, interlace) == (0, 0, 0), "unexpected compression/filter/interlace")
    raw = zlib.decompress(idat)
    stride = 1 + 3 * w
    need(len(raw) == h * stride, "image data has the wrong length")
    need(all(raw[y * stride] <= 4 for y in range(h)), "bad row filter type")
    return f"{w}x{h} RGB"


# --------------------------------------------------------------------------

EOT_HEADER = struct.Struct("<IIII10sBBIHH4I2II4IH")


def sfnt_tables(font):
    need(len(font) >= 12, "font data too short for an sfnt header")
    version, num, search, selector, shift = struct.unpack_from(">IHHHH", font, 0)
    need(version == 0x00010000, f"sfnt version 0x{version:08x} is not TrueType")
    need(0 < num < 64, f"implausible table count {num}")
    power = 1 << (num.bit_length() - 1)
    need((search, selector, shift) == (power * 16, power.bit_length() - 1, num * 16 - power * 16),
         "table directory search fields are wrong")
    tables, prev = {}, b""
    for i in range(num):
        tag, checksum, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        need(tag > prev, "table directory is not sorted by tag")
        prev = tag
        need(offset % 4 == 0 and offset + length <= len(font),
             f"table {tag!r} is misaligned or out of range")
        body = font[offset:offset + length]
        if tag == b"head":
            body = body[:8] + b"\0\0\0\0" + body[12:]
        need(table_checksum(body) == checksum, f"bad checksum on table {tag!r}")
        tables[tag] = font[offset:offset + length]
    for tag in (b"cmap", b"glyf", b"head", b"hhea", b"hmtx", b"loca", b"maxp", b"name", b"OS/2", b"post"):
        need(tag in tables, f"required table {tag!r} missing")
    need(table_checksum(font) == 0xB1B0AFBA, "whole-font checksum adjustment is wrong")
    return tables


def table_checksum(body):
    body += b"\0" * (-len(body) % 4)
    return sum(struct.unpack(f">{len(body) // 4}I", body)) & 0xFFFFFFFF


def english_name(name_table, name_id):
    _, count, strings = struct.unpack_from(">HHH", name_table, 0)
    for i in range(count):
        pid, eid, lang, nid, length, offset = struct.unpack_from(">6H", name_table, 6 + 12 * i)
        if (pid, eid, lang, nid) == (3, 1, 0x409, name_id):
            return name_table[strings + offset:strings + offset + length].decode("utf-16-be")
    return ""


def check_eot(data):
    need(len(data) > EOT_HEADER.size, "file too short for an EOT header")
    (eot_size, font_size, version, flags, panose, charset, italic, weight, fs_type, magic,
     ur1, ur2, ur3, ur4, cp1, cp2, csa, r1, r2, r3, r4, pad1) = EOT_HEADER.unpack_from(data, 0)
    need(eot_size == len(data), "EOTSize is not the file size")
    need(version in (0x00020001, 0x00020002), f"unexpected version 0x{version:08x}")
    need(magic == 0x504C, "bad MagicNumber")
    need(flags & 0x10000004 == 0, "font data is compressed or obfuscated")
    need((r1, r2, r3, r4, pad1) == (0, 0, 0, 0, 0), "reserved fields or padding not zero")

    pos = EOT_HEADER.size
    names = []
    for i in range(5):                   # family, style, version, full name, root string
        if i:
            need(data[pos:pos + 2] == b"\0\0", "padding not zero")
            pos += 2
        (size,) = struct.unpack_from("<H", data, pos)
        names.append(data[pos + 2:pos + 2 + size].decode("utf-16-le"))
        pos += 2 + size
    if version == 0x00020002:
        _, _, pad6, sig_size = struct.unpack_from("<IIHH", data, pos)
        pos += 12 + sig_size
        _, eudc_size = struct.unpack_from("<II", data, pos)
        pos += 8 + eudc_size
    need(pos + font_size == len(data), "FontDataSize does not match the font data")

    font = data[pos:]
    tables = sfnt_tables(font)
    os2, head, name = tables[b"OS/2"], tables[b"head"], tables[b"name"]
    need(panose == os2[32:42], "PANOSE differs from OS/2")
    need(weight == struct.unpack_from(">H", os2, 4)[0], "Weight differs from OS/2")
    need(fs_type == struct.unpack_from(">H", os2, 8)[0], "fsType differs from OS/2")
    need(italic == struct.unpack_from(">H", os2, 62)[0] & 1, "Italic differs from OS/2")
    need((ur1, ur2, ur3, ur4) == struct.unpack_from(">4I", os2, 42), "UnicodeRange differs from OS/2")
    need((cp1, cp2) == struct.unpack_from(">2I", os2, 78), "CodePageRange differs from OS/2")
    need(csa == struct.unpack_from(">I", head, 8)[0], "CheckSumAdjustment differs from head")
    expected = [english_name(name, n) for n in (1, 2, 5, 4)]
    need(names[:4] == expected, "names differ from the name table")
    need(expected[0] != "", "font has no family name")
    return f"{names[3]!r}, {len(tables)} tables, {font_size} bytes of font data"


# --------------------------------------------------------------------------

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    failed = 0
    for name, check in (("W2D.w2d", check_w2d), ("PNG.png", check_png), ("FNT.fnt", check_eot)):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                print(f"{name}: ok, {check(f.read())}")
        except (Bad, OSError, struct.error, zlib.error, UnicodeDecodeError) as e:
            print(f"{name}: FAILED: {e}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
