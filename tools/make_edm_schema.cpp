// Writes the JSON Schema of the EDM tree's JSON form, expanded from the description of the
// tree, to the file named by its argument.
#include "json/edm_json_schema.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_edm_schema FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << DWFJson::EDMJsonSchema();
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_edm_schema: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
