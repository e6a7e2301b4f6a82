"""Writes the seed inputs of the fuzz targets into corpus/xml, corpus/package and corpus/json.

usage: python3 make_corpus.py   (from any directory; the corpus goes next to this file)
"""
import io
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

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
    path = os.path.join(HERE, "corpus", folder)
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


def main():
    for name, text in JSON_SEEDS.items():
        write("json", name, text.encode("utf-8", "surrogatepass"))
    write("xml", "edm.xml", EDM)
    write("xml", "manifest.xml", MANIFEST)
    write("xml", "empty_package_data.xml", "<PackageData />")
    entries = [("manifest.xml", MANIFEST), ("TavroEDM/EDMdata.xml", EDM)]
    write("package", "package.dwf", package(entries))
    write("package", "stored.dwf", package(entries, zipfile.ZIP_STORED))
    write("package", "bare.zip", package(entries, header=False))


main()
