' A late-bound client of Plintary.dll, run by run.sh as
'   wine cscript //nologo client.vbs DATA_DIR
' It writes a package, reads it back, fetches its attachment and makes calls fail. It prints
' "ok ..." / "FAIL ..." lines in ASCII and ends with PLINTARY-SCRIPT-DONE, which run.sh
' requires: an uncaught error ends a script silently under Wine.
'
' Wine's VBScript has no ChrW, so the non-ASCII text comes from DATA_DIR\mixed.utf16
' (UTF-16 with a BOM, read as Unicode by the FileSystemObject) and is compared here.
Option Explicit
On Error Resume Next

Dim failures : failures = 0

Sub Check(good, what, detail)
    If good Then
        WScript.Echo "ok " & what
    Else
        failures = failures + 1
        WScript.Echo "FAIL " & what & ": " & detail
    End If
End Sub

' Reports an error left by the calls just made, once.
Sub Step(what)
    If Err.Number <> 0 Then
        Check False, what, "error 0x" & Hex(Err.Number) & " " & Err.Description
        Err.Clear
    End If
End Sub

Function FileText(path, unicode)
    Dim stream
    Set stream = fso.OpenTextFile(path, 1, False, unicode)
    FileText = stream.ReadAll
    stream.Close
End Function

Dim fso, dataDir, mixed
Set fso = CreateObject("Scripting.FileSystemObject")
dataDir = WScript.Arguments(0)
mixed = FileText(dataDir & "\mixed.utf16", -1)
Step "reading mixed.utf16"
' 29 UTF-16 units: the text ends with a character outside the BMP.
Check Len(mixed) = 29, "the non-ASCII text is read as Unicode", "length " & Len(mixed)

Dim w
Set w = CreateObject("Plintary.CGorvexWrapper")
Step "CreateObject(Plintary.CGorvexWrapper)"
Check TypeName(w) = "IGorvexWrapper", "CreateObject gives the wrapper", "TypeName " & TypeName(w)
If Not IsObject(w) Then
    WScript.Echo "PLINTARY-SCRIPT-DONE"
    WScript.Quit 1
End If

' The creation run
Dim path, data, items, item, bom, line, group, attribute, attachments, attachment, entry
Set data = w.InitCreator(path)
Step "InitCreator"
Check Right(path, 11) = "_Gorvex.dwf" And fso.FileExists(path), _
    "InitCreator gives the package path through its out parameter", "path " & path
data.documentID = "VBS-0001"
data.description = mixed
Set items = data.SetEDMItems()
Set item = items.AddEDMItem()
item.itemID = "VB-100"
item.itemUniqueID = "VB-100-A"
item.makeBuy = "make"
item.description = mixed
Set bom = item.SetEDMBillOfMaterial()
Set line = bom.AddEDMBillOfMaterialItem()
line.billOfMaterialItemID = "FS-612"
line.itemQuantity = "2"
line.notes = mixed
Set group = item.AddEDMOtherAttributes()
group.groupLabel = "Physical"
Set attribute = group.AddEDMOtherAttribute()
attribute.name = "mass"
attribute.value = "1.84"
attribute.units = "kg"
Dim maker, makerIds
Set maker = item.SetEDMApprovedManufacturerList().AddEDMApprovedManufacturerListItem()
maker.manufacturerPartID = "MP-7"
Set makerIds = maker.SetEDMAlternateIdentifiers()
makerIds.AddEDMAlternateIdentifier().alternateIdentifierNumber = "ALT-7"
Step "filling the package data"
Set attachments = data.SetEDMAttachments()
Set attachment = attachments.AddEDMAttachment()
entry = w.AddEPlotPage(dataDir & "\datasheet.txt")
Step "AddEPlotPage"
Check Left(entry, 9) = "TavroEDM\" And Right(entry, 4) = ".txt", "AddEPlotPage gives the entry name", "entry " & entry
attachment.universalResourceID = entry
attachment.fileName = "datasheet.txt"
w.FinishCreator
Step "FinishCreator"

' The parsing run of the same package
Dim back, backItems, backItem, backLine, backGroup, file
Set back = w.InitParser(path)
Step "InitParser"
Check back.documentID = "VBS-0001" And back.description = mixed, _
    "InitParser reads back the package's properties, non-ASCII text included", "documentID " & back.documentID
Set backItems = back.GetEDMItems()
Check backItems.GetEDMItemCount() = 1, "the package has its one item", "count " & backItems.GetEDMItemCount()
Set backItem = backItems.GetEDMItem(1)
Check backItem.itemID = "VB-100" And backItem.itemUniqueID = "VB-100-A" And backItem.makeBuy = "Make" _
    And backItem.description = mixed, "the item reads back, its make/buy value normalised", _
    "itemID " & backItem.itemID & ", itemUniqueID " & backItem.itemUniqueID & ", makeBuy " & backItem.makeBuy
Set backLine = backItem.GetEDMBillOfMaterial().GetEDMBillOfMaterialItem(1)
Check backLine.billOfMaterialItemID = "FS-612" And backLine.itemQuantity = "2" And backLine.notes = mixed, _
    "the bill of material line reads back", "billOfMaterialItemID " & backLine.billOfMaterialItemID
Set backGroup = backItem.GetEDMOtherAttributes(1)
Check backItem.GetEDMOtherAttributesCount() = 1 And backGroup.groupLabel = "Physical" _
    And backGroup.GetEDMOtherAttribute(1).value = "1.84", "the attribute group reads back", _
    "groupLabel " & backGroup.groupLabel
Step "reading the tree"
' The library declares this member's one parameter without direction marks; a script
' still receives the list as the call's result.
Dim backMaker, backIds
Set backMaker = backItem.GetEDMApprovedManufacturerList().GetEDMApprovedManufacturerListItem(1)
Set backIds = backMaker.GetEDMAlternateIdentifiers()
Step "GetEDMAlternateIdentifiers"
Check backMaker.manufacturerPartID = "MP-7" And backIds.GetEDMAlternateIdentifierCount() = 1 _
    And backIds.GetEDMAlternateIdentifier(1).alternateIdentifierNumber = "ALT-7", _
    "a manufacturer's alternate identifiers read back late-bound", "manufacturerPartID " & backMaker.manufacturerPartID
Step "checking a manufacturer's alternate identifiers"
file = w.GetAttachmentFile(back.GetEDMAttachments().GetEDMAttachment(1).universalResourceID)
Step "GetAttachmentFile"
Check fso.FileExists(file) And FileText(file, 0) = FileText(dataDir & "\datasheet.txt", 0), _
    "GetAttachmentFile gives a file with the attachment's content", "file " & file
w.FinishParser
Step "FinishParser"
Check file <> "" And Not fso.FileExists(file), "FinishParser removes the attachment's file", "file " & file
fso.DeleteFile path
Err.Clear

' Failing calls
Dim number, description, source, rejected
Set rejected = w.InitParser(dataDir & "\foreign.dwf")
number = Err.Number : description = Err.Description : source = Err.Source
Err.Clear
Check number = &H80040217 And description = "Target_Dwf_File_Format_Not_Match_GorvexWrapper" _
    And source = "Plintary.CGorvexWrapper.1", "InitParser of a package another program wrote raises its error", _
    "0x" & Hex(number) & " " & description & " (" & source & ")"
w.FinishParser
entry = w.AddEPlotPage(dataDir & "\datasheet.txt")
number = Err.Number : description = Err.Description
Err.Clear
Check number = &H8004020E And description = "Toolkit_Usage_Error", _
    "AddEPlotPage outside a creation run raises its error", "0x" & Hex(number) & " " & description
w.NoSuchMember
number = Err.Number
Err.Clear
Check number = 438, "an unknown member raises error 438", "error " & number

Set w = Nothing
Step "releasing the wrapper"
WScript.Echo "PLINTARY-SCRIPT-DONE"
If failures > 0 Then WScript.Quit 1
WScript.Quit 0
