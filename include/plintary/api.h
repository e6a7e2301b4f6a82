/* The flat C entry of Plintary: the common jobs of the command line, one call each, for C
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
 * The runs of one process take turns: a call waits while another thread's run is open. */
#ifndef PLINTARY_API_H
#define PLINTARY_API_H

#include <plintary/com.h>

#include <stddef.h>

#if !defined(_WIN32)

/* Makes a package from EDM data: the tree is filled from the JSON document of data_length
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
 * what was at output as it was. */
PLINTARY_COM_API HRESULT plintary_create(const char* data, size_t data_length,
                                         const char* base_directory, const char* const* files,
                                         size_t file_count, const char* output, char** result,
                                         size_t* result_length);

/* The EDM tree of the package at path, as the JSON document that `plintary read` prints
 * (without the final line feed), into *json and *json_length (which may be null).
 * Packages that another product wrote fail with
 * PLINTARY_E_Target_Dwf_File_Format_Not_Match_GorvexWrapper. */
PLINTARY_COM_API HRESULT plintary_read(const char* package, char** json, size_t* json_length);

/* Writes the bytes of the package's entry to the file at output (taken as plintary_create
 * takes it), replacing what was there; any package's, also one whose EDM document is
 * broken. PLINTARY_E_File_Not_In_DWF when the package has no such entry, and then no file
 * is made; a copy that fails (a damaged entry, a full disk) leaves what was at output as
 * it was. */
PLINTARY_COM_API HRESULT plintary_extract(const char* package, const char* entry,
                                          const char* output);

/* What the package's manifest says about it and its header, as `plintary info` prints it
 * (without the final line feed), into *json and *json_length (which may be null). */
PLINTARY_COM_API HRESULT plintary_info(const char* package, char** json, size_t* json_length);

/* Frees a document that a function of this entry handed out; null is allowed. */
PLINTARY_COM_API void plintary_free(void* memory);

/* The calling thread's last error, which each function of this entry sets: 0 and empty
 * texts after a success. The texts stay valid until the thread's next call of a function
 * of this entry, and are never null.
 *   code     the failure code the function returned
 *   message  what went wrong, as the command line says it (after "plintary: ")
 *   detail   the reason behind it where one is known (the file, the system's words), or
 *            the empty text */
PLINTARY_COM_API HRESULT plintary_last_error_code(void);
PLINTARY_COM_API const char* plintary_last_error_message(void);
PLINTARY_COM_API const char* plintary_last_error_detail(void);

#endif /* !_WIN32 */

#endif /* PLINTARY_API_H */
