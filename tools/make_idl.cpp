// Writes the type library's IDL text, expanded from the interface table, to a file.
#include "automation/type_library_idl.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_idl OUT.idl\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << DWFAutomation::TypeLibraryIdl();
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_idl: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
