// A client of Plintary.dll as a Windows program sees it: the interfaces come from the type
// library's own header (widl's), not from the component's sources, and the module is found
// through the registry. It prints one line per check, "ok ..." or "FAIL ...", in ASCII only
// (non-ASCII text is compared here, never printed), and ends with CLIENT-DONE.
//
//   plintary_client run DATA_DIR              the whole self-check (early-bound)
//   plintary_client write DATA_DIR OUT.dwf    writes the self-check's package to OUT.dwf
//   plintary_client read IN.dwf DATA_DIR OUT.json
//                                             reads IN.dwf late-bound through the type
//                                             library, writes its tree as JSON and checks
//                                             each attachment against DATA_DIR\<fileName>
//   plintary_client open IN.dwf               prints InitParser's result and error info
//   plintary_client mta DATA_DIR              runs through proxies from a multithreaded apartment
//
// DATA_DIR holds the files that run.sh prepares (checks.py data).
#include "Plintary_h.h"

#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

// The texts here are wide literals handed over as BSTRs, and the escapers below print one escape
// per wchar_t; both need a wchar_t to be exactly one UTF-16 unit.
static_assert(sizeof(wchar_t) == 2, "BSTR text is UTF-16");

namespace {

// ---------------------------------------------------------------------------------------
// Reporting

int failures = 0;

// ASCII for the terminal: everything else as \uXXXX (UTF-16 units).
std::string Ascii(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // A backslash, "u", four hex digits and the terminator take 7 bytes; a 16-bit unit
            // never needs a fifth digit.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Prints one line and, on failure, raises the global count from which the run, write, read and mta
// modes derive their exit status.
void Report(bool good, const std::string& what, const std::string& detail = "") {
    if (good) {
        std::printf("ok %s\n", what.c_str());
    } else {
        ++failures;
        std::printf("FAIL %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    // Flushed line by line, so that the results so far are not lost in the buffer if a later call
    // brings the process down.
    std::fflush(stdout);
}

// One reported check made of many comparisons; shows the first few that failed.
class Check {
public:
    explicit Check(std::string what) : what_(std::move(what)) {}
    // The line is printed when the Check goes out of scope, also on an early return. The extra
    // braces in the functions below therefore decide when, and in what order, results appear.
    ~Check() {
        std::string detail;
        // With eight problems the first six are joined by "; " and "; and 2 more" follows, so a
        // list that fails throughout still gives one readable line.
        for (size_t i = 0; i < problems_.size() && i < 6; ++i)
            detail += (i ? "; " : "") + problems_[i];
        if (problems_.size() > 6)
            detail += "; and " + std::to_string(problems_.size() - 6) + " more";
        Report(problems_.empty(), what_, detail);
    }
    // A copy would report the same check a second time from its own destructor.
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Hands the condition back, so that callers can chain steps with && or leave when a later step
    // depends on this one.
    bool Expect(bool condition, const std::string& problem) {
        if (!condition) problems_.push_back(problem);
        return condition;
    }
    // Judges by SUCCEEDED, so S_FALSE passes as well; where S_OK or S_FALSE matters, the code is
    // compared through Expect instead.
    bool Succeeded(HRESULT hr, const std::string& call) {
        return Expect(SUCCEEDED(hr), call + " gave " + Hex(hr));
    }

private:
    std::string what_;
    std::vector<std::string> problems_;
};

// ---------------------------------------------------------------------------------------
// COM helpers

template <class T>
class Ref {
public:
    // Ref owns one reference to a COM object: it takes over the one an out parameter hands back
    // and gives it up in its destructor. It never calls AddRef, and copying is deleted because two
    // owners of a single reference would release it twice.
    Ref() = default;
    ~Ref() { Reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Releases what is held before giving out the address, as the callee overwrites the pointer
    // without looking at it. If the call fails and writes nothing, the Ref is left null and tests
    // false.
    T** Out() {
        Reset();
        return &p_;
    }
    // The pointer is lent, not handed over: it is valid while this Ref holds the object, and the
    // caller must not release it.
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// Owns one BSTR, whether allocated here as an argument or received through Out. The destructor
// frees it, which for a null BSTR does nothing.
class Bstr {
public:
    Bstr() = default;
    // The length is passed on explicitly, so a NUL inside the text would survive, and an empty
    // text gives an allocated BSTR of length 0 rather than a null one.
    explicit Bstr(const std::wstring& text)
        : b_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return b_; }
    // Frees the old string first, so the same Bstr can be passed to several calls in turn without
    // leaking.
    BSTR* Out() {
        SysFreeString(b_);
        b_ = nullptr;
        return &b_;
    }
    // A null BSTR reads as empty text, so a caller that must tell null from empty has to look at
    // get().
    std::wstring str() const { return b_ ? std::wstring(b_, SysStringLen(b_)) : std::wstring(); }

private:
    BSTR b_ = nullptr;
};

// A copy of the thread's error object in plain strings, which stays usable after the object itself
// is released; present is false when no call left one.
struct ErrorRecord {
    bool present = false;
    std::wstring description, source;
    GUID guid{};
};

// GetErrorInfo hands the thread's error object to the caller and clears it, so a second call right
// after finds none. It must directly follow the call under test, before another COM call can
// replace the object.
ErrorRecord TakeErrorInfo() {
    ErrorRecord record;
    IErrorInfo* info = nullptr;
    // With no error object GetErrorInfo answers S_FALSE, which SUCCEEDED would let through; hence
    // the comparison with S_OK.
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return record;
    record.present = true;
    Bstr description, source;
    info->GetDescription(description.Out());
    info->GetSource(source.Out());
    info->GetGUID(&record.guid);
    info->Release();
    record.description = description.str();
    record.source = source.str();
    return record;
}

std::string GuidText(const GUID& guid) {
    // The braced form of a GUID has 38 characters, 39 with the terminator. If the conversion
    // failed, the zeroed array would read as empty text.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return Ascii(text);
}

// A missing file and an empty one both give an empty vector; the optional found flag tells them
// apart. Callers that compare two files need it or a test for emptiness, since two missing files
// would compare equal.
std::vector<char> FileBytes(const std::wstring& path, bool* found = nullptr) {
    std::vector<char> bytes;
    // The wide call is needed for names with characters outside the current code page, and binary
    // mode keeps line ends and control bytes as they are stored.
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (found != nullptr) *found = file != nullptr;
    if (file == nullptr) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

// Answers true for a directory as well, since any attributes at all count as existing.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Adds a separator only where one is needed: "C:\data" and "C:\data\" give the same path for a
// name, and an empty directory gives the bare name.
std::wstring Join(const std::wstring& directory, const std::wstring& name) {
    return directory.empty() || directory.back() == L'\\' ? directory + name
                                                          : directory + L"\\" + name;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The length is compared first because the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ---------------------------------------------------------------------------------------
// The package the self-check writes and reads back: its tree as data.

template <class I>
struct Property {
    // One string property of a COM interface: its name for messages and the pair of methods that
    // write and read it. With the methods held as data, TreeWriter and TreeComparer work from the
    // same tables, so a property added to the package is written and checked without further code.
    const char* name;
    // The calling convention is part of the pointer's type, so these pointers accept the interface
    // methods as the generated header declares them.
    HRESULT (STDMETHODCALLTYPE I::*put)(BSTR);
    HRESULT (STDMETHODCALLTYPE I::*get)(BSTR*);
};
// PROPERTY(A, name) becomes Property<A>{"name", &A::put_name, &A::get_name}, so the second
// argument must be spelled exactly as in the type library. A misspelt name fails to compile
// instead of failing at run time.
#define PROPERTY(I, name)                                                                          \
    Property<I> { #name, &I::put_##name, &I::get_##name }

template <class I>
struct Setting {
    // The third argument is needed only when the value comes back changed: {makeBuy, "BUY", "Buy"}
    // writes BUY and expects Buy.
    Setting(Property<I> p, std::wstring w, std::wstring r = std::wstring())
        : property(p), written(std::move(w)), read(std::move(r)) {}
    Property<I> property;
    std::wstring written;
    std::wstring read;  // what reads back, when the component normalises the value
    // An empty read stands for "same as written", so an expectation of empty text for a non-empty
    // value cannot be expressed this way.
    const std::wstring& Expected() const { return read.empty() ? written : read; }
};
template <class I>
using Settings = std::vector<Setting<I>>;

// One labelled group of other attributes; each inner Settings list is one attribute of the group.
// Packages, items, bill of material lines, manufacturers and attachments can all carry such
// groups.
struct GroupContent {
    std::wstring label;
    std::vector<Settings<IEDMOtherAttribute>> attributes;
};
// Its file, DATA_DIR\source, is stored by AddEPlotPage; universalResourceID is the entry.
struct AttachmentContent {
    std::wstring source;
    Settings<IEDMAttachment> settings;
    std::vector<GroupContent> groups;
};
// One bill of material line. These structs are filled with nested braces, so the order of their
// members is part of every initializer below.
struct LineContent {
    Settings<IEDMBillOfMaterialItem> settings;
    std::vector<GroupContent> groups;
    std::vector<AttachmentContent> attachments;
};
// One approved manufacturer. It has identifiers where a line has attachments, and both keep their
// groups second.
struct MakerContent {
    Settings<IEDMApprovedManufacturerListItem> settings;
    std::vector<Settings<IEDMAlternateIdentifier>> identifiers;
    std::vector<GroupContent> groups;
};
// An item with everything that can hang below it. An empty vector is a statement too: TreeWriter
// then never sets that list, and TreeComparer expects the component to give back none.
struct ItemContent {
    Settings<IEDMItem> settings;
    std::vector<GroupContent> groups;
    std::vector<AttachmentContent> attachments;
    std::vector<LineContent> lines;
    std::vector<MakerContent> makers;
    std::vector<Settings<IEDMAlternateIdentifier>> identifiers;
};
// The root of the tree. Attachments of the package are written and read before those of its items,
// which fixes the order of the stored files.
struct PackageContent {
    Settings<IEDMPackageData> settings;
    std::vector<GroupContent> groups;
    std::vector<AttachmentContent> attachments;
    std::vector<ItemContent> items;
};

// Names of the files checks.py puts in DATA_DIR.
const wchar_t* const kReportFile = L"Pr\u00FCfbericht \u00D812.bin";  // binary, above 64 KiB
// A small text file next to the large binary one; the mta mode stores it as well.
const wchar_t* const kDatasheetFile = L"datasheet.txt";

// Markup characters, Latin, CJK and a character outside the BMP (a surrogate pair).
const std::wstring kMixed =
    L"Pr\u00FCfung <&> \"\u00D8 12\" \u2013 \u00B5m \u4E2D\u6587 \U0001F527";

// Builds the tree that run and write put into a package. Its values are chosen for what could go
// wrong on the way: markup characters, surrogate pairs, code values in odd case or outside the
// known set, and elements both with and without child lists.
PackageContent SelfCheckPackage() {
    using A = IEDMOtherAttribute;
    // Used under an attachment and under an item, so the same groups are tested below two
    // different owners. "decimal" and "BOOLEAN" come back in the component's own spelling.
    const GroupContent measured = {L"Pr\u00FCfung",
                                   {{{PROPERTY(A, name), L"rauheit"},
                                     {PROPERTY(A, value), L"\u2264 0,8"},
                                     {PROPERTY(A, units), L"\u00B5m"},
                                     {PROPERTY(A, dataType), L"decimal", L"Decimal"},
                                     {PROPERTY(A, description), L"Mittenrauwert \U0001F600"}},
                                    {{PROPERTY(A, name), L"gepr\u00FCft"},
                                     {PROPERTY(A, value), L"true"},
                                     {PROPERTY(A, dataType), L"BOOLEAN", L"Boolean"}}}};
    // The smallest group, one attribute with a name and a value; it reappears at package, item,
    // line and manufacturer level.
    const GroupContent release = {
        L"Release", {{{PROPERTY(A, name), L"changeOrder"}, {PROPERTY(A, value), L"ECO-7"}}}};

    using T = IEDMAttachment;
    // The package's own attachment, with groups of its own. It becomes the first stored file,
    // which the round trip later asks for under an altered name.
    const AttachmentContent report = {
        kReportFile,
        {{PROPERTY(T, fileName), kReportFile},
         {PROPERTY(T, fileID), L"DOC-\u00D812"},
         {PROPERTY(T, isFileInPackage), L"true"},
         {PROPERTY(T, globalMimeType), L"application/octet-stream"},
         {PROPERTY(T, description), L"Pr\u00FCfbericht \u2013 Messwerte"}},
        {measured}};
    // An attachment without groups, for which the comparison expects a group count of 0.
    const AttachmentContent datasheet = {
        kDatasheetFile,
        {{PROPERTY(T, fileName), kDatasheetFile}, {PROPERTY(T, globalMimeType), L"text/plain"}},
        {}};

    using D = IEDMPackageData;
    using I = IEDMItem;
    using B = IEDMBillOfMaterialItem;
    using M = IEDMApprovedManufacturerListItem;
    using N = IEDMAlternateIdentifier;
    PackageContent package;
    package.settings = {{PROPERTY(D, documentID), L"DOC-W-0001"},
                        {PROPERTY(D, originatorByName), L"Zo\u00EB \u00C5ngstr\u00F6m"},
                        {PROPERTY(D, documentCreateDate), L"2024-03-11T09:20:00"},
                        {PROPERTY(D, description), kMixed}};
    package.groups = {release};
    package.attachments = {report};

    ItemContent top;
    top.settings = {{PROPERTY(I, itemID), L"BR-200"},
                    {PROPERTY(I, itemUniqueID), L"BR-200-C"},  // stored with a leading _
                    {PROPERTY(I, globalLifeCyclePhase), L"prod", L"Production"},
                    {PROPERTY(I, makeBuy), L"BUY", L"Buy"},
                    {PROPERTY(I, ownerName), L"Zo\u00EB \u00C5ngstr\u00F6m"},
                    {PROPERTY(I, isTopLevel), L"true"},
                    {PROPERTY(I, description), kMixed}};
    // Two groups on one owner show that their order is kept and that each attribute stays in its
    // own group.
    top.groups = {measured, release};
    top.attachments = {datasheet};
    // Two lines: the first with a group, the second without one. Neither has attachments, so
    // reading their attachment list must give no object.
    top.lines = {{{{PROPERTY(B, billOfMaterialItemID), L"FS-612"},
                   {PROPERTY(B, billOfMaterialItemUniqueID), L"BR-200-C/20"},
                   {PROPERTY(B, billOfMaterialType), L"directmaterial", L"DirectMaterial"},
                   {PROPERTY(B, itemQuantity), L"2"},
                   {PROPERTY(B, notes), L"Anzugsmoment 20 N\u00B7m; \u00D8 8,4"}},
                  {release},
                  {}},
                 {{{PROPERTY(B, billOfMaterialItemID), L"AN-808"},
                   {PROPERTY(B, billOfMaterialType), L"asNeeded", L"AsNeeded"},
                   {PROPERTY(B, itemQuantity), L"4"}},
                  {},
                  {}}};
    top.identifiers = {{{PROPERTY(N, alternateIdentifierNumber), L"CTS-300-WB"},
                        {PROPERTY(N, description), L"Katalognummer \u65E5\u672C"}}};

    // The second item lacks groups, attachments, lines and identifiers of its own. Its makeBuy
    // value is not a known one and is expected back as "Other".
    ItemContent bolt;
    bolt.settings = {{PROPERTY(I, itemID), L"FS-612"},
                     {PROPERTY(I, makeBuy), L"Leasing", L"Other"}};
    // The first manufacturer has two identifiers and a group, the second just a part number, so
    // both a filled and an absent identifier list are read back.
    bolt.makers = {{{{PROPERTY(M, manufacturerPartID), L"HFW-4017"},
                     {PROPERTY(M, globalManufacturerPartStatusCode), L"approved", L"Approved"},
                     {PROPERTY(M, manufacturedBy), L"Krak\u00F3w \u015Aruby"}},
                    {{{PROPERTY(N, alternateIdentifierNumber), L"118842"}},
                     {{PROPERTY(N, alternateIdentifierNumber), L"4017-8-60"},
                      {PROPERTY(N, description), L"H\u00E4ndler"}}},
                    {release}},
                   {{{PROPERTY(M, manufacturerPartID), L"LMW-HB08060"}}, {}, {}}};
    package.items = {top, bolt};
    return package;
}

// ---------------------------------------------------------------------------------------
// Writing the tree and comparing what reads back.

struct StoredFile {
    // Ties a file on disk to the entry name AddEPlotPage gave for it. The entry is what
    // GetAttachmentFile is asked for later, and source supplies the bytes to compare with.
    std::wstring source;  // the path given to AddEPlotPage
    std::wstring entry;
};

// Walks the content tree depth first and creates each element through the component. A failed call
// is noted in the Check under a path such as "package.items[1].billOfMaterial[2]", and that branch
// is left while its siblings go on. The Check and the wrapper are borrowed and must outlive the
// writer.
class TreeWriter {
public:
    TreeWriter(Check& check, IGorvexWrapper* wrapper, std::wstring dataDir)
        : check_(check), wrapper_(wrapper), dataDir_(std::move(dataDir)) {}

    // One record per attachment in the order of writing. TreeComparer steps through this list by
    // position, so both classes have to visit attachments in the same order.
    std::vector<StoredFile> stored;

    void Package(IEDMPackageData* data, const PackageContent& content) {
        Apply("package", data, content.settings);
        Groups("package", data, content.groups);
        Attachments("package", data, content.attachments);
        // The lambda fills one element; List keeps the element's reference for the duration of
        // that call and releases it afterwards.
        List("package.items", data, &IEDMPackageData::SetEDMItems, &IEDMItems::AddEDMItem,
             content.items, [this](IEDMItem* item, const ItemContent& s, const std::string& at) {
                 Item(item, s, at);
             });
    }

private:
    template <class I>
    void Apply(const std::string& at, I* object, const Settings<I>& settings) {
        // Puts are made in table order, and a failing one does not stop the rest, so one run shows
        // every property that is refused.
        for (const Setting<I>& s : settings) {
            // The caller keeps ownership of a BSTR passed in, so the copy is freed here after each
            // put.
            Bstr value(s.written);
            check_.Succeeded((object->*s.property.put)(value.get()),
                             at + ".put_" + s.property.name);
        }
    }

    // A list kept by a single child of the owner: the owner's Set<List>, the list's Add<Element>.
    template <class Owner, class Holder, class Element, class Content, class Fill>
    void List(const std::string& at, Owner* owner,
              HRESULT (STDMETHODCALLTYPE Owner::*set)(Holder**),
              HRESULT (STDMETHODCALLTYPE Holder::*add)(Element**),
              const std::vector<Content>& contents, Fill fill) {
        // The owner's Set method is not even called for an empty list; TreeComparer relies on this
        // when it expects a null list in that place.
        if (contents.empty()) return;
        Ref<Holder> holder;
        // Despite its name the owner's Set method hands out an object, the holder of the list, to
        // which the elements are then added.
        if (!check_.Succeeded((owner->*set)(holder.Out()), at + " Set") || !holder) return;
        for (size_t i = 0; i < contents.size(); ++i) {
            Ref<Element> element;
            // Positions in messages start at 1, as the component's own indexes do, so the same
            // element has the same path when written and when read.
            const std::string where = at + "[" + std::to_string(i + 1) + "]";
            if (check_.Succeeded((holder.get()->*add)(element.Out()), where + " Add") && element)
                fill(element.get(), contents[i], where);
        }
    }

    template <class Owner>
    void Groups(const std::string& at, Owner* owner, const std::vector<GroupContent>& groups) {
        // Groups have no holder object: each is created directly on the owner. The second
        // attribute of an owner's first group is reported as ".otherAttributes[1][2]".
        for (size_t g = 0; g < groups.size(); ++g) {
            const std::string where = at + ".otherAttributes[" + std::to_string(g + 1) + "]";
            Ref<IEDMOtherAttributes> group;
            if (!check_.Succeeded(owner->AddEDMOtherAttributes(group.Out()), where + " Add") ||
                !group)
                continue;
            Bstr label(groups[g].label);
            check_.Succeeded(group->put_groupLabel(label.get()), where + ".put_groupLabel");
            for (size_t a = 0; a < groups[g].attributes.size(); ++a) {
                Ref<IEDMOtherAttribute> attribute;
                const std::string item = where + "[" + std::to_string(a + 1) + "]";
                if (check_.Succeeded(group->AddEDMOtherAttribute(attribute.Out()), item + " Add") &&
                    attribute)
                    Apply(item, attribute.get(), groups[g].attributes[a]);
            }
        }
    }

    template <class Owner>
    void Attachments(const std::string& at, Owner* owner,
                     const std::vector<AttachmentContent>& contents) {
        // Owner is any interface with SetEDMAttachments, so packages, items and lines share this
        // code. The file goes into the package first, because the attachment must refer to the
        // entry name that this call returns.
        List(at + ".attachments", owner, &Owner::SetEDMAttachments,
             &IEDMAttachments::AddEDMAttachment, contents,
             [this](IEDMAttachment* attachment, const AttachmentContent& s,
                    const std::string& where) {
                 const std::wstring source = Join(dataDir_, s.source);
                 Bstr path(source), entry;
                 check_.Succeeded(wrapper_->AddEPlotPage(path.get(), entry.Out()),
                                  where + " AddEPlotPage");
                 // Recorded even when AddEPlotPage failed, then with an empty entry name; leaving
                 // it out would shift every later attachment against its record.
                 stored.push_back({source, entry.str()});
                 check_.Succeeded(attachment->put_universalResourceID(entry.get()),
                                  where + ".put_universalResourceID");
                 Apply(where, attachment, s.settings);
                 Groups(where, attachment, s.groups);
             });
    }

    template <class Owner>
    void Identifiers(const std::string& at, Owner* owner,
                     const std::vector<Settings<IEDMAlternateIdentifier>>& contents) {
        // Serves items and manufacturers alike, as both interfaces name the method the same.
        List(at + ".alternateIdentifiers", owner, &Owner::SetEDMAlternateIdentifiers,
             &IEDMAlternateIdentifiers::AddEDMAlternateIdentifier, contents,
             [this](IEDMAlternateIdentifier* identifier, const Settings<IEDMAlternateIdentifier>& s,
                    const std::string& where) { Apply(where, identifier, s); });
    }

    void Item(IEDMItem* item, const ItemContent& content, const std::string& at) {
        // The item's own attachments come before those of its lines. TreeComparer::Item follows
        // the same sequence, and a change here has to be made there too.
        Apply(at, item, content.settings);
        Groups(at, item, content.groups);
        Attachments(at, item, content.attachments);
        List(at + ".billOfMaterial", item, &IEDMItem::SetEDMBillOfMaterial,
             &IEDMBillOfMaterial::AddEDMBillOfMaterialItem, content.lines,
             [this](IEDMBillOfMaterialItem* line, const LineContent& s, const std::string& where) {
                 Apply(where, line, s.settings);
                 Groups(where, line, s.groups);
                 Attachments(where, line, s.attachments);
             });
        List(at + ".approvedManufacturerList", item, &IEDMItem::SetEDMApprovedManufacturerList,
             &IEDMApprovedManufacturerList::AddEDMApprovedManufacturerListItem, content.makers,
             [this](IEDMApprovedManufacturerListItem* maker, const MakerContent& s,
                    const std::string& where) {
                 Apply(where, maker, s.settings);
                 Groups(where, maker, s.groups);
                 Identifiers(where, maker, s.identifiers);
             });
        Identifiers(at, item, content.identifiers);
    }

    Check& check_;
    IGorvexWrapper* wrapper_;
    std::wstring dataDir_;
};

// The reading counterpart of TreeWriter: the same walk over the same content, with Get and Count
// methods in place of Set and Add. It also checks what must not be there, such as extra elements
// and lists never set. It is good for one pass, since next_ is not set back.
class TreeComparer {
public:
    TreeComparer(Check& check, const std::vector<StoredFile>& stored)
        : check_(check), stored_(stored) {}

    void Package(IEDMPackageData* data, const PackageContent& content) {
        // Settings, groups, attachments, items: the order of TreeWriter::Package, on which the
        // matching of stored files depends.
        Compare("package", data, content.settings);
        Groups("package", data, content.groups);
        Attachments("package", data, content.attachments);
        List("package.items", data, &IEDMPackageData::GetEDMItems, &IEDMItems::GetEDMItemCount,
             &IEDMItems::GetEDMItem, content.items,
             [this](IEDMItem* item, const ItemContent& s, const std::string& at) {
                 Item(item, s, at);
             });
    }

private:
    template <class I>
    void Compare(const std::string& at, I* object, const Settings<I>& settings) {
        for (const Setting<I>& s : settings) {
            Bstr value;
            const HRESULT hr = (object->*s.property.get)(value.Out());
            // The message gives the value, the code and the expectation together, so a failed call
            // and a wrong value can be told apart from the one line.
            check_.Expect(SUCCEEDED(hr) && value.str() == s.Expected(),
                          at + "." + s.property.name + " is \"" + Ascii(value.str()) + "\" (" +
                              Hex(hr) + "), not \"" + Ascii(s.Expected()) + "\"");
        }
    }

    // Exactly the elements written, at 1..count, and none after them. A list never set
    // reads back as no list at all.
    template <class Owner, class Holder, class Element, class Content, class Visit>
    void List(const std::string& at, Owner* owner,
              HRESULT (STDMETHODCALLTYPE Owner::*get)(Holder**),
              HRESULT (STDMETHODCALLTYPE Holder::*count)(LONG*),
              HRESULT (STDMETHODCALLTYPE Holder::*getAt)(LONG, Element**),
              const std::vector<Content>& contents, Visit visit) {
        Ref<Holder> holder;
        const HRESULT hr = (owner->*get)(holder.Out());
        if (!check_.Succeeded(hr, at + " Get")) return;
        // Presence must agree with the content in both directions. The second test then leaves for
        // an absent list that was rightly expected to be absent, which is not a problem.
        if (!check_.Expect(bool(holder) == !contents.empty(),
                           at + (holder ? " is there, never set" : " is missing")) ||
            !holder)
            return;
        Elements(at, holder.get(), count, getAt, contents, visit);
    }

    template <class Holder, class Element, class Content, class Visit>
    void Elements(const std::string& at, Holder* holder,
                  HRESULT (STDMETHODCALLTYPE Holder::*count)(LONG*),
                  HRESULT (STDMETHODCALLTYPE Holder::*getAt)(LONG, Element**),
                  const std::vector<Content>& contents, Visit visit) {
        // If the count call fails and writes nothing, -1 remains, which no content size can equal,
        // so the elements are not visited.
        LONG n = -1;
        check_.Succeeded((holder->*count)(&n), at + " Count");
        // On a wrong count the elements are skipped: contents[i - 1] might lie outside the vector,
        // and a shifted list would fill the report with follow-up errors.
        if (!check_.Expect(n == static_cast<LONG>(contents.size()),
                           at + " has " + std::to_string(n) + " elements, not " +
                               std::to_string(contents.size())))
            return;
        // The component counts from 1 and the vector from 0, hence i for the call and i - 1 for
        // the content.
        for (LONG i = 1; i <= n; ++i) {
            Ref<Element> element;
            const std::string where = at + "[" + std::to_string(i) + "]";
            if (check_.Succeeded((holder->*getAt)(i, element.Out()), where) &&
                check_.Expect(bool(element), where + " is none"))
                visit(element.get(), contents[i - 1], where);
        }
        // One call past the end, with index 3 for a list of two. Its code is not looked at; what
        // counts is that it hands out no element.
        Ref<Element> beyond;
        (holder->*getAt)(n + 1, beyond.Out());
        check_.Expect(!beyond, at + "[" + std::to_string(n + 1) + "] past the end is an element");
    }

    template <class Owner>
    void Groups(const std::string& at, Owner* owner, const std::vector<GroupContent>& groups) {
        // The owner itself serves as the holder here. Unlike List this also runs for an owner
        // without groups, where the count must be 0.
        Elements(
            at + ".otherAttributes", owner, &Owner::GetEDMOtherAttributesCount,
            &Owner::GetEDMOtherAttributes, groups,
            [this](IEDMOtherAttributes* group, const GroupContent& s, const std::string& where) {
                Bstr label;
                group->get_groupLabel(label.Out());
                check_.Expect(label.str() == s.label,
                              where + ".groupLabel is \"" + Ascii(label.str()) + "\"");
                // A group is in turn the holder of its attributes, so the same helper checks their
                // number, their positions and the place after the last.
                Elements(where, group, &IEDMOtherAttributes::GetEDMOtherAttributeCount,
                         &IEDMOtherAttributes::GetEDMOtherAttribute, s.attributes,
                         [this](IEDMOtherAttribute* a, const Settings<IEDMOtherAttribute>& settings,
                                const std::string& item) { Compare(item, a, settings); });
            });
    }

    template <class Owner>
    void Attachments(const std::string& at, Owner* owner,
                     const std::vector<AttachmentContent>& contents) {
        List(at + ".attachments", owner, &Owner::GetEDMAttachments,
             &IEDMAttachments::GetEDMAttachmentCount, &IEDMAttachments::GetEDMAttachment, contents,
             [this](IEDMAttachment* attachment, const AttachmentContent& s,
                    const std::string& where) {
                 Compare(where, attachment, s.settings);
                 Groups(where, attachment, s.groups);
                 Bstr entry;
                 attachment->get_universalResourceID(entry.Out());
                 // The bound is tested before the record is read, so an attachment beyond those
                 // written is reported rather than looked up outside the vector.
                 const bool known = next_ < stored_.size() && stored_[next_].entry == entry.str();
                 check_.Expect(known,
                               where + ".universalResourceID is \"" + Ascii(entry.str()) + "\"");
                 // Moves on after a mismatch too, so one wrong entry name costs one message and
                 // not one for each attachment that follows.
                 ++next_;
             });
    }

    template <class Owner>
    void Identifiers(const std::string& at, Owner* owner,
                     const std::vector<Settings<IEDMAlternateIdentifier>>& contents) {
        List(at + ".alternateIdentifiers", owner, &Owner::GetEDMAlternateIdentifiers,
             &IEDMAlternateIdentifiers::GetEDMAlternateIdentifierCount,
             &IEDMAlternateIdentifiers::GetEDMAlternateIdentifier, contents,
             [this](IEDMAlternateIdentifier* identifier, const Settings<IEDMAlternateIdentifier>& s,
                    const std::string& where) { Compare(where, identifier, s); });
    }

    void Item(IEDMItem* item, const ItemContent& content, const std::string& at) {
        // Mirrors TreeWriter::Item step by step, so that nested attachments meet their stored
        // records in the order in which they were added.
        Compare(at, item, content.settings);
        Groups(at, item, content.groups);
        Attachments(at, item, content.attachments);
        List(at + ".billOfMaterial", item, &IEDMItem::GetEDMBillOfMaterial,
             &IEDMBillOfMaterial::GetEDMBillOfMaterialItemCount,
             &IEDMBillOfMaterial::GetEDMBillOfMaterialItem, content.lines,
             [this](IEDMBillOfMaterialItem* line, const LineContent& s, const std::string& where) {
                 Compare(where, line, s.settings);
                 Groups(where, line, s.groups);
                 Attachments(where, line, s.attachments);
             });
        List(at + ".approvedManufacturerList", item, &IEDMItem::GetEDMApprovedManufacturerList,
             &IEDMApprovedManufacturerList::GetEDMApprovedManufacturerListItemCount,
             &IEDMApprovedManufacturerList::GetEDMApprovedManufacturerListItem, content.makers,
             [this](IEDMApprovedManufacturerListItem* maker, const MakerContent& s,
                    const std::string& where) {
                 Compare(where, maker, s.settings);
                 Groups(where, maker, s.groups);
                 Identifiers(where, maker, s.identifiers);
             });
        Identifiers(at, item, content.identifiers);
    }

    Check& check_;
    const std::vector<StoredFile>& stored_;
    size_t next_ = 0;  // attachments are visited in the order they were written
};

// ---------------------------------------------------------------------------------------
// The wrapper

bool CreateWrapper(Ref<IGorvexWrapper>& wrapper, bool report) {
    // The lookup goes through the ProgID, as a script would do it, so it depends on the component
    // being registered. Zeroed first, clsid cannot pass for the expected class when the lookup
    // fails.
    CLSID clsid{};
    const HRESULT found = CLSIDFromProgID(L"Plintary.CGorvexWrapper", &clsid);
    // When the ProgID is not found, its code is carried over into made, so the tests below need to
    // look at a single result.
    const HRESULT made =
        SUCCEEDED(found)
            ? CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IGorvexWrapper,
                               reinterpret_cast<void**>(wrapper.Out()))
            : found;
    // The self-check reports the creation as a check of its own; the other modes stay silent
    // unless it fails, so their output keeps to what they are about.
    if (report) {
        Check check(
            "CLSIDFromProgID(Plintary.CGorvexWrapper) and CoCreateInstance give the wrapper");
        check.Expect(SUCCEEDED(found), "CLSIDFromProgID gave " + Hex(found));
        check.Expect(IsEqualCLSID(clsid, CLSID_CGorvexWrapper),
                     "the ProgID names " + GuidText(clsid));
        check.Expect(SUCCEEDED(made) && wrapper, "CoCreateInstance gave " + Hex(made));
    } else if (FAILED(made)) {
        Report(false, "creating the wrapper", Hex(made));
    }
    return SUCCEEDED(made) && wrapper;
}

// Writes the self-check package: its path and the files stored in it.
bool WritePackage(IGorvexWrapper* wrapper, const std::wstring& dataDir,
                  const PackageContent& content, std::wstring& path,
                  std::vector<StoredFile>& stored) {
    // The Check lives to the end of the function, so its one line sums up the whole creation run,
    // from InitCreator to the finished file.
    Check check(
        "a creation run writes items, bill of material, manufacturers, identifiers, attribute "
        "groups and attachments");
    Ref<IEDMPackageData> data;
    Bstr out;
    // InitCreator gives both the path of the package to be written and the root object of the
    // tree. Without the root there is nothing to fill, and false tells the caller not to read a
    // package back.
    if (!check.Succeeded(wrapper->InitCreator(out.Out(), data.Out()), "InitCreator") || !data)
        return false;
    path = out.str();
    wchar_t temporary[MAX_PATH + 1] = {};
    // GetTempPathW returns a length that excludes the terminator, while the path itself ends in a
    // backslash; as a prefix it therefore matches whole directory names only.
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    // The package path must be longer than the directory, which also keeps the comparison of
    // length characters within it. Case is ignored, as Windows does for file names.
    const bool inTemporary =
        length > 0 && path.size() > length &&
        CompareStringOrdinal(path.c_str(), length, temporary, length, TRUE) == CSTR_EQUAL;
    check.Expect(
        inTemporary && EndsWith(path, L"_Gorvex.dwf"),
        "the package is \"" + Ascii(path) + "\", not a *_Gorvex.dwf in " + Ascii(temporary));
    TreeWriter writer(check, wrapper, dataDir);
    writer.Package(data.get(), content);
    // Copied out because the writer goes away with this function, while the round trip still needs
    // the records.
    stored = writer.stored;
    // The run is finished before the file is read back, so that the header check below sees the
    // completed package.
    check.Succeeded(wrapper->FinishCreator(), "FinishCreator");
    const std::vector<char> bytes = FileBytes(path);
    // At most 12 bytes are taken, the length of the header text. A shorter or missing file gives a
    // shorter string, which compares unequal.
    check.Expect(
        std::string(bytes.begin(), bytes.begin() + (bytes.size() < 12 ? bytes.size() : 12)) ==
            "(DWF V06.00)",
        "the file does not start with the package header");
    // True means that path and stored can be used, not that each step succeeded; those failures
    // are already in the check.
    return true;
}

// ---------------------------------------------------------------------------------------
// run

struct ClassCase {
    // A class with the interface it must answer. The identifiers are kept as pointers to the
    // generated header's constants.
    const char* name;
    const CLSID* clsid;
    const IID* iid;
};
// One row per class; the number stated in the report text of CheckClasses has to follow when a row
// is added or removed.
const ClassCase kClasses[] = {
    {"CEDMAlternateIdentifier", &CLSID_CEDMAlternateIdentifier, &IID_IEDMAlternateIdentifier},
    {"CEDMAlternateIdentifiers", &CLSID_CEDMAlternateIdentifiers, &IID_IEDMAlternateIdentifiers},
    {"CEDMAttachment", &CLSID_CEDMAttachment, &IID_IEDMAttachment},
    {"CEDMOtherAttributes", &CLSID_CEDMOtherAttributes, &IID_IEDMOtherAttributes},
    {"CEDMOtherAttribute", &CLSID_CEDMOtherAttribute, &IID_IEDMOtherAttribute},
    {"CEDMApprovedManufacturerList", &CLSID_CEDMApprovedManufacturerList,
     &IID_IEDMApprovedManufacturerList},
    {"CEDMApprovedManufacturerListItem", &CLSID_CEDMApprovedManufacturerListItem,
     &IID_IEDMApprovedManufacturerListItem},
    {"CEDMAttachments", &CLSID_CEDMAttachments, &IID_IEDMAttachments},
    {"CEDMBillOfMaterial", &CLSID_CEDMBillOfMaterial, &IID_IEDMBillOfMaterial},
    {"CEDMBillOfMaterialItem", &CLSID_CEDMBillOfMaterialItem, &IID_IEDMBillOfMaterialItem},
    {"CEDMPackageData", &CLSID_CEDMPackageData, &IID_IEDMPackageData},
    {"CEDMItems", &CLSID_CEDMItems, &IID_IEDMItems},
    {"CGorvexWrapper", &CLSID_CGorvexWrapper, &IID_IGorvexWrapper},
    {"CEDMItem", &CLSID_CEDMItem, &IID_IEDMItem},
};

// Every class is made by its CLSID, answers its interface and IDispatch, and describes
// itself with the library's type information for that interface.
void CheckClasses() {
    Check check(
        "each of the 14 classes is created by CLSID with its interface, IDispatch and type "
        "information");
    for (const ClassCase& c : kClasses) {
        Ref<IUnknown> object;
        HRESULT hr = CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid,
                                      reinterpret_cast<void**>(object.Out()));
        // On a failure the loop goes on with the next class, so that one broken class does not
        // hide the others.
        if (!check.Succeeded(hr, std::string("CoCreateInstance ") + c.name)) continue;
        Ref<IDispatch> dispatch;
        hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Out()));
        if (!check.Succeeded(hr, std::string(c.name) + " QueryInterface(IDispatch)")) continue;
        Ref<ITypeInfo> info;
        // Index 0 asks for the type information of the object's own dispatch interface.
        hr = dispatch->GetTypeInfo(0, 0, info.Out());
        if (!check.Succeeded(hr, std::string(c.name) + " GetTypeInfo") || !info) continue;
        TYPEATTR* attributes = nullptr;
        if (!check.Succeeded(info->GetTypeAttr(&attributes), std::string(c.name) + " GetTypeAttr"))
            continue;
        // Each class must describe its own interface. A class answering with another one's type
        // information would still accept late-bound calls, but under the wrong names.
        check.Expect(IsEqualGUID(attributes->guid, *c.iid),
                     std::string(c.name) + " describes " + GuidText(attributes->guid));
        // The attributes are owned by the type information and have to be given back to it while
        // info still holds it.
        info->ReleaseTypeAttr(attributes);
    }
}

// The blocks build on one another: the parsing run opened in the first stays open through the
// replacement and the extraction, and the last one ends it. Moving a block changes what the others
// test.
void CheckRoundTrip(IGorvexWrapper* wrapper, const std::wstring& dataDir,
                    const std::wstring& package, const std::vector<StoredFile>& stored,
                    const PackageContent& content) {
    // Read from a copy at a path with non-ASCII characters.
    const std::wstring copy = Join(dataDir, L"\u00DCbergabe \u00D8.dwf");
    Report(CopyFileW(package.c_str(), copy.c_str(), FALSE) != 0,
           "the package is copied to a non-ASCII path");
    // Paths of the files GetAttachmentFile produced, kept so that the last block can look for them
    // after FinishParser.
    std::vector<std::wstring> extracted;
    {
        Check check(
            "InitParser reads back the same tree, non-ASCII text and normalised values included");
        // The tree is released at the end of this block, while the run on the wrapper goes on:
        // files are still extracted after the root object is gone.
        Ref<IEDMPackageData> data;
        Bstr path(copy);
        if (check.Succeeded(wrapper->InitParser(path.get(), data.Out()), "InitParser") &&
            check.Expect(bool(data), "no data")) {
            TreeComparer comparer(check, stored);
            comparer.Package(data.get(), content);
        }
    }
    {
        // The reader holds the package open sharing reading, writing and deletion: a client
        // can move it aside, put another file at its path and delete it meanwhile (Wine, as
        // older Windows, refuses to move a file over one that is open), and the reader keeps
        // reading what it opened.
        Check check("the package read can be replaced and deleted while its parsing run reads it");
        const std::wstring other = Join(dataDir, L"replacement.dwf");
        const std::wstring aside = Join(dataDir, L"moved aside.dwf");
        const char junk[] = "not the package that InitParser opened";
        FILE* file = _wfopen(other.c_str(), L"wb");
        if (check.Expect(file != nullptr, "cannot write " + Ascii(other))) {
            std::fwrite(junk, 1, sizeof junk, file);
            std::fclose(file);
        }
        // The error code is fetched before the message is put together, since further system calls
        // may overwrite it.
        const auto succeeds = [&check](BOOL done, const std::string& what) {
            const DWORD error = GetLastError();
            check.Expect(done != 0, what + " failed: " + std::to_string(error));
        };
        // From here on the opened package has the other name and the junk file stands at the path
        // that was given to InitParser; the third step then deletes the opened package.
        succeeds(MoveFileExW(copy.c_str(), aside.c_str(), 0), "moving the package aside");
        succeeds(MoveFileExW(other.c_str(), copy.c_str(), 0), "moving a file to its path");
        succeeds(DeleteFileW(aside.c_str()), "deleting the package");
    }
    {
        // This comes after the replacement on purpose: the path now leads to the junk file, so
        // correct bytes can come only from the file the reader has held open since InitParser.
        Check check("GetAttachmentFile gives a file with the stored file's bytes");
        for (const StoredFile& file : stored) {
            Bstr entry(file.entry), out;
            if (!check.Succeeded(wrapper->GetAttachmentFile(entry.get(), out.Out()),
                                 "GetAttachmentFile " + Ascii(file.entry)))
                continue;
            bool found = false;
            const std::vector<char> bytes = FileBytes(out.str(), &found);
            check.Expect(found, Ascii(out.str()) + " cannot be opened");
            // Emptiness is ruled out separately, because an unreadable result and an unreadable
            // source would both be empty and compare equal.
            check.Expect(!bytes.empty() && bytes == FileBytes(file.source),
                         Ascii(out.str()) + " differs from " + Ascii(file.source));
            extracted.push_back(out.str());
        }
        if (!stored.empty()) {
            // Entry names match whatever the separators and the case.
            std::wstring other = stored[0].entry;
            // Turns an entry like "Dir\File.bin" into "dir/file.bin". This must lead to the same
            // stored file as the original spelling.
            for (wchar_t& c : other) c = c == L'\\' ? L'/' : static_cast<wchar_t>(towlower(c));
            Bstr entry(other), out;
            check.Succeeded(wrapper->GetAttachmentFile(entry.get(), out.Out()),
                            "GetAttachmentFile " + Ascii(other));
            check.Expect(FileBytes(out.str()) == FileBytes(stored[0].source),
                         Ascii(other) + " gives other bytes");
            // The second extraction is remembered as well, so FinishParser has to remove its file
            // too.
            extracted.push_back(out.str());
        }
        Bstr missing(L"TavroEDM\\nothing.bin"), none;
        const HRESULT hr = wrapper->GetAttachmentFile(missing.get(), none.Out());
        // A name that is not in the package is no error: the call succeeds and gives empty text.
        // Clients must therefore test the path and not just the code.
        check.Expect(
            hr == S_OK && none.str().empty(),
            "an entry not in the package gave " + Hex(hr) + " \"" + Ascii(none.str()) + "\"");
    }
    {
        Check check("FinishParser removes the extracted files");
        check.Succeeded(wrapper->FinishParser(), "FinishParser");
        for (const std::wstring& file : extracted)
            check.Expect(!Exists(file), Ascii(file) + " is still there");
    }
    // What stands at this path by now is the junk file moved there above; the copy of the package
    // has already been deleted.
    DeleteFileW(copy.c_str());
}

// A failing call answers its code and leaves error information naming the wrapper.
void CheckFailures(IGorvexWrapper* wrapper, const std::wstring& dataDir) {
    struct Case {
        const char* what;
        // Run inside the loop below and not while the table is built, so the stale error object
        // can be cleared first and the new one taken directly afterwards.
        std::function<HRESULT()> call;  // the failing call, last
        HRESULT code;
        const wchar_t* description;
    };
    // Makes the call for one path. The path is captured by value because the text passed in is a
    // temporary that is gone by the time the call runs.
    const auto parse = [wrapper](const std::wstring& path) {
        return [wrapper, path] {
            Ref<IEDMPackageData> data;
            Bstr text(path);
            const HRESULT hr = wrapper->InitParser(text.get(), data.Out());
            // E_UNEXPECTED is none of the expected codes, so a failing call that still hands out
            // an object fails its case.
            return FAILED(hr) && data ? E_UNEXPECTED : hr;  // a failure hands out no data
        };
    };
    // Declared outside the table because the third case starts a creation run whose root object
    // and path must last beyond that one call.
    Ref<IEDMPackageData> created;
    Bstr createdPath;
    // The order matters: the first two cases need a wrapper with no run open, and the third one
    // opens a creation run that is closed only after the loop.
    const Case cases[] = {
        {"AddEPlotPage outside a creation run",
         [wrapper] {
             Bstr path(L"C:\\plintary\\datasheet.txt"), entry;
             return wrapper->AddEPlotPage(path.get(), entry.Out());
         },
         static_cast<HRESULT>(0x8004020E), L"Toolkit_Usage_Error"},
        {"GetAttachmentFile outside a parsing run",
         [wrapper] {
             Bstr name(L"TavroEDM\\EDMdata.xml"), file;
             return wrapper->GetAttachmentFile(name.get(), file.Out());
         },
         static_cast<HRESULT>(0x8004020E), L"Toolkit_Usage_Error"},
        {"AddEPlotPage of a missing file in a creation run",
         [&] {
             // The result of InitCreator is not tested here. If it failed, no run would be open,
             // and AddEPlotPage would be expected to answer the usage error instead of the one
             // listed.
             wrapper->InitCreator(createdPath.Out(), created.Out());
             Bstr path(L"C:\\plintary\\no such file.pdf"), entry;
             return wrapper->AddEPlotPage(path.get(), entry.Out());
         },
         static_cast<HRESULT>(0x80040204), L"FILE_OPEN_Error"},
        {"InitParser of a missing file", parse(Join(dataDir, L"absent.dwf")),
         static_cast<HRESULT>(0x80040204), L"FILE_OPEN_Error"},
        {"InitParser of a package another program wrote", parse(Join(dataDir, L"foreign.dwf")),
         static_cast<HRESULT>(0x80040217), L"Target_Dwf_File_Format_Not_Match_GorvexWrapper"},
    };
    for (const Case& c : cases) {
        Check check(std::string(c.what) + " fails with its code and error information");
        // Clears what an earlier call may have left on this thread; otherwise an old error object
        // could pass for the one of this case.
        SetErrorInfo(0, nullptr);
        const HRESULT hr = c.call();
        const ErrorRecord error = TakeErrorInfo();
        check.Expect(hr == c.code, "gave " + Hex(hr) + ", not " + Hex(c.code));
        // Without an error object the three comparisons would merely repeat the same problem, so
        // they are skipped.
        if (check.Expect(error.present, "no error information")) {
            check.Expect(error.description == c.description,
                         "description \"" + Ascii(error.description) + "\"");
            check.Expect(error.source == L"Plintary.CGorvexWrapper.1",
                         "source \"" + Ascii(error.source) + "\"");
            check.Expect(IsEqualGUID(error.guid, IID_IGorvexWrapper),
                         "GUID " + GuidText(error.guid));
        }
    }
    // Ends the creation run left open by the third case, after which the file at createdPath can
    // be deleted. The path is null if InitCreator never gave one.
    wrapper->FinishCreator();
    wrapper->FinishParser();
    if (createdPath.get() != nullptr) DeleteFileW(createdPath.get());

    Check check("ISupportErrorInfo answers for IGorvexWrapper only");
    Ref<ISupportErrorInfo> support;
    if (check.Succeeded(
            wrapper->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.Out())),
            "QueryInterface(ISupportErrorInfo)")) {
        check.Expect(support->InterfaceSupportsErrorInfo(IID_IGorvexWrapper) == S_OK,
                     "not for IGorvexWrapper");
        // The failures tested above come from the wrapper; for the interface of a data class the
        // answer must be S_FALSE, so clients do not look for details there.
        check.Expect(support->InterfaceSupportsErrorInfo(IID_IEDMItem) == S_FALSE,
                     "for IEDMItem too");
    }
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// While the wrapper exists the module may not go; once everything is released it may. The
// module stays loaded for the test through its own LoadLibraryW.
int RunSelfCheck(const std::wstring& dataDir) {
    // The order of the stages counts: the unload checks need first a living wrapper and then none,
    // and CheckFailures needs the runs of the round trip to be finished.
    const PackageContent content = SelfCheckPackage();
    HMODULE pinned = nullptr;
    CanUnloadNow canUnload = nullptr;
    GetClassObject getClassObject = nullptr;
    std::wstring package;
    {
        Ref<IGorvexWrapper> wrapper;
        if (!CreateWrapper(wrapper, true)) return 1;
        // GetModuleHandleW finds the module COM has loaded without adding a reference, so this
        // handle alone would not keep it in memory.
        HMODULE module = GetModuleHandleW(L"Plintary.dll");
        wchar_t modulePath[MAX_PATH] = {};
        if (module != nullptr) GetModuleFileNameW(module, modulePath, MAX_PATH);
        // Loading it again by its full path adds a reference of our own. Without it
        // CoFreeUnusedLibraries could unload the module, and the two function pointers would lead
        // nowhere.
        pinned = LoadLibraryW(modulePath);
        canUnload = reinterpret_cast<CanUnloadNow>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
        getClassObject = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
        Report(
            module != nullptr && pinned != nullptr && canUnload != nullptr &&
                getClassObject != nullptr,
            "the module Plintary.dll is loaded and exports DllCanUnloadNow and DllGetClassObject");
        if (canUnload != nullptr) {
            // Asks COM to drop idle modules; it must leave this one alone, since the wrapper still
            // exists.
            CoFreeUnusedLibraries();
            const HRESULT hr = canUnload();
            Report(hr == S_FALSE, "DllCanUnloadNow is S_FALSE while a wrapper exists", Hex(hr));
        }

        CheckClasses();
        std::vector<StoredFile> stored;
        // Nothing is read back if no creation run could be started; the failures are tested in any
        // case.
        if (WritePackage(wrapper.get(), dataDir, content, package, stored))
            CheckRoundTrip(wrapper.get(), dataDir, package, stored, content);
        // Placed last in this scope: earlier, an open run would turn the "outside a run" cases
        // into something else.
        CheckFailures(wrapper.get(), dataDir);
    }
    // The wrapper went out of scope with the block above, so by now every object made so far
    // should be released. A leaked reference anywhere in the checks or the component shows up
    // here.
    if (canUnload != nullptr && getClassObject != nullptr) {
        CoFreeUnusedLibraries();
        HRESULT hr = canUnload();
        Report(hr == S_OK, "DllCanUnloadNow is S_OK once every object is released", Hex(hr));

        Check check(
            "a data object or a locked class factory keeps the module; an unknown CLSID has none");
        {
            Ref<IEDMItem> item;
            // A data object must keep the module on its own, without a wrapper; the inner braces
            // release it before the next test.
            hr = CoCreateInstance(CLSID_CEDMItem, nullptr, CLSCTX_INPROC_SERVER, IID_IEDMItem,
                                  reinterpret_cast<void**>(item.Out()));
            if (check.Succeeded(hr, "CoCreateInstance(CEDMItem)"))
                check.Expect(canUnload() == S_FALSE,
                             "DllCanUnloadNow is not S_FALSE while an item exists");
        }
        check.Expect(canUnload() == S_OK, "DllCanUnloadNow is not S_OK once the item is gone");
        Ref<IClassFactory> factory;
        hr = getClassObject(CLSID_CEDMItem, IID_IClassFactory,
                            reinterpret_cast<void**>(factory.Out()));
        if (check.Succeeded(hr, "DllGetClassObject(CEDMItem)") && factory) {
            // The factory is released right after locking, so the lock alone is left to hold the
            // module.
            factory->LockServer(TRUE);
            factory.Reset();
            check.Expect(canUnload() == S_FALSE, "DllCanUnloadNow is not S_FALSE while locked");
            // The lock belongs to the module, not to one factory object, so it can be undone
            // through a newly fetched factory. Without the matching unlock the module would report
            // itself in use from here on.
            getClassObject(CLSID_CEDMItem, IID_IClassFactory,
                           reinterpret_cast<void**>(factory.Out()));
            if (factory) factory->LockServer(FALSE);
            factory.Reset();
            check.Expect(canUnload() == S_OK, "DllCanUnloadNow is not S_OK after the unlock");
        }
        // An identifier that does not occur in kClasses.
        const CLSID unknown = {
            0x3c1d7a52, 0x0e4f, 0x4b8e, {0x9a, 0x61, 0x5d, 0x2b, 0x7e, 0x11, 0xc4, 0x90}};
        // Starts as a non-null value that is never dereferenced, to prove that the failing call
        // sets the out parameter to null itself.
        void* object = reinterpret_cast<void*>(1);
        hr = getClassObject(unknown, IID_IClassFactory, &object);
        check.Expect(hr == CLASS_E_CLASSNOTAVAILABLE && object == nullptr,
                     "DllGetClassObject of an unknown CLSID gave " + Hex(hr));
    }
    if (!package.empty()) DeleteFileW(package.c_str());
    // Our own reference goes last, after the final call through the function pointers; freeing it
    // earlier could unload the code they lead to.
    if (pinned != nullptr) FreeLibrary(pinned);
    return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// write

int RunWrite(const std::wstring& dataDir, const std::wstring& out) {
    Ref<IGorvexWrapper> wrapper;
    if (!CreateWrapper(wrapper, false)) return 1;
    std::wstring package;
    std::vector<StoredFile> stored;
    // Writes the same tree as the self-check, including its header and location checks, so the
    // file handed out has passed them or the mode ends in failure.
    if (!WritePackage(wrapper.get(), dataDir, SelfCheckPackage(), package, stored)) return 1;
    // FALSE lets the copy replace an existing file, so the mode can be repeated with the same
    // output name.
    Report(CopyFileW(package.c_str(), out.c_str(), FALSE) != 0, "the package is copied out");
    DeleteFileW(package.c_str());
    return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// read: the tree through IDispatch and the type library alone

class JsonOut {
public:
    std::string text;
    void String(const std::wstring& value) {
        text += '"';
        for (wchar_t c : value) {
            if (c == L'"' || c == L'\\') {
                text += '\\';
                text += static_cast<char>(c);
            } else if (c >= 0x20 && c < 0x7F) {
                text += static_cast<char>(c);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                text += escape;
            }
        }
        text += '"';
    }
};

// Makes one late-bound call and turns its outcome into a single HRESULT. On return result is
// initialised even after a failure, and the caller has to clear it. Positional arguments go last
// to first in DISPPARAMS; the callers here pass at most one, so no reversal is done.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> arguments,
               VARIANT* result) {
    DISPPARAMS parameters{arguments.empty() ? nullptr : arguments.data(), nullptr,
                          static_cast<UINT>(arguments.size()), 0};
    EXCEPINFO exception{};
    VariantInit(result);
    const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result,
                                      &exception, nullptr);
    // The strings of the exception record belong to the caller. They are null when no exception
    // was raised, and freeing a null BSTR does nothing.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // For an exception the dispatcher's code says little, so the method's own code is returned
    // when the record holds one.
    return hr == DISP_E_EXCEPTION && exception.scode != 0 ? exception.scode : hr;
}

// Writes each object as {property: text, GetList: [objects], GetChild: object}: every
// property get, every Get member with an index (its count from the member of the same
// name with Count), and every Get member that answers a single object.
class TreeDumper {
public:
    TreeDumper(Check& check) : check_(check) {}
    JsonOut json;
    // Filled during the walk for RunRead, which fetches each entry and compares it with the
    // DATA_DIR file of that name.
    std::vector<std::pair<std::wstring, std::wstring>>
        attachments;  // universalResourceID, fileName

    // Recursive: Child and List call it again for the objects they find. Nothing about the
    // interfaces is written into the code; names, kinds and parameters all come from the type
    // information, so a new property or list is dumped without a change here.
    void Object(IDispatch* object, const std::string& at) {
        Ref<ITypeInfo> info;
        TYPEATTR* attributes = nullptr;
        if (!check_.Succeeded(object->GetTypeInfo(0, 0, info.Out()), at + " GetTypeInfo") ||
            !info || !check_.Succeeded(info->GetTypeAttr(&attributes), at + " GetTypeAttr")) {
            // The key or comma before this value has already been written, so a null takes its
            // place and the JSON stays well formed.
            json.text += "null";
            return;
        }
        std::wstring resourceId, fileName;
        bool first = true;
        json.text += "{";
        for (UINT i = 0; i < attributes->cFuncs; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(info->GetFuncDesc(i, &function))) continue;
            Bstr name;
            UINT names = 0;
            // Room is given for one name only, so this yields the member's own name without those
            // of its parameters.
            info->GetNames(function->memid, name.Out(), 1, &names);
            const std::wstring member = name.str();
            const std::string where = at + "." + Ascii(member);
            // A parameter marked as the return value is delivered in the result of Invoke and is
            // left out, so GetEDMItem(index, item) counts as having one input.
            std::vector<VARTYPE> inputs;  // the parameters the caller passes
            for (SHORT p = 0; p < function->cParams; ++p)
                if (!(function->lprgelemdescParam[p].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
                    inputs.push_back(function->lprgelemdescParam[p].tdesc.vt);
            // Everything needed is copied out before ReleaseFuncDesc, after which the description
            // must not be touched.
            const DISPID id = function->memid;
            // Restricted members and those with an id outside this range are passed over without a
            // key in the output.
            const bool own =
                (function->wFuncFlags & FUNCFLAG_FRESTRICTED) == 0 && id > 0 && id < 0x60000000;
            const INVOKEKIND kind = function->invkind;
            info->ReleaseFuncDesc(function);
            if (!own) continue;

            VARIANT result;
            if (kind == INVOKE_PROPERTYGET && inputs.empty()) {
                Key(first, member);
                const HRESULT hr = Invoke(object, id, DISPATCH_PROPERTYGET, {}, &result);
                check_.Expect(SUCCEEDED(hr) && result.vt == VT_BSTR, where + " gave " + Hex(hr));
                // A property without text may come back as a null BSTR; it is written as an empty
                // string.
                const std::wstring value =
                    result.vt == VT_BSTR && result.bstrVal ? result.bstrVal : L"";
                json.String(value);
                if (member == L"universalResourceID") resourceId = value;
                if (member == L"fileName") fileName = value;
                VariantClear(&result);
            } else if (kind == INVOKE_FUNC && member.rfind(L"Get", 0) == 0 &&
                       !EndsWith(member, L"Count")) {
                // One input of type VT_I4 marks an indexed list member. Members ending in Count
                // were filtered out above, as List calls them itself.
                if (inputs.size() == 1 && inputs[0] == VT_I4) {
                    Key(first, member);
                    List(info.get(), object, member, id, where);
                } else if (inputs.empty()) {
                    const HRESULT hr = Invoke(object, id, DISPATCH_METHOD, {}, &result);
                    Child(first, member, hr, result, where);
                } else if (inputs.size() == 1 && inputs[0] == VT_PTR) {
                    // The object comes back through a plain pointer parameter.
                    IDispatch* child = nullptr;
                    VARIANT argument;
                    VariantInit(&argument);
                    // The address of child is passed by reference as a dispatch pointer, which the
                    // method fills in as an early-bound caller's out parameter.
                    argument.vt = VT_BYREF | VT_DISPATCH;
                    argument.ppdispVal = &child;
                    const HRESULT hr = Invoke(object, id, DISPATCH_METHOD, {argument}, &result);
                    // The method's own return value is dropped, and the received object is put in
                    // its place. Child can then treat both forms alike and releases the object
                    // when it clears the variant.
                    VariantClear(&result);
                    result.vt = VT_DISPATCH;
                    result.pdispVal = child;
                    Child(first, member, hr, result, where);
                }
            }
        }
        json.text += "}";
        info->ReleaseTypeAttr(attributes);
        // Added after the members have been walked, so an attachment nested below this object
        // would come earlier in the list. Objects without an entry name are not attachments and
        // are left out.
        if (!resourceId.empty()) attachments.push_back({resourceId, fileName});
    }

private:
    // Puts a comma before each key but an object's first. The flag belongs to the caller's object,
    // so nested objects keep their own.
    void Key(bool& first, const std::wstring& name) {
        if (!first) json.text += ",";
        first = false;
        json.String(name);
        json.text += ":";
    }

    void Child(bool& first, const std::wstring& member, HRESULT hr, VARIANT& result,
               const std::string& where) {
        // An empty variant is accepted as "no such child". Then, as for a null object, no key is
        // written at all, so a list never set is absent from the JSON rather than null.
        check_.Expect(SUCCEEDED(hr) && (result.vt == VT_DISPATCH || result.vt == VT_EMPTY),
                      where + " gave " + Hex(hr));
        if (SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal != nullptr) {
            Key(first, member);
            Object(result.pdispVal, where);
        }
        // Releases the child once it has been dumped, whichever of the two call forms delivered
        // it.
        VariantClear(&result);
    }

    void List(ITypeInfo* info, IDispatch* object, const std::wstring& member, DISPID id,
              const std::string& where) {
        // Finds the partner by name: for GetEDMItem the count is read from GetEDMItemCount.
        std::wstring countName = member + L"Count";
        LPOLESTR names[] = {&countName[0]};
        MEMBERID countId = 0;
        VARIANT result;
        // Stays 0 if the count is missing or fails; the array is still written, empty, because its
        // key already stands in the output.
        LONG count = 0;
        if (check_.Succeeded(info->GetIDsOfNames(names, 1, &countId),
                             where + " has no Count member")) {
            const HRESULT hr = Invoke(object, countId, DISPATCH_METHOD, {}, &result);
            if (check_.Expect(SUCCEEDED(hr) && result.vt == VT_I4, where + "Count gave " + Hex(hr)))
                count = result.lVal;
            VariantClear(&result);
        }
        json.text += "[";
        // Indexes run from 1 to count. An element that cannot be read becomes null, so the
        // remaining ones keep their positions.
        for (LONG index = 1; index <= count; ++index) {
            VARIANT argument;
            VariantInit(&argument);
            argument.vt = VT_I4;
            argument.lVal = index;
            const HRESULT hr = Invoke(object, id, DISPATCH_METHOD, {argument}, &result);
            const std::string at = where + "[" + std::to_string(index) + "]";
            if (index > 1) json.text += ",";
            if (check_.Expect(SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal,
                              at + " gave " + Hex(hr)))
                Object(result.pdispVal, at);
            else json.text += "null";
            VariantClear(&result);
        }
        json.text += "]";
    }

    Check& check_;
};

// Reads a package with no knowledge of its content, so it suits files other than the one the
// self-check writes. The walk and the file comparison share one parsing run.
int RunRead(const std::wstring& package, const std::wstring& dataDir, const std::wstring& out) {
    Ref<IGorvexWrapper> wrapper;
    if (!CreateWrapper(wrapper, false)) return 1;
    std::vector<std::pair<std::wstring, std::wstring>> attachments;
    {
        Check check(
            "InitParser reads the package and the tree is walked late-bound through the type "
            "library");
        // Only the wrapper is needed for the attachments, so the tree and the dumper end with this
        // block and the list is copied out first.
        Ref<IEDMPackageData> data;
        Bstr path(package);
        if (!check.Succeeded(wrapper->InitParser(path.get(), data.Out()), "InitParser") || !data)
            return 1;
        TreeDumper dumper(check);
        dumper.Object(data.get(), "package");
        attachments = dumper.attachments;
        FILE* file = _wfopen(out.c_str(), L"wb");
        if (check.Expect(file != nullptr, "cannot write " + Ascii(out))) {
            std::fwrite(dumper.json.text.data(), 1, dumper.json.text.size(), file);
            std::fclose(file);
        }
    }
    {
        Check check("each attachment's file has the bytes of DATA_DIR's file of its fileName");
        // With no attachments the loop would compare nothing and the check would pass without
        // having tested anything.
        check.Expect(!attachments.empty(), "the package has no attachments");
        for (const auto& attachment : attachments) {
            Bstr entry(attachment.first), file;
            if (!check.Succeeded(wrapper->GetAttachmentFile(entry.get(), file.Out()),
                                 "GetAttachmentFile " + Ascii(attachment.first)))
                continue;
            bool found = false;
            // The expected bytes come from the fileName stored in the package, so this also fails
            // when a name was damaged on the way.
            const std::vector<char> expected = FileBytes(Join(dataDir, attachment.second), &found);
            check.Expect(found, Ascii(attachment.second) + " is not in DATA_DIR");
            check.Expect(FileBytes(file.str()) == expected, Ascii(attachment.second) + " differs");
        }
    }
    // Called after the comparisons, because finishing the run removes the extracted files.
    wrapper->FinishParser();
    return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// mta: from a multithreaded apartment the objects live in COM's host apartment and every
// call crosses through the proxies the registered type library describes. Wine does not
// carry error information across apartments, so only the codes are checked. The manufacturer
// item's GetEDMAlternateIdentifiers is left out: its parameter has no direction in the type
// library, so a proxy sends it in and brings no list back.

int RunOtherApartment(const std::wstring& dataDir) {
    Ref<IGorvexWrapper> wrapper;
    HRESULT hr = CoCreateInstance(CLSID_CGorvexWrapper, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IGorvexWrapper, reinterpret_cast<void**>(wrapper.Out()));
    Report(SUCCEEDED(hr) && wrapper,
           "CoCreateInstance from a multithreaded apartment gives the wrapper", Hex(hr));
    if (!wrapper) return 1;
    Ref<IClientSecurity> security;
    // IClientSecurity is offered by COM's proxy manager. Getting it shows that calls really cross
    // apartments; with a direct pointer the rest of this mode would prove nothing about
    // marshaling.
    Report(SUCCEEDED(wrapper->QueryInterface(IID_IClientSecurity,
                                             reinterpret_cast<void**>(security.Out()))),
           "the wrapper is reached through a proxy");

    const std::wstring source = Join(dataDir, kDatasheetFile);
    // Both outlive the first block: path is what the parsing run opens, and entry names the file
    // it fetches.
    Bstr path, entry;
    {
        Check check(
            "a creation run through the proxies: texts, objects and the out parameter cross");
        Ref<IEDMPackageData> data;
        Ref<IEDMItems> items;
        Ref<IEDMItem> item;
        Ref<IEDMApprovedManufacturerList> makers;
        Ref<IEDMApprovedManufacturerListItem> maker;
        Ref<IEDMAlternateIdentifiers> identifiers;
        Ref<IEDMAlternateIdentifier> identifier;
        Ref<IEDMAttachments> attachments;
        Ref<IEDMAttachment> attachment;
        Bstr text(kMixed), number(L"118842"), file(source);
        // Each step needs the object the previous one delivered, so the chain stops at the first
        // failure and no null pointer is called. Every level goes through another interface's
        // proxy.
        if (check.Succeeded(wrapper->InitCreator(path.Out(), data.Out()), "InitCreator") && data &&
            check.Expect(EndsWith(path.str(), L"_Gorvex.dwf"),
                         "the path is \"" + Ascii(path.str()) + "\"") &&
            check.Succeeded(data->SetEDMItems(items.Out()), "SetEDMItems") &&
            check.Succeeded(items->AddEDMItem(item.Out()), "AddEDMItem") &&
            check.Succeeded(item->put_description(text.get()), "put_description") &&
            check.Succeeded(item->SetEDMApprovedManufacturerList(makers.Out()),
                            "SetEDMApprovedManufacturerList") &&
            check.Succeeded(makers->AddEDMApprovedManufacturerListItem(maker.Out()),
                            "Add...ListItem") &&
            check.Succeeded(maker->SetEDMAlternateIdentifiers(identifiers.Out()),
                            "SetEDMAlternateIdentifiers") &&
            check.Succeeded(identifiers->AddEDMAlternateIdentifier(identifier.Out()),
                            "AddEDMAlternateIdentifier") &&
            check.Succeeded(identifier->put_alternateIdentifierNumber(number.get()),
                            "put_alternateIdentifierNumber") &&
            check.Succeeded(data->SetEDMAttachments(attachments.Out()), "SetEDMAttachments") &&
            check.Succeeded(attachments->AddEDMAttachment(attachment.Out()), "AddEDMAttachment") &&
            check.Succeeded(wrapper->AddEPlotPage(file.get(), entry.Out()), "AddEPlotPage"))
            check.Succeeded(attachment->put_universalResourceID(entry.get()),
                            "put_universalResourceID");
        // Runs whether or not the chain got to its end, so that the wrapper is free for the
        // parsing run.
        check.Succeeded(wrapper->FinishCreator(), "FinishCreator");
    }
    {
        Check check("a parsing run through the proxies reads the text and the file back");
        Ref<IEDMPackageData> data;
        Ref<IEDMItems> items;
        Ref<IEDMItem> item;
        Bstr description, extracted;
        if (check.Succeeded(wrapper->InitParser(path.get(), data.Out()), "InitParser") && data &&
            check.Succeeded(data->GetEDMItems(items.Out()), "GetEDMItems") && items &&
            check.Succeeded(items->GetEDMItem(1, item.Out()), "GetEDMItem") && item &&
            check.Succeeded(item->get_description(description.Out()), "get_description"))
            check.Expect(description.str() == kMixed,
                         "description \"" + Ascii(description.str()) + "\"");
        // Stands outside the chain above, so the file is compared even when the description could
        // not be read.
        if (check.Succeeded(wrapper->GetAttachmentFile(entry.get(), extracted.Out()),
                            "GetAttachmentFile"))
            check.Expect(FileBytes(extracted.str()) == FileBytes(source), "the file differs");
    }
    wrapper->FinishParser();
    // With the run finished this must fail with the usage error. The temporary Bstr lives until
    // the end of the statement, long enough for the call to write into it.
    hr = wrapper->GetAttachmentFile(entry.get(), Bstr().Out());
    Report(hr == static_cast<HRESULT>(0x8004020E), "a failure's code crosses the apartment",
           Hex(hr));
    DeleteFileW(path.get());
    return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// open: "result CODE DESCRIPTION SOURCE GUID", for run.sh to compare with the Linux build

int RunOpen(const std::wstring& package) {
    Ref<IGorvexWrapper> wrapper;
    if (!CreateWrapper(wrapper, false)) return 1;
    Ref<IEDMPackageData> data;
    Bstr path(package);
    // Whatever creating the wrapper left behind is cleared, so the printed details stem from
    // InitParser.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = wrapper->InitParser(path.get(), data.Out());
    const ErrorRecord error = TakeErrorInfo();
    // A dash stands in for each detail when there is no error object, so the line keeps its
    // fields. The temporaries behind c_str() last until printf has returned.
    std::printf("result %s %s %s %s\n", Hex(hr).c_str(),
                error.present ? Ascii(error.description).c_str() : "-",
                error.present ? Ascii(error.source).c_str() : "-",
                error.present ? GuidText(error.guid).c_str() : "-");
    wrapper->FinishParser();
    // A package that cannot be opened is a valid outcome here: the verdict lies in the printed
    // line, not in the exit status.
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    // The apartment has to be chosen before the first object is made. The mta mode needs a
    // multithreaded one to get proxies; the others use a single-threaded one, in which the wrapper
    // is called directly.
    if (FAILED(CoInitializeEx(nullptr,
                              mode == L"mta" ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED))) {
        std::printf("FAIL CoInitialize\n");
        return 1;
    }
    // 2 is kept for wrong usage; the modes themselves return 0 or 1.
    int status = 2;
    if (mode == L"run" && argc == 3) status = RunSelfCheck(argv[2]);
    else if (mode == L"write" && argc == 4) status = RunWrite(argv[2], argv[3]);
    else if (mode == L"read" && argc == 5) status = RunRead(argv[2], argv[3], argv[4]);
    else if (mode == L"open" && argc == 3) status = RunOpen(argv[2]);
    else if (mode == L"mta" && argc == 3) status = RunOtherApartment(argv[2]);
    else
        std::printf(
            "usage: plintary_client run DATA_DIR | write DATA_DIR OUT.dwf | read IN.dwf DATA_DIR "
            "OUT.json | open IN.dwf | mta DATA_DIR\n");
    // The modes hold their objects in local Refs, which are all released by the time they return,
    // as they must be before COM is shut down.
    CoUninitialize();
    // Also printed after failed checks: it says that the program came to its end, so a missing
    // line points to a crash, a usage error or COM not starting.
    if (status != 2) std::printf("CLIENT-DONE\n");
    return status;
}
