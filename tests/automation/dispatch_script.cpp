// Fills EDM trees by late-bound calls alone (GetIDsOfNames and Invoke, as a script client
// does) and writes each as a package: the driver of the written-bytes check
// (tests/edm/written_bytes_check.py makes the scripts). The same program is built for
// Linux, against the public headers and libplintary, and for Windows, where it reaches
// the registered Plintary.dll and the system's dispatch through the type library.
//
//   plintary_dispatch_script SCRIPT OUT_DIR
//
// A script is lines of tab-separated fields:
//   document NAME                    a creation run begins; handle 0 is its package data
//   put H PROPERTY HEX               a property put of the UTF-16 units HEX (4 digits
//                                    each; "-" is no string at all)
//   call H MEMBER NEW                a member without arguments; its object becomes NEW
//   callat H MEMBER INDEX NEW        a member with an index
//   end                              FinishCreator; the package goes to OUT_DIR/NAME.dwf
// It prints "document NAME", then for each call of the document (numbered from 1) that
// fails "N 0xRESULT 0xSCODE" (the exception's code, 0 without one) and for each that gives
// no object "N none".
#include <plintary/plintary.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <filesystem>
#endif

namespace {

using Units = std::basic_string<OLECHAR>;

struct Call {
    std::string verb;
    long target = 0;
    Units member;
    Units text;
    bool noText = false;
    long index = 0;
    long result = 0;
};

struct Document {
    std::string name;
    std::vector<Call> calls;
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') fields.emplace_back();
        else if (c != '\r' && c != '\n') fields.back() += c;
    }
    return fields;
}

Units Ascii(const std::string& text) { return Units(text.begin(), text.end()); }

bool HexUnits(const std::string& hex, Units& out) {
    out.clear();
    if (hex.size() % 4 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 4) {
        char* end = nullptr;
        const std::string group = hex.substr(i, 4);
        const unsigned long unit = std::strtoul(group.c_str(), &end, 16);
        if (end != group.c_str() + 4) return false;
        out += static_cast<OLECHAR>(unit);
    }
    return true;
}

bool ParseCall(const std::vector<std::string>& f, Call& call) {
    call.verb = f[0];
    if (f.size() < 4) return false;
    call.target = std::atol(f[1].c_str());
    call.member = Ascii(f[2]);
    if (call.verb == "put" && f.size() == 4) {
        call.noText = f[3] == "-";
        return call.noText || HexUnits(f[3], call.text);
    }
    if (call.verb == "call" && f.size() == 4) {
        call.result = std::atol(f[3].c_str());
        return true;
    }
    if (call.verb == "callat" && f.size() == 5) {
        call.index = std::atol(f[3].c_str());
        call.result = std::atol(f[4].c_str());
        return true;
    }
    return false;
}

bool ReadScript(const char* path, std::vector<Document>& documents) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::string line;
    bool good = true;
    for (int c = 0; good && (c = std::fgetc(file)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        line.clear();
        if (f[0] == "document" && f.size() == 2) {
            documents.push_back({f[1], {}});
        } else if (f[0] == "end" || f[0].empty()) {
            continue;
        } else {
            Call call;
            good = !documents.empty() && ParseCall(f, call);
            if (good) documents.back().calls.push_back(call);
        }
    }
    std::fclose(file);
    return good;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

HRESULT Invoke(IDispatch* object, const Call& call, VARIANT* result, EXCEPINFO* exception) {
    Units name = call.member;
    LPOLESTR names[] = {&name[0]};
    DISPID id = 0;
    const HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(found)) return found;
    VARIANT argument;
    VariantInit(&argument);
    if (call.verb == "put") {
        argument.vt = VT_BSTR;
        argument.bstrVal =
            call.noText ? nullptr
                        : SysAllocStringLen(call.text.data(), static_cast<UINT>(call.text.size()));
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS parameters{&argument, &named, 1, 1};
        const HRESULT hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters,
                                          nullptr, exception, nullptr);
        VariantClear(&argument);
        return hr;
    }
    argument.vt = VT_I4;
    argument.lVal = call.index;
    DISPPARAMS parameters{&argument, nullptr, call.verb == "callat" ? 1u : 0u, 0};
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, result, exception,
                          nullptr);
}

// Runs the calls on the package data; answers the outcome lines.
std::vector<std::string> Run(IDispatch* root, const Document& document) {
    std::vector<std::string> outcomes;
    std::map<long, IDispatch*> handles;
    root->AddRef();
    handles[0] = root;
    for (size_t i = 0; i < document.calls.size(); ++i) {
        const Call& call = document.calls[i];
        const std::string number = std::to_string(i + 1);
        IDispatch* target = handles.count(call.target) ? handles[call.target] : nullptr;
        if (target == nullptr) {
            outcomes.push_back(number + " no object " + std::to_string(call.target));
            continue;
        }
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        const HRESULT hr = Invoke(target, call, &result, &exception);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        if (FAILED(hr)) {
            outcomes.push_back(number + " " + Hex(static_cast<uint32_t>(hr)) + " " +
                               Hex(static_cast<uint32_t>(exception.scode)));
        } else if (call.verb != "put") {
            const bool object = result.vt == VT_DISPATCH && result.pdispVal != nullptr;
            if (!object) outcomes.push_back(number + " none");
            if (object) result.pdispVal->AddRef();
            handles[call.result] = object ? result.pdispVal : nullptr;
        }
        VariantClear(&result);
    }
    for (auto& handle : handles)
        if (handle.second != nullptr) handle.second->Release();
    return outcomes;
}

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
    factory->Release();
    return hr;
#endif
}

// Moves the finished package to its place among the outputs.
bool MovePackage(BSTR package, const std::string& out) {
#if defined(_WIN32)
    const std::wstring target(out.begin(), out.end());
    return MoveFileExW(package, target.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
#else
    size_t length = 0;
    char* utf8 = PlintaryUtf8FromBstr(package, &length);
    const std::string from(utf8 != nullptr ? utf8 : "", length);
    CoTaskMemFree(utf8);
    std::error_code error;
    std::filesystem::copy_file(from, out, std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove(from);
    return !error;
#endif
}

bool WriteDocument(IGorvexWrapper* wrapper, const Document& document, const std::string& outDir) {
    BSTR package = nullptr;
    IEDMPackageData* data = nullptr;
    HRESULT hr = wrapper->InitCreator(&package, &data);
    if (FAILED(hr)) {
        std::printf("FAIL %s: InitCreator gave %s\n", document.name.c_str(),
                    Hex(static_cast<uint32_t>(hr)).c_str());
        return false;
    }
    std::printf("document %s\n", document.name.c_str());
    for (const std::string& outcome : Run(data, document)) std::printf("%s\n", outcome.c_str());
    data->Release();
    hr = wrapper->FinishCreator();
    const bool moved = SUCCEEDED(hr) && MovePackage(package, outDir + "/" + document.name + ".dwf");
    if (!moved)
        std::printf("FAIL %s: FinishCreator gave %s\n", document.name.c_str(),
                    Hex(static_cast<uint32_t>(hr)).c_str());
    SysFreeString(package);
    return moved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plintary_dispatch_script SCRIPT OUT_DIR\n");
        return 2;
    }
    std::vector<Document> documents;
    if (!ReadScript(argv[1], documents)) {
        std::fprintf(stderr, "plintary_dispatch_script: cannot read the script %s\n", argv[1]);
        return 2;
    }
#if defined(_WIN32)
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    int status = 0;
    {
        IGorvexWrapper* wrapper = nullptr;
        const HRESULT hr = CreateWrapper(&wrapper);
        if (FAILED(hr)) {
            std::printf("FAIL creating the wrapper gave %s\n",
                        Hex(static_cast<uint32_t>(hr)).c_str());
            return 1;
        }
        for (const Document& document : documents)
            if (!WriteDocument(wrapper, document, argv[2])) status = 1;
        wrapper->Release();
    }
#if defined(_WIN32)
    CoUninitialize();
#endif
    std::printf("SCRIPT-DONE\n");
    return status;
}
