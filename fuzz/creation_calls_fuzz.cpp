// The bytes as a client's calls of a creation run: InitCreator, then late-bound calls on
// the data objects it has got so far (property puts and gets, adding and setting
// children, getting them by index, counts; any DISPID, any kind of call, texts of any
// UTF-16), AddEPlotPage with files of every kind, FinishCreator and a new InitCreator.
// Each package that FinishCreator completes must open with InitParser, give the tree the
// client filled, and give back each stored file's bytes.
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using PlintaryClient::Bstr;
using PlintaryClient::ComRef;
using PlintaryFuzz::Succeeded;

// An upper bound only, since Play also stops as soon as the input has no bytes left.
constexpr size_t kMaxCalls = 200;
// Bounds the children that Invoke gathers. The roots that Open adds are not counted against it.
constexpr size_t kMaxObjects = 64;

// The files AddEPlotPage is given: one with bytes, an empty one, a folder and a path
// that names nothing.
struct Files {
    Files() : folder(PlintaryFuzz::ScratchPath("files")) {
        mkdir(folder.c_str(), 0700);
        PlintaryFuzz::WriteFile(folder + "/drawing.pdf", "%PDF-1.4 a stored file\n");
        PlintaryFuzz::WriteFile(folder + "/empty.txt", "");
        paths = {folder + "/drawing.pdf", folder + "/empty.txt", folder, folder + "/missing.txt"};
    }
    std::string folder;
    std::vector<std::string> paths;
};

// Built on the first call and shared by every later input, so the folder and its two files are
// written once per process.
const Files& TheFiles() {
    static const Files files;
    return files;
}

// A text from UTF-8, or as UTF-16 units with unpaired surrogates and NULs.
void FuzzedText(FuzzedDataProvider& input, Bstr& text) {
    const std::string bytes = input.ConsumeRandomLengthString(64);
    // The lowest bit of the first byte picks the form. An even byte keeps all the bytes as UTF-8,
    // that byte included; an odd one is dropped and the rest is taken as UTF-16.
    if (bytes.empty() || (bytes[0] & 1) == 0) {
        *text.Out() = DWFUtil::NewBstrFromUtf8(bytes);
        return;
    }
    std::u16string units;
    // Pairs are read low byte first and a last single byte is left out. The bytes 01 00 D8 give
    // the one unit 0xD800, an unpaired surrogate.
    for (size_t i = 1; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]),
                   high = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(low | (high << 8));
    }
    *text.Out() = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
}

// The entry name that AddEPlotPage answered, with the source file whose bytes Check expects to get
// back under that name.
struct StoredFile {
    std::string entry;
    std::string path;
};

// Plays one input against one wrapper. Open starts a creation and keeps its root, Invoke and Store
// fill it, and Finish completes it and has Check compare the package with what root_ and stored_
// hold.
class Run {
public:
    explicit Run(FuzzedDataProvider& input)
        : input_(input), wrapper_(PlintaryClient::CreateObject<IGorvexWrapper>()) {}
    // FinishCreator comes first, so that a creation still open is ended before its package is
    // removed. A finding aborts the process without running this destructor, so the packages of
    // that run stay on disk.
    ~Run() {
        wrapper_->FinishCreator();
        for (const std::string& path : packages_) std::remove(path.c_str());
    }

    void Play() {
        Open();
        // With no bytes left the provider answers the lowest value of a range, which would make
        // each further call a Store of the first file.
        for (size_t call = 0; call < kMaxCalls && input_.remaining_bytes() > 0; ++call) {
            // Three of the 48 values go to the creation calls and the other 45 to Invoke, so that
            // a tree gets many calls before its package is finished.
            switch (input_.ConsumeIntegralInRange(0, 47)) {
                case 0: Store(); break;
                case 1: Finish(); break;
                case 2: Open(); break;
                default: Invoke(); break;
            }
        }
        Finish();
    }

private:
    void Open() {
        Bstr path;
        ComRef<IEDMPackageData> data;
        // May come while another creation is open. When it is refused, root_, path_, stored_ and
        // open_ keep describing the earlier creation.
        const bool opened = Succeeded(wrapper_->InitCreator(path.Out(), data.Out()), "InitCreator");
        // Noted before the result is looked at, so that a path answered along with a failure is
        // removed at the end too.
        if (path.get() != nullptr) packages_.push_back(path.Utf8());
        if (!opened) return;
        ComRef<IDispatch> root;
        if (Succeeded(data->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(root.Out())),
                      "QueryInterface"))
            objects_.push_back(std::move(root));
        // Moved only now, because the QueryInterface call above still goes through data.
        root_ = std::move(data);
        path_ = path.Utf8();
        stored_.clear();
        open_ = true;
    }

    void Store() {
        const std::vector<std::string>& paths = TheFiles().paths;
        const std::string& file = paths[input_.ConsumeIntegralInRange<size_t>(0, paths.size() - 1)];
        const Bstr source(file);
        Bstr entry;
        // The call is made whether or not a creation is open, but a file is noted for Check only
        // when one is and the call answered an entry name.
        if (Succeeded(wrapper_->AddEPlotPage(source.get(), entry.Out()), "AddEPlotPage") && open_ &&
            entry.get() != nullptr && !entry.Utf8().empty())
            stored_.push_back({entry.Utf8(), file});
    }

    // A late-bound call of any kind on one of the objects got so far; an object it answers
    // joins them.
    void Invoke() {
        if (objects_.empty()) return;
        IDispatch& object =
            *objects_[input_.ConsumeIntegralInRange<size_t>(0, objects_.size() - 1)];
        const DISPID id = input_.ConsumeIntegralInRange<DISPID>(0, 32);
        VARIANT argument;
        VariantInit(&argument);
        // A property put has to pass its value as an argument named DISPID_PROPERTYPUT; case 0
        // points the arguments at this variable.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS arguments{&argument, nullptr, 0, 0};
        WORD flags = DISPATCH_METHOD;
        Bstr text;
        switch (input_.ConsumeIntegralInRange(0, 3)) {
            case 0:
                flags = DISPATCH_PROPERTYPUT;
                FuzzedText(input_, text);
                argument.vt = VT_BSTR;
                // The argument only points at the string that text holds, so text is declared
                // outside the switch to last through the call. The argument is not given to
                // VariantClear, which would free that string under text.
                argument.bstrVal = text.get();
                arguments = {&argument, &named, 1, 1};
                break;
            case 1: flags = DISPATCH_PROPERTYGET; break;
            case 2: break;
            default:
                argument.vt = VT_I4;
                // Covers a negative index, the first few children and, in a short list, an index
                // past its end.
                argument.lVal = input_.ConsumeIntegralInRange<LONG>(-1, 4);
                arguments.cArgs = 1;
                break;
        }
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT badArgument = 0;
        const HRESULT hr =
            object.Invoke(id, IID_NULL, 0, flags, &arguments, &result, &exception, &badArgument);
        // DISP_E_EXCEPTION only says that the details are in the EXCEPINFO, so the code judged is
        // the scode in there. Otherwise an internal error would pass as an expected failure.
        if (hr == DISP_E_EXCEPTION) Succeeded(exception.scode, "Invoke");
        else Succeeded(hr, "Invoke");
        // The caller owns these three strings. SysFreeString accepts null, so the ones left unset
        // need no test.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        // The kept object needs a reference of its own, because VariantClear below gives up the
        // one in the result.
        if (SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal != nullptr &&
            objects_.size() < kMaxObjects)
            objects_.push_back(ComRef<IDispatch>::Retain(*result.pdispVal));
        VariantClear(&result);
    }

    // Clears open_ whatever FinishCreator answers, so a package is checked at most once and a
    // repeated Finish only tries the call with no creation open.
    void Finish() {
        const bool wasOpen = open_;
        open_ = false;
        if (Succeeded(wrapper_->FinishCreator(), "FinishCreator") && wasOpen && root_) Check();
    }

    // The package just completed, read back.
    void Check() {
        // Reads through a second wrapper, so that what comes back is taken from the package file
        // and not from the state of the creating one.
        const ComRef<IGorvexWrapper> reader = PlintaryClient::CreateObject<IGorvexWrapper>();
        const Bstr path(path_);
        ComRef<IEDMPackageData> data;
        if (!Succeeded(reader->InitParser(path.get(), data.Out()), "InitParser") || !data)
            PlintaryFuzz::Finding("InitParser refuses the package FinishCreator completed");
        const std::string written = PlintaryFuzz::TreeJson(*root_),
                          read = PlintaryFuzz::TreeJson(*data);
        if (written != read)
            PlintaryFuzz::Finding("the tree read back differs\n--- written\n" + written +
                                  "\n--- read\n" + read);
        for (const StoredFile& file : stored_) {
            const Bstr entry(file.entry);
            Bstr copy;
            if (!Succeeded(reader->GetAttachmentFile(entry.get(), copy.Out()), "GetAttachmentFile"))
                PlintaryFuzz::Finding("the stored file " + file.entry + " cannot be got back");
            if (PlintaryFuzz::ReadFile(copy.Utf8()) != PlintaryFuzz::ReadFile(file.path))
                PlintaryFuzz::Finding("the stored file " + file.entry +
                                      " comes back with other bytes");
        }
        reader->FinishParser();
    }

    FuzzedDataProvider& input_;
    ComRef<IGorvexWrapper> wrapper_;
    ComRef<IEDMPackageData> root_;
    // Not emptied by Open or Finish, so later calls can also reach objects of a creation that is
    // already finished.
    std::vector<ComRef<IDispatch>> objects_;
    std::vector<StoredFile> stored_;
    std::vector<std::string> packages_;
    std::string path_;
    // True from a successful InitCreator to the next Finish.
    bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Has the files in place before the first call is played.
    TheFiles();
    FuzzedDataProvider input(data, size);
    // The temporary Run is destroyed at the end of this statement, so its packages are gone before
    // the next input.
    Run(input).Play();
    return 0;
}
