/** @file api.h
 * The flat C entry of Plintary: the common jobs of the command line, one call each, for C
 * and for the foreign-function interfaces of other languages (ctypes, cffi, P/Invoke, ...),
 * which need no vtables to call it. Not on Windows, whose clients use COM.
 *
 * Each call is a run of the component through its automation interfaces, as any client's
 * would be (a creation run with InitCreator, AddEPlotPage and FinishCreator; a parsing run
 * with InitParser); the JSON form of the EDM tree is the one the command line reads and
 * writes, read and written by the same code. So are the codes and the texts of failures.
 *
 * Texts are UTF-8 and zero-terminated; paths are UTF-8 too. The JSON documents handed out
 * are zero-terminated too, in memory that the caller frees with plintary_free.
 *
 * Every function returns 0 (S_OK) or a failure code (negative), and leaves the calling
 * thread's last error: the code, a message, and a detail (see plintary_last_error_code).
 * Failures:
 *   E_POINTER               a required argument is null (message: "package is null")
 *   E_INVALIDARG            the EDM data is no EDM data, with the command line's message:
 *                           "items[0].isTopLevel: expected a string" for a value of the
 *                           wrong shape, "parse error at line 1, column 12: ..." for its
 *                           syntax (the command line puts the document's name before that)
 *   a component failure     its code (plintary/results.h) and text, as the component's
 *                           error information gives it: "FILE_OPEN_Error" and 0x80040204
 *                           for a file that cannot be opened
 *   PLINTARY_E_File_Write_Error  a file of the caller's cannot be written, with the
 *                           command line's message ("cannot write OUT: No space left on
 *                           device")
 *
 * Creation and parsing runs (plintary_create, plintary_read and their _with forms) take
 * turns: such a call waits while another thread's is open. The package tools
 * (plintary_validate, plintary_diff, plintary_table, plintary_info, plintary_extract) keep
 * their state to their run, so that independent runs on different threads go side by side.
 *
 * Each ability is also offered with options (plintary_options, named after the command
 * line's long options), its document streamed to a sink (a path, a file descriptor or a
 * writer callback) as it is made, and progress told to a callback that may cancel the run:
 * a cancelled run fails with PLINTARY_E_User_Requested_Abort, whose detail says it was
 * cancelled, and leaves nothing behind. */
#ifndef PLINTARY_API_H
#define PLINTARY_API_H

#include <plintary/com.h>

#include <stddef.h>
#include <stdint.h>

#if !defined(_WIN32)

/** Makes a package from EDM data: the tree is filled from the JSON document of data_length
 * bytes at data (length 0: no EDM data, and data may be null); each attachment whose
 * "file" member names a file has that file stored in the package (a relative path from
 * base_directory, or from the working directory when that is null or empty) and, unless the
 * attachment gives its universalResourceID, its entry name as that; then each of the
 * file_count paths at files is stored as well (files may be null when file_count is 0).
 * The package goes to output, or stays in the temporary directory ($TMPDIR) when output is
 * null or empty. As for the command line's -o, a file at output is replaced only by the
 * complete package (written beside it and renamed over it), "-" is standard output, and a
 * device or a pipe is written in place.
 *
 * *result (unless result is null) receives the document that `plintary create` prints:
 *   {"package": PATH, "files": [{"path": SOURCE, "entry": ENTRY}, ...]}
 * without the final line feed; its byte count goes to *result_length unless that is null.
 * A failed call leaves no package, neither at output nor in the temporary directory, and
 * what was at output as it was.
 * @param data the EDM JSON document, or null with data_length 0
 * @param data_length its byte count
 * @param base_directory where relative "file" members start, or null
 * @param files file_count paths stored as well
 * @param file_count how many
 * @param output where the package goes, or null
 * @param result receives the result document, unless null
 * @param result_length receives its byte count, unless null
 * @return S_OK or a failure code */
PLINTARY_COM_API HRESULT plintary_create(const char* data, size_t data_length,
                                         const char* base_directory, const char* const* files,
                                         size_t file_count, const char* output, char** result,
                                         size_t* result_length);

/** The EDM tree of the package at path, as the JSON document that `plintary read` prints
 * (without the final line feed), into *json and *json_length (which may be null).
 * Packages that another product wrote fail with
 * PLINTARY_E_Target_Dwf_File_Format_Not_Match_GorvexWrapper.
 * @param package the package's path
 * @param json receives the document, freed with plintary_free
 * @param json_length receives its byte count, unless null
 * @return S_OK or a failure code */
PLINTARY_COM_API HRESULT plintary_read(const char* package, char** json, size_t* json_length);

/** Writes the bytes of the package's entry to the file at output (taken as plintary_create
 * takes it), replacing what was there; any package's, also one whose EDM document is
 * broken. PLINTARY_E_File_Not_In_DWF when the package has no such entry, and then no file
 * is made; a copy that fails (a damaged entry, a full disk) leaves what was at output as
 * it was.
 * @param package the package's path
 * @param entry the entry's name
 * @param output the file to write
 * @return S_OK or a failure code */
PLINTARY_COM_API HRESULT plintary_extract(const char* package, const char* entry,
                                          const char* output);

/** What the package's manifest says about it and its header, as `plintary info` prints it
 * (without the final line feed), into *json and *json_length (which may be null).
 * @param package the package's path
 * @param json receives the document, freed with plintary_free
 * @param json_length receives its byte count, unless null
 * @return S_OK or a failure code */
PLINTARY_COM_API HRESULT plintary_info(const char* package, char** json, size_t* json_length);

/** Options of a run, by the names of the command line's long options; an empty handle
 * gives every default. One handle may serve many runs, one at a time or side by side, as
 * long as it is not changed meanwhile. */
typedef struct plintary_options plintary_options;

/** A new handle with no option set. Free it with plintary_options_free.
 * @return the handle, or null when memory runs out */
PLINTARY_COM_API plintary_options* plintary_options_new(void);

/** Frees the handle; null is allowed.
 * @param options the handle */
PLINTARY_COM_API void plintary_options_free(plintary_options* options);

/** Sets an option, replacing its earlier value; a null value takes it back to its default.
 * @param options the handle
 * @param key the option's name:
 *   "omit-initial"  "1": read leaves out each attribute that still holds its initial text
 *   "compact"       "1": JSON documents on one line
 *   "strict"        "1": create refuses EDM data with any finding of validate
 *   "stored-sizes"  "1": create tells its progress callback of each file's stored size
 *   "json"          "1": validate's findings and diff's changes as JSON
 *   "threads"       the threads the run may use, 0 to 32 (as PLINTARY_THREADS)
 *   "of"            the table's kind: items, bom, manufacturers, attachments, attributes,
 *                   alternates, package, or a view of the product structure: tree, flat,
 *                   where-used
 *   "format"        the table's format: csv (the default) or tsv
 *   "initial"       "1": element tables write initial texts rather than leave them empty
 *   "root"          tree and flat: the one root (ITEMID, or ITEMID\@REVISION)
 *   "item"          where-used: the one item (ITEMID, or ITEMID\@REVISION)
 *   "leaves"        "1": flat lists only the items without lines of their own
 *   "roots"         "1": where-used adds the roots each item ends up in
 *   "depth"         tree: the deepest level written (a count; default every level)
 *   "max-rows"      tree: the most rows (at least 1; default 5,000,000)
 *   "flat"          "1": diff compares the items' total quantities
 *   "against"       view: the path of an older revision whose changes the page shows
 *   "max-file"      view: the largest stored file embedded, in bytes or with K, M or G
 *   "max-embedded"  view: all embedded files together, likewise
 *   "tmpdir"        the folder for the run's temporary files (default $TMPDIR)
 *   "input"         validate: "package" or "data" (EDM JSON), whatever a path's first
 *                   bytes say
 *   "name"          how findings and the page call the input (validate: a document that
 *                   is read from a descriptor or a callback, or from a path in its place;
 *                   view: the package, in place of its path's last part)
 *   "against-name"  view: how the page calls the older revision
 *   "recursive"     "1": the many-package tools list the packages of folders' folders too
 *   "jobs"          the many-package tools' workers, 1 to 4096 (default one per core)
 *   "delimiter"     update's CSV tables: the one character between cells (default ",")
 *   "extract"       read: the folder the package's stored files are extracted into (made
 *                   when missing, not its parents)
 *   "overwrite"     read with "extract": a file replaces one of its name in the folder
 *   "skip-existing" read with "extract": a file whose name the folder has is left out
 *                   (without either, it is numbered: "notes (2).txt")
 *   Flags take "0" or "1" (also "false", "true").
 * @param value the value as text, or null
 * @return S_OK; E_INVALIDARG for an unknown key or a value it does not take (the message
 *   names the key); E_POINTER for a null handle or key. */
PLINTARY_COM_API HRESULT plintary_options_set(plintary_options* options, const char* key,
                                              const char* value);

/** What a progress callback is told of. */
enum plintary_progress_kind {
    PLINTARY_PROGRESS_BYTES = 1, /**< bytes of the caller's files stored into the package */
    PLINTARY_PROGRESS_ITEMS = 2, /**< EDM items written into or read from a document */
    PLINTARY_PROGRESS_STORED = 3 /**< with "stored-sizes": one file stored, done its bytes
                                      and total the bytes they compressed to */
};

/** Told of a run's work on the thread that started the run: first with done 0 as the run
 * begins, then at least every MiB or 1,000 items. total is the whole work when it is known
 * in advance, else 0. A non-zero answer cancels the run.
 * @param state the pointer given with the callback
 * @param kind a plintary_progress_kind
 * @param done the work done so far
 * @param total the whole work, or 0 */
typedef int (*plintary_progress_callback)(void* state, int kind, uint64_t done, uint64_t total);

/** Has runs with these options tell callback of their progress; null for none.
 * @param options the handle
 * @param callback the callback, or null
 * @param state handed to each call
 * @return S_OK, or E_POINTER for a null handle. */
PLINTARY_COM_API HRESULT plintary_options_set_progress(plintary_options* options,
                                                       plintary_progress_callback callback,
                                                       void* state);

/** Where a stream is: which of the members of plintary_source or plintary_sink counts. */
enum plintary_stream_kind {
    PLINTARY_STREAM_PATH = 1,    /**< the file named by path */
    PLINTARY_STREAM_FD = 2,      /**< the open file descriptor fd, which stays open */
    PLINTARY_STREAM_CALLBACK = 3 /**< the callback, with state */
};

/** Reads up to capacity bytes into buffer: answers the count, 0 at the end, or a negative
 * number (-errno) for a failure. */
typedef ptrdiff_t (*plintary_read_callback)(void* state, char* buffer, size_t capacity);

/** Takes all size bytes: answers 0, or a non-zero errno for a failure. */
typedef int (*plintary_write_callback)(void* state, const char* bytes, size_t size);

/** Where a run reads a document from (EDM JSON). A zeroed struct names nothing. */
typedef struct plintary_source {
    int kind;                    /**< a plintary_stream_kind */
    const char* path;            /**< PLINTARY_STREAM_PATH */
    int fd;                      /**< PLINTARY_STREAM_FD, read from its current position */
    plintary_read_callback read; /**< PLINTARY_STREAM_CALLBACK */
    void* state;                 /**< handed to read */
} plintary_source;

/** Where a run writes its document as it is made. A file at path is replaced only by the
 * complete document, as plintary_create's output; "-" is standard output. */
typedef struct plintary_sink {
    int kind;                      /**< a plintary_stream_kind */
    const char* path;              /**< PLINTARY_STREAM_PATH */
    int fd;                        /**< PLINTARY_STREAM_FD */
    plintary_write_callback write; /**< PLINTARY_STREAM_CALLBACK */
    void* state;                   /**< handed to write */
} plintary_sink;

/** plintary_create with options ("strict", "threads", "tmpdir", progress), its EDM data
 * from a source and its result document to a sink.
 * @param data the EDM JSON document, or null for no EDM data
 * @param base_directory where relative "file" members start; null: the working directory,
 *   or the folder of data's path
 * @param files file_count paths stored as well
 * @param file_count how many
 * @param output where the package goes, as for plintary_create
 * @param options the options, or null
 * @param result where `plintary create`'s document goes, or null
 * @return S_OK or a failure code; with "strict", E_INVALIDARG when validation finds
 *   anything (the findings are the detail) and nothing is written. */
PLINTARY_COM_API HRESULT plintary_create_with(const plintary_source* data,
                                              const char* base_directory, const char* const* files,
                                              size_t file_count, const char* output,
                                              const plintary_options* options,
                                              const plintary_sink* result);

/** A file that plintary_create_files stores beside the EDM data. */
typedef struct plintary_file {
    const char* path; /**< the file */
    int record;       /**< non-zero: the package data also gets an attachment of its own that
                           names the stored file, as `plintary create --attach-record` */
} plintary_file;

/** plintary_create_with for files of which some are recorded as attachments, and for EDM
 * data from tables: each of the table_count tables "KIND=FILE" (KIND one that reads back:
 * items, bom, manufacturers, attachments, attributes, alternates, package; "format" and
 * "delimiter" as for plintary_update) adds its rows to the tree; tables and data are not
 * given together. With "strict" the tables' tree is validated as well, as it would be
 * written. Progress: the files' bytes as they are stored, then the items as they are
 * written (told of done 0 as the stage begins), then the package's bytes as they are
 * copied to output (when it is not renamed there); with "stored-sizes", after each file
 * stored, PLINTARY_PROGRESS_STORED with done its bytes and total their compressed size,
 * in the order of the result's files.
 * @param data the EDM JSON document, or null
 * @param base_directory where relative "file" members start, as for plintary_create_with
 * @param files file_count files stored, in this order after those the data names
 * @param file_count how many
 * @param tables table_count tables of the tree (not with data)
 * @param table_count how many
 * @param output where the package goes, as for plintary_create
 * @param options the options, or null
 * @param result where `plintary create`'s document goes, or null
 * @return S_OK or a failure code: as plintary_create_with; E_INVALIDARG for a table given
 *   wrongly (the message starts "--table ") or rows that do not fit (the last fault the
 *   message, the earlier ones the detail, a line each). */
PLINTARY_COM_API HRESULT plintary_create_files(const plintary_source* data,
                                               const char* base_directory,
                                               const plintary_file* files, size_t file_count,
                                               const char* const* tables, size_t table_count,
                                               const char* output, const plintary_options* options,
                                               const plintary_sink* result);

/** plintary_read with options ("omit-initial", "compact", "threads", "tmpdir", progress),
 * the document streamed to out as the tree is walked. With "extract", the package's stored
 * files are extracted after the tree is read, as `plintary read --extract` does (progress:
 * their bytes as PLINTARY_PROGRESS_BYTES, first with done 0 and their total), the
 * document gains "extracted", an array of {"entry", "path"} of the files extracted, and
 * the files stay only when the whole document was written; a run that fails takes them
 * back, and the folder too when it made it. "overwrite" and "skip-existing" exclude each
 * other and need "extract" (E_INVALIDARG).
 * @param package the package's path
 * @param options the options, or null
 * @param out where the JSON document goes
 * @return S_OK or a failure code, as plintary_read. */
PLINTARY_COM_API HRESULT plintary_read_with(const char* package, const plintary_options* options,
                                            const plintary_sink* out);

/** plintary_extract with options ("tmpdir", progress) and the entry's bytes to a sink;
 * progress is told of the entry's size as the total when the copy begins.
 * @param package the package's path
 * @param entry the entry's name
 * @param options the options, or null
 * @param out where the bytes go
 * @return S_OK or a failure code, as plintary_extract. */
PLINTARY_COM_API HRESULT plintary_extract_with(const char* package, const char* entry,
                                               const plintary_options* options,
                                               const plintary_sink* out);

/** plintary_info with options ("compact") and the summary to a sink.
 * @param package the package's path
 * @param options the options, or null
 * @param out where the JSON document goes
 * @return S_OK or a failure code, as plintary_info. */
PLINTARY_COM_API HRESULT plintary_info_with(const char* package, const plintary_options* options,
                                            const plintary_sink* out);

/** Validates a package, or an EDM JSON document before a package is made of it, as
 * `plintary validate` does, writing every finding to out: one line each
 * ("error LOCATION: message"), or with "json" an array of {"severity", "location",
 * "message"}. A path is a package unless its first byte past white space is "{" (or
 * "input" says which it is); a file descriptor or a callback gives EDM JSON.
 * @param input the package or document
 * @param options the options ("json", "compact", "input", "name", "tmpdir", progress), or
 *   null
 * @param out where the findings go
 * @param errors receives the count of errors among the findings (warnings are not
 *   counted), unless null
 * @return S_OK when validation ran, whatever it found; a failure code when it could not. */
PLINTARY_COM_API HRESULT plintary_validate(const plintary_source* input,
                                           const plintary_options* options,
                                           const plintary_sink* out, size_t* errors);

/** Validates many packages, as `plintary validate` does when given several or a folder:
 * each input that is no folder is a package, and each folder gives its *.dwf files in the
 * order of their names ("recursive": its folders' too). The packages are read on "jobs"
 * workers and their findings written to out in the order named, each line after
 * "PACKAGE: ", or with "json" as an array of {"package", "findings"}; a package that
 * cannot be read has the reason as an error finding.
 * @param inputs count paths of packages or folders
 * @param count how many
 * @param options the options ("json", "recursive", "jobs", "compact", "tmpdir",
 *   progress), or null
 * @param out where the findings go
 * @param errors receives the count of errors among all findings, unless null
 * @return S_OK when validation ran, whatever it found; PLINTARY_E_FILE_OPEN_Error when a
 *   folder cannot be read to the end ("cannot read FOLDER: reason") or the inputs name no
 *   package ("INPUTS: no package (*.dwf) to read"), before anything is written. */
PLINTARY_COM_API HRESULT plintary_validate_packages(const char* const* inputs, size_t count,
                                                    const plintary_options* options,
                                                    const plintary_sink* out, size_t* errors);

/** Compares two revisions, each a package or an EDM JSON document, as `plintary diff`
 * does: the lines of a change order, or with "json" an array of changes, to out; with
 * "flat", the changes of the items' total quantities in the product structure.
 * @param before the path of the earlier revision
 * @param after the path of the later one
 * @param options the options ("json", "flat", "compact", "tmpdir", progress), or null
 * @param out where the changes go
 * @param differ receives 1 when the trees differ, 0 when they are equal, unless null
 * @return S_OK when the comparison ran; E_INVALIDARG for a JSON document that is no EDM
 *   data; a failure code of the component for a package it cannot read. */
PLINTARY_COM_API HRESULT plintary_diff(const char* before, const char* after,
                                       const plintary_options* options, const plintary_sink* out,
                                       int* differ);

/** One kind of element of a package's (or an EDM JSON document's) tree, or one view of its
 * product structure, as a table, as `plintary table` writes it, row by row to out.
 * @param input the path of the package or document
 * @param options "of" (required), "format", "initial", and for the structure's views
 *   "root", "item", "leaves", "roots", "depth", "max-rows"; "tmpdir", progress
 * @param out where the table goes
 * @return S_OK or a failure code; E_INVALIDARG without "of", for an option that does not
 *   apply to the kind, or for a root or item that names no item (the message says which:
 *   "--leaves applies only to --of flat"); PLINTARY_E_Failure when a walk of the structure
 *   meets a cycle or passes the most rows, with the reason as detail (the rows before it
 *   are written out). */
PLINTARY_COM_API HRESULT plintary_table(const char* input, const plintary_options* options,
                                        const plintary_sink* out);

/** One table of many packages, as `plintary table` writes it when given several or a
 * folder (the inputs taken as plintary_validate_packages takes them): each package's rows
 * after a first column "package", one header row. A package that cannot be read is left
 * out and told to failures, one write of the line "PACKAGE: failed: REASON\n" each, in
 * the order named.
 * @param inputs count paths of packages or folders
 * @param count how many
 * @param options as plintary_table's, with "recursive" and "jobs"
 * @param out where the table goes
 * @param failures where the packages that cannot be read are told, or null
 * @param failed receives how many could not be read, unless null
 * @return S_OK when the table was written, whichever packages failed; a failure code as
 *   plintary_table's and plintary_validate_packages'. */
PLINTARY_COM_API HRESULT plintary_table_packages(const char* const* inputs, size_t count,
                                                 const plintary_options* options,
                                                 const plintary_sink* out,
                                                 const plintary_sink* failures, size_t* failed);

/** One self-contained HTML page of a package, as `plintary view` writes it: the product
 * tree, the tables, the page, the attachments, the findings and, with "against", the
 * changes from an older revision.
 * @param package the path of the package
 * @param options "against", "max-file", "max-embedded", "name", "against-name", "tmpdir",
 *   progress, or null
 * @param out where the page goes
 * @return S_OK or a failure code, as plintary_info. */
PLINTARY_COM_API HRESULT plintary_view(const char* package, const plintary_options* options,
                                       const plintary_sink* out);

/** Changes a package that this component wrote without making it again, as
 * `plintary update` does: its EDM tree replaced by the one of the EDM JSON at data, or of
 * the tables (each "KIND=FILE", KIND one that reads back: items, bom, manufacturers,
 * attachments, attributes, alternates, package), or kept when neither is given; the files
 * at attach stored as create stores them, the stored files at remove (their entries)
 * taken out. Every other entry is copied as it was. The new package goes to output, taken
 * as plintary_create takes it; output may name package itself, which is replaced only by
 * the complete new package.
 * @param package the package's path
 * @param data the new tree's EDM JSON, or null; a path's relative "file" members start at
 *   its folder
 * @param tables table_count tables of the new tree (not with data)
 * @param table_count how many
 * @param attach attach_count paths stored
 * @param attach_count how many
 * @param remove remove_count entries taken out
 * @param remove_count how many
 * @param output where the new package goes (required)
 * @param options "format" and "delimiter" of the tables, "threads", "tmpdir", progress (the
 *   new package's bytes as they are written), "compact"; or null
 * @param result where `plintary update`'s document goes ({"package": OUTPUT, "files":
 *   [...]}, the files stored), or null
 * @return S_OK or a failure code: E_INVALIDARG for data that is no EDM data, for a table
 *   given wrongly or rows that do not fit (the last fault the message, the earlier ones the
 *   detail, a line each); PLINTARY_E_Target_Dwf_File_Format_Not_Match_GorvexWrapper for a
 *   package that another product wrote; PLINTARY_E_Invalid_Argument_Error for a removal
 *   that the package does not allow. Nothing is written then. */
PLINTARY_COM_API HRESULT plintary_update(const char* package, const plintary_source* data,
                                         const char* const* tables, size_t table_count,
                                         const char* const* attach, size_t attach_count,
                                         const char* const* remove, size_t remove_count,
                                         const char* output, const plintary_options* options,
                                         const plintary_sink* result);

/** The figures of this build: "plintary" (its version, as PlintaryVersion), "package-format"
 * (the version of the packages it writes: "DWF V06.00"), "dwf-product-version" (what its
 * packages say of their maker's format: "0.3"), "type-library" (the name and version of the
 * type library: "PlintaryLib 0.2").
 * @param what the figure's name
 * @return its text, valid as long as the module is loaded; null for any other name */
PLINTARY_COM_API const char* plintary_version_of(const char* what);

/** Frees a document that a function of this entry handed out; null is allowed.
 * @param memory the document */
PLINTARY_COM_API void plintary_free(void* memory);

/** For a host about to end by a signal: removes every output that a run of this process is
 * still writing (the temporary file beside a path it was given, the files being extracted)
 * and keeps any from being completed after it: a run that would then note or complete an
 * output waits until the process ends. Callable from any thread while runs go on others (a
 * signal-watching thread, say), not from a signal handler. */
PLINTARY_COM_API void plintary_abandon_outputs(void);

/** The calling thread's last error, which each function of this entry sets: 0 and empty
 * texts after a success. The texts stay valid until the thread's next call of a function
 * of this entry, and are never null.
 * @return the failure code the last function returned */
PLINTARY_COM_API HRESULT plintary_last_error_code(void);
/** @return what went wrong, as the command line says it (after "plintary: ") */
PLINTARY_COM_API const char* plintary_last_error_message(void);
/** @return the reason behind it where one is known (the file, the system's words), or the
 * empty text */
PLINTARY_COM_API const char* plintary_last_error_detail(void);

#endif /* !_WIN32 */

#endif /* PLINTARY_API_H */
