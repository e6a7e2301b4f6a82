#!/usr/bin/env python3
"""A Python client of Plintary on Linux: makes a package from EDM data with one stored
file, reads its tree back, copies the file out again and shows a refusal.

    python3 client.py FILE OUT.dwf COPY

The module comes with cmake --install (or the Debian package) into the interpreter's site
folder; from a build tree, PYTHONPATH=build/python.
"""
import sys

import plintary


def main(source, package, copy):
    made = plintary.create(
        {
            "documentID": "EX-PY-1",
            "items": [
                {
                    "itemID": "BR-300",
                    "makeBuy": "make",
                    "billOfMaterial": [{"billOfMaterialItemID": "FS-612", "itemQuantity": "4"}],
                    "attachments": [{"file": source, "fileName": "datasheet"}],
                }
            ],
        },
        output=package,
    )
    entry = made["files"][0]["entry"]
    print("wrote %s, %s stored as %s" % (made["package"], source, entry))

    item = plintary.read(package)["items"][0]
    print("read back: item %s (%s), %d bill of material line(s)"
          % (item["itemID"], item["makeBuy"], len(item["billOfMaterial"])))
    plintary.extract(package, entry, copy)
    sections = plintary.info(package)["sections"]
    print("sections: %s" % ", ".join(section["title"] for section in sections))

    try:
        plintary.create({"items": [{"isTopLevel": True}]})
    except plintary.Error as error:
        print("refused as the command line refuses it: %s" % error)
    return 0 if item["makeBuy"] == "Make" else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: client.py FILE OUT.dwf COPY")
    try:
        sys.exit(main(*sys.argv[1:]))
    except plintary.Error as error:
        sys.exit("client: %s" % error)
