// The package tools of the inspect layer (validate, diff, table, info) as the component's
// own tools run them, the command line and the C entry alike: each reads its input, writes
// its document to a sink as it goes and throws what fails as the tools take failures:
// ComFailure for the library's (Target_Dwf_File_Format_Not_Match_GorvexWrapper with a
// detail for a package that another product wrote), DataFault for a JSON document that is no EDM data, OutputError naming the
// output when the sink fails. JSON documents end without a line feed; text ends each line.
#pragma once

#include "client/edm_json_client.h"
#include "client/extraction_folder.h"
#include "client/output_file.h"
#include "inspect/table_export.h"
#include "view/page_writer.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PlintaryClient {

// Where a document goes: the sink and what a message calls it ("standard output").
struct DocumentOutput {
    DWFJson::JsonSink& sink;
    std::string name;
    DWFJson::JsonStyle style = DWFJson::JsonStyle::Pretty;
};

// Runs the operation, turning the inspect layer's failures into those named above.
void Inspecting(const std::function<void()>& operation);

// The findings of validation, one line each ("error LOCATION: message") or, with json, as
// the array of {"severity", "location", "message"}; answers the count of errors among
// them. ValidateData reads an EDM JSON document: name is how locations call it, relative
// file names start at baseDirectory (empty: the working directory).
size_t ValidatePackage(const std::string& path, bool json, const DocumentOutput& out);
size_t ValidateData(DWFJson::JsonSource& source, const std::string& name,
                    const std::string& baseDirectory, bool json, const DocumentOutput& out);

// The changes from the revision at before to that at after (each a package or an EDM JSON
// document), as the lines of a change order or, with json, an array of changes; with flat,
// the changes of the items' total quantities in the product structure instead. True when
// the two differ.
bool Diff(const std::string& before, const std::string& after, bool json, bool flat,
          const DocumentOutput& out);

// One kind of element of the tree at path (a package or an EDM JSON document), or one view
// of its product structure, as a table. Throws DWFInspect::TableOptionsFault for options
// that do not fit the kind (before anything is read), DWFStructure::ItemNotFound for a
// root or item that names no item, and DWFStructure::StructureStop when a walk meets a
// cycle or passes its most rows (the rows before it written out).
void Table(const std::string& path, DWFInspect::TableOf of, DWFInspect::TableFormat format,
           const DWFInspect::TableOptions& options, const DocumentOutput& out);

// The HTML page of the package (view/page_writer.h), with the changes from older unless
// that is empty.
void View(const std::string& package, const std::string& older, const DWFView::PageOptions& options,
          const DocumentOutput& out);

// The summary of the package's manifest and header (inspect/package_summary.h).
void Info(const std::string& path, const DocumentOutput& out);

// What a read run extracts besides the tree: the package's stored files, each streamed
// into a new file of the folder under the name the descriptor gives it. bytes is told of
// the bytes extracted so far of the total, first with 0 as extraction begins.
struct Extraction {
    std::string folder;
    ExistingFiles existing = ExistingFiles::Number;
    std::function<void(uint64_t done, uint64_t total)> bytes;
};

// The package's EDM tree in the JSON form, by a parsing run of its own (reads on other
// threads go side by side with it), which fails as InitParser does; omitInitial leaves
// out every attribute that still holds its initial text. With an extraction, the stored
// files are extracted after the tree is read, the document lists them as "extracted"
// ({"entry", "path"} each, the skipped ones left out), and they stay only once the
// document is complete.
void ReadTree(const std::string& package, bool omitInitial, const DocumentOutput& out,
              const Extraction* extraction = nullptr);

// Finishes a JSON document written to out, throwing OutputError when the sink failed.
void FinishDocument(DWFJson::JsonWriter& writer, const DocumentOutput& out);

}  // namespace PlintaryClient
