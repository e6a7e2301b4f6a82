/* A C client of Plintary's flat entry (plintary/api.h): makes a package from EDM data in
 * JSON with one stored file, reads its tree back, copies the file out again and shows a
 * refusal with its code and message.
 *
 *   client FILE OUT.dwf COPY
 *
 * Build: cc client.c $(pkg-config --cflags --libs plintary) */
#include <plintary/plintary.h>

#include <stdio.h>
#include <string.h>

static int Failed(HRESULT code, const char* what) {
    if (code == S_OK) return 0;
    fprintf(stderr, "client: %s: %s (0x%08X)\n", what, plintary_last_error_message(),
            (unsigned)code);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: client FILE OUT.dwf COPY\n");
        return 2;
    }
    const char* data =
        "{\"documentID\": \"EX-C-1\", \"items\": [{\"itemID\": \"BR-200\", \"makeBuy\": \"buy\"}]}";
    const char* files[] = {argv[1]};
    char* made = NULL;
    if (Failed(plintary_create(data, strlen(data), NULL, files, 1, argv[2], &made, NULL), "create"))
        return 1;
    printf("%s\n", made);

    /* The entry name of the stored file: the first "entry" of the answer. */
    char entry[256] = "";
    const char* at = strstr(made, "\"entry\": \"");
    if (at != NULL) sscanf(at + 10, "%255[^\"]", entry);
    plintary_free(made);
    /* JSON escapes the backslash of the entry name: "TavroEDM\\NAME". */
    char* slash = strstr(entry, "\\\\");
    if (slash != NULL) memmove(slash, slash + 1, strlen(slash));

    char* tree = NULL;
    size_t length = 0;
    if (Failed(plintary_read(argv[2], &tree, &length), "read")) return 1;
    const int normalised = strstr(tree, "\"makeBuy\": \"Buy\"") != NULL;
    printf("read back %zu bytes of EDM data, make/buy %s\n", length,
           normalised ? "normalised" : "as written");
    plintary_free(tree);
    if (Failed(plintary_extract(argv[2], entry, argv[3]), "extract")) return 1;

    const char* broken = "{\"items\": [{\"isTopLevel\": true}]}";
    const HRESULT refused =
        plintary_create(broken, strlen(broken), NULL, NULL, 0, NULL, NULL, NULL);
    printf("refused as the command line refuses it: %s (0x%08X)\n", plintary_last_error_message(),
           (unsigned)refused);
    return normalised && refused == E_INVALIDARG ? 0 : 1;
}
