// A late-bound client of Plintary.dll in JScript, run by run.sh as
//   wine cscript //nologo client.js DATA_DIR
// It writes a package, reads it back, fetches its attachment and makes calls fail. It prints
// "ok ..." / "FAIL ..." lines in ASCII and ends with PLINTARY-SCRIPT-DONE, which run.sh
// requires: an uncaught error ends a script silently under Wine.
//
// JScript passes arguments by value, so it cannot receive InitCreator's out parameter. The
// script finds its package instead as the one *_Gorvex.dwf file that InitCreator adds to
// the temporary folder; the folder is listed with cmd's dir, since Wine's JScript has no
// Enumerator for the FileSystemObject's collections.
var failures = 0;

function check(good, what, detail) {
    if (good) {
        WScript.Echo("ok " + what);
    } else {
        failures++;
        WScript.Echo("FAIL " + what + ": " + detail);
    }
}

function hex(number) {
    return (number >>> 0).toString(16).toUpperCase();
}

// Runs the steps; an exception they raise is reported as a failure of them.
function attempt(what, steps) {
    try {
        steps();
    } catch (e) {
        check(false, what, "error 0x" + hex(e.number) + " " + e.description);
    }
}

// The error a call raises: {number, description}, or null.
function raised(call) {
    try {
        call();
    } catch (e) {
        return {number: e.number >>> 0, description: e.description};
    }
    return null;
}

var fso = new ActiveXObject("Scripting.FileSystemObject");
var shell = new ActiveXObject("WScript.Shell");
var dataDir = WScript.Arguments(0);
var temp = shell.Environment("PROCESS").Item("TMP");  // where GetTempPath looks first
// The same text as DATA_DIR\mixed.utf16; U+1F527 as its surrogate pair.
var mixed = "Pr\u00fcfung <&> \"\u00d8 12\" \u2013 \u00b5m \u4e2d\u6587 " + String.fromCharCode(0xD83D, 0xDD27);

function fileText(path, unicode) {
    var stream = fso.OpenTextFile(path, 1, false, unicode);
    var text = stream.AtEndOfStream ? "" : stream.ReadAll();
    stream.Close();
    return text;
}

// The names of the packages in the temporary folder, as an object's keys.
function packages() {
    var list = temp + "\\plintary-client-js.txt";
    shell.Run("cmd /c dir /b \"" + temp + "\\*_Gorvex.dwf\" > \"" + list + "\"", 0, true);
    var names = {};
    if (fso.FileExists(list)) {
        var lines = fileText(list, 0).split(/\r?\n/);
        fso.DeleteFile(list);
        for (var i = 0; i < lines.length; i++)
            if (lines[i] != "") names[lines[i]] = true;
    }
    return names;
}

attempt("reading mixed.utf16", function () {
    check(fileText(dataDir + "\\mixed.utf16", -1) == mixed, "the script's non-ASCII text is the data file's", "they differ");
});

var w = null, path = null, entry = null;
attempt("new ActiveXObject(Plintary.CGorvexWrapper)", function () {
    w = new ActiveXObject("Plintary.CGorvexWrapper");
});
if (w == null) {
    WScript.Echo("PLINTARY-SCRIPT-DONE");
    WScript.Quit(1);
}

attempt("the creation run", function () {
    var before = packages();
    var data = w.InitCreator();
    var added = [];
    var after = packages();
    for (var name in after)
        if (!before[name]) added.push(name);
    check(added.length == 1, "InitCreator without its out parameter adds one package to the temporary folder",
          "added: " + added.join(", "));
    path = temp + "\\" + added[0];

    data.documentID = "JS-0001";
    data.description = mixed;
    var items = data.SetEDMItems();
    var item = items.AddEDMItem();
    item.itemID = "JS-100";
    item.itemUniqueID = "JS-100-A";
    item.globalLifeCyclePhase = "design";
    item.description = mixed;
    var line = item.SetEDMBillOfMaterial().AddEDMBillOfMaterialItem();
    line.billOfMaterialItemID = "AN-808";
    line.itemQuantity = "4";
    var group = item.AddEDMOtherAttributes();
    group.groupLabel = "Finish";
    var attribute = group.AddEDMOtherAttribute();
    attribute.name = "coating";
    attribute.value = mixed;
    items.AddEDMItem().itemID = "JS-200";
    entry = w.AddEPlotPage(dataDir + "\\datasheet.txt");
    check(/^TavroEDM\\[0-9A-F]{32}\.txt$/.test(entry), "AddEPlotPage gives the entry name", "entry " + entry);
    var attachment = item.SetEDMAttachments().AddEDMAttachment();
    attachment.universalResourceID = entry;
    attachment.fileName = "datasheet.txt";
    w.FinishCreator();
});

attempt("the parsing run", function () {
    var back = w.InitParser(path);
    check(back.documentID == "JS-0001" && back.description == mixed,
          "InitParser reads back the package's properties, non-ASCII text included", "documentID " + back.documentID);
    var items = back.GetEDMItems();
    check(items.GetEDMItemCount() == 2 && items.GetEDMItem(2).itemID == "JS-200" && items.GetEDMItem(3) == null,
          "the package has its two items and no third", "count " + items.GetEDMItemCount());
    var item = items.GetEDMItem(1);
    check(item.itemID == "JS-100" && item.itemUniqueID == "JS-100-A" && item.globalLifeCyclePhase == "Design" &&
          item.description == mixed, "the item reads back, its life cycle phase normalised",
          "itemID " + item.itemID + ", globalLifeCyclePhase " + item.globalLifeCyclePhase);
    var line = item.GetEDMBillOfMaterial().GetEDMBillOfMaterialItem(1);
    check(line.billOfMaterialItemID == "AN-808" && line.itemQuantity == "4", "the bill of material line reads back",
          "billOfMaterialItemID " + line.billOfMaterialItemID);
    var group = item.GetEDMOtherAttributes(1);
    check(group.groupLabel == "Finish" && group.GetEDMOtherAttribute(1).value == mixed,
          "the attribute group reads back", "groupLabel " + group.groupLabel);
    var attachment = item.GetEDMAttachments().GetEDMAttachment(1);
    check(attachment.universalResourceID == entry, "the attachment keeps its entry name",
          "universalResourceID " + attachment.universalResourceID);
    var file = w.GetAttachmentFile(entry);
    check(fso.FileExists(file) && fileText(file, 0) == fileText(dataDir + "\\datasheet.txt", 0),
          "GetAttachmentFile gives a file with the attachment's content", "file " + file);
    w.FinishParser();
    check(!fso.FileExists(file), "FinishParser removes the attachment's file", "file " + file);
    fso.DeleteFile(path);
});

attempt("the failing calls", function () {
    var cases = [
        ["InitParser of a missing file", function () { w.InitParser(dataDir + "\\absent.dwf"); },
         0x80040204, "FILE_OPEN_Error"],
        ["GetAttachmentFile outside a parsing run", function () { w.GetAttachmentFile("TavroEDM\\EDMdata.xml"); },
         0x8004020E, "Toolkit_Usage_Error"]
    ];
    for (var i = 0; i < cases.length; i++) {
        var error = raised(cases[i][1]);
        check(error != null && error.number == cases[i][2] && error.description == cases[i][3],
              cases[i][0] + " raises its error",
              error == null ? "nothing raised" : "0x" + hex(error.number) + " " + error.description);
    }
});

w = null;
WScript.Echo("PLINTARY-SCRIPT-DONE");
WScript.Quit(failures > 0 ? 1 : 0);
