"""Writes the seed inputs of the fuzz targets into corpus/TARGET, one folder per target.

usage: python3 make_corpus.py [FOLDER]
  FOLDER  where the target folders go (default: corpus next to this file, from any
          directory); the corpus_current test writes them elsewhere and compares
"""
import io
import os
import random
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")

EDM = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<PackageData documentID="D-1" documentCreateDate="2004-01-01" originatorByName="a"'
    ' originatedByID="b" description="c" documentModificationDate="2004-01-02">'
    '<OtherAttributes groupLabel="Package">'
    '<OtherAttribute name="mass" value="1 &lt; 2 &amp; &quot;3&quot;" units="kg"'
    ' dataType="string" description="d"/></OtherAttributes>'
    '<Items><Item itemID="P-1" itemUniqueID="_U" isTopLevel="true">'
    '<BillOfMaterial><BillOfMaterialItem itemQuantity="4" billOfMaterialItemID="P-2">'
    '<Attachments><Attachment fileName="a.pdf"/></Attachments>'
    '</BillOfMaterialItem></BillOfMaterial>'
    '<ApprovedManufacturerList><ApprovedManufacturerListItem manufacturerPartID="M-1">'
    '<AlternateIdentifiers><AlternateIdentifier alternateIdentifierNumber="7" description="e"/>'
    '</AlternateIdentifiers></ApprovedManufacturerListItem></ApprovedManufacturerList>'
    '</Item></Items>'
    '<Attachments><Attachment fileName="Zeichnung \u00e4.pdf" isFileInPackage="true"/></Attachments>'
    '</PackageData>\n'
)


def prop(name, value):
    return '<dwf:Property name="%s" value="%s" />' % (name, value)


MANIFEST = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0" objectId="X">'
    '<dwf:Interfaces><dwf:Interface objectId="715941D4-1AC2-4545-8185-BC40E053B551"'
    ' name="ePlot" href="http://www.tavro.example/viewers" /></dwf:Interfaces>'
    '<dwf:Properties>'
    + prop("DwfFrameworkVersion", "2.1")
    + prop("SourceProductVendor", "TAVRO")
    + prop("SourceProductName", "Quillbridge")
    + prop("SourceProductVersion", "2004")
    + prop("DwfProductVendor", "TAVRO")
    + prop("DwfProductVersion", "0.3")
    + '</dwf:Properties><dwf:Sections><dwf:Section type="TavroEDM" name="TavroEDM">'
    '<dwf:Source provider="GorvexWrapper" dwf:href="TavroEDM" /><dwf:Toc>'
    '<dwf:Resource dwf:role="Package Data" dwf:mime="text/xml" dwf:href="TavroEDM\\EDMdata.xml" />'
    '</dwf:Toc></dwf:Section></dwf:Sections>'
    '<dwf:Dependencies sectionIndex="0"><dwf:Dependency sectionIndex="0" /></dwf:Dependencies>'
    '</dwf:Manifest>\n'
)

# A fixed time, so that the package's bytes do not change from run to run.
TIME = (2004, 1, 1, 0, 0, 0)


def package(entries, method=zipfile.ZIP_DEFLATED, header=True):
    out = io.BytesIO()
    if header:
        out.write(b"(DWF V06.00)")
    with zipfile.ZipFile(out, "w") as archive:
        for name, text in entries:
            info = zipfile.ZipInfo(name, TIME)
            info.compress_type = method
            archive.writestr(info, text.encode("utf-8"))
    return out.getvalue()


def write(folder, name, data):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# JSON seeds: an EDM document, every corner of the grammar, and refused documents.
JSON_SEEDS = {
    "edm.json": '{"documentID": "D-1", "description": "caf\\u00e9 \u20ac", "items": [{"itemID": "P-1",'
                ' "otherAttributes": [{"groupLabel": "G", "attributes": [{"name": "mass", "value": "1 < 2"}]}],'
                ' "billOfMaterial": [{"billOfMaterialItemID": "P-2", "itemQuantity": "4"}]}], "attachments": []}',
    "grammar.json": '\ufeff [0, -0, 1.5e-3, -12E+2, 18446744073709551616, -9223372036854775809, 1e308,'
                    ' true, false, null, "\\"\\\\\\/\\b\\f\\n\\r\\t\\u0000\\uD83D\\uDE00", {"": {}}, [[]],'
                    ' "\u00e9\u20ac\U0001F600\x7f"]\r\n\t',
    "refused_number.json": '[1e400, 01, 1.]',
    "refused_string.json": '{"a": "\\uD800", "b": "\x01"}',
    "refused_structure.json": '{"a": [1, 2,], "b" 3',
    "nul_ends.json": '{"a": 1}\0 ignored',
}


EPLOT = "com.tavro.dwf.ePlot_534E0B3A6D4623B8440E34580A54C6A8"
STORED = "TavroEDM\\0F1E2D3C4B5A69788796A5B4C3D2E1F0.pdf"


def resource(role, mime, href):
    return '<dwf:Resource dwf:role="%s" dwf:mime="%s" dwf:href="%s" />' % (role, mime, href)


def full_manifest(vendor="TAVRO"):
    return (
        '<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0" objectId="X">'
        '<dwf:Interfaces><dwf:Interface objectId="715941D4-1AC2-4545-8185-BC40E053B551"'
        ' name="ePlot" href="http://www.tavro.example/viewers" /></dwf:Interfaces><dwf:Properties>'
        + prop("DwfFrameworkVersion", "2.1") + prop("SourceProductVendor", vendor)
        + prop("SourceProductName", "Quillbridge") + prop("SourceProductVersion", "2004")
        + prop("DwfProductVendor", "TAVRO") + prop("DwfProductVersion", "0.3")
        + '</dwf:Properties><dwf:Sections><dwf:Section type="com.tavro.dwf.ePlot" name="%s"' % EPLOT
        + ' title="Initial Page for TavroEDM"><dwf:Source provider="Quillbridge" dwf:href="DWFfile" /><dwf:Toc>'
        + resource("descriptor", "text/xml", EPLOT + "\\descriptor.xml")
        + '</dwf:Toc></dwf:Section><dwf:Section type="TavroEDM" name="TavroEDM" title="TavroEDM">'
        '<dwf:Source provider="GorvexWrapper" dwf:href="TavroEDM" /><dwf:Toc>'
        + resource("Package File", "Attachment File", STORED)
        + resource("Package Data", "text/xml", "TavroEDM\\EDMdata.xml")
        + resource("descriptor", "text/xml", "TavroEDM\\descriptor.xml")
        + '</dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>'
    )


EDM_DESCRIPTOR = (
    '<TavroEDM:Package xmlns:TavroEDM="DWF-TavroEDM:0.3"'
    ' xmlns:xsi="http://www.w3.org/2000/10/XMLSchema-instance"'
    ' xsi:schemaLocation="DWF-TavroEDM:0.3 http://www.tavro.example/global/dwf/TavroEDM.xsd" version="0.3">'
    '<TavroEDM:Resources><TavroEDM:Resource role="Package File" mime="Attachment File" href="%s"'
    ' title="drawing.pdf" objectId="" /><TavroEDM:Resource role="Package Data" mime="text/xml"'
    ' href="TavroEDM\\EDMdata.xml" title="EDMdata.xml" objectId="" /></TavroEDM:Resources></TavroEDM:Package>'
    % STORED
)

# Stored files for read --extract to name: titles that climb out of the folder, use the
# other separator or are no name, the stored file twice, an entry that is missing and one
# that is no stored file.
STORED_NAMES_DESCRIPTOR = (
    '<TavroEDM:Package xmlns:TavroEDM="DWF-TavroEDM:0.3" version="0.3"><TavroEDM:Resources>'
    + "".join('<TavroEDM:Resource role="Package File" mime="Attachment File" href="%s" title="%s" />'
              % (href, title) for href, title in [
                  ("TavroEDM\\A.txt", "../../outside.txt"),
                  ("TavroEDM\\A.txt", "C:\\Users\\a\\b.txt"),
                  ("TavroEDM\\A.txt", ".."),
                  ("TavroEDM\\missing.bin", "missing.bin"),
                  ("manifest.xml", ""),
              ])
    + '</TavroEDM:Resources></TavroEDM:Package>'
)

EPLOT_DESCRIPTOR = (
    '<ePlot:Page xmlns:ePlot="DWF-ePlot:1.2" version="1.2" name="%s" objectId="6C61444A-2795-4859-BC5E-869C2458C95D"'
    ' plotOrder="0"><ePlot:Paper units="mm" width="297" height="210" show="false" clip="0 0 297 210" />'
    '<ePlot:Resources><ePlot:GraphicResource role="2d streaming graphics" mime="application/x-w2d"'
    ' href="%s\\W.w2d" title="W2D.w2d" objectId="A" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1" />'
    '<ePlot:ImageResource role="thumbnail" mime="image/png" href="%s\\P.png" title="PNG.png"'
    ' parentResourceIndex="1" colorDepth="16777216" extents="0 0 220 170" />'
    '<ePlot:FontResource role="font" mime="application/x-font" href="%s\\F.fnt" title="FNT.fnt"'
    ' request="5" privilege="editable" characterCode="unicode" canonicalName="Trebuchet MS"'
    ' logfontName="Trebuchet MS" /></ePlot:Resources></ePlot:Page>' % (EPLOT, EPLOT, EPLOT, EPLOT)
)

# An EDM document whose attachments, at each level that has them, name the stored file,
# a file that is missing and, by fileName only, the document itself.
ATTACHED_EDM = (
    '<PackageData documentID="D-1" documentCreateDate="a" documentModificationDate="b"'
    ' originatorByName="c" originatedByID="d" description="e">'
    '<Items><Item itemID="P-1" itemUniqueID="_U"><BillOfMaterial><BillOfMaterialItem'
    ' billOfMaterialItemID="P-2"><Attachments><Attachment fileName="x" universalResourceID="TavroEDM\\missing.txt"/>'
    '</Attachments></BillOfMaterialItem></BillOfMaterial><Attachments><Attachment fileName="TavroEDM\\EDMdata.xml"/>'
    '</Attachments></Item></Items><Attachments><Attachment fileName="drawing.pdf" universalResourceID="%s"'
    ' isFileInPackage="Yes" fileSize="23"/></Attachments></PackageData>' % STORED
)


def full_package(vendor="TAVRO", method=zipfile.ZIP_DEFLATED):
    return package([
        (EPLOT + "\\descriptor.xml", EPLOT_DESCRIPTOR),
        (STORED, "%PDF-1.4 a stored file\n"),
        ("TavroEDM\\EDMdata.xml", ATTACHED_EDM),
        ("TavroEDM\\descriptor.xml", EDM_DESCRIPTOR),
        ("manifest.xml", full_manifest(vendor)),
    ], method)


# The command line's JSON input of create: the bundled example and values at the edges of
# what the package's XML carries.
CREATE_SEEDS = {
    "edm.json": JSON_SEEDS["edm.json"],
    "markup.json": '{"documentID": "<&>\\"\'", "description": "tab\\tline\\nreturn\\r end",'
                   ' "originatorByName": "\\u0001\\u001f\\u007f\\u0085", "originatedByID": "  two  spaces ",'
                   ' "items": [{"itemID": "]]>", "itemUniqueID": "", "makeBuy": "buy",'
                   ' "globalLifeCyclePhase": "PROD", "description": "\\uD83D\\uDE00 \\uFFFD \\uFFFF"}]}',
    "nested.json": '{"items": [{"itemID": "A", "billOfMaterial": [{"billOfMaterialItemID": "B",'
                   ' "billOfMaterialType": "x", "otherAttributes": [{"groupLabel": "g", "attributes":'
                   ' [{"name": "n", "value": "v", "dataType": "integer"}]}], "attachments": [{"fileName": "f"}]}],'
                   ' "approvedManufacturerList": [{"manufacturerPartID": "M", "alternateIdentifiers":'
                   ' [{"alternateIdentifierNumber": "1", "description": "d"}]}],'
                   ' "alternateIdentifiers": [{"alternateIdentifierNumber": "2", "description": "e"}],'
                   ' "attachments": [{"fileName": "a.pdf", "file": "missing.pdf"}]}],'
                   ' "attachments": [{"fileName": "b", "isFileInPackage": "Yes"}]}',
    "refused_nul.json": '{"description": "a\\u0000b"}',
    "refused_shape.json": '{"items": {"itemID": 1}}',
}


def creation_calls_seeds():
    """Byte strings for the calls of a creation run: the target reads its choices from
    them, so fixed pseudo-random bytes of a few lengths are as good a start as any."""
    generator = random.Random(13)
    return {"calls_%03d.bin" % size: bytes(generator.randrange(256) for _ in range(size))
            for size in (8, 32, 128, 512, 2048)}


# Tables as create --table reads them, each starting at a "--- KIND" line: every kind with
# its owner columns, cells that hold the delimiter, quotes and line breaks, the empty text
# as a quoted "", and three refused ones.
TABLE_SEEDS = {
    "every_kind.txt": (
        "--- items\n"
        "itemID,itemUniqueID,revisionID,makeBuy,globalLifeCyclePhase,isTopLevel,description\n"
        "BR-200,BR-200-C,C,Make,Production,true,\"Bracket, wall \"\"mount\"\"\"\n"
        "FS-612,FS-612-A,A,buy,pilot,false,\"two\r\nlines\"\n"
        "FS-612,FS-612-B,B,,,,\"\"\n"
        "--- bom\n"
        "itemID,itemRevisionID,billOfMaterialItemID,billOfMaterialItemUniqueID,"
        "billOfMaterialType,itemQuantity,notes\n"
        "BR-200,C,FS-612,BR-200-C/20,kit,2,Position 20; tighten\n"
        "--- manufacturers\n"
        "itemID,itemRevisionID,manufacturerPartID,manufacturedBy,globalManufacturerPartStatusCode\n"
        "FS-612,A,HFW-4017,Harrow Fastener Works,approved\n"
        "--- attachments\n"
        "itemID,itemRevisionID,owner,fileName,universalResourceID,isFileInPackage\n"
        "BR-200,C,,sheet.txt,TavroEDM\\B304.txt,Yes\n"
        ",,,bom.csv,,\n"
        "BR-200,C,line:FS-612,line.pdf,,\n"
        "--- attributes\n"
        "itemID,itemRevisionID,owner,groupLabel,name,value,units,dataType\n"
        ",,,Release,changeOrder,ECO-2291,,String\n"
        "BR-200,C,,Physical,mass,1.84,kg,Double\n"
        "BR-200,C,attachment:sheet.txt,F,pages,2,,Integer\n"
        "--- alternates\n"
        "itemID,itemRevisionID,owner,alternateIdentifierNumber,description\n"
        "BR-200,C,,CTS-300-WB,Catalogue number\n"
        "FS-612,A,manufacturer:HFW-4017@Harrow Fastener Works,118842,Article\n"
        "--- package\n"
        "documentID,documentCreateDate,originatorByName,description\n"
        "EDM-0001,2024-03-11T09:20:00,Mira Okafor,\"Release package; rev C\"\n"
    ),
    "tsv_escapes.txt": (
        "itemID\tdescription\tnotes\n"
        "P-1\ttab\\there\tback\\\\slash\n"
        "P-2\t\\e\t\n"
        "--- bom\n"
        "itemID\tbillOfMaterialItemID\titemQuantity\n"
        "P-1\tP-2\t3\n"
    ),
    "semicolons_bom.txt": (
        "\ufeffitemID;description\r\nP-1;\"a;b\"\r\nP-2;two\r\n"
        "--- bom\n"
        "itemID;billOfMaterialItemID;itemQuantity\r\nP-1;P-2;1\r\nP-9;P-2;2\r\n"
    ),
    "refused.txt": (
        "itemID,colour,description\nP-1,red,\"open\nP-2,,caf\xe9\n"
        "--- bom\n"
        "itemQuantity\n1\n"
    ),
}


def main():
    for name, text in JSON_SEEDS.items():
        write("json_reader", name, text.encode("utf-8", "surrogatepass"))
    write("xml_document", "edm.xml", EDM)
    write("xml_document", "manifest.xml", MANIFEST)
    write("xml_document", "empty_package_data.xml", "<PackageData />")
    entries = [("manifest.xml", MANIFEST), ("TavroEDM/EDMdata.xml", EDM)]
    write("package", "package.dwf", package(entries))
    write("package", "stored.dwf", package(entries, zipfile.ZIP_STORED))
    write("package", "bare.zip", package(entries, header=False))
    write("automation_parse", "attachments.dwf", full_package())
    write("automation_parse", "attachments_stored.dwf", full_package(method=zipfile.ZIP_STORED))
    write("automation_parse", "foreign.dwf", full_package(vendor="OTHER"))
    write("automation_parse", "minimal.dwf", package(entries))
    write("descriptor", "edm_descriptor.xml", EDM_DESCRIPTOR)
    write("descriptor", "eplot_descriptor.xml", EPLOT_DESCRIPTOR)
    write("descriptor", "no_resources.xml", '<TavroEDM:Package xmlns:TavroEDM="DWF-TavroEDM:0.3" />')
    write("descriptor", "cut_short.xml", EDM_DESCRIPTOR[:len(EDM_DESCRIPTOR) // 2])
    write("descriptor", "not_xml.xml", "hello")
    write("descriptor", "stored_names.xml", STORED_NAMES_DESCRIPTOR)
    for name, text in CREATE_SEEDS.items():
        write("create_json", name, text)
    with open(os.path.join(os.path.dirname(HERE), "examples", "assembly.json"), "rb") as f:
        write("create_json", "assembly.json", f.read())
    for name, data in creation_calls_seeds().items():
        write("creation_calls", name, data)
    for name, text in TABLE_SEEDS.items():
        # Latin-1 for the one byte of Windows-1252 in refused.txt; the rest is ASCII or BOM.
        data = text.replace("\ufeff", "").encode("latin-1")
        write("table_import", name, (b"\xef\xbb\xbf" if "\ufeff" in text else b"") + data)


main()
