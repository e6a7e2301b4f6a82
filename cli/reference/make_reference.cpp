// Writes the manual page or the bash completion of plintary, as the build installs them:
//   make_reference man|bash OUTPUT
#include "usage/reference.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "man") != 0 && std::strcmp(argv[1], "bash") != 0)) {
        std::fprintf(stderr, "usage: make_reference man|bash OUTPUT\n");
        return 2;
    }
    const std::string text = std::strcmp(argv[1], "man") == 0
                                 ? PlintaryCli::ManualPage(PLINTARY_VERSION, PLINTARY_DATA_DIR)
                                 : PlintaryCli::BashCompletion();
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
