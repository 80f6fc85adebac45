// Writes the table's art into a program folder:
//   qorv_tableart <program folder>
#include <cstdio>
#include <string>

#include "tools/tableart/TableArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorv_tableart <program folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    std::string error;
    if (!tableart::WriteTableArt(folder, &error)) {
        std::fprintf(stderr, "qorv_tableart: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
