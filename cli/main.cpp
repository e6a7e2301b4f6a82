// The plintary command line.
#include "module/module.h"

#include <cstdio>
#include <cstring>

namespace {
void Usage() {
    std::fprintf(stderr, "usage: plintary --version\n");
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "version") == 0)) {
        std::printf("plintary %s\n", PlintaryVersion());
        return 0;
    }
    Usage();
    return 2;
}
