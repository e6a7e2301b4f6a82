// One resource of a section: its manifest role and MIME type, its file name, and the
// operation that produces its bytes into the open archive entry.
#pragma once

#include "util/com_handles.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/file_istream.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_object.h"

#include <memory>

namespace DWFWriter {

class DwfWriter;
class DwfResourceWriter;

class ResourceHandler : public DWFUtil::RefCount {
public:
    ResourceHandler(const DWFUtil::String& role, const DWFUtil::String& mime);
    ResourceHandler(const DWFUtil::String& name, const DWFUtil::String& extension,
                    const DWFUtil::String& role, const DWFUtil::String& mime);

    // Readies the source before any archive entry is begun, so that a source that cannot
    // be opened leaves nothing in the package. The default has nothing to ready.
    virtual DWF::DwfError Open() { return DWF::DwfResult::Success; }

    // Writes the bytes through GetResourceWriter(); false when that failed, with Error()
    // telling why.
    virtual bool WriteContent() = 0;

    void SetWriter(DwfWriter* writer) { writer_ = writer; }
    // A new writer into the open entry, or none when no package writer is set.
    std::unique_ptr<DwfResourceWriter> GetResourceWriter() const;

    const DWFUtil::String& Role() const { return role_; }
    const DWFUtil::String& Mime() const { return mime_; }
    const DWFUtil::String& Title() const { return title_; }
    const DWFUtil::String& Name() const { return name_; }
    const DWFUtil::String& Extension() const { return extension_; }
    void SetTitle(const DWFUtil::String& title) { title_ = title; }
    void SetExtension(const DWFUtil::String& extension) { extension_ = extension; }

    // Why the last Open or WriteContent failed; Success when neither did.
    const DWF::DwfError& Error() const { return error_; }

protected:
    void SetError(const DWF::DwfError& error) { error_ = error; }
    // Writes the object's XML into the open entry: the WriteContent of handlers whose
    // bytes are a document.
    bool WriteXmlObject(const DWFXmlObjects::XmlObject& object);

private:
    DwfWriter* writer_ = nullptr;
    DWFUtil::String role_;
    DWFUtil::String mime_;
    DWFUtil::String title_;
    DWFUtil::String name_;
    DWFUtil::String extension_;
    DWF::DwfError error_;
};

// Copies a file from disk. Its title is the file's name without the directories (both "/"
// and "\" separate them) and its extension that of the file; the resource name is left
// empty, so the section gives it a generated file name that keeps the extension.
class FileResourceHandler : public ResourceHandler {
public:
    FileResourceHandler(const DWFUtil::String& path, const DWFUtil::String& role,
                        const DWFUtil::String& mime);

    const DWFUtil::String& Path() const { return path_; }

    // FILE_OPEN_Error when the path is no regular file (a directory, a pipe or a device
    // is refused without being opened, so that nothing blocks on it) or cannot be opened
    // for reading; the detail names the path and the reason.
    DWF::DwfError Open() override;
    // File_Read_Error when reading stops on an error, File_Write_Error when the entry
    // cannot take the bytes.
    bool WriteContent() override;

private:
    DWFUtil::String path_;
    DWFUtil::ComRef<DWFUtil::FileIStream> stream_;
};

// Bytes held in memory, such as a resource built into the module. The bytes must outlive
// the handler. Like a file, it gets a generated file name with the given extension.
class MemoryResourceHandler : public ResourceHandler {
public:
    MemoryResourceHandler(const unsigned char* data, size_t size, const DWFUtil::String& title,
                          const DWFUtil::String& extension, const DWFUtil::String& role,
                          const DWFUtil::String& mime);
    bool WriteContent() override;

private:
    const unsigned char* data_;
    size_t size_;
};

// The file name part of a path: what follows its last "/" or "\".
DWFUtil::String FileNameOfPath(const DWFUtil::String& path);
// The extension of a path's file name, without the dot; empty when it has none.
DWFUtil::String ExtensionOfPath(const DWFUtil::String& path);

}  // namespace DWFWriter
