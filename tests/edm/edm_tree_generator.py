"""Random EDM trees for the check of the written bytes, made from a seed so that a failing
one can be made again, and what they become: a JSON document for `plintary create`, and a
script of late-bound calls (dispatch_script.h runs it, on Linux and under Wine).

A tree is a node {"cls": class, "entries": [...]} whose entries are, in the order a client
gives them:
  ("put", property, text)         text: a str of UTF-16 units and characters
  ("one", member, [nodes])        a single child (a container) and the elements of its list
  ("list", member, [nodes])       elements added to the node's own list
Member names are the suffixes of the automation members (SetEDM<member>, AddEDM<member>).
"""
import json
import random

import edm_writing_model as model

CLASSES = model.classes()
CHOICES = model.choices()
UNIQUE_IDS = {("Item", "itemUniqueID"), ("BillOfMaterialItem", "billOfMaterialItemUniqueID")}

# Pieces of text: markup, references and entities in the text itself, controls, the
# Latin-1 range, the BMP and beyond it.
PIECES = ["a", "Bracket", "M8", " ", "-", "&", "<", ">", '"', "'", "&amp;", "&lt", "&#65;",
          "&#x41;", "&#128512;", "&#55357;", "&#xD83D;&#xDE00;", "&#", "&#0;", "&foo;", ";",
          "\t", "\n", "\r", "\x01", "\x1f", "\x7f", "\x80", "\u00e9", "\u00ff", "\u0100",
          "\u20ac", "\u4e2d", "\ufffd", "\uffff", "\U0001F600", "\U00010000", "\U0010FFFF"]
# Only a client's put can carry these: JSON has no unpaired surrogate.
LONE_SURROGATES = ["\ud800", "\udbff", "\udc00", "\udfff", "\ud83d"]
ID_POOL = ["A-100", "A-100", "P-0042", "_x", "", "\u00c5-1", "A-100 "]


def _json_key(member):
    return "attributes" if member == "OtherAttribute" else member[0].lower() + member[1:]


class Generator:
    def __init__(self, seed, for_json):
        self.random = random.Random(seed)
        self.for_json = for_json

    def text(self):
        r = self.random
        pieces = PIECES + ([] if self.for_json else LONE_SURROGATES)
        return "".join(r.choice(pieces) for _ in range(r.choice([0, 1, 1, 2, 3, 5, 8])))

    def choice_text(self, values):
        """A stored value or a key in odd case, cut short, run on or mistyped."""
        r = self.random
        word = r.choice(values)
        if r.random() < 0.15:
            return self.text()
        word = word[:r.randint(1, len(word) + 1)] + r.choice(["", "", "x", " review", "-to-order"])
        if r.random() < 0.1:
            word = "\u00e9" + word[1:]
        return "".join(c.upper() if r.random() < 0.5 else c.lower() for c in word)

    def value(self, cls, name):
        if (cls, name) in CHOICES:
            return self.choice_text(CHOICES[(cls, name)])
        if (cls, name) in UNIQUE_IDS and self.random.random() < 0.7:
            return self.random.choice(ID_POOL)
        return self.text()

    def node(self, cls, depth=0):
        r = self.random
        attributes, children = CLASSES[cls]
        entries = [("put", name, self.value(cls, name))
                   for name in r.sample(attributes, r.randint(0, len(attributes)))]
        if entries and r.random() < 0.2:  # the same property twice: the later value stands
            entries.append(("put", entries[0][1], self.value(cls, entries[0][1])))
        for member, child, kind in children:
            if kind == "list":
                count = r.choice([0, 0, 0, 1, 1, 2, 3]) if depth < 4 else 0
                if count:
                    entries.append(("list", member, [self.node(child, depth + 1)
                                                     for _ in range(count)]))
            elif r.random() < (0.9 if depth == 0 else 0.3):
                (element_member, element, _), = CLASSES[child][1]
                count = r.choice([0, 1, 1, 2, 3]) if depth < 4 else 0
                entries.append(("one", member, [self.node(element, depth + 2)
                                                for _ in range(count)]))
        r.shuffle(entries)  # the order of keys, and of the calls, plays no part
        return {"cls": cls, "entries": entries}


def tree(seed, for_json):
    return Generator(seed, for_json).node("PackageData")


# ---- JSON ------------------------------------------------------------------------------

def to_json(node, ascii_only):
    """The tree as `plintary create` reads it, keys in the tree's order (a property given
    twice is given twice)."""
    def text(value):
        return json.dumps(value, ensure_ascii=ascii_only)

    def obj(n):
        parts = []
        for entry in n["entries"]:
            if entry[0] == "put":
                parts.append(text(entry[1]) + ":" + text(entry[2]))
            else:
                parts.append(text(_json_key(entry[1])) + ":[" +
                             ",".join(obj(e) for e in entry[2]) + "]")
        return "{" + ",".join(parts) + "}"
    return obj(node)


def fill(m, node, target):
    """Fills the model's target as the tree says, in the tree's order."""
    for entry in node["entries"]:
        if entry[0] == "put":
            m.put(target, entry[1], entry[2])
        elif entry[0] == "list":
            for element in entry[2]:
                fill(m, element, m.add(target, entry[1]))
        else:
            container = m.set(target, entry[1])
            (element_member, _, _), = CLASSES[container.cls][1]
            for element in entry[2]:
                fill(m, element, m.add(container, element_member))


# ---- late-bound calls ------------------------------------------------------------------

def _units(text):
    """The UTF-16 units of a str that may hold unpaired surrogates, as hexadecimal."""
    out = []
    for c in text:
        v = ord(c)
        if v > 0xFFFF:
            v -= 0x10000
            out += ["%04X" % (0xD800 + (v >> 10)), "%04X" % (0xDC00 + (v & 0x3FF))]
        else:
            out.append("%04X" % v)
    return "".join(out)


class Calls:
    """The calls of one document: ("call", handle, member, new handle), ("callat", handle,
    member, index, new handle), ("put", handle, property, text or None for no string).
    Besides the tree's own calls it makes some that a careless client makes: puts of text
    with U+0000 (refused), a single child set twice (the first goes), a property put again
    through an object fetched anew, a fetch past the end."""

    def __init__(self, seed):
        self.random = random.Random(seed ^ 0x5EED)
        self.calls = []
        self.handles = 1  # 0 is the package data of InitCreator
        self.known = []   # (handle, class, parent handle, list member, 1-based index)

    def new_handle(self):
        self.handles += 1
        return self.handles - 1

    def put(self, handle, cls, name, text):
        r = self.random
        if r.random() < 0.06:  # refused: alone, the old value stays
            self.calls.append(("put", handle, name, text[:2] + "\0" + text[2:]))
            if r.random() < 0.5:
                return
        self.calls.append(("put", handle, name, None if text == "" and r.random() < 0.3 else text))

    def fill(self, node, handle):
        r = self.random
        counts = {}
        for entry in node["entries"]:
            if entry[0] == "put":
                self.put(handle, node["cls"], entry[1], entry[2])
            elif entry[0] == "list":
                for element in entry[2]:
                    child = self.new_handle()
                    self.calls.append(("call", handle, "AddEDM" + entry[1], child))
                    counts[entry[1]] = counts.get(entry[1], 0) + 1
                    self.known.append((child, element["cls"], handle, entry[1], counts[entry[1]]))
                    self.fill(element, child)
            else:
                if r.random() < 0.1:  # set, filled, then replaced: none of it is written
                    lost = self.new_handle()
                    self.calls.append(("call", handle, "SetEDM" + entry[1], lost))
                    (element_member, _, _), = CLASSES[entry[1]][1]
                    self.calls.append(("call", lost, "AddEDM" + element_member, self.new_handle()))
                container = self.new_handle()
                self.calls.append(("call", handle, "SetEDM" + entry[1], container))
                (element_member, _, _), = CLASSES[entry[1]][1]
                for index, element in enumerate(entry[2], 1):
                    child = self.new_handle()
                    self.calls.append(("call", container, "AddEDM" + element_member, child))
                    self.known.append((child, element["cls"], container, element_member, index))
                    self.fill(element, child)
                if r.random() < 0.2:
                    self.calls.append(("callat", container, "GetEDM" + element_member,
                                       r.choice([0, -1, len(entry[2]) + 1]), self.new_handle()))

    def refetch(self, generator):
        """Puts through new objects for elements fetched again by position."""
        r = self.random
        for handle, cls, parent, member, index in r.sample(self.known, min(3, len(self.known))):
            again = self.new_handle()
            self.calls.append(("callat", parent, "GetEDM" + member, index, again))
            name = r.choice(CLASSES[cls][0] or [None])
            if name is not None:
                self.put(again, cls, name, generator.value(cls, name))


def calls(seed):
    """The tree of the seed for late-bound calls, and the calls that fill it."""
    generator = Generator(seed, for_json=False)
    root = generator.node("PackageData")
    c = Calls(seed)
    c.fill(root, 0)
    c.refetch(generator)
    return c.calls


def script_lines(name, document_calls):
    """One document of a script (dispatch_script.h reads it)."""
    lines = ["document\t" + name]
    for call in document_calls:
        if call[0] == "put":
            text = "-" if call[3] is None else _units(call[3])
            lines.append("put\t%d\t%s\t%s" % (call[1], call[2], text))
        elif call[0] == "call":
            lines.append("call\t%d\t%s\t%d" % call[1:])
        else:
            lines.append("callat\t%d\t%s\t%d\t%d" % call[1:])
    lines.append("end")
    return lines


def run_calls(m, document_calls):
    """Runs the calls on the model: the root and the outcome lines the driver prints for
    them (numbered from 1 within the document), one per call that fails or gives no
    object."""
    root = m.new("PackageData")
    handles = {0: root}
    outcomes = []
    for number, call in enumerate(document_calls, 1):
        if call[0] == "put":
            failed = m.put(handles[call[1]], call[2], call[3] or "")
            if failed is not None:
                outcomes.append("%d 0x%08X 0x%08X" % (number, model.DISP_E_EXCEPTION, failed))
            continue
        target, member = handles[call[1]], call[2]
        if call[0] == "callat":
            child = m.get_at(target, member[len("GetEDM"):], call[3])
        elif member.startswith("SetEDM"):
            child = m.set(target, member[len("SetEDM"):])
        else:
            child = m.add(target, member[len("AddEDM"):])
        if child is None:
            outcomes.append("%d none" % number)
        handles[call[-1]] = child
    return root, outcomes
