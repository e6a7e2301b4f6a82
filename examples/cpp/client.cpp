// A C++ client of Plintary through its automation interfaces: writes a package with one
// item, its bill of material and a stored file, then reads it back and fetches the file.
//
//   client FILE OUT.dwf
//
// On Linux it links libplintary (CMake: Plintary::plintary; pkg-config: plintary) and asks
// the module's class factory for the wrapper; on Windows it creates the wrapper of the
// registered Plintary.dll with CoCreateInstance. Everything else is the same code.
#include <plintary/plintary.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#if defined(_WIN32)
#include <memory>
#endif

namespace {

// A BSTR from UTF-8 text, freed when it goes.
class Text {
public:
    // The first conversion call gets no buffer and only answers the number of UTF-16 units, which
    // sizes the string for the second. The byte length is passed explicitly, so no terminator is
    // counted: "BR-100" gives 6 units, and SysAllocStringLen adds the terminator itself.
    explicit Text(const std::string& utf8) {
#if defined(_WIN32)
        const int units =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        text_ = SysAllocStringLen(nullptr, static_cast<UINT>(units));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text_, units);
#else
        text_ = PlintaryBstrFromUtf8(utf8.data(), utf8.size());
#endif
    }
    Text() = default;
    ~Text() { SysFreeString(text_); }
    // A copy would hold the same BSTR, and both destructors would free it.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // Lends the string while this object keeps it. A temporary as in Text("BR-100").get() lives
    // until the end of the full expression, so the pointer holds for the call it is passed to but
    // must not be kept longer.
    BSTR get() const { return text_; }
    // For a call that stores a new BSTR here. The present one is overwritten without being freed,
    // so pass only a Text that is still empty.
    BSTR* Out() { return &text_; }
    std::string Utf8() const {
#if defined(_WIN32)
        // SysStringLen answers 0 for a null BSTR, so a Text that was never filled converts to an
        // empty string.
        const UINT units = SysStringLen(text_);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text_, static_cast<int>(units), nullptr,
                                              0, nullptr, nullptr);
        std::string utf8(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text_, static_cast<int>(units), &utf8[0], bytes, nullptr,
                            nullptr);
        return utf8;
#else
        size_t length = 0;
        char* utf8 = PlintaryUtf8FromBstr(text_, &length);
        // The returned buffer belongs to the caller, so its bytes are copied before CoTaskMemFree
        // releases it.
        std::string copy(utf8 != nullptr ? utf8 : "", length);
        CoTaskMemFree(utf8);
        return copy;
#endif
    }

private:
    BSTR text_ = nullptr;
};

// Reports a failed call with the description of its error information.
bool Failed(HRESULT code, const char* what) {
    // Any success code passes, S_FALSE included, not just S_OK.
    if (SUCCEEDED(code)) return false;
    std::string description = "no error information";
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object and clears it, so the description can be
    // fetched once, and before another call replaces it. Without such an object the default text
    // stays.
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
        Text text;
        if (SUCCEEDED(info->GetDescription(text.Out()))) description = text.Utf8();
        info->Release();
    }
    std::fprintf(stderr, "client: %s failed: %s (0x%08X)\n", what, description.c_str(),
                 static_cast<unsigned>(code));
    return true;
}

// On success the caller owns the reference stored in *wrapper; main keeps it in a Ref.
HRESULT CreateWrapper(IGorvexWrapper** wrapper) {
#if defined(_WIN32)
    return CoCreateInstance(CLSID_CGorvexWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_IGorvexWrapper,
                            reinterpret_cast<void**>(wrapper));
#else
    IClassFactory* factory = nullptr;
    HRESULT hr = DllGetClassObject(CLSID_CGorvexWrapper, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, IID_IGorvexWrapper, reinterpret_cast<void**>(wrapper));
    // Released whether or not CreateInstance succeeded; the wrapper has its own reference count.
    factory->Release();
    return hr;
#endif
}

// Holds one interface reference.
template <class T>
struct Ref {
    T* p = nullptr;
    // Takes over the reference a call stored through Out(), without an AddRef of its own, and
    // gives it back once. Locals go in reverse order, so in Write the children are released before
    // the data object they came from.
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    T* operator->() const { return p; }
    T** Out() { return &p; }
};

// A file that cannot be opened yields an empty string, not an error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs one creator session: InitCreator answers the package path and the root data object, the
// tree is filled in, and FinishCreator ends it. The path is handed out at once, the entry name
// after the file is stored.
bool Write(IGorvexWrapper* wrapper, const std::string& file, std::string& package,
           std::string& entry) {
    Text path;
    Ref<IEDMPackageData> data;
    if (Failed(wrapper->InitCreator(path.Out(), data.Out()), "InitCreator")) return false;
    package = path.Utf8();
    data->put_documentID(Text("EX-0001").get());
    data->put_description(Text("Bracket assembly, written by the C++ example").get());

    Ref<IEDMItems> items;
    Ref<IEDMItem> item;
    Ref<IEDMBillOfMaterial> bom;
    Ref<IEDMBillOfMaterialItem> line;
    // The tree grows from the top down: each call hands out the new child, through which the next
    // level is filled.
    data->SetEDMItems(items.Out());
    items->AddEDMItem(item.Out());
    item->put_itemID(Text("BR-100").get());
    item->put_makeBuy(Text("make").get());  // normalised to "Make"
    item->SetEDMBillOfMaterial(bom.Out());
    bom->AddEDMBillOfMaterialItem(line.Out());
    line->put_billOfMaterialItemID(Text("FS-612").get());
    line->put_itemQuantity(Text("4").get());

    Text stored;
    if (Failed(wrapper->AddEPlotPage(Text(file).get(), stored.Out()), "AddEPlotPage")) return false;
    entry = stored.Utf8();
    Ref<IEDMAttachments> attachments;
    Ref<IEDMAttachment> attachment;
    data->SetEDMAttachments(attachments.Out());
    attachments->AddEDMAttachment(attachment.Out());
    // The name that AddEPlotPage answered ties the attachment to the stored file; ReadBack passes
    // it to GetAttachmentFile to fetch the bytes.
    attachment->put_universalResourceID(stored.get());
    attachment->put_fileName(Text("datasheet").get());
    return !Failed(wrapper->FinishCreator(), "FinishCreator");
}

// Moves the finished package to output. A rename cannot cross file systems (the temporary
// folder may lie on another than output), so the bytes are copied there instead; either
// way the package is gone from the temporary folder afterwards.
bool MovePackage(const std::string& package, const std::string& output) {
    // On Windows rename does not replace an existing file, so an earlier output has to go first.
    // The result is ignored because there may be none.
    std::remove(output.c_str());
    if (std::rename(package.c_str(), output.c_str()) == 0) return true;
    bool copied = false;
    {
        // The inner block closes both streams before the removals below, since Windows does not
        // delete a file that is still open.
        std::ifstream in(package, std::ios::binary);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        if (in && out) {
            out << in.rdbuf();
            // Flushed before the state is tested, so that a write error in the last buffered
            // bytes, such as a full disk, counts as a failed copy.
            out.flush();
            copied = static_cast<bool>(out);
        }
    }
    // Leaves no partly written package under the output name.
    if (!copied) std::remove(output.c_str());
    std::remove(package.c_str());
    return copied;
}

bool ReadBack(IGorvexWrapper* wrapper, const std::string& package, const std::string& file) {
    Ref<IEDMPackageData> data;
    if (Failed(wrapper->InitParser(Text(package).get(), data.Out()), "InitParser")) return false;
    Ref<IEDMItems> items;
    Ref<IEDMItem> item;
    Ref<IEDMAttachments> attachments;
    Ref<IEDMAttachment> attachment;
    LONG count = 0;
    Text itemId, makeBuy, entry, copy;
    // The chain stops at the first failure, so no later link uses a null pointer; each object is
    // tested as well as its result code. Positions count from 1, and the count must be 1 because
    // Write adds a single item.
    bool ok =
        SUCCEEDED(data->GetEDMItems(items.Out())) && items.p != nullptr &&
        SUCCEEDED(items->GetEDMItemCount(&count)) && count == 1 &&
        SUCCEEDED(items->GetEDMItem(1, item.Out())) && item.p != nullptr &&
        SUCCEEDED(item->get_itemID(itemId.Out())) && SUCCEEDED(item->get_makeBuy(makeBuy.Out())) &&
        SUCCEEDED(data->GetEDMAttachments(attachments.Out())) && attachments.p != nullptr &&
        SUCCEEDED(attachments->GetEDMAttachment(1, attachment.Out())) && attachment.p != nullptr &&
        SUCCEEDED(attachment->get_universalResourceID(entry.Out())) &&
        !Failed(wrapper->GetAttachmentFile(entry.get(), copy.Out()), "GetAttachmentFile");
    if (ok) {
        std::printf("read back: item %s (%s), %ld item(s), file %s\n", itemId.Utf8().c_str(),
                    makeBuy.Utf8().c_str(), static_cast<long>(count), entry.Utf8().c_str());
        // Write puts "make" but "Make" is expected here, which checks the normalisation too. The
        // copy has to be compared before FinishParser removes it.
        ok = itemId.Utf8() == "BR-100" && makeBuy.Utf8() == "Make" &&
             FileBytes(copy.Utf8()) == FileBytes(file);
        if (!ok) std::fprintf(stderr, "client: the package does not read back as it was written\n");
    }
    wrapper->FinishParser();  // removes the copy
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: client FILE OUT.dwf\n");
        return 2;
    }
    const std::string file = argv[1], output = argv[2];
#if defined(_WIN32)
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    // The inner block releases the wrapper before CoUninitialize, after which its code may no
    // longer be loaded.
    bool ok = false;
    {
        Ref<IGorvexWrapper> wrapper;
        std::string package, entry;
        if (!Failed(CreateWrapper(wrapper.Out()), "creating the wrapper") &&
            Write(wrapper.p, file, package, entry)) {
            ok = MovePackage(package, output);
            if (!ok)
                std::fprintf(stderr, "client: cannot move %s to %s\n", package.c_str(),
                             output.c_str());
            // Reads the moved file rather than the temporary one, and only if the move succeeded.
            ok = ok && ReadBack(wrapper.p, output, file);
        }
    }
#if defined(_WIN32)
    CoUninitialize();
#endif
    if (ok) std::printf("wrote %s with Plintary %s\n", output.c_str(), PLINTARY_VERSION);
    return ok ? 0 : 1;
}
