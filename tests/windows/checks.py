#!/usr/bin/env python3
"""The Linux side of run.sh: the data files the Windows clients use, the registry keys
registration must leave, and the checks of packages that cross between the two builds.
Each check prints "ok ..." or "FAIL ..."; the exit status is 1 when one failed.

  checks.py data DIR EXAMPLES_DIR LINUX_PACKAGE
  checks.py registry-script HEADER present|absent OUT.cmd
  checks.py registry HEADER present|absent DLL_PATH QUERY_OUTPUT
  checks.py same-tree WHAT LINUX_READ.json CLIENT_READ.json
  checks.py zip WHAT PACKAGE
  checks.py extracted WHAT LINUX_READ.json DATA_DIR
  checks.py same-failure WHAT LINUX_STDERR CLIENT_OUTPUT HEADER
  checks.py same-blocks WHAT FILE DLL_BLOCKED LINUX_BLOCKED DLL_ONE_STREAM
  checks.py same-bytes WHAT DLL_OUTPUT DLL_PACKAGES LINUX_OUTPUT LINUX_PACKAGES
"""
import io
import json
import os
import random
import re
import shutil
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

failed = False
HEADER_BYTES = b"(DWF V06.00)"


def report(good, what, detail=""):
    global failed
    if good:
        print("ok " + what)
    else:
        failed = True
        print("FAIL " + what + (": " + detail if detail else ""))


# --------------------------------------------------------------------------------------
# data: the files in DATA_DIR (names as client.cpp and the scripts know them)

REPORT_FILE = "Pr\u00fcfbericht \u00d812.bin"
# The same text as client.cpp's kMixed: markup, Latin, CJK and a character outside the BMP.
MIXED_TEXT = "Pr\u00fcfung <&> \"\u00d8 12\" \u2013 \u00b5m \u4e2d\u6587 \U0001F527"


def manifest(vendor):
    """A manifest laid out as this component writes one, naming another vendor."""
    def prop(name, value):
        return '<dwf:Property name="%s" value="%s" />' % (name, value)
    return ('<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0" objectId="X">'
            '<dwf:Interfaces><dwf:Interface objectId="715941D4-1AC2-4545-8185-BC40E053B551"'
            ' name="ePlot" href="http://www.tavro.example/viewers" /></dwf:Interfaces>'
            '<dwf:Properties>' + prop("DwfFrameworkVersion", "2.1") +
            prop("SourceProductVendor", vendor) + prop("SourceProductName", "Quillbridge") +
            prop("SourceProductVersion", "2004") + prop("DwfProductVendor", vendor) +
            prop("DwfProductVersion", "0.3") +
            '</dwf:Properties><dwf:Sections><dwf:Section type="TavroEDM" name="TavroEDM">'
            '<dwf:Source provider="GorvexWrapper" dwf:href="TavroEDM" /><dwf:Toc>'
            '<dwf:Resource dwf:role="Package Data" dwf:mime="text/xml"'
            ' dwf:href="TavroEDM\\EDMdata.xml" /></dwf:Toc></dwf:Section></dwf:Sections>'
            '</dwf:Manifest>')


def entry_data_offset(data, name):
    """Where the stored (compressed) data of the entry begins in the package."""
    archive = zipfile.ZipFile(io.BytesIO(data))
    local = archive.getinfo(name).header_offset
    name_length, extra_length = struct.unpack_from("<HH", data, local + 26)
    return local + 30 + name_length + extra_length


def make_data(directory, examples, linux_package):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, REPORT_FILE), "wb") as f:
        # Noise, then text: more than two blocks of blocked deflate.
        f.write(bytes(range(256)) + b"\r\n\0" + random.Random(7).randbytes(70000) +
                b"".join(b"line %d of the report\r\n" % i for i in range(100000)))
    with open(os.path.join(directory, "datasheet.txt"), "wb") as f:
        f.write(b"BR-200 data sheet\r\nRated load 1.2 kN\r\n")
    for name in ("bom.csv", "bracket-datasheet.txt"):
        shutil.copyfile(os.path.join(examples, name), os.path.join(directory, name))
    # The scripts cannot write such text themselves (Wine's VBScript has no ChrW).
    with open(os.path.join(directory, "mixed.utf16"), "wb") as f:
        f.write(b"\xff\xfe" + MIXED_TEXT.encode("utf-16-le"))

    with open(os.path.join(directory, "foreign.dwf"), "wb") as f:
        f.write(HEADER_BYTES)
        with zipfile.ZipFile(f, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("TavroEDM/EDMdata.xml", '<PackageData documentID="other" />')
            z.writestr("manifest.xml", manifest("OTHER"))
    with open(os.path.join(directory, "junk.dwf"), "wb") as f:
        f.write(HEADER_BYTES + b"Z" * 5000)
    with open(linux_package, "rb") as f:
        good = f.read()
    with open(os.path.join(directory, "truncated.dwf"), "wb") as f:
        f.write(good[:len(good) // 2])
    damaged = bytearray(good)
    start = entry_data_offset(good, "TavroEDM\\EDMdata.xml")
    for i in range(start + 40, start + 80):
        damaged[i] ^= 0x55
    with open(os.path.join(directory, "damaged.dwf"), "wb") as f:
        f.write(damaged)


# --------------------------------------------------------------------------------------
# registry: the keys expected from the interface table

def table(header):
    with open(header, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    macros = dict(re.findall(r'#define (PLINTARY_\w+) "([^"]*)"', text))
    version = "%s.%s" % tuple(re.search(r"#define PLINTARY_LIBRARY_VERSION_%s (\d+)" % which, text).group(1)
                              for which in ("MAJOR", "MINOR"))
    block = re.search(r"#define PLINTARY_CLASSES\(C\)(.*?)\n", text).group(1)
    classes = [dict(zip(("kind", "name", "interface", "model", "clsid", "iid", "versioned", "progid",
                         "script"), row))
               for row in re.findall(r'C\(\s*(\w+),\s*(\w+),\s*(\w+),\s*(\w+),\s*"([^"]+)",\s*"([^"]+)",'
                                     r'\s*"([^"]+)",\s*"([^"]+)",\s*(\d+)\)', block)]
    if not classes or len(classes) != block.count("C("):
        raise SystemExit("%s: cannot read the rows of PLINTARY_CLASSES" % header)
    return macros, version, classes


ROOT = "HKEY_CLASSES_ROOT\\"
UNIVERSAL_MARSHALER = "{00020424-0000-0000-C000-000000000046}"


def expected_keys(header, dll):
    """{key: {value name ('' the default): text}}; a key without values need only exist.
    Classes register in table order, so where two share a ProgID key the later one's values
    stand."""
    macros, version, classes = table(header)
    appid, libid = macros["PLINTARY_APPID"], macros["PLINTARY_LIBRARY_LIBID"]
    keys = {}

    def key(path, **values):
        keys.setdefault(ROOT + path, {}).update({"" if n == "default" else n: v for n, v in values.items()})

    key("AppID\\" + appid, default=macros["PLINTARY_APPID_NAME"])
    key("AppID\\" + macros["PLINTARY_MODULE_FILE"], AppID=appid)
    for c in classes:
        title = c["name"] + " Class"
        base = "CLSID\\" + c["clsid"]
        key(base, default=title, AppID=appid)
        key(base + "\\ProgID", default=c["versioned"])
        key(base + "\\VersionIndependentProgID", default=c["progid"])
        key(base + "\\Programmable")
        key(base + "\\InprocServer32", default=dll, ThreadingModel="Apartment")
        key(base + "\\TypeLib", default=libid)
        key(c["versioned"], default=title)
        key(c["versioned"] + "\\CLSID", default=c["clsid"])
        key(c["progid"], default=title)
        key(c["progid"] + "\\CLSID", default=c["clsid"])
        key(c["progid"] + "\\CurVer", default=c["versioned"])
        interface = "Interface\\" + c["iid"]
        key(interface, default=c["interface"])
        key(interface + "\\ProxyStubClsid32", default=UNIVERSAL_MARSHALER)
        key(interface + "\\TypeLib", default=libid, Version=version)
    key("TypeLib\\%s\\%s" % (libid, version), default=macros["PLINTARY_LIBRARY_HELP"])
    key("TypeLib\\%s\\%s\\0\\win64" % (libid, version), default=dll)
    return keys, appid, libid, classes


def query_roots(header):
    """The keys run.sh queries: every key registration writes at the top of a tree."""
    keys, appid, libid, classes = expected_keys(header, "")
    roots = []
    for path in keys:
        parts = path[len(ROOT):].split("\\")
        top = "\\".join(parts[:2]) if parts[0] in ("AppID", "CLSID", "Interface", "TypeLib") else parts[0]
        if top not in roots:
            roots.append(top)
    return roots


def registry_script(header, mode, out):
    lines = ["@echo off"]
    roots = query_roots(header) + (["AppID", "CLSID"] if mode == "absent" else [])
    for root in roots:
        lines.append("echo ==key %s" % root)
        lines.append('reg query "HKCR\\%s"%s' % (root, " /s" if mode == "present" else ""))
        lines.append("echo ==status %errorlevel%")
    with open(out, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def parse_query(path):
    """{root: status} and {key (lower case): {value name: text}} from the batch's output."""
    statuses, keys, current = {}, {}, None
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().replace("\r", "").split("\n")
    root = None
    for line in lines:
        if line.startswith("==key "):
            root = line[6:]
        elif line.startswith("==status "):
            statuses[root] = int(line[9:].strip() or -1)
        elif line.startswith(ROOT):
            current = keys.setdefault(line.strip().lower(), {})
        elif line.startswith("    ") and current is not None:
            m = re.match(r"^    (.*?)    (REG_\w+)(?:    (.*))?$", line)
            if m:
                name = "" if m.group(1) == "(Default)" else m.group(1)
                current[name] = m.group(3) or ""
    return statuses, keys


def check_registry(header, mode, dll, output):
    statuses, found = parse_query(output)
    keys, appid, libid, classes = expected_keys(header, dll)
    if mode == "present":
        by_class = {}
        for path, values in keys.items():
            have = found.get(path.lower())
            if have is None:
                problem = "missing"
            else:
                problem = "; ".join("%s is %r, not %r" % (n or "(Default)", have.get(n), v)
                                    for n, v in values.items()
                                    if (have.get(n) or "").lower() != v.lower())
            top = path[len(ROOT):].split("\\")[0]
            if top in ("CLSID", "Interface"):
                owner = "the class " + next(c["name"] for c in classes if c["clsid"] in path or c["iid"] in path)
            else:
                owner = {"AppID": "the AppID", "TypeLib": "the type library"}.get(top, "the ProgIDs")
            by_class.setdefault(owner, []).extend([path + ": " + problem] if problem else [])
        for owner, problems in by_class.items():
            report(not problems, "registry keys of %s" % owner, "; ".join(problems[:4]))
        # The keys two classes share name the later class of the table.
        for key, clsid in ((r"Plintary.CEDMAlternateIdentifie.1\CLSID", "{390F43E4-AC97-43DE-B4D0-44379CFAC7F4}"),
                           (r"Plintary.CEDMAlternateIdentifier\CLSID", "{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}"),
                           (r"Plintary.CEDMApprovedManufacturer\CLSID", "{D6B69729-F5CD-4BD8-BCAD-CB08B671AE76}")):
            have = found.get((ROOT + key).lower(), {}).get("")
            report(have == clsid, "HKCR\\%s is %s" % (key, clsid), "it is %r" % have)
    else:
        left = [root for root in query_roots(header) if statuses.get(root) != 1]
        report(not left, "after regsvr32 /u no key of the component is left",
               ", ".join("HKCR\\%s (status %s)" % (r, statuses.get(r)) for r in left[:6]))
        kept = [root for root in ("AppID", "CLSID") if statuses.get(root) != 0]
        report(not kept, "after regsvr32 /u HKCR\\AppID and HKCR\\CLSID remain", ", ".join(kept))


# --------------------------------------------------------------------------------------
# packages

def client_tree(node):
    """The client's tree (members as the type library names them) in the Linux reader's
    shape: Get<List> holders become the list, named as the Linux reader names it."""
    def name(member):
        plain = member[len("GetEDM"):]
        plain = plain[0].lower() + plain[1:]
        return "attributes" if plain == "otherAttribute" else plain
    out = {}
    for key, value in node.items():
        if isinstance(value, str):
            out[key] = value
        elif isinstance(value, list):
            out[name(key)] = [client_tree(v) for v in value]
        else:
            (_, elements), = [(k, v) for k, v in value.items() if isinstance(v, list)]
            out[name(key)] = [client_tree(v) for v in elements]
    return out


def differences(a, b, at="", found=None):
    found = [] if found is None else found
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                found.append("%s.%s only in the %s reading" % (at, key, "Linux" if key in a else "client's"))
            else:
                differences(a[key], b[key], at + "." + key, found)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            found.append("%s has %d elements on Linux, %d in the client" % (at, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            differences(x, y, "%s[%d]" % (at, i + 1), found)
    elif a != b:
        found.append("%s is %s on Linux, %s in the client" % (at, ascii(a), ascii(b)))
    return found


def same_tree(what, linux_json, client_json):
    with open(linux_json, encoding="utf-8") as f:
        linux = json.load(f)
    linux.pop("extracted", None)
    if not os.path.exists(client_json):
        report(False, what, "the client wrote no tree")
        return
    with open(client_json, encoding="ascii") as f:
        client = client_tree(json.load(f))
    found = differences(linux, client)
    report(not found and bool(linux.get("items")), what, "; ".join(found[:5]) or "no items")


def zip_check(what, package):
    with open(package, "rb") as f:
        data = f.read()
    problems = []
    if not data.startswith(HEADER_BYTES):
        problems.append("no package header, the file starts %r" % data[:12])
    try:
        archive = zipfile.ZipFile(io.BytesIO(data[len(HEADER_BYTES):]))
        bad = archive.testzip()
        if bad is not None:
            problems.append("entry %s fails its CRC" % bad)
        names = archive.namelist()
        if names[-1:] != ["manifest.xml"] or "TavroEDM\\EDMdata.xml" not in names:
            problems.append("entries %s" % names)
        else:
            document = ElementTree.fromstring(archive.read("TavroEDM\\EDMdata.xml"))
            if document.get("description") != MIXED_TEXT:
                problems.append("EDMdata.xml description is %s" % ascii(document.get("description")))
    except (zipfile.BadZipFile, ElementTree.ParseError, KeyError) as e:
        problems.append(str(e))
    report(not problems, what, "; ".join(problems))


def extracted(what, linux_json, data_dir):
    with open(linux_json, encoding="utf-8") as f:
        files = json.load(f).get("extracted", [])
    problems = [] if files else ["nothing extracted"]
    for item in files:
        source = os.path.join(data_dir, os.path.basename(item["path"]))
        if not os.path.exists(source):
            problems.append("%s is none of the stored files" % ascii(item["path"]))
        elif open(source, "rb").read() != open(item["path"], "rb").read():
            problems.append("%s differs from %s" % (ascii(item["path"]), ascii(source)))
    report(not problems, what, "; ".join(problems))


def same_failure(what, linux_stderr, client_output, header):
    with open(linux_stderr, encoding="utf-8", errors="replace") as f:
        linux = re.search(r"plintary: (\w+) \((0x[0-9A-Fa-f]{8})\)", f.read())
    with open(client_output, encoding="ascii", errors="replace") as f:
        client = re.search(r"^result (0x[0-9A-F]{8}) (\S+) (\S+) (\S+)", f.read(), re.M)
    wrapper_iid = next(c["iid"] for c in table(header)[2] if c["name"] == "CGorvexWrapper")
    if linux is None or client is None:
        report(False, what, "no result from %s" % ("the Linux build" if linux is None else "the client"))
        return
    code, description = linux.group(2).upper().replace("0X", "0x"), linux.group(1)
    got = client.groups()
    report(got == (code, description, "Plintary.CGorvexWrapper.1", wrapper_iid), what,
           "the DLL gives %s, the Linux build %s %s" % (" ".join(got), code, description))


def stored_data(package, size):
    """The stored (compressed) bytes of the package's entry of that uncompressed size."""
    with open(package, "rb") as f:
        data = f.read()
    archive = zipfile.ZipFile(io.BytesIO(data))
    [info] = [i for i in archive.infolist() if i.file_size == size]
    start = entry_data_offset(data, info.filename)
    return data[start:start + info.compress_size]


def same_blocks(what, source, dll_blocked, linux_blocked, dll_one_stream):
    """With PLINTARY_THREADS the DLL stores the file in the same blocks as the Linux build,
    which are not the one stream it stores without."""
    size = os.path.getsize(source)
    try:
        blocked, linux, single = (stored_data(p, size) for p in (dll_blocked, linux_blocked, dll_one_stream))
    except (OSError, ValueError, zipfile.BadZipFile) as error:
        report(False, what, str(error))
        return
    report(blocked == linux and blocked != single, what,
           "the DLL's blocks %s the Linux build's; %s its one stream" %
           ("match" if blocked == linux else "differ from", "differ from" if blocked != single else "are"))


def script_outcomes(path):
    """{document: [outcome lines]} from plintary_dispatch_script's output."""
    outcomes, current = {}, None
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f.read().replace("\r", "").splitlines():
            if line.startswith("document "):
                current = outcomes.setdefault(line[len("document "):], [])
            elif current is not None and line and line != "SCRIPT-DONE":
                current.append(line)
    return outcomes


def same_bytes(what, dll_output, dll_packages, linux_output, linux_packages):
    """The DLL's EDMdata.xml and refused calls for each document are the Linux build's."""
    dll, linux = script_outcomes(dll_output), script_outcomes(linux_output)
    problems = [] if linux else ["the Linux build ran no document"]
    for name in sorted(linux):
        if dll.get(name) != linux[name]:
            problems.append("%s: the calls' outcomes are %s in the DLL, %s on Linux"
                            % (name, dll.get(name), linux[name]))
            continue
        try:
            documents = [zipfile.ZipFile(io.BytesIO(open(os.path.join(d, name + ".dwf"), "rb")
                                                    .read()[len(HEADER_BYTES):]))
                         .read("TavroEDM\\EDMdata.xml") for d in (dll_packages, linux_packages)]
        except (OSError, KeyError, zipfile.BadZipFile) as error:
            problems.append("%s: %s" % (name, error))
            continue
        if documents[0] != documents[1]:
            a, b = documents
            at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            problems.append("%s differs at byte %d: the DLL's %r, Linux %r"
                            % (name, at, a[at:at + 40], b[at:at + 40]))
    report(not problems, what, "; ".join(problems[:3]))
    refused = sum(line.endswith(" 0x80020009 0x80040228") for lines in dll.values() for line in lines)
    report(refused > 0, "a put of text with U+0000 through the DLL's IDispatch fails with "
           "DISP_E_EXCEPTION and Invalid_Argument_Error's code (%d puts)" % refused)


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "data" and len(argv) == 5:
        make_data(argv[2], argv[3], argv[4])
    elif command == "registry-script" and len(argv) == 5:
        registry_script(argv[2], argv[3], argv[4])
    elif command == "registry" and len(argv) == 6:
        check_registry(argv[2], argv[3], argv[4], argv[5])
    elif command == "same-tree" and len(argv) == 5:
        same_tree(argv[2], argv[3], argv[4])
    elif command == "zip" and len(argv) == 4:
        zip_check(argv[2], argv[3])
    elif command == "extracted" and len(argv) == 5:
        extracted(argv[2], argv[3], argv[4])
    elif command == "same-failure" and len(argv) == 6:
        same_failure(argv[2], argv[3], argv[4], argv[5])
    elif command == "same-blocks" and len(argv) == 7:
        same_blocks(argv[2], argv[3], argv[4], argv[5], argv[6])
    elif command == "same-bytes" and len(argv) == 7:
        same_bytes(argv[2], argv[3], argv[4], argv[5], argv[6])
    else:
        sys.exit(__doc__)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
