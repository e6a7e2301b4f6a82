// A late-bound C# client of Plintary.dll on Windows: writes a package with one item and a
// stored file, reads it back and fetches the file. No interop assembly is needed: the
// wrapper is found by its ProgID and called through `dynamic` (IDispatch).
//
//   regsvr32 Plintary.dll
//   csc /r:Microsoft.CSharp.dll Client.cs    (or a console project with this file)
//   Client FILE OUT.dwf
//
// A 64-bit Plintary.dll needs a 64-bit process (x64 or AnyCPU without "prefer 32-bit").
using System;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;

static class Client
{
    static int Main(string[] args)
    {
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: Client FILE OUT.dwf");
            return 2;
        }
        string source = Path.GetFullPath(args[0]), output = Path.GetFullPath(args[1]);
        dynamic wrapper = Activator.CreateInstance(Type.GetTypeFromProgID("Plintary.CGorvexWrapper", true));
        try
        {
            // InitCreator's first parameter is [out]: pass a variable by reference.
            object[] arguments = { null };
            var modifiers = new ParameterModifier(1);
            modifiers[0] = true;
            dynamic data = wrapper.GetType().InvokeMember("InitCreator", BindingFlags.InvokeMethod, null,
                (object)wrapper, arguments, new[] { modifiers }, null, null);
            string path = (string)arguments[0];
            data.documentID = "EX-CS-1";
            dynamic item = data.SetEDMItems().AddEDMItem();
            item.itemID = "BR-600";
            item.makeBuy = "buy";
            dynamic line = item.SetEDMBillOfMaterial().AddEDMBillOfMaterialItem();
            line.billOfMaterialItemID = "FS-612";
            line.itemQuantity = "4";
            string entry = wrapper.AddEPlotPage(source);
            dynamic attachment = data.SetEDMAttachments().AddEDMAttachment();
            attachment.universalResourceID = entry;
            attachment.fileName = Path.GetFileName(source);
            wrapper.FinishCreator();
            File.Delete(output);
            File.Move(path, output);
            Console.WriteLine("wrote {0}, {1} stored as {2}", output, source, entry);

            dynamic back = wrapper.InitParser(output);
            dynamic backItem = back.GetEDMItems().GetEDMItem(1);
            Console.WriteLine("read back: item {0} ({1})", backItem.itemID, backItem.makeBuy);
            string copy = wrapper.GetAttachmentFile(back.GetEDMAttachments().GetEDMAttachment(1).universalResourceID);
            Console.WriteLine("the stored file is {0} bytes", new FileInfo(copy).Length);
            wrapper.FinishParser();

            try
            {
                wrapper.InitParser(source);
            }
            catch (COMException error)
            {
                // The message is the component's text, the error code its failure code.
                Console.WriteLine("a file that is no package: {0} (0x{1:X8})", error.Message, error.ErrorCode);
            }
            wrapper.FinishParser();
            return 0;
        }
        finally
        {
            Marshal.ReleaseComObject(wrapper);
        }
    }
}
