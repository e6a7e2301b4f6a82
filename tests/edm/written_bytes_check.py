#!/usr/bin/env python3
"""The bytes of EDMdata.xml that the component writes, against the model of the writing
rules (edm_writing_model.py), for random trees (edm_tree_generator.py) filled two ways:
from JSON by `plintary create`, and by late-bound puts through IDispatch
(plintary_dispatch_script). The model must first answer the rules' own examples; then
each rule broken in the model on purpose must make it disagree with what the component
wrote, or the check could not tell.

  written_bytes_check.py --cli PLINTARY --driver DRIVER [--documents N] [--seed S]
                         [--only I] [--work DIR]
  written_bytes_check.py script --seed S --documents N OUT.script
      writes the late-bound calls of those documents (for the Windows module's run)

A failure names the seed and the document, which --seed S --only I makes again.
"""
import argparse
import concurrent.futures
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edm_tree_generator as generator  # noqa: E402
import edm_writing_model as model  # noqa: E402

ENTRY = "TavroEDM\\EDMdata.xml"
HEADER = b"(DWF V06.00)"


def edm_document(package):
    with open(package, "rb") as f:
        data = f.read()
    if not data.startswith(HEADER):
        raise ValueError("%s has no package header" % package)
    return zipfile.ZipFile(io.BytesIO(data[len(HEADER):])).read(ENTRY)


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return "at byte %d: written %r, model %r" % (at, a[max(0, at - 30):at + 40],
                                                   b[max(0, at - 30):at + 40])


def document_seed(seed, index):
    return seed * 1000003 + index


# ---- from JSON, by the command line ----------------------------------------------------

def create_from_json(cli, work, seed, index):
    tree = generator.tree(document_seed(seed, index), for_json=True)
    ascii_only = random.Random(document_seed(seed, index)).random() < 0.5
    source = os.path.join(work, "json-%d.json" % index)
    package = os.path.join(work, "json-%d.dwf" % index)
    with open(source, "w", encoding="utf-8") as f:
        f.write(generator.to_json(tree, ascii_only))
    run = subprocess.run([cli, "-q", "create", "--data", source, "-o", package],
                         capture_output=True, text=True,
                         env=dict(os.environ, TMPDIR=work, PLINTARY_THREADS="0"))
    if run.returncode != 0:
        return tree, None, "create exited %d: %s" % (run.returncode, run.stderr.strip())
    written = edm_document(package)
    os.remove(package)
    os.remove(source)
    return tree, written, None


def expected_from_json(tree, broken=None):
    m = model.Model(broken)
    root = m.new("PackageData")
    generator.fill(m, tree, root)
    return m.document(root)


# ---- by late-bound calls ---------------------------------------------------------------

def write_script(path, seed, indices):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        for index in indices:
            lines = generator.script_lines("calls-%d" % index,
                                           generator.calls(document_seed(seed, index)))
            f.write("\n".join(lines) + "\n")


def read_outcomes(text):
    """{document name: [outcome lines]} from the driver's output."""
    outcomes, current = {}, None
    for line in text.splitlines():
        if line.startswith("document "):
            current = outcomes.setdefault(line[len("document "):], [])
        elif current is not None and line and line != "SCRIPT-DONE":
            current.append(line)
    return outcomes


def expected_from_calls(seed, index, broken=None):
    m = model.Model(broken)
    root, outcomes = generator.run_calls(m, generator.calls(document_seed(seed, index)))
    return m.document(root), outcomes


# ---- the model on the rules' own examples ------------------------------------------------

# (class, property, written, stored)
STORED_EXAMPLES = [
    ("Item", "globalLifeCyclePhase", "PROD", "Production"),
    ("Item", "globalLifeCyclePhase", "Pro", "Other"),
    ("Item", "globalLifeCyclePhase", "protoX", "Prototype"),
    ("Item", "globalLifeCyclePhase", "", "Other"),
    ("Item", "makeBuy", "BUY", "Buy"),
    ("Item", "makeBuy", "buyer", "Other"),
    ("Item", "makeBuy", "Make-to-order", "Make"),
    ("Item", "makeBuy", "vend", "VendorManaged"),
    ("BillOfMaterialItem", "billOfMaterialType", "Kit", "Kit"),
    ("BillOfMaterialItem", "billOfMaterialType", "kits", "Other"),
    ("BillOfMaterialItem", "billOfMaterialType", "Sub", "Other"),
    ("BillOfMaterialItem", "billOfMaterialType", "subs", "Other"),
    ("BillOfMaterialItem", "billOfMaterialType", "suba", "Subassembly"),
    ("BillOfMaterialItem", "billOfMaterialType", "phan", "PhantomSubassembly"),
    ("ApprovedManufacturerListItem", "globalManufacturerPartStatusCode", "UNDER review",
     "UnderQualification"),
    ("ApprovedManufacturerListItem", "globalManufacturerPartStatusCode", "unqu", "Unqualified"),
    ("OtherAttribute", "dataType", "DateTimeOffset", "DateTime"),
    ("OtherAttribute", "dataType", "uri", "Other"),
    ("Item", "itemUniqueID", "A-100", "_A-100"),
    ("Item", "itemUniqueID", "_x", "__x"),
    ("Item", "description", "a\ud83d\ude00b\udc00", "a\U0001F600b\ufffd"),
]
# (text, as an attribute value)
ESCAPED_EXAMPLES = [
    ('say "a" & <b>', "say &quot;a&quot; &amp; &lt;b&gt;"),
    ("it's", "it&apos;s"),
    ("\u00e9\n\u20ac\t", "&#xE9;&#x0A;&#8364;&#x09;"),
    ("\x7f~\x1f", "\x7f~&#x1F;"),
    ("\U0001F600", "&#128512;"),
]


def model_examples():
    """Where the model answers otherwise than the rules' own examples."""
    m, wrong = model.Model(), []
    for cls, name, written, stored in STORED_EXAMPLES:
        node = m.new(cls)
        m.put(node, name, written)
        if node.values[name] != stored:
            wrong.append("%s.%s of %r stores %r, not %r" % (cls, name, written,
                                                            node.values[name], stored))
    wrong += ["%r is escaped as %r, not %r" % (text, m.escape(text), escaped)
              for text, escaped in ESCAPED_EXAMPLES if m.escape(text) != escaped]
    line = m.new("BillOfMaterialItem")
    if not m.document(line).endswith(b' notes="Notes" billOfMaterialType="BillOfMaterialType" />'):
        wrong.append("a bill-of-material line does not end with notes, then its type")
    if not m.document(m.new("PackageData")).startswith(b'<PackageData documentID="DocumentID" '):
        wrong.append("a new package data does not begin with its documentID")
    if m.put(line, "notes", "a\0b") != model.INVALID_ARGUMENT or line.values["notes"] != "Notes":
        wrong.append("a put with U+0000 is not refused with the old value kept")
    return wrong


# ---- the check -------------------------------------------------------------------------

class Report:
    def __init__(self, seed):
        self.seed = seed
        self.failures = []

    def fail(self, index, how, problem):
        self.failures.append("seed %d document %d (%s; again with --seed %d --only %d): %s"
                             % (self.seed, index, how, self.seed, index, problem))


def check(args):
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    indices = [args.only] if args.only is not None else range(args.documents)
    report = Report(seed)
    report.failures += ["the model: " + problem for problem in model_examples()]
    work = tempfile.mkdtemp(prefix="written-bytes-", dir=args.work)

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        made = list(pool.map(lambda i: (i,) + create_from_json(args.cli, work, seed, i), indices))
    json_written = {}
    for index, tree, written, problem in made:
        if problem is not None:
            report.fail(index, "JSON", problem)
            continue
        json_written[index] = (tree, written)
        expected = expected_from_json(tree)
        if written != expected:
            report.fail(index, "JSON", first_difference(written, expected))

    script = os.path.join(work, "calls.script")
    write_script(script, seed, indices)
    run = subprocess.run([args.driver, script, work], capture_output=True, text=True,
                         env=dict(os.environ, TMPDIR=work))
    outcomes = read_outcomes(run.stdout)
    if run.returncode != 0 or "SCRIPT-DONE" not in run.stdout:
        report.fail(indices[0], "calls", "the driver exited %d: %s %s"
                    % (run.returncode, run.stdout[-500:], run.stderr[-500:]))
    calls_written = {}
    for index in indices:
        name = "calls-%d" % index
        package = os.path.join(work, name + ".dwf")
        if not os.path.exists(package):
            continue
        written = edm_document(package)
        os.remove(package)
        calls_written[index] = written
        expected, expected_outcomes = expected_from_calls(seed, index)
        if written != expected:
            report.fail(index, "calls", first_difference(written, expected))
        if outcomes.get(name) != expected_outcomes:
            report.fail(index, "calls", "the calls' outcomes are %s, the model's %s"
                        % (outcomes.get(name), expected_outcomes))
    os.remove(script)

    # Every rule broken on purpose shows in some document, or the check is blind to it.
    if args.only is None:
        for rule, what in model.BROKEN_RULES.items():
            seen = any(expected_from_json(tree, rule) != written
                       for tree, written in json_written.values())
            seen = seen or any(expected_from_calls(seed, i, rule) != (written, outcomes.get(
                "calls-%d" % i)) for i, written in calls_written.items())
            if not seen:
                report.failures.append("seed %d: with %s the model still agrees with every "
                                       "document" % (seed, what))

    documents = len(json_written) + len(calls_written)
    print("%d documents written from JSON and by late-bound calls, seed %d" % (documents, seed))
    for failure in report.failures[:10]:
        print("FAIL " + failure)
    if report.failures:
        print("%d failures; the files are in %s" % (len(report.failures), work))
        return 1
    shutil.rmtree(work)
    return 0


def main(argv):
    if argv[1:2] == ["script"]:
        parser = argparse.ArgumentParser(prog="written_bytes_check.py script")
        parser.add_argument("--seed", type=int, required=True)
        parser.add_argument("--documents", type=int, required=True)
        parser.add_argument("out")
        args = parser.parse_args(argv[2:])
        write_script(args.out, args.seed, range(args.documents))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--documents", type=int, default=300)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--only", type=int)
    parser.add_argument("--work")
    return check(parser.parse_args(argv[1:]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
