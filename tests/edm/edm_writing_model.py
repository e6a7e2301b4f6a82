"""A small model of how the component writes EDMdata.xml, kept apart from the component's
code: the tree's classes with their initial values and written orders, the automation
members that fill it, the normalised and unique-identifier properties, and the XML text
rules (escaping, empty elements). A tree is filled by calls such as a client makes (put,
add, set, get at) and written with document().

Three of its rules keep a client's text from being lost or from making XML that parsers
refuse (README.md, "Text in the EDM document"):
  - a character outside the Basic Multilingual Plane is one reference (&#128512;), not one
    per UTF-16 unit;
  - a put whose text holds U+0000 fails with Invalid_Argument_Error and keeps the old value;
  - an unpaired surrogate is stored as U+FFFD.

Model(broken=NAME) breaks one rule on purpose (BROKEN_RULES), so that a check can show that
it notices a wrong writer.
"""

INVALID_ARGUMENT = 0x80040228  # Invalid_Argument_Error's COM code
DISP_E_EXCEPTION = 0x80020009

# What a rule broken on purpose does instead.
BROKEN_RULES = {
    "per-unit-references": "a character outside the BMP as one reference per UTF-16 unit",
    "apostrophe-kept": "an apostrophe in an attribute value written as it is",
    "lower-case-hex": "references below U+0100 with lower-case hexadecimal digits",
    "declared-order": "BillOfMaterialItem's attributes in declaration order",
    "whole-key": "a normalised value matched against the whole key, not four letters",
    "nul-cuts": "a put with U+0000 stores the text up to it",
    "no-underscore": "unique identifiers stored as written",
}

# Each class: element name, attributes in declaration order with initial values, the
# written order where it differs, and children in written order: (member suffix, class,
# "list" or "one").
_CLASSES = {
    "PackageData": ("PackageData", [
        ("documentID", "DocumentID"), ("documentCreateDate", "DocumentCreateDate"),
        ("documentModificationDate", "DocumentModificationDate"),
        ("originatorByName", "OriginatorByName"), ("originatedByID", "OriginatedByID"),
        ("description", "Description")],
        None, [("OtherAttributes", "OtherAttributes", "list"), ("Items", "Items", "one"),
               ("Attachments", "Attachments", "one")]),
    "Items": ("Items", [], None, [("Item", "Item", "list")]),
    "Item": ("Item", [
        ("itemID", "ItemID"), ("itemUniqueID", "ItemUniqueID"),
        ("globalLifeCyclePhase", "GlobalLifeCyclePhase"),
        ("globalLifeCyclePhaseOtherDescription", "GlobalLifeCyclePhaseOtherDescription"),
        ("globalProductType", "GlobalProductType"), ("itemClassification", "ItemClassification"),
        ("revisionID", "RevisionID"), ("category", "Category"),
        ("globalUnitOfMeasure", "GlobalUnitOfMeasure"), ("globalAccuracy", "GlobalAccuracy"),
        ("globalMinQuantity", "GlobalMinQuantity"), ("makeBuy", "MakeBuy"),
        ("makeBuyOtherDescription", "MakeBuyOtherDescription"),
        ("revisionReleasedDate", "RevisionReleasedDate"), ("ownerName", "OwnerName"),
        ("ownerContactID", "OwnerContactID"), ("isTopLevel", "IsTopLevel"),
        ("description", "Description")],
        None, [("OtherAttributes", "OtherAttributes", "list"),
               ("BillOfMaterial", "BillOfMaterial", "one"),
               ("AlternateIdentifiers", "AlternateIdentifiers", "one"),
               ("ApprovedManufacturerList", "ApprovedManufacturerList", "one"),
               ("Attachments", "Attachments", "one")]),
    "OtherAttributes": ("OtherAttributes", [("groupLabel", "GroupLabel")], None,
                        [("OtherAttribute", "OtherAttribute", "list")]),
    "OtherAttribute": ("OtherAttribute", [
        ("name", "Name"), ("value", "Value"), ("units", "Units"), ("dataType", "DataType"),
        ("dataTypeOtherDescription", "DataTypeOtherDescription"),
        ("description", "Description")], None, []),
    "Attachments": ("Attachments", [], None, [("Attachment", "Attachment", "list")]),
    "Attachment": ("Attachment", [
        ("fileName", "FileName"), ("universalResourceID", "UniversalResourceID"),
        ("fileID", "FileID"), ("versionID", "VersionID"), ("fileSize", "FileSize"),
        ("checkSum", "CheckSum"), ("description", "Description"),
        ("globalMimeType", "GlobalMimeType"), ("attachmentCreateDate", "AttachmentCreateDate"),
        ("attachmentModificationDate", "AttachmentModificationDate"),
        ("isFileInPackage", "IsFileInPackage")],
        None, [("OtherAttributes", "OtherAttributes", "list")]),
    "BillOfMaterial": ("BillOfMaterial", [], None,
                       [("BillOfMaterialItem", "BillOfMaterialItem", "list")]),
    "BillOfMaterialItem": ("BillOfMaterialItem", [
        ("billOfMaterialItemID", "BillOfMaterialItemID"),
        ("billOfMaterialItemUniqueID", "BillOfMaterialItemuniqueID"),
        ("billOfMaterialTypeOtherDescription", "BillOfMaterialTypeOtherDescription"),
        ("billOfMaterialType", "BillOfMaterialType"), ("revisionID", "RevisionID"),
        ("itemQuantity", "ItemQuantity"),
        ("billOfMaterialUnitOfMeasure", "BillOfMaterialUnitOfMeasure"),
        ("description", "Description"), ("notes", "Notes")],
        ["billOfMaterialItemID", "billOfMaterialItemUniqueID",
         "billOfMaterialTypeOtherDescription", "revisionID", "itemQuantity",
         "billOfMaterialUnitOfMeasure", "description", "notes", "billOfMaterialType"],
        [("OtherAttributes", "OtherAttributes", "list"), ("Attachments", "Attachments", "one")]),
    "ApprovedManufacturerList": ("ApprovedManufacturerList", [], None,
                                 [("ApprovedManufacturerListItem",
                                   "ApprovedManufacturerListItem", "list")]),
    "ApprovedManufacturerListItem": ("ApprovedManufacturerListItem", [
        ("manufacturerPartID", "ManufacturerPartID"),
        ("manufacturerPartUniqueID", "ManufacturerPartUniqueID"),
        ("manufacturerContactID", "ManufacturerContactID"),
        ("globalManufacturerPartStatusCode", "GlobalManufacturerPartStatusCode"),
        ("globalManufacturerPartStatusCodeOther", "GlobalManufacturerPartStatusCodeOther"),
        ("globalPreferredStatusCode", "GlobalPreferredStatusCode"),
        ("description", "Description"), ("manufacturedBy", "ManufacturedBy")],
        None, [("OtherAttributes", "OtherAttributes", "list"),
               ("AlternateIdentifiers", "AlternateIdentifiers", "one")]),
    "AlternateIdentifiers": ("AlternateIdentifiers", [], None,
                             [("AlternateIdentifier", "AlternateIdentifier", "list")]),
    "AlternateIdentifier": ("AlternateIdentifier", [
        ("alternateIdentifierNumber", "Alternateidentifiernumber"),
        ("description", "Description")], None, []),
}

# The properties with a rule of their own; every other property is plain.
_CHOICES = {
    ("Item", "globalLifeCyclePhase"): [
        "Design", "Preliminary", "Prototype", "Pilot", "Conditional", "Production", "Pending",
        "Inactive", "Unqualified", "Disqualified", "Obsolete"],
    ("Item", "makeBuy"): ["Make", "Buy", "Consigned", "VendorManaged", "Subcontracted",
                          "Unspecified"],
    ("BillOfMaterialItem", "billOfMaterialType"): [
        "DirectMaterial", "IndirectMaterial", "Subassembly", "PhantomSubassembly",
        "EndProduct", "Kit", "Setup", "AsNeeded", "Reference", "Nontangible"],
    ("ApprovedManufacturerListItem", "globalManufacturerPartStatusCode"): [
        "Approved", "QualityHold", "UnderQualification", "Unqualified", "Disqualified",
        "Obsolete", "Conditional", "Reference"],
    ("OtherAttribute", "dataType"): ["String", "Boolean", "Float", "Double", "Decimal",
                                     "DateTime", "Binary", "UriReference"],
}
_UNIQUE_IDS = {("Item", "itemUniqueID"), ("BillOfMaterialItem", "billOfMaterialItemUniqueID")}


def classes():
    """Class name -> (attribute names in declaration order, child member suffixes)."""
    return {name: ([a for a, _ in spec[1]], [(c[0], c[1], c[2]) for c in spec[3]])
            for name, spec in _CLASSES.items()}


def choices():
    """(class, property) -> the stored values of a normalised property, in table order."""
    return dict(_CHOICES)


class Node:
    def __init__(self, cls):
        self.cls = cls
        self.values = {name: initial for name, initial in _CLASSES[cls][1]}
        self.lists = {}   # member suffix -> [Node]
        self.singles = {}  # member suffix -> Node


def _characters(units):
    """UTF-16 units (a str that may hold surrogates) as characters: pairs joined, an
    unpaired surrogate as U+FFFD."""
    out, i = [], 0
    while i < len(units):
        u = ord(units[i])
        if 0xD800 <= u <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= ord(units[i + 1]) <= 0xDFFF:
            out.append(chr(0x10000 + ((u - 0xD800) << 10) + (ord(units[i + 1]) - 0xDC00)))
            i += 2
            continue
        out.append("\uFFFD" if 0xD800 <= u <= 0xDFFF else units[i])
        i += 1
    return "".join(out)


class Model:
    def __init__(self, broken=None):
        if broken is not None and broken not in BROKEN_RULES:
            raise ValueError("no such rule: %s" % broken)
        self.broken = broken

    # ---- the tree ----------------------------------------------------------------------

    def new(self, cls):
        return Node(cls)

    def put(self, node, name, units):
        """Writes a property; answers None on success or the failure's COM code."""
        if name not in node.values:
            raise KeyError("%s has no property %s" % (node.cls, name))
        if "\0" in units:
            if self.broken != "nul-cuts":
                return INVALID_ARGUMENT
            units = units[:units.index("\0")]
        text = _characters(units)
        node.values[name] = self._stored(node.cls, name, text)
        return None

    def _stored(self, cls, name, text):
        if (cls, name) in _UNIQUE_IDS:
            return text if self.broken == "no-underscore" else "_" + text
        values = _CHOICES.get((cls, name))
        if values is None:
            return text
        for value in values:
            if self._matches(text, value.lower()):
                return value
        return "Other"

    def _matches(self, text, key):
        if self.broken == "whole-key":
            return text.lower() == key
        # At most four letters, ASCII case ignored; the end of either text stops the
        # comparison, and only both ending together is a match.
        for i in range(4):
            a = text[i] if i < len(text) else None
            b = key[i] if i < len(key) else None
            if a is None or b is None:
                return a is None and b is None
            if ("A" <= a <= "Z" and chr(ord(a) + 32) or a) != b:
                return False
        return True

    def add(self, node, suffix):
        child = Node(self._child(node, suffix, "list"))
        node.lists.setdefault(suffix, []).append(child)
        return child

    def set(self, node, suffix):
        child = Node(self._child(node, suffix, "one"))
        node.singles[suffix] = child  # the earlier child leaves the tree
        return child

    def get_at(self, node, suffix, index):
        self._child(node, suffix, "list")
        children = node.lists.get(suffix, [])
        return children[index - 1] if 1 <= index <= len(children) else None

    @staticmethod
    def _child(node, suffix, kind):
        for member, cls, k in _CLASSES[node.cls][3]:
            if member == suffix and k == kind:
                return cls
        raise KeyError("%s has no %s child %s" % (node.cls, kind, suffix))

    # ---- the document ------------------------------------------------------------------

    def document(self, root):
        """The bytes of EDMdata.xml for the tree under root."""
        out = []
        self._element(root, out)
        return "".join(out).encode("utf-8")

    def _element(self, node, out):
        element, attributes, written, children = _CLASSES[node.cls]
        order = written if written is not None and self.broken != "declared-order" else \
            [a for a, _ in attributes]
        out.append("<" + element)
        for name in order:
            out.append(' %s="%s"' % (name, self.escape(node.values[name])))
        inner = []
        for suffix, _, kind in children:
            if kind == "list":
                for child in node.lists.get(suffix, []):
                    self._element(child, inner)
            elif suffix in node.singles:
                self._element(node.singles[suffix], inner)
        if inner:
            out.append(">")
            out.extend(inner)
            out.append("</%s>" % element)
        else:
            out.append(" />")

    def escape(self, text):
        """An attribute value as the writer escapes it."""
        out = []
        for c in text:
            v = ord(c)
            if c == "&":
                out.append("&amp;")
            elif c == "<":
                out.append("&lt;")
            elif c == ">":
                out.append("&gt;")
            elif c == '"':
                out.append("&quot;")
            elif c == "'":
                out.append("'" if self.broken == "apostrophe-kept" else "&apos;")
            elif v < 0x20 or 0x80 <= v < 0x100:
                out.append(("&#x%02x;" if self.broken == "lower-case-hex" else "&#x%02X;") % v)
            elif v >= 0x10000 and self.broken == "per-unit-references":
                units = c.encode("utf-16-le")
                out.append("".join("&#%d;" % int.from_bytes(units[i:i + 2], "little")
                                   for i in (0, 2)))
            elif v >= 0x100:
                out.append("&#%d;" % v)
            else:
                out.append(c)
        return "".join(out)
