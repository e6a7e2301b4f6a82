/* The catalogue of Plintary: many packages loaded into one SQLite file or PostgreSQL
 * database, to be asked across with SQL (docs/catalog.md describes the tables). It lives in
 * a library of its own, libplintarycatalog, beside libplintary, so that a program that does
 * not catalogue links neither SQLite nor libpq. Not on Windows.
 *
 * It keeps the conventions of the C entry (plintary/api.h): texts and paths are UTF-8 and
 * zero-terminated, every function that can fail returns 0 (S_OK) or a failure code and
 * leaves the calling thread's last error of this library (plintary_catalog_last_error_*):
 *   E_POINTER                  a required argument is null ("database is null")
 *   PLINTARY_E_FILE_OPEN_Error the catalogue cannot be opened or reached: the detail names
 *                              the file, or the database and the host, never a password
 *   PLINTARY_E_File_Write_Error the catalogue refused a statement (a full disk, a catalogue
 *                              of another schema version, a lost connection); the packages
 *                              committed before it stay, the one being written does not
 *
 * Packages are keyed by their file's SHA-256: the same bytes are catalogued once, whichever
 * file, run or machine brings them, and each package's rows are committed together. */
#ifndef PLINTARY_CATALOG_H
#define PLINTARY_CATALOG_H

#include <plintary/com.h>

#include <stddef.h>

#if !defined(_WIN32)

#ifdef __cplusplus
extern "C" {
#endif

#define PLINTARY_CATALOG_API __attribute__((visibility("default")))

typedef struct plintary_catalog plintary_catalog;

/* Opens the catalogue, making its tables where they are missing. database is a PostgreSQL
 * connection string (postgresql://HOST/DB, postgres://..., or libpq's keywords with
 * dbname=), or else the path of an SQLite file, made when missing. A catalogue of another
 * schema version is refused (PLINTARY_E_File_Write_Error). *catalog receives the handle,
 * for plintary_catalog_close. */
PLINTARY_CATALOG_API HRESULT plintary_catalog_open(const char* database,
                                                   plintary_catalog** catalog);

/* Closes the catalogue; null is allowed. */
PLINTARY_CATALOG_API void plintary_catalog_close(plintary_catalog* catalog);

/* What became of one package file. */
typedef enum plintary_catalog_outcome {
    PLINTARY_CATALOG_OK = 0,      /* its rows were written */
    PLINTARY_CATALOG_SKIPPED = 1, /* unchanged since it was seen, or its bytes are there */
    PLINTARY_CATALOG_FAILED = 2   /* message says why; the other packages go on */
} plintary_catalog_outcome;

/* Told of each package as it is done, on the calling thread, with the path as listed and,
 * for a failure, its message ("Corrupt_File_Error (0x80040201): DETAIL" for a damaged
 * package); the texts are valid during the call. Answers 0 to go on, anything else to end
 * the run after this package. */
typedef int (*plintary_catalog_report)(void* context, const char* path,
                                       plintary_catalog_outcome outcome, const char* message);

typedef struct plintary_catalog_counts {
    size_t ok;
    size_t skipped;
    size_t failed;
} plintary_catalog_counts;

/* Catalogues the input_count files and folders at inputs: a file as given, a folder's
 * files named *.dwf (in any case), and with recursive non-zero those of its folders too.
 * A file whose path, size and modification time the catalogue has seen on this host is
 * skipped unread; the others are hashed and read on workers threads (0: one per core the
 * process may run on) and written as they are read. A file that changed has its new rows
 * written and the rows of what it held before removed, in one transaction, unless another
 * file still holds those. report (which may be null) is told of every package, counts
 * (which may be null) receives the totals. A package that fails does not fail the call:
 * only the catalogue's own failure does. */
PLINTARY_CATALOG_API HRESULT plintary_catalog_add(plintary_catalog* catalog,
                                                  const char* const* inputs, size_t input_count,
                                                  unsigned workers, int recursive,
                                                  plintary_catalog_report report, void* context,
                                                  plintary_catalog_counts* counts);

/* The calling thread's last error of this library, as in plintary/api.h: 0 and empty
 * texts after a success; valid until the thread's next call of this library. */
PLINTARY_CATALOG_API HRESULT plintary_catalog_last_error_code(void);
PLINTARY_CATALOG_API const char* plintary_catalog_last_error_message(void);
PLINTARY_CATALOG_API const char* plintary_catalog_last_error_detail(void);

#ifdef __cplusplus
}
#endif

#endif /* !_WIN32 */

#endif /* PLINTARY_CATALOG_H */
