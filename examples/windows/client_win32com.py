"""A Python client of Plintary.dll on Windows, late-bound through win32com (pywin32):
writes a package with one item and a stored file, reads it back and fetches the file.

    regsvr32 Plintary.dll
    py client_win32com.py FILE OUT.dwf

(On Linux use the plintary module instead: examples/python/client.py.)
"""
import os
import shutil
import sys

import pythoncom
import win32com.client


def main(source, output):
    wrapper = win32com.client.Dispatch("Plintary.CGorvexWrapper")
    # InitCreator's first parameter is [out]: win32com answers it with the result.
    data, path = wrapper.InitCreator()
    data.documentID = "EX-WIN32COM-1"
    item = data.SetEDMItems().AddEDMItem()
    item.itemID = "BR-500"
    item.makeBuy = "make"
    line = item.SetEDMBillOfMaterial().AddEDMBillOfMaterialItem()
    line.billOfMaterialItemID = "FS-612"
    line.itemQuantity = "4"
    entry = wrapper.AddEPlotPage(os.path.abspath(source))
    attachment = data.SetEDMAttachments().AddEDMAttachment()
    attachment.universalResourceID = entry
    attachment.fileName = os.path.basename(source)
    wrapper.FinishCreator()
    shutil.move(path, output)
    print("wrote %s, %s stored as %s" % (output, source, entry))

    back = wrapper.InitParser(os.path.abspath(output))
    item = back.GetEDMItems().GetEDMItem(1)
    print("read back: item %s (%s)" % (item.itemID, item.makeBuy))
    copy = wrapper.GetAttachmentFile(back.GetEDMAttachments().GetEDMAttachment(1).universalResourceID)
    print("the stored file is %d bytes" % os.path.getsize(copy))
    wrapper.FinishParser()

    try:
        wrapper.InitParser(os.path.abspath(source))
    except pythoncom.com_error as error:
        # excepinfo[2] is the description: the component's message text.
        print("a file that is no package: %s (0x%08X)" % (error.excepinfo[2], error.hresult & 0xFFFFFFFF))
    wrapper.FinishParser()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: client_win32com.py FILE OUT.dwf")
    main(*sys.argv[1:])
