' A late-bound VBScript client of Plintary.dll on Windows: writes a package with one item,
' its bill of material and a stored file, reads it back and fetches the file.
'
'   regsvr32 Plintary.dll
'   cscript //nologo client.vbs FILE OUT.dwf
'
' The package is made in the temporary folder, whose path InitCreator gives back through its
' argument, and moved to OUT.dwf once it is finished. The last line is "done" when all went
' well; a failure prints its error and ends with exit status 1.
Option Explicit
On Error Resume Next

Sub Fail(what)
    WScript.Echo "client.vbs: " & what & " failed: " & Err.Description & " (0x" & Hex(Err.Number) & ")"
    WScript.Quit 1
End Sub

If WScript.Arguments.Count <> 2 Then
    WScript.Echo "usage: cscript //nologo client.vbs FILE OUT.dwf"
    WScript.Quit 2
End If
Dim file, output, fso, w
file = WScript.Arguments(0)
output = WScript.Arguments(1)
Set fso = CreateObject("Scripting.FileSystemObject")
Set w = CreateObject("Plintary.CGorvexWrapper")
If Err.Number <> 0 Then Fail "CreateObject(Plintary.CGorvexWrapper)"

' Writing
Dim path, data, item, line, attachment, entry
Set data = w.InitCreator(path)
If Err.Number <> 0 Then Fail "InitCreator"
data.documentID = "EX-VBS-1"
data.description = "Bracket assembly, written by the VBScript example"
Set item = data.SetEDMItems().AddEDMItem()
item.itemID = "BR-400"
item.makeBuy = "buy"
Set line = item.SetEDMBillOfMaterial().AddEDMBillOfMaterialItem()
line.billOfMaterialItemID = "FS-612"
line.itemQuantity = "4"
entry = w.AddEPlotPage(file)
If Err.Number <> 0 Then Fail "AddEPlotPage"
Set attachment = data.SetEDMAttachments().AddEDMAttachment()
attachment.universalResourceID = entry
attachment.fileName = fso.GetFileName(file)
w.FinishCreator
If Err.Number <> 0 Then Fail "FinishCreator"
If fso.FileExists(output) Then fso.DeleteFile output
fso.MoveFile path, output
If Err.Number <> 0 Then Fail "moving the package to " & output
WScript.Echo "wrote " & output & ", " & attachment.fileName & " stored as " & entry

' Reading
Dim back, backItem, copy
Set back = w.InitParser(output)
If Err.Number <> 0 Then Fail "InitParser"
Set backItem = back.GetEDMItems().GetEDMItem(1)
WScript.Echo "read back: item " & backItem.itemID & " (" & backItem.makeBuy & "), " & _
    backItem.GetEDMBillOfMaterial().GetEDMBillOfMaterialItemCount() & " bill of material line(s)"
copy = w.GetAttachmentFile(back.GetEDMAttachments().GetEDMAttachment(1).universalResourceID)
If Err.Number <> 0 Then Fail "GetAttachmentFile"
WScript.Echo "the stored file is " & fso.GetFile(copy).Size & " bytes, as " & fso.GetFile(file).Size & " were stored"
w.FinishParser

' A failure: the component's code and message, in Err
Set back = w.InitParser(file)
WScript.Echo "a file that is no package: " & Err.Description & " (0x" & Hex(Err.Number) & ")"
Err.Clear
w.FinishParser
If backItem.makeBuy <> "Buy" Then WScript.Quit 1
WScript.Echo "done"
