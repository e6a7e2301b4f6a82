#!/usr/bin/env python3
"""Reads a package with Python's zipfile, a ZIP reader written by none of us.

Usage: read_package.py PACKAGE [PASSWORD_HEX]

The password comes as the hex of its UTF-8 bytes, so that no locale stands between.
Checks every entry (CRC and sizes) with testzip() and prints one line per entry: the
stored name's bytes in hex and the size. Exits 1 with a message when anything is wrong.
"""
import sys
import zipfile


def main():
    path = sys.argv[1]
    password = bytes.fromhex(sys.argv[2]) if len(sys.argv) > 2 else None
    with zipfile.ZipFile(path) as archive:
        if password is not None:
            archive.setpassword(password)
        bad = archive.testzip()
        if bad is not None:
            print("bad entry:", bad)
            return 1
        for info in archive.infolist():
            if info.flag_bits & 0x800:
                print("UTF-8 flag set:", info.filename)
                return 1
            # Without the UTF-8 flag zipfile decodes names as code page 437; undo that.
            raw = info.filename.encode("cp437")
            print(raw.hex(), info.file_size)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:  # a reader's complaint is the answer we report
        print(type(error).__name__, error)
        sys.exit(1)
