#!/usr/bin/python3
"""Regenerates the three resources built into the library for the initial ePlot page.

    /usr/bin/python3 resources/make_resources.py [output-dir]

Writes W2D.w2d, PNG.png, FNT.fnt and FNT.LICENSE (default: next to this script).
The output is byte-for-byte the same on every run with the same Debian packages
(python3-fonttools, fonts-dejavu-core); the build embeds the committed files and
never runs this script.
"""

import io
import os
import shutil
import struct
import sys
import zlib

from fontTools import subset
from fontTools.ttLib import TTFont

FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_LICENSE_SOURCE = "/usr/share/doc/fonts-dejavu-core/copyright"
FONT_UNICODES = "U+0020-007E"  # printable ASCII

# The sheet: 11 x 8.5 inch landscape in 1/1000 inch logical units. The thumbnail
# shows the same drawing at 1/50 of that, which makes it 220 x 170 pixels.
SHEET_W, SHEET_H = 11000, 8500
THUMB_SCALE = 50

FRAME = [(250, 250), (10750, 250), (10750, 8250), (250, 8250), (250, 250)]
LINES = [
    ((6750, 1250), (10750, 1250)),  # title block, top edge
    ((6750, 250), (6750, 1250)),    # title block, left edge
    ((3000, 4750), (8000, 4750)),   # centre mark, horizontal
    ((5500, 2250), (5500, 7250)),   # centre mark, vertical
]
CIRCLE = ((5500, 4750), 2000)
STROKE_RGBA = (0, 0, 0, 255)


# --------------------------------------------------------------------------
# W2D graphics stream

def make_w2d():
    """Header, one colour, a polyline frame, four lines, a circle, end marker.

    Binary opcodes take their points relative to the current point, which
    starts at (0, 0) and moves to every point written (for a circle, its centre).
    """
    out = bytearray(b"(W2D V06.00)")
    cur = [0, 0]

    def point(p):
        out.extend(struct.pack("<ii", p[0] - cur[0], p[1] - cur[1]))
        cur[0], cur[1] = p

    # 0x03: colour as four bytes; opaque black reads the same in either channel order.
    out.append(0x03)
    out.extend(bytes(STROKE_RGBA))

    # 'p': polyline, count byte (1..255), then 32-bit relative points.
    assert 0 < len(FRAME) < 256
    out.extend(b"p")
    out.append(len(FRAME))
    for p in FRAME:
        point(p)

    # 'l': line, two 32-bit relative points.
    for a, b in LINES:
        out.extend(b"l")
        point(a)
        point(b)

    # 'r': circle, 32-bit relative centre and 32-bit radius.
    centre, radius = CIRCLE
    out.extend(b"r")
    point(centre)
    out.extend(struct.pack("<I", radius))

    out.extend(b"(EndOfDWF)")
    return bytes(out)


# --------------------------------------------------------------------------
# PNG thumbnail

def make_png():
    width, height = SHEET_W // THUMB_SCALE, SHEET_H // THUMB_SCALE
    white, ink = (255, 255, 255), STROKE_RGBA[:3]
    pixels = [[white] * width for _ in range(height)]

    def to_px(p):  # sheet y grows upwards, image rows grow downwards
        return p[0] // THUMB_SCALE, height - 1 - p[1] // THUMB_SCALE

    def plot(x, y):
        if 0 <= x < width and 0 <= y < height:
            pixels[y][x] = ink

    def line(a, b):
        (x0, y0), (x1, y1) = to_px(a), to_px(b)
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
        err = dx + dy
        while True:
            plot(x0, y0)
            if (x0, y0) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(c, r):
        (cx, cy), r = to_px(c), r // THUMB_SCALE
        x, y, d = r, 0, 1 - r
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y),
                           (-x, -y), (-y, -x), (y, -x), (x, -y)):
                plot(cx + px, cy + py)
            y += 1
            if d < 0:
                d += 2 * y + 1
            else:
                x -= 1
                d += 2 * (y - x) + 1

    for a, b in zip(FRAME, FRAME[1:]):
        line(a, b)
    for a, b in LINES:
        line(a, b)
    circle(*CIRCLE)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------
# EOT font

EOT_VERSION = 0x00020001
EOT_MAGIC = 0x504C
EOT_FLAG_SUBSET = 0x00000001
EOT_DEFAULT_CHARSET = 1


def subset_font():
    font = TTFont(FONT_SOURCE, recalcTimestamp=False)
    options = subset.Options()
    options.name_IDs = ["*"]            # keep the copyright and licence records
    options.drop_tables += ["FFTM", "MATH"]
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(FONT_UNICODES))
    subsetter.subset(font)
    buf = io.BytesIO()
    font.save(buf)
    return buf.getvalue()


def make_eot(ttf):
    font = TTFont(io.BytesIO(ttf))  # read back what was written: checksums are final
    os2, head, names = font["OS/2"], font["head"], font["name"]

    def name_field(name_id):
        rec = names.getName(name_id, 3, 1, 0x409)
        data = rec.toUnicode().encode("utf-16-le") if rec else b""
        return struct.pack("<H", len(data)) + data

    panose = os2.panose
    header = struct.pack(
        "<IIII10sBBIHH4I2II4I",
        0, len(ttf), EOT_VERSION, EOT_FLAG_SUBSET,
        bytes([panose.bFamilyType, panose.bSerifStyle, panose.bWeight,
               panose.bProportion, panose.bContrast, panose.bStrokeVariation,
               panose.bArmStyle, panose.bLetterForm, panose.bMidline,
               panose.bXHeight]),
        EOT_DEFAULT_CHARSET,
        1 if os2.fsSelection & 0x01 else 0,
        os2.usWeightClass, os2.fsType, EOT_MAGIC,
        os2.ulUnicodeRange1, os2.ulUnicodeRange2,
        os2.ulUnicodeRange3, os2.ulUnicodeRange4,
        os2.ulCodePageRange1, os2.ulCodePageRange2,
        head.checkSumAdjustment, 0, 0, 0, 0)
    pad = b"\x00\x00"
    body = (pad + name_field(1) + pad + name_field(2) + pad + name_field(5)
            + pad + name_field(4)
            + pad + struct.pack("<H", 0))   # empty root string: usable from any site
    if EOT_VERSION >= 0x00020002:
        body += struct.pack("<IIHHII", 0x50475342, 0, 0, 0, 0, 0)
    eot = bytearray(header + body + ttf)
    struct.pack_into("<I", eot, 0, len(eot))
    return bytes(eot)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    outputs = {
        "W2D.w2d": make_w2d(),
        "PNG.png": make_png(),
        "FNT.fnt": make_eot(subset_font()),
    }
    for name, data in outputs.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
    shutil.copyfile(FONT_LICENSE_SOURCE, os.path.join(out_dir, "FNT.LICENSE"))


if __name__ == "__main__":
    main()
