// The component's own service for its tools (the command line, the C entry): the EDM tree
// of a package data object read from and written as JSON inside the component, in UTF-8,
// without a trip through the automation properties for every value. It is not part of the
// type library and is not registered: a tool of this build gets it from DllGetClassObject
// with CLSID_EDMJsonService, and hands it the component's own data objects.
#pragma once

#include "automation/com_interfaces.h"
#include "edm/edm_model.h"
#include "json/edm_json_writer.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "platform/com.h"
#include "util/run_observer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace DWFJson {

// Which of an attachment's attributes its JSON object gave, for CompleteAttachment.
struct EDMAttachmentGiven {
    uint32_t attributes = 0;  // a bit per attribute index (DWFEDM::EDMAttachment::fileName, ...)
};

// Told, in document order, of the attachments whose "file" is to be stored.
class EDMJsonFiles {
public:
    // The attachment's data object (valid for the call; AddRef to keep it), the file's
    // path (relative ones taken from the base directory), the attributes the document
    // gave the attachment, and the JSON path of its "file" (items[0].attachments[1].file).
    virtual void File(IEDMAttachment* attachment, const std::string& path,
                      const EDMAttachmentGiven& given, const std::string& place) = 0;

protected:
    ~EDMJsonFiles() = default;
};

// What a fill found wrong.
struct EDMJsonFault {
    JsonParseResult parse;  // the document's syntax, or the source's failure
    std::string shape;      // else a value of the wrong shape: "place: problem"
};

class IEDMJson : public IUnknown {
public:
    // Fills the package data object from the JSON document the source delivers. S_OK;
    // E_INVALIDARG when the document is no EDM data (fault tells why: a syntax error, a
    // source that failed, or a value of the wrong shape); E_NOINTERFACE for a data object
    // of another component; E_POINTER for null; a component failure (out of memory) with
    // its code. The tree keeps what was read before a fault.
    virtual HRESULT STDMETHODCALLTYPE Fill(IEDMPackageData* data, JsonSource& source,
                                           const char* baseDirectory, EDMJsonFiles& files,
                                           EDMJsonFault& fault) = 0;
    // Writes the members of the package data's JSON object; the caller opens and closes
    // the object, so that it can add members of its own. Its long lists are written on
    // the workers of DWFUtil::ThreadsSetting(), the same bytes for any count.
    virtual HRESULT STDMETHODCALLTYPE
    WriteMembers(IEDMPackageData* data, JsonWriter& writer,
                 const EDMJsonWriteOptions& options = EDMJsonWriteOptions()) = 0;
    // Completes an attachment of the creation run whose file was stored under entry, with
    // what was stored, leaving alone each attribute the document gave: universalResourceID
    // the entry, fileName the file's own name (the path's last part), fileSize the number
    // of bytes stored, isFileInPackage "Yes". An attachment made for a file on the command
    // line has nothing given. S_OK; E_POINTER for null; E_NOINTERFACE for a data object of
    // another component; Toolkit_Usage_Error's code outside a creation run.
    virtual HRESULT STDMETHODCALLTYPE CompleteAttachment(IEDMAttachment* attachment,
                                                         const char* path, const char* entry,
                                                         const EDMAttachmentGiven& given) = 0;
    // Sets the observer that the process's runs tell of their progress (null: none). It
    // must outlive every run it observes, or be replaced first.
    virtual HRESULT STDMETHODCALLTYPE SetRunObserver(DWFUtil::RunObserver* observer) = 0;

    // The stored files of the package that the parsing run has open, for a tool that
    // copies them out: they come from the very file InitParser opened, read through the
    // same handle, whatever has become of its path since.
    //
    // The entry's size, uncompressed. S_OK; E_POINTER for null; File_Not_In_DWF's code
    // when the package has no such entry, Toolkit_Usage_Error's outside a parsing run.
    virtual HRESULT STDMETHODCALLTYPE ParsedEntrySize(const char* entry, uint64_t& size) = 0;
    // Writes the entry's bytes, checked as every read is, to the open file, which messages
    // call destinationName. S_OK; E_POINTER for null; the codes of ParsedEntrySize, the
    // entry's own when it cannot be read, File_Write_Error's when the file does not take
    // the bytes.
    virtual HRESULT STDMETHODCALLTYPE CopyParsedEntry(const char* entry, FILE* destination,
                                                      const char* destinationName) = 0;

    // Fills the package data object from a tree the tool built, as Fill fills it from the
    // tree's JSON document (initial texts left out): the tree's values that differ from
    // their initial texts and its children move into the data object, each value stored as
    // its property stores what a client reads of it and writes back. The tree is left
    // without children. S_OK; E_POINTER for null; E_NOINTERFACE for a data object of
    // another component; a component failure with its code.
    virtual HRESULT STDMETHODCALLTYPE Adopt(IEDMPackageData* data,
                                            DWFEDM::EDMPackageData& tree) = 0;
};

// {BD1792D5-EB47-448A-9075-67A9D2D5DCBD}
constexpr CLSID CLSID_EDMJsonService = {
    0xBD1792D5, 0xEB47, 0x448A, {0x90, 0x75, 0x67, 0xA9, 0xD2, 0xD5, 0xDC, 0xBD}};
// {338FCE80-2B27-4E30-90A5-BAEA048A97F1}
constexpr IID IID_IEDMJson = {
    0x338FCE80, 0x2B27, 0x4E30, {0x90, 0xA5, 0xBA, 0xEA, 0x04, 0x8A, 0x97, 0xF1}};

// The service, as DllGetClassObject hands it out: S_OK with it for IID_IEDMJson or
// IUnknown, E_NOINTERFACE otherwise. It lives as long as the module.
HRESULT GetEDMJsonService(REFIID riid, void** object);

}  // namespace DWFJson
